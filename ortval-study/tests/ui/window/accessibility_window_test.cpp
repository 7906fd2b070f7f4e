// The study window on a private session's accessibility bus, as a screen reader (a child process) meets
// it: the seventeen navigation entries in the window's language with the open page selected, and a
// reader's click on "Bauteile" opens that page as the user's click would.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-study/src/entry/start.hpp"
#include "ortval-study/src/ui/window/window.hpp"

namespace {

namespace fs = std::filesystem;
namespace fenster = plattform::fenster;
using studie::study::StudyPage;
using studie::study::StudyState;

std::string run_reader(const std::string& args) {
  std::string command = "'" ORTVAL_ZUGANG_LESER "' '";
  command += studie::entry::app_id;
  command += "' ";
  command += args;
  command += " 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    if (::pclose(p) != 0) out += "(exit)";
  }
  return out;
}

TEST(StudyWindowAccessibility, AReaderListsTheNavigationAndOpensAPage) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-zugang");
  fs::create_directories(dir / "home");
  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("ORTVAL_BP_HOME", (dir / "Studien").c_str(), 1);

  std::future<std::string> reader;
  std::string listed, fitted = "(not fitted)", after_click;
  int stage = 0, frames = 0;
  // Frames come fast while nothing waits; the readers do not, on a busy test machine.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const studie::software_window::FrameHook hook = [&](StudyState& s) {
    fenster::request_repaint_after(std::chrono::milliseconds(20));
    if (++frames > 3 && std::chrono::steady_clock::now() > give_up) {
      s.close_confirmed = true;
      return fenster::request_close();
    }
    const bool ready =
        reader.valid() && reader.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    // The building page adds twelve regions to the seventeen navigation entries: the segments of the
    // language, variant, view and object switches and the fit region; the parts page adds eleven, and a
    // region for each of the 35 rows its table shows in this window.
    if (stage == 0 && frames > 3) {
      reader = std::async(std::launch::async, [] { return run_reader("--count 29"); });
      stage = 1;
    } else if (stage == 1 && ready) {
      listed = reader.get();
      s.volume_view.zoom = 1.7f;
      reader = std::async(std::launch::async, [] { return run_reader("--count 29 --click Einpassen"); });
      stage = 5;
    } else if (stage == 5 && ready && s.volume_view.zoom == 1.0f) {
      fitted = reader.get();
      reader = std::async(std::launch::async, [] { return run_reader("--count 29 --click Bauteile"); });
      stage = 2;
    } else if (stage == 2 && ready) {
      after_click = reader.get();
      stage = 3;
    } else if (stage == 3 && s.page == StudyPage(1)) {
      reader = std::async(std::launch::async, [] { return run_reader("--count 63"); });
      stage = 4;
    } else if (stage == 4 && ready) {
      after_click = reader.get();
      s.close_confirmed = true;
      fenster::request_close();
    }
  };
  std::string out;
  auto ok = studie::entry::start_physics_app({}, out, [&](auto study, auto path, const auto& options) {
    return studie::software_window::open_study_window(std::move(study), std::move(path), options, hook);
  });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(listed.substr(0, listed.find('\n', listed.find('\n') + 1) + 1), "Gebäude\t1\t0\nBauteile\t0\t0\n")
      << listed;
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 29) << listed;
  EXPECT_NE(listed.find("DE\t1\t0\nIT\t0\t0\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("Wärmebrücken\t0\t0\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("Einpassen\t0\t0\n"), std::string::npos) << listed;
  EXPECT_EQ(fitted, "");
  EXPECT_EQ(after_click.substr(0, after_click.find('\n', after_click.find('\n') + 1) + 1),
            "Gebäude\t0\t0\nBauteile\t1\t0\n")
      << after_click;
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
