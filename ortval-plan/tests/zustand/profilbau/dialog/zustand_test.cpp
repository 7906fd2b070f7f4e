// The state of "Körper aus Profil": typed measures, opening, examples, orders, the prepared change and its
// adoption as one journal step, the stale guard, pending switches, kind changes, the export and the view
// mesh.
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profilbau/auftrag/auftrag.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;

// The uid must be set before install_project, because the model is moved into the state there.
app::EditorState house_editor() {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  f.model.meta.uid = "projekt-1";
  app::install_project(s, std::move(f.working), std::move(f.model), "Haus");
  return s;
}

// Commits one more wall with an unchanged clone of the model, so the document moves on although no
// body or drawing is touched. It returns void because ASSERT_TRUE cannot be used in a function
// that returns a value.
void other_change(app::EditorState& s) {
  gebaeude::Items items = s.document.items;
  items.push_back(fixtures::wall(900, {1, 1}, {2, 1}));
  ASSERT_TRUE(app::commit_model_change(s, std::move(items), gebaeude::clone_model(s.document.model), false));
}

// The example applied through check and adoption; returns the new body's key.
std::string adopt_example(app::EditorState& s, std::size_t n) {
  // EXPECT is used here because ASSERT needs a void function. The key is already fixed by the
  // preview, so it is read from the prepared change before adoption.
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  load_example_body(e, s.document, n);
  EXPECT_TRUE(preview_body_change(e, s, false));
  const std::string key = e.change->key;
  EXPECT_TRUE(accept_body_change(e, s));
  return key;
}

TEST(BodyEntryFields, TextsReadAsTheirUnitsAndBadTextsNameTheirRow) {
  profil::Body body;
  body.name = "  Platte ";
  body.sketch = "S-1";
  body.form = {0, geometriekern::Extrude{0.123456789, {}}};
  const BodyInputs base = inputs_from_body(body);
  // Stored metres appear as millimetres with a decimal comma: 0.123456789 m reads "123,456789".
  EXPECT_EQ(base.texts[hoehe], "123,456789");
  struct Case {
    Measure key;
    const char* text;
    double metres;  // NaN: refused with `message`
    const char* message;
  };
  // A bare number means millimetres, so " 1,5 " gives 0.0015 m, and the typographic minus U+2212
  // counts as a sign. "320 cm" is refused, not converted. Refusals differ by cause: text that is
  // no plain decimal, a malformed number such as "--5", and a readable number beyond the range.
  const Case cases[] = {
      {hoehe, "320 mm", 0.32, ""},
      {hoehe, "320mm", 0.32, ""},
      {hoehe, " 1,5 ", 0.0015, ""},
      {unterkante, "\u221280", -0.08, ""},
      {hoehe, "320 cm", NAN, "Höhe · Eine Dezimalzahl eingeben."},
      {hoehe, "1e3", NAN, "Höhe · Eine Dezimalzahl eingeben."},
      {hoehe, "", NAN, "Höhe · Eine Dezimalzahl eingeben."},
      {mx, "--5", NAN, "Versatz X · Ungültige Zahl."},
      {my, "1.2.3", NAN, "Versatz Y · Ungültige Zahl."},
      {hoehe, "2000000000", NAN, "Höhe · Wert außerhalb des Zeichenbereichs."},
  };
  for (const Case& c : cases) {
    // Each case starts from the good inputs and spoils one row, so the row named in the message
    // must be that one.
    BodyInputs in = base;
    in.texts[c.key] = c.text;
    const auto read = show_decimal_input(in);
    // NaN is unequal even to itself, so the marker for refused cases can only be found with isnan.
    if (std::isnan(c.metres)) {
      ASSERT_FALSE(read) << c.text;
      EXPECT_EQ(read.error().text, c.message);
      continue;
    }
    ASSERT_TRUE(read) << c.text;
    const auto& m = std::get<geometriekern::Extrude>(read->form.motion);
    // The lower edge is stored as the form's base, outside the motion; the height belongs to the
    // extrusion.
    const double got = c.key == unterkante ? read->form.base : c.key == hoehe ? m.height : m.offset.x;
    EXPECT_DOUBLE_EQ(got, c.metres) << c.text;
    // The blanks around "  Platte " are trimmed on reading.
    EXPECT_EQ(read->name, "Platte");
  }
  // An untouched row keeps every digit of the stored value although its text shows fewer.
  EXPECT_EQ(std::get<geometriekern::Extrude>(show_decimal_input(base)->form.motion).height, 0.123456789);

  profil::Body ring = body;
  // Angles are typed in degrees, with or without the sign, and stored in radians: 45 becomes pi/4.
  ring.form = {0, geometriekern::Revolve{{0, 0}, 1, 0, 1}};
  for (const char* text : {"45°", "45"}) {
    BodyInputs in = inputs_from_body(ring);
    in.texts[startwinkel] = text;
    EXPECT_NEAR(std::get<geometriekern::Revolve>(show_decimal_input(in)->form.motion).start,
                std::numbers::pi / 4,
                1e-15);
  }
  // A body that leaves the sweep loses its guide.
  profil::Body swept = body;
  // The form is still an extrusion, so this guide must not survive the reading.
  swept.guide = "G-1";
  EXPECT_FALSE(show_decimal_input(inputs_from_body(swept))->guide);
}

TEST(BodyDialog, OpensNewOrStoredBodiesAndRefusesAMissingOne) {
  app::EditorState s = house_editor();
  // The house has no drawing that could serve yet, so a new body starts with a name but without a
  // sketch, and the status line asks for one.
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  EXPECT_EQ(e.inputs.body.name, "Profilkörper");
  EXPECT_TRUE(e.inputs.body.sketch.empty());
  EXPECT_EQ(body_status_line(e).text, "Ein vorhandenes Profil oder eines der drei Beispiele wählen.");
  e.info = "Diktat prüfen. Es wurde noch kein Maß geändert.";  // without a sketch the hint stays
  EXPECT_EQ(body_status_line(e).text, "Ein vorhandenes Profil oder eines der drei Beispiele wählen.");
  EXPECT_EQ(open_body_dialog(s, std::string("K-fehlt")).error().text, "Das gewählte Bauteil fehlt.");

  const std::string key = adopt_example(s, 0);
  // A page opened on a stored body takes that body as its starting point and has nothing unsaved.
  ProfileBodyEditor stored = *open_body_dialog(s, key);
  EXPECT_EQ(stored.inputs.body.name, "Terrasse mit Schacht");
  EXPECT_TRUE(page_is_clean(stored));
  // A new body now starts on the storey's closed drawing.
  EXPECT_EQ(open_body_dialog(s, std::nullopt)->inputs.body.sketch, stored.inputs.body.sketch);
  // A body whose cross-section is gone cannot be opened.
  s.document.model.sketches.erase(stored.inputs.body.sketch);
  // The drawing was erased directly in the model, past the commit and its checks, to get a stored
  // body without its section.
  EXPECT_EQ(open_body_dialog(s, key).error().text, "Das Quellprofil fehlt.");
}

TEST(BodyDialog, ExampleAdoptedAsOneStepWithItsDrawingsAndOnlyOnce) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  load_example_body(e, s.document, 1);
  load_example_body(e, s.document, 2);
  // Loading an example replaces the drawings of the one before. After example 1 and then 2, only
  // the two drawings of example 2 are left.
  ASSERT_EQ(e.example_drawings.size(), 2u);
  EXPECT_EQ(e.example_drawings[0].second.title, "Randprofil");
  EXPECT_EQ(e.example_drawings[1].second.title, "Gartenkante");
  // Until adoption the example drawings exist on the page alone: they carry the page's storey
  // token and are missing from the model, yet e.drawings holds an equal entry so the body can
  // refer to them.
  for (const auto& [key, drawing] : e.example_drawings) {
    EXPECT_EQ(drawing.floor, e.storey_token);
    EXPECT_EQ(drawing.z, 0);
    EXPECT_FALSE(drawing.source);
    EXPECT_FALSE(s.document.model.sketches.contains(key));
    EXPECT_EQ(e.drawings.at(key), drawing);
  }
  for (const auto& [key, drawing] : e.drawings) EXPECT_NE(drawing.title, "Ringprofil");
  EXPECT_EQ(e.info, "Beispiel · Die Konturen werden erst beim Übernehmen angelegt.");
  load_example_body(e, s.document, 0);
  const auto& hole = e.drawings.at(e.inputs.body.sketch).shape.holes.at(0);
  // The terrace's shaft circle, moved with the contour, lies around (2.8, 10.5).
  EXPECT_NEAR(hole.start.y, 10.5, 1e-9);
  // The shift runs along x only: y is still 10.5 while x has moved to between 2.8 and 3.5.
  EXPECT_GT(hole.start.x, 2.8);
  EXPECT_LT(hole.start.x, 3.5);

  EXPECT_TRUE(s.document.model.solids.empty());
  ASSERT_TRUE(preview_body_change(e, s, false));
  EXPECT_EQ(body_status_line(e).text, "Übernahme als ein Schritt. Strg+Z nimmt die Änderung zurück.");
  // Counted before adoption, so the checks below measure the difference. Example 0 brings a single
  // drawing, hence + 1.
  const std::size_t sketches = s.document.model.sketches.size();
  // A copy is kept to try the same change again after the page has adopted it.
  const ProfileBodyChange change = *e.change;
  ASSERT_TRUE(accept_body_change(e, s));
  ASSERT_TRUE(e.leave);
  EXPECT_EQ(s.document.model.solids.size(), 1u);
  EXPECT_EQ(s.document.model.sketches.size(), sketches + 1);
  // Only the fixed parts of the notice are compared; the volume stands between them.
  EXPECT_TRUE(s.project_view.status_notice->text.starts_with("Profilkörper übernommen · "));
  EXPECT_TRUE(s.project_view.status_notice->text.ends_with(" m³ · Strg+Z nimmt die Änderung zurück."));
  EXPECT_FALSE(apply_profile_body_change(change, s));  // the same change never twice

  // One undo must take back the body and its drawing, and one redo must bring both again.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.model.solids.empty());
  EXPECT_EQ(s.document.model.sketches.size(), sketches);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.solids.size(), 1u);
  EXPECT_EQ(s.document.model.sketches.size(), sketches + 1);
}

TEST(BodyDialog, RemovalReviewsTheStoredBodyAndKeepsItsDrawings) {
  app::EditorState s = house_editor();
  const std::string key = adopt_example(s, 1);
  ProfileBodyEditor e = *open_body_dialog(s, key);
  // The last argument asks for removal. The prepared change then has no body in `after`, and it
  // goes through the same adoption as any other change.
  ASSERT_TRUE(preview_body_change(e, s, true));
  EXPECT_FALSE(e.change->after);
  const std::size_t sketches = s.document.model.sketches.size();
  ASSERT_TRUE(accept_body_change(e, s));
  EXPECT_TRUE(s.document.model.solids.empty());
  EXPECT_EQ(s.document.model.sketches.size(), sketches);
  EXPECT_EQ(s.project_view.status_notice->text, "Körper entfernt. Die Zeichnungen bleiben erhalten.");
}

TEST(BodyDialog, TypedOrderIsOfferedAndTakenOnlyForTheInputsItCameFrom) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  load_example_body(e, s.document, 0);
  e.order_mode = true;
  e.order_text = "Extrusion Höhe 320 mm, Unterkante \u221280 mm, X 120 mm, Y 35 mm";
  // Reading the order only creates a proposal. The typed measures change when it is adopted
  // further down.
  ASSERT_TRUE(read_typed_body_order(e));
  ASSERT_TRUE(e.proposal);
  EXPECT_EQ(body_status_line(e).text, "Der Auftrag ändert erst nach der Prüfung das Projekt.");
  // An open order blocks the preview even though the inputs themselves are readable.
  EXPECT_EQ(preview_body_change(e, s, false).error().text, "Den Auftrag zuerst abschließen.");
  bool exported = false;
  // The callback records whether the save dialog was asked at all; the refusal has to come before
  // it.
  show_body_outputs_dialog(e, s, [&](std::string_view) {
    exported = true;
    return std::optional<std::string>();
  });
  EXPECT_FALSE(exported);
  EXPECT_EQ(e.error, "Zuerst die Eingaben prüfen.");

  // The refusals work on copies of the page, so both start from the same open proposal and the
  // original stays usable.
  ProfileBodyEditor moved = e;
  moved.inputs.texts[hoehe] = "500";
  EXPECT_EQ(adopt_body_proposal(moved).error().text, "Den Vorschlag nach einer Änderung erneut prüfen.");
  ProfileBodyEditor retyped = e;
  // One added blank is enough: the proposal holds only for exactly the order text it was read
  // from.
  retyped.order_text += " ";
  EXPECT_EQ(adopt_body_proposal(retyped).error().text, "Den Vorschlag nach einer Änderung erneut prüfen.");

  ASSERT_TRUE(adopt_body_proposal(e));
  EXPECT_EQ(e.info, "Die Maße sind im Entwurf. Von Hand anpassen oder prüfen.");
  // Adopted measures return to the text fields in millimetres, with a plain hyphen as the minus.
  EXPECT_EQ(e.inputs.texts[hoehe], "320");
  EXPECT_EQ(e.inputs.texts[unterkante], "-80");
  ASSERT_TRUE(e.inputs.body.origin);
  // Adoption uses the proposal up, so it cannot be taken twice.
  EXPECT_EQ(adopt_body_proposal(e).error().text, "Kein Maßvorschlag.");
  // The preview that was refused above now goes through, because the order is finished.
  EXPECT_TRUE(preview_body_change(e, s, false));
}

// A local answer is taken only for the inputs and the order it was sent with; edited since, it is dropped
// and the user's inputs stay.
TEST(BodyDialog, ALocalAnswerForEditedInputsIsDropped) {
  app::EditorState s = house_editor();
  // Both rounds send the same order and differ only in the edit made before the answer is
  // collected.
  for (const bool edited : {false, true}) {
    ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
    load_example_body(e, s.document, 0);
    e.order_text = "Extrusion Höhe 320 mm, Unterkante \u221280 mm, X 120 mm, Y 35 mm";
    const auto body = show_decimal_input(e.inputs);
    ASSERT_TRUE(body);
    // The keyword reader gives a predictable answer, so the test needs no model.
    auto answer = propose_body_from_keywords(e.order_text, body->form);  // what the model would assign
    ASSERT_TRUE(answer) << answer.error().text;
    // The job is already finished, so a single poll collects the answer. The form and the order
    // text are stored beside it as they were when sent, and polling compares them with the page.
    e.task.emplace(BodyOrderTask{
        std::make_shared<grundlage::Job<BodyModelResult>>(
            grundlage::testing::finished_job(BodyModelResult(BodyModelOutcome{nullptr, *answer}))),
        body->form,
        e.order_text,
        {}});
    // The page now reads a height of 0.5 m, while the task still holds the form it was sent with.
    if (edited) e.inputs.texts[hoehe] = "500";
    poll_body_dialog(e, s);
    // The task ends in both rounds. Only the unedited one leaves a proposal, and the edited one
    // keeps the typed 500.
    EXPECT_FALSE(e.task);
    EXPECT_EQ(e.proposal.has_value(), !edited) << edited;
    EXPECT_EQ(e.error, edited ? "Modell oder Auftrag geändert. Die Antwort wurde verworfen." : "") << edited;
    if (edited) {
      EXPECT_EQ(e.inputs.texts[hoehe], "500");
    }
  }
}

TEST(BodyDialog, AChangeElsewhereMakesThePageStale) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  load_example_body(e, s.document, 0);
  ASSERT_TRUE(preview_body_change(e, s, false));
  // The added wall has nothing to do with the body, yet it is enough: a prepared change holds only
  // for the document state it was checked against.
  other_change(s);
  EXPECT_EQ(accept_body_change(e, s).error().text, "Geänderter Stand. Freigabe zurückgenommen.");
  // A new preview does not help either; the page has to be opened again.
  EXPECT_EQ(preview_body_change(e, s, false).error().text,
            "Der Stand hat sich geändert. Bauteil neu öffnen.");
  // Polling lets the page notice the change by itself, so the user sees it without pressing
  // anything.
  poll_body_dialog(e, s);
  EXPECT_EQ(body_status_line(e).text, "Stand geändert. Bauteil neu öffnen.");
  EXPECT_TRUE(s.document.model.solids.empty());
}

TEST(BodyDialog, SwitchesWaitWhileInputIsUnsavedAndBackStepsInOrder) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  request_page_action(e, s, {PendingSwitch::Kind::example, std::nullopt, 1});  // clean: at once
  EXPECT_EQ(e.inputs.body.name, "Sitzring");
  e.inputs.body.name = "Mein Ring";
  // With unsaved input the request is parked in e.pending, and nothing on the page changes until
  // it is performed or dropped.
  request_page_action(e, s, {PendingSwitch::Kind::example, std::nullopt, 0});
  ASSERT_TRUE(e.pending);
  EXPECT_EQ(e.inputs.body.name, "Mein Ring");
  EXPECT_EQ(body_status_line(e).text, "Ungesicherte Änderungen am Körper gehen beim Wechsel verloren.");
  // Escape first answers the open question, in favour of the input. It does not go on to close the
  // page.
  profile_dialog_escape(e);  // "Weiterarbeiten"
  EXPECT_FALSE(e.pending);
  EXPECT_EQ(e.inputs.body.name, "Mein Ring");
  request_page_action(e, s, {PendingSwitch::Kind::close, std::nullopt, 0});
  // Performing the parked request directly skips the question, and closing is then reported
  // through e.leave.
  perform_page_action(e, s, *e.pending);  // "Entwurf verwerfen"
  ASSERT_TRUE(e.leave);
  EXPECT_EQ(e.leave->kind, BodyLeave::Kind::close);

  ProfileBodyEditor o = *open_body_dialog(s, std::nullopt);
  o.order_mode = true;
  o.dictating = true;
  // Escape works outwards one stage at a time: a running dictation blocks it, the next press
  // closes the order and the earlier view together, and only the one after that leaves the page.
  profile_dialog_escape(o);
  EXPECT_EQ(o.error, "Bitte das Diktat abschließen.");
  o.dictating = false;
  o.show_before = true;
  profile_dialog_escape(o);
  EXPECT_FALSE(o.order_mode);
  EXPECT_FALSE(o.show_before);
  EXPECT_FALSE(o.leave);
  profile_dialog_escape(o);
  EXPECT_TRUE(o.leave);
}

TEST(BodyDialog, KindChangesGiveStartValuesAndKeepTheBase) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  load_example_body(e, s.document, 0);
  // Values unlike any start value, so the checks can tell a kept row from a refilled one.
  e.inputs.texts[unterkante] = "150";
  e.inputs.texts[hoehe] = "999";
  set_profile_body_kind(e, 0);  // the current kind keeps every typed value
  EXPECT_EQ(e.inputs.texts[hoehe], "999");
  // Kind 1 is the revolution. The lower edge of 150 mm means the same for every kind and stays;
  // radius and angle get start values, here 1550 mm and 270°.
  set_profile_body_kind(e, 1);
  EXPECT_EQ(measure_rows(1).size(), 6u);
  EXPECT_EQ(e.inputs.texts[unterkante], "150");
  EXPECT_EQ(e.inputs.texts[innenradius], "1550");
  EXPECT_EQ(e.inputs.texts[drehwinkel], "270");
  set_profile_body_kind(e, 2);  // only closed drawings: no guide
  EXPECT_FALSE(e.inputs.body.guide);

  // The first word decides. Case and leading blanks do not matter, and a no-break or ideographic
  // space ends the word like a normal one. The whole word must match, so "Extrusionen" gives no
  // kind, and neither does an empty order.
  for (const auto& [order, kind] : std::initializer_list<std::pair<const char*, std::optional<std::size_t>>>{
           {"DREHUNG Winkel 90°", 1},
           {"  guida 3 m", 2},
           {"Rotazione\u00a090°", 1},
           {"profilführung\u3000Leitweg", 2},
           {"Extrusionen 2 m", std::nullopt},
           {"", std::nullopt}})
    EXPECT_EQ(body_kind_from_order(order), kind) << order;
}

TEST(BodyDialog, AnOrderWorksOnTheNewestBodyOfItsKind) {
  app::EditorState s = house_editor();
  const std::string terrace = adopt_example(s, 0);
  const std::string ring = adopt_example(s, 1);
  const std::string edge = adopt_example(s, 2);
  // Keys must rise in the order of adoption, so the last one belongs to the newest body.
  ASSERT_LT(terrace, ring);
  ASSERT_LT(ring, edge);
  // An order that names no kind falls to the newest body of all.
  EXPECT_EQ(choose_body_for_order(s.document, ""), edge);
  EXPECT_EQ(choose_body_for_order(s.document, "Drehung Winkel 90°"), ring);
  EXPECT_EQ(choose_body_for_order(s.document, "Extrusion Höhe 3 m"), terrace);
  s.document.model.sketches.erase(s.document.model.solids.at(ring).sketch);
  // The only ring has lost its section and cannot be worked on. The order gets no body at all, not
  // one of another kind.
  EXPECT_EQ(choose_body_for_order(s.document, "Drehung Winkel 90°"), std::nullopt);
}

TEST(BodyDialog, ExportWritesTheChosenFileAndTheViewRecutsWithoutRemeshing) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  load_example_body(e, s.document, 0);
  const ortval::test_files::TempFolder folder_temp("koerper_ausgabe");
  const std::filesystem::path folder = folder_temp.path();
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Platte.csv").string();
  // Stands in for the save dialog and always answers with the same path, so the second export
  // meets the file of the first.
  const auto dialog = [&](std::string_view) { return std::optional<std::string>(path); };
  show_body_outputs_dialog(e, s, dialog);
  EXPECT_EQ(e.info, "Ausgegeben · " + path);
  std::ifstream in(path);
  std::string header;
  std::getline(in, header);
  // The file starts with the UTF-8 byte order mark. Its lines end in CR LF, and getline stops at
  // LF, so the CR is still in the string.
  EXPECT_EQ(header, "\xEF\xBB\xBFGröße;Wert;Einheit\r");
  // An existing file is never replaced, even one the dialog hands back.
  std::ofstream(path) << "alt";
  show_body_outputs_dialog(e, s, dialog);
  EXPECT_EQ(e.error, "Datei bereits vorhanden. Einen freien Namen wählen.");
  std::ifstream again(path);
  std::getline(again, header);
  EXPECT_EQ(header, "alt");
  e.error.clear();
  // A name without extension becomes an OBJ file; a cancelled dialog changes nothing.
  const std::string bare = (folder / "Platte").string();
  show_body_outputs_dialog(e, s, [&](std::string_view) { return std::optional<std::string>(bare); });
  EXPECT_EQ(e.info, "Ausgegeben · " + bare + ".obj");
  EXPECT_TRUE(std::filesystem::is_regular_file(bare + ".obj"));
  // The extension is added before writing, so nothing may appear under the bare name.
  EXPECT_FALSE(std::filesystem::exists(bare));
  show_body_outputs_dialog(e, s, [](std::string_view) { return std::optional<std::string>(); });
  // The message of the export before the cancelled one is still there.
  EXPECT_EQ(e.info, "Ausgegeben · " + bare + ".obj");
  EXPECT_TRUE(e.error.empty());

  update_workpiece(e);
  ASSERT_TRUE(e.workpiece);
  ASSERT_FALSE(e.workpiece->error);
  const std::size_t triangles = e.workpiece->mesh.triangles.size();
  EXPECT_GT(triangles, 0u);
  // The cut starts at half the height: 0.12 m for a body of 0.24 m.
  EXPECT_NEAR(e.workpiece->cut_z, 0.12, 1e-9);
  // The address of the vertex buffer is kept, not the values, since a rebuilt mesh could hold
  // equal numbers.
  const auto* vertices = e.workpiece->mesh.vertices.data();
  e.view.preview.emplace();  // stands for the page's picture of this mesh
  // Fraction 1 puts the cut at the top, 0.24 m. Only the section has to be worked out again.
  e.view.section_fraction = 1;
  update_workpiece(e);
  EXPECT_EQ(e.workpiece->mesh.vertices.data(), vertices);  // the mesh was kept
  EXPECT_NEAR(e.workpiece->cut_z, 0.24, 1e-9);
  ASSERT_FALSE(e.workpiece->section.empty());
  EXPECT_NEAR(e.workpiece->section[0][0].z, 0.24, 1e-9);
  // The view shows what the cache holds: a moved section keeps the picture, a new mesh drops it.
  EXPECT_TRUE(e.view.preview);
  ASSERT_TRUE(e.view.profile && e.view.section);
  EXPECT_DOUBLE_EQ(e.view.section->area, e.workpiece->cut_area);
  ASSERT_EQ(e.view.outlines.size(), e.workpiece->section.size());
  EXPECT_NEAR(e.view.outlines[0][0].z, 0.24, 1e-9);
  EXPECT_DOUBLE_EQ(e.view.values.volume, e.workpiece->quantities.volume);
  // A changed measure needs a new mesh: 600 mm on a base of 0 puts the top at 0.6 m and drops the
  // picture.
  e.inputs.texts[hoehe] = "600";
  update_workpiece(e);
  EXPECT_NEAR(e.workpiece->quantities.z1, 0.6, 1e-9);
  EXPECT_FALSE(e.view.preview);
  EXPECT_NEAR(e.view.values.top, 0.6, 1e-9);
  // An unreadable height leaves no body to show, so the error goes into both the workpiece and the
  // view.
  e.inputs.texts[hoehe] = "x";
  update_workpiece(e);
  ASSERT_TRUE(e.workpiece->error);
  EXPECT_FALSE(e.view.profile) << "a body that cannot be made shows no stale profile";
  EXPECT_EQ(e.view.values.error, e.workpiece->error);
}

}  // namespace

namespace {

TEST(BodyDialog, TheDictationItStartedEndsInTheOrderText) {
  app::EditorState s = house_editor();
  ProfileBodyEditor e = *open_body_dialog(s, std::nullopt);
  e.order_text = "Extrusion";
  // Puts a running dictation into the session that this page did not start.
  fixtures::TestDictation dictation{s.session};
  EXPECT_FALSE(start_body_dictation(e, s, app::WindowCalls{})) << "another dictation runs";
  // While e.dictating is false the page must leave the session's dictation alone, or it would take
  // text meant for someone else.
  take_body_dictation(e, s.session);
  EXPECT_TRUE(s.session.dictation) << "not this page's";

  // Set by hand to make the running dictation the page's own. From here on the page also counts as
  // having unsaved input.
  e.dictating = true;
  EXPECT_FALSE(page_is_clean(e));
  // The dictation is still running, so there is nothing to take yet and the flag stays.
  take_body_dictation(e, s.session);
  EXPECT_TRUE(e.dictating);
  // 12 characters and 700 more make 712, well over the limit of 580 that is checked below.
  dictation.end(std::string("Höhe 320 mm ") + std::string(700, 'x'));
  take_body_dictation(e, s.session);
  EXPECT_FALSE(e.dictating);
  EXPECT_FALSE(s.session.dictation);
  // substr counts bytes and "ö" takes two, so 14 bytes are the 13 characters compared here. The
  // limit below is counted in code points instead.
  EXPECT_EQ(e.order_text.substr(0, 14), "Höhe 320 mm x") << "the dictation replaces the order text";
  EXPECT_EQ(grundlage::text::code_points(e.order_text), 580u) << "the order text's limit holds";
  EXPECT_EQ(e.info, "Diktat prüfen. Es wurde noch kein Maß geändert.");
  e.order_text = "Extrusion";

  e.dictating = true;
  // A dictation that ended in an error. It must release the page and show its text as the error,
  // while the order text keeps its beginning.
  s.session.dictation = fixtures::ended_dictation(grundlage::fail("Kein Mikrofon."));
  take_body_dictation(e, s.session);
  EXPECT_FALSE(e.dictating);
  EXPECT_EQ(e.error, "Kein Mikrofon.");
  EXPECT_EQ(e.order_text.substr(0, 9), "Extrusion");
}

}  // namespace
