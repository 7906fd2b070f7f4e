#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/netz/netz.hpp"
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
                                               {"0000080", 80},
                                               {"0065536", -1},
                                               {"18446744073709551696", -1}};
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
  // A port text that is not UTF-8 counts as not set: the program looks for a server of its own.
  env.set("ORTVAL_LLM_PORT",
          "\xff"
          "80");
  env.set("ORTVAL_LLAMA_SERVER", "/nonexistent/llama-server");
  EXPECT_EQ(start_local_model_service().error().text,
            "Lokales Modell fehlt. ORTVAL_LLAMA_SERVER und ORTVAL_GGUF setzen oder ORTVAL_LLM_PORT für einen "
            "lokalen Dienst wählen.");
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

// A listener on 127.0.0.1:port of this test process, beside the TIME_WAIT the server's health answers left.
int impostor_on(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The processes of a group but its leader.
std::vector<pid_t> group_members_but(pid_t leader) {
  std::vector<pid_t> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(leader)) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    long parent = 0, group = 0;
    if (rest >> state >> parent >> group && group == leader) out.push_back(pid_t(std::stol(name)));
  }
  return out;
}

// The started server is killed from outside (its child left unreaped for the service to find), or only the
// process that listens dies while the started wrapper runs on, and another program listens on the port: no
// exchange goes there. The held service starts a new server for all its holders, or, when none starts, says
// so and names no port; a later exchange starts it then. A server that holds its port is taken as it is.
TEST_F(StandIn, EndedServerIsStartedAgainNeverTrustedOnItsOldPort) {
  env.set("STANDIN_UNHEALTHY", "0");
  for (const char* way : {"killed", "listener ended"}) {
    SCOPED_TRACE(way);
    const bool wrapped = way[0] == 'l';
    if (wrapped)
      env.set("STANDIN_FORKED", "group");
    else
      env.unset("STANDIN_FORKED");
    auto s = start_local_model_service();
    ASSERT_TRUE(s.has_value()) << s.error().text;
    SharedLocalModelService held = std::make_shared<LocalModelService>(std::move(*s));
    SharedLocalModelService other_holder = held;
    ASSERT_TRUE(start_local_model_if_needed(held));
    const std::uint16_t old_port = held->port;
    const pid_t old_pid = held->server->pid();
    if (wrapped)
      for (pid_t member : group_members_but(old_pid)) ::kill(member, SIGKILL);
    else
      ::kill(-old_pid, SIGKILL);
    while (plattform::netz::listening_port_holder(old_port, old_pid) != plattform::netz::PortHolder::none)
      std::this_thread::sleep_for(5ms);
    const int impostor = impostor_on(old_port);
    ASSERT_GE(impostor, 0) << std::strerror(errno);

    env.set("ORTVAL_GGUF", (dir / "fehlt.gguf").string());
    auto refused = start_local_model_if_needed(held);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text,
              "Der lokale Modelldienst war beendet und ließ sich nicht neu starten. Lokales Modell fehlt. "
              "ORTVAL_LLAMA_SERVER und ORTVAL_GGUF setzen oder ORTVAL_LLM_PORT für einen lokalen Dienst "
              "wählen.");
    EXPECT_NE(local_model_name(*other_holder).port, old_port);
    EXPECT_NE(::kill(old_pid, 0), 0);  // the wrapper ended with its group

    env.set("ORTVAL_GGUF", (dir / "model.gguf").string());
    ASSERT_TRUE(start_local_model_if_needed(held));
    ASSERT_TRUE(other_holder->server.has_value());
    const pid_t new_pid = other_holder->server->pid();
    EXPECT_NE(new_pid, old_pid);
    EXPECT_NE(local_model_name(*other_holder).port, old_port);
    EXPECT_EQ(local_model_name(*other_holder).model, "ortval-local");
    pollfd p{impostor, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0);  // nobody asked the impostor
    ::close(impostor);
    ASSERT_TRUE(start_local_model_if_needed(other_holder));
    EXPECT_EQ(held->server->pid(), new_pid);
  }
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
