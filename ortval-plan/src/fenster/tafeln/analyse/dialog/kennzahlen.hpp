#pragma once
// A strip of up to three key figures side by side, as the analysis pages show them. (The shortcut grids of
// the help sections live with the keyboard help.)
#include <array>
#include <optional>
#include <string>

namespace ortval::analyse {

struct KeyFigure {
  std::string caption;
  std::string value;
};
// Three equal columns; a column without a figure stays empty.
void key_figure_strip(const std::array<std::optional<KeyFigure>, 3>& figures);

}  // namespace ortval::analyse
