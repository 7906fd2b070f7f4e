// The journal self-test: invalid offsets refused without a trace, and one whole run (without the large
// office park) in a test folder that already holds two runs, its files read back.
#include "ortval-plan/src/programm/journal/probe/probe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;
namespace json = grundlage::json;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so it shows up as
// a failed comparison or parse in the caller.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives nullptr both for a value that is no object and for an absent key. The pointer leads into v
// and is valid only while v lives.
const json::Value* member(const json::Value& v, std::string_view key) {
  const auto* o = v.get<json::Object>();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

TEST(JournalTest, InvalidOffsetsLeaveNothing) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  if (sample->model.meta.uid.empty()) sample->model.meta.uid = ausgabe::Meta{}.uid;
  app::EditorState s;
  app::install_project(s, sample->working, sample->model, "Wohnhaus mit Anbau");
  // NaN needs its own case because each ordered comparison with it is false, so a plain limit
  // check could let it pass; 1e-9 is positive but still refused.
  for (double bad : {0.0, std::nan(""), 1e-9, double(INFINITY)}) {
    auto out = move_test_openings(s, bad);
    ASSERT_FALSE(out) << bad;
    EXPECT_EQ(out.error().text, "Gib einen gültigen Versatz in Metern an.") << bad;
  }
  // A finite offset well above zero is refused too, though its message is left open here.
  EXPECT_FALSE(move_test_openings(s, 30));
  // All five calls worked on the same state, so one look at the end shows that none of them left
  // an undo step or advanced the stamp.
  EXPECT_TRUE(s.document.history.undo.empty());
  EXPECT_EQ(s.document.stamp.state, 0u);
  EXPECT_EQ(expect_refusal({}).error().text, "Konflikt übergangen.");
}

TEST(JournalTest, WholeRunWithTheSmallOfficePark) {
  // mkdtemp overwrites the six X in place, so it needs a writable string and not a literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "ortval-journal-XXXXXX").string();
  const std::filesystem::path tests = ::mkdtemp(pattern.data());
  std::filesystem::create_directory(tests / "0.9.9-01");
  std::filesystem::create_directory(tests / "0.9.9-02");

  auto run = run_journal_test(tests, false);
  ASSERT_TRUE(run) << run.error().text;
  EXPECT_EQ(read(tests / "Letzter-Test.txt"), "0.9.9-03");
  EXPECT_TRUE(std::filesystem::is_empty(tests / "0.9.9-01")) << "earlier runs stay untouched";

  auto loaded =
      modellkern::speicher::load_project_file((tests / "0.9.9-03" / "Zwei-Geschosse.oplan").string());
  ASSERT_TRUE(loaded) << loaded.error().text;
  EXPECT_EQ(loaded->revision.number, 5u);

  auto steps = json::parse_value(read(tests / "0.9.9-03" / "Schritte.json"));
  ASSERT_TRUE(steps) << steps.error().text;
  const json::Value* house = member(*steps, "wohnhaus");
  ASSERT_TRUE(house);
  // These pointers lead into the parsed steps, which must outlive them.
  const auto* refusals = member(*house, "zurueckgewiesen")->get<json::Array>();
  ASSERT_TRUE(refusals);
  EXPECT_EQ(refusals->size(), 3u);
  const auto* order = member(*member(*house, "auftrag"), "aenderungen")->get<json::Array>();
  ASSERT_TRUE(order);
  EXPECT_EQ(order->size(), 2u) << "one change on each of two storeys";
  EXPECT_EQ(*member(*member(*house, "anderer_entwurf"), "revisionen"),
            (json::Value(json::Array{std::uint64_t(0), std::uint64_t(2)})));

  const auto* office = member(*steps, "buero")->get<json::Array>();
  ASSERT_TRUE(office);
  // One entry only, because the run was started with false and leaves out the large park.
  ASSERT_EQ(office->size(), 1u);
  const json::Value& small = office->front();
  EXPECT_EQ(*member(small, "objekte"), json::Value(std::uint64_t(107904)));
  EXPECT_EQ(*member(small, "gehalten"), json::Value(std::uint64_t(100)));
  EXPECT_EQ(*member(small, "werte"), json::Value(std::uint64_t(200)));
  // 102 steps are recorded but 100 are held, with one undo time for each held step and two values
  // per held step, 200 in all.
  EXPECT_EQ(member(small, "schritte")->get<json::Array>()->size(), 102u);
  EXPECT_EQ(member(small, "zurueck_ms")->get<json::Array>()->size(), 100u);
  // A failed ASSERT returns before this line, so the folder then stays on disk.
  std::filesystem::remove_all(tests);
}

}  // namespace
