#pragma once
// The point list of a transitions draft: one ";"-separated line per mark of the areas that carry their own
// coordinates (the project axes, hand-measured lists, the example), written and read back into a draft.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "Grundlage/text/lines.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"

namespace ortval::uebergaenge {

inline constexpr std::string_view kPointListHeader = "Bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z";
inline constexpr std::size_t kPointListMaxBytes = 2'097'152;

// Nothing when an area is bound to a photo series or a scan, or has no mark. CR LF line ends.
std::optional<std::string> write_transition_point_list(const Atlas& draft);

// A checked draft; the text may start with byte-order marks and end its lines in LF or CR LF.
grundlage::Result<Atlas> parse_transition_point_list(std::string_view text);
// Opened as a local regular file, at most 2 MiB of UTF-8.
grundlage::Result<Atlas> read_transition_point_list_file(const std::string& path);

// The line iterator of the list, shared with the terrain text.
using grundlage::text::next_numbered_line;
using grundlage::text::NumberedLine;
using grundlage::text::NumberedLines;

// A coordinate cell, every "," read as "."; the message names file line count + 2.
grundlage::Result<double> parse_list_coordinate(std::string_view cell, std::size_t count);

}  // namespace ortval::uebergaenge
