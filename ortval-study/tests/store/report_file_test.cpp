/*
 * Writes one report document to disk and compares the file byte for byte with a hand-written JSON
 * line, then writes to the same path again to see the refusal. The document only points at its
 * package, project and calculations, so these locals have to outlive both writes.
 */
#include "ortval-study/src/store/report_file.hpp"

#include <gtest/gtest.h>

#include "ortval-study/tests/support/temp_path.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

#include "ortval-study/tests/support/canonical_text.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::store {
namespace {

TEST(ReportFile, OneCompactLineWithEveryKey) {
  records::Study s = studie::testing::box_study();
  records::Package pkg{"IT", "IT-0.1.0", {"Italien", "Italia"}, {}, {"Veneto"}, {"THERMAL"}};
  records::ReportDocument doc;
  doc.language = records::Lang::it;
  doc.package.to = &pkg;
  doc.project.to = &s.project;
  doc.calculations.to = &s.records;
  // The second row covers the values that have no plain JSON form: an absent subject and a NaN
  // value are both expected as null, while 2.0 keeps its decimal point.
  doc.results = {{0, "Superficie finestrata", 2.0, 2, "m²"}, {std::nullopt, "U", std::nan(""), 3, "W/(m²K)"}};
  doc.open = {"Confermare il nord."};
  std::string path = studie::testing::temp_path("Relazione-IT.json");
  // A file left by an earlier run would make the first write fail, since existing names are
  // refused.
  std::remove(path.c_str());
  ASSERT_TRUE(write_report_root(doc, path));
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  // The row with W/(m²K) uses the raw string delimiter x because its text contains a parenthesis
  // followed by a quote, which would end a plain raw string.
  std::string expected =
      R"({"format":"ORTVAL.kelvora/report/1","version":"0.6.0-alpha.5","language":"It","approved":false,)"
      R"("package":{"code":"IT","edition":"IT-0.1.0","title":["Italien","Italia"],"levels":[["",""],["",""],)"
      R"(["",""]],"areas":["Veneto"],"subjects":["THERMAL"]},"variant":0,"zone":0,"opening":null,)"
      R"("results":[{"subject":0,"name":"Superficie finestrata","value":2.0,"precision":2,"unit":"m²"},)"
      R"x({"subject":null,"name":"U","value":null,"precision":3,"unit":"W/(m²K)"}],"comparison":[],)x"
      R"("open":["Confermare il nord."],"project":)" +
      *canonical_text(s.project) + R"(,"calculations":[]})";
  EXPECT_EQ(text.str(), expected);
  // An existing file is left alone.
  auto again = write_report_root(doc, path);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text, "Dieser Name ist bereits vergeben. (File exists): " + path);
}

}  // namespace
}  // namespace studie::store
