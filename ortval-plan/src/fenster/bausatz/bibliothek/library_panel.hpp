#pragma once
// The section "Gemeinsamer Wandaufbau" of the component-type dialog: one shared build-up for the walls of
// a type, optionally taken from a library wall, with its layers, core, insulation and window position.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Bibliothek/src/bibliothek.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/typen/aufbau/assembly.hpp"

namespace ortval::bibliothek {

using typen::aufbau::Assembly;

// One wall of the type in the dialog.
struct TypeDialogRow {
  std::uint32_t element{};
  std::uint8_t flags{};  // bit 0: its build-up differs from the shared one
  bool selected = false;
  std::optional<std::array<gebaeude::Pt, 2>> axis;  // metres
  double stored_length_m{};                         // when there is no axis
  double length_mm{};
};

// What the section reads and writes of the component-type dialog.
struct ComponentTypeDialog {
  std::optional<Assembly> build_up;  // absent while the section is off
  std::string library_error;
  double total_mm{};
  std::vector<TypeDialogRow> rows;
  std::map<std::uint32_t, detail::Spec> specs;  // by element id
  std::optional<std::uint32_t> focused;
  bool hide_switch = false;
};

// The file filter of "Bibliothek öffnen …".
inline constexpr const char* library_filter_name = "ORTVAL.library";
inline constexpr const char* library_filter_ending = "json";

// Draws the section for one frame and applies the user's changes to the dialog. True when the user asked
// to open a library file: the dialog then asks the editor's file chooser for one file with the library
// filter and hands the chosen path to load_library_file (a cancel changes nothing).
bool library_panel(ComponentTypeDialog& dialog);

// The section's switch: off drops the shared build-up; on starts it from the focused or first selected
// wall's build-up, else from the standard build-up of the dialog's thickness.
void switch_shared_build_up(ComponentTypeDialog& dialog, bool on);

// Takes over a library wall's four layers, insulation and core; the window position stays.
void choose_library_wall(Assembly& assembly, const ::bibliothek::Entry& entry);

// One row per library wall in library order, "DEMO-03 · v1 · 345 mm · name" with the wall's source as
// hover text; a click takes that wall's build-up over. True on a click.
bool show_library_wall_list(const std::vector<::bibliothek::Entry>& library, Assembly& assembly);

// Makes the wall's build-up record the shared one and marks the rows whose own build-up differs from it.
void adopt_assembly_from_spec(ComponentTypeDialog& dialog, const detail::Spec& spec);

// The four layers of a build-up as one bar across the available width, 34 points high.
void draw_layer_bar(const detail::Spec& spec);

// Reads a library file for the section: on success it becomes the window's loaded library and the error
// text is cleared; on a failure the message becomes the error text and the loaded library stays.
void load_library_file(ComponentTypeDialog& dialog, const std::filesystem::path& path);

// The loaded library, kept in the current window's temporary memory until the GUI context ends.
void remember_loaded_library(std::vector<::bibliothek::Entry> library);
std::optional<std::vector<::bibliothek::Entry>> recall_loaded_library();

// "DEMO-03 · v1 · 345 mm": the closed text of the library-wall choice.
std::string library_wall_text(const ::bibliothek::Entry& entry);

}  // namespace ortval::bibliothek