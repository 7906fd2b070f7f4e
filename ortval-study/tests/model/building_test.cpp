/*
 * Imports plan snapshots, loads the built-in sample study and places openings, then compares the
 * outcome with fixed numbers and complete message texts. The import tests assemble a snapshot
 * string with the support helpers, pass it to build_project_from_snapshot and read either the
 * project or its error. Error texts are compared in full, so changing one character of a message
 * breaks a row here. The opening tests skip the import and work on a face or model in memory,
 * where later steps build on earlier ones and cannot be reordered freely.
 */
#include "ortval-study/src/model/building.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/tests/support/plan_snapshot.hpp"

namespace studie::model {
namespace {

using namespace studie::testing;

// Rounding comes before the sign is decided: -0.004 to two places is zero and loses its minus,
// while -0.006 becomes -0,01. With no decimals the comma goes too, so 2.6 gives "3". NaN and
// infinity share one dash, whatever their sign or number of places.
TEST(FormatDecimal, CommaZeroAndNonFinite) {
  const std::pair<std::pair<double, int>, const char*> rows[] = {
      {{1234.5678, 2}, "1234,57"},
      {{-0.004, 2}, "0,00"},
      {{-0.006, 2}, "-0,01"},
      {{2.6, 0}, "3"},
      {{0.0, 1}, "0,0"},
      {{std::numeric_limits<double>::quiet_NaN(), 2}, "–"},
      {{-std::numeric_limits<double>::infinity(), 1}, "–"},
  };
  for (const auto& [in, text] : rows) EXPECT_EQ(format_decimal(in.first, in.second), text) << in.first;
}

TEST(BuildProject, SnapshotWithoutInputsKeepsPlanAxesAndDefaults) {
  // Neither "Y unten" nor inputs: the model stays as given and the faces' azimuths orient the site.
  records::Model m = box_model();
  // The azimuth is passed as text, so the last check can give "null" for a face without one.
  const std::string text = plan_snapshot("", "180", "frei", m);
  auto p = build_project_from_snapshot(text);
  // ASSERT leaves the test here on failure, which the dereferences of p below rely on. The
  // streamed p.error() is evaluated only when the assertion fails, so it is not touched on
  // success.
  ASSERT_TRUE(p) << p.error().text;
  EXPECT_EQ(p->name, "Haus");
  EXPECT_EQ(p->uid, "P-7");
  EXPECT_EQ(p->sheet, "A-01");
  // The source is the SHA-256 of the whole snapshot text, so any edit to the text gives the
  // project another source.
  EXPECT_EQ(p->source, grundlage::hashing::sha256_hex(text));
  EXPECT_TRUE(p->site.oriented);
  EXPECT_FALSE(p->plan_inputs);
  ASSERT_EQ(p->cases.size(), 2u);
  EXPECT_EQ(p->cases[0].name, "A");
  EXPECT_EQ(p->cases[1].name, "B");
  EXPECT_EQ(p->cases[0].model.faces[0].a.y, 0.0);
  EXPECT_EQ(p->cases[0].model.faces[0].azimuth, 180.0);
  EXPECT_TRUE(p->cases[0].model.questions.empty());
  EXPECT_EQ(p->cases[0].fabric.layers.size(), 2u);
  EXPECT_EQ(p->cases[0].sound.rays, 2800u);
  EXPECT_EQ(p->cases[0].optics.rays, 160u);
  // Renaming a copy of A to B and comparing the whole records shows that the two cases start out
  // equal in everything but the name.
  records::Case a = p->cases[0];
  a.name = "B";
  EXPECT_EQ(a, p->cases[1]);
  EXPECT_TRUE(validate_project(*p)) << validate_project(*p).error().text;
  // Without every azimuth the site is not oriented.
  EXPECT_FALSE(build_project_from_snapshot(plan_snapshot("", "null", "frei", m))->site.oriented);
}

TEST(PlanImport, AxesFlippedInputsTakenOver) {
  auto p = build_project_from_snapshot(plan_snapshot(plan_inputs(u_group(), site_group())));
  ASSERT_TRUE(p) << p.error().text;
  // The inputs must reach both cases, not just the first. The expected U-values differ from the
  // defaults seen in the other tests (window 1.1 against 1.3, door 1.4 against 1.5), so a value
  // that was not taken over shows up.
  for (const auto& c : p->cases) {
    const auto& f = c.model.faces[0];
    EXPECT_EQ(f.outward.y, -1.0);
    EXPECT_EQ(f.openings[0].a.y, 0.0);
    // The face has no azimuth, yet the site counts as oriented below: here the orientation comes
    // from the site group of the inputs and not from the faces.
    EXPECT_FALSE(f.azimuth);
    EXPECT_EQ(c.fabric.uw, 1.1);
    EXPECT_EQ(c.fabric.door_u, 1.4);
    EXPECT_EQ(c.fabric.floor_u, 0.3);
    EXPECT_EQ(c.fabric.roof_u, 0.18);
    EXPECT_EQ(c.optics.hour, 12.5);
    // The eleven months before December have 334 days, and 334 + 12 = 346.
    EXPECT_EQ(c.optics.day, 346u);  // 12 December of a common year
    ASSERT_EQ(c.model.questions.size(), 1u);
    EXPECT_TRUE(c.model.questions[0].starts_with("Plan · Schichten, Nutzung"));
  }
  EXPECT_EQ(p->site.north, 270.0);
  EXPECT_EQ(p->site.lat, 46.5);
  EXPECT_EQ(p->site.lon, 11.35);
  EXPECT_EQ(p->site.utc_offset, 1.0);
  EXPECT_TRUE(p->site.oriented);
  EXPECT_EQ(p->site.city, "");
  // The inputs stay in the project as JSON. Both this optional and the pointer from get are
  // asserted before use, because reading through an empty one would be undefined.
  ASSERT_TRUE(p->plan_inputs);
  const auto* o = p->plan_inputs->get<grundlage::json::Object>();
  ASSERT_TRUE(o);
  EXPECT_EQ(o->at("date"), grundlage::json::Value("2026-12-12"));
  EXPECT_EQ(o->at("groups").get<grundlage::json::Array>()->size(), 5u);
}

TEST(PlanImport, IncompleteInputsLeaveNotes) {
  // Group 3 without a version: the site keeps its coordinates and stays unoriented, the city is emptied;
  // a U-value missing adds the U note.
  const std::string u = "W/(m²K)";
  // Only the window's U-value is given. It is taken over as 1.2 while the door keeps its default
  // of 1.5, so a partly filled group is used value by value and not dropped as a whole.
  const std::string partial_u = plan_group("Planer", plan_value("U Fenster", u, "1.2"));
  auto p =
      build_project_from_snapshot(plan_snapshot(plan_inputs(partial_u, site_group("0", "12", "")), "180"));
  ASSERT_TRUE(p) << p.error().text;
  EXPECT_FALSE(p->site.oriented);
  EXPECT_EQ(p->site.city, "");
  // A no-break space names no source: the group stays unconfirmed.
  auto spaced = build_project_from_snapshot(
      plan_snapshot(plan_inputs(partial_u, site_group("0", "12", "\u00A0")), "180"));
  ASSERT_TRUE(spaced) << spaced.error().text;
  EXPECT_FALSE(spaced->site.oriented);
  // The latitude is compared with that of a snapshot without inputs, not with a literal, so the
  // test holds if the default site moves.
  EXPECT_EQ(p->site.lat,
            build_project_from_snapshot(plan_snapshot("", "null", "frei", box_model()))->site.lat);
  EXPECT_EQ(p->cases[0].fabric.uw, 1.2);
  EXPECT_EQ(p->cases[0].fabric.door_u, 1.5);
  // Confirmed inputs gave day 346 above. Here the site group is unconfirmed, so the day stays at
  // 172.
  EXPECT_EQ(p->cases[0].optics.day, 172u);
  // The whole list is compared, so the order counts as well: the general note first, then the sun
  // position, then the U-values.
  EXPECT_EQ(
      p->cases[0].model.questions,
      (std::vector<std::string>{
          "Plan · Schichten, Nutzung, Wetter und Akustik prüfen / Verificare strati, uso, meteo e acustica",
          "Plan · Sonnenstand unvollständig / Posizione solare incompleta",
          "Plan · U-Werte teilweise Vorgaben / Alcune trasmittanze sono predefinite"}));
}

TEST(PlanImport, Refusals) {
  // The wall looks along the y axis, so a plan angle of 90 contradicts its geometry. The row using
  // it has no inputs, which shows that the angle is checked on the model alone.
  records::Model askew = box_model_y_down();
  askew.faces[0].plan_angle_deg = 90;
  const std::string u = "W/(m²K)";
  // Both entries carry the same number, and the import still refuses them: a repeated value is not
  // merged even when nothing contradicts.
  const std::string twice =
      plan_group("Planer", plan_value("U Fenster", u, "1.1") + "," + plan_value("U Fenster", u, "1.1"));
  // The unit is compared as text. W/m²K is refused although a reader would take it for the same
  // unit, and the message quotes the spelling that is expected.
  const std::string wrong_unit = plan_group("Planer", plan_value("U Fenster", "W/m²K", "1.1"));
  // A repeated value, a wrong unit and a number out of range (0.01) share one message, which names
  // the value and its unit but not the reason.
  const std::pair<std::string, std::string> rows[] = {
      {plan_snapshot(plan_inputs(u_group(), site_group()), "270", "Y oben"),
       "Planachsen prüfen / Verificare assi"},
      {plan_snapshot("", "270", "Y unten", askew), "Planwinkel / Angolo wall/0"},
      {plan_snapshot(plan_inputs(twice, site_group())), "ORTVAL.plan · U Fenster [W/(m²K)]"},
      {plan_snapshot(plan_inputs(wrong_unit, site_group())), "ORTVAL.plan · U Fenster [W/(m²K)]"},
      {plan_snapshot(plan_inputs(u_group("0.01"), site_group())), "ORTVAL.plan · U Fenster [W/(m²K)]"},
      {plan_snapshot(plan_inputs(u_group(), site_group("-400"))),
       "ORTVAL.plan · Nord ab Planoben rechtsherum [°]"},
      // 180 degrees off the plan angle and north.
      {plan_snapshot(plan_inputs(u_group(), site_group()), "90"), "Azimut wall/0"},
      {plan_snapshot(plan_inputs(u_group(), site_group("-90", "12.5"))), "Planzeit / Orario"},
      {plan_snapshot(plan_inputs(u_group(), site_group(), "2026-13-01")),
       "Sonnendatum / Data solare: 2026-13-01 ist kein Datum JJJJ-MM-TT"},
      // One hash given: both are compared, and the empty one fails.
      {plan_snapshot(plan_inputs(u_group(),
                                 site_group(),
                                 "2026-12-12",
                                 R"("model_hash":")" + std::string(64, 'a') + R"(","inputs_hash":"")")),
       "Planstand oder Eingaben geändert / Revisione o dati modificati"},
  };
  // The message is read from p.error(), which exists only after a refusal, so an accepted row must
  // end the test. The streamed text then tells which row it was.
  for (const auto& [text, message] : rows) {
    auto p = build_project_from_snapshot(text);
    ASSERT_FALSE(p) << message;
    EXPECT_EQ(p.error().text, message);
  }
  // North differing by 360 degrees, an unfractioned hour with an empty date, and matching hashes pass.
  EXPECT_TRUE(build_project_from_snapshot(plan_snapshot(plan_inputs(u_group(), site_group("270")))));
  // The same hour text was refused above together with a date. With the date empty it passes, so
  // this hour rule depends on a date being given.
  EXPECT_TRUE(
      build_project_from_snapshot(plan_snapshot(plan_inputs(u_group(), site_group("-90", "12.5"), ""))));
}

TEST(PlanImport, HashesOfModelAndInputs) {
  const std::string group0 = u_group(), group3 = site_group();
  // The five groups must match what plan_inputs writes: U-values at index 0, the site at index 3,
  // blanks elsewhere. Another order would give another hash.
  std::string groups_text = R"([)" + group0 + "," + plan_group("", "") + "," + plan_group("", "") + "," +
                            group3 + "," + plan_group("", "") + "]";
  auto groups = grundlage::json::read<std::vector<records::Group>>(groups_text);
  ASSERT_TRUE(groups);
  // The hash covers the fixed name, the parsed groups and the date, in this order. The date has to
  // be the one handed to plan_inputs below, or the import would refuse the snapshot as changed.
  const std::string inputs_hash =
      store::hash_canonical_tuple(std::string("ORTVAL.plan Studie 1"), *groups, std::string("2026-12-12"));
  const std::string hashes =
      R"("model_hash":")" + std::string(64, 'a') + R"(","inputs_hash":")" + inputs_hash + R"(")";
  auto p = build_project_from_snapshot(plan_snapshot(plan_inputs(group0, group3, "2026-12-12", hashes)));
  ASSERT_TRUE(p) << p.error().text;
  const auto* o = p->plan_inputs->get<grundlage::json::Object>();
  EXPECT_EQ(o->at("inputs_hash"), grundlage::json::Value(inputs_hash));
}

TEST(PlanImport, StaleModelStopsAfterTheFlip) {
  const std::string text = plan_snapshot(plan_inputs(u_group(), site_group()));
  std::string stale = text;
  // 13 is the length of "stale":false with its quotes: 7 for the key, 1 for the colon, 5 for the
  // value. Should the helper write the pair differently, find returns npos and replace throws
  // out_of_range.
  stale.replace(stale.find(R"("stale":false)"), 13, R"("stale":true)");
  auto p = build_project_from_snapshot(stale);
  ASSERT_TRUE(p) << p.error().text;
  // A stale snapshot still imports, but its inputs are left out: the window keeps its default of
  // 1.3 instead of 1.1. The outward normal of -1 shows that the axes were turned before that
  // point.
  EXPECT_FALSE(p->plan_inputs);
  EXPECT_FALSE(p->site.oriented);
  EXPECT_EQ(p->cases[0].model.faces[0].outward.y, -1.0);
  EXPECT_EQ(p->cases[0].fabric.uw, 1.3);
}

}  // namespace
}  // namespace studie::model

namespace studie::model {
namespace {

TEST(SampleStudy, HausAmHof) {
  const records::Project p = load_sample_study();
  ASSERT_TRUE(validate_project(p)) << validate_project(p).error().text;
  EXPECT_EQ(p.cases.size(), 2u);
  EXPECT_EQ(p.uid, "ORTVAL-MUSTER-HOF");
  EXPECT_EQ(p.sheet, "A-101");
  EXPECT_EQ(p.name, "Haus am Hof");
  EXPECT_EQ(p.source.size(), 64u);
  EXPECT_TRUE(p.sample);
  EXPECT_EQ(p.site.country, "IT");
  EXPECT_EQ(p.site.date, "2026-12-12");
  EXPECT_EQ(p.weather.hours.size(), 24u);
  EXPECT_EQ(p.weather_site, weather_site_fingerprint(p));
  // The stored fingerprint travels with the copy while the site changes, so stored and computed
  // values part. That is how weather belonging to another place can be recognised.
  records::Project moved = p;
  moved.site.city = "Meran";
  EXPECT_NE(moved.weather_site, weather_site_fingerprint(moved));
  EXPECT_EQ(p.cases[0].model.zones.size(), 9u);
  EXPECT_EQ(p.cases[0].model.horizontal.size(), 14u);
  EXPECT_EQ(p.cases[0].model.questions, (std::vector<std::string>{"north", "materials", "use"}));
  EXPECT_EQ(p.cases[0].model.zones[3].id, "room/0/5-6-8-11/1");
  // 35 faces, 21 of them outside, each inner wall once; 15 windows and 8 doors; the net floor areas.
  std::size_t outside = 0, windows = 0, doors = 0;
  // A face without a neighbour adds 1 to the outside count. Anything that is not a "window" is
  // counted as a door.
  for (const auto& f : p.cases[0].model.faces) {
    outside += !f.to;
    for (const auto& o : f.openings) (o.kind == "window" ? windows : doors) += 1;
  }
  EXPECT_EQ(p.cases[0].model.faces.size(), 35u);
  EXPECT_EQ(outside, 21u);
  EXPECT_EQ(windows, 15u);
  EXPECT_EQ(doors, 8u);
  const double areas[] = {16.1336, 6.6444, 34.5848, 10.1136, 10.4748, 16.1336, 6.6444, 31.0904, 20.9496};
  for (std::size_t i = 0; i < std::size(areas); ++i) EXPECT_EQ(p.cases[0].model.zones[i].area, areas[i]) << i;
  // Window 21 on the wall item/5 of the guest room: 2.0 m in A, 2.2 m with its sill at 0.85 m in B.
  auto window = [](const records::Case& c) -> std::pair<const records::Face*, const records::Opening*> {
    for (const auto& f : c.model.faces)
      for (const auto& o : f.openings)
        if (o.id == 21) return {&f, &o};
    // The pointers lead into p, so p has to outlive them. When no opening has the id, both are
    // null, which the ASSERT below catches before they are read.
    return {nullptr, nullptr};
  };
  const auto [fa, wa] = window(p.cases[0]);
  const auto [fb, wb] = window(p.cases[1]);
  ASSERT_TRUE(wa && wb);
  EXPECT_EQ(fa->token, "item/5");
  EXPECT_EQ(fa->from, 3u);
  EXPECT_NEAR(fa->gross, 10.8, 1e-9);
  EXPECT_NEAR(std::hypot(wa->b.x - wa->a.x, wa->b.y - wa->a.y), 2.0, 1e-9);
  // min and max make the check independent of the direction in which the opening runs along the
  // wall. The width is 3.0 - 0.8 = 2.2.
  EXPECT_NEAR(std::min(wb->a.x, wb->b.x), 0.8, 1e-9);
  EXPECT_NEAR(std::max(wb->a.x, wb->b.x), 3.0, 1e-9);
  EXPECT_NEAR(wb->sill, 0.85, 1e-12);
  EXPECT_NEAR(wb->area, 3.3, 1e-9);
  // The wall's gross area of 10.8 less the wider window's 3.3 leaves 7.5 opaque.
  EXPECT_NEAR(fb->opaque, 7.5, 1e-9);
  EXPECT_EQ(p.cases[1].fabric.uw, 1.1);
  EXPECT_EQ(p.cases[1].detail.end_insulation_mm, 20);
  // Nothing is shared between two loads.
  EXPECT_EQ(load_sample_study(), p);
}

TEST(Openings, WindowProposalCentresInTheWidestFreeStretch) {
  records::Face f;
  f.a = {3, 0};  // measured from the end with the smaller x
  f.b = {0, 0};
  auto p = propose_window_in_face(f, 2.6);
  ASSERT_TRUE(p);
  // The window sits in the middle: (3 - 1.4) / 2 = 0.8. Its height is half of the 2.6 m room and
  // its sill three tenths of it, 0.78.
  EXPECT_NEAR(p->width, 1.4, 1e-12);
  EXPECT_NEAR(p->along, 0.8, 1e-12);
  EXPECT_NEAR(p->height, 1.3, 1e-12);
  EXPECT_NEAR(p->sill, 0.78, 1e-12);

  f.a = {0, 0};
  f.b = {1, 0};
  f.openings = {{1, "", "window", {0, 0}, {0.95, 0}, 0, 1, 1}};
  EXPECT_FALSE(propose_window_in_face(f, 2.6));  // 5 cm left
  f.b = {3, 0};
  f.openings = {{1, "", "window", {1, 0}, {2, 0}, 0, 1, 1}};  // two free metres, the first one wins
  p = propose_window_in_face(f, 2.6);
  ASSERT_TRUE(p);
  // The opening from 1 to 2 leaves one metre on either side. Centred in the first, the window
  // starts at (1 - 0.68) / 2 = 0.16; in the second it would start at 2.16.
  EXPECT_NEAR(p->width, 0.68, 1e-12);
  EXPECT_NEAR(p->along, 0.16, 1e-12);
  f.to = 2;
  EXPECT_FALSE(propose_window_in_face(f, 2.6));  // interior walls get none
}

TEST(Openings, PlacedMovedAndRefused) {
  records::Model m = studie::testing::box_model();
  const double opaque = m.faces[0].opaque;
  // The four numbers are the distance along the face, width, height and sill. The old window gives
  // its 2.0 m² back to the wall and the new one takes 1.5 × 1.0 = 1.5.
  ASSERT_TRUE(update_opening(m, 21, {3, 1.5, 1.0, 0.8}));
  // Read o only in the next lines: further down m is assigned anew and gets a second opening,
  // which can move the vector's elements.
  const auto& o = m.faces[0].openings[0];
  EXPECT_EQ(o.a.x, 3.0);
  EXPECT_EQ(o.b.x, 4.5);
  EXPECT_NEAR(m.faces[0].opaque, opaque + 2.0 - 1.5, 1e-12);
  const records::Model before = m;
  // 4 + 1.5 = 5.5 runs past the end of the face, while a placement ending at 4.5 + 0.5 = 5 is
  // accepted below.
  EXPECT_EQ(update_opening(m, 21, {4, 1.5, 1, 0.8}).error().text,
            "Maße außerhalb des Abschnitts / Misure fuori dal tratto");
  // A sill of negative zero counts as zero. This call succeeds and moves the window to the start
  // of the face, which the restore further down has to undo.
  EXPECT_EQ(update_opening(m, 21, {0, 1, 1, -0.0}).has_value(), true);
  EXPECT_EQ(update_opening(m, 9, {0, 1, 1, 0}).error().text, "Fenster / Finestra 9");
  EXPECT_EQ(resize_opening(m, 9, 1, 0).error().text, "Öffnung / Apertura");
  // A placement that the model check refuses (taller than the room) leaves the model as it was.
  const records::Model fitting = m;
  EXPECT_EQ(update_opening(m, 21, {0, 1, 3, 0}).error().text, "Öffnung / apertura item/21");
  EXPECT_EQ(m, fitting);
  // Puts the window back at 3 to 4.5. Left at 0 to 1 it would not meet the second opening at 3.5,
  // and the overlap would not occur.
  m = before;
  records::Opening second{22, "item/22", "window", {}, {}, 0, 0, 0};
  // Index 1 is one past the only opening, so an accepted placement adds to the list.
  EXPECT_EQ(place_opening(m.faces[0], 1, second, {3.5, 1, 1, 1}).error().text,
            "Öffnungen überlappen / Aperture sovrapposte");
  // Touching edges do not overlap.
  EXPECT_TRUE(place_opening(m.faces[0], 1, second, {4.5, 0.5, 1, 1}));
  EXPECT_EQ(update_opening(m, 21, {0, 1, 1, std::numeric_limits<double>::quiet_NaN()}).error().text,
            "Maße außerhalb des Abschnitts / Misure fuori dal tratto");
  // One addition was accepted; the refused overlap and the NaN sill added nothing.
  EXPECT_EQ(m.faces[0].openings.size(), 2u);
}

}  // namespace
}  // namespace studie::model
