/*
 * Gives access to the storey lists of a project and decides whether two models are the same. The
 * active storey's items lie in the separate working list, so reads by storey index go through
 * storey_items_of, which picks between it and the stored lists. Comparison walks the sections of
 * the Book's JSON record, with the house treated apart so that shared lists need no look at their
 * items. ModelImage uses the same walk but splits the sections at compile time into copied ones
 * and ones held as bytes.
 */
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_image.hpp"

namespace ortval::gebaeude {
namespace {

namespace json = grundlage::json;

// With plain == an item holding a NaN would differ from itself, and two lists would compare
// differently depending on whether they are shared. 0.0 and -0.0 count as equal.
bool same_number(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

// Lists the fields by hand: a field added to Item has to be added here too, or changes to it go
// unnoticed by models_equal and ModelImage::matches.
bool same_item(const Item& a, const Item& b) {
  return a.id == b.id && same_number(a.thick, b.thick) && same_number(a.height, b.height) &&
         same_number(a.sill, b.sill) && a.host == b.host && a.back_swing == b.back_swing &&
         a.kind == b.kind && same_number(a.a.x, b.a.x) && same_number(a.a.y, b.a.y) &&
         same_number(a.b.x, b.b.x) && same_number(a.b.y, b.b.y);
}

// The pointer test settles shared lists and two absent ones. An absent list and a stored empty one
// count as different, although storey_items_of yields no items for either.
bool same_floor(const Floor& a, const Floor& b) {
  if (!json::equal(a.clear, b.clear) || !json::equal(a.plate, b.plate)) return false;
  if (a.plan == b.plan) return true;
  if (!a.plan || !b.plan) return false;
  return same_items(a.plan->items, b.plan->items);
}

// The active index is part of the comparison, so switching storeys alone makes two houses differ.
// The storey counts must be compared before the loop, which indexes b by the size of a. The
// working list is not seen here; a caller that cares about it compares it with same_items.
bool same_house(const House& a, const House& b) {
  if (!json::equal(a.datum, b.datum) || !json::equal(a.stairs, b.stairs) ||
      !json::equal(a.stair_log, b.stair_log) || a.active != b.active || a.levels.size() != b.levels.size())
    return false;
  for (std::size_t i = 0; i < a.levels.size(); ++i)
    if (!same_floor(a.levels[i], b.levels[i])) return false;
  return json::equal(a.roof, b.roof);
}

template <class T>
bool same_section(const T& a, const T& b) {
  return json::equal(a, b);
}
// Overload resolution prefers this function to the equally matching template, which is what sends
// the house to same_house instead of json::equal. Two models without a house are equal here.
bool same_section(const std::optional<House>& a, const std::optional<House>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || same_house(*a, *b);
}

// A Book member missing from this record takes no part in comparing or copying unless it is
// handled by name, as the identities are.
constexpr auto& book_sections = json::record<projekt::Book>.list;
constexpr std::size_t book_section_count = json::record<projekt::Book>.size;
template <std::size_t I>
constexpr auto book_section = json::detail::get<I>(book_sections).member;

// The sections a model image holds as bytes, besides the identities: those of many small entries, each of
// which a copy would allocate on its own.
constexpr auto imaged_sections = std::tuple{&projekt::Book::phases, &projekt::Book::network};

// Member pointers of unrelated types cannot be compared with ==, so the type test has to discard
// that branch at compile time.
template <class A, class B>
constexpr bool same_member(A a, B b) {
  if constexpr (std::is_same_v<A, B>)
    return a == b;
  else
    return false;
}
template <class M>
constexpr bool imaged(M member) {
  return std::apply([&](auto... m) { return (same_member(m, member) || ...); }, imaged_sections);
}

}  // namespace

// Null means only that n is past the storeys; a storey without a stored list gives the shared
// empty one. The active index is tested before the stored lists, so a list still stored at the
// active storey is never returned in place of the working list.
const Items* storey_items_of(const House& house, const Items& working, std::size_t n) {
  if (n >= house.levels.size()) return nullptr;
  if (n == house.active) return &working;
  const auto& plan = house.levels[n].plan;
  static const Items none;
  return plan ? &plan->items : &none;
}

const Items* model_storey_items(const projekt::Book& model, const Items& working, std::size_t n) {
  if (!model.house) return n == 0 ? &working : nullptr;
  return storey_items_of(*model.house, working, n);
}

std::size_t storey_count(const projekt::Book& model) {
  return model.house ? model.house->levels.size() : 1;
}

// This floor lets go of its old list, so a pointer obtained earlier from storey_items_of stays
// valid only while another copy of the model holds that list.
void store_plan(Floor& floor, Items items) {
  floor.plan = std::make_shared<const Doc>(Doc{std::move(items)});
}

// Does not skip the active storey, so the sum is right only while that storey's stored list is
// absent or empty. Stored lists of 4 and 6 items with 5 working items give 15.
std::size_t house_item_count(const House& house, const Items& working) {
  std::size_t n = working.size();
  for (const Floor& f : house.levels)
    if (f.plan) n += f.plan->items.size();
  return n;
}

// Also reads a list stored at the active storey, which storey_items_of would pass over, so no id
// held anywhere in the house exceeds the result.
std::uint32_t highest_item_id(const std::optional<House>& house, const Items& working) {
  std::uint32_t top = 0;
  for (const Item& it : working) top = std::max(top, it.id);
  if (house)
    for (const Floor& f : house->levels)
      if (f.plan)
        for (const Item& it : f.plan->items) top = std::max(top, it.id);
  return top;
}

// The range is half open and ends early at the first index without a list: with three storeys,
// first = 1 and last = 9 give storeys 1 and 2.
std::vector<StoreySnapshot> storey_snapshots(const projekt::Book& model, const Items& working,
                                             std::size_t first, std::size_t last) {
  std::vector<StoreySnapshot> out;
  for (std::size_t i = first; i < last; ++i) {
    const Items* list = model_storey_items(model, working, i);
    if (!list) break;
    StoreySnapshot s;
    for (const Item& it : *list) {
      if (it.kind != Kind::wall && it.kind != Kind::door && it.kind != Kind::window &&
          it.kind != Kind::light && it.kind != Kind::air)
        continue;
      s.items.push_back(it);
      // Should an id occur twice, both items are kept but emplace leaves the first token in place.
      s.tokens.emplace(it.id, identitaet::identity_token_u32(model.identities, "item", it.id));
    }
    s.token = identitaet::identity_token_u64(model.identities, "storey", i);
    s.elevation = model.house ? bezug::storey_elevation(*model.house, i) : 0.0;
    out.push_back(std::move(s));
  }
  return out;
}

projekt::Book clone_model(const projekt::Book& model) {
  return model;
}

bool same_items(const Items& a, const Items& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_item(a[i], b[i])) return false;
  return true;
}

bool models_equal(const projekt::Book& a, const projekt::Book& b) {
  // Section by section in the Book's declared order; the house compares its storey lists by sharing first.
  bool same = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (same_section(a.*book_section<I>, b.*book_section<I>) && ...);
  }
  (std::make_index_sequence<book_section_count>{});
  return same && a.identities == b.identities;
}

void ModelImage::take(const projekt::Book& model) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto copy = [&]<std::size_t J>() {
      if constexpr (!imaged(book_section<J>)) rest_.*book_section<J> = model.*book_section<J>;
    };
    (copy.template operator()<I>(), ...);
  }
  (std::make_index_sequence<book_section_count>{});
  // ModelImage::matches hands over the sections in the order they are added below, with the
  // identities last; both places must keep the same order.
  image_.clear();
  std::apply([&](auto... m) { (image_.add(model.*m), ...); }, imaged_sections);
  image_.add(model.identities);
}

bool ModelImage::matches(const projekt::Book& model) const {
  const bool rest = [&]<std::size_t... I>(std::index_sequence<I...>) {
    // The imaged sections are empty in rest_, so they pass here unchecked and are left to the byte
    // image, which is consulted only when all the others match.
    return ((imaged(book_section<I>) || same_section(rest_.*book_section<I>, model.*book_section<I>)) && ...);
  }
  (std::make_index_sequence<book_section_count>{});
  return rest && std::apply([&](auto... m) { return image_.matches(model.*m..., model.identities); },
                            imaged_sections);
}

grundlage::Result<std::string> encode_object_body(const modellkern::speicher::Object& object) {
  auto text = json::write(object);
  if (!text)
    return grundlage::fail("Projektparameter konnten nicht geschrieben werden. " + text.error().text);
  return text;
}

grundlage::Result<std::string> encode_json_value(const json::Value& value) {
  // On a failure the partly written text is dropped with this local, and the caller gets only the
  // message.
  std::string text;
  if (auto ok = json::write_into(text, value, false); !ok)
    return grundlage::fail("Projektparameter konnten nicht geschrieben werden. " + ok.error().text);
  return text;
}

// The working list is needed because the house does not carry the current items of the active
// storey.
identitaet::ElementKeys model_element_keys(const projekt::Book& model, const Items& working) {
  return identitaet::list_model_element_keys(model_outline(model, working));
}

}  // namespace ortval::gebaeude
