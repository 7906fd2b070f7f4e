// The whole-model check passes the site through the terrain triangulation, checks the analysis inputs and
// the opening templates, and refuses a bad section of each kind with that section's own message.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/modellkern/pruefung/model_check.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/tests/modell/gelaende/terrain/hofwiese.hpp"

namespace {
using namespace ortval;

// Gives "ok" or the text of the refusal. The first argument is empty, so the verdict rests on the
// book alone.
std::string outcome(const projekt::Book& model) {
  auto r = modellkern::pruefung::check_model({}, model);
  return r ? std::string("ok") : r.error().text;
}

// One book passes through all the steps, so each spoilt section is put right again before the next
// one. Otherwise the earlier fault could answer in place of the one under test.
TEST(ModelCheck, SiteAndAnalysisSections) {
  projekt::Book model = projekt::default_book();
  ASSERT_EQ(outcome(model), "ok");
  model.site.land = *gelaende::parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  EXPECT_EQ(outcome(model), "ok");
  // The break line holds indices counted from 0, while the message counts points from 1: {0, 15}
  // is named P01–P16.
  model.site.land->breaks.push_back({0, 15});  // across the raised row without a shared point
  EXPECT_EQ(outcome(model), "Bruchlinie P01–P16 kreuzt eine Kante ohne gemeinsamen Höhenpunkt.");
  model.site.land.reset();
  // The stored site's own limits: names compared without their surrounding blanks, in their own case.
  model.site.variants = {{"Hof", {0, 0}, 5, 5, 1, 3, 0}, {" hof", {0, 0}, 5, 5, 1, 3, 0}};
  EXPECT_EQ(outcome(model), "ok");
  // Without its blanks this is "Hof", the same as the first variant. The " hof" before it became
  // "hof", which differs in case and so passed.
  model.site.variants[1].name = " Hof ";
  EXPECT_EQ(outcome(model), "Varianten eindeutig benennen.");
  model.site.variants.clear();
  model.analysis.date = "2026-13-01";
  EXPECT_EQ(outcome(model), "Sonnendatum als JJJJ-MM-TT eingeben.");
  // An empty date is accepted, and the run below is hashed with it.
  model.analysis.date.clear();

  // A stored run whose recorded storey holds a window without its wall: every digest fits, the storey
  // item check refuses it.
  const std::string hex(64, 'a');
  analyse::Record run;
  run.fingerprint = hex;
  // Has to be computed from the groups and the date as the book holds them now. A later change to
  // either would leave the stored run with a hash that no longer fits.
  run.inputs = analyse::compute_inputs_hash(model.analysis.groups, model.analysis.date);
  run.groups = model.analysis.groups;
  // A text of 64 hex characters stands in each of these fields, so that their form gives no cause
  // for refusal.
  run.trace.site = run.trace.volumes = run.trace.network = run.trace.rooms = run.trace.slabs = hex;
  const gebaeude::Item wall{{0, 0}, {5, 0}, 0.24, 3, 0, 1, 0, gebaeude::Kind::wall};
  // The last numbers are the window's own id 2 and its host 1, the wall above.
  const gebaeude::Item window{{1, 0}, {2, 0}, 0.24, 1.5, 0.9, 2, 1, gebaeude::Kind::window};
  // Stores the run again with other parts. The run's key is computed over the trace, which
  // contains the parts, so it has to be made anew after they are set. The book's two hashes are
  // set to those of the run, and the history is replaced, not extended.
  auto store = [&](std::map<std::string, analyse::Part> parts) {
    run.trace.parts = std::move(parts);
    run.id = analyse::run_key(run.fingerprint, run.revision, run.inputs, run.trace);
    model.analysis.model_hash = run.fingerprint;
    model.analysis.inputs_hash = run.inputs;
    model.analysis.history = {run};
  };
  store({{"item/1", {0, wall, hex, true}}, {"item/2", {0, window, hex, true}}});
  EXPECT_EQ(outcome(model), "ok");
  // Wall 1 is still recorded, but on storey 1, while window 2 stays on storey 0. A host has to
  // stand on the storey of its opening, so being somewhere in the run is not enough.
  store({{"item/2", {0, window, hex, true}}, {"item/1", {1, wall, hex, true}}});
  EXPECT_EQ(outcome(model), "Öffnung 2 hat keine gültige Bezugswand.");
}

TEST(ModelCheck, BooleanLinks) {
  projekt::Book model = projekt::default_book();
  profil::Drawing square{.title = "Q", .floor = "0"};
  using geometriekern::Line;
  // The outline has to close: it starts at the origin, and the last line leads back there. It is a
  // square of 2 by 2.
  square.shape.outside = {{0, 0}, {Line{{2, 0}}, Line{{2, 2}}, Line{{0, 2}}, Line{{0, 0}}}};
  model.sketches["s-decke"] = square;
  // Slab and shaft share one sketch, so in plan the link's offset alone decides whether they meet.
  // The slab starts at 0 and is 0.2 high. The shaft starts at -1 and is 3 high, so it passes right
  // through.
  model.solids["decke"] =
      profil::Body{.name = "Decke", .sketch = "s-decke", .form = {0, geometriekern::Extrude{0.2, {}}}};
  model.solids["wzg"] =
      profil::Body{.name = "Schacht", .sketch = "s-decke", .form = {-1, geometriekern::Extrude{3, {}}}};
  // Tool and targets are named by their map keys, not by their titles. Moved by 1 in both
  // directions, the shaft covers 1 to 3 and the slab 0 to 2, which leaves a shared square of 1 by
  // 1.
  model.cuts["cut-1"] =
      profil::Link{.name = "Durchbruch", .tool = "wzg", .targets = {"decke"}, .offset = {1, 1, 0}};
  EXPECT_EQ(outcome(model), "ok");
  // The shaft now covers 5 to 7 along x, beyond the slab's end at 2. The refusal names the slab
  // that was to be cut, not the link.
  model.cuts["cut-1"].offset = {5, 0, 0};  // the shaft misses the slab
  EXPECT_EQ(outcome(model), "Decke · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen.");
}

TEST(ModelCheck, OpeningTemplatesOfTheSeries) {
  projekt::Book model = projekt::default_book();
  const serie::Profile window{
      .name = "Fenster 1", .kind = gebaeude::Kind::window, .width = 1000, .height = 1400};
  model.profiles = {window, window};
  // Names are compared without regard to case, unlike those of the site variants, and the message
  // quotes the later of the two.
  model.profiles[1].name = "fenster 1";
  EXPECT_EQ(outcome(model), "Die Vorlage „fenster 1“ ist doppelt vorhanden.");
  // The same name is allowed once the kinds differ, so a name has to be unique within its kind.
  model.profiles[1].kind = gebaeude::Kind::door;
  EXPECT_EQ(outcome(model), "ok");
}

// A field-book observation that passes the field book's own rules.
aufmass::SurveyObservation observation(std::string id, aufmass::Source source, std::string frame,
                                       aufmass::Segment segment) {
  aufmass::SurveyObservation o;
  o.id = std::move(id);
  o.role = aufmass::ObservationRole::building;
  o.source = source;
  // Built from the id, so that the evidence is never empty.
  o.evidence = "Beleg " + o.id;
  o.location = "Flur";
  o.frame = std::move(frame);
  o.segment = std::move(segment);
  o.measured_mm = 1000;
  o.sigma_mm = 1;
  return o;
}

// A room stamp whose key has not the form of a room key.
raeume::Record malformed_room() {
  raeume::Record r;
  // The number set below is what the refusal names, so both tests that use this record can expect
  // the same text.
  r.key = "x";
  r.slot = "room/a/b/1";
  r.info.number = "1.01";
  return r;
}

// The link to a capture is left unset. One case below uses the measure as it is, the other adds a
// link.
aufmass::SurveyObservation mobile_measure() {
  return observation("m1",
                     aufmass::Source::mobile,
                     "Projekt",
                     aufmass::Element{.id = 1, .key = "item/1", .initial_mm = 1000, .position = {}});
}

TEST(ModelCheck, EachSectionRefusedWithItsOwnMessage) {
  // A case spoils one section of a fresh default book and expects the exact text. A new section
  // check needs a row here whose other fields are valid, or an earlier rule may answer first.
  struct Case {
    const char* name;
    std::function<void(projekt::Book&)> spoil;
    std::string message;
  };
  const Case cases[] = {
      {"room_with_malformed_key",
       [](projekt::Book& m) { m.rooms.records.push_back(malformed_room()); },
       "Raum 1.01 hat einen ungültigen oder doppelten Bezug."},
      {"priced_rate_without_valid_date",
       [](projekt::Book& m) {
         // 2023 is not a leap year, so the 29th of February has the right form but is no date.
         // Unit, currency and source are filled in, which leaves the date as the fault.
         m.costs.rates["wand/1"] = {
             .unit = 10, .currency = "EUR", .date = "2023-02-29", .source = "Angebot 7"};
       },
       "Für den Preis fehlen Quelle, Währung oder gültiges Datum (JJJJ-MM-TT)."},
      {"confirmed_state_of_no_method",
       [](projekt::Book& m) { m.results["item/1"] = std::make_shared<const analyse::folgen::Signed>(); },
       "Der Rechenstand für Wand #0 ist widersprüchlich."},
      {"active_camera_past_the_list",
       [](projekt::Book& m) { m.cameras.active.value = 1; },
       "Höchstens 16 Kameraprofile pro Projekt. Aktives Profil prüfen."},
      {"coordinates_without_texts",
       [](projekt::Book& m) { m.coordinates = vermessung::System{}; },
       "Koordinatensystem, Höhenbezug und Quelle der Vermessung angeben."},
      {"capture_project_without_header",
       [](projekt::Book& m) { m.media.push_back(std::make_shared<const aufnahme::Study>()); },
       "Ungültige Angaben im Aufnahmeprojekt."},
      {"mobile_measure_without_link",
       [](projekt::Book& m) { m.survey.observations.push_back(mobile_measure()); },
       "Mobiler Beleg fehlt."},
      {"mobile_measure_of_a_capture_not_in_media",
       [](projekt::Book& m) {
         // The link itself is filled in, but the book's media list is empty, so looking up the
         // capture is what fails.
         auto o = mobile_measure();
         o.mobile =
             aufmass::Link{.project = std::string(32, 'a'), .revision = 1, .measure = std::string(32, 'b')};
         m.survey.observations.push_back(o);
       },
       "Das ursprüngliche mobile Maß fehlt."},
      {"scan_whose_original_is_not_in_media",
       [](projekt::Book& m) {
         laserscan::Record r;
         // The reference is filled in with a hash, a size and matching counts of points and
         // records, so that the missing original is the fault reported.
         r.reference.hash = std::string(64, 'a');
         r.reference.info.bytes = 100;
         r.reference.info.points = r.reference.info.records = 1200;
         m.scans.push_back(r);
       },
       "Das Original des Laserscans fehlt im Verzeichnis."},
      {"photo_series_of_no_version",
       [](projekt::Book& m) { m.images.push_back(std::make_shared<const bildserie::Selection>()); },
       "Ungültiger Stand der Bildfolge."},
      {"recorded_storey_item_without_token",
       [](projekt::Book& m) {
         phasen::Floor floor;
         floor.doc.items.push_back(
             gebaeude::Item{{0, 0}, {4, 0}, 0.3, 2.5, 0, 7, 0, gebaeude::Kind::wall, false});
         // The storey has one item and one key, but the key is for 8 and the item is 7. Comparing
         // the counts would not find this.
         floor.keys[8] = "W-8";
         m.phases.push_back(floor);
       },
       "Im gespeicherten Bestand fehlt einem Bauteil die Kennung."},
      // An adopted wall whose door, as first made, lies beyond the wall's end.
      {"adopted_wall_with_its_door_beyond_the_end",
       [](projekt::Book& m) {
         const gebaeude::Item wall{{0, 0}, {4, 0}, 0.3, 2.8, 0, 7, 0, gebaeude::Kind::wall, false};
         // The wall runs from 0 to 4 and its door from 6 to 7. The door's host is 7, the wall
         // named in the message.
         const gebaeude::Item door{{6, 0}, {7, 0}, 0.3, 2.1, 0, 8, 7, gebaeude::Kind::door, false};
         m.references.links = {{std::string(22, 'w'),
                                "EG",
                                0,
                                std::string(64, 'b'),
                                false,
                                {{std::string(22, 'w'), std::nullopt, wall, "w1"},
                                 {std::string(22, 'd'), std::string(22, 'o'), door, "d1"}}}};
       },
       "Die Öffnung ragt über Wand 7 hinaus."},
      {"image_measure_without_its_series",
       [](projekt::Book& m) {
         // The id and the frame are built from the same series text, so they agree with each
         // other. The book holds no image series, and that is what the check finds.
         const std::string series(64, 'a');
         m.survey.observations.push_back(observation("bildmass-" + series + "-1-2",
                                                     aufmass::Source::tape,
                                                     "Bildraum · " + series.substr(0, 28),
                                                     aufmass::Points{.a = {0, 0, 0}, .b = {1, 0, 0}}));
       },
       "Bildstrecken im Feldbuch und in der Rekonstruktion stimmen nicht überein."},
  };
  // EXPECT together with the case name lets the remaining cases run after a failure and tells
  // which one failed.
  for (const Case& c : cases) {
    projekt::Book model = projekt::default_book();
    c.spoil(model);
    EXPECT_EQ(outcome(model), c.message) << c.name;
  }
  // A recorded storey whose items all have their tokens passes.
  projekt::Book recorded = projekt::default_book();
  phasen::Floor floor;
  floor.doc.items.push_back(gebaeude::Item{{0, 0}, {4, 0}, 0.3, 2.5, 0, 7, 0, gebaeude::Kind::wall, false});
  // Keyed by the item's own id 7, unlike the refused case above.
  floor.keys[7] = "W-7";
  recorded.phases.push_back(floor);
  EXPECT_EQ(outcome(recorded), "ok");
}

// With two faults in one book the message shows which check runs first. Moving the room check
// behind the bindings would change the text a user sees.
TEST(ModelCheck, RoomBookComesBeforeTheBindings) {
  projekt::Book model = projekt::default_book();
  const bindungen::Anchor a{1, "1", gebaeude::Kind::wall, 0, bindungen::AnchorFeature::axis};
  const bindungen::Anchor b{2, "2", gebaeude::Kind::wall, 0, bindungen::AnchorFeature::axis};
  // The link ties walls 1 and 2, but the check is given no items, so both anchors lead nowhere.
  model.constraints.push_back(
      bindungen::Link{1, a, b, bindungen::BindingMode::fixed, 3.0, 0.0, 50, std::nullopt});
  const std::string binding = outcome(model);
  // The binding has to be refused on its own first. Otherwise the last expectation would say
  // nothing about the order. Its text is left open here.
  ASSERT_NE(binding, "ok");
  model.rooms.records.push_back(malformed_room());
  EXPECT_EQ(outcome(model), "Raum 1.01 hat einen ungültigen oder doppelten Bezug.");
}

}  // namespace
