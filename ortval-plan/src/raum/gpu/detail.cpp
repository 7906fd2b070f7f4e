/*
 * Chooses detail levels from the picture scale, using the last levels kept per slot so that small
 * zoom changes do not make them flicker. A level is entered at a higher threshold than the one at
 * which it is left.
 */
#include "ortval-plan/src/raum/gpu/detail.hpp"

#include <cmath>

namespace ortval::raum::gpu {

std::uint64_t box_level(float a, float b, float c, std::uint64_t previous) {
  auto reaches = [](float v, float threshold) { return !(v < threshold); };  // NaN and infinity reach
  std::uint64_t level = 0;
  if (reaches(a, previous == 0 ? 0.56f : 0.38f)) level = 1;
  if (reaches(b, previous >= 2 ? 0.38f : 0.56f)) level = 2;
  // A value of 0.45 keeps level 3 if it was already reached but does not enter it from level 2.
  if (reaches(c, previous == 3 ? 0.38f : 0.56f)) level = 3;
  return level;
}

DetailLevels choose_detail_levels(LevelTable& table, const View& v, float width, float height, std::size_t slot,
                                  bool full_detail) {
  const float sx[3] = {v.right[0] * width / 2, v.right[1] * width / 2, v.right[2] * width / 2};
  const float sy[3] = {v.up[0] * height / 2, v.up[1] * height / 2, v.up[2] * height / 2};
  const float lx = std::sqrt(sx[0] * sx[0] + sx[1] * sx[1] + sx[2] * sx[2]);
  const float ly = std::sqrt(sy[0] * sy[0] + sy[1] * sy[1] + sy[2] * sy[2]);
  // A NaN in lx survives std::max and ends in the full-detail branch below.
  const float s = std::isnan(ly) ? lx : std::max(lx, ly);
  LevelTable::Slot& state = table.slots[slot > 0 ? 1 : 0];
  if (full_detail || s == 0 || !std::isfinite(s) || s >= 38.0f) {
    DetailLevels full;
    full.families.fill(3);
    full.zoom = s;
    // A forced full-detail call leaves the remembered levels untouched.
    if (!full_detail) {
      std::lock_guard lock(state.mutex);
      state.last = full;
    }
    return full;
  }
  std::lock_guard lock(state.mutex);
  const DetailLevels& previous = state.last;
  DetailLevels out;
  out.boxes = box_level(s * 0.15f * 1.415f, s * 0.063f * 1.415f, s * 0.032f * 1.415f, previous.boxes);
  const float up = previous.symbols == 0 ? 2.6f : 2.08f, down = previous.symbols == 2 ? 7.2f : 9.0f;
  // At s = 8, previous level 1 gives 1 + 1 - 1 = 1, while previous level 2 gives 1 + 1 - 0 = 2.
  out.symbols = 1 + (s >= up ? 1 : 0) - (s < down ? 1 : 0);
  // No opening families are packed yet: every family entry stays at full detail.
  out.families.fill(3);
  out.zoom = s;
  state.last = out;
  return out;
}

}  // namespace ortval::raum::gpu
