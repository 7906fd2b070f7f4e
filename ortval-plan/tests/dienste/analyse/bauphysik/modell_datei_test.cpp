// The analysis model file: member order, stale and results before and after a run, and the new-file rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/dienste/analyse/bauphysik/modell_datei.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/analyse/lauf/lauf.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
namespace fs = std::filesystem;

// Checks the analysis model text and its file for a one-storey house with example inputs. The
// constructor adds a window before it analyses the envelope, so the model includes it; settings
// and model then stay together for the later calls. The text depends on what the settings remember
// of the last recorded run: results appear only after record_analysis_run, and only while the
// inputs still match that run. The file writer stores the same text, but only under a name not yet
// taken.
struct Storey {
  fixtures::HouseFixture f = fixtures::house_of(1);
  analyse::EnvelopeModel model;
  analyse::Settings settings = analyse::example_analysis_settings();
  Storey() {
    f.working.push_back(fixtures::window(11, {6, 10}, {4, 10}, 3));
    model = analyse::analyse_building_envelope(f.working, f.model);
  }
};

// Relies on the two-space indent: only a top-level member has its quote as the third character, as
// deeper lines have more spaces there. In the line for stale the name starts at 3 and the closing
// quote is at 8, so 5 characters are taken.
std::vector<std::string> top_members(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("  \"")) out.push_back(line.substr(3, line.find('"', 3) - 3));
  return out;
}

TEST(AnalysisModelFile, BeforeAndAfterACalculation) {
  Storey s;
  const auto results = analyse::run_analyses(s.model, s.settings, s.f.working, s.f.model);
  // The results are passed in, but no run has been recorded in the settings yet, so the text
  // carries null for them. Without a recorded run the model is not stale either, and there is no
  // history.
  auto before = analyse::build_analysis_model_json(s.model, s.settings, &results);
  ASSERT_TRUE(before) << before.error().text;
  EXPECT_EQ(top_members(*before),
            (std::vector<std::string>{"changes",
                                      "face_azimuth_deg",
                                      "inputs",
                                      "method",
                                      "model",
                                      "open_inputs",
                                      "results",
                                      "review_status",
                                      "schema",
                                      "stale"}));
  EXPECT_NE(before->find("\n  \"results\": null,\n"), std::string::npos);
  EXPECT_NE(before->find("\n  \"stale\": false\n}"), std::string::npos);
  EXPECT_EQ(before->back(), '}');
  EXPECT_EQ(before->find("\"history\""), std::string::npos);
  EXPECT_NE(before->find("\"review_status\": \"Prüfvorschlag ohne Fachfreigabe\""), std::string::npos);

  // Recording stores the hashes and a history entry in the settings; from here on the same results
  // are written out.
  analyse::record_analysis_run(s.settings, s.model);
  auto after = analyse::build_analysis_model_json(s.model, s.settings, &results);
  ASSERT_TRUE(after);
  EXPECT_NE(after->find("\n  \"results\": {\n    \"flow\": {\n      \"Err\": "), std::string::npos);
  EXPECT_NE(after->find("\"history\": ["), std::string::npos);
  EXPECT_NE(after->find("\n  \"stale\": false\n}"), std::string::npos);

  // One changed input: stale, no results, the stored hashes as they were.
  s.settings.groups[1].values[0].number = 22;
  auto stale = analyse::build_analysis_model_json(s.model, s.settings, &results);
  ASSERT_TRUE(stale);
  EXPECT_NE(stale->find("\n  \"results\": null,\n"), std::string::npos);
  EXPECT_NE(stale->find("\n  \"stale\": true\n}"), std::string::npos);
  // The hash in the text is still that of the recorded run, not one taken from the changed input;
  // the difference between the two is what makes the model stale.
  EXPECT_NE(stale->find("\"inputs_hash\": \"" + s.settings.inputs_hash + "\""), std::string::npos);

  s.settings.date = "2026-13-01";
  // Results are optional and may be null. The invalid date alone makes the call fail, with the
  // same message that saving a plan gives.
  auto bad = analyse::build_analysis_model_json(s.model, s.settings, nullptr);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text, "Sonnendatum als JJJJ-MM-TT eingeben.");
}

TEST(AnalysisModelFile, ANewFileEveryTime) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-analyse");
  Storey s;
  const std::string path = (dir / analyse::analysis_model_file_name).string();
  auto first = analyse::write_analysis_model_file(path, s.model, s.settings, nullptr);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(*first, "Analysemodell lokal gespeichert · " + path);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The file holds exactly the built text, with nothing added at its end.
  EXPECT_EQ(text, *analyse::build_analysis_model_json(s.model, s.settings, nullptr));
  // Model and settings are unchanged, yet the second write is refused: the name being taken is
  // enough, whatever the content.
  auto second = analyse::write_analysis_model_file(path, s.model, s.settings, nullptr);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text, "Datei existiert. Bitte neuen Namen wählen.");
  // A missing folder is an error and is not created. Only the presence of a message is checked,
  // not its wording.
  auto missing =
      analyse::write_analysis_model_file((dir / "fehlt" / "a.json").string(), s.model, s.settings, nullptr);
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().text.empty());
  fs::remove_all(dir);
}

}  // namespace
