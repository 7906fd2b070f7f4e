#pragma once
// Saving a four-layer build-up as a library file of its own: the editor's texts and band values live as
// long as the layers stay the same; the save writes a new file only, after reading its text back.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "Bibliothek/src/bibliothek.hpp"
#include "ortval-study/src/records/case.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

struct LibraryEditorState {
  std::optional<records::Bands> absorption;
  std::optional<records::Bands> reduction;  // dB
  std::string id;
  std::string name;
  std::string layers_source;
  std::string r_report;
  std::string path;
  std::string message;
  std::uint32_t revision = 1;
  std::size_t structure{};   // 0 masonry, 1 reinforced concrete, 2 CLT
  std::size_t insulation{};  // 0 mineral wool, 1 wood fibre
};

// The defaults, with the kinds of the case's library wall when it has one.
LibraryEditorState new_library_editor_state(const records::Case& c);

// The four materials by key, in layer order: the layers' full names and values, the editor's layer source,
// the absorption on the fourth only.
std::array<std::pair<std::string, bibliothek::Material>, 4> library_materials_from_layers(
    const std::vector<records::Layer>& layers, const std::array<std::string, 4>& keys,
    const std::array<std::string, 4>& roles, const LibraryEditorState& state);

// The save: the outcome becomes the state's message; nothing is written on any failure.
void save_library_editor(const records::Case& c, LibraryEditorState& state);

// The editor of the state kept under `identity` (made from the case on first use): the case's four layers,
// the wall's identity, sources and band values, and the save.
void show_library_editor(const std::string& identity, const records::Case& c, bool italian,
                         study::FileChooser& chooser);

// The collapsible section of the materials inspector with its editor; without a file path the save asks the
// chooser for one first.
void show_library_editor_section(const records::Case& c, bool italian, study::FileChooser& chooser);

}  // namespace studie::ui
