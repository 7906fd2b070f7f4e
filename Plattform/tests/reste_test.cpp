// Leftover work files: which names count as a writer's, and which files a sweep may remove.
#include "Plattform/dateisystem/reste.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace plattform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string hex(long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lx", v);
  return buf;
}

// The id of a process that has ended and been reaped.
long ended_process() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

TEST(WorkFileNames, WriterIsReadFromTheStamp) {
  struct Case {
    const char* name;
    long writer;
  };
  const Case cases[] = {
      {".ortval-O-18f3a2b4c5d6e7f-3039.oplan", 0x3039},
      {".ortval-O-18f3a2b4c5d6e7f-3039-00ff.oplan", 0x3039},
      {".ortval-O-12345-1767225600123456789.oplan", 12345},  // decimal, the process first
      {".ortval-O-1767225600123456789-12345.oplan", 12345},  // decimal, the clock first
      {".ortval-O-12345-176722560012345678.oplan", -1},      // neither field holds decimal nanoseconds
      {".ortval-O-abc.oplan", 0},                            // an earlier build's name without a writer
      {".ortval-O-18f3-3039.oplanx", -1},
      {".ortval-O-18F3-3039.oplan", -1},
      {".ortval-O--3039.oplan", -1},
      {".ortval-O-1-2-3-4.oplan", -1},
      {".ortval-O-1-123456789.oplan", -1},
      {".ortval-O-1-0.oplan", -1},
      {".ortval-O-.oplan", -1},
      {"Projekt.oplan", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(work_file_writer(c.name, ".ortval-O-", ".oplan"), c.writer) << c.name;
}

TEST(WorkFileSweep, OnlyOldFilesOfEndedWritersGo) {
  std::string pattern = (fs::temp_directory_path() / "ortval-reste-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  const std::string dead = hex(ended_process()), alive = hex(::getpid());
  struct Case {
    std::string name;
    std::chrono::hours age;
    bool swept;
  };
  const Case cases[] = {
      {".ortval-O-1-" + dead + ".oplan", 2h, true},
      {".ortval-O-1-" + dead + ".oplan-journal", 2h, true},
      {".ortval-O-2-" + dead + ".oplan", 0h, false},   // written a moment ago
      {".ortval-O-3-" + alive + ".oplan", 2h, false},  // its writer still runs
      {".ortval-O-4-" + dead + ".tmp", 2h, false},     // another writer's suffix
      {"Projekt-1-" + dead + ".oplan", 2h, false},     // not a work file
      {".ortval-O-abc.oplan", 2h, false},              // no writer in the name: only after a week
      {".ortval-O-abd.oplan", 24h * 8, true},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / c.name) << "x";
    fs::last_write_time(dir / c.name, fs::file_time_type::clock::now() - c.age);
  }
  fs::create_directory(dir / (".ortval-O-5-" + dead + ".oplan"));
  fs::last_write_time(dir / (".ortval-O-5-" + dead + ".oplan"), fs::file_time_type::clock::now() - 2h);
  fs::create_symlink(dir / cases[2].name, dir / (".ortval-O-6-" + dead + ".oplan"));
  const fs::path foreign = dir / (".ortval-O-7-" + dead + ".oplan");  // another user's, where one can be made
  std::ofstream(foreign) << "x";
  fs::last_write_time(foreign, fs::file_time_type::clock::now() - 2h);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }

  EXPECT_EQ(sweep_stale_work_files(dir.string(), ".ortval-O-", {".oplan", ".oplan-journal"}),
            ::geteuid() == 0 ? 3u : 4u);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.swept) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / (".ortval-O-5-" + dead + ".oplan")));
  EXPECT_TRUE(fs::is_symlink(dir / (".ortval-O-6-" + dead + ".oplan")));
  EXPECT_EQ(fs::exists(foreign), ::geteuid() == 0);
  EXPECT_EQ(sweep_stale_work_files((dir / "fehlt").string(), ".ortval-O-", {".oplan"}), 0u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plattform
