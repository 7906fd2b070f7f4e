// The chooser's folder listing and the local-path rule against a given mount table.
#include "Plattform/dateisystem/ordner.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"

namespace plattform {
namespace {

namespace fs = std::filesystem;

const char* mount_info =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:40 / /mnt/nas rw,relatime shared:7 master:2 - nfs4 nas:/export rw,vers=4.2\n"
    "31 30 0:41 / /mnt/nas/lokal rw - tmpfs tmpfs rw\n"
    "32 22 0:42 / /home/anna/Fern\\040Projekte rw - fuse.sshfs anna@host: rw\n"
    "33 22 0:43 / /srv/smb rw - cifs //server/share rw\n"
    "kaputt\n";

TEST(MountInfo, ReadsPointsAndTypesPastOptionalFieldsAndEscapes) {
  auto mounts = parse_mount_info(mount_info);
  ASSERT_EQ(mounts.size(), 5u);
  EXPECT_EQ(mounts[0], (Mount{"/", "ext4"}));
  EXPECT_EQ(mounts[1], (Mount{"/mnt/nas", "nfs4"}));
  EXPECT_EQ(mounts[3], (Mount{"/home/anna/Fern Projekte", "fuse.sshfs"}));
  EXPECT_EQ(mounts[4].type, "cifs");
}

TEST(LocalPath, AbsoluteOffNetworkMountsWithoutDoubleSlash) {
  auto mounts = parse_mount_info(mount_info);
  struct Case {
    const char* path;
    bool local;
  } cases[] = {
      {"/home/anna/Haus.oplan", true},
      {"/mnt/nas/Haus.oplan", false},
      {"/mnt/nas", false},
      {"/mnt/nas/lokal/Haus.oplan", true},  // a local mount inside the network one decides
      {"/mnt/nasx/Haus.oplan", true},       // a prefix of the name is no parent folder
      {"/home/anna/Fern Projekte/Haus.oplan", false},
      {"/srv/smb/a/b.json", false},
      {"/mnt/nas/../tmp/Haus.oplan", true},
      {"//server/share/Haus.oplan", false},
      {"Haus.oplan", false},
      {"./Haus.oplan", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_local_path(c.path, mounts), c.local) << c.path;
  EXPECT_TRUE(is_local_path(fs::temp_directory_path().string()));
}

TEST(ListFolder, NamesFilesAndFoldersAndFailsWithTheGermanTextOfTheSystemError) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-ordner");
  fs::create_directories(dir / "Unterordner");
  std::ofstream(dir / "a.oplan") << "x";
  fs::create_directory_symlink(dir / "Unterordner", dir / "verweis");
  auto entries = list_folder(dir.string());
  ASSERT_TRUE(entries);
  std::sort(entries->begin(), entries->end(), [](auto& a, auto& b) { return a.name < b.name; });
  EXPECT_EQ(*entries,
            (std::vector<FolderEntry>{{"Unterordner", true}, {"a.oplan", false}, {"verweis", true}}));
  auto missing = list_folder((dir / "fehlt").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Der Ordner wurde nicht gefunden. (No such file or directory)");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plattform
