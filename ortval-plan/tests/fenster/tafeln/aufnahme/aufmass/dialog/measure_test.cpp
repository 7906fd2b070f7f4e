// The measure dialog and panel on the working field book of the sample house: a new measurement from a
// selected wall, refusals that leave the list as it was, corrections and re-measurements with their rules,
// the search, selection and removal, the texts of the control cards, and headless frames of the panel.
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/measure.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <tuple>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"
#include "ortval-plan/src/daten/gliederung/structure.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufnahme;

// Gives each test an editor of its own with the sample house installed, so edits to the document
// in one test never reach another. The build is checked with EXPECT because gtest's ASSERT macros
// return without a value and cannot be used in a function that returns one.
app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  app::install_project(editor, sample->working, sample->model, "Wohnhaus");
  return editor;
}

// The reference points into `editor.document.items`, so it holds only while that list is neither
// changed nor replaced. The house must contain at least one wall, since the search result is
// dereferenced directly.
const gebaeude::Item& first_wall(const app::EditorState& editor) {
  return *std::find_if(editor.document.items.begin(),
                       editor.document.items.end(),
                       [](const gebaeude::Item& i) { return i.kind == gebaeude::Kind::wall; });
}

// A free stretch along X with its value and evidence.
void fill_free(MeasureForm& f, const std::string& evidence, ObservationRole role = ObservationRole::building,
               double length_m = 2.5) {
  // A form opened with a wall selected carries that wall as its reference; it has to go before
  // start and end can describe a stretch that belongs to no part.
  f.reference.reset();
  f.start = {0, 0, 0};
  f.end = {length_m, 0, 0};
  f.metric = true;
  // Points are in metres, the measured value in millimetres: the default 2.5 becomes 2500, so the
  // measurement agrees exactly with the drawn stretch.
  f.measured_mm = length_m * 1000;
  f.evidence = evidence;
  f.role = role;
}

TEST(MeasureDialog, NewMeasurementFromTheSelectedWall) {
  app::EditorState editor = sample_editor();
  const gebaeude::Item& wall = first_wall(editor);
  const std::string storey =
      gebaeude::storey_label(editor.document.model, projekt::active_storey(editor.document.model));
  MeasureDialog d;
  // Nothing is selected yet, so the form gets the storey as its location and no reference.
  open_new_measurement(d, editor);
  EXPECT_EQ(d.form.location, storey);
  EXPECT_FALSE(d.form.reference);

  // Opening again on the same dialog fills the form afresh from the current selection; the
  // storey-only location from the first call does not linger.
  editor.project_view.selection.item = wall.id;
  open_new_measurement(d, editor);
  EXPECT_EQ(d.form.location, storey + " · Wand #" + std::to_string(wall.id));
  ASSERT_TRUE(d.form.reference);
  const Element& e = std::get<Element>(*d.form.reference);
  EXPECT_EQ(e.id, wall.id);
  // Wall ends are plan coordinates in metres, hence the factor 1000; a wall from (0, 0) to (3, 4)
  // would give 5000 mm.
  EXPECT_NEAR(e.initial_mm, std::hypot(wall.a.x - wall.b.x, wall.a.y - wall.b.y) * 1000, 1e-9);
  EXPECT_EQ(d.form.sigma_mm, 2);
  EXPECT_EQ(d.form.role, ObservationRole::building);
  EXPECT_EQ(d.form.source, Source::laser);
  EXPECT_TRUE(d.open);

  // Value 0 is refused and changes nothing; the preview shows nothing meanwhile.
  EXPECT_FALSE(measure_preview(d, editor.document));
  EXPECT_FALSE(mark_measurement(d));
  EXPECT_FALSE(d.message.empty());
  EXPECT_TRUE(d.observations.empty());
  EXPECT_TRUE(d.open);

  // `e` refers into the form's own reference, so it may be read here but no longer once marking
  // has reset the form.
  d.form.measured_mm = e.initial_mm + 3;
  d.form.evidence = "M-01";
  const auto preview = measure_preview(d, editor.document);
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->has_model);
  // Set only so that the check after marking can show that a successful mark empties the search.
  d.search = "Küche";
  ASSERT_TRUE(mark_measurement(d)) << d.message;
  ASSERT_EQ(d.observations.size(), 1u);
  EXPECT_TRUE(d.observations[0].id.starts_with("K-"));
  // The selection is kept as an id, not as an index, so it still names the same measurement when
  // the list shifts.
  EXPECT_EQ(d.selected, d.observations[0].id);
  EXPECT_TRUE(d.search.empty());
  EXPECT_FALSE(d.open);
  EXPECT_TRUE(d.form.location.empty());

  // An on-site note counts only for a fabrication measure taken by tape or laser.
  MeasureForm f;
  fill_free(f, "M-02", ObservationRole::fabrication);
  // The blanks around the note are there to be trimmed; the blank inside it stays.
  f.note = "  12.03. geprüft ";
  EXPECT_EQ(build_observation(f).verification, "12.03. geprüft");
  // The note is still in the form, but with a photo as source it is dropped from the built
  // observation.
  f.source = Source::photo;
  EXPECT_FALSE(build_observation(f).verification);
}

TEST(MeasureDialog, CorrectionsAndRemeasurements) {
  app::EditorState editor = sample_editor();
  MeasureDialog d;
  // Index 3 is the last digit of the evidence: "M-01" gets 2.5 m and "M-02" 3.5 m, so the two
  // entries differ in value as well as in evidence.
  for (const char* evidence : {"M-01", "M-02"}) {
    open_new_measurement(d, editor);
    fill_free(d.form, evidence, ObservationRole::building, evidence[3] == '1' ? 2.5 : 3.5);
    ASSERT_TRUE(mark_measurement(d)) << d.message;
  }
  // A full copy, so the comparison after a refusal covers each field of both entries and not just
  // their number.
  const std::vector<SurveyObservation> before = d.observations;

  // A correction that takes another observation's evidence: the field book's message, the list as it was.
  open_measurement(d, 1);
  EXPECT_EQ(d.form, d.form_at_open);
  // Evidence is compared without regard to case: "m-01" collides with the "M-01" of entry 0. The
  // form stays open after the refusal and is corrected further below.
  d.form.evidence = "m-01";
  EXPECT_FALSE(mark_measurement(d));
  EXPECT_EQ(d.observations, before);
  // An entry's own evidence does not count as a duplicate of itself, so a correction may keep it.
  d.form.evidence = "M-02";
  d.form.measured_mm = 3501;
  ASSERT_TRUE(mark_measurement(d)) << d.message;
  // A correction keeps the id, whereas the re-measurement further down replaces the entry under a
  // new one.
  EXPECT_EQ(d.observations[1].id, before[1].id);
  EXPECT_EQ(d.observations[1].measured_mm, 3501);

  struct Case {
    const char* evidence;
    ObservationRole role;
    const char* group;
    const char* message;
  };
  // Each case breaks one rule and keeps to the others, so the message can be traced to a single
  // cause. "  m-02 " equals the old evidence "M-02" once blanks and case are ignored.
  const Case refused[] = {
      {"  m-02 ",
       ObservationRole::building,
       "Projekt",
       "Bitte für die neue Messung einen eigenen Beleg angeben."},
      {"M-03",
       ObservationRole::detail,
       "Projekt",
       "Die neue Messung muss dieselbe Rolle und Messgruppe behalten."},
      {"M-03",
       ObservationRole::building,
       "Aufnahme 02",
       "Die neue Messung muss dieselbe Rolle und Messgruppe behalten."},
  };
  for (const Case& c : refused) {
    // Starting anew clears evidence and value, so neither the old reading nor the input of the
    // previous case can slip into the new measurement. The old entry stays listed until the mark
    // succeeds.
    start_remeasure(d, 1, editor.document);
    ASSERT_TRUE(d.remeasure);
    EXPECT_TRUE(d.form.evidence.empty());
    EXPECT_EQ(d.form.measured_mm, 0);
    d.form.evidence = c.evidence;
    d.form.role = c.role;
    d.form.group = c.group;
    d.form.measured_mm = 3502;
    EXPECT_FALSE(mark_measurement(d));
    EXPECT_EQ(d.message, c.message);
  }
  // Continues in the form the last case left open: evidence "M-03" and value 3502 are still there,
  // only role and group need putting right. "projekt" passes for "Projekt", as groups ignore case
  // too.
  d.form.role = ObservationRole::building;
  d.form.group = "projekt";
  ASSERT_TRUE(mark_measurement(d)) << d.message;
  // The new measurement takes the old one's place in the list, so the count stays at two and index
  // 1 now has another id.
  ASSERT_EQ(d.observations.size(), 2u);
  EXPECT_NE(d.observations[1].id, before[1].id);
  EXPECT_EQ(d.observations[1].evidence, "M-03");
  EXPECT_EQ(d.selected, d.observations[1].id);

  // Taken over from a capture: neither corrected nor measured anew.
  d.observations[0].mobile = Link{"p", 1, "m"};
  open_measurement(d, 0);
  // A changed value alone would be a valid correction; the refusal comes from the link to the
  // capture.
  d.form.measured_mm = 2600;
  EXPECT_EQ(mark_measurement(d).error().text,
            "Das Original bleibt unverändert. Die Zuordnung kann entfernt und separat neu angelegt werden.");
  leave_measurement_form(d);
  // Here the refusal comes at the start, before any input, unlike the correction above, which is
  // refused on marking.
  start_remeasure(d, 0, editor.document);
  EXPECT_EQ(d.message, "Das Maß stammt aus einer Aufnahme. Bitte die ursprüngliche Zuordnung prüfen.");
  // The list has two entries, so index 7 must end in a message and not in an access past the end.
  start_remeasure(d, 7, editor.document);
  EXPECT_EQ(d.message, "Das alte Maß fehlt.");
}

TEST(MeasurePanel, SearchSelectionRemovalAndCards) {
  app::EditorState editor = sample_editor();
  MeasureDialog d;
  open_new_measurement(d, editor);
  fill_free(d.form, "M-01");
  d.form.location = "EG · Küche Nordwand";
  ASSERT_TRUE(mark_measurement(d)) << d.message;
  open_new_measurement(d, editor);
  fill_free(d.form, "Laser  7", ObservationRole::building, 4);
  d.form.location = "OG · Bad";
  ASSERT_TRUE(mark_measurement(d)) << d.message;

  // Removal goes by the id in `pending_removal`. While one entry is left there is still a
  // selection; with the list empty the selection must be empty as well.
  for (int left : {1, 0}) {
    d.pending_removal = d.observations.back().id;
    remove_pending_measurement(d);
    EXPECT_EQ(d.observations.size(), std::size_t(left));
    EXPECT_EQ(d.selected.has_value(), left > 0);
  }

  // 7 of 9 is 77.77…, shown as 77,8 with a decimal comma. With no measures there is no share to
  // divide out, so a text stands in its place.
  EXPECT_EQ(format_role_share({9, 7, 0, std::nullopt}), "7 von 9 · 77,8 %");
  EXPECT_EQ(format_role_share({}), "Keine unabhängigen Maße");
  // A half rounds away from zero, not to the even or binary neighbour printf would take.
  const std::pair<std::optional<double>, const char*> optional_mm[] = {
      {2500, "2500,0 mm"}, {std::nullopt, "offen"}, {0.25, "0,3 mm"}, {-1.25, "-1,3 mm"}, {-0.04, "0,0 mm"}};
  // 0.25 gives 0,3 where printf would print 0.2, and -0.04 gives 0,0 without a minus sign.
  for (const auto& [value, text] : optional_mm) EXPECT_EQ(kontrollstand::format_optional_mm(value), text);
  EXPECT_EQ(format_point({1, 2.5, 0}), "1,000 / 2,500 / 0,000");
  EXPECT_FALSE(needs_attention(ControlStatus::in_target));
  EXPECT_TRUE(needs_attention(ControlStatus::check_position));
  EXPECT_TRUE(needs_attention(ControlStatus::check_sight));
  EXPECT_FALSE(needs_attention(ControlStatus::documented_on_site));
}

// The area of a part: its own assignment first, then its host wall's, then its storey's.
TEST(MeasurePanel, StructureAreaOfAPart) {
  app::EditorState editor = sample_editor();
  const gebaeude::Item& wall = first_wall(editor);
  // Looks for a part hosted by the wall, such as a window or door; the wall itself is excluded by
  // id. There may be none, hence the check before its use below.
  const auto opening =
      std::find_if(editor.document.items.begin(), editor.document.items.end(), [&](const gebaeude::Item& i) {
        return i.host == wall.id && i.id != wall.id;
      });
  // The sample house puts its storeys into the main house.
  EXPECT_EQ(item_structure_area(editor.document.model, editor.document.items, wall.id),
            "Parzelle 01 / Wohnhaus / Haupthaus");

  // A reference into the model, so each assignment below takes effect in the very next lookup. The
  // second field of a node is its parent: c → b → a reads "Haus / EG / Küche".
  gliederung::Structure& st = editor.document.model.structure;
  st.nodes["a"] = {gliederung::NodeKind::parcel, std::nullopt, "Haus"};
  st.nodes["b"] = {gliederung::NodeKind::parcel, "a", "EG"};
  st.nodes["c"] = {gliederung::NodeKind::parcel, "b", "Küche"};
  const std::size_t active = static_cast<std::size_t>(editor.document.model.house->active);
  st.assignments[identitaet::storey_ref(editor.document.model.identities, active)] = "b";
  EXPECT_EQ(item_structure_area(editor.document.model, editor.document.items, wall.id), "Haus / EG");
  // Both assignments now apply to the wall, and its own wins over the storey's.
  st.assignments[identitaet::item_element_ref(editor.document.model.identities, wall.id)] = "c";
  EXPECT_EQ(item_structure_area(editor.document.model, editor.document.items, wall.id), "Haus / EG / Küche");
  // The opening has no assignment of its own. It reports the kitchen and not just "Haus / EG",
  // which shows that the host wall is asked before the storey.
  if (opening != editor.document.items.end()) {
    EXPECT_EQ(item_structure_area(editor.document.model, editor.document.items, opening->id),
              "Haus / EG / Küche");
  }
  EXPECT_FALSE(item_structure_area(editor.document.model, editor.document.items, 999999));
}

// The list under the search field as the user meets it: a click on a measurement makes it the current one,
// while an open form with typed input keeps it and says why.
TEST(MeasurePanel, ListEntriesPickTheCurrentMeasurement) {
  app::EditorState editor = sample_editor();
  MeasureDialog d;
  for (const auto& [evidence, place, length] :
       {std::tuple{"M-01", "EG · Küche Nordwand", 2.5}, std::tuple{"M-02", "OG · Bad", 4.0}}) {
    open_new_measurement(d, editor);
    fill_free(d.form, evidence, ObservationRole::building, length);
    d.form.location = place;
    ASSERT_TRUE(mark_measurement(d)) << d.message;
  }
  plattform::testing::HeadlessWindow gui({1300, 900});
  // Left empty on purpose of the test: the entries come from `d.observations` and can be picked
  // without any control rows.
  const std::vector<ControlRow> rows;
  const auto draw = [&] {
    ImGui::Begin("Aufmaß");
    measure_search_field(d, rows, 300);
    ImGui::End();
  };
  const auto click = [&](int index) {
    // The list's child window exists only after a frame has been drawn, and its id is needed for
    // the next step.
    gui.bare(draw);
    const ImGuiWindow* list = gui.holding("/##messungen");
    ASSERT_NE(list, nullptr);
    // Rebuilds the id ImGui gives the entry: the index pushed as an int under the list's id, then
    // the label "entry". `index` must stay an int, because its bytes go into the hash.
    gui.activate(ImHashStr("entry", 0, ImHashData(&index, sizeof index, list->ID)));
    gui.bare(draw);
    gui.bare(draw);
  };
  leave_measurement_form(d);
  click(1);
  EXPECT_EQ(d.selected, d.observations[1].id);
  open_new_measurement(d, editor);
  // Typed input makes the form differ from its opening state; that is what holds the click back.
  d.form.measured_mm = 2400;
  click(0);
  EXPECT_EQ(d.message, "Neue Messung vormerken oder mit Zurück verwerfen.");
  EXPECT_TRUE(d.open);
  // Leaving the form discards the input, so the same click now goes through and also clears the
  // old message.
  leave_measurement_form(d);
  click(0);
  EXPECT_EQ(d.selected, d.observations[0].id);
  EXPECT_EQ(d.message, "");
}

TEST(MeasurePanel, HeadlessFrames) {
  app::EditorState editor = sample_editor();
  editor.project_view.selection.item = first_wall(editor).id;
  MeasureDialog d;
  open_new_measurement(d, editor);
  d.form.measured_mm = 1000;
  d.form.evidence = "M-01";
  plattform::testing::HeadlessWindow gui({1300, 900});
  // Frames 0 and 1 draw the open form, frame 2 the marked measurement with the form closed.
  for (int frame = 0; frame < 3; ++frame) {
    gui.bare([&] {
      ImGui::Begin("Aufmaß");
      std::vector<ControlRow> rows;
      ImGui::Columns(3);
      show_control_cards(d.observations, rows);
      ImGui::Columns(1);
      measure_search_field(d, rows, 300);
      measure_panel_content(d, editor, rows);
      ImGui::End();
    });
    // Marking happens between two frames, never while the panel is reading the list.
    if (frame == 1) {
      ASSERT_TRUE(mark_measurement(d)) << d.message;
    }
  }
  EXPECT_EQ(d.observations.size(), 1u);
}

}  // namespace
