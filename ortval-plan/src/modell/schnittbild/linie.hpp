#pragma once
// Small plan geometry the section pictures share: the stretches of a section line inside an outline (with or
// without a rectangular cut-out) and the free horizontal slot for a label. Pure.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/schnitt/linie/outline_clip.hpp"

namespace ortval::schnittbild {

using gebaeude::Pt;

using kontrolle::clip_line_to_outline;
using kontrolle::Interval;

// The outline passes the outline check, and the rectangle x0 … x1, y0 … y1 has finite corners and a positive
// width and depth. Unlike a slab edit's cut-out check, the rectangle may touch or leave the outline.
grundlage::Result<void> check_outline_cut_out(const std::vector<Pt>& outline, double x0, double y0, double x1,
                                              double y1);
// The same outside the rectangle with the corners a and b (a slab's cut-out, such as a stair opening); empty
// when check_outline_cut_out refuses the outline or the rectangle.
std::vector<Interval> clip_line_outside_rectangle(const std::vector<Pt>& outline, Pt a, Pt b, Pt start,
                                                  Pt end);

// A flight or landing along the line: its upper edge from height `z0` at `from` to `z1` at `to` (metres
// above the band's floor), `thickness` below that edge.
struct SlopedBand {
  double from{}, to{};
  double z0{}, z1{};
  double thickness{};
  std::uint8_t kind{};
  std::uint8_t flag{};
};

// The treads and landings of the model's landing stairs that the line crosses; a stair whose geometry
// cannot be built is passed over.
std::vector<SlopedBand> stair_pieces_along_line(const projekt::Book& model, Pt start, Pt end);

struct Range {
  double lo{}, hi{};
};
struct PlacedLabel {
  double x{}, y{}, width{}, height{};
};

// The centre of a label of `width` in the span left … right that overlaps no occupied range: of 25 evenly
// spread candidates the one nearest the middle.
std::optional<double> find_label_slot(double left, double right, double width,
                                      const std::vector<Range>& occupied);
// The building section's rooms: 33 candidates 4 units in from each end, clear of the occupied ranges and of
// the labels already placed near `y`; those over a soft range rank behind the rest, then the one nearest
// `preferred` wins.
std::optional<double> find_wide_label_slot(double left, double right, double width, double height, double y,
                                           double preferred, const std::vector<Range>& occupied,
                                           const std::vector<Range>& soft,
                                           const std::vector<PlacedLabel>& placed);

}  // namespace ortval::schnittbild
