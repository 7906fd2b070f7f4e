#pragma once
// The state of the editor's own file chooser, with its filters and listed entries.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ortval::app {

// The editor's own file chooser: a modal over the folders and files of one folder.
struct ChooserFilter {
  std::string label;
  std::vector<std::string> endings;  // without the full stop
};
struct ChooserEntry {
  std::string name;
  bool folder{};
  friend bool operator==(const ChooserEntry&, const ChooserEntry&) = default;
};
struct FileChooser {
  // pick_file: one existing file for the dialog named by `tag`, which takes it from `picked`.
  enum class Purpose : std::uint8_t { open_project, save_project, pick_file } purpose = Purpose::open_project;
  bool open = false;
  std::string tag;
  std::optional<std::string> picked;
  std::string title;
  std::string format;  // the format word of a save
  std::vector<ChooserFilter> filters;
  std::size_t filter = 0;
  std::string folder;  // absolute
  std::string name;    // the path field: a name in the folder or a whole path
  std::vector<ChooserEntry> entries;
  std::optional<std::string> problem;
};

}  // namespace ortval::app
