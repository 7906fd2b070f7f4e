/*
 * Brings a linked study up to date with its plan file by a three-way merge of the study's project,
 * the base stored in the link and the newly fetched plan. refresh checks identity and revision,
 * merges into a copy and validates it, and only then drops outdated results and writes the study,
 * so a refusal leaves project, results and base as they were. compare_plan_with_study wraps it and
 * leaves the stamp and the outcome in the link, where check_plan_unchanged reads them.
 */
#include "ortval-study/src/study/plan_refresh.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/store/fingerprints.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/src/study/plan_link.hpp"

namespace studie::study {

using grundlage::fail;

namespace {

// Fills the first "{}" only: "Konflikt F-{} / Conflitto" with 21 gives "Konflikt F-21 /
// Conflitto". A pattern without braces comes back unchanged.
std::string filled(std::string_view pattern, std::string_view item) {
  std::string out(pattern);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, item);
  return out;
}

const records::Opening* find_in_base(const records::Model& m, std::uint32_t id) {
  auto found = find_opening_by_id(m.faces, id);
  return found ? found->second : nullptr;
}

std::size_t opening_count(const records::Model& m) {
  std::size_t n = 0;
  for (const auto& f : m.faces) n += f.openings.size();
  return n;
}

// Two cases count as having the same wall build-up when these keys match. The fields hashed here
// are the ones take_build_up copies, and the two lists must stay alike, or a difference would be
// noticed but not taken over.
std::string build_up_key(const records::Case& c) {
  return store::hash_canonical_tuple(c.fabric.layers, c.fabric.strip, c.catalogue);
}

void take_build_up(records::Case& into, const records::Case& from) {
  into.fabric.layers = from.fabric.layers;
  into.fabric.strip = from.fabric.strip;
  into.catalogue = from.catalogue;
}

// Merges one study case in place. An error can leave c half merged, so the caller passes a case of
// its own copy and discards that copy on failure.
grundlage::Result<void> merge_case(records::Case& c, bool first, const records::Case& base,
                                   const records::Case& plan, bool catalogs_differ) {
  const std::string own = build_up_key(c), before = build_up_key(base), now = build_up_key(plan);
  // Suppose the plan went from build-up A to B. A study case still at A takes B, and one already
  // at B stays. A case at C is a conflict if it is the first case; a later case keeps C as its own
  // variant.
  if (now != before) {
    if (own == before)
      take_build_up(c, plan);
    else if (own != now && first)
      return fail("Konflikt · Wandaufbau / Conflitto · Parete");
  } else if (catalogs_differ && own == before) {
    take_build_up(c, plan);
  }
  auto merged = merge_plan_openings(c.model, base.model, plan.model);
  if (!merged) return std::unexpected(merged.error());
  c.model = std::move(*merged);
  // per_zone is keyed by zone id. An entry whose zone the plan has removed would refer to nothing,
  // so the merge is refused and names the zone.
  for (const auto& [key, usage] : c.per_zone) {
    const bool known =
        std::any_of(c.model.zones.begin(), c.model.zones.end(), [&](const auto& z) { return z.id == key; });
    if (!known) return fail(filled("Raumprofil / Profilo locale {}", key));
  }
  records::Fabric& f = c.fabric;
  if (auto ok = merge_plan_value(f.uw, base.fabric.uw, plan.fabric.uw, "uw"); !ok) return ok;
  if (auto ok = merge_plan_value(f.door_u, base.fabric.door_u, plan.fabric.door_u, "door_u"); !ok) return ok;
  if (auto ok = merge_plan_value(f.roof_u, base.fabric.roof_u, plan.fabric.roof_u, "roof_u"); !ok) return ok;
  if (auto ok = merge_plan_value(f.floor_u, base.fabric.floor_u, plan.fabric.floor_u, "floor_u"); !ok)
    return ok;
  if (auto ok = merge_plan_value(c.optics.day, base.optics.day, plan.optics.day, "day"); !ok) return ok;
  return merge_plan_value(c.optics.hour, base.optics.hour, plan.optics.hour, "hour");
}

grundlage::Result<records::Project> merge_projects(const records::Project& project,
                                                   const records::Project& base,
                                                   const records::Project& plan) {
  if (base.cases.empty() || plan.cases.empty()) return fail("Plan-ID");
  // All merging happens in this copy, so an error part way through leaves the study's own project
  // untouched.
  records::Project merged = project;
  const bool catalogs_differ =
      store::hash_canonical_json(base.catalog) != store::hash_canonical_json(plan.catalog);
  // Every study case is merged against the first case of base and plan. The index matters only for
  // case 0, where a differing build-up is a conflict.
  for (std::size_t i = 0; i < merged.cases.size(); ++i)
    if (auto ok =
            merge_case(merged.cases[i], i == 0, base.cases.front(), plan.cases.front(), catalogs_differ);
        !ok)
      return std::unexpected(ok.error());
  records::Site& site = merged.site;
  const records::Site &was = base.site, &now = plan.site;
  if (auto ok = merge_plan_value(site.lat, was.lat, now.lat, "lat"); !ok) return std::unexpected(ok.error());
  if (auto ok = merge_plan_value(site.lon, was.lon, now.lon, "lon"); !ok) return std::unexpected(ok.error());
  if (auto ok = merge_plan_value(site.north, was.north, now.north, "north"); !ok)
    return std::unexpected(ok.error());
  if (auto ok = merge_plan_value(site.utc_offset, was.utc_offset, now.utc_offset, "utc_offset"); !ok)
    return std::unexpected(ok.error());
  if (auto ok = merge_plan_value(site.oriented, was.oriented, now.oriented, "oriented"); !ok)
    return std::unexpected(ok.error());
  if (auto ok = merge_plan_value(merged.name, base.name, plan.name, "Projekt"); !ok)
    return std::unexpected(ok.error());
  if (auto ok = merge_plan_value(merged.sheet, base.sheet, plan.sheet, "Code"); !ok)
    return std::unexpected(ok.error());
  // These three come from the plan without a merge. The source in particular must be the plan's,
  // because the next refresh compares it to see whether anything changed.
  merged.catalog = plan.catalog;
  merged.plan_inputs = plan.plan_inputs;
  merged.source = plan.source;
  return merged;
}

// Needs s.link to be set. Gives true when the study took over a new plan state, false when the
// plan's source is the one already known, and an error with project, results and base unchanged.
grundlage::Result<bool> refresh(records::Study& s, const std::optional<records::Stamp>& before) {
  records::Link& link = *s.link;
  auto fetched = fetch_plan_snapshot(link.path.text);
  if (!fetched) return std::unexpected(fetched.error());
  // before was taken ahead of the fetch, so a different stamp now means that the file was written
  // while it was being read.
  if (plan_file_stamp(link.path.text) != before) return fail("Plan erneut geändert / Piano modificato");
  if (auto ok = model::validate_project(link.base); !ok) return std::unexpected(ok.error());
  if (s.project.uid != link.base.uid) return fail("Plan-ID");
  // The plan must keep its uid and may not go back: with revision 5 in the link, a plan at
  // revision 4 is refused even if its content is the same.
  if (fetched->project.uid != link.base.uid || fetched->revision < link.revision)
    return fail("Andere Plan-ID oder ältere Revision / Piano diverso o precedente");
  if (fetched->project.source == link.base.source) return false;
  // The content differs here, so the revision must have risen. Revision 5 in both, with different
  // sources, means two states under one number, and neither can be called the newer.
  if (fetched->revision <= link.revision) return fail("Abweichende Revision / Revisione diversa");
  auto merged = merge_projects(s.project, link.base, fetched->project);
  if (!merged) return std::unexpected(merged.error());
  if (auto ok = model::validate_project(*merged); !ok) return std::unexpected(ok.error());

  // The selection follows its zone and opening by identity.
  std::uint64_t zone = 0;
  // zone is a position and opening an id. The plan may reorder zones, so the position is looked up
  // again through the zone's id and falls back to 0 when that zone is gone; the opening is cleared
  // when its id is gone.
  std::optional<std::uint32_t> opening = s.opening;
  if (s.selected < merged->cases.size()) {
    const records::Model& now = merged->cases[s.selected].model;
    if (s.selected < s.project.cases.size() && s.zone < s.project.cases[s.selected].model.zones.size()) {
      const std::string& id = s.project.cases[s.selected].model.zones[s.zone].id;
      for (std::size_t i = 0; i < now.zones.size(); ++i)
        if (now.zones[i].id == id) zone = i;
    }
    if (opening && !find_opening_by_id(now.faces, *opening)) opening.reset();
  } else {
    opening.reset();
  }
  // Results stay only while their inputs are unchanged in the merged project.
  const std::size_t zones =
      s.selected < merged->cases.size() ? merged->cases[s.selected].model.zones.size() : std::size_t(0);
  records::Rows<records::Record> kept;
  for (records::Record& r : s.records) {
    // With no zones every record is skipped here, so zones - 1 below cannot wrap around.
    if (r.zone >= zones) continue;
    const records::CalculationKind kind = r.result.kind();
    std::optional<std::string_view> solver;
    if (const auto* run = std::get_if<records::Run>(&r.result)) solver = run->solver;
    const std::uint64_t key_zone = std::min<std::uint64_t>(r.zone, zones - 1);
    // The fingerprint is computed from the merged project and compared with the stamp stored in
    // the record, so a result survives a plan change that does not touch its inputs.
    if (r.stamp != store::calculation_input_fingerprint(kind, *merged, r.case_index, key_zone, solver))
      continue;
    // A light result needs only the matching stamp. The other kinds are also dropped when
    // representative_wall_warning tests false for their case.
    if (kind != records::CalculationKind::light && r.case_index < merged->cases.size() &&
        !catalog::representative_wall_warning(*merged, merged->cases[r.case_index]))
      continue;
    // Moving records out of s is allowed because nothing from the loop onwards returns an error,
    // so the study cannot be left with half its results.
    kept.push_back(std::move(r));
  }
  s.records = std::move(kept);
  s.zone = zone;
  s.opening = opening;
  // The project is replaced last among the study's fields, since the loop above still needs the
  // merged one for its fingerprints.
  s.project = std::move(*merged);
  // The fetched plan becomes the new base, not the merged project, so the study's own edits still
  // show as differences at the next refresh.
  link.base = std::move(fetched->project);
  link.revision = fetched->revision;
  link.changed = true;
  return true;
}

}  // namespace

// Gives the first match. The pointers refer into faces and become invalid as soon as that vector
// or its openings change.
std::optional<std::pair<const records::Face*, const records::Opening*>> find_opening_by_id(
    const std::vector<records::Face>& faces, std::uint32_t id) {
  for (const records::Face& f : faces)
    for (const records::Opening& o : f.openings)
      if (o.id == id) return std::pair{&f, &o};
  return std::nullopt;
}

grundlage::Result<void> add_study_window(records::Model& m, std::size_t face, std::uint32_t id,
                                         const model::Placement& at) {
  if (find_opening_by_id(m.faces, id)) return fail("Doppelte Kennung / ID duplicato");
  // The window is placed in a copy that replaces m only after validation, so a refused placement
  // leaves the model as it was.
  records::Model copy = m;
  if (face >= copy.faces.size()) return fail("Wand / Parete");
  records::Face& f = copy.faces[face];
  // A face with "to" set lies between two zones, and study windows are accepted only in exterior
  // walls.
  if (f.to) return fail("Außenwand / Parete esterna");
  records::Opening o;
  o.id = id;
  // The token is derived from the id, so id 7 gives "bp/window/7", and the same window added to
  // two models carries the same token in both.
  o.token = "bp/window/" + std::to_string(id);
  o.kind = "window";
  o.a = f.a;
  o.b = f.b;
  if (auto ok = model::place_opening(f, f.openings.size(), std::move(o), at); !ok) return ok;
  if (auto ok = model::validate_model(copy); !ok) return ok;
  m = std::move(copy);
  return {};
}

// Starts from the plan's model and replays the study's opening edits on it. The same edits go onto
// a copy of the base, which at the end shows whether the study holds changes that were not
// replayed.
grundlage::Result<records::Model> merge_plan_openings(const records::Model& study, const records::Model& base,
                                                      const records::Model& plan) {
  records::Model result = plan;
  // A study model equal to the base has no edits of its own, so the plan's model is taken whole,
  // with new, moved or removed walls.
  if (store::hash_canonical_json(study) == store::hash_canonical_json(base)) return result;
  records::Model base_copy = base;
  for (std::size_t fi = 0; fi < study.faces.size(); ++fi) {
    const records::Face& face = study.faces[fi];
    for (const records::Opening& o : face.openings) {
      const records::Opening* before = find_in_base(base, o.id);
      const model::Placement at = model::placement_of(face, o);
      if (!before) {
        // Added in the study: it goes onto the same exterior wall of the plan, unmoved there.
        std::optional<std::size_t> target;
        std::size_t matches = 0;
        for (std::size_t pi = 0; pi < result.faces.size(); ++pi) {
          const records::Face& pf = result.faces[pi];
          // The wall must agree in token and both end points. A wall moved in the plan gives no
          // match and ends as a conflict, because the window's place on it would no longer be
          // certain.
          if (!pf.to && pf.token == face.token && pf.a == face.a && pf.b == face.b) ++matches, target = pi;
        }
        // Two equal walls are as ambiguous as none. An id that the plan has since given to another
        // opening is a conflict as well.
        if (matches != 1 || find_opening_by_id(result.faces, o.id))
          return fail(filled("Konflikt W-{} / Conflitto", std::to_string(face.wall)));
        if (auto ok = add_study_window(base_copy, fi, o.id, at); !ok) return std::unexpected(ok.error());
        if (auto ok = add_study_window(result, *target, o.id, at); !ok) return std::unexpected(ok.error());
        continue;
      }
      // An opening the study left alone needs no replay; whatever the plan did with it, even
      // removing it, stands.
      if (store::hash_canonical_json(*before) == store::hash_canonical_json(o)) continue;
      const records::Face* plan_face = nullptr;
      const records::Opening* planned = nullptr;
      // The plan's counterpart is found by token, as its id may differ; the update below therefore
      // uses the plan's own id.
      for (const records::Face& pf : result.faces)
        for (const records::Opening& po : pf.openings)
          if (!planned && po.token == o.token) plan_face = &pf, planned = &po;
      if (!planned) return fail("Öffnung entfernt / Apertura rimossa");
      const std::string conflict = filled("Konflikt F-{} / Conflitto", std::to_string(o.id));
      if (plan_face->token != face.token) return fail(conflict);
      const std::string plan_key = store::hash_canonical_json(*planned);
      // The study's edit goes ahead if the plan left the opening as in the base or made the same
      // edit. With width 1.0 in the base, 1.2 in the study and 1.4 in the plan, it is a conflict.
      if (plan_key != store::hash_canonical_json(*before) && plan_key != store::hash_canonical_json(o))
        return fail(conflict);
      if (auto ok = model::update_opening(base_copy, o.id, at); !ok) return std::unexpected(ok.error());
      if (auto ok = model::update_opening(result, planned->id, at); !ok) return std::unexpected(ok.error());
    }
  }
  // Catches study changes that the loop does not replay. If the base has 5 openings and the study
  // added one and removed another, the study has 5 but the replayed base 6, so the merge is
  // refused.
  if (study.zones.size() != base_copy.zones.size() || study.faces.size() != base_copy.faces.size() ||
      opening_count(study) != opening_count(base_copy))
    return fail("Geometriekonflikt / Conflitto geometria");
  return result;
}

grundlage::Result<bool> compare_plan_with_study(records::Study& s) {
  if (!s.link) return false;
  // Taken before the plan is read, so that a write during or after the read leaves a stamp that no
  // longer fits the file.
  const auto before = plan_file_stamp(s.link->path.text);
  auto updated = refresh(s, before);
  // The stamp is stored on failure too; the message set below then keeps check_plan_unchanged from
  // passing until a refresh succeeds and clears it.
  s.link->stamp = before;
  if (updated)
    s.link->last_message.reset();
  else
    s.link->last_message = updated.error().text;
  return updated;
}

}  // namespace studie::study
