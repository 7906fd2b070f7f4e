// Point lists read and written as semicolon text, the report files of a survey reference, and the example
// system with its control residuals.
#include "ortval-plan/src/daten/vermessung/bericht.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/daten/vermessung/fit.hpp"

namespace {
using namespace ortval::vermessung;

std::string error_of(const grundlage::Result<std::vector<Pair>>& r) {
  return r ? "" : r.error().text;
}
// The one message for a malformed line. Line numbers start at 1 and count blank lines and the
// header as well.
std::string line(int n) {
  return "Zeile " + std::to_string(n) + " · Name, Pass oder Kontrolle und sechs Zahlen in Metern angeben.";
}

TEST(PointList, Decimals) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // One comma may serve as the decimal sign, but not together with a point, so "1.000,5" is
  // refused and not guessed at. The words inf and nan, a value beyond the range of double (1e400)
  // and a trailing unit are refused too.
  const Case cases[] = {{" 12.5 ", 12.5},
                        {"-0.25", -0.25},
                        {"2e3", 2000},
                        {".5", 0.5},
                        {"5,5", 5.5},
                        {"1.000,5", std::nullopt},
                        {"inf", std::nullopt},
                        {"nan", std::nullopt},
                        {"1e400", std::nullopt},
                        {"", std::nullopt},
                        {"12 m", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parse_decimal(c.text), c.value) << c.text;
}

TEST(PointList, WrittenListReadsBackBitForBit) {
  System system = example_survey_system();
  // Values without a short decimal form: 0.1 + 0.2 needs all 17 digits, "0.30000000000000004", and
  // fewer would read back as a different double.
  system.pairs[0].local = {0.1 + 0.2, -1.0 / 3, 1e-7};
  system.pairs[1].grid[2] = 262.40000000000003;
  const std::string text = write_point_list_csv(system);
  EXPECT_TRUE(
      text.starts_with("Punkt;Rolle;X_m;Y_m;Z_m;Ost_m;Nord_m;Hoehe_m\r\nP1;Pass;0.30000000000000004;"));
  // Whole numbers are written without a decimal part, and each line ends in CR LF.
  EXPECT_NE(text.find("\r\nK2;Kontrolle;-3;-3;0;669990;5160000;261\r\n"), std::string::npos);
  const auto back = read_point_list_csv(text);
  ASSERT_TRUE(back) << back.error().text;
  // Checked before the loop, which indexes both lists by the same k.
  ASSERT_EQ(back->size(), system.pairs.size());
  // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal. The two memcmp
  // results are joined by |, so a difference in either triple makes the value non-zero.
  for (std::size_t k = 0; k < back->size(); ++k)
    EXPECT_EQ(std::memcmp(&(*back)[k].local, &system.pairs[k].local, sizeof(Triple)) |
                  std::memcmp(&(*back)[k].grid, &system.pairs[k].grid, sizeof(Triple)),
              0);
  // Adds what the byte comparison leaves out: names and roles.
  EXPECT_EQ(*back, system.pairs);
}

TEST(PointList, Refusals) {
  // Eight fields: name, role and six numbers. Together with p2 it forms a valid list, so each case
  // below fails only through its own change.
  const std::string p1 = "P1;Pass;5;3;1;670000;5160000;262";
  const std::string p2 = "P2;Pass;13;9;1.4;670010;5160000;262.4";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"comma_and_blanks",
       "\xEF\xBB\xBF\xEF\xBB\xBF" + std::string(point_list_header) +
           "\r\n  P1 ; Pass;5,0;3;1;670000;5160000;262 \r\n\n" + p2,
       ""},
      {"lower_case_role", p1 + "\nP2;pass;13;9;1.4;670010;5160000;262.4", line(2)},
      {"header_on_line_2", "\n" + std::string(point_list_header) + "\n" + p1, line(2)},
      {"trailing_semicolon", p1 + ";", line(1)},
      {"no_semicolon", "P1", line(1)},
      {"seven_numbers_missing_one", "P1;Pass;5;3;1;670000;5160000", line(1)},
      {"word_for_number", "P1;Pass;5;drei;1;670000;5160000;262", line(1)},
      {"too_large", std::string(max_point_list_bytes + 1, ' '), "Die Punktliste ist größer als 1 MiB."},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(read_point_list_csv(c.text)), c.message) << c.name;

  // Exactly 1 MiB is read; the 2,049th point is refused at its line.
  std::string padded = p1 + "\n" + p2;
  // Fills up with line breaks to exactly the limit; as empty lines are skipped, only the size is
  // put to the test.
  padded += std::string(max_point_list_bytes - padded.size(), '\n');
  EXPECT_TRUE(read_point_list_csv(padded));
  std::string many;
  // k runs from 0 to 2048, which makes 2,049 points. Names and coordinates all differ, so no
  // duplicate can cause the refusal.
  for (int k = 0; k <= 2048; ++k)
    many += "Q" + std::to_string(k) + ";Pass;" + std::to_string(k) + ";0;0;" + std::to_string(670000 + k) +
            ";5160000;262\n";
  EXPECT_EQ(error_of(read_point_list_csv(many)), line(2049));
}

TEST(SurveyReport, ExampleFiles) {
  const System system = example_survey_system();
  EXPECT_EQ(system.source, SystemSource::example);
  const auto files = write_survey_reference_json(system);
  ASSERT_TRUE(files) << files.error().text;
  // Guards the indices 0 to 2 below; the order of the files is part of what is tested.
  ASSERT_EQ(files->size(), 3u);
  EXPECT_EQ((*files)[0].name, "Vermessung.json");
  EXPECT_EQ((*files)[1].name, "Pass-und-Kontrollpunkte.csv");
  EXPECT_EQ((*files)[1].text, write_point_list_csv(system));
  EXPECT_EQ((*files)[2].name, "Abweichungen.csv");
  const std::string& residuals = (*files)[2].text;
  EXPECT_TRUE(residuals.starts_with(
      "Punkt;Rolle;Ost_berechnet_m;Nord_berechnet_m;Hoehe_berechnet_m;dE_mm;dN_mm;dH_mm;Lage_mm\r\n"));
  // The differences in millimetres are computed minus entered position. Lage_mm covers east and
  // north only: the root of 3² + 4² is 5, and the -2 in height does not enter.
  EXPECT_NE(residuals.find(
                "\r\nK1;Kontrolle;670010.000000;5160010.000000;262.000000;-3.000;-4.000;-2.000;5.000\r\n"),
            std::string::npos)
      << residuals;
  // A control point that is met exactly shows plain zeros without a minus sign.
  EXPECT_NE(
      residuals.find("\r\nK2;Kontrolle;669990.000000;5160000.000000;261.000000;0.000;0.000;0.000;0.000\r\n"),
      std::string::npos);

  namespace json = grundlage::json;
  const auto report = json::parse_value((*files)[0].text);
  ASSERT_TRUE(report);
  const auto& object = *report->get<json::Object>();
  EXPECT_EQ(object.at("ifc4_konversion"), json::Value(true));
  EXPECT_EQ(object.at("hoehenfaktor"), json::Value(1));
  EXPECT_EQ(object.at("bezug"), json::to_value(system));
  // The reported origin is the local zero point carried into the grid, not the grid point stored
  // in the placement.
  const Triple origin = grid_from_local(system.placement, {0, 0, 0});
  EXPECT_EQ(object.at("ursprung"), json::Value(json::Array{origin[0], origin[1], origin[2]}));
  // Finds the indented layout in the raw text, which the parsed tree no longer shows.
  EXPECT_NE((*files)[0].text.find("\n  \"bezug\": {"), std::string::npos);

  // A manual factor other than 1 leaves IFC4's conversion out; a fitted system that no longer fits writes
  // nothing.
  System scaled = system;
  // Must be manual: with a fitted source, the changed factor would no longer match the pass points
  // and the report would be refused, as for the stale system below.
  scaled.source = SystemSource::manual;
  scaled.placement.scale = 0.9996;
  const auto manual = write_survey_reference_json(scaled);
  ASSERT_TRUE(manual) << manual.error().text;
  EXPECT_NE((*manual)[0].text.find("\"ifc4_konversion\": false"), std::string::npos);
  // The height factor stays 1 even with a horizontal factor of 0.9996, since heights are not
  // scaled.
  EXPECT_NE((*manual)[0].text.find("\"hoehenfaktor\": 1"), std::string::npos);
  System stale = system;
  stale.source = SystemSource::ties;
  // One degree off the fit while the source still claims fitted, which makes the placement
  // contradict its own pass points.
  stale.placement.angle += 1;
  const auto refused = write_survey_reference_json(stale);
  ASSERT_FALSE(refused);
  // The refusal is the one from the system check, passed on unchanged.
  EXPECT_EQ(refused.error(), normalize_survey_system(stale).error());
}

}  // namespace
