/*
 * Turns the study's state into a view and a pick into changes of both. Each of the two operations
 * ends by taking the storey from the active zone, and a case or zone index out of range gives
 * storey 0.
 */
#include "ortval-study/src/study/selection.hpp"

namespace studie::study {

namespace {

const records::Model* active_model(const records::Study& s) {
  return s.selected < s.project.cases.size() ? &s.project.cases[s.selected].model : nullptr;
}

std::int64_t active_floor(const records::Study& s) {
  const records::Model* m = active_model(s);
  return m && s.zone < m->zones.size() ? static_cast<std::int64_t>(m->zones[s.zone].floor) : 0;
}

}  // namespace

VolumeView default_volume_view(const records::Study& s) {
  VolumeView v;
  if (s.opening)
    v.selection = {pick_opening, static_cast<std::int32_t>(*s.opening), s.zone};
  else
    v.selection = {pick_zone, 0, s.zone};
  v.floor = active_floor(s);
  return v;
}

void apply_volume_selection(VolumeView& view, records::Study& s, const BuildingPick& pick) {
  view.selection = pick;
  if (const records::Model* m = active_model(s)) {
    switch (pick.kind) {
      case pick_wall:
        // The first face with this wall number decides; if its zone is out of range, the active
        // zone stays.
        for (const records::Face& f : m->faces)
          if (static_cast<std::int64_t>(f.wall) == pick.id) {
            if (f.from < m->zones.size()) s.zone = f.from;
            break;
          }
        break;
      case pick_zone:
        if (pick.zone < m->zones.size()) s.zone = pick.zone;
        break;
      case pick_roof:
        break;
      default:
        for (const records::Face& f : m->faces)
          for (const records::Opening& o : f.openings)
            if (static_cast<std::int64_t>(o.id) == pick.id) {
              if (f.from < m->zones.size()) s.zone = f.from;
              s.opening = o.id;
              // A break would leave only the inner loop; the jump ends both at the first opening
              // with this id.
              goto found;
            }
      found:
        break;
    }
  }
  // Has to follow the switch, which may just have changed the zone.
  view.floor = active_floor(s);
}

}  // namespace studie::study
