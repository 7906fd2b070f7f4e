// A control distance of a capture project tied to a wall of the sample house: the number input, the
// refusals in their order, the new observation with its link, the field-book change as one model change,
// and the measure detail drawn in headless frames and used from the capture window.
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/field_book.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <imgui_internal.h>

#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/body.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/file_detail.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufnahme;

// The fixture loads the sample house into an editor, remembers one of its walls and stores a
// capture project with three measures as the editor's media. The tests feed those measures to the
// assignment functions and read the outcome from the editor's survey observations. The first test
// is one long sequence on shared state: refusals leave the field book empty, one success fills it,
// one undo empties it again, and the capture window then repeats the success through its button.
// Its steps therefore can't be reordered freely, because each count relies on the step before it.
struct Fixture {
  app::EditorState editor;
  Study study;
  std::uint32_t wall{};
  Fixture() {
    auto sample = wohnhaus::build_sample_house();
    EXPECT_TRUE(sample) << sample.error().text;
    // This has to happen before install_project takes the model. The tests expect exactly zero or
    // one observation in the editor, so an entry brought along by the sample would upset every
    // count.
    sample->model.survey.observations.clear();  // these cases keep a field book of their own
    app::install_project(editor, sample->working, sample->model, "Wohnhaus");
    // Takes the first wall in document order. The id stays 0 if the plan holds no wall.
    for (const gebaeude::Item& i : editor.document.items)
      if (i.kind == gebaeude::Kind::wall) {
        wall = i.id;
        break;
      }
    study.data.version = 1;
    study.data.id = "3f1c0a9e2b7d4c6f8a1e5d3b9c7f2a40";
    study.data.name = "Altbau";
    study.data.revision = 2;
    // The measures below name this area by its 32-character id. The name "Küche" is what the
    // finished observation reports as its location.
    study.data.areas = {{std::string(32, 'a'), "Küche", PlaceKind{}, std::nullopt, std::nullopt}};
    Measure m;
    m.id = "m-1";
    m.area = std::string(32, 'a');
    m.role = MeasureRole::control;
    m.a = "P1";
    m.b = "P2";
    m.mm = 1000;
    m.sigma = 2;
    m.evidence = "Laser 3";
    // Three copies of one measure, each changed to reach a different branch: index 0 is a plain
    // control distance that can be assigned, index 1 is a scale distance, and index 2 refers to an
    // image.
    study.data.controls = {m, m, m};
    study.data.controls[1].id = "m-2";
    study.data.controls[1].role = MeasureRole::scale;
    study.data.controls[2].id = "m-3";
    study.data.controls[2].image = "c-9";
    // The image has a hash on record, but no capture entry is added and the test never gives its
    // dialog a check report. That is why measure 2 is still refused for its original.
    study.hashes["c-9"] = std::string(64, 'c');
    // The editor gets its own copy of the study. Later changes to the fixture's study would not
    // reach it.
    editor.document.model.media = {std::make_shared<const Study>(study)};
  }
};

TEST(CaptureMeasureAssignment, NumbersRefusalsAndCommit) {
  // Surrounding spaces, repeated # signs and a plus are accepted; a minus, trailing letters or a
  // missing number are not. 4294967295 is the largest 32-bit value, so the next number up yields
  // nothing instead of wrapping round to 0.
  const std::pair<const char*, std::optional<std::uint32_t>> inputs[] = {{"  #12 ", 12},
                                                                         {"##12", 12},
                                                                         {"+12", 12},
                                                                         {"-12", std::nullopt},
                                                                         {"12a", std::nullopt},
                                                                         {"#", std::nullopt},
                                                                         {"4294967295", 4294967295u},
                                                                         {"4294967296", std::nullopt}};
  for (const auto& [text, number] : inputs) EXPECT_EQ(parse_item_number(text), number) << text;
  EXPECT_EQ(item_kind_label(gebaeude::Kind::circle), "Kreis");

  Fixture f;
  const Manifest& manifest = f.study.data;
  EXPECT_EQ(
      observation_from_capture_measure({}, f.editor, manifest, manifest.controls[1], f.wall).error().text,
      "Eine Skalierungsstrecke gehört zur Rekonstruktion. Das metrische Bauteil bleibt unverändert.");
  // The same measure is accepted for the wall further down, so this refusal is due to the item id
  // alone.
  EXPECT_EQ(
      observation_from_capture_measure({}, f.editor, manifest, manifest.controls[0], 999999).error().text,
      "Eine Wand, Öffnung, Linie oder Maßlinie wählen.");

  CaptureDialogState dialog;
  // The media list has one project, so index 3 is out of range. The project is tested first, then
  // the row (5 of 3 measures), then the original's evidence.
  dialog.selected_project = 3;
  EXPECT_EQ(add_measure_to_field_book(dialog, f.editor, 0, f.wall).error().text, "Aufnahmestand fehlt.");
  dialog.selected_project = 0;
  EXPECT_EQ(add_measure_to_field_book(dialog, f.editor, 5, f.wall).error().text, "Maß fehlt.");
  EXPECT_EQ(add_measure_to_field_book(dialog, f.editor, 2, f.wall).error().text,
            "Der Originalbeleg fehlt oder ist ungeprüft.");
  // None of the refusals above may leave a trace in the model; the count of one below depends on
  // it.
  EXPECT_TRUE(f.editor.document.model.survey.observations.empty());

  ASSERT_TRUE(add_measure_to_field_book(dialog, f.editor, 0, f.wall));
  ASSERT_EQ(f.editor.document.model.survey.observations.size(), 1u);
  // This reference points into the observation vector, so it may be read only until the undo below
  // removes the element.
  const aufmass::SurveyObservation& o = f.editor.document.model.survey.observations[0];
  EXPECT_EQ(o.source, aufmass::Source::mobile);
  EXPECT_EQ(o.frame, "Projekt");
  EXPECT_EQ(o.location, "Küche");
  // The link consists of the capture project's id, its revision and the measure's id.
  EXPECT_EQ(o.mobile, (aufmass::Link{manifest.id, 2, "m-1"}));
  EXPECT_EQ(std::get<aufmass::Element>(o.segment).id, f.wall);

  // A newer revision of the same capture project still finds the link.
  Manifest newer = manifest;
  newer.revision = 3;
  // The stored link says revision 2 and the manifest now says 3, so the lookup must not demand
  // equal revisions.
  EXPECT_EQ(find_linked_observation(f.editor.document.model.survey.observations, newer, newer.controls[0]),
            o.id);
  EXPECT_EQ(add_measure_to_field_book(dialog, f.editor, 0, f.wall).error().text,
            "Die Strecke ist schon im Feldbuch. Vor einer Neuzuordnung die vorhandene Zuordnung lösen.");
  // A single step back removes the observation completely, which shows that the assignment was
  // recorded as one change.
  journal::undo_redo_command(f.editor, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(f.editor.document.model.survey.observations.empty());

  // The detail in headless frames: the typed number, then the assignment requested.
  plattform::testing::HeadlessWindow gui({1300, 900});
  dialog.item_input = "#" + std::to_string(f.wall);
  std::optional<PendingAssignment> pending;
  // Draws the control, the scale and the image measure, then the control again. Drawing without a
  // press must not request an assignment.
  for (std::size_t row : {0u, 1u, 2u, 0u}) {
    dialog.selected_row = row;
    gui.bare([&] {
      ImGui::Begin("Maße");
      show_measure_detail(dialog, f.editor, manifest, &f.study, pending);
      ImGui::End();
    });
  }
  EXPECT_FALSE(pending);

  // In the capture window's "Maße" tab the button ties the measure, after the frame has drawn.
  dialog.open = true;
  // The item input still holds the wall's number typed for the frames above, and the button
  // pressed below works with it.
  dialog.tab = CaptureTab::measures;
  dialog.selected_row = 0;
  CaptureWindowHost host;
  const auto capture = [&] { show_capture_dialog(dialog, f.editor, host); };
  for (int frame = 0; frame < 2; ++frame) gui.bare(capture);
  // The detail scrolls in its piece inside the right pane, beside the list's pane.
  EXPECT_NE(gui.holding("/##links"), nullptr);
  const ImGuiWindow* column = gui.holding("/##rechts");
  ASSERT_NE(column, nullptr);
  const ImGuiWindow* detail = nullptr;
  // The scroll area is found as the active child of the right pane. With several such children the
  // last one would win, and the button's id would be computed from the wrong window.
  for (const ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
    if (win->ParentWindow == column && win->Active) detail = win;
  ASSERT_NE(detail, nullptr);
  // An ImGui id is the label hashed with the window's id as seed. The activation is only queued
  // here and reaches the button in the next frame, hence the separate call after it.
  gui.bare([&] { ImGui::ActivateItem(ImHashStr("Dem Bauteil zuordnen", 0, detail->ID)); });
  gui.bare(capture);
  EXPECT_EQ(dialog.message,
            "Eine Messung für #" + std::to_string(f.wall) + " im Feldbuch ergänzt. Projekt speichern.");
  EXPECT_EQ(f.editor.document.model.survey.observations.size(), 1u);
}

}  // namespace

// A control distance as the capture app writes it: shown as a building control, taken over as one.
TEST(CaptureMeasureAssignment, ControlMeasureBecomesBuildingObservation) {
  Fixture f;
  auto manifest = grundlage::json::read<Manifest>(
      R"({"version": 1, "id": "3f1c0a9e2b7d4c6f8a1e5d3b9c7f2a40", "name": "Altbau", "revision": 2,
          "changed": 1, "areas": [{"id": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "name": "Küche", "kind": "room"}],
          "captures": [], "controls": [{"id": "m-1", "area": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
          "role": "control", "a": "P1", "b": "P2", "mm": 1000, "sigma": 2, "evidence": "Laser 3",
          "recorded": 5}]})");
  ASSERT_TRUE(manifest) << manifest.error().text;
  const Measure& m = manifest->controls[0];
  EXPECT_EQ(capture_role_label(m.role), "Gebäudekontrolle");
  // The filter text must be folded by the caller. The argument false selects the measures, whose
  // role label is searched too.
  EXPECT_TRUE(row_matches_filter(fold_name("gebäudekontrolle"), false, *manifest, 0));
  // Starting from an empty list, the result holds the new observation at index 0. The role
  // "control" of the capture project turns into the building role of the survey.
  auto taken = observation_from_capture_measure({}, f.editor, *manifest, m, f.wall);
  ASSERT_TRUE(taken) << taken.error().text;
  EXPECT_EQ(taken->at(0).role, aufmass::ObservationRole::building);
}
