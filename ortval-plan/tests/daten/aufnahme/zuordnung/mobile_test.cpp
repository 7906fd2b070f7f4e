// Observations taken over from a mobile capture: the labels they carry and every way they can stop
// matching the measure they came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"

namespace {
using namespace ortval::aufmass;
namespace aufnahme = ortval::aufnahme;

// A small study with three nested places and one measure stands for the mobile side, and
// taken_over turns that measure into an observation. The tests read the labels made from both,
// then alter one property of the observation at a time and expect check_mobile_links to refuse it.
// The observation has to repeat the measure exactly, so the two builders must stay in step.
aufnahme::Study capture() {
  aufnahme::Study s;
  s.data.version = 1;
  s.data.id = "0123456789abcdef0123456789abcdef";
  s.data.revision = 3;
  s.data.areas = {{"p1", "Haus", aufnahme::PlaceKind{}, std::nullopt, std::nullopt},
                  {"p2", "EG", aufnahme::PlaceKind{}, "p1", std::nullopt},
                  {"p3", "Küche", aufnahme::PlaceKind{}, "p2", std::nullopt}};
  aufnahme::Measure m;
  m.id = "fedcba9876543210fedcba9876543210";
  m.area = "p3";
  m.role = aufnahme::MeasureRole::detail;
  m.mm = 2410.5;
  m.sigma = 1.5;
  m.evidence = "  Laser Fensterleibung links ";
  s.data.controls = {m};
  return s;
}

// Copies the measure's values and makes the labels with the same functions the label test checks.
// The link names study, revision and measure, which together lead back to the source.
SurveyObservation taken_over(const aufnahme::Study& s) {
  const auto& m = s.data.controls[0];
  SurveyObservation o;
  o.id = "m1";
  o.role = aufnahme::observation_role(m.role);
  o.source = Source::mobile;
  o.evidence = mobile_evidence_label(s.data, m);
  o.location = mobile_location_label(s.data, m);
  o.frame = "Mobil";
  o.segment = Points{{0, 0, 0}, {2.41, 0, 0}, true};
  o.measured_mm = m.mm;
  o.sigma_mm = m.sigma;
  o.mobile = Link{s.data.id, s.data.revision, m.id};
  return o;
}

TEST(MobileLinks, LabelsOfAMeasure) {
  auto s = capture();
  // The evidence text is trimmed and followed by the first 8 characters of the study id and the
  // first 12 of the measure id.
  EXPECT_EQ(mobile_evidence_label(s.data, s.data.controls[0]),
            "Laser Fensterleibung links · 01234567 · fedcba987654");
  EXPECT_EQ(mobile_location_label(s.data, s.data.controls[0]), "Haus / EG / Küche");
  EXPECT_EQ(aufnahme::place_path(s.data, "nirgends"), "");
  s.data.name = "Altbau Nord";
  s.data.controls[0].a = "P1";
  s.data.controls[0].b = "P2";
  // Holds its own copy of the study, so the change to the parent below does not reach it.
  const aufnahme::Study loaded[] = {s};
  const Link link{s.data.id, 3, s.data.controls[0].id};
  EXPECT_EQ(mobile_source_label(link, loaded), "Altbau Nord · R3 · P1 – P2");
  EXPECT_EQ(mobile_source_label({s.data.id, 4, link.measure}, loaded), "Quellmaß fehlt");
  // A parent chain that loops stops at thirteen names.
  s.data.areas[0].parent = "p3";
  std::string looped = aufnahme::place_path(s.data, "p1");
  EXPECT_TRUE(looped.starts_with("Haus / EG / Küche / Haus")) << looped;
  // Twelve separators mean thirteen names. Climbing from p1 goes p1, p3, p2 and round again, so
  // after four rounds the thirteenth name is "Haus" once more, and it stands first.
  EXPECT_EQ(std::count(looped.begin(), looped.end(), '/'), 12);
}

TEST(MobileLinks, EachDeviationFromTheMeasureIsRefused) {
  const std::string contradicts = "Die Zuordnung widerspricht dem unveränderten mobilen Messbeleg.";
  const auto s = capture();
  const std::vector<aufnahme::Study> projects{s};
  struct Case {
    const char* name;
    std::function<void(std::vector<SurveyObservation>&)> change;
    std::string expected;
  };
  const Case cases[] = {
      {"unchanged", [](auto&) {}, ""},
      {"another source without link",
       [](auto& l) {
         // Dropping the link is accepted only because the source changes with it; the next row
         // keeps the mobile source and is refused.
         l[0].mobile.reset();
         l[0].source = Source::tape;
       },
       ""},
      {"mobile source without link", [](auto& l) { l[0].mobile.reset(); }, "Mobiler Beleg fehlt."},
      {"other revision", [](auto& l) { l[0].mobile->revision = 4; }, "Das ursprüngliche mobile Maß fehlt."},
      {"unknown measure", [](auto& l) { l[0].mobile->measure = "x"; }, "Das ursprüngliche mobile Maß fehlt."},
      {"value changed", [](auto& l) { l[0].measured_mm += 0.001; }, contradicts},
      {"sigma changed", [](auto& l) { l[0].sigma_mm = 2; }, contradicts},
      {"role changed", [](auto& l) { l[0].role = ObservationRole::building; }, contradicts},
      {"evidence edited", [](auto& l) { l[0].evidence = "Laser"; }, contradicts},
      {"location edited", [](auto& l) { l[0].location = "Küche"; }, contradicts},
      {"on-site note", [](auto& l) { l[0].verification = "geprüft"; }, contradicts},
      {"source changed", [](auto& l) { l[0].source = Source::laser; }, contradicts},
      {"taken over twice",
       [](auto& l) {
         l.push_back(l[0]);
         // A new observation id does not help: each entry would pass alone, but both cite the same
         // measure.
         l[1].id = "m2";
       },
       contradicts},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so no change carries over into the next one.
    std::vector<SurveyObservation> list{taken_over(s)};
    c.change(list);
    auto r = check_mobile_links(Survey{list}, projects);
    EXPECT_EQ(r ? "" : r.error().text, c.expected) << c.name;
  }
}

}  // namespace
