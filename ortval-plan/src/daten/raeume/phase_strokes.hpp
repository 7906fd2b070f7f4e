#pragma once
// The line strokes of a small plan sketch of one storey in the phase comparison: the existing state, or the
// target state together with what stays of the existing one, in the sketch's own units.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::raeume {

// One work entry of the comparison. Metres.
struct PhaseEntry {
  gebaeude::Pt a, b;
  double thick{};
  gebaeude::Kind kind{};
  std::string status;  // "bleibt", "neu", "entfernt", "geändert", "entfällt", "Durchbruch", "Schließung"
  std::size_t storey{};
  bool thin{};
  bool target{};  // an entry of the target state, else of the existing one
};

struct SketchBox {
  float min_x{}, min_y{}, max_x{}, max_y{};
};

// The storey's box centred in the target rectangle at scale k = min(target h / (box h + 1),
// target w / (box w + 1)) sketch units per metre.
struct SketchTransform {
  SketchBox target, box;
  float k{};
};
SketchTransform sketch_transform(SketchBox target, SketchBox box);

struct PhaseStroke {
  const PhaseEntry* entry{};
  float x0{}, y0{}, x1{}, y1{};
  float width{};
};

struct PhaseStrokeState {
  SketchTransform transform;
  std::span<const PhaseEntry> entries;  // the remaining ones
  std::size_t storey{};
  bool target{};  // the target sketch is requested
};

// The next stroke of the requested storey and side, or none when the entries are used up. What stays
// ("bleibt") of the existing state is drawn in the target sketch too.
std::optional<PhaseStroke> next_phase_stroke(PhaseStrokeState& state);

}  // namespace ortval::raeume
