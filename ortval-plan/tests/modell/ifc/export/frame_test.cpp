// The project frame every export opens with: units, contexts, the survey's map conversion and the project
// properties that carry the survey reference when a map conversion cannot.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace {
using namespace ortval;

// The search resumes one character after each hit, so overlapping matches count too.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Ties model point (10, 0, 2) to grid point (500000, 5200000, 300). Turned by 90° at scale 1, the
// offset (10, 0) becomes (0, 10), so the model origin comes to 5200000 - 10 = 5199990 north and
// 300 - 2 = 298 high.
vermessung::System survey(double angle, double scale, std::optional<double> convergence) {
  vermessung::System s;
  s.crs = "ETRS89 / UTM 32N";
  s.height = "DHHN2016";
  s.convergence = convergence;
  s.placement.local = {10, 0, 2};
  s.placement.grid = {500000, 5200000, 300};
  s.placement.angle = angle;
  s.placement.scale = scale;
  return s;
}

TEST(IfcProjectFrame, UnitsComeFirstInAFreshWriter) {
  ifc::IfcWriter w;
  auto frame = ifc::write_ifc_context_and_site(w, ausgabe::Meta{}, nullptr);
  // rfind from position 0 can match only at the very start, so 0 means the text begins with these
  // lines. The instance numbers are literal: one more entity written ahead of them breaks the
  // match.
  EXPECT_EQ(
      w.text.rfind(
          "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
          "#3=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n#4=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
          "#5=IFCUNITASSIGNMENT((#1,#2,#3,#4));\n#6=IFCDIRECTION((0.,0.,1.));\n"
          "#7=IFCCARTESIANPOINT((0.,0.,0.));\n",
          0),
      0u)
      << w.text;
  EXPECT_EQ(w.z_direction, 6u);
  EXPECT_GT(frame.building, frame.placement);
  EXPECT_NE(w.text.find("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-7,#8,$)"), std::string::npos)
      << w.text;
}

TEST(IfcProjectFrame, SurveyReferenceAndMapConversion) {
  struct Case {
    const char* name;
    std::optional<vermessung::System> system;
    std::size_t map_conversions;
    bool true_north;
    std::size_t survey_properties;
    const char* expect;  // a text the file must hold
  };
  // The map conversion is expected at scale 1 but not at 0.9996; the survey properties are
  // expected in both cases.
  const Case cases[] = {
      {"no survey", std::nullopt, 0, false, 0, "'Date',$,IFCTEXT('2026-12-12'),$)"},
      {"no convergence", survey(0, 1, std::nullopt), 1, false, 8, "IFCIDENTIFIER('IfcMapConversion')"},
      {"grid scale", survey(0, 0.9996, 1.5), 0, true, 8, "IFCIDENTIFIER('LOCAL_ONLY_XY_SCALE')"},
      // Turned by 90°: the model origin lies 10 m south of the grid point, the x axis points north.
      {"quarter turn", survey(90, 1, 0.0), 1, true, 8, ",500000.,5199990.,298.,0.,1.,1.)"},
  };
  for (const auto& c : cases) {
    ifc::IfcWriter w;
    ifc::write_ifc_context_and_site(w, ausgabe::Meta{}, c.system ? &*c.system : nullptr);
    EXPECT_EQ(count(w.text, "IFCMAPCONVERSION("), c.map_conversions) << c.name;
    EXPECT_EQ(count(w.text, "IFCPROJECTEDCRS("), c.map_conversions) << c.name;
    // A $ right after placement #8 leaves true north unset. It must be set just where the system
    // has a convergence, and 0.0 counts as one.
    EXPECT_EQ(w.text.find(",#8,$)") == std::string::npos, c.true_north) << c.name;
    EXPECT_EQ(count(w.text, "'ORTVAL_"), c.survey_properties) << c.name;
    // Comes to 5 properties without a survey and 13 with one.
    EXPECT_EQ(count(w.text, "IFCPROPERTYSINGLEVALUE("), 4 + c.survey_properties + 1) << c.name << "\n"
                                                                                     << w.text;
    EXPECT_NE(w.text.find(c.expect), std::string::npos) << c.name << "\n" << w.text;
  }
}

TEST(IfcProjectFrame, SiteAndBuildingInThePlanLanguage) {
  const std::pair<std::size_t, const char*> cases[] = {
      {1, "'Lotto'"}, {7, "'Grundst\\X2\\00FC\\X0\\ck'"}, {3, "'B\\X2\\00E2\\X0\\timent'"}};
  for (auto [lang, name] : cases) {
    ausgabe::Meta meta;
    meta.lang = lang;
    ifc::IfcWriter w;
    ifc::write_ifc_context_and_site(w, meta, nullptr);
    EXPECT_NE(w.text.find(name), std::string::npos) << lang;
  }
}

}  // namespace
