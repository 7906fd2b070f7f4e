#include "ortval-plan/src/fenster/studio/editor_state.hpp"

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/marke.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

std::unique_ptr<app::EditorState> new_editor_state(ImGuiContext* gui) {
  if (gui) {
    look::apply_theme(gui);
    look::apply_look(gui);
  }
  auto s = std::make_unique<app::EditorState>();
  // The brand images are part of the program: one that does not load is a fault of the build, shown once.
  if (gui)
    if (auto fault = dateien::leiste::load_brand_images(gui)) app::show_status_notice(*s, fault->text, 1);
  s->document.items = beispiel::build_example_plan();
  s->document.saved_items = s->document.items;
  auto it = std::find_if(
      s->document.items.begin(), s->document.items.end(), [](const app::Item& i) { return i.id == 18; });
  if (it != s->document.items.end()) s->project_view.inspected = app::Inspector{18, *it};
  // A new project has an identity of its own from the start, so that its copies open again.
  s->document.model.meta.uid = messung::new_project_meta(s->document.project_title).uid;
  s->document.baseline_model = gebaeude::clone_model(s->document.model);
  return s;
}

}  // namespace ortval::studio
