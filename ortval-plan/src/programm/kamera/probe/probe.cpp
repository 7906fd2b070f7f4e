/*
 * Takes the camera calibration once from photos to a saved project and back, in a straight line
 * where the first failure ends the run with its own message. The profile fitted to the ten photos
 * is checked and adopted into the sample house, then the project is saved, reloaded, undone and
 * redone. Two states serve as references: the model cloned before the adoption, which the undo
 * must restore, and the reloaded file, which the redo must match. The report is written last, so a
 * test folder without "Pruefung.json" belongs to a run that stopped earlier.
 */
#include "ortval-plan/src/programm/kamera/probe/probe.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"

#include <cmath>
#include <cstdio>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/state.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/vermessung/probe/probe.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/kamera/profildienst/profildienst.hpp"

namespace ortval::kamera {
namespace {

using grundlage::fail;
using grundlage::Result;
namespace fs = std::filesystem;
namespace json = grundlage::json;

constexpr const char* kLabel = "Prüffeld • 1280 × 960";

// The number is padded to two digits and picks the extension: 3 gives "Feld-03.png", 9 gives
// "Feld-09.jpg" and 10 gives "Feld-10.heic".
std::string photo_file_name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Feld-%02d.%s", i, i <= 8 ? "png" : i == 9 ? "jpg" : "heic");
  return name;
}

// All or nothing: the first photo that cannot be taken ends the reading, and its file name stands
// before the reason. The result keeps the order of the file numbers.
Result<std::vector<Photo>> read_field_photos(const fs::path& folder) {
  const grundlage::CancelFlag never = grundlage::new_cancel_flag();
  std::vector<Photo> out;
  for (int i = 1; i <= 10; ++i) {
    const std::string name = photo_file_name(i);
    auto photo = read_local_image_file((folder / name).string(), never);
    if (!photo) return fail(name + " · " + photo.error().text);
    // A photo can be read and still be marked as not to be used; its note is then the reason.
    if (!photo->use) return fail(name + " · " + photo->note);
    out.push_back(std::move(photo->photo));
  }
  return out;
}

// 13 rows by 17 columns every 80 px, each pixel through the lens to its ray and back.
Result<json::Value> back_projection_raster(const Lens& lens) {
  json::Array rows;
  // Both ends are included: 0 to 960 gives 13 rows, 0 to 1280 gives 17 columns, so the raster has
  // 221 entries, row by row.
  for (int v = 0; v <= 960; v += 80)
    for (int u = 0; u <= 1280; u += 80) {
      // One pixel without a ray ends the whole raster, so a returned raster has no gaps.
      const auto ray = duzurazoruz::optik::undistort_pixel(lens, {double(u), double(v)});
      if (!ray) return fail("Rückrechnung fehlgeschlagen.");
      const auto back = duzurazoruz::optik::normalized_to_pixel(lens, *ray);
      // The return error is the distance in pixels: a way back to (80.3, 160.4) from (80, 160)
      // records 0.5. It is only recorded, no limit is applied to it here.
      rows.emplace_back(json::Object{{"pixel", json::Array{double(u), double(v)}},
                                     {"rueckfehler", std::hypot(back[0] - u, back[1] - v)},
                                     {"strahl", json::Array{(*ray)[0], (*ray)[1]}}});
    }
  return json::Value(std::move(rows));
}

}  // namespace

Result<void> run_camera_test(const fs::path& base) {
  // The folder is made before the photos are read, so a run that stops at a photo still leaves its
  // folder behind.
  auto folder = vermessung::create_free_test_folder(base);
  if (!folder) return std::unexpected(folder.error());
  auto photos = read_field_photos(base / "Messfeld");
  if (!photos) return std::unexpected(photos.error());
  auto profile =
      calibrate_camera(kLabel, 25.0, ProfileOrigin::example, *photos, grundlage::new_cancel_flag());
  if (!profile) return std::unexpected(profile.error());
  auto check = check_calibration(profile->lens, profile->samples);
  if (!check) return std::unexpected(check.error());

  // The editor starts as the program starts it, before the sample house replaces its default project.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& editor = *started;
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  laserscan::modell::open_sample_house_for_test(editor, std::move(*sample));
  // Cloned after the sample house is open and before the profile goes in, because the adoption
  // changes the editor's model in place and the undo is compared with this state.
  const projekt::Book before_model = gebaeude::clone_model(editor.document.model);
  const gebaeude::Items before_items = editor.document.items;

  TRY(apply_camera_profile(editor, before_model.cameras, *profile));
  // The adoption may change the model, but the drawn items must come out exactly as they were.
  if (!gebaeude::same_items(editor.document.items, before_items))
    return fail("Die Kalibrierung hat die Zeichnung verändert.");
  const std::string plan = (*folder / "Kalibrierung.oplan").string();
  // The copy is saved while the profile is adopted; after the undo below the file would lack it.
  TRY(dateien::save_project_copy(editor, app::WindowCalls{}, plan, "oplan"));
  auto reloaded = modellkern::speicher::load_project_file(plan);
  if (!reloaded) return std::unexpected(reloaded.error());
  if (!gebaeude::models_equal(reloaded->model, editor.document.model) ||
      !gebaeude::same_items(reloaded->items, editor.document.items))
    return fail("Rückvergleich fehlgeschlagen.");
  // The command's outcome is not looked at here; whether the step was taken back shows only in the
  // model. The last argument is false for undo and true for redo.
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (!gebaeude::models_equal(editor.document.model, before_model))
    return fail("Rücknahme des Kameraprofils fehlgeschlagen.");
  journal::undo_redo_command(editor, app::WindowCalls{}, true);
  // The reloaded model was found equal to the editor's before the undo, so it serves as the
  // reference for the redo without a second clone.
  if (!gebaeude::models_equal(editor.document.model, reloaded->model))
    return fail("Wiederherstellung des Kameraprofils fehlgeschlagen.");

  auto raster = back_projection_raster(profile->lens);
  if (!raster) return std::unexpected(raster.error());
  // Asked with the image size the lens itself carries, so this tells whether the profile is
  // accepted for photos of its own size.
  const bool usable = lens_for_image(*profile, profile->lens.size[0], profile->lens.size[1]).has_value();
  const json::Object report{
      {"angepasst", std::uint64_t{check->fit_points}},
      {"kontrolle_max_px", check->max_px},
      {"kontrolle_p95_px", check->p95_px},
      {"kontrollen", std::uint64_t{check->control_points}},
      {"massstab_gebaeude", nullptr},
      {"nutzung_am_bestand", usable},
      {"profil", json::to_value(*profile)},
      {"raster", std::move(*raster)},
      {"revision", json::to_value(reloaded->revision)},
      {"rms_px", check->rms_px},
      {"version", "0.9.9"},
  };
  return dateien::write_file_atomically((*folder / "Pruefung.json").string(),
                                        json::write_pretty(json::Value(report)));
}

}  // namespace ortval::kamera
