// Private folders: made or closed to other users, and refused when they are not this user's own folder.
#include "Plattform/dateisystem/privat.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace plattform {
namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path dir;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "ortval-privat-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(dir); }
};

unsigned mode_of(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(PrivateFolder, AnOpenFolderOfOursAndItsFilesAreClosed) {
  Folder f;
  const fs::path made = f.dir / "neu" / "Depot";
  ASSERT_TRUE(create_private_folder(made.string()));
  EXPECT_EQ(mode_of(made), 0700u);

  // As an earlier build left it: the folder and its files open to everyone.
  const fs::path old = f.dir / "plan.oplan.Daten";
  fs::create_directory(old);
  ::chmod(old.c_str(), 0755);
  std::ofstream(old / "a.bin") << "a";
  ::chmod((old / "a.bin").c_str(), 0644);
  std::ofstream(old / "b.bin") << "b";
  ::chmod((old / "b.bin").c_str(), 0444);
  fs::create_directory(old / "Unterordner");
  ::chmod((old / "Unterordner").c_str(), 0755);
  ASSERT_TRUE(create_private_folder(old.string()));
  EXPECT_EQ(mode_of(old), 0700u);
  EXPECT_EQ(mode_of(old / "a.bin"), 0600u);
  EXPECT_EQ(mode_of(old / "b.bin"), 0400u);  // read-only stays read-only
  EXPECT_EQ(mode_of(old / "Unterordner"), 0755u);
}

TEST(PrivateFolder, LinksFilesAndOtherUsersFoldersAreRefused) {
  Folder f;
  fs::create_directory(f.dir / "ziel");
  ::chmod((f.dir / "ziel").c_str(), 0755);
  fs::create_directory_symlink(f.dir / "ziel", f.dir / "link");
  EXPECT_FALSE(create_private_folder((f.dir / "link").string()));
  EXPECT_EQ(mode_of(f.dir / "ziel"), 0755u);
  std::ofstream(f.dir / "datei") << "x";
  EXPECT_FALSE(create_private_folder((f.dir / "datei").string()));

  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  const fs::path foreign = f.dir / "fremd";
  fs::create_directory(foreign);
  ::chmod(foreign.c_str(), 0755);
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  auto refused = create_private_folder(foreign.string());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "Der Ordner „" + foreign.string() +
                "“ gehört einem anderen Benutzer und wird nicht verwendet. Bitte einen "
                "eigenen Ordner wählen.");
  EXPECT_EQ(mode_of(foreign), 0755u);
}

}  // namespace
}  // namespace plattform
