/*
 * Drives the model, case, project and study checks through tables of small changes. A row takes a
 * fresh box fixture that passes, alters it and states the complete message of the first breach, or
 * an empty text when the change is allowed. The levels build on one another: a case check includes
 * its model, a project check its cases, and a study check the project's weather and the stored
 * results. Some rows break two rules at once to fix which one is reported, so the order of the
 * checks is part of what is tested.
 */
#include "ortval-study/src/model/checks.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Bibliothek/src/library.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::model {
namespace {

// A library wall type whose revision 0 the wall check refuses.
bibliothek::Entry unrevised_wall_type() {
  // The entry is a copy, so the revision is changed here alone. front needs a library with at
  // least one entry.
  bibliothek::Entry e = bibliothek::builtin_library().front();
  e.wall.revision = 0;
  return e;
}
// Shared by a case row and a project row: the same refusal is expected whether the wall type sits
// in a case or in the project's catalog.
constexpr const char* text_wall = "Bauteil oder Schalldämmung / Elemento o isolamento acustico";

using records::Case;
using records::Model;
using records::Project;
using records::Study;

// One table row for a record of type T. The change receives the fixture by reference and edits it
// in place.
template <class T>
struct Change {
  // Becomes part of the test's name, so within one table it has to be unique and made of letters,
  // digits or underscores, as GoogleTest requires.
  const char* name;
  std::function<void(T&)> change;
  std::string expected;  // empty: passes
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside Change. Without
// it a failing row would be printed as raw bytes.
template <class T>
void PrintTo(const Change<T>& c, std::ostream* os) {
  *os << c.name;
}

// Turns success into an empty text, so that passing and failing rows can share one comparison.
std::string message(const grundlage::Result<void>& r) {
  return r ? "" : r.error().text;
}

// This helper and the next return references, so a row's edits land in the model itself. They need
// a fixture with at least one face that has at least one opening.
records::Face& face(Model& m) {
  return m.faces[0];
}
records::Opening& window(Model& m) {
  return m.faces[0].openings[0];
}

const Change<Model> model_changes[] = {
    {"Box", [](Model&) {}, ""},
    {"NoZones", [](Model& m) { m.zones.clear(); }, "Modellgröße / dimensione modello"},
    {"BlankRevision", [](Model& m) { m.revision = "   "; }, "Planrevision / revisione"},
    {"RepeatedZone", [](Model& m) { m.zones.push_back(m.zones[0]); }, "Zone / zona zone/0"},
    {"EmptyZoneId", [](Model& m) { m.zones[0].id = ""; }, "Zone / zona "},
    {"Height500", [](Model& m) { m.zones[0].height = 500; }, ""},
    {"HeightAbove500", [](Model& m) { m.zones[0].height = 500.0001; }, "Zone / zona zone/0"},
    {"Floor10000", [](Model& m) { m.zones[0].floor = 10000; }, "Zone / zona zone/0"},
    {"NaNArea",
     [](Model& m) { m.zones[0].area = std::numeric_limits<double>::quiet_NaN(); },
     "Zone / zona zone/0"},
    {"ClockwiseContourTwoAxes",
     [](Model& m) {
       // The direction of the outline does not matter: these corners run clockwise and pass. More
       // than one axis is allowed too.
       m.zones[0].contour = {{0, 4}, {5, 4}, {5, 0}, {0, 0}};
       m.zones[0].axes = {{0, 0}, {1, 1}};
     },
     ""},
    {"DegenerateOutline",
     [](Model& m) {
       // Three corners are enough in number, but they lie on one line and enclose no area.
       m.zones[0].contour = {{0, 0}, {1, 1}, {2, 2}};
     },
     "Kontur / contorno zone/0"},
    {"FaceToItself", [](Model& m) { face(m).to = 0; }, "Fläche / superficie wall/0"},
    {"Azimuth360", [](Model& m) { face(m).azimuth = 360; }, ""},
    {"AzimuthNegative", [](Model& m) { face(m).azimuth = -0.5; }, "Fläche / superficie wall/0"},
    {"BalanceWithinTolerance", [](Model& m) { face(m).opaque = 10.4995; }, ""},
    {"BalanceOff", [](Model& m) { face(m).opaque = 10.498; }, "Flächenbilanz / bilancio wall/0"},
    {"OpeningTopAtTolerance", [](Model& m) { window(m).sill = 0.5001; }, ""},
    {"OpeningTopAbove", [](Model& m) { window(m).sill = 0.5002; }, "Öffnung / apertura item/21"},
    {"OpeningHalfMillimetreOff",
     [](Model& m) {
       // Both ends leave the wall line by half a millimetre, which is tolerated. In the next row a
       // single end that is a full millimetre off is enough for a refusal.
       window(m).a.y = 0.0005;
       window(m).b.y = 0.0005;
     },
     ""},
    {"OpeningMillimetreOff", [](Model& m) { window(m).b.y = 0.001; }, "Zuordnung / assegnazione item/21"},
    {"OpeningBeforeFaceStart",
     [](Model& m) {
       // Both ends move by the same amount, so the window keeps its width of 1 m and only its
       // position is tested. Starting 0.00005 m before the face is tolerated.
       window(m).a.x = -0.00005;
       window(m).b.x = 0.99995;
     },
     ""},
    {"OpeningWellBeforeFaceStart",
     [](Model& m) {
       // Again the width stays 1 m, but 0.0002 m before the start is too far.
       window(m).a.x = -0.0002;
       window(m).b.x = 0.9998;
     },
     "Zuordnung / assegnazione item/21"},
    {"SameOpeningIdOnOneFace",
     [](Model& m) {
       // The copy takes another 2 m² from the wall, so the opaque area is lowered with it.
       // Otherwise the area balance would be broken as well and could be reported instead. Ids
       // have to be unique within a face only: the row after this one repeats a whole face and
       // passes.
       face(m).openings.push_back(window(m));
       face(m).opaque -= 2;
     },
     "Öffnung / apertura item/21"},
    {"SameOpeningIdOnTwoFaces", [](Model& m) { m.faces.push_back(m.faces[0]); }, ""},
    {"DeckAreaZero", [](Model& m) { m.horizontal[0].area = 0; }, ""},
    {"DeckAreaNegative", [](Model& m) { m.horizontal[0].area = -1; }, "Decke / solaio"},
};
// Adds nothing of its own; it ties the parameter type to a suite name that TEST_P and the
// instantiation share.
class ModelCheck : public ::testing::TestWithParam<Change<Model>> {};
TEST_P(ModelCheck, FirstBreach) {
  // Built anew for each row, so no change leaks into another.
  Model m = testing::box_model();
  GetParam().change(m);
  EXPECT_EQ(message(validate_model(m)), GetParam().expected);
}
// The last argument names the tests after their rows; by default they would only carry an index.
INSTANTIATE_TEST_SUITE_P(Rows, ModelCheck, ::testing::ValuesIn(model_changes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ModelState, StaleThenGapsThenFaces) {
  Model m = testing::box_model();
  EXPECT_EQ(message(check_model_state(m)), "");
  // The defects pile up and none is taken back, so each new message shows that its check comes
  // before the previous one: a stale plan hides the gaps, and gaps hide the lack of walls.
  m.faces.clear();
  EXPECT_EQ(message(check_model_state(m)), "Keine Wand / Nessuna parete");
  // An empty object is enough: a gap counts by being there, not by what it contains.
  m.gaps.emplace_back(grundlage::json::Object{});
  EXPECT_EQ(message(check_model_state(m)), "Offene Geometrie / Geometria incompleta");
  m.stale = true;
  EXPECT_EQ(message(check_model_state(m)), "Planstand veraltet / Revisione superata");
}

// Neighbouring values mark the limits: a layer of 0.1 mm passes and one of 0.09 does not, 40
// inserts pass and 41 do not. For the energy steps 8 is accepted, while 0 and 16 are refused.
const Change<Case> case_changes[] = {
    {"Box", [](Case&) {}, ""},
    {"ModelFirst",
     [](Case& c) {
       // Two breaches at once. The model's message is expected, so the model has to be checked
       // before the layers.
       c.model.zones.clear();
       c.fabric.layers.clear();
     },
     "Modellgröße / dimensione modello"},
    {"ThirtyThreeLayers",
     [](Case& c) { c.fabric.layers.resize(33, c.fabric.layers[0]); },
     "Aufbau / Stratigrafia"},
    {"WindowUZero", [](Case& c) { c.fabric.uw = 0; }, "Aufbau / Stratigrafia"},
    {"GlazingZeroPsiNegative",
     [](Case& c) {
       // Zero glazing and a negative psi are allowed, although a window U-value of zero is refused
       // in the row above.
       c.fabric.ug = 0;
       c.fabric.psi = -5;
     },
     ""},
    {"StripFraction0999",
     [](Case& c) {
       // The second value is the strip's share. 0.999 is still accepted, 0.9991 in the next row is
       // not.
       c.fabric.strip = records::Strip{1, 0.999, 0.13, 500, 1600};
     },
     ""},
    {"StripFractionAbove",
     [](Case& c) {
       c.fabric.strip = records::Strip{1, 0.9991, 0.13, 500, 1600};
     },
     "Parallelpfad / Percorso parallelo"},
    {"StripBeyondLayers",
     [](Case& c) {
       // The first value is a layer index. The box has layers 0 and 1, so 2 lies just past the
       // end.
       c.fabric.strip = records::Strip{2, 0.5, 0.13, 500, 1600};
     },
     "Parallelpfad / Percorso parallelo"},
    {"FinishOnOuterLayerOutOfRange",
     [](Case& c) {
       c.fabric.layers[0].finish = records::Finish{1.0001, {}, "Q"};
     },
     "Oberfläche / Superficie"},
    {"FinishBounds",
     [](Case& c) {
       // The finish values may sit exactly on 0 and 1, and a blank is accepted as the text. The
       // row above goes over 1 by 0.0001 and is refused.
       c.fabric.layers[1].finish = records::Finish{1, {0, 1, 0, 1, 0, 1, 0}, " "};
     },
     ""},
    {"ThinLayer", [](Case& c) { c.fabric.layers[0].mm = 0.09; }, "Material / Materiale Ziegel / Laterizio"},
    {"LayerBounds",
     [](Case& c) {
       // The thickest and thinnest accepted layers in one row, together with a conductivity of
       // 500.
       c.fabric.layers[0].mm = 5000;
       c.fabric.layers[1].mm = 0.1;
       c.fabric.layers[1].conductivity = 500;
     },
     ""},
    {"MaterialThree",
     [](Case& c) { c.fabric.layers[1].material = 3; },
     "Material / Materiale Klimaplatte / Silicato di calcio"},
    {"EightSteps", [](Case& c) { c.energy_steps = 8; }, ""},
    {"SixteenSteps", [](Case& c) { c.energy_steps = 16; }, "Zeitschritt / Passo temporale"},
    {"NoSteps", [](Case& c) { c.energy_steps = 0; }, "Zeitschritt / Passo temporale"},
    {"FortyInserts", [](Case& c) { c.detail.inserts.resize(40); }, ""},
    {"FortyOneInserts", [](Case& c) { c.detail.inserts.resize(41); }, "Max. 40 Einsätze / inserti"},
    {"LibraryWallType", [](Case& c) { c.catalogue = bibliothek::builtin_library().front(); }, ""},
    {"UnrevisedWallType", [](Case& c) { c.catalogue = unrevised_wall_type(); }, text_wall},
};
class CaseCheck : public ::testing::TestWithParam<Change<Case>> {};
TEST_P(CaseCheck, FirstBreach) {
  Case c = testing::box_case("A");
  GetParam().change(c);
  EXPECT_EQ(message(validate_case(c)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, CaseCheck, ::testing::ValuesIn(case_changes),
                         [](const auto& i) { return std::string(i.param.name); });

// A uid only has to be non-empty, so a single blank passes, whereas a name made of blanks, even a
// no-break space, is refused. Dates fail in two ways: 2026-02-30 is well formed but no calendar
// day, 2026-2-3 does not have the required form. In the notes rows operator[] creates the entry,
// so the topic number alone decides: 12 passes, 13 does not.
const Change<Project> project_changes[] = {
    {"Box", [](Project&) {}, ""},
    {"OneCase", [](Project& p) { p.cases.pop_back(); }, "Projektformat / Formato progetto"},
    {"OtherFormat", [](Project& p) { p.format = "ORTVAL.kelvora/2"; }, "Projektformat / Formato progetto"},
    {"BlankUidIsContent", [](Project& p) { p.uid = " "; }, ""},
    {"EmptyUid", [](Project& p) { p.uid = ""; }, "Projektformat / Formato progetto"},
    {"BlankName", [](Project& p) { p.name = "\u00a0 "; }, "Projektformat / Formato progetto"},
    {"OtherCountry", [](Project& p) { p.site.country = "CH"; }, "Standort / Sito"},
    {"OffsetBeyond14", [](Project& p) { p.site.utc_offset = 14.5; }, "Standort / Sito"},
    {"InfiniteNorth",
     [](Project& p) { p.site.north = std::numeric_limits<double>::infinity(); },
     "Standort / Sito"},
    {"NoSuchDay", [](Project& p) { p.site.date = "2026-02-30"; }, "Datum / Data: input is out of range"},
    {"DateWithoutZeros",
     [](Project& p) { p.site.date = "2026-2-3"; },
     "Datum / Data: input contains invalid characters"},
    {"SampleWeather", [](Project& p) { p.weather = weather::sample_weather(); }, ""},
    {"WeatherGap",
     [](Project& p) {
       // Taking out index 3 leaves the gap in front of the hour that moves up to index 3. The
       // message counts from 2, hence 3 + 2 = 5.
       p.weather = weather::sample_weather();
       p.weather.hours.erase(p.weather.hours.begin() + 3);
     },
     "Zeitlücke / Intervallo mancante · 5"},
    {"CaseChecked", [](Project& p) { p.cases[1].energy_steps = 3; }, "Zeitschritt / Passo temporale"},
    {"ZonesInOtherOrder",
     [](Project& p) {
       // Both cases end up with the same two zones, but as 0, 1 in the first and 1, 0 in the
       // second. Results refer to a zone by its position, so equal sets in a different order are
       // refused.
       records::Zone z = p.cases[1].model.zones[0];
       z.id = "zone/1";
       p.cases[0].model.zones.push_back(z);
       p.cases[1].model.zones.insert(p.cases[1].model.zones.begin(), z);
     },
     "Zonen der Varianten / Zone delle varianti"},
    {"Topic12", [](Project& p) { p.notes["k"][12]; }, ""},
    {"Topic13", [](Project& p) { p.notes["k"][13]; }, "Prüfthema / Ambito"},
    {"UnrevisedCatalogEntry", [](Project& p) { p.catalog[7] = unrevised_wall_type(); }, text_wall},
};
class ProjectCheck : public ::testing::TestWithParam<Change<Project>> {};
TEST_P(ProjectCheck, FirstBreach) {
  Project p = testing::box_project();
  GetParam().change(p);
  EXPECT_EQ(message(validate_project(p)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, ProjectCheck, ::testing::ValuesIn(project_changes),
                         [](const auto& i) { return std::string(i.param.name); });

// Fills in only the result and its zone; the other fields keep their defaults.
records::Record result(records::Output out, std::uint64_t zone) {
  records::Record r;
  r.result = std::move(out);
  r.zone = zone;
  return r;
}

// A heat result that passes its own content check.
records::Heat heat(double u) {
  records::Heat h;
  // The value is left to the caller, so that an infinite one gets past the content check and
  // reaches the one for finite numbers, whose message names the field u.
  h.u = u;
  h.interfaces = {-5, 20};
  return h;
}

// One hour in January and no zone series.
records::Energy one_hour_energy() {
  // Complete enough to get past the content check, so that the row using it fails on the zones and
  // not as incomplete.
  records::Energy e;
  e.hours = 1;
  e.monthly.push_back({2026, 1, 0, 0, 0, 1});
  return e;
}

// The zone goes into every case, because a project whose cases differ in their zones is refused.
// The copy needs its own id, since a repeated one is a breach of the model check.
void add_second_zone(Study& s) {
  for (auto& c : s.project.cases) {
    c.model.zones.push_back(c.model.zones[0]);
    c.model.zones[1].id = "zone/1";
  }
}

const Change<Study> study_changes[] = {
    {"Box", [](Study&) {}, ""},
    {"LinkBaseOtherUid",
     [](Study& s) {
       // The base is a copy of the project that differs in its uid alone, so a link has to start
       // from the same plan.
       s.link.emplace();
       s.link->base = s.project;
       s.link->base.uid = "BP-2";
     },
     "Plan-ID"},
    {"ZoneOutsideCase", [](Study& s) { s.zone = 1; }, "Auswahl / Selezione"},
    {"HeatForZoneOne", [](Study& s) { s.records.push_back(result(records::Heat{}, 1)); }, "Variante / Zona"},
    {"HeatForSecondZone",
     [](Study& s) {
       // In the row above zone 1 does not exist. Here it does, and the heat result is still
       // refused: it may only belong to zone 0.
       add_second_zone(s);
       s.records.push_back(result(records::Heat{}, 1));
     },
     "Variante / Zona"},
    // A Hygro result keeps its zone: it passes the zone rule and fails only its own content check.
    {"HygroForSecondZone",
     [](Study& s) {
       add_second_zone(s);
       s.records.push_back(result(records::Run{}, 1));
     },
     text_incomplete},
    {"LightForZoneZero", [](Study& s) { s.records.push_back(result(records::Light{}, 0)); }, ""},
    {"HeatWithoutLayers", [](Study& s) { s.records.push_back(result(records::Heat{}, 0)); }, text_incomplete},
    {"IncompleteAfterAGoodOne",
     [](Study& s) {
       // The first record passes, so the check has to go on to the second to find the empty sound
       // result.
       s.records.push_back(result(heat(1), 0));
       s.records.push_back(result(records::Sound{}, 0));
     },
     text_incomplete},
    {"EnergyWithoutZones",
     [](Study& s) { s.records.push_back(result(one_hour_energy(), 0)); },
     "Zone / Zona"},
    {"HygroWithoutFrames", [](Study& s) { s.records.push_back(result(records::Run{}, 0)); }, text_incomplete},
    {"NaNTemperature",
     [](Study& s) {
       // Index 7 is reported as 9, again counted from 2. The weather check names the hour before
       // the general check for finite numbers gets to it.
       s.project.weather = weather::sample_weather();
       s.project.weather.hours[7].temperature_c = std::numeric_limits<double>::quiet_NaN();
     },
     "Wetter / Meteo · 9"},
    {"InfiniteResult",
     [](Study& s) { s.records.push_back(result(heat(std::numeric_limits<double>::infinity()), 0)); },
     "Zahl nicht endlich / Numero non finito · u"},
    {"NaNUsage",
     [](Study& s) { s.project.cases[1].usage.heat = std::numeric_limits<double>::quiet_NaN(); },
     "Zahl nicht endlich / Numero non finito · heat"},
};
class StudyCheck : public ::testing::TestWithParam<Change<Study>> {};
TEST_P(StudyCheck, FirstBreach) {
  // The project inside this study is the valid box, so a message can only come from the row's own
  // change.
  Study s = testing::box_study();
  GetParam().change(s);
  EXPECT_EQ(message(validate_study(s)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, StudyCheck, ::testing::ValuesIn(study_changes),
                         [](const auto& i) { return std::string(i.param.name); });

// The report export's rule: only Light and Sound results may carry another zone than 0.
TEST(StudyInputs, ZoneRuleIsTheCallers) {
  Study s = testing::box_study();
  add_second_zone(s);
  // validate_study lets a Hygro result keep this zone, as a row above shows. Here the rule passed
  // in decides, and it refuses.
  s.records.push_back(result(records::Run{}, 1));
  constexpr auto room_kinds = [](records::CalculationKind k) {
    return k == records::CalculationKind::light || k == records::CalculationKind::sound;
  };
  EXPECT_EQ(message(check_study_inputs(s, room_kinds)), "Variante / Zona");
  // Only the kind of result changes; the record keeps zone 1 and now passes.
  s.records.back().result = records::Light{};
  EXPECT_EQ(message(check_study_inputs(s, room_kinds)), "");
}

}  // namespace
}  // namespace studie::model
