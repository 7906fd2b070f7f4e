// The program itself under a virtual display: "--bilder" takes its three pictures into a fresh run
// folder and closes the window; a run whose script is not built ends with exit code 2 and says what is
// missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Plattform/bild/png.hpp"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string output;
};

Outcome run_program(const std::string& flag) {
  Outcome o;
  const std::string command = std::string("LIBGL_ALWAYS_SOFTWARE=1 '") + ORTVAL_PLAN_PROGRAM + "' " + flag + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return o;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) o.output += buffer;
  int status = ::pclose(p);
  if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  return o;
}

std::set<fs::path> folders_in(const fs::path& parent) {
  std::set<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) out.insert(it->path());
  return out;
}

TEST(DailyCheckWindow, WorkflowPicturesAreStoredAndTheWindowCloses) {
  const fs::path parent = fs::path(ORTVAL_BASE_DIR) / "Test" / "Bilder";
  const std::set<fs::path> before = folders_in(parent);
  Outcome o = run_program("--bilder");
  ASSERT_EQ(o.exit_code, 0) << o.output;
  std::set<fs::path> fresh;
  for (const fs::path& p : folders_in(parent))
    if (!before.count(p)) fresh.insert(p);
  ASSERT_EQ(fresh.size(), 1u);
  const fs::path folder = *fresh.begin();
  for (const char* name : {"01 Grundriss.png", "02 Modell.png", "03 Zeichnen.png"}) {
    SCOPED_TRACE(name);
    std::ifstream in(folder / name, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto image = plattform::bild::decode_png(bytes);
    ASSERT_TRUE(image) << (image ? "" : image.error().text);
    EXPECT_EQ(image->width, 1440);
    EXPECT_EQ(image->height, 900);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image->rgba.size() && colours.size() < 50; i += 4 * 97)
      colours.insert(image->rgba[i] << 16 | image->rgba[i + 1] << 8 | image->rgba[i + 2]);
    EXPECT_GT(colours.size(), 10u);  // not a blank frame
  }
  EXPECT_FALSE(fs::exists(folder / "04 KI-Pruefung.png"));
  EXPECT_FALSE(fs::exists(folder / "Lauf.txt"));
  fs::remove_all(folder);
}

TEST(DailyCheckWindow, RunsNotBuiltEndWithWhatIsMissing) {
  for (const char* flag : {"--haus", "--treppe-ki"}) {
    Outcome o = run_program(flag);
    EXPECT_EQ(o.exit_code, 2) << flag << "\n" << o.output;
    EXPECT_NE(o.output.find(std::string("Lauf ") + flag + ": "), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("fehlt in diesem Programmstand."), std::string::npos) << o.output;
  }
}

}  // namespace
