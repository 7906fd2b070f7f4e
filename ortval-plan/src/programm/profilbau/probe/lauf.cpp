/*
 * Provides the common start, comparison and folder for the check runs: a run claims a folder,
 * installs the sample house, takes snapshots and turns failed conditions into errors. Nothing is
 * kept between calls; the state lives in the editor and the snapshots handed in.
 */
#include "ortval-plan/src/programm/profilbau/probe/lauf.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <cstdio>

namespace ortval::profilbau::lauf {

grundlage::Result<void> require(bool condition, const char* sentence) {
  if (!condition) return grundlage::fail(sentence);
  return {};
}

// The model goes through `clone_model`, so later edits and undo steps on the document leave the
// copy as a fixed baseline.
Snapshot snapshot(const app::Document& s) {
  return {s.items, gebaeude::clone_model(s.model)};
}

bool equals(const gebaeude::Items& items, const projekt::Book& model, const Snapshot& c) {
  return gebaeude::same_items(items, c.items) && gebaeude::models_equal(model, c.model);
}

grundlage::Result<void> open_sample_house(app::EditorState& s, bool three_d) {
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  app::install_project(s, std::move(house->working), std::move(house->model), "Wohnhaus mit Anbau");
  s.view.view3d.storey_spacing_m = 0.0f;
  s.view.show_storey_outline = false;
  s.view.show_wall_layers = true;
  s.view.view3d.spacing_on = true;
  s.view.three_d_mode = three_d;
  s.view.view3d.camera.yaw = -0.65f;
  s.view.view3d.camera.pitch = 0.46f;
  return {};
}

grundlage::Result<std::filesystem::path> measuring_folder(const std::filesystem::path& test_folder,
                                                          const std::string& variant, const char* none_free) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An existing folder is no error here; `ec` is set only when creation fails.
  fs::create_directories(test_folder, ec);
  if (ec) return grundlage::fail(grundlage::folder_error_text(ec));
  auto run = pruefordner::claim_run_folder(
      test_folder, pruefordner::numbered_only(std::string(kVersion) + "-" + variant), 999);
  if (run) return *run;
  // An error code of zero means that the file system did not fail but the 999 names are used up.
  return grundlage::fail(run.error() ? grundlage::folder_error_text(run.error()) : none_free);
}

}  // namespace ortval::profilbau::lauf
