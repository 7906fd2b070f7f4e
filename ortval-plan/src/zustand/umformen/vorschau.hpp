#pragma once
// The preview field of the transform window without its painting: the view that maps plan points to the
// field, its fit, zoom and pan, the pointer point with its snap, and what a click or a drag writes into the
// form. Pure over the values given; it never touches the model. Plan Y points down like the screen, so a
// positive angle turns clockwise on the screen.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/umformen/ergebnis.hpp"
#include "ortval-plan/src/zustand/umformen/vorgang.hpp"

namespace ortval::umformen {

enum class PreviewHandle : std::uint8_t { angle, point_one, new_frame, point_two, offset, along_item };

struct PreviewDrag {
  Pt start;  // plan point of the press, snapped but not rounded
  PreviewHandle handle{};
  TransformForm form;  // the form as it was at the press
  friend bool operator==(const PreviewDrag&, const PreviewDrag&) = default;
};

// The field on the screen, in pixels.
struct PreviewField {
  double left{}, top{}, width{}, height{};
  Pt centre() const { return {left + width / 2, top + height / 2}; }
};

struct PreviewView {
  bool view_fitted{};
  Pt view_centre;
  double view_scale{1};  // pixels per metre
  std::string snap_label;
  std::optional<PreviewDrag> view_drag;
  PreviewField field;  // where the field was last drawn
};

Pt to_screen(const PreviewView& v, const PreviewField& f, Pt plan);
Pt to_plan(const PreviewView& v, const PreviewField& f, Pt screen);

// The snapshot item of the smallest selected id; null only for a snapshot without it.
const Item* first_selected_item(const TransformSnapshot& snapshot);
// Fields n and n + 1 read as lengths in metres, or the message of the first one that cannot be read.
grundlage::Result<Pt> read_form_point(const TransformForm& form, std::size_t n);

// Fits the reference item, the snapshot items, the result's items and the operation's points (when the
// form reads) with 55 px left and right and 56 px above and below.
void fit_preview_view(PreviewView& v, const PreviewField& f, const TransformSnapshot& snapshot,
                      const TransformResult* result, const TransformForm& form);
// Wheel zoom by e^(wheel / 230), the plan point under the pointer kept under it.
void zoom_preview_view(PreviewView& v, const PreviewField& f, Pt pointer, double wheel);
// The view follows a pointer movement of `delta` pixels; a handle drag ends.
void pan_preview_view(PreviewView& v, Pt delta);

// The plan point under a screen position; with snapping, the nearest end or midpoint within 10 px and its
// label "#{id} · A|B|Mitte". Without a snap the label is empty.
struct PointerPoint {
  Pt point;
  std::string label;
};
PointerPoint preview_pointer_point(const PreviewView& v, const PreviewField& f, const Items& items, Pt screen,
                                   bool snap);
// Each coordinate rounded half away from zero to whole millimetres.
Pt round_to_mm(Pt p);

// Split: the distance from end A along the reference item; extend: the length beyond the chosen end
// (negative inside). Rounded to whole millimetres into field 7.
void length_along_reference(const Item& reference, TransformForm& form, Pt p);
// What a primary click at plan point p writes.
void preview_click(TransformForm& form, const Item& reference, Pt p);
// The drag pressed at screen position `press`, plan point `start`.
PreviewDrag start_preview_drag(const PreviewView& v, const PreviewField& f, const TransformForm& form,
                               Pt press, Pt start);
// What the drag writes for the pointer at plan point p; fields it does not own stay as they are.
void update_preview_drag(const PreviewDrag& drag, TransformForm& form, const Item& reference, Pt p);

// The grid step in metres at a scale: 1, 2 or 5 times a power of ten, at least 56 px; its label.
double preview_grid_step(double view_scale);
std::string preview_grid_label(double step);

// Keeps, in order, the items that the result does not replace and whose id or host is in `ids`.
void keep_related_items(Items& items, const TransformResult& result, const std::set<std::uint32_t>& ids);

// Dash pieces (start, end along the segment, pixels) of a dashed line of `length` pixels whose nearest
// point to the window centre lies at `q` along it, the window measuring `h` (width plus height): at most
// 850 dashes of 6 px every 10 px around q.
std::vector<std::pair<double, double>> dash_pieces(double length, double q, double h);

// The form's quick choices. Pivot: 0 end A, 1 midpoint, 2 end B of the item.
void choose_pivot(TransformForm& form, const Item& item, int which);
struct AngleChoice {
  const char* label;
  double degrees;
};
std::vector<AngleChoice> angle_choices(OperationKind kind);
void choose_split_fraction(TransformForm& form, const Item& item, double fraction);
// The two lines under a split distance (none unless 0 < d < length) and the new length of an extension
// (none unless the new length is positive).
std::vector<std::string> split_hint_lines(const TransformForm& form, const TransformSnapshot& snapshot,
                                          const Item& item);
std::optional<std::string> extend_length_line(const TransformForm& form, const Item& item);

}  // namespace ortval::umformen
