#pragma once
// Layout pieces built into other windows: the detail editor's side panel header, the zoom and export
// controls of the detail view, the options column of the multi-flight stair panel and the two panes of the
// camera calibration window. Each sets its width, draws, and hands the contents to its window.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace ortval::zeilen {

// The title at 13 points, a 23 × 22 close button at the right edge that raises `close`.
void show_panel_header(std::string_view title, bool& close);

// The detail view's zoom factor (0.5 to 5) and pan offset.
struct DetailZoom {
  double factor{1};
  std::array<float, 2> pan{};
  friend bool operator==(const DetailZoom&, const DetailZoom&) = default;
};
void zoom_fit(DetailZoom& z);
void zoom_in(DetailZoom& z);
void zoom_out(DetailZoom& z);
// "{factor × 100} %" in plain decimal form: "125 %", "156.25 %".
std::string zoom_label(const DetailZoom& z);
// "Einpassen", plus, the label, minus and "Alle Anschlüsse als SVG ausgeben" (which calls `export_svg`).
void show_detail_zoom_bar(DetailZoom& z, const std::function<void()>& export_svg);

// The stair options drawn in a 300-point column.
void show_stair_options_column(const std::function<void()>& options);
// The camera image list while `images` is set, else the profile list, in a pane of `width`.
void show_camera_left_pane(float width, bool images, float height, const std::function<void()>& image_list,
                           const std::function<void()>& profile_list);
// The camera values in a pane of `width` − 8.
void show_camera_right_pane(float width, float height, const std::function<void()>& values);

}  // namespace ortval::zeilen