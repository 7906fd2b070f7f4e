// State files of other instances picked from a folder listing: the caller's own file, wrong spellings,
// folders and symbolic links stay out.
#include "ortval-plan/src/daten/aufnahme/lokal/state_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "Grundlage/tests/support/temp_folder.hpp"

namespace {
namespace fs = std::filesystem;

// Fills a temporary folder with names that fit or narrowly miss the pattern, then offers each
// entry to the selection along with the caller's own file. The names go into a set because a
// folder listing has no fixed order.
TEST(OtherStateFiles, Selection) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-state-files");
  for (const char* name : {"Sitzung-a.stand",
                           "Sitzung-.stand",
                           "Sitzung-eigen.stand",
                           "sitzung-b.stand",
                           "Sitzung-c.Stand",
                           "Sitzung-d.stand.bak",
                           "Sitz.stand"})
    std::ofstream(dir / name) << "x";
  fs::create_directory(dir / "Sitzung-ordner.stand");
  // Name and target would both qualify, so being a link is what excludes it.
  fs::create_symlink(dir / "Sitzung-a.stand", dir / "Sitzung-link.stand");
  std::set<std::string> selected;
  for (const auto& entry : fs::directory_iterator(dir))
    if (auto s = ortval::aufnahme::select_other_state_file(entry, dir / "Sitzung-eigen.stand")) {
      selected.insert(s->path.filename().string());
      // The time is the file clock's raw tick count, not converted to another clock.
      EXPECT_EQ(s->written, fs::last_write_time(s->path).time_since_epoch().count());
    }
  // An empty middle part of the name is accepted.
  EXPECT_EQ(selected, (std::set<std::string>{"Sitzung-.stand", "Sitzung-a.stand"}));
  fs::remove_all(dir);
}

}  // namespace
