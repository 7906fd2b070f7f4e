#pragma once
// The adjustment page of the series window: its toolbar, the overview with one entry per distance reading,
// the reading editor, their layout in one or two columns, and the bar of the relative-position page that
// assigns the selected point as end A or B and removes the room depth.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/lage/lage.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/massstab.hpp"

namespace ortval::bildserie {

// What a panel of the page asks the series view to do after the frame; at most one per frame.
struct ScalePanelRequest {
  enum class Kind : std::uint8_t {
    relative_view = 0,
    adjust = 1,
    refine = 2,
    test_readings = 3,
    remove = 4,
    store = 5
  };
  Kind kind{};
  bool release{};            // adjust, refine: take the step back
  std::uint64_t position{};  // remove: the reading's position
  friend bool operator==(const ScalePanelRequest&, const ScalePanelRequest&) = default;
};

struct ToolbarButton {
  std::string label;
  float width{};  // 0: a plain button as wide as its label
  bool selected{};
  std::string hover;
  ScalePanelRequest request;
  friend bool operator==(const ToolbarButton&, const ToolbarButton&) = default;
};
// The toolbar's buttons in their order.
std::vector<ToolbarButton> adjustment_toolbar_buttons(bool has_adjustment, bool has_refined_tracks,
                                                      bool example_series, std::size_t readings);

// x, y, z of points A and B (1-based numbers within the list; callers check this first).
std::array<duzurazoruz::raumlage::Vec3, 2> point_pair_coordinates(
    const std::vector<duzurazoruz::raumlage::Track>& points, std::uint64_t a, std::uint64_t b);
// "{} mm im Modell" with a known scale, else "{} relativ"; none while an end is unset or beyond the list.
std::optional<std::string> model_distance_text(const std::vector<duzurazoruz::raumlage::Track>& points,
                                               const std::array<std::uint64_t, 2>& ends,
                                               std::optional<double> scale);
// "A · 12" when set, else "A " + `unset` ("wählen" in the editor, "setzen" in the bar).
std::string end_point_label(char letter, std::uint64_t number, const char* unset);
// The form's reading with `correction` set by "Ändern".
void correct_reading(MeasureState& state, const std::vector<Reading>& readings, std::uint64_t position);
void reset_reading_form(MeasureState& state);
// The readings after a stored form: the one at the correction index replaced, else the form appended.
std::vector<Reading> readings_with_form(const std::vector<Reading>& readings, const MeasureState& state);

struct PairBarEnd {
  std::string label, hover;
  bool enabled{};
  friend bool operator==(const PairBarEnd&, const PairBarEnd&) = default;
};
// End `which` (0 = A, 1 = B) of the bar for the point selected in the relative-position view.
PairBarEnd pair_bar_end(const std::vector<Visibility>& visibility, std::uint64_t selected_point,
                        const std::array<std::uint64_t, 2>& ends, int which);
// "Basis {} mm" or "Ohne Maßstab · Basis = 1"; none for a bar of 860 px or narrower.
std::optional<std::string> pair_bar_base_text(std::optional<double> scale, float bar_width);

// The toolbar above the panels; a click writes its request.
void adjustment_toolbar(std::optional<ScalePanelRequest>& request, bool has_adjustment,
                        bool has_refined_tracks, bool example_series, std::size_t readings);
// The overview (`editor` false) or the reading editor; the editor's end buttons select the point in `view`.
void show_scale_panel(const Reconstruction& reconstruction, MeasureState& state, RelativePositionView& view,
                      std::optional<ScalePanelRequest>& request, bool editor);
// Both panels in `width` × `height`: side by side from 756 px, else in one scrolling column.
void adjustment_columns(const Reconstruction& reconstruction, MeasureState& state, RelativePositionView& view,
                        std::optional<ScalePanelRequest>& request, float width, float height);

// What the bar of the relative-position page asks for.
struct PairBarRequest {
  std::optional<std::uint8_t> page;  // SeriesPage value to switch to
  bool remove_depth{};
};
// "Raumtiefe entfernen" at the right end of a bar of that width; a click sets the removal request.
void show_remove_room_depth_button(PairBarRequest& request, float width);
void show_scale_pair_bar(PairBarRequest& request, MeasureState& state, const RelativePositionView& view,
                         float width);

}  // namespace ortval::bildserie
