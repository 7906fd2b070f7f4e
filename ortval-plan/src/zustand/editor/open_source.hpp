#pragma once
// What the editor is asked to open next, and the bytes of an imported project file.
#include <cstdint>
#include <string>

namespace ortval::app {

// What the editor is asked to open, by the kind numbers of the editor's commands; `path` only for a
// project file or a work-state file. Closing the window is the last kind.
struct OpenSource {
  enum class Kind : std::uint8_t {
    blank,
    example,
    office_park,
    sample_house,
    project_file,
    work_state_file,
    close
  } kind = Kind::blank;
  std::string path;
  friend bool operator==(const OpenSource&, const OpenSource&) = default;
};

// A JSON project file with exactly the bytes read from it or last written to it.
struct ImportSource {
  std::string path;
  std::string bytes;
};

}  // namespace ortval::app
