#pragma once
// Pieces of the editor frame: one entry of the dark navigation rail, the keyboard help entry with its
// separator, and the command search field of the workspace header. They draw and report clicks only.
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::stuecke {

struct AreaEntry {
  std::string id;
  std::string label;
  int icon{};  // cell of the 8 × 3 icon sheet
};

struct IconCell {
  float u0{}, v0{}, u1{}, v1{};
};
IconCell icon_cell(int icon);

// 42 points, or 38 in a window less than 700 points high.
float area_entry_height(float window_height);

struct PieceResponse {
  bool clicked{};
  bool hovered{};
};

// `sheet` is the icon sheet's texture; null draws no icons.
PieceResponse show_area_entry(void* sheet, const AreaEntry& entry, bool active, bool expanded);
void show_help_entry(void* sheet, bool& help_request, bool expanded);

// The editor's vector icon that stands in for a workspace's cell of the icon sheet, which this program does
// not ship; empty for an unknown key.
std::string_view rail_icon_name(std::string_view key);
// Paints that icon (a question mark when `icon` is empty) where an area entry between `min` and `max` puts
// its sheet cell, tinted as the entry tints it.
void paint_rail_icon(std::string_view icon, bool active, bool expanded, float min_x, float min_y, float max_x,
                     float max_y);
// One workspace entry of the rail: the area entry with the workspace's icon and, expanded, its label;
// highlighted while selected. The caller decides what a click does.
PieceResponse workspace_nav_button(const AreaEntry& entry, bool selected, bool rail_expanded);

// One tool of the editor's tool palette: its key text ("V"), its label and its cell of the icon sheet.
struct ToolEntry {
  std::string key;
  std::string label;
  int icon{};
};
// The tile's height: 34 points in list layout, else 58.
float entry_tile_height(bool list_layout);
// One palette tile across the available width, marked while `selected`; in list layout icon, label and key
// stand in a row from the left, otherwise icon and label are centred one above the other. A disabled scope
// around it greys it and takes its clicks.
PieceResponse entry_tile(void* sheet, const ToolEntry& entry, bool selected, bool list_layout);

// The editor frame's square button of 36 × 36 points: filled while selected or hovered, the sheet's icon
// 20 × 20 in the middle (teal while selected, navy otherwise), announced for accessibility and showing
// `hover_text`. Its id is the icon's number.
PieceResponse icon_button(void* sheet, int icon, std::string_view hover_text, bool selected);

// Below 150 points an icon button; from 242 points "Befehl oder Bauteil", else "Suchen".
bool command_search_is_icon(float granted);
std::string_view command_search_placeholder(float granted);
PieceResponse show_command_search_field(void* sheet, float granted);

}  // namespace ortval::stuecke