/*
 * Turns an adopted detail into journal entries by comparing the same items before and after the
 * adoption, property by property. The adoption is first matched against the newest history note of
 * the proposal model, so that note must already be there. Each involved item then gets a context
 * on both sides, and the values read from the two contexts are compared. Changes are collected
 * completely before the first one is appended, so a mismatch found on the way leaves the journal
 * untouched. The last function reads the journal back for the measurement control.
 */
#include "ortval-plan/src/modell/detail/belege/adoption.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {
namespace {

namespace belege = aufmass::belege;
using belege::Value;
using grundlage::fail;

constexpr const char* inconsistent =
    "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.";

// Item measures are in metres and detail measures in millimetres, hence two converters: 2.5 m here
// and 2500 mm below both give 2500000.
std::int64_t um_from_m(double m) {
  return belege::saturating_whole(m * 1e6);
}
std::int64_t um_from_mm(double mm) {
  return belege::saturating_whole(mm * 1e3);
}

double length_of(const Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

Value size(std::int64_t um) {
  return belege::size_value(um);
}

// Without a building, or for a storey past the last level, the elevation is 0, so a project with a
// single plan still gets positions.
double elevation_of(const projekt::Book& model, std::size_t n) {
  return model.house && n < model.house->levels.size() ? bezug::storey_elevation(*model.house, n) : 0.0;
}

}  // namespace

// This list decides which codes `property_value` accepts and in which order an adoption writes the
// entries of one item.
std::vector<Property> property_codes(Kind kind) {
  using P = Property;
  switch (kind) {
    case Kind::wall:
      return {P::length, P::height, P::thickness, P::net, P::core, P::core_size, P::fibre, P::fibre_size};
    case Kind::line:
    case Kind::dim:
      return {P::length};
    case Kind::door:
      return {P::length, P::height, P::sill, P::net};
    case Kind::window:
      return {P::length, P::height, P::sill, P::net, P::recess, P::gap};
    case Kind::circle:
    case Kind::light:
    case Kind::air:
      break;
  }
  return {};
}

std::optional<PropertyContext> property_context(const Item& item, const Items& list,
                                                const projekt::Book& model, double elevation) {
  if (item.kind != Kind::wall && item.kind != Kind::window) return std::nullopt;
  // The context copies the item but only points to the list, so the list must outlive it.
  PropertyContext c{item, &list, aufmass::item_token(model.identities, item.id), elevation, {}, {}, {}};
  if (item.kind == Kind::wall)
    for (const Item& it : list)
      if (it.host == item.id && it.id != item.id)
        c.hosted_keys[it.id] = aufmass::item_token(model.identities, it.id);
  detail::Basis basis;
  basis.id = item.id;
  basis.wall = item.kind == Kind::wall ? item.id : item.host;
  auto wall = std::find_if(list.begin(), list.end(), [&](const Item& w) { return w.id == basis.wall; });
  // The thickness in mm matters only when the wall has no record and a template is chosen. A
  // window whose host is not in the list uses its own thickness.
  basis.thickness = static_cast<float>((wall != list.end() ? wall->thick : item.thick) * 1000.0);
  c.detail = detail::lookup_detail_record(model, basis);
  // The length rests on the first measure the field book holds for the item under its current token.
  for (const aufmass::SurveyObservation& o : model.survey.observations)
    if (const auto* e = std::get_if<aufmass::Element>(&o.segment); e && e->id == item.id && e->key == c.key) {
      c.observation = o;
      break;
    }
  return c;
}

std::optional<Value> detail_property_value(const detail::Spec& s, Property code) {
  switch (code) {
    case Property::thickness:
      // The layers are widened to double before they are added, so the sum picks up no float
      // rounding.
      return size(um_from_mm(double(s.core) + double(s.insulation) + double(s.inside) + double(s.outside)));
    case Property::core:
      // The alternative is chosen by index, so this line and the area at index 3 depend on the
      // order of alternatives in `Value`.
      return Value(std::in_place_index<1>, detail::core_system(s));
    case Property::core_size:
      return size(um_from_mm(s.core));
    case Property::fibre:
      return belege::wood_value(s.wood);
    case Property::fibre_size:
      return size(um_from_mm(s.insulation));
    case Property::recess:
      return size(um_from_mm(s.recess));
    case Property::gap:
      return size(um_from_mm(s.gap));
    // Length, height, sill and net area have no counterpart in a detail. The adoption skips codes
    // without a value here, so it writes no entries for them.
    default:
      return std::nullopt;
  }
}

std::optional<PropertyValue> property_value(const PropertyContext& c, Property code) {
  const std::vector<Property> codes = property_codes(c.item.kind);
  if (std::find(codes.begin(), codes.end(), code) == codes.end()) return std::nullopt;
  PropertyValue out{code, size(0), aufmass::element_position(c.item, c.elevation), {}};
  switch (code) {
    case Property::length:
      out.value = size(um_from_m(length_of(c.item)));
      out.observation = c.observation;
      break;
    case Property::height:
      out.value = size(um_from_m(c.item.height));
      break;
    // The thickness is the drawn item's, not the sum of the detail's layers. An adoption therefore
    // records what the plan really holds after the change.
    case Property::thickness:
      out.value = size(um_from_m(c.item.thick));
      break;
    case Property::sill:
      out.value = size(um_from_m(c.item.sill));
      break;
    // Nothing is subtracted here: the value carries the gross length and height, and for a wall
    // one cut per hosted item. Doors and windows have no cuts.
    case Property::net: {
      belege::Area area{um_from_m(length_of(c.item)), um_from_m(c.item.height), {}};
      if (c.item.kind == Kind::wall && c.list) {
        std::vector<const Item*> hosted;
        for (const Item& it : *c.list)
          if (it.host == c.item.id && it.id != c.item.id) hosted.push_back(&it);
        // Sorting by id makes two values of the same wall compare equal whatever the order of the
        // items in the list.
        std::sort(hosted.begin(), hosted.end(), [](const Item* a, const Item* b) { return a->id < b->id; });
        // A hosted item without a known key is named by its id, so item 7 becomes "item/7".
        for (const Item* it : hosted)
          area.cuts.push_back(
              {{it->id,
                c.hosted_keys.contains(it->id) ? c.hosted_keys.at(it->id) : "item/" + std::to_string(it->id),
                it->kind},
               um_from_m(length_of(*it)),
               um_from_m(it->height),
               aufmass::element_position(*it, c.elevation)});
      }
      out.value = Value(std::in_place_index<3>, std::move(area));
      break;
    }
    // The core, fibre, recess and gap codes are left, and they are read from the effective detail.
    default: {
      auto v = detail_property_value(c.detail, code);
      if (!v) return std::nullopt;
      out.value = std::move(*v);
    }
  }
  return out;
}

grundlage::Result<std::vector<PropertyValue>> property_values(const PropertyContext& c,
                                                              const std::vector<Property>& codes) {
  std::vector<PropertyValue> out;
  out.reserve(codes.size());
  for (Property code : codes) {
    auto v = property_value(c, code);
    if (!v) return fail(inconsistent);
    out.push_back(std::move(*v));
  }
  return out;
}

// The number after # is the changed component, which can differ from the one whose detail was
// adopted.
std::string PropertyChange::title() const {
  return std::string(as_proposed ? "Entwurf übernommen" : "Vor der Übernahme korrigiert") + " · Detail " +
         std::to_string(revision) + " an #" + std::to_string(id);
}

std::string clip_note(std::string_view text, std::size_t max, std::string_view fallback) {
  std::string joined;
  // White space is only remembered and written as one blank before the next visible character, so
  // none appears at either end: "  a   b " becomes "a b".
  bool blank = false;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp{};
    const std::size_t length = grundlage::text::decode_utf8(text, pos, cp);
    if (length == 0) break;  // malformed: the rest is dropped
    const std::size_t next = pos + length;
    if (grundlage::text::is_white_space(cp)) {
      blank = true;
    } else {
      if (blank && !joined.empty()) joined += ' ';
      blank = false;
      joined.append(text.substr(pos, next - pos));
    }
    pos = next;
  }
  // The cut counts code points, so it never splits an umlaut. It can end right behind a blank,
  // hence the second trim: "a b" cut to 2 gives "a".
  std::string out(grundlage::text::trim_white_space(grundlage::text::prefix_code_points(joined, max)));
  return out.empty() ? std::string(fallback) : out;
}

// For a wall's own detail both ids are equal and the set holds a single entry.
std::set<std::uint32_t> involved_pair(std::uint32_t a, std::uint32_t b) {
  return {a, b};
}

grundlage::Result<void> append_property_changes(belege::Journal& journal,
                                                const std::vector<PropertyChange>& changes) {
  const std::size_t kept = journal.size();
  std::map<std::pair<std::string, Property>, std::uint32_t> latest;
  // Later entries overwrite earlier ones, so each component key and property ends up with its last
  // sequence number.
  for (const belege::Entry& e : journal) latest[{e.basis.subject.key, e.basis.field}] = e.seq;
  for (const PropertyChange& c : changes) {
    // The limit is tested before each entry, so a batch that reaches it halfway is taken back as a
    // whole.
    if (journal.size() >= belege::max_entries) {
      journal.resize(kept);
      return fail("Das Quellenverzeichnis hat 100.000 Einträge erreicht.");
    }
    const belege::Subject subject{c.id, c.key, c.kind};
    std::optional<std::uint32_t> prior;
    if (auto it = latest.find({c.key, c.after.code}); it != latest.end()) prior = it->second;
    belege::Basis basis{subject,
                        c.after.code,
                        c.after.position,
                        c.after.value,
                        c.after.code == Property::length ? c.after.observation : std::nullopt};
    belege::Suggestion s{c.origin,
                         c.before.value,
                         c.suggested,
                         c.revision,
                         c.request,
                         c.reason,
                         c.check,
                         c.involved_given,
                         !c.as_proposed};
    auto seq = belege::append_evidence_entry(
        journal, std::move(basis), belege::Evidence(std::move(s)), c.title(), prior);
    if (!seq) {
      journal.resize(kept);
      return std::unexpected(seq.error());
    }
    // Keeps the map current within the batch: a second change to the same property links to the
    // first, not to an older entry.
    latest[{c.key, c.after.code}] = *seq;
  }
  return {};
}

grundlage::Result<void> record_detail_adoption(const Items& items, const projekt::Book& model,
                                               const AdoptionJob& job, const Items& proposal_items,
                                               projekt::Book& proposal_model,
                                               const std::optional<std::set<std::uint32_t>>& given) {
  if (!job.proposal || !job.automatic) return {};
  if (proposal_model.history.empty()) return fail("Der Ausgangsentwurf des Detailauftrags fehlt.");
  const detail::Note& revision = proposal_model.history.back();
  // The newest note must be an automatic one for this component with exactly the job's proposal;
  // otherwise its request, reason and revision would be credited to the wrong detail.
  if (!revision.ai || revision.id != job.basis.id || !revision.suggested ||
      !(*revision.suggested == *job.proposal))
    return fail("Der Ausgangsentwurf des Detailauftrags fehlt.");
  auto component =
      std::find_if(items.begin(), items.end(), [&](const Item& it) { return it.id == revision.id; });
  if (component == items.end()) return fail(inconsistent);
  const belege::Subject origin{
      component->id, aufmass::item_token(model.identities, component->id), component->kind};
  // Serves as a work list: an id is erased when its item is met, and whatever remains after the
  // loops was not found.
  std::set<std::uint32_t> involved = given ? *given : involved_pair(revision.id, revision.wall);
  const std::string request = clip_note(revision.request, 1600, "Automatische Detaillierung");
  const std::string reason = clip_note(revision.reason, 1200, "Keine Begründung angegeben.");
  const std::string check = clip_note(revision.check, 1200, "Fachliche Prüfung offen.");

  std::vector<std::size_t> storeys;
  if (given)
    for (std::size_t n = 0; n < storey_count(model); ++n) storeys.push_back(n);
  else
    storeys.push_back(projekt::active_storey(model));

  std::vector<PropertyChange> changes;
  for (std::size_t n : storeys) {
    const Items* before = model_storey_items(model, items, n);
    const Items* after = model_storey_items(proposal_model, proposal_items, n);
    // Items are paired by their place in the list, so the proposal has to keep their number and
    // order. Id and kind are checked again for each involved pair.
    if (!before || !after || before->size() != after->size()) return fail(inconsistent);
    const double elevation = elevation_of(model, n);
    for (std::size_t i = 0; i < before->size(); ++i) {
      const Item& old_item = (*before)[i];
      // Erasing also makes sure that an id is handled once, even if it occurred on two storeys.
      if (!involved.erase(old_item.id)) continue;
      const Item& new_item = (*after)[i];
      if (new_item.id != old_item.id || new_item.kind != old_item.kind) return fail(inconsistent);
      auto ctx_before = property_context(old_item, *before, model, elevation);
      auto ctx_after = property_context(new_item, *after, proposal_model, elevation_of(proposal_model, n));
      for (Property code : property_codes(old_item.kind)) {
        auto proposed = detail_property_value(*job.proposal, code);
        // Properties the proposal left at the job's starting value are passed over, even when the
        // adopted detail changed them.
        if (!proposed || grundlage::json::equal(*proposed, *detail_property_value(job.start, code))) continue;
        // A door or line among the given components has no detail codes and so never gets here.
        if (!ctx_before || !ctx_after) return fail(inconsistent);
        auto was = property_value(*ctx_before, code);
        auto now = property_value(*ctx_after, code);
        if (!was || !now) return fail(inconsistent);
        // Equality covers the position too, so an unchanged value at a moved position still gets
        // an entry.
        if (*was == *now) continue;
        // With insulation 160 mm before, 200 proposed and 180 adopted, the entry goes from 160 to
        // 180, keeps 200 as the suggestion and counts as corrected. This must be settled before
        // the values are moved into the change.
        const bool as_proposed = grundlage::json::equal(now->value, *proposed);
        changes.push_back({ctx_before->key,
                           old_item.id,
                           old_item.kind,
                           origin,
                           std::move(*was),
                           std::move(*now),
                           std::move(*proposed),
                           revision.index,
                           request,
                           reason,
                           check,
                           as_proposed,
                           given.has_value()});
      }
    }
  }
  if (!involved.empty()) return fail("Beteiligte Bauteile im Ausgangsstand fehlen.");
  return append_property_changes(proposal_model.sources, changes);
}

MeasurementModelValues measurement_model_values(const std::vector<aufmass::SurveyObservation>& observations,
                                                const Items& items, const projekt::Book& model) {
  MeasurementModelValues out;
  std::unordered_map<std::uint32_t, std::pair<const Item*, std::size_t>> where;
  // The first storey holding an id wins. The map only points into the lists, while the result gets
  // copies of the items.
  for (std::size_t n = 0; n < storey_count(model); ++n)
    if (const Items* list = model_storey_items(model, items, n))
      for (const Item& it : *list) where.try_emplace(it.id, &it, n);
  for (const aufmass::SurveyObservation& o : observations) {
    const auto* e = std::get_if<aufmass::Element>(&o.segment);
    if (!e) continue;
    // An observed item found on no storey is left out, and several observations of one item give
    // one entry.
    if (auto it = where.find(e->id); it != where.end())
      out.items.try_emplace(e->id, *it->second.first, elevation_of(model, it->second.second));
  }
  // The journal is walked from oldest to newest and each hit overwrites the last, which leaves the
  // latest value per component id.
  for (const belege::Entry& entry : model.sources) {
    const auto id = entry.basis.subject.id;
    if (entry.basis.field == Property::thickness) out.thickness[id] = entry.basis.value;
    if (entry.basis.field == Property::core) out.core[id] = entry.basis.value;
  }
  return out;
}

}  // namespace ortval::gebaeude
