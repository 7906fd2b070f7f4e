#pragma once
// Parallel copies of one wall or line of the active storey: one to 64 copies on one side at a fixed
// spacing, as walls or as lines, checked against each other and the plan before anything is committed.
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::versatz {

inline constexpr std::uint32_t max_offset_copies = 64;

// Millimetres for distance and thickness; `right` seen along the source from a to b; `clear`: the
// distance lies between wall faces instead of axes.
struct OffsetRequest {
  std::uint32_t source{};
  std::uint32_t distance = 1000;
  std::uint32_t count = 1;
  std::uint32_t thickness = 240;
  bool right = true;
  bool clear = false;
  bool as_lines = false;
  friend bool operator==(const OffsetRequest&, const OffsetRequest&) = default;
};

// The copies (at most 64), ids 0, nearest first.
std::vector<app::Item> make_offset_copies(const OffsetRequest& request, const app::Item& source);

// Axis distance of the first copy from the source, metres.
double first_axis_distance(const OffsetRequest& request, const app::Item& source);

// The active list with the copies added, not committed; or the refusal.
grundlage::Result<app::Items> offset_copies(const OffsetRequest& request, const app::EditorState& state);

// The dialog's texts: "Gesamtlänge   12.000 m" and "Erste Achse   1302.5 mm".
std::string total_length_text(const OffsetRequest& request, const app::Item& source);
std::string first_axis_text(const OffsetRequest& request, const app::Item& source);

// A click at `p` in model coordinates lies on the right of the source's direction.
bool click_on_right(const app::Item& source, gebaeude::Pt p);

}  // namespace ortval::versatz
