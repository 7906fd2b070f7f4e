#include "ortval-plan/src/zustand/app/example_house.hpp"

#include <algorithm>

#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {

grundlage::Result<projekt::Book> build_example_house(Items& working) {
  working = beispiel::build_example_plan();
  auto house = ebenen::build_house_from_items(working);
  if (!house) return std::unexpected(house.error());
  if (auto ok = gebaeude::add_storey(*house, working, true); !ok) return std::unexpected(ok.error());
  gebaeude::Floor& upper = house->levels[1];
  upper.clear = 2.75;
  Items items = upper.plan->items;
  for (Item& it : items) {
    if (it.kind == gebaeude::Kind::wall) it.height = 2.75;
    if (it.id == 49) it.kind = gebaeude::Kind::window;
    if (it.kind == gebaeude::Kind::window) {
      it.sill = 0.85;
      it.height = 1.45;
    }
  }
  std::erase_if(items, [](const Item& it) { return it.id == 47 || it.id == 53; });
  gebaeude::store_plan(upper, std::move(items));
  if (auto ok = gebaeude::validate_house(*house, working); !ok) return std::unexpected(ok.error());
  projekt::Book model;
  model.house = std::move(*house);
  model.section = ebenen::section_line_through_walls(working);
  return model;
}

grundlage::Result<void> load_example_house(EditorState& s) {
  Items working;
  auto model = build_example_house(working);
  if (!model) return std::unexpected(model.error());
  // A project of its own, but with the opening targets of a new model, so its check list judges the doors
  // and sills.
  ausgabe::Meta meta = messung::new_project_meta("Haus am Hof");
  meta.door_mm = model->meta.door_mm;
  meta.sill_mm = model->meta.sill_mm;
  model->meta = std::move(meta);
  install_project(s, std::move(working), std::move(*model), "Haus am Hof");
  s.view.three_d_mode = true;
  s.view.view3d.storey_spacing_m = 1.15f;
  s.view.view3d.spacing_on = true;
  s.view.view3d.camera.pitch = 0.53f;
  return {};
}

grundlage::Result<void> add_example_stair(EditorState& s) {
  if (!s.document.model.house) return grundlage::fail("Das Beispielhaus hat kein Gebäude.");
  auto& stairs = s.document.model.house->stairs;
  stairs.push_back(stufen::Stair{0, {10.65, 7.10}, {10.65, 3.02}, 1.04, 18, 4, 0.04});
  if (auto ok = gebaeude::validate_house(*s.document.model.house, s.document.items); !ok) {
    stairs.pop_back();
    return ok;
  }
  s.document.baseline_model = gebaeude::clone_model(s.document.model);
  s.document.saved_items = s.document.items;
  s.document.changed_mark = false;
  return {};
}

grundlage::Result<void> load_sample_house(EditorState& s) {
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  install_sample_house(s, std::move(*sample));
  return {};
}

void install_sample_house(EditorState& s, wohnhaus::SampleHouse sample) {
  install_project(s, std::move(sample.working), std::move(sample.model), "Wohnhaus mit Anbau");
  s.view.view3d.storey_spacing_m = 0.0f;
  s.view.view3d.spacing_on = true;
  s.view.views.alternate_side_panel = false;
  s.view.view3d.camera.yaw = -0.65f;
  s.view.view3d.camera.pitch = 0.46f;
  s.view.three_d_mode = false;
  // The extension's east wall, which hosts the window the check runs move, opens in the inspector.
  for (const Item& it : shown_items(s))
    if (it.id == 122) {
      s.project_view.inspected = Inspector{it.id, it};
      break;
    }
}

}  // namespace ortval::app
