#pragma once
// Two small row renderers of other dialogs: a two-column grid of keyboard and mouse shortcuts in German
// or Italian, and a strip of up to three key figures side by side.
#include <array>
#include <optional>
#include <span>
#include <string>

namespace ortval::analyse {

struct Shortcut {
  std::string keys;  // German notation: "Ctrl", "Klick", "Pos1", "Entf"
  std::string german;
  std::string italian;
};
// The key text in the chosen language: "Strg" for "Ctrl" in German; "clic", "Home" and "Canc" for
// "Klick", "Pos1" and "Entf" in Italian.
std::string shortcut_keys(const Shortcut& entry, bool italian);
// One row per entry of the current two-column table.
void shortcut_rows(std::span<const Shortcut> entries, bool italian);

struct KeyFigure {
  std::string caption;
  std::string value;
};
// Three equal columns; a column without a figure stays empty.
void key_figure_strip(const std::array<std::optional<KeyFigure>, 3>& figures);

}  // namespace ortval::analyse
