#pragma once
// Media of our own for the photo-series tests: the textured box room of the survey-core tests rendered
// through a moving camera, written by the ffmpeg program as PNG and JPEG photos and as MP4/MOV videos.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/tests/support/render.hpp"
#include "Duzurazoruz/tests/support/scene.hpp"

namespace ortval::testing {

namespace raumlage = duzurazoruz::raumlage;

inline const raumlage::Lens kRoomLens{{800, 600}, 560, 560, 402, 297, -0.04, 0.01, 0.0005, -0.0003};

// Camera c of the walk through the room: a slow sideways drift with a small turn.
inline raumlage::CameraTransform room_camera(int c) {
  raumlage::CameraTransform T{duzurazoruz::testing::rotation_xyz(0.006 * c, -0.035 * c, 0.004 * c), {}};
  const raumlage::Vec3 centre{0.22 * c, 0.04 * c, 0.08 * c};
  T.translation = raumlage::vec::scale(raumlage::vec::mul(T.rotation, centre), -1);
  return T;
}

// The folders the tests made, removed when the test program ends (photos and videos of several MiB each).
struct FolderSweep {
  std::vector<std::string> folders;
  ~FolderSweep() {
    std::error_code ec;
    for (const std::string& f : folders) std::filesystem::remove_all(f, ec);
  }
};
inline FolderSweep& folder_sweep() {
  static FolderSweep sweep;
  return sweep;
}

// A fresh folder below the test's temporary folder.
inline std::string fresh_folder(const std::string& name) {
  std::string templ =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name + "-XXXXXX";
  if (!::mkdtemp(templ.data())) return {};
  folder_sweep().folders.push_back(templ);
  return templ;
}

inline int run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

// Writes view c as a binary PGM and returns its path.
inline std::string write_view_pgm(const std::string& folder, int c) {
  const auto g = duzurazoruz::testing::render_room(room_camera(c), kRoomLens);
  const std::string path = folder + "/view" + std::to_string(100 + c).substr(1) + ".pgm";
  std::ofstream f(path, std::ios::binary);
  f << "P5\n" << g.width << ' ' << g.height << "\n255\n";
  f.write(reinterpret_cast<const char*>(g.samples->data()), static_cast<std::streamsize>(g.samples->size()));
  return path;
}

// Views 0..n-1 as photos with the given extension ("png" or "jpg"), converted by ffmpeg.
inline std::vector<std::string> write_room_photos(const std::string& folder, int n, const std::string& ext) {
  std::vector<std::string> out;
  for (int c = 0; c < n; ++c) {
    const std::string pgm = write_view_pgm(folder, c);
    const std::string path = pgm.substr(0, pgm.size() - 3) + ext;
    run("ffmpeg -y -loglevel error -i " + pgm + (ext == "jpg" ? " -q:v 2 " : " ") + path);
    out.push_back(path);
  }
  return out;
}

}  // namespace ortval::testing
