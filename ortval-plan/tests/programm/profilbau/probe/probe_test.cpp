// The profile body check run end to end in a scratch test folder: its files, its record and the next free
// measuring folder of a second run.
#include "ortval-plan/src/programm/profilbau/probe/probe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/programm/profilbau/probe/ansichten.hpp"
#include "ortval-plan/src/programm/profilbau/probe/ausformprobe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/fangprobe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/profilprobe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/uebung.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/ausformung.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;

// Reads in binary so that line ends arrive unchanged, which the DXF check below depends on. A
// missing file gives an empty string, so a comparison with its content fails without an exception.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ProfileBodyCheck, OnlyTheExactModelFlagAsksTheLocalModel) {
  using Args = std::vector<std::string>;
  // The flag has to match as a whole argument: a value after an equals sign, another case or the
  // similar flag of the plain check must not start the model test. An empty argument list is a
  // valid input and answers no.
  EXPECT_TRUE(profilbau::model_test_requested(Args{"ortval-plan", "--profilbau-ki-test"}));
  for (const Args& args :
       {Args{}, Args{"--profilbau-test"}, Args{"--profilbau-ki-test=1"}, Args{"--PROFILBAU-KI-TEST"}})
    EXPECT_FALSE(profilbau::model_test_requested(args)) << (args.empty() ? "" : args[0]);
}

TEST(ProfileBodyCheck, RunsOnTheSampleHouseAndWritesItsRecord) {
  const ortval::test_files::TempFolder folder_temp("CAD-08");
  const std::filesystem::path folder = folder_temp.path();
  std::filesystem::create_directories(folder / "0.9.9-Koerper-01");  // taken: the run goes on to -02
  // The second argument is false, so this run does without the local model.
  auto ran = profilbau::run_profile_body_check(folder, false);
  ASSERT_TRUE(ran) << ran.error().text;
  const auto run = folder / "0.9.9-Koerper-02";
  // The pointer file holds the bare folder name, with no path and no line end. It must name the
  // folder this run really used, not the one that was already taken.
  EXPECT_EQ(read_all(folder / "Letzter-Koerper.txt"), "0.9.9-Koerper-02");
  for (const char* label : {"Terrasse", "Ring", "Vollring", "Gartenkante", "Korrektur", "Abdeckung"})
    for (const char* ext : {".svg", ".obj", ".csv", ".json"})
      EXPECT_TRUE(std::filesystem::is_regular_file(run / (std::string(label) + ext))) << label << ext;

  using grundlage::json::Array;
  using grundlage::json::Object;
  auto record = grundlage::json::parse_value(read_all(run / "Pruefung.json"));
  ASSERT_TRUE(record);
  ASSERT_TRUE(record->get<Object>());
  const Object& o = *record->get<Object>();
  std::vector<std::string> keys;
  // The whole key list is compared, in alphabetical order, so a key that is added, dropped or
  // renamed in the record fails here and not just a key that is read below.
  for (const auto& [k, v] : o) keys.push_back(k);
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "folgen", "hand_gleich", "modelle", "projekt", "sperren", "version", "vorschlag", "zeit_s"}));
  // The models stand in the record in the order of the labels above, which the checks by index
  // rely on: index 0 is the terrace and index 3 the sweep.
  EXPECT_EQ(o.at("folgen").get<Array>()->size(), 2u);
  const Array& models = *o.at("modelle").get<Array>();
  ASSERT_EQ(models.size(), 6u);
  std::vector<std::string> fields;
  for (const auto& [k, v] : *models[0].get<Object>()) fields.push_back(k);
  EXPECT_EQ(fields,
            (std::vector<std::string>{"datei",
                                      "grob_dreiecke",
                                      "grob_m3",
                                      "hoehenanteil",
                                      "id",
                                      "leitweg",
                                      "querschnitt",
                                      "volumen_m3"}));
  // Only the sweep ("Gartenkante") has a guide.
  EXPECT_EQ(models[0].get<Object>()->at("leitweg"), grundlage::json::Value(nullptr));
  // get returns a pointer that is null when the value has another type, so this asks for a string
  // where the terrace has an explicit null.
  EXPECT_TRUE(models[3].get<Object>()->at("leitweg").get<std::string>());
  // Six models are recorded but the project counts four bodies; the two numbers are not
  // interchangeable.
  EXPECT_EQ(o.at("projekt").get<Object>()->at("bodies"), grundlage::json::Value(std::uint64_t{4}));
  // The refusals are the profile check's own sentences.
  const Array& refusals = *o.at("sperren").get<Array>();
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_NE(refusals[0].get<std::string>()->find("Dieses Profil wird noch verwendet."), std::string::npos);
}

}  // namespace

namespace {
using namespace ortval;

// Each station gets a fresh shell and editor state, so nothing a previous station opened can make
// the next one pass. The result is an optional text: empty means the view was set up, and an
// unknown number must leave no window behind.
TEST(ProfileBodyWindowViews, EachStationLeavesItsState) {
  for (const int station : {82, 83, 84, 85, 86, 88, 89, 90}) {
    studio::Shell shell;  // this test's own record of windows
    app::EditorState s;
    const auto failure = profilbau::show_profile_body_window_view(s, shell, station);
    const studio::HeldWindows& w = shell.project->held;
    if (station == 82) {
      EXPECT_EQ(failure, "Unbekannte Ansicht.");
      EXPECT_FALSE(w.profile_body);
      continue;
    }
    ASSERT_FALSE(failure) << station << ": " << *failure;
    if (station < 89) {
      ASSERT_TRUE(w.profile_body) << station;
      const profilbau::ProfileBodyEditor& e = *w.profile_body;
      // The three view settings are checked against the station number on every pass, so a setting
      // that leaks into a neighbouring station fails too. Station 86 shows why they are apart: its
      // section fraction is moved to 0.625 while the section switch is off.
      EXPECT_EQ(e.view.mode == 2, station == 86);
      EXPECT_EQ(e.view.section_switch, station == 84 || station == 85) << station;
      EXPECT_EQ(e.view.section_fraction, station >= 84 && station <= 86 ? 0.625 : 0.5) << station;
      if (station == 88) {
        ASSERT_TRUE(e.change);
        EXPECT_EQ(e.inputs.texts[profilbau::hoehe], "560");
        // The change is prepared and its height typed in, but nothing has been applied, so the
        // document still has no body.
        EXPECT_TRUE(s.document.model.solids.empty());
      }
      continue;
    }
    // Stations 89 and 90 begin from a document with three bodies already in it, unlike station 88.
    EXPECT_EQ(s.document.model.solids.size(), 3u) << station;
    if (station == 89) {
      ASSERT_TRUE(w.profile && w.profile->pending_change);
      EXPECT_EQ(w.profile->pending_change->consequences.size(), 1u);
      const std::string& key = w.profile->pending_change->key;
      // The sketch in the document still differs from the shape the pending change would give it.
      // The change waits for confirmation, with the one consequence it would have.
      EXPECT_NE(s.document.model.sketches.at(key).shape, w.profile->pending_change->after->shape);
    } else {
      EXPECT_TRUE(s.view.three_d_mode);
      EXPECT_FALSE(w.profile_body);
    }
  }
}

// Numbers 70 and 77 lie just outside the known range and must be refused without opening a profile
// window; 71 to 76 each leave a different state behind.
TEST(ProfileWindowViews, EachStationLeavesItsState) {
  for (const int station : {70, 71, 72, 73, 74, 75, 76, 77}) {
    studio::Shell shell;  // this test's own record of windows
    app::EditorState s;
    const auto failure = profil::probe::prepare_profile_station(s, shell, station);
    const studio::HeldWindows& w = shell.project->held;
    if (station == 70 || station == 77) {
      EXPECT_EQ(failure, "Unbekannte Ansicht.") << station;
      EXPECT_FALSE(w.profile);
      continue;
    }
    ASSERT_FALSE(failure) << station << ": " << *failure;
    // The camera is set to fixed angles, so pictures from separate runs can be compared. The
    // literals are floats like the stored values; a double -0.65 would not compare equal.
    EXPECT_EQ(s.view.view3d.camera.yaw, -0.65f) << "the runs' fixed camera";
    EXPECT_EQ(s.view.view3d.camera.pitch, 0.46f);
    if (station == 76) {
      EXPECT_FALSE(w.profile) << "applied and closed";
      const auto niche = profil::skizze::example_niche_profile().outside;
      // Applying the niche scales it by 0.68 and then moves it by (1.35, 1.52): a point at (1, 1)
      // would land at (2.03, 2.20). The loop looks for the moved start because the test does not
      // know the key the sketch was given.
      const geometriekern::Point start{0.68 * niche.start.x + 1.35, 0.68 * niche.start.y + 1.52};
      bool found = false;
      for (const auto& [key, drawing] : s.document.model.sketches)
        found = found || drawing.shape.outside.start == start;
      EXPECT_TRUE(found) << "the moved niche is in the plan";
      ASSERT_TRUE(s.project_view.status_notice);
      EXPECT_EQ(s.project_view.status_notice->text,
                "Altbaunische im Grundriss. Profile öffnet die Kanten und Maße.");
      continue;
    }
    ASSERT_TRUE(w.profile && w.profile_open) << station;
    const profil::bearbeitung::ProfileEditor& e = *w.profile;
    // A waiting change, an offer and the side panel are told apart by station: 73 has the change,
    // 75 the offer, and the panel is shown for both and for 72, where an edge is selected.
    EXPECT_EQ(e.pending_change.has_value(), station == 73) << station;
    EXPECT_EQ(e.proposal.has_value(), station == 75) << station;
    EXPECT_EQ(e.side_panel_shown, station == 72 || station == 73 || station == 75) << station;
    if (station == 72) {
      EXPECT_EQ(e.draft.selection, (profil::skizze::EdgeSelection{0, 2}));
    }
    if (station == 74) {
      EXPECT_EQ(e.draft.title, "Kanten prüfen");
      // Preparing the station succeeds although the draft it shows is faulty. The fault is held in
      // the editor's summary, which is a variant, and not returned as the station's failure.
      EXPECT_TRUE(std::holds_alternative<profil::skizze::FailedSummary>(e.summary)) << "the error shows";
    }
  }
}

TEST(ProfileCheck, RunsOnTheSampleHouseAndWritesItsRecordIntoTheNextFreeFolder) {
  const ortval::test_files::TempFolder test_temp("CAD-05");
  const std::filesystem::path test = test_temp.path();
  std::filesystem::create_directories(test / "0.9.9-Kontur-01");
  // Run without the local model. The first folder name is taken, so the run has to move on to the
  // next number and leave the existing folder alone.
  auto ran = profil::probe::run_profile_check(test, false);
  ASSERT_TRUE(ran) << ran.error().text;
  const auto run = test / "0.9.9-Kontur-02";
  EXPECT_EQ(read_all(test / "Letzter-Kontur.txt"), "0.9.9-Kontur-02");
  for (const char* name : {"Nische.oplan", "Nische.svg", "Nische.dxf", "Mit-Auftrag.oplan", "Kontrolle.json"})
    EXPECT_TRUE(std::filesystem::exists(run / name)) << name;
  // The deviation file belongs to a model offer that misses the reference, so a plain run must not
  // leave one.
  EXPECT_FALSE(std::filesystem::exists(run / "Abweichung.json"));
  auto record = grundlage::json::parse_value(read_all(run / "Kontrolle.json"));
  ASSERT_TRUE(record);
  using grundlage::json::Array;
  using grundlage::json::Object;
  const Object& o = *record->get<Object>();
  const Array& refused = *o.at("abgelehnt").get<Array>();
  // The refused outlines are recorded in the order they were tried, first the open one and then
  // the one that crosses itself.
  EXPECT_EQ(*refused.at(0).get<Object>()->at("why").get<std::string>(), "open");
  EXPECT_EQ(*refused.at(1).get<Object>()->at("why").get<std::string>(), "crossing");
  // The model entry is null because no model was asked; the model variant below has a string in
  // the same place.
  EXPECT_TRUE(o.at("anweisung").get<Object>()->at("model").is_null());
  // The figures come from the exact curves: the same at every chord tolerance, only the points grow.
  const Array& shown = *o.at("darstellung").get<Array>();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].get<Object>()->at("wert"), shown[2].get<Object>()->at("wert"));
  // The first entry has more points than the last, so the list runs from the finest tolerance to
  // the coarsest, while the value stays equal.
  EXPECT_GT(*shown[0].get<Object>()->at("punkte").get<std::uint64_t>(),
            *shown[2].get<Object>()->at("punkte").get<std::uint64_t>());
  // A DXF file opens with group code 0 and SECTION. The check includes the carriage return, so it
  // would fail on plain line feeds.
  EXPECT_EQ(read_all(run / "Nische.dxf").rfind("0\r\nSECTION", 0), 0u);
}

TEST(ProfileCheck, TheModelVariantAcceptsOnlyTheReferenceRectangle) {
  fixtures::StandIn standin("profil-probe");
  const ortval::test_files::TempFolder test_temp("CAD-05-lokal");
  const std::filesystem::path test = test_temp.path();
  standin.answer(
      {R"({"breite":6000,"tiefe":5000,"start_x":0,"start_y":0,"durchmesser":1300,"mitte_x":2000,"mitte_y":2000})"});
  auto ran = profil::probe::run_profile_check(test, true);
  ASSERT_TRUE(ran) << ran.error().text;
  EXPECT_EQ(read_all(test / "Letzter-Lokal.txt"), "0.9.9-Lokal-01");
  EXPECT_NE(read_all(test / "0.9.9-Lokal-01" / "Kontrolle.json").find("\"model\": \""), std::string::npos);

  // Width and depth swapped: the offer is written down and the run fails; the last complete run stays named.
  standin.answer(
      {R"({"breite":5000,"tiefe":6000,"start_x":0,"start_y":0,"durchmesser":1300,"mitte_x":2000,"mitte_y":2000})"});
  // The lengths are the same two numbers, 6000 and 5000, in exchanged places. The comparison
  // therefore has to go side by side; one that looked at the area alone would let this offer
  // through.
  auto swapped = profil::probe::run_profile_check(test, true);
  ASSERT_FALSE(swapped);
  EXPECT_EQ(swapped.error().text, "Maße des lokalen Vorschlags weichen vom Referenzrechteck ab.");
  EXPECT_TRUE(std::filesystem::exists(test / "0.9.9-Lokal-02" / "Abweichung.json"));
  EXPECT_FALSE(std::filesystem::exists(test / "0.9.9-Lokal-02" / "Kontrolle.json"));
  // The failed run used up the number 02 and keeps its folder, but the pointer file is rewritten
  // only by a complete run, so readers are never sent to a half-finished one.
  EXPECT_EQ(read_all(test / "Letzter-Lokal.txt"), "0.9.9-Lokal-01");
}

TEST(ProfileShaping, ThreeWaysRoundAlikeAndEachStageUndoes) {
  const ortval::test_files::TempFolder folder_temp("CAD-07-profil");
  const std::filesystem::path folder = folder_temp.path();
  // Creating the folder again does no harm if it exists already, and the check can then write
  // straight into it; unlike the runs above, it does not number a folder of its own.
  std::filesystem::create_directories(folder);
  auto record = profil::probe::run_profile_shaping_check(folder);
  ASSERT_TRUE(record) << record.error().text;
  using grundlage::json::Array;
  // Both shaping steps must name the same single profile, so rounding and splitting are each shown
  // to reach the body that hangs on it.
  EXPECT_EQ(*record->at("rundung").get<Array>(), (Array{"Terrasse mit Schacht"}));
  EXPECT_EQ(*record->at("teilung").get<Array>(), (Array{"Terrasse mit Schacht"}));
  for (const char* name : {"Terrasse.oplan", "Kontur.svg", "Kontur.dxf", "Rundung.obj", "Teilung.csv"})
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  // A second run into the same folder finds its files taken: the body outputs never replace one.
  EXPECT_FALSE(profil::probe::run_profile_shaping_check(folder));
}

TEST(ProfilePractice, TheExtensionDrawnByHandIsTheTypedCommand) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  auto hand = profil::bearbeitung::open_profile_editor(s, std::nullopt);
  ASSERT_TRUE(hand);
  // The flag asks for the extension to be drawn to its end. With false, as at the end of this
  // test, the drawing stops with a row still open.
  auto drawn = profil::probe::draw_extension_by_measure_rows(*hand, true);
  ASSERT_TRUE(drawn) << drawn.error().text;
  auto manual = profil::bearbeitung::drawing_of_editing_state(*hand);
  ASSERT_TRUE(manual) << manual.error().text;
  // The lower edge is typed as 1120 mm and held in metres, hence 1.12.
  EXPECT_DOUBLE_EQ(manual->z, 1.12);

  auto typed = profil::bearbeitung::open_profile_editor(s, std::nullopt);
  ASSERT_TRUE(typed);
  // The order mixes metres, centimetres and millimetres with decimal commas, so it also tests that
  // all of them end in the same unit: 4.25, 2.8, 0.2, 3.8 and 1.12 metres.
  auto read =
      profil::read_command_order("Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 1120 mm");
  ASSERT_TRUE(read) << read.error().text;
  typed->proposal = *read;
  ASSERT_TRUE(profil::bearbeitung::adopt_offer(*typed));
  // The title is taken over from the drawn state, so that the two drawings differ only in how
  // their outline came about.
  typed->draft.title = hand->draft.title;
  auto command = profil::bearbeitung::drawing_of_editing_state(*typed);
  ASSERT_TRUE(command) << command.error().text;
  EXPECT_LT(profil::probe::drawing_deviation(*manual, *command), 1e-9);

  // The deviation: a nanometre passes, a micrometre does not, another edge count never.
  profil::Drawing moved = *command;
  // The changes pile up on one copy. The first shift, 1e-10, is ten times below the bound and
  // passes; the height then moves by 1e-6, a thousand times above it, and fails.
  moved.shape.outside.start.x += 1e-10;
  EXPECT_LT(profil::probe::drawing_deviation(*manual, moved), 1e-9);
  moved.z += 1e-6;
  EXPECT_GT(profil::probe::drawing_deviation(*manual, moved), 1e-9);
  moved.shape.outside.edges.pop_back();
  // Outlines with different edge counts cannot be compared point by point, so the deviation is
  // infinite and no tolerance, however wide, accepts them.
  EXPECT_TRUE(std::isinf(profil::probe::drawing_deviation(*manual, moved)));

  // Unfinished: the third row waits with its texts, the draft holds the first edge only.
  auto waiting = profil::bearbeitung::open_profile_editor(s, std::nullopt);
  // Stopping early still counts as success; the unfinished state is what the caller wants to see.
  ASSERT_TRUE(profil::probe::draw_extension_by_measure_rows(*waiting, false));
  ASSERT_TRUE(waiting->measure_row);
  EXPECT_EQ(waiting->measure_row->second_text, "280 cm");
  ASSERT_TRUE(waiting->draft.outside);
  EXPECT_EQ(waiting->draft.outside->edges.size(), 1u);
}

TEST(PointMeasureViews, EachStationLeavesItsState) {
  // Numbers 90 and 95 frame the known range 91 to 94. Station 90 is a valid number for the body
  // views above, so the number has a meaning only together with the function it is passed to.
  for (const int station : {90, 91, 92, 93, 94, 95}) {
    studio::Shell shell;  // this test's own record of windows
    app::EditorState s;
    const auto failure = profil::probe::prepare_point_measure_station(s, shell, station);
    const studio::HeldWindows& w = shell.project->held;
    if (station == 90 || station == 95) {
      EXPECT_EQ(failure, "Unbekannte Ansicht.") << station;
      continue;
    }
    ASSERT_FALSE(failure) << station << ": " << *failure;
    ASSERT_TRUE(w.profile && w.profile_open) << station;
    const profil::bearbeitung::ProfileEditor& e = *w.profile;
    // The stations follow the course of an input: measure rows at 91 and 92, an offer at 93, a
    // change waiting for confirmation at 94. A later stage must not keep the open row of an
    // earlier one.
    EXPECT_EQ(e.measure_row.has_value(), station == 91 || station == 92) << station;
    EXPECT_EQ(e.proposal.has_value(), station == 93) << station;
    EXPECT_EQ(e.pending_change.has_value(), station == 94) << station;
    if (station == 91) {
      // Only the first point is in the draft; the second row waits with its texts.
      ASSERT_TRUE(e.draft.outside);
      EXPECT_TRUE(e.draft.outside->edges.empty());
      // X 200 mm and Y 3800 mm in metres, the same start as in the typed extension order above.
      // The outline exists from the first point on, with an empty edge list.
      EXPECT_EQ(e.draft.outside->start, (geometriekern::Point{0.2, 3.8}));
      EXPECT_EQ(e.measure_row->height_text, "1120 mm");
    }
    if (station == 91 || station == 92) {
      // The view the station put stays: no fit waits for the first frame.
      EXPECT_FALSE(e.fit_view_requested) << station;
      // A pending fit would replace this scale as soon as the first frame is drawn, so both must
      // hold together: no fit requested, and the scale still at the station's value.
      EXPECT_EQ(e.view_scale, station == 91 ? 77 : 61) << station;
    }
    if (station == 94) {
      EXPECT_FALSE(e.reference_axes.active);
    }
  }
}

TEST(RoundingViews, EachStationLeavesItsShapingState) {
  // 106 to 108 are the known stations, with an unknown number on either side that must leave no
  // profile window.
  for (const int station : {105, 106, 107, 108, 109}) {
    studio::Shell shell;  // this test's own record of windows
    app::EditorState s;
    const auto failure = profil::probe::prepare_rounding_station(s, shell, station);
    const studio::HeldWindows& w = shell.project->held;
    if (station == 105 || station == 109) {
      EXPECT_EQ(failure, "Unbekannte Ansicht.") << station;
      EXPECT_FALSE(w.profile) << station;
      continue;
    }
    ASSERT_FALSE(failure) << station << ": " << *failure;
    ASSERT_TRUE(w.profile && w.profile_open) << station;
    const profil::bearbeitung::ProfileEditor& e = *w.profile;
    EXPECT_TRUE(e.side_panel_shown) << station;
    EXPECT_EQ(s.document.model.solids.size(), 1u) << "the terrace body follows the profile";
    EXPECT_EQ(e.pending_change.has_value(), station == 106) << station;
    if (station == 106) {
      // The one consequence matches the one body in the document, which follows the profile and so
      // is touched by its change.
      EXPECT_EQ(e.pending_change->consequences.size(), 1u);
      continue;
    }
    ASSERT_TRUE(e.edge_edit.open) << station;
    using profil::bearbeitung::ShapingKind;
    EXPECT_EQ(e.edge_edit.kind, station == 107 ? ShapingKind::RoundCorner : ShapingKind::SplitByLength);
    EXPECT_EQ(e.edge_edit.distance_text, station == 107 ? "6,48 m" : "3,84 m");
    // The section's own check is what these stations show: the radius too large, the spline's length.
    const auto preview = profil::bearbeitung::prepare_shaping_operation(e);
    ASSERT_FALSE(preview) << station;
    EXPECT_EQ(
        preview.error().text,
        station == 107
            ? "Der Radius passt nicht zwischen diese beiden Kanten. Einen kleineren positiven Wert wählen."
            : "Abstand ab Start größer als 0 und kleiner als 2599,284 mm wählen.");
  }
}

TEST(ProfilePractice, SnapCasesFindTheirPointsAndAMissingOneIsTold) {
  auto cases = profil::probe::measure_snap_cases();
  ASSERT_TRUE(cases) << cases.error().text;
  ASSERT_EQ(cases->size(), 5u);
  using grundlage::json::Object;
  // The cases are read by position, so their order is part of what is checked. The kind of snap is
  // part of the text, and a point found through the wrong kind fails.
  EXPECT_EQ(*(*cases)[1].get<Object>()->at("fang").get<std::string>(), "Endpunkt · Profil 1");
  EXPECT_TRUE((*cases)[3].get<Object>()->at("fang").get<std::string>()->starts_with("Lotfuß"));
  // The right point with the wrong kind does not match.
  profil::skizze::ProfileDraft niche;
  niche.outside = profil::skizze::example_niche_profile().outside;
  // Asks for a midpoint at (0, 0), where another kind of point is found. The error names the
  // wanted kind and place first and then lists the choices that were there, which tells a wrong
  // kind from an empty result.
  auto wrong = profil::probe::measure_snap_case(niche, nullptr, 0, 0, {}, profil::fang::SnapKind::Mid);
  ASSERT_FALSE(wrong);
  EXPECT_TRUE(wrong.error().text.starts_with(
      "Halbpunkt an Point { x: 0.0, y: 0.0 } fehlt. [Choice { at: Point { x: 0.0, y: 0.0 }, feature: "))
      << wrong.error().text;
}

TEST(ProfilePractice, ABodyOrderOnTheProfileTakesItsReferenceHeight) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  // A result here would be an error text, so the assertion is that none came back. This step has
  // to run first, since it puts the sketch into the plan.
  ASSERT_FALSE(profil::probe::prepare_profile_station(s, shell, 76));  // the niche applied into the plan
  std::string key;
  // The key is looked up by title because the test does not know it in advance. An empty key
  // afterwards means that the niche was not applied.
  for (const auto& [k, d] : s.document.model.sketches)
    if (d.title == "Altbaunische") key = k;
  ASSERT_FALSE(key.empty());
  // The height is changed directly in the document after the niche was applied. If the body form
  // then starts at 0.45, it has read the sketch's present height and not a default or an older
  // copy.
  s.document.model.sketches.at(key).z = 0.45;
  auto form = profil::probe::start_body_order_from_profile(s, shell.project->held, key);
  ASSERT_TRUE(form) << form.error().text;
  EXPECT_EQ(form->base, 0.45);
  const auto& w = shell.project->held;
  ASSERT_TRUE(w.profile_body);
  EXPECT_EQ(w.profile_body->inputs.body.sketch, key);
  // A key that is not in the plan gives a message to the user, not an exception from the lookup.
  EXPECT_EQ(profil::probe::start_body_order_from_profile(s, shell.project->held, "K-fehlt").error().text,
            "Bitte das Geschoss des Profils öffnen.");
}

TEST(ProfilePractice, RunsOnTheSampleHouseAndTheOfficeParks) {
  const ortval::test_files::TempFolder test_temp("CAD-06");
  const std::filesystem::path test = test_temp.path();
  // One run covers the sample house and both office parks, so this test does far more work than
  // the stations above.
  auto ran = profil::probe::run_profile_practice_check(test);
  ASSERT_TRUE(ran) << ran.error().text;
  EXPECT_EQ(read_all(test / "Letzter-Lage.txt"), "0.9.9-Lage-01");
  auto record = grundlage::json::parse_value(read_all(test / "0.9.9-Lage-01" / "Messung.json"));
  ASSERT_TRUE(record);
  using grundlage::json::Array;
  using grundlage::json::Object;
  const Object& o = *record->get<Object>();
  EXPECT_EQ(o.at("faelle").get<Array>()->size(), 6u);
  const Array& models = *o.at("modelle").get<Array>();
  ASSERT_EQ(models.size(), 2u);
  // The storey counts are fixed figures: if the generated parks change in size, the measurement is
  // no longer the same one and this fails. The smaller park comes first.
  EXPECT_EQ(*models[0].get<Object>()->at("geschoss").get<std::uint64_t>(), 13488u);
  EXPECT_EQ(*models[1].get<Object>()->at("geschoss").get<std::uint64_t>(), 20000u);
  EXPECT_TRUE(o.at("massauftrag").get<Object>()->contains("source")) << "the typed drawing keeps its order";
}

}  // namespace
