// The detail assistant's self-test on the model-server stand-in: the result file of a passing run, the
// numbers compared as numbers, a proposal that changes the drawn wall, and no server at all.
#include "ortval-plan/src/programm/assistenz/probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

namespace fs = std::filesystem;
using ortval::assistenz::run_detail_selftest_entry;

struct Base {
  fs::path path;
  explicit Base(const std::string& name)
      : path(ortval::test_files::make_temp_folder("ortval-detailbasis-" + name)) {
    fs::create_directories(path / "Test");
  }
  ~Base() { fs::remove_all(path); }
  std::string text() const {
    std::ifstream in(path / "Test" / "Detail-KI.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

std::string answer(const std::string& set) {
  return "{\"set\":{" + set + "},\"reason\":\"Fensterbank nach Auftrag.\",\"check\":\"Anschluss prüfen.\"}";
}

TEST(DetailSelfTest, PassingProposalsWriteTheReport) {
  for (const char* set : {"\"projection\":60,\"slope\":6", "\"projection\":60.0,\"slope\":6.0"}) {
    SCOPED_TRACE(set);
    ortval::fixtures::StandIn standin("detailtest-gut");
    standin.answer({answer(set)});
    Base base("gut");
    ASSERT_EQ(run_detail_selftest_entry(base.path), 0) << base.text();
    const std::string text = base.text();
    EXPECT_NE(text.find("{\n  \"Ok\": {\n    \""), std::string::npos) << text;
    const auto file = nlohmann::json::parse(text);
    const auto& ok = file.at("Ok");
    EXPECT_TRUE(ok.at("sekunden").is_number_unsigned());
    const auto& note = ok.at("bericht");
    EXPECT_EQ(note.at("id"), 18);
    EXPECT_EQ(note.at("wall"), 6);
    EXPECT_EQ(note.at("ai"), true);
    EXPECT_EQ(note.at("after").at("projection"), 60.0);
    EXPECT_EQ(note.at("after").at("slope"), 6.0);
    EXPECT_EQ(note.at("request"), ortval::assistenz::detail_selftest_order);
    ASSERT_EQ(standin.requests().size(), 1u);
    // The stand-in was ended with the service: nothing but the result file is left in the test folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(base.path / "Test"), fs::directory_iterator{}), 1);
  }
}

TEST(DetailSelfTest, FailuresAreTheErrResult) {
  {
    // Thicker insulation keeps the sill values but changes the drawn wall.
    ortval::fixtures::StandIn standin("detailtest-wand");
    standin.answer({answer("\"projection\":60,\"slope\":6,\"insulation\":200")});
    Base base("wand");
    EXPECT_EQ(run_detail_selftest_entry(base.path), 1);
    const auto file = nlohmann::json::parse(base.text());
    const std::string message = file.at("Err");
    EXPECT_EQ(message.rfind("Maßauftrag nicht eingehalten. [\"", 0), 0u) << message;
    EXPECT_TRUE(message.ends_with("\"]")) << message;
    EXPECT_NE(message.find("Dämmung"), std::string::npos) << message;
  }
  {
    ortval::fixtures::StandIn standin("detailtest-ohne");
    Base base("ohne");
    ::setenv("ORTVAL_LLAMA_SERVER", (base.path / "kein-server").c_str(), 1);
    ::setenv("ORTVAL_GGUF", (base.path / "kein-modell.gguf").c_str(), 1);
    EXPECT_EQ(run_detail_selftest_entry(base.path), 1);
    const auto file = nlohmann::json::parse(base.text());
    EXPECT_NE(file.at("Err").get<std::string>().find("ORTVAL_GGUF"), std::string::npos) << base.text();
  }
  {
    // Without its test folder the run reports the failure instead of writing elsewhere.
    ortval::fixtures::StandIn standin("detailtest-ordner");
    standin.answer({answer("\"projection\":60,\"slope\":6")});
    Base base("ordner");
    fs::remove_all(base.path / "Test");
    EXPECT_EQ(run_detail_selftest_entry(base.path), 1);
    EXPECT_FALSE(fs::exists(base.path / "Test"));
  }
}

}  // namespace
