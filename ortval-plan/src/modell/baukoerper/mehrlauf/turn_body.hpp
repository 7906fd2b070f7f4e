#pragma once
// The derived geometry of a landing stair (treads, landing, rails with posts, the opening it keeps in its
// upper slab, the walking line), its value check, and placing or removing it with its opening.
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::baukoerper {

struct Tread {
  Pt lo, hi;
  double z{};  // walking surface
  bool landing{};
};

// A top-rail piece (start ≠ end, rail-top heights) or a post (start = end, walking surface to rail top).
struct Rail {
  Pt start, end;
  double start_z{}, end_z{};
};

struct TurnBody {
  std::vector<Tread> treads;  // first flight bottom up, the landing, second flight bottom up
  std::vector<Rail> rails;
  Cut opening;
  double bottom{}, top{}, rise{};
  Pt foot, landing_in, landing_out, exit;
};

grundlage::Result<void> check_turn(const Turn& turn);

// Levels from the bodies' elevations; the model resolves their storey tokens.
grundlage::Result<TurnBody> build_turn_body(const Turn& turn, const std::vector<Body>& bodies,
                                            const projekt::Book& model);

// 0.05 m beyond the open sides, flush on the arrival side; the id is the stair's `cut`.
Cut turn_opening(const Turn& turn);

// One top-rail piece and posts at most 1 m apart, none where a post already stands.
void push_rail_run(std::vector<Rail>& rails, double height, Pt start, Pt end, double start_z, double end_z);

// A copy with the stair (replacing one of the same id) and its opening in the host slab.
grundlage::Result<Volumes> place_turn(const Volumes& volumes, const Turn& turn);

// Takes the stair and its opening out; an unknown id changes nothing.
void remove_turn(Volumes& volumes, std::string_view id);

// The default U stair on the slab; the slab's ring needs a corner.
Turn new_turn(const Body& host);

}  // namespace ortval::baukoerper
