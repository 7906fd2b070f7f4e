#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"

#include <algorithm>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::treppen {
namespace {

std::optional<stufen::Stair> designed_stair(const treppe::StairDesign& d) {
  if (d.remove) return std::nullopt;
  return d.current;
}

}  // namespace

std::optional<std::string> check_stair_change(const treppe::StairDesign& d, const gebaeude::House& house,
                                              const gebaeude::Items& working) {
  const std::size_t s = d.reference.storey;
  if (!(s + 1 < house.levels.size()) || !treppe::stair_context_unchanged(d.reference, house, working))
    return "Modell inzwischen geändert. Entwurf verwerfen und am aktuellen Stand beginnen.";
  gebaeude::House copy = house;
  copy.stairs = bezug::set_storey_stair(copy, s, designed_stair(d));
  if (auto ok = bezug::check_house_stairs(copy, working); !ok) return ok.error().text;
  return std::nullopt;
}

void reopen_stair_review(app::EditorState& s, std::size_t storey) {
  if (!s.document.model.house || !(storey + 1 < s.document.model.house->levels.size())) return;
  s.project_view.stair_design = treppe::new_stair_design(*s.document.model.house, s.document.items, storey);
}

std::optional<std::string> adopt_stair_and_opening(app::EditorState& s, const app::WindowCalls& calls) {
  if (!s.project_view.stair_design) return "Kein Entwurf.";
  const treppe::StairDesign& d = *s.project_view.stair_design;
  if (!s.document.model.house) return "Gebäude fehlt.";
  if (auto refused = treppen::check_stair_change(d, *s.document.model.house, s.document.items))
    return refused;
  if (treppe::stair_design_unchanged(d)) return "Keine Änderung.";

  const std::size_t storey = d.reference.storey;
  projekt::Book copy = gebaeude::clone_model(s.document.model);
  gebaeude::House& house = *copy.house;
  const std::optional<stufen::Stair> applied = designed_stair(d);
  // The storey height belongs to the stair's own pair, which is the design's storey either way.
  const std::size_t lower = applied ? std::size_t(applied->lower) : storey;
  stufen::Log entry{d.reference.stair,
                    d.proposed,
                    applied,
                    d.task,
                    d.question,
                    lower + 1 < house.levels.size()
                        ? bezug::storey_elevation(house, lower + 1) - bezug::storey_elevation(house, lower)
                        : 0.0,
                    d.reference.clear};
  bezug::append_stair_log(house, std::move(entry));
  house.stairs = bezug::set_storey_stair(house, storey, applied);
  if (auto ok = gebaeude::validate_house(house, s.document.items); !ok) return ok.error().text;
  // Told here, where the stair is drawn, rather than when the output package fails on it.
  if (auto ok = ifc::check_stair_openings(s.document.items, copy); !ok) return ok.error().text;
  if (auto ok = app::commit_model_change(s, s.document.items, std::move(copy), true); !ok)
    return ok.error().text;

  const gebaeude::House& installed = *s.document.model.house;
  const bool kept = std::any_of(installed.stairs.begin(),
                                installed.stairs.end(),
                                [&](const stufen::Stair& st) { return st.lower == storey; });
  if (kept) {
    reopen_stair_review(s, storey);
  } else {
    s.project_view.stair_design.reset();
    s.view.views.stair_design_view = false;
    studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  }
  app::show_status_notice(s, stair_adopted_notice, 0);
  return std::nullopt;
}

}  // namespace ortval::treppen