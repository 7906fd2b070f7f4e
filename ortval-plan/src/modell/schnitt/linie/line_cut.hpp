#pragma once
// What a straight plan line meets on one storey: the stretches inside walls and hosted openings and the
// stretches inside rooms, as distances in metres from the line's start. Pure.
#include <cstdint>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::kontrolle {

using gebaeude::Pt;

enum class SpanKind : std::uint8_t { wall, opening };

// side: the direction in which the line crosses the wall (true: from its right to its left side).
struct CutSpan {
  SpanKind kind{};
  std::uint32_t opening{};  // the opening's id, for kind opening
  double from{}, to{};
  std::uint32_t wall{};
  bool side{};
  friend bool operator==(const CutSpan&, const CutSpan&) = default;
};

// room: 1-based position in the room detection's list; flag: 1 when the area is measured to the faces.
struct RoomSpan {
  std::uint64_t room{};
  double from{}, to{};
  double area{};
  std::uint8_t flag{};
  friend bool operator==(const RoomSpan&, const RoomSpan&) = default;
};

struct LineCut {
  std::vector<CutSpan> spans;
  std::vector<RoomSpan> rooms;
  Pt start, end;
  double length{};
};

LineCut cut_along_plan_line(const std::vector<gebaeude::Item>& items, Pt p, Pt q);

}  // namespace ortval::kontrolle
