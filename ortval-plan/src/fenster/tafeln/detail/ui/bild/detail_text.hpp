#pragma once
// The screen box of a construction-detail text as the editor's fonts set it, for pointing at the text.
#include <optional>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/modell/detail/ui/pane.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"

namespace ortval::detail {

// Texts only: measured at max(size × scale, 6) points in "Semi" when semibold, else in the body face,
// placed at origin + (x, y) × scale by their alignment and centred on y, with 3 to the sides and 2 above
// and below. A face the fonts lack is replaced by the current one.
std::optional<detail_ui::PaneRect> detail_text_hit_box(const detail_ui::PictureItem& item, float scale,
                                                       detail_ui::CanvasPt origin,
                                                       const plattform::gui::Fonts& fonts);

}  // namespace ortval::detail
