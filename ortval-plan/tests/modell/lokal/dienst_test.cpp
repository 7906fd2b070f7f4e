#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace {

using namespace ortval::lokal;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sets variables for one test and puts the old values back.
class Env {
 public:
  void set(const char* name, const std::string& value) {
    keep(name);
    ::setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    keep(name);
    ::unsetenv(name);
  }
  ~Env() {
    for (auto& [name, value] : old_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

 private:
  void keep(const char* name) {
    const char* v = std::getenv(name);
    old_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

// A clock that each 200 ms sleep moves on by one second (sleeping 10 ms for real, so the server is really
// polled), and the 110 s wait passes in about a second.
struct FastClock {
  Clock::time_point t = Clock::now();
  WaitClock clock() {
    return {[this] { return t; },
            [this](Clock::duration) {
              std::this_thread::sleep_for(10ms);
              t += 1s;
            }};
  }
};

class StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder("ortval-lokal");
    std::ofstream(dir / "model.gguf") << "GGUF";
    env.unset("ORTVAL_LLM_PORT");
    env.set("ORTVAL_LLAMA_SERVER", ORTVAL_LLAMA_STANDIN);
    env.set("ORTVAL_GGUF", (dir / "model.gguf").string());
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  Env env;
};

TEST(LocalPort, Table) {
  const std::pair<const char*, int> cases[] = {{"+8080", 8080},
                                               {"8080", 8080},
                                               {"65535", 65535},
                                               {"1", 1},
                                               {"0", -1},
                                               {"+", -1},
                                               {"-1", -1},
                                               {"65536", -1},
                                               {"", -1},
                                               {" 8080", -1},
                                               {"8080 ", -1},
                                               {"80a", -1},
                                               {"++80", -1},
                                               {"0000080", -1}};
  for (auto [text, port] : cases) {
    auto r = parse_local_port(text);
    if (port < 0) {
      ASSERT_FALSE(r.has_value()) << text;
      EXPECT_EQ(r.error().text, "Ungültiger lokaler KI-Port");
    } else {
      ASSERT_TRUE(r.has_value()) << text;
      EXPECT_EQ(*r, port);
    }
  }
}

TEST(LocalService, ExternalPortStartsNothingAndNamesTheConfiguredModel) {
  Env env;
  env.set("ORTVAL_LLM_PORT", "+8080");
  env.unset("ORTVAL_LLM_MODEL");
  auto s = start_local_model_service();
  ASSERT_TRUE(s.has_value());
  EXPECT_FALSE(s->server.has_value());
  EXPECT_EQ(local_model_name(*s), (LocalModelEndpoint{8080, ""}));
  env.set("ORTVAL_LLM_MODEL", "qwen");
  EXPECT_EQ(local_model_name(*s).model, "qwen");
  env.set("ORTVAL_LLM_PORT", "65536");
  EXPECT_EQ(start_local_model_service().error().text, "Ungültiger lokaler KI-Port");
}

TEST_F(StandIn, MissingOrFolderModelFileIsRefused) {
  env.set("ORTVAL_GGUF", dir.string());
  auto s = start_local_model_service();
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().text,
            "Lokales Modell fehlt. ORTVAL_LLAMA_SERVER und ORTVAL_GGUF setzen oder ORTVAL_LLM_PORT für einen "
            "lokalen Dienst wählen.");
  env.set("ORTVAL_GGUF", (dir / "missing.gguf").string());
  EXPECT_FALSE(start_local_model_service().has_value());
}

TEST_F(StandIn, StartedServerAnswersHealthAndEndsWithItsLastHolder) {
  env.set("STANDIN_UNHEALTHY", "3");
  env.set("ORTVAL_LLM_MODEL", "ignored");
  auto s = start_local_model_service();
  ASSERT_TRUE(s.has_value()) << s.error().text;
  ASSERT_TRUE(s->server.has_value());
  EXPECT_EQ(local_model_name(*s), (LocalModelEndpoint{s->port, "ortval-local"}));
  const pid_t pid = s->server->pid();
  {
    SharedLocalModelService shared = std::make_shared<LocalModelService>(std::move(*s));
    SharedLocalModelService second = shared;
    shared.reset();
    EXPECT_EQ(::kill(pid, 0), 0);
  }
  EXPECT_NE(::kill(pid, 0), 0);
}

TEST_F(StandIn, EarlyExitIsReportedWithItsStatus) {
  env.set("STANDIN_EXIT", "1");
  auto start = Clock::now();
  auto s = start_local_model_service();
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().text, "Der lokale Modelldienst wurde vorzeitig beendet (exit code: 1).");
  EXPECT_LT(Clock::now() - start, 2s);
}

TEST_F(StandIn, UnhealthyServerIsKilledAtTheDeadline) {
  // 503 forever, and a 200 status in HTTP/1.0, are both not healthy.
  for (const char* health : {"HTTP/1.1 200 OK", "HTTP/1.0 200 OK"}) {
    env.set("STANDIN_UNHEALTHY", health[7] == '1' ? "1000000" : "0");
    env.set("STANDIN_HEALTH", health);
    FastClock fast;
    auto s = start_local_model_service(fast.clock());
    ASSERT_FALSE(s.has_value()) << health;
    EXPECT_EQ(s.error().text, "Der lokale Modelldienst antwortet nicht rechtzeitig.");
  }
}

// Only a listener of the started child's own process group is the server (a wrapper that forks it counts);
// another program that holds the chosen port and answers the health check is refused, and the child ended.
TEST_F(StandIn, AnswerFromOutsideTheStartedServerIsRefused) {
  env.set("STANDIN_UNHEALTHY", "0");
  env.set("STANDIN_FORKED", "group");
  auto wrapped = start_local_model_service();
  EXPECT_TRUE(wrapped.has_value()) << wrapped.error().text;

  env.set("STANDIN_FORKED", "session");
  auto start = Clock::now();
  auto s = start_local_model_service();
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(
      s.error().text,
      "Der Port des lokalen Modelldienstes ist von einem anderen Programm belegt. Bitte erneut versuchen.");
  EXPECT_LT(Clock::now() - start, 5s);
}

TEST_F(StandIn, ServerArgumentsAreTheFixedEighteen) {
  auto args = server_arguments(4242, "/m.gguf");
  ASSERT_EQ(args.size(), 18u);
  EXPECT_EQ(args[4], "4242");
  EXPECT_EQ(args[15], "ortval-local");
  EXPECT_EQ(args[16], "-m");
  EXPECT_EQ(args[17], "/m.gguf");
}

TEST(LocalFiles, EnvironmentPathsAreTakenUnchanged) {
  Env env;
  env.set("ORTVAL_LLAMA_SERVER", "rel/server");
  env.set("ORTVAL_GGUF", "x.gguf");
  EXPECT_EQ(locate_local_model_files(), (LocalModelFiles{"rel/server", "x.gguf"}));
  env.unset("ORTVAL_LLAMA_SERVER");
  env.unset("ORTVAL_GGUF");
  auto files = resolve_local_model_paths("/rt");
  EXPECT_EQ(files, (LocalModelFiles{"/rt/b13171/llama-server", "/rt/Qwen3.5-9B-Q4_K_M.gguf"}));
}

}  // namespace
