#pragma once
// The lines of a text, counted from 0, without their line ends (a CR before the LF goes too); a last line
// without line end counts, an empty rest after the last line end does not. The readers of line-based lists
// (point lists, terrain text) walk their text through it, so that they count lines alike.
#include <cstddef>
#include <optional>
#include <string_view>

namespace grundlage::text {

struct NumberedLines {
  std::string_view text;
  std::size_t pos{};
  std::size_t count{};
};
struct NumberedLine {
  std::size_t count{};
  std::string_view line;
};

inline std::optional<NumberedLine> next_numbered_line(NumberedLines& lines) {
  if (lines.pos >= lines.text.size()) return std::nullopt;
  const std::string_view rest = lines.text.substr(lines.pos);
  const auto lf = rest.find('\n');
  std::string_view line = lf == std::string_view::npos ? rest : rest.substr(0, lf);
  lines.pos += lf == std::string_view::npos ? rest.size() : lf + 1;
  if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return NumberedLine{lines.count++, line};
}

}  // namespace grundlage::text
