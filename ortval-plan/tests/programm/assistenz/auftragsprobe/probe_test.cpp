// The assistant order probe: the window and move targets with their tolerances, and whole runs against the
// model-server stand-in that pass, fail on a window moved twice, or cannot start the service.
#include "ortval-plan/src/programm/assistenz/auftragsprobe/probe.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace ortval::probe {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

const char* const window_answer =
    R"({"ops":[{"op":"add","item":{"id":0,"kind":"window","a":{"x":3,"y":2},"b":{"x":5,"y":2},)"
    R"("thick":0.24,"height":1.5,"sill":0.9,"host":1}}]})";
const char* const move_answer = R"({"ops":[{"op":"move","id":1,"dx":0.4,"dy":0}]})";

TEST(AssistantOrderProbe, WindowAndMoveTargets) {
  const std::vector<Item> plan = probe_plan().value();
  ASSERT_EQ(plan.size(), 1u);
  const Item wall = plan[0];
  EXPECT_EQ(wall.id, 1u);
  auto with_window = [&](double ax, double bx, double height = 3.0) {
    Item w = wall;
    w.height = height;
    Item win{{ax, 2}, {bx, 2}, 0.24, 1.5, 0.9, 2, 1, Kind::window, false};
    return std::vector<Item>{w, win};
  };
  struct Case {
    std::vector<Item> after;
    bool passes;
  };
  const Case cases[] = {
      {with_window(3.0, 5.0), true},
      {with_window(3.0005, 5.0005), true},
      {with_window(3.002, 5.0), false},
      {with_window(3.0, 5.0, 3.2), false},  // the wall changed as well
      {plan, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check_probe_window(c.after, wall),
              c.passes ? std::nullopt : std::optional<std::string>("Fensterposition oder Maße falsch"));

  std::vector<Item> moved = with_window(3.4, 5.4);
  moved[0].a.x = 0.4, moved[0].b.x = 8.4;
  EXPECT_EQ(check_probe_move(moved), std::nullopt);
  moved[1].a.x = 3.8;  // the window moved once more by itself
  EXPECT_EQ(check_probe_move(moved), "Bewegung falsch");
}

TEST(AssistantOrderProbe, RunsAgainstTheStandIn) {
  {
    fixtures::StandIn standin("probe-pass");
    standin.answer({window_answer, move_answer});
    std::ostringstream out;
    EXPECT_EQ(run_assistant_order_probe(out), std::nullopt) << out.str();
    const std::string log = out.str();
    for (const char* line :
         {"Lokales Modell bereit nach ", "Fensterprüfung OK nach ", "Mitgeführte Öffnung OK nach "})
      EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    const auto requests = standin.requests();
    ASSERT_EQ(requests.size(), 2u);
  }
  {
    fixtures::StandIn standin("probe-twice");
    standin.answer(
        {window_answer,
         R"({"ops":[{"op":"move","id":1,"dx":0.4,"dy":0},{"op":"move","id":2,"dx":0.4,"dy":0}]})"});
    std::ostringstream out;
    EXPECT_EQ(run_assistant_order_probe(out), "Bewegung falsch") << out.str();
  }
  {
    fixtures::StandIn standin("probe-no-server");
    ::setenv("ORTVAL_LLAMA_SERVER", (standin.dir / "fehlt").c_str(), 1);
    std::ostringstream out;
    auto failed = run_assistant_order_probe(out);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->empty());
    EXPECT_EQ(out.str(), "");
  }
}

// Another user may have planted a link under the name a stand-in folder used to get (its name and the process
// id): the stand-in makes a private folder of its own and writes nothing through the link.
TEST(StandInFolder, APlantedLinkIsNotFollowed) {
  namespace fs = std::filesystem;
  const test_files::TempFolder victim("ortval-fremd");
  const fs::path planted = fs::temp_directory_path() / ("ortval-gepflanzt-" + std::to_string(::getpid()));
  fs::create_directory_symlink(victim.path(), planted);
  {
    fixtures::StandIn standin("gepflanzt");
    EXPECT_FALSE(fs::is_symlink(standin.dir));
    EXPECT_EQ(fs::status(standin.dir).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  EXPECT_TRUE(fs::is_empty(victim.path()));
  fs::remove(planted);
}

}  // namespace
}  // namespace ortval::probe
