/*
 * Loads the example house with its stair, sets tool, inspector and view to their defaults, fills
 * the service nodes and the room book, and keeps a copy as the baseline. A stair that fails to
 * load gives a notice, and the steps after it still run.
 */
#include "ortval-plan/src/programm/fensterprobe/startplan.hpp"

#include <algorithm>

#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/services.hpp"
#include "ortval-plan/src/modell/raeume/raumbuch/room_book.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::fensterprobe {

void prepare_default_start_plan(app::EditorState& s, const app::WindowCalls& calls) {
  // The example house with its straight stair; the default tool then closes the stair view again.
  if (auto ok = treppen::load_example_stair(s, calls); !ok) app::show_status_notice(s, ok.error().text, 1);
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.project_view.plan_interaction = {};
  const app::Items& shown = app::shown_items(s);
  auto it = std::find_if(shown.begin(), shown.end(), [](const app::Item& i) { return i.id == 21; });
  // Without item 21 in the plan the inspector stays empty.
  s.project_view.inspected = it == shown.end() ? app::Inspector{} : app::Inspector{21, *it};
  s.view.fit_pending = true;
  s.document.model.tech.nodes = gebaeude::default_service_nodes(s.document.model, s.document.items);
  kontrolle::fill_default_room_book(s.document.model, s.document.items);
  // Copied last, since nodes and room book filled later would differ from the baseline.
  s.document.baseline_model = gebaeude::clone_model(s.document.model);
}

}  // namespace ortval::fensterprobe
