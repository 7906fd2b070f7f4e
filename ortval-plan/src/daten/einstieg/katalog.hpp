#pragma once
// The editor's commands as values, and the catalogue the entry window lists and the command search
// filters: title, key hint, icon word and a one-line description per command.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ortval::einstieg {

// Command tags; `draw_tool` carries a tool code, `component` a local id and a storey.
enum class Command : std::uint8_t {
  start_window = 0,
  command_search,
  blank,
  recent_file,
  sample_house,
  office_park,
  residential,
  restore_work_state,
  open_file,
  save,
  undo,
  redo,
  draw_tool,
  plan,
  building_model,
  fit_plan,
  section,
  stair,
  detail,
  services,
  output,
  toggle_snap,
  toggle_ortho,
  join,
  room_book,
  types,
  bindings,
  site,
  voice,
  account,
  analysis,
  office_templates,
  quantities,
  consequences,
  measure_control,
  terrain,
  earthworks,
  structure,
  history,
  opening_shift,
  survey,
  property_sources,
  transitions,
  plan_book,
  networks,
  slabs_roofs,
  profile_sketch,
  profile_body,
  transform,
  body_link,
  opening_grips,
  phases,
  ifc_overlay,
  parallel_offset,
  opening_series,
  window_details,
  component
};

// What the start window's action row asks the start window to do.
enum class StartWindowAction : std::uint8_t { none, open_file, command_search };

struct EditorCommand {
  Command tag = Command::start_window;
  std::uint8_t tool{};     // the tool code of `draw_tool`
  std::int32_t id{};       // the local id of `component`
  std::uint64_t storey{};  // the storey of `component`
  friend bool operator==(const EditorCommand&, const EditorCommand&) = default;
};

struct CommandCatalogueEntry {
  EditorCommand command;
  std::string_view title, key_hint, icon, description;
};

// The 65 entries in the order the entry window lists them.
std::span<const CommandCatalogueEntry> command_catalogue();

// The catalogue rows whose title, key hint or description holds every word of `text` (case-insensitive,
// umlauts folded with their capitals): the title equal to the text first, then titles that start with
// the whole text, then titles that start with its first word, then titles holding every word, then the rest,
// each in the catalogue's order. An empty text gives every row.
std::vector<std::size_t> search_commands(std::string_view text);

// The row whose title is `title`; none when no row has it.
const CommandCatalogueEntry* find_command(std::string_view title);

}  // namespace ortval::einstieg
