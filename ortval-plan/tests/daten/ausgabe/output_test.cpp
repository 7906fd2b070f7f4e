/*
 * Checks the text that is derived from project data: whether a date is valid, the base name of a
 * plan, the lines describing a change and the report on planning targets. The expected texts are
 * exact, so a changed word, blank or separator fails. The report is split at CR LF and its lines
 * are addressed by index, which means that a line added near its top moves the indexes after it.
 */
#include "ortval-plan/src/daten/ausgabe/output.hpp"

#include <gtest/gtest.h>

namespace ortval::ausgabe {
namespace {

// Dates need the full YYYY-MM-DD form with a year from 1000. February follows the Gregorian rule:
// 2000 is divisible by 400 and has a 29th, 1900 is divisible only by 100 and has none.
TEST(OutputData, IsoDates) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"2024-02-29", true},
               {"2023-02-29", false},
               {"1900-02-29", false},
               {"2000-02-29", true},
               {"0999-12-31", false},
               {"1000-01-01", true},
               {"2024-2-9", false},
               {"2024/02/09", false},
               {"2024-02-3\xd9\xa1", false},
               {"2024-13-01", false},
               {"2024-04-31", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(parse_iso_date(c.text), c.valid) << c.text;
}

TEST(OutputData, BaseNamesAndChangeLines) {
  Meta m;
  m.code = "A 101";
  m.revision = "P0";
  m.lang = 1;
  // A blank or slash becomes an underscore. The "Ä" further down also gives a single one, although
  // it takes two bytes in UTF-8.
  EXPECT_EQ(plan_base_name(m), "Plan-A_101-P0-IT");
  m.code = "EG/OG";
  m.revision = "Ä1";
  m.lang = 0;
  EXPECT_EQ(plan_base_name(m), "Plan-EG_OG-_1-DE");

  EXPECT_TRUE(describe_meta_changes(m, m).empty());
  Meta before, after;
  before.scale = 100;
  after.scale = 50;
  EXPECT_EQ(describe_meta_changes(before, after), std::vector<std::string>{"Maßstab   1:100 → 1:50"});
  after.uid = "ANDERS";
  after.lang = 2;
  after.door_mm = 0;
  // The order of the lines is fixed and does not follow the assignments: uid was changed before
  // lang, yet its line comes last, and it names no old or new value.
  EXPECT_EQ(describe_meta_changes(before, after),
            (std::vector<std::string>{"Sprache   DE → EN",
                                      "Maßstab   1:100 → 1:50",
                                      "Türöffnung   950 mm → 0 mm",
                                      "Neues Projekt mit eigenen IFC-Kennungen"}));
}

// Keeps the piece after the last CR LF, so text ending in one yields a final empty line. A lone
// line feed does not split.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
    out.push_back(text.substr(at, next - at));
  out.push_back(text.substr(at));
  return out;
}

TEST(TargetReport, FormsOfTheResult) {
  EXPECT_EQ(clean_report_text("  Haus \n am\tHof "), "Haus am Hof");
  EXPECT_EQ(clean_report_text(" \u2003 "), "–");

  Meta off;
  // Zero switches a comparison off. With both off, the deviation passed in below is not listed.
  off.door_mm = off.sill_mm = 0;
  const Deviation d{"EG", "Tür T-04 · Rohöffnung", "800 mm", "≥ 885 mm", "Wand W-02. Schmal.", 0, 4};
  const std::string report = write_target_check_report({d}, off);
  const auto lines = lines_of(report);
  EXPECT_EQ(lines.size(), 14u);  // the 14th line is empty: the text ends with CR LF
  EXPECT_EQ(lines[10], "Beide Vergleiche sind ausgeschaltet. Es wurde kein Planungsziel geprüft.");
  EXPECT_TRUE(report.ends_with("Freigabe.\r\n"));
  EXPECT_EQ(lines[7], "Rohöffnungsbreite der Türen    aus");

  Meta door;
  door.door_mm = 885;
  door.sill_mm = 0;
  door.author = "   ";
  door.project = "Haus\nam Hof";
  const auto none = lines_of(write_target_check_report({}, door));
  EXPECT_EQ(none[2], "Projekt    A-101 · Haus am Hof");
  EXPECT_EQ(none[4], "Verfasst von –");
  EXPECT_EQ(none[7], "Rohöffnungsbreite der Türen    mindestens 885 mm");
  EXPECT_EQ(none[8], "Fensterbrüstung ab Fertigboden    aus");
  EXPECT_EQ(none[10], "Für die aktiven Projektziele wurden keine Unterschreitungen gemeldet.");

  const std::vector<Deviation> many(101, d);
  const auto listed = lines_of(write_target_check_report(many, door));
  EXPECT_EQ(listed[10], "Zu prüfende Öffnungen    101");
  EXPECT_EQ(listed[12], "01 · EG · Tür T-04 · Rohöffnung");
  EXPECT_EQ(listed[13], "Gezeichnet    800 mm    Projektziel    ≥ 885 mm");
  EXPECT_EQ(listed[14], "Wand W-02. Schmal.");
  EXPECT_EQ(listed[12 + 4 * 11], "12 · EG · Tür T-04 · Rohöffnung");
  EXPECT_EQ(listed[12 + 4 * 100], "101 · EG · Tür T-04 · Rohöffnung");
}

}  // namespace
}  // namespace ortval::ausgabe
