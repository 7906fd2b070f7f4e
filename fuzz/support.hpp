#pragma once
// What the harnesses share: a temporary folder of the process's own (made once, removed at exit) and whole
// files written into it. A failure to set these up is a fault of the machine, not of a reader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzing {

inline void require(bool ok) {
  if (!ok) std::abort();
}

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Removed when the process ends normally; a crashed run leaves it for the finding's inspection.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ortval-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline const std::filesystem::path& temp_folder() {
  static TempFolder folder;
  return folder.path;
}

// A fresh subfolder for one input: nothing left by the last input can change what this one reads.
inline std::filesystem::path fresh_folder(std::string_view name) {
  auto dir = temp_folder() / std::string(name);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

// A refusal must say something.
template <class R>
void said(const R& r) {
  if (!r) require(!r.error().text.empty());
}

inline std::string put_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  require(out.good());
  return path.string();
}

}  // namespace fuzzing
