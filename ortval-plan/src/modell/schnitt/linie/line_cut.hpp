#pragma once
// What a straight plan line meets on one storey: the stretches inside walls and hosted openings and the
// stretches inside rooms, as distances in metres from the line's start. Pure.
#include <cstdint>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::kontrolle {

using gebaeude::Pt;

enum class CutKind : std::uint8_t { wall, opening };

// side: the direction in which the line crosses the wall (true: from its right to its left side).
struct CutWall {
  CutKind kind{};
  std::uint32_t opening{};  // the opening's id, for kind opening
  double from{}, to{};
  std::uint32_t wall{};
  bool side{};
  friend bool operator==(const CutWall&, const CutWall&) = default;
};

// number: 1-based position in the room detection's list; net: 1 when the area is measured to the faces.
struct CutRoom {
  std::uint64_t number{};
  double from{}, to{};
  double area{};
  std::uint8_t net{};
  friend bool operator==(const CutRoom&, const CutRoom&) = default;
};

struct SectionCut {
  std::vector<CutWall> walls;
  std::vector<CutRoom> rooms;
  Pt start, end;
  double length{};
};

SectionCut compute_section_cut(const std::vector<gebaeude::Item>& items, Pt p, Pt q);

}  // namespace ortval::kontrolle
