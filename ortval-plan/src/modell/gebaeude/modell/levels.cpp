/*
 * Turns the storey references of bodies and items into heights above project zero, and builds the
 * pick lists and labels that show them. A body stores z relative to the storey its level token
 * names, so body_storey resolves the token first and body_top_elevation then adds that storey's
 * elevation. The pick lists pair a text with the index or id that identifies the choice. Only
 * choose_body_reference writes anything: it changes token and z together so that the top edge
 * keeps its height.
 */
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

#include <algorithm>
#include <cstdio>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {
namespace {

// Without a house the single storey counted by storey_count lies at project zero.
double storey_level(const projekt::Book& model, std::size_t n) {
  return model.house ? bezug::storey_elevation(*model.house, n) : 0.0;
}

// Shows the resolved top elevation instead of the stored z, so bodies measured from different
// storeys can be compared within one list.
std::string body_text(const baukoerper::Body& b, const projekt::Book& model, const char* gap) {
  return b.label + gap + "·" + gap + bezug::format_level_m(body_top_elevation(b, model));
}

}  // namespace

// An absent token, an empty one and one that does not resolve all give no storey. A caller that
// must tell them apart has to look at body.level itself, as choose_body_reference does.
std::optional<std::size_t> body_storey(const baukoerper::Body& body, const projekt::Book& model) {
  if (!body.level || body.level->empty()) return std::nullopt;
  return identitaet::storey_index_for_token(body.level, model.identities, storey_count(model));
}

// With z = 0.2 on a storey at 3.0 the result is 3.2. The house is tested as well as the index,
// because storey_count is 1 without a house and the index alone does not prove there is one.
double body_top_elevation(const baukoerper::Body& body, const projekt::Book& model) {
  auto n = body_storey(body, model);
  if (!n || !model.house) return body.z;
  return body.z + bezug::storey_elevation(*model.house, *n);
}

// Starts from the active storey, so an id found in no list still gets a level. The dereference of
// storey_items_of relies on i staying below levels.size(), where it returns a list. An elevation
// of 3.15 gives 3150.
std::optional<float> item_level_mm(const projekt::Book& model, const Items& working, std::uint32_t id) {
  if (!model.house) return std::nullopt;
  const House& h = *model.house;
  std::size_t n = h.active;
  for (std::size_t i = 0; i < h.levels.size(); ++i) {
    const Items& list = *storey_items_of(h, working, i);
    bool holds = false;
    for (const Item& it : list) holds = holds || it.id == id;
    if (holds) {
      n = i;
      break;
    }
  }
  return static_cast<float>(bezug::storey_elevation(h, n) * 1000);
}

// Later entries replace earlier ones under the same key, so the order of the blocks decides which
// label wins.
std::map<std::string, std::string> reference_labels(const Items& working, const projekt::Book& model,
                                                    bool include_item, std::uint32_t id) {
  std::map<std::string, std::string> out;
  const auto item_label = [&](const Item& it, std::size_t n) {
    return std::string(kind_word(it.kind)) + " #" + std::to_string(it.id) + " · " + storey_label(model, n);
  };
  for (std::size_t n = 0; n < storey_count(model); ++n) {
    const double z = model.house ? bezug::storey_elevation(*model.house, n) : 0.0;
    out.insert_or_assign(identitaet::storey_ref(model.identities, n),
                         storey_label(model, n) + " · " + bezug::format_level_m(z));
  }
  for (const raeume::Record& r : model.rooms.records) {
    if (r.state != raeume::RecordState::linked) continue;
    // Number "0.1" and name "Bad" on a storey shown as "EG" give "EG · 0.1 · Bad"; an empty name
    // leaves no trailing separator.
    std::string room = r.info.number;
    if (!r.info.name.empty()) room += " · " + r.info.name;
    out.insert_or_assign(r.key, storey_label(model, r.ix) + " · " + room);
  }
  for (const baukoerper::Body& b : model.volumes.bodies) out.insert_or_assign("body/" + b.id, b.label);
  if (include_item) {
    // An id that is not in the working list adds no entry, even if a stored storey holds it.
    auto it = std::find_if(working.begin(), working.end(), [&](const Item& i) { return i.id == id; });
    if (it != working.end())
      out.insert_or_assign(identitaet::item_element_ref(model.identities, id),
                           item_label(*it, projekt::active_storey(model)));
  }
  const auto& assigned = model.structure.assignments;
  // The scan below builds a reference text for every item of every storey, so it runs only when
  // some assignment key starts with "element/". This relies on item_element_ref producing keys
  // with that prefix.
  const bool any_element = std::any_of(
      assigned.begin(), assigned.end(), [](const auto& a) { return a.first.starts_with("element/"); });
  if (any_element)
    for (std::size_t n = 0; n < storey_count(model); ++n)
      if (const Items* items = model_storey_items(model, working, n))
        for (const Item& it : *items) {
          std::string ref = identitaet::item_element_ref(model.identities, it.id);
          if (assigned.contains(ref)) out.insert_or_assign(std::move(ref), item_label(it, n));
        }
  return out;
}

std::string storey_label(const projekt::Book& model, std::size_t n) {
  if (!model.house) return default_storey_name(n, 0, german, false);
  return datum_storey_name(model.house->datum, n);
}

std::vector<PickEntry<std::size_t>> storey_pick_list(const House& house) {
  std::vector<PickEntry<std::size_t>> out;
  // The test comes before the decrement, so three storeys run 2, 1, 0 and an empty house gives an
  // empty list without the unsigned index wrapping. The value is the storey index, not the
  // position in the list.
  for (std::size_t n = house.levels.size(); n-- > 0;)
    out.push_back({datum_storey_name(house.datum, n) + "    " +
                       bezug::format_level_m(bezug::storey_elevation(house, n)),
                   n});
  return out;
}

std::vector<PickEntry<std::size_t>> free_body_pick_list(const std::vector<baukoerper::Body>& bodies,
                                                        const projekt::Book& model) {
  std::vector<PickEntry<std::size_t>> out;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    char nr[24];
    // The shown number is one above the stored index: index 8 reads "09" and index 99 reads "100".
    std::snprintf(nr, sizeof nr, "%02zu", i + 1);
    out.push_back({std::string(nr) + "   " + body_text(bodies[i], model, "  "), i});
  }
  return out;
}

// The value is the body id, since after filtering the position in this list no longer matches the
// index in `bodies`.
std::vector<PickEntry<std::string>> stair_target_pick_list(const std::vector<baukoerper::Body>& bodies,
                                                           const projekt::Book& model) {
  std::vector<PickEntry<std::string>> out;
  for (const auto& b : bodies)
    if (b.kind == baukoerper::BodyKind::slab) out.push_back({body_text(b, model, "   "), b.id});
  return out;
}

// Without a target only roofs are left out. The first entry has an empty value, so the list is
// never empty.
std::vector<PickEntry<std::optional<std::string>>> stair_start_pick_list(
    const std::vector<baukoerper::Body>& bodies, const std::optional<std::string>& target,
    const projekt::Book& model) {
  std::vector<PickEntry<std::optional<std::string>>> out{{"Freie Kote", std::nullopt}};
  for (const auto& b : bodies)
    if (b.kind != baukoerper::BodyKind::roof && (!target || b.id != *target))
      out.push_back({body_text(b, model, "   "), b.id});
  return out;
}

// The empty value of the first entry is what choose_body_reference takes as project zero.
std::vector<PickEntry<std::optional<std::size_t>>> body_reference_pick_list(const projekt::Book& model) {
  std::vector<PickEntry<std::optional<std::size_t>>> out{{"Projekt-Null", std::nullopt}};
  for (std::size_t n = 0; n < storey_count(model); ++n)
    out.push_back({storey_label(model, n) + "  ·  " + bezug::format_level_m(storey_level(model, n)), n});
  return out;
}

// A body with z = 0.5 on a storey at 3.0 has its top at 3.5; moved to a storey at 6.0 it gets z =
// -2.5, moved to project zero z = 3.5.
bool choose_body_reference(baukoerper::Body& body, const projekt::Book& model,
                           std::optional<std::size_t> storey) {
  // Must be read before the token changes, because the top depends on the old reference.
  double top = body_top_elevation(body, model);
  auto now = body_storey(body, model);
  // Taken from the token and not from `now`: a token that does not resolve also leaves `now`
  // empty, yet choosing project zero must then still clear it and report a change.
  bool project_zero = !body.level || body.level->empty();
  if (!storey) {
    if (project_zero) return false;
    body.level.reset();
    body.z = top;
    return true;
  }
  if (now == storey && !project_zero) return false;
  body.level = identitaet::identity_token_u64(model.identities, "storey", *storey);
  body.z = top - storey_level(model, *storey);
  return true;
}

}  // namespace ortval::gebaeude
