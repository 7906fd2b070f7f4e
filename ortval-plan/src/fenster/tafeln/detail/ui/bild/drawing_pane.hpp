#pragma once
// The detail editor's drawing pane: the junction drawn from the shown build-up, zoomed and panned, its
// dimensions dragged or typed into the component's order, changed values marked against the model.
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/detail/ui/pane.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"

namespace ortval::detail {

// The header line, the pane over the remaining area of the current window and its footer, one frame.
// `reference_mm`, when given, is the finished-floor level the slab edge is drawn at (else the wall top).
// The hit boxes of the picture's linked texts as the pane paints them into `drawing`, measured with the
// editor's fonts.
std::vector<detail_ui::HitBox> detail_pane_hit_boxes(const detail_ui::DetailPicture& picture,
                                                     const detail_ui::PaneRect& drawing);

void show_detail_drawing_pane(detail_ui::DetailWork& work, const projekt::Book& book,
                              const detail::Basis& target, const detail::Spec& shown,
                              std::optional<float> reference_mm = std::nullopt);

}  // namespace ortval::detail
