#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Plattform/netz/netz.hpp"
#include "Plattform/prozess/prozess.hpp"

namespace {

using namespace plattform;
using namespace std::chrono_literals;

prozess::ExitStatus run(std::vector<std::string> args) {
  auto child = prozess::spawn({.program = "/bin/sh", .args = std::move(args)});
  EXPECT_TRUE(child.has_value());
  return child->wait();
}

TEST(Prozess, ExitStatusIsWorded) {
  EXPECT_EQ(run({"-c", "exit 3"}).text(), "exit code: 3");
  EXPECT_EQ(run({"-c", "kill -9 $$"}).text(), "signal: 9");
  EXPECT_EQ((prozess::ExitStatus{false, static_cast<int>(0xC0000005u)}.text()), "exit code: 0xc0000005");
}

TEST(Prozess, MissingProgramFailsWithTheSystemText) {
  auto child = prozess::spawn({.program = "/nonexistent/llama-server"});
  ASSERT_FALSE(child.has_value());
  EXPECT_FALSE(child.error().empty());
}

TEST(Prozess, ReleaseKillsTheWholeGroupAndReaps) {
  // The shell starts a grandchild in the same group; dropping the handle must end both.
  auto child = prozess::spawn({.program = "/bin/sh", .args = {"-c", "sleep 60 & wait"}, .pipe_stdout = true});
  ASSERT_TRUE(child.has_value());
  const pid_t group = child->pid();
  ASSERT_FALSE(child->try_wait()->has_value());
  child->release();
  // The orphaned grandchild is reaped by init a moment later.
  for (int i = 0; i < 200 && ::kill(-group, 0) == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_NE(::kill(-group, 0), 0);
}

TEST(Prozess, PipesAndEnvironmentReachTheChild) {
  auto child = prozess::spawn({.program = "sh",
                               .args = {"-c", "printf %s \"$ORTVAL_PROBE\""},
                               .pipe_stdout = true,
                               .set_env = {{"ORTVAL_PROBE", "läuft"}}});
  ASSERT_TRUE(child.has_value());
  int fd = child->take_stdout();
  std::string out;
  char buf[64];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  EXPECT_TRUE(child->wait().success());
  EXPECT_EQ(out, "läuft");
}

TEST(Netz, RefusedAndFreePort) {
  auto port = netz::free_loopback_port();
  ASSERT_TRUE(port.has_value());
  auto s = netz::connect_loopback(*port, 450ms);
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().kind, netz::IoError::Kind::refused);
  auto l = netz::Listener::open(0);
  ASSERT_TRUE(l.has_value());
  auto c = netz::connect_loopback(l->port(), 450ms);
  ASSERT_TRUE(c.has_value());
  auto peer = l->accept(1s);
  ASSERT_TRUE(peer.has_value());
  ASSERT_TRUE(peer->write_all("ok").has_value());
  char buf[4];
  ASSERT_TRUE(c->set_read_timeout(1s).has_value());
  EXPECT_EQ(*c->read_some(buf, sizeof buf), 2u);
  (void)c->set_read_timeout(20ms);
  auto timed = c->read_some(buf, 1);
  ASSERT_FALSE(timed.has_value());
  EXPECT_EQ(timed.error().kind, netz::IoError::Kind::timed_out);
}

}  // namespace
