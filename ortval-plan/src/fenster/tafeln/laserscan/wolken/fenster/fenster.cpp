/*
 * Runs the point cloud window as an immediate-mode dialog: an import job prepares the cloud, a
 * view streams its tiles, and the user turns, zooms, measures between two points or searches for
 * planes. CloudWindowState carries everything from frame to frame, and the functions here read it,
 * draw from it and write the user's actions back. show_point_cloud_window polls the import first,
 * then draws the cloud, whose rectangle, projection and tiles are kept in the state for later use.
 * Plane search and import run as jobs that are polled each frame and stopped by a cancel request.
 * Saving takes two steps: a button notes which folder is wanted, and use_chosen_folder writes the
 * files once a folder is known.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/fenster.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <system_error>

#include "Duzurazoruz/src/flaechen/stuetzung/planes.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

namespace ortval::laserscan {
namespace {

const ImVec4 grey_blue = look::vec4(look::muted);
constexpr ImU32 teal = look::col32(look::teal), ink = look::col32(look::text_navy);

// The tile stream gets its way to ask for a repaint here. The requested delay is ignored and the
// window is woken at once.
CloudUi window_ui() {
  CloudUi ui;
  // The loader thread asks too: a wake is safe from any thread.
  ui.repaint_after = [](std::chrono::milliseconds) { plattform::fenster::wake_from_any_thread(); };
  return ui;
}

// Bit 0 of the colour word says whether the point has a colour of its own. If it is set, red,
// green and blue lie in bits 8, 16 and 24 upward; if not, the height within the bounds gives the
// tint.
ImU32 point_colour(const ScanPoint& p, const CloudBounds& b) {
  if (p.colour & 1u)
    return IM_COL32((p.colour >> 8) & 0xff, (p.colour >> 16) & 0xff, (p.colour >> 24) & 0xff, 255);
  // Height tint from teal (low) to orange (high).
  const double span = std::max(b.max[2] - b.min[2], 0.01);
  // With bounds from 0 to 4 m, a point at z = 1 gets t = 0.25, a quarter of the way to orange. The
  // minimum span of 0.01 m avoids a division by zero for a flat cloud, and the clamp keeps points
  // outside the bounds within the two end colours.
  const double t = std::clamp((p.z - b.min[2]) / span, 0.0, 1.0);
  const look::Rgb low = look::teal, high = look::scan_orange;
  return IM_COL32(int(low.r + t * (high.r - low.r)),
                  int(low.g + t * (high.g - low.g)),
                  int(low.b + t * (high.b - low.b)),
                  255);
}

// Takes the place of the cloud while there is no view. A running import shows a spinner, its
// progress and a stop button; without a job the last message explains why nothing is there.
void show_no_cloud_panel(const CloudWindowState& w, const ImVec2& min, const ImVec2& max) {
  const ImVec2 a(min.x + 18, min.y + 18), b(max.x - 18, max.y - 18);
  // The inset takes 18 px from each side, so a rectangle of 36 px or less in either direction has
  // no room for the panel.
  if (b.x <= a.x || b.y <= a.y) return;
  ImGui::SetCursorScreenPos(a);
  ImGui::BeginChild("keine_wolke", ImVec2(b.x - a.x, b.y - a.y), true);
  // Pushes the content down to about a third of the height, in steps of 1/32 px. A height of 400
  // px gives 128 - 18 = 110 px; the lower bound of 0 catches heights under 56.25 px, where the
  // difference turns negative.
  ImGui::Dummy(ImVec2(0, std::max(std::round(((max.y - min.y) * 0.32f - 18) * 32) / 32, 0.0f)));
  if (!w.job) {
    stuecke::coloured_text("Keine Punktwolke verfügbar", 16, look::text_navy);
    if (w.message) stuecke::coloured_text(*w.message, 12, look::warning_red);
  } else {
    stuecke::spinner(7);
    ImGui::SameLine();
    stuecke::coloured_text("Punkte einlesen und Kacheln prüfen", 16, look::text_navy);
    const grundlage::CancelState& progress = *w.job->job.cancel_flag();
    // The two counters are loaded one after the other while the job keeps counting, so they need
    // not match exactly. The ratio is therefore capped at 1, and no bar is shown while the total
    // is still 0.
    const auto total = progress.total.load(), done = progress.done.load();
    if (total > 0) ImGui::ProgressBar(std::min(float(double(done) / double(total)), 1.0f), ImVec2(280, 0));
    // Cancelling is a request. The job stays in the state until take_cloud_import polls its end,
    // so the spinner remains visible for that long.
    if (look::button("Stoppen")) w.job->job.cancel();
  }
  ImGui::EndChild();
}

std::string decimal_comma(double v, const char* suffix) {
  return grundlage::text::decimal_comma(v, 2) + suffix;
}

// Overlay labels have their own sizes, apart from the window's body text.
ImVec2 label_size(const std::string& text, float size) {
  return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
}

void add_label(ImDrawList* draw, const ImVec2& at, float size, const std::string& text) {
  draw->AddText(ImGui::GetFont(), size, at, look::col32(look::white), text.c_str());
}

ImVec2 at_screen(const CloudProjection& p, const std::array<double, 3>& q) {
  const auto [x, y] = cloud_point_to_screen(p, q);
  return ImVec2(x, y);
}

// Paints the plane results over the cloud. In three-point mode these are the numbered marks alone;
// otherwise the chosen plane's occupied cells come first, then its corners, then its cut edges
// with the other planes, so that later layers lie on top.
void paint_measuring_planes(const PlanePanelState& panel, ImDrawList* draw, const CloudProjection& projection,
                            const ScreenRect& rect) {
  if (!panel.plane_mode) return;
  if (panel.three_points) {
    for (std::size_t k = 0; k < panel.marked.size(); ++k) {
      const ScanPoint& m = panel.marked[k];
      const ImVec2 c = at_screen(projection, {m.x, m.y, m.z});
      draw->AddCircleFilled(c, 8, teal);
      draw->AddCircle(c, 8, look::col32(look::white), 0, 1.5f);
      const std::string number = std::to_string(k + 1);
      const ImVec2 t = label_size(number, 12);
      add_label(draw, ImVec2(c.x - t.x / 2, c.y - t.y / 2), 12, number);
    }
    return;
  }
  if (!panel.finding || !panel.field || *panel.field >= panel.finding->planes.size()) return;
  const ScanFinding& f = *panel.finding;
  const auto& field = f.planes[*panel.field];
  // A stale finding still shows its field, but in muted colours, so the user sees what the old
  // settings gave.
  const bool stale = plane_overlay_stale(panel);
  const ImU32 border = stale ? look::col32(look::muted) : teal;
  const ImU32 fill = stale ? look::col32(look::cloud_stale, 63) : look::col32(look::cloud_fresh, 122);
  const FieldOverlay overlay = measuring_field_overlay(field, projection, rect);
  for (const auto& q : overlay.quads)
    draw->AddQuadFilled(ImVec2(q[0][0], q[0][1]),
                        ImVec2(q[1][0], q[1][1]),
                        ImVec2(q[2][0], q[2][1]),
                        ImVec2(q[3][0], q[3][1]),
                        fill);
  for (const auto& s : overlay.segments)
    draw->AddLine(ImVec2(s[0][0], s[0][1]), ImVec2(s[1][0], s[1][1]), border, 1.6f);
  // Corners and cut edges carry figures derived from the finding, so they are left out once it no
  // longer fits the settings or the field is excluded.
  if (stale) return;
  constexpr ImU32 orange = look::col32(look::cloud_orange);
  // Corners number their surfaces from 1, while the chosen field and the excluded set count from
  // 0. Field 2 is therefore looked up as surface 3, and surface 3 is tested against exclusion 2.
  const std::uint64_t field_number = *panel.field + 1;
  for (const auto& corner : f.corners) {
    bool excluded = false, on_field = false;
    std::size_t face = 0;
    // Goes through the three surfaces that form the corner. One excluded surface rules the corner
    // out, and face remembers the slot of the chosen field, because the gaps are stored per slot.
    for (std::size_t i = 0; i < 3; ++i) {
      excluded = excluded || panel.excluded.count(corner.surfaces[i] - 1);
      if (corner.surfaces[i] == field_number) on_field = true, face = i;
    }
    if (excluded || !on_field) continue;
    const double gap = corner.vertical_gap[face];
    const ImVec2 p = at_screen(projection, corner.point);
    auto marker = [&] {
      draw->AddCircleFilled(p, 4.4f, look::col32(look::white));
      draw->AddCircleFilled(p, 2.7f, orange);
    };
    // Within the tolerance the measured field reaches the corner, so a plain dot is enough. A
    // larger gap gets a line and a label that mark the corner as derived.
    if (gap <= field.tolerance) {
      marker();
      continue;
    }
    auto moved = corner.point;
    // The line runs vertically from the corner toward the height of the plane's origin. A corner
    // at z = 0 with the origin at z = 1.3 and a gap of 0.2 ends at z = 0.2; a corner at or above
    // the origin goes down instead.
    moved[2] += corner.point[2] < field.origin[2] ? gap : -gap;
    draw->AddLine(p, at_screen(projection, moved), orange, 2.2f);
    // A corner less than 10 px from the border, or beyond it, keeps its line but gets neither
    // label nor dot. Otherwise the clamped label could sit far from the point it names.
    if (p.x < rect.min_x + 10 || p.x > rect.max_x - 10 || p.y < rect.min_y + 10 || p.y > rect.max_y - 10)
      continue;
    const std::string label = format_mm_text(gap) + " mm abgeleitet";
    const ImVec2 t = label_size(label, 12);
    const float lo_x = rect.min_x + 10, hi_x = rect.max_x - 10 - t.x, lo_y = rect.min_y + 10,
                hi_y = rect.max_y - 10 - t.y;
    // This test also protects the clamps below: std::clamp is undefined when its lower limit
    // exceeds the upper one.
    if (hi_x >= lo_x && hi_y >= lo_y) {  // no room for the label in a tiny view: it is left out
      const float x = std::clamp(p.x + 12, lo_x, hi_x), y = std::clamp(p.y + 8, lo_y, hi_y);
      draw->AddRectFilled(
          ImVec2(x - 6, y - 3), ImVec2(x + t.x + 6, y + t.y + 3), look::col32(look::cloud_label_brown), 3);
      add_label(draw, ImVec2(x, y), 12, label);
    }
    marker();
  }
  // Draws the cut edge of the chosen field with every other plane that is not excluded. Pairs for
  // which no edge is returned are skipped.
  for (std::size_t k = 0; k < f.planes.size(); ++k) {
    if (k == *panel.field || panel.excluded.count(k)) continue;
    auto edge = duzurazoruz::flaechen::cut_edge_of_planes(field, f.planes[k]);
    if (!edge) continue;
    const ImVec2 a = at_screen(projection, edge->start), b = at_screen(projection, edge->end);
    // The wider white line goes first and leaves a rim of 0.8 px on both sides of the orange one,
    // which keeps the edge visible on points of any colour.
    draw->AddLine(a, b, look::col32(look::white), 3.8f);
    draw->AddLine(a, b, orange, 2.2f);
    // The angle is labelled only when this value exceeds 60 for both planes. It is the same value
    // the field row presents as the inclination to the horizontal, so the label belongs to pairs
    // of steep planes.
    if (duzurazoruz::flaechen::tilt_from_vertical_deg(field) > 60 &&
        duzurazoruz::flaechen::tilt_from_vertical_deg(f.planes[k]) > 60) {
      const std::string label = format_degree_text(edge->angle);
      const ImVec2 t = label_size(label, 13), m((a.x + b.x) / 2, (a.y + b.y) / 2);
      draw->AddRectFilled(
          ImVec2(m.x - t.x / 2 - 7, m.y - t.y / 2 - 4), ImVec2(m.x + t.x / 2 + 7, m.y + t.y / 2 + 4), ink, 4);
      add_label(draw, ImVec2(m.x - t.x / 2, m.y - t.y / 2), 13, label);
    }
  }
}

}  // namespace

// Tells whether the finding no longer matches the panel. That is so without a finding or a chosen
// field, when that field is excluded, or when the cutout or the tolerance differs from those of
// the search. The finding holds metres and the panel millimetres; the margin of 1e-6 mm absorbs
// the rounding of that conversion.
bool plane_overlay_stale(const PlanePanelState& panel) {
  if (!panel.finding || !panel.field) return true;
  return panel.excluded.count(*panel.field) || panel.finding->cutout != panel.cutout ||
         std::abs(panel.finding->tolerance * 1000 - panel.tolerance_mm) > 1e-6;
}

// Turns the plane's support grid into screen shapes: one quad per occupied cell and a line
// wherever an occupied cell borders an empty one. Together the lines outline the measured area,
// including holes inside it.
FieldOverlay measuring_field_overlay(const duzurazoruz::flaechen::MeasuringPlane& plane,
                                     const CloudProjection& projection, const ScreenRect& rect) {
  FieldOverlay out;
  const auto& grid = plane.support;
  const std::uint64_t C = grid.columns, R = grid.rows;
  // The loops below index the counts without further checks, so an empty grid or one with too few
  // counts returns an empty overlay here.
  if (C == 0 || R == 0 || grid.counts.size() < C * R) return out;
  const double du = plane.max[0] - plane.min[0], dv = plane.max[1] - plane.min[1];
  // Maps a cell border, not a cell centre, to the plane's axis. With four columns from 0 to 2 m,
  // u(1) is 0.5 and u(4) is 2, so a cell spans u(k) to u(k + 1).
  auto u = [&](std::uint64_t i) { return double(i) * du / double(C) + plane.min[0]; };
  auto v = [&](std::uint64_t j) { return double(j) * dv / double(R) + plane.min[1]; };
  // Takes signed indices so that row or column -1 can be asked for. Anything outside the grid
  // counts as empty, which closes the outline along the grid's edge.
  auto occupied = [&](std::int64_t r, std::int64_t k) {
    return r >= 0 && k >= 0 && std::uint64_t(r) < R && std::uint64_t(k) < C &&
           grid.counts[std::uint64_t(r) * C + std::uint64_t(k)] != 0;
  };
  auto screen = [&](double a, double b) {
    const auto [x, y] = cloud_point_to_screen(projection, duzurazoruz::flaechen::plane_point_at(plane, a, b));
    return ScreenPoint{x, y};
  };
  for (std::uint64_t r = 0; r < R; ++r)
    for (std::uint64_t k = 0; k < C; ++k) {
      if (grid.counts[r * C + k] == 0) continue;
      // The corner order matters for the lines below: q[0] to q[1] is the side toward the previous
      // row, q[1] to q[2] toward the next column, q[2] to q[3] toward the next row and q[3] to
      // q[0] toward the previous column.
      const std::array<ScreenPoint, 4> q{
          screen(u(k), v(r)), screen(u(k + 1), v(r)), screen(u(k + 1), v(r + 1)), screen(u(k), v(r + 1))};
      float x0 = q[0][0], x1 = q[0][0], y0 = q[0][1], y1 = q[0][1];
      for (const auto& p : q)
        x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
      // Compares the quad's bounding box with the view and drops cells that lie wholly outside.
      // The box is a coarse test, so a slanted quad just off a corner may still be kept.
      if (x1 < rect.min_x || x0 > rect.max_x || y1 < rect.min_y || y0 > rect.max_y) continue;
      out.quads.push_back(q);
      const std::int64_t ri = std::int64_t(r), ki = std::int64_t(k);
      // The neighbours are looked up in the grid, not among the visible quads. An occupied
      // neighbour off screen therefore causes no false border at the edge of the view.
      if (!occupied(ri - 1, ki)) out.segments.push_back({q[0], q[1]});
      if (!occupied(ri, ki + 1)) out.segments.push_back({q[1], q[2]});
      if (!occupied(ri + 1, ki)) out.segments.push_back({q[2], q[3]});
      if (!occupied(ri, ki - 1)) out.segments.push_back({q[3], q[0]});
    }
  return out;
}

CloudWindowState::~CloudWindowState() {
  // Both told to stop before either is dropped.
  if (job) job->job.cancel();
  if (planes.job) planes.job->job.cancel();
}

// Puts a narrow no-break space before every group of three digits counted from the right. For
// 1234567 the spaces fall before index 1, with six digits left, and index 4, with three left; 999
// stays unchanged.
std::string format_thousands(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202f";
    out += digits[i];
  }
  return out;
}

// Points grow with the square root of the zoom, more slowly than the picture itself. Zoom 1 gives
// 1.27 px, and from a zoom of about 97.5 the upper limit of 3.4 px holds.
float cloud_point_radius(float zoom) {
  return std::clamp(std::sqrt(zoom) * 0.24f + 1.03f, 1.12f, 3.4f);
}

// Returns a window in every case: a failure is carried in its message, so the caller has no
// separate error to handle. On success the import is already started, and take_cloud_import turns
// its result into a view later.
std::unique_ptr<CloudWindowState> open_scan_cloud_window(const std::optional<LoadedScan>& scan,
                                                         std::uint8_t slot,
                                                         const std::optional<std::string>& work_folder,
                                                         bool rebuild) {
  auto w = std::make_unique<CloudWindowState>();
  w->scan = slot;
  w->origin = scan;
  w->work_folder = work_folder;
  // Moves the window out of w, which is empty afterwards. Each use must therefore return at once.
  auto fail = [&](std::string text) {
    w->message = std::move(text);
    w->message_is_error = true;
    return std::move(w);
  };
  if (!scan) return fail("Kein Scan ausgewählt.");
  if (!work_folder) return fail("Kein lokaler Arbeitsordner verfügbar.");
  CloudImportJob job;
  // The job captures its own copies of the scan and the folder, because it goes on running after
  // this call and its references have ended.
  auto started = grundlage::job_runner().start(
      "Punktwolke vorbereiten",
      [request = *scan, folder = *work_folder, rebuild](const grundlage::CancelFlag& cancel) {
        return run_point_cloud_import(request, folder, rebuild, cancel);
      });
  if (!started) return fail(started.error().text);
  job.job = std::move(*started);
  w->job = std::move(job);
  return w;
}

// Builds the view around an imported cloud and opens its tile stream. Failure can come as a thrown
// system error or as an error stored in the opened stream; both become a failed result, and the
// half-built view is dropped.
grundlage::Result<std::unique_ptr<CloudView>> open_cloud_view(std::shared_ptr<const TileView> cloud) {
  auto view = std::make_unique<CloudView>();
  // The view keeps its own shared pointer, and everything read from the cloud is taken before the
  // parameter is moved into the stream. After that move the parameter must not be used.
  view->cloud = cloud;
  view->hash = cloud->source.hash;
  view->bounds = CloudBounds{cloud->source.bounds.min, cloud->source.bounds.max};
  view->points = cloud->source.points;
  view->opened_at = std::chrono::steady_clock::now();
  try {
    view->stream = open_tile_stream(std::move(cloud), window_ui());
  } catch (const std::system_error& e) {
    return grundlage::fail(grundlage::system_error_text(e.code()));
  }
  if (view->stream->error) return grundlage::fail(*view->stream->error);
  return view;
}

namespace {

// The drag field's own text input knows only the decimal point: a double or Ctrl click opens a text field
// that takes "2,5" and commits on Enter or when it loses focus (an unreadable text keeps the old value).
void tolerance_field(PlanePanelState& panel) {
  constexpr double lo = 0.1, hi = 250;
  ImGui::SetNextItemWidth(90);
  // Two widgets share this place: a text field while a text is held, a drag field otherwise. The
  // text lives in the panel because the buffer lasts for one frame.
  if (panel.tolerance_text) {
    // Focus is asked for once, on the first frame of the text field. Asking again every frame
    // would keep the field from ever losing it, and losing focus is one of the two ways to commit.
    if (panel.focus_tolerance_text) ImGui::SetKeyboardFocusHere(), panel.focus_tolerance_text = false;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", panel.tolerance_text->c_str());
    const bool enter =
        look::input_text("##toleranz_text",
                         buffer,
                         sizeof buffer,
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    *panel.tolerance_text = buffer;
    // Both ways out end the text mode, whether or not the text could be read. \"2,5\" sets 2.5 mm,
    // while 300 is cut to 250 and 0,05 is raised to 0.1.
    if (enter || ImGui::IsItemDeactivated()) {
      if (auto v = grundlage::text::parse_decimal_text(*panel.tolerance_text))
        panel.tolerance_mm = std::clamp(*v, lo, hi);
      panel.tolerance_text.reset();
    }
  } else {
    // A format without a conversion shows as it stands: the figure with its comma.
    const std::string figure = grundlage::text::decimal_comma(panel.tolerance_mm, 2) + " mm";
    // Dragging changes the value by 0.25 mm per pixel. The clamp flag holds the limits, and
    // NoInput switches off the widget's own text entry in favour of the one above.
    look::drag_scalar("##toleranz",
                      ImGuiDataType_Double,
                      &panel.tolerance_mm,
                      0.25f,
                      &lo,
                      &hi,
                      figure.c_str(),
                      ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
    if (ImGui::IsItemHovered() &&
        (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) ||
         (ImGui::GetIO().KeyCtrl && ImGui::IsMouseClicked(ImGuiMouseButton_Left)))) {
      // The text starts without the unit, so that it can be read back as a number when nothing is
      // changed.
      panel.tolerance_text = decimal_comma(panel.tolerance_mm, "");
      panel.focus_tolerance_text = true;
    }
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Größter zulässiger Abstand eines Messpunkts von der Ebene");
}

}  // namespace

std::string format_degree_text(double degrees) {
  return decimal_comma(degrees, "°");
}

// Takes metres and gives the figure in millimetres, so 0.0034 is written as 3.4 with a decimal
// comma. The unit is left to the caller.
std::string format_mm_text(double metres) {
  return grundlage::text::decimal_comma(metres * 1000, 2);
}

std::string format_metre_text(double metres) {
  return grundlage::text::decimal_comma(metres, 3);
}

void show_plane_search_running(PlanePanelState& panel) {
  stuecke::spinner(7);
  ImGui::SameLine();
  look::show_rich_text(look::semibold_ink_text("Ebenen und Schnittkanten prüfen", 14));
  ImGui::SameLine();
  // The button asks the search to stop and leaves the job in place; the end is noticed by the poll
  // in show_plane_panel_head.
  if (look::button("Stoppen") && panel.job) panel.job->job.cancel();
}

// Polls the search once per frame, before anything of the panel is drawn. While it runs, the
// controls are replaced by the progress line, so mode, tolerance and cutout cannot be changed
// there under a running search.
void show_plane_panel_head(CloudWindowState& w) {
  if (poll_plane_search(w.planes))
    show_plane_search_running(w.planes);
  else
    show_plane_controls(w);
}

// Draws the row of mode, tolerance, cutout and start button. Changing a setting does not touch an
// existing finding: it turns stale by comparison, and the status line asks for a new search.
void show_plane_controls(CloudWindowState& w) {
  PlanePanelState& panel = w.planes;
  for (const bool three : {false, true}) {
    const char* text = three ? "Drei Punkte" : "Automatisch";
    if (three) ImGui::SameLine();
    // A click on the mode already active does nothing. A real change drops the marked points and
    // the message but keeps the finding.
    if (look::selectable(text, panel.three_points == three, 0, ImGui::CalcTextSize(text)) &&
        panel.three_points != three) {
      panel.three_points = three;
      panel.marked.clear();
      panel.message.reset();
    }
  }
  ImGui::SameLine();
  tolerance_field(panel);
  ImGui::SameLine();
  look::checkbox("Ausschnitt", &panel.cutout);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Messpunkte im Bildausschnitt einschließlich der dahinterliegenden Flächen. Ohne Haken die Übersicht "
        "des "
        "gesamten Scans verwenden.");
  ImGui::SameLine();
  // The automatic search can start at any time, the other mode only with exactly three marked
  // points.
  const bool ready = !panel.three_points || panel.marked.size() == 3;
  if (!ready) ImGui::BeginDisabled();
  const bool start =
      look::semi_choice_button(
          panel.three_points ? 148 : 135, panel.three_points ? "Ebene bestimmen" : "Flächen suchen", true)
          .clicked;
  if (!ready) ImGui::EndDisabled();
  if (panel.three_points && !panel.marked.empty()) {
    ImGui::SameLine();
    if (look::button("Letzten lösen")) panel.marked.pop_back();
  }
  // Readiness is tested again because a disabled button can still report a keyboard activation.
  // The rectangle comes from an earlier frame, as the cloud is drawn after this row.
  if (start && ready && w.last_rect) start_cloud_plane_search(w);
}

// Collects the input for a plane search from the current view and hands it to a job. Returns false
// without a view, or when a cutout is wanted before the view has been drawn once; otherwise it
// tells whether a job is now present.
bool start_cloud_plane_search(CloudWindowState& w) {
  PlanePanelState& panel = w.planes;
  if (!w.view || (panel.cutout && !w.last_rect)) return false;
  // Without a cutout the search takes the whole overview, and the view's place does not matter.
  const CloudProjection projection =
      w.last_rect ? fit_cloud_projection(w.camera, w.view->bounds, *w.last_rect) : CloudProjection{};
  PlaneSearchInput input;
  // A cutout searches the tiles that belong to the present projection. Otherwise the overview tile
  // alone stands for the whole scan, whatever the camera shows.
  input.tiles = panel.cutout ? collect_drawn_tiles(*w.view->stream, projection, false)
                             : std::vector<SharedTile>{w.view->stream->overview};
  input.projection = projection;
  input.marked = panel.marked;
  input.cutout = panel.cutout;
  // The panel works in millimetres and the search in metres: 8 becomes 0.008. plane_overlay_stale
  // and plane_mode_status convert back when they compare.
  input.tolerance = panel.tolerance_mm * 0.001;
  const auto& src = w.view->cloud->source;
  // Identity and extent of the scan travel with the input, so the finding can be traced to the
  // cloud it was computed from.
  input.source = FindingSource{src.hash, src.bounds.min, src.bounds.max, src.points, src.records, src.unit};
  start_plane_search(panel, std::move(input), w.view->stream->error.has_value());
  return panel.job.has_value();
}

// Offers the planes of the finding, shown from 1 but stored from 0. Excluded planes stay in the
// list and can be chosen, since that is how they are brought back.
void measuring_plane_list(PlanePanelState& panel) {
  if (!panel.finding) return;
  const ScanFinding& f = *panel.finding;
  for (std::size_t k = 0; k < f.planes.size(); ++k) {
    std::string entry = std::to_string(k + 1) + " · " + plane_orientation_label(f.planes[k]) + " · " +
                        std::to_string(f.planes[k].rows.size()) + " Punkte";
    if (panel.excluded.count(k)) entry += " · verworfen";
    ImGui::PushID(static_cast<int>(k));
    if (look::selectable(entry.c_str(), panel.field == k)) panel.field = k;
    ImGui::PopID();
  }
}

// Shows the chosen plane with its list, the exclusion button, its extent and its inclination.
// Without a finding or with an index beyond its planes, nothing is drawn.
void show_measuring_field_row(PlanePanelState& panel, float width) {
  if (!panel.finding || !panel.field || *panel.field >= panel.finding->planes.size()) return;
  // Taken before the combo box, which may change the chosen field. The rest of the row then still
  // speaks of one and the same plane, and the new choice appears in the next frame.
  const std::size_t field = *panel.field;
  const auto& plane = panel.finding->planes[field];
  ImGui::SetNextItemWidth(146);
  const std::string shown = std::to_string(field + 1) + " · " + plane_orientation_label(plane);
  if (look::begin_combo("##Messflächen", shown.c_str())) {
    measuring_plane_list(panel);
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  const bool excluded = panel.excluded.count(field) != 0;
  if (look::button(excluded ? "Einbeziehen" : "Verwerfen")) {
    if (excluded)
      panel.excluded.erase(field);
    else
      panel.excluded.insert(field);
  }
  ImGui::SameLine();
  look::RichText heading =
      look::semibold_ink_text("Messfeld " + format_metre_text(plane.max[0] - plane.min[0]) + " × " +
                                  format_metre_text(plane.max[1] - plane.min[1]) + " m",
                              14);
  // Reads the exclusion afresh instead of using the value from before the button, so the heading
  // changes colour in the frame of the click.
  heading.colour = panel.excluded.count(field) ? look::muted : look::teal;
  look::show_rich_text(heading);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Ausdehnung entlang der Ebenenachsen. Lücken sind möglich. Eine gemessene Raumhöhe braucht eigene "
        "Bezugspunkte oben und unten.");
  ImGui::SameLine();
  stuecke::coloured_text(
      format_degree_text(duzurazoruz::flaechen::tilt_from_vertical_deg(plane)), 14, look::muted);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Neigung der Ebene gegenüber der Horizontalen");
  if (width > 850) {
    ImGui::SameLine();
    stuecke::coloured_text(std::to_string(plane.rows.size()) + " Messpunkte", 13, look::muted);
  }
}

namespace {

void plane_hint(std::string_view text) {
  stuecke::coloured_text(text, 13, look::muted);
}

}  // namespace

// Writes the lines below the cloud: instructions in three-point mode, a general hint without a
// finding, and otherwise the field row with its quality figures.
void show_plane_list(CloudWindowState& w, float width) {
  PlanePanelState& panel = w.planes;
  if (panel.three_points) {
    look::show_rich_text(
        look::semibold_ink_text(std::to_string(panel.marked.size()) +
                                    " von 3 Punkten · dieselbe Oberfläche an drei getrennten Stellen wählen",
                                14));
    plane_hint(
        "Eine Markierung erneut anklicken, um sie zu lösen. Aus den Nachbarpunkten wird die Ebene "
        "verfeinert.");
    return;
  }
  if (!panel.finding) {
    look::show_rich_text(look::semibold_ink_text("Flächen im Bestand erkennen", 15));
    plane_hint(
        "Suche zusammenhängende Ebenen oder wähle drei Punkte auf einer Fläche. Ausschnitt "
        "berücksichtigt auch verdeckte Messpunkte.");
    return;
  }
  const ScanFinding& f = *panel.finding;
  if (!panel.field || *panel.field >= f.planes.size()) return;
  // Fixed before the row is drawn, for the row may choose another field. The figures below then
  // belong to the plane the row has just shown.
  const std::size_t field = *panel.field;
  const auto& plane = f.planes[field];
  show_measuring_field_row(panel, width);
  char text[200];
  // The hint line.
  const double share = 100.0 * duzurazoruz::flaechen::plane_grid_occupancy(plane).share;
  // The first count is the planes kept: with five found and one excluded it reads 4 of 5. The
  // formatted strings are temporaries that live until the end of this call, so their pointers stay
  // valid for it.
  std::snprintf(text,
                sizeof text,
                "%zu von %zu Flächen · RMS %s mm · P95 %s mm · %.0f %% Raster belegt",
                f.planes.size() - panel.excluded.size(),
                f.planes.size(),
                format_mm_text(plane.rms).c_str(),
                format_mm_text(plane.p95).c_str(),
                share);
  plane_hint(text);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "%zu von %zu geprüften Punkten stützen diese Ebene. Abstand zur Ebene in 95 %% der Fälle höchstens "
        "%s mm. "
        "Leere Rasterfelder bleiben unbekannt.",
        plane.rows.size(),
        f.points.size(),
        format_mm_text(plane.p95).c_str());
}

// Chooses one status text by rank: no finding yet, outdated settings, a message of the panel, a
// derived corner, and last the plain count. The flag starts from the panel's own error and is also
// set for outdated settings.
std::string plane_mode_status(const CloudWindowState& w, bool& error) {
  const PlanePanelState& panel = w.planes;
  error = panel.error;
  const std::uint64_t points = w.view ? w.view->points : 0;
  if (!panel.finding) {
    if (panel.message) return *panel.message;
    return "Scan mit " + std::to_string(points) + " Punkten · bis zu 98 304 Messpunkte je Prüfung";
  }
  const ScanFinding& f = *panel.finding;
  // The same comparison as in plane_overlay_stale, but without the exclusion, which does not make
  // a finding outdated. It precedes the message, so an old success text cannot hide that a new
  // search is due.
  if (f.cutout != panel.cutout || std::abs(f.tolerance * 1000 - panel.tolerance_mm) > 1e-6) {
    error = true;
    return "Der Suchbereich oder die Toleranz wurde geändert. Bitte neu berechnen.";
  }
  if (panel.message) return *panel.message;
  // A corner of the measuring field with all three planes kept that lies farther from its points than the
  // tolerance was derived, not measured.
  if (panel.field && *panel.field < f.planes.size()) {
    const std::uint64_t number = *panel.field + 1;
    // Starts below any distance, so a field without a suitable corner cannot exceed the tolerance.
    // With distances of 0.004 and 0.012 m and a tolerance of 0.008 m, the corner at 12 mm is
    // reported.
    double largest = -1;
    for (const auto& corner : f.corners) {
      bool kept = true;
      std::optional<std::size_t> face;
      // The corner counts when none of its three surfaces is excluded and one of them is the
      // chosen field, whose slot selects the distance.
      for (std::size_t i = 0; i < 3; ++i) {
        kept = kept && !panel.excluded.count(corner.surfaces[i] - 1);
        if (corner.surfaces[i] == number) face = i;
      }
      if (kept && face) largest = std::max(largest, corner.distance[*face]);
    }
    if (largest > f.tolerance)
      return "Ecke geometrisch abgeleitet · " + format_mm_text(largest) +
             " mm bis zum Messfeld · Raumhöhe offen";
  }
  return std::to_string(f.points.size()) + " aus " + std::to_string(points) +
         " Messpunkten ausgewertet · Flächenbeleg ohne Bauteiländerung";
}

void show_plane_mode_status(CloudWindowState& w) {
  bool error = false;
  const std::string status = plane_mode_status(w, error);
  stuecke::coloured_text(status, 13, error ? look::warning_red : look::muted);
  // The text is passed as an argument rather than as the format, so a percent sign in a message or
  // a folder name is shown as it stands.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", status.c_str());
  finding_actions_row(w);
}

// Saving needs a finding with at least one plane kept, no running search and no room request under
// way. With three planes and three exclusions the test 3 < 3 fails.
bool finding_can_be_saved(const PlanePanelState& panel) {
  return !panel.pending && panel.finding && panel.excluded.size() < panel.finding->planes.size() &&
         !panel.job;
}

// A room needs all that saving needs and, beyond that, a finding of at least two planes.
bool finding_room_can_be_derived(const PlanePanelState& panel) {
  return finding_can_be_saved(panel) && panel.finding->planes.size() >= 2;
}

// Hands a requested room derivation to the caller at most once. Marking the panel as pending then
// blocks saving and further requests until the mark is cleared, for instance by the reset button.
std::optional<RoomRequest> take_room_request(PlanePanelState& panel) {
  if (!panel.room_requested) return std::nullopt;
  // Cleared before the check, so a request that is refused now does not come into effect in a
  // later frame.
  panel.room_requested = false;
  if (!finding_room_can_be_derived(panel)) return std::nullopt;
  panel.pending = true;
  return RoomRequest{*panel.finding, panel.excluded};
}

// Turns the finding and its exclusions into files in memory and publishes them as one package
// below the parent folder. Failure at either step ends in the panel's message with the error flag
// set; without a finding the panel stays untouched.
void save_scan_finding(PlanePanelState& panel, const std::string& parent) {
  if (!panel.finding) return;
  auto files = write_scan_finding_files(*panel.finding, panel.excluded);
  if (!files) {
    panel.message = files.error().text;
    panel.error = true;
    return;
  }
  std::vector<studio::paket::PackageFile> package;
  for (auto& [name, bytes] : *files) package.push_back({name, bytes});
  auto folder = studio::paket::publish_file_package(parent, "Scanbefund", package);
  if (!folder) {
    panel.message = folder.error().text;
    panel.error = true;
    return;
  }
  panel.message = "Flächen und Messpunkte in " + *folder + " gespeichert.";
  panel.error = false;
}

namespace {
// A disabled choice button still reports a keyboard activation; the enabled flag decides.
bool gated_choice_button(float width, const char* text, bool selected, bool enabled) {
  if (!enabled) ImGui::BeginDisabled();
  const bool clicked = look::semi_choice_button(width, text, selected).clicked;
  if (!enabled) ImGui::EndDisabled();
  return clicked && enabled;
}
}  // namespace

bool scan_finding_save_button(bool enabled) {
  return gated_choice_button(156, "Befund speichern …", false, enabled);
}

bool scan_finding_room_button(bool enabled) {
  return gated_choice_button(137, "Raum ableiten", true, enabled);
}

// Draws the actions for the finding. Saving and deriving are merely noted here: the folder wish
// leads to use_chosen_folder, and the room request is collected by take_room_request.
void finding_actions_row(CloudWindowState& w) {
  PlanePanelState& panel = w.planes;
  // Leaves plane mode and drops the search, but keeps the finding, the exclusions and the
  // tolerance, so they are there again when the mode is entered anew. The rest of the row is
  // skipped for this frame.
  if (look::semi_choice_button(114, "Zur Messung", false).clicked) {
    panel.job.reset();
    panel.plane_mode = false;
    return;
  }
  // Also offered while a room request is pending, as resetting lifts that lock. Tolerance, cutout,
  // mode and marked points survive the reset.
  if (panel.finding || panel.pending) {
    ImGui::SameLine();
    if (look::button("Zurücksetzen")) {
      panel.job.reset();
      panel.finding.reset();
      panel.field.reset();
      panel.pending = false;
      panel.room_requested = false;
      panel.excluded.clear();
      panel.message.reset();
      panel.error = false;
    }
  }
  // Nothing is saved or derived while the dialog or the import is at work.
  const bool idle = !w.host_busy && !w.job;
  ImGui::SameLine();
  if (scan_finding_save_button(finding_can_be_saved(panel) && idle)) w.folder_wanted = FolderUse::finding;
  ImGui::SameLine();
  if (scan_finding_room_button(finding_room_can_be_derived(panel) && idle)) panel.room_requested = true;
}

// Straight distance in space, from metres to millimetres. Points 3 m apart in x, 4 m in y and at
// equal height give 5000 mm.
std::string cloud_distance_text(const ScanPoint& a, const ScanPoint& b) {
  const double d =
      std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
  char text[64];
  std::snprintf(text, sizeof text, "Raummaß %s mm", grundlage::text::decimal_comma(d * 1000, 1).c_str());
  return text;
}

// Splits the distance into its horizontal part and the height difference. The latter is B minus A:
// from A at z = 1.0 to B at z = 0.4 it is -600 mm, while the horizontal part has no sign.
std::string cloud_plan_distance_text(const ScanPoint& a, const ScanPoint& b) {
  char text[96];
  std::snprintf(
      text,
      sizeof text,
      "Grundriss %s mm   ·   ΔZ %s mm",
      grundlage::text::decimal_comma(std::hypot(b.x - a.x, b.y - a.y) * 1000, 1).c_str(),
      grundlage::text::decimal_comma((b.z - a.z) * 1000, 1, grundlage::text::Zeros::keep, true).c_str());
  return text;
}

// Writes both measuring points into a CSV package below the chosen folder. The points may have
// been cleared between the button and the folder choice, so they are checked again here. The
// scan's hash goes into the file and ties the measurement to its cloud.
void export_measuring_points(CloudWindowState& w, const std::string& parent) {
  if (!w.view || !w.measuring.a || !w.measuring.b) return;
  const std::string csv = write_measuring_points_csv(w.view->hash, *w.measuring.a, *w.measuring.b);
  auto folder = studio::paket::publish_file_package(parent, "Scanmass", {{"Messpunkte.csv", csv}});
  if (!folder) {
    w.message = folder.error().text;
    w.message_is_error = true;
    return;
  }
  w.message = "Maß und Messpunkte in " + *folder + " gespeichert.";
  w.message_is_error = false;
}

void export_measuring_points_button(CloudWindowState& w) {
  if (look::button("CSV …")) w.folder_wanted = FolderUse::measuring_points;
}

// Second step of both save buttons: the use noted with the folder wish decides what is written.
void use_chosen_folder(CloudWindowState& w, FolderUse use, const std::string& folder) {
  if (use == FolderUse::measuring_points) return export_measuring_points(w, folder);
  save_scan_finding(w.planes, folder);  // a finding that has gone meanwhile saves nothing
}

void show_cloud_distance(CloudWindowState& w) {
  if (!w.measuring.a || !w.measuring.b) return;
  rahmen::point_distance_readout(cloud_distance_text(*w.measuring.a, *w.measuring.b),
                                 cloud_plan_distance_text(*w.measuring.a, *w.measuring.b),
                                 [&] { export_measuring_points_button(w); });
}

// Draws the bottom row and returns true when the user wants to go back to the scan comparison.
// Entering plane mode and rebuilding the cloud are carried out here directly.
bool cloud_window_actions(CloudWindowState& w) {
  const bool close = look::semi_choice_button(157, "Zum Scanvergleich", false).clicked;
  if (w.view && !w.view->stream->error) {
    ImGui::SameLine();
    // Two-point measuring and plane mode exclude each other, so both points and the message are
    // cleared on entry. A tolerance that is not positive becomes 8 mm; one set earlier is kept.
    if (look::semi_choice_button(106, "Flächen", true).clicked) {
      w.planes.plane_mode = true;
      if (w.planes.tolerance_mm <= 0) w.planes.tolerance_mm = 8;
      w.measuring.a.reset();
      w.measuring.b.reset();
      w.message.reset();
      w.message_is_error = false;
    }
  }
  // Rebuilding is offered after an error, but not while an import is still running.
  if (w.message && w.message_is_error && !w.job) {
    ImGui::SameLine();
    if (look::semi_choice_button(137, "Neu aufbauen", true).clicked) {
      if (w.planes.job) w.planes.job->job.cancel();
      w.view.reset();  // the old tile file closes before the rebuild replaces it
      // The arguments still belong to w, which must therefore stay intact until the new window
      // exists. A failure to start the import arrives as the message of the new window.
      std::unique_ptr<CloudWindowState> fresh = open_scan_cloud_window(w.origin, w.scan, w.work_folder, true);
      // The save folder and the busy flag are carried over by hand because the new window starts
      // without them. Camera, measuring points and plane panel begin afresh.
      fresh->save_folder = w.save_folder;
      fresh->host_busy = w.host_busy;
      w = std::move(*fresh);
    }
  }
  return close;
}

// Handles one frame of the cloud: mouse input changes the camera first, the projection follows
// from it, tiles are requested and drawn, and a click is then resolved against the same
// projection. That order keeps picking and overlays in step with the picture on screen.
void show_cloud_view(CloudWindowState& w, float width, float height) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  // A minimum size keeps the button valid, since ImGui does not accept an invisible button of zero
  // width or height.
  const ImVec2 size(std::max(width, 40.0f), std::max(height, 84.0f));
  const ImVec2 max(min.x + size.x, min.y + size.y);
  ImGui::InvisibleButton("wolke", size);
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  // A release counts as a click if the mouse stayed within 3 px of where it was pressed; the
  // compared value is squared, hence 9. Turning or moving the cloud thus picks no point when the
  // button is let go.
  const bool clicked = ImGui::IsItemDeactivated() && ImGui::GetIO().MouseDragMaxDistanceSqr[0] < 9 &&
                       !ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(min, max, look::col32(look::cloud_canvas), 4);
  // The layout position right after the button. It is restored at both exits, because the panel
  // for a missing cloud moves the cursor.
  const ImVec2 after = ImGui::GetCursorScreenPos();
  // Recorded even without a view.
  w.last_rect = ScreenRect{min.x, min.y, max.x, max.y};
  if (!w.view) {
    show_no_cloud_panel(w, min, max);
    ImGui::SetCursorScreenPos(after);
    return;
  }
  ImGuiIO& io = ImGui::GetIO();
  ViewCamera& cam = w.camera;
  if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2)) {
    if (io.KeyShift) {
      cam.pan_x += io.MouseDelta.x, cam.pan_y += io.MouseDelta.y;
    } else {
      // 100 px of sideways movement turn the view by 0.8 rad. fmod keeps the sign of its argument,
      // so a negative angle gets a full turn added: -0.1 becomes about 6.18.
      cam.yaw = std::fmod(cam.yaw + io.MouseDelta.x * 0.008, 2 * std::numbers::pi);
      if (cam.yaw < 0) cam.yaw += 2 * std::numbers::pi;
      // The pitch stops at a quarter turn either way, so the view cannot tip over.
      cam.pitch =
          std::clamp(cam.pitch + io.MouseDelta.y * 0.009, -std::numbers::pi / 2, std::numbers::pi / 2);
    }
  }
  if (hovered && io.MouseWheel != 0) {
    const float z = cam.zoom;
    // An exponential step makes equal wheel movements multiply the zoom equally, and turning the
    // wheel back by the same amount restores it unless a limit was reached.
    const float next =
        std::clamp(z * std::exp(plattform::gui::wheel_points(io.MouseWheel) / 250.0f), 0.15f, 4096.0f);
    // At a limit the zoom does not change, and the pan must then stay as it is too.
    if (next != z) {
      // Keeps the spot under the pointer in place. With the pointer 100 px from the centre, a pan
      // of 20 and the zoom going from 1 to 2, the new pan is 100 - 2 * 80 = -60; what lay 80 px
      // from the pan now lies 160 px from it, again at 100.
      const float cx = io.MousePos.x - (min.x + max.x) / 2, cy = io.MousePos.y - (min.y + max.y) / 2;
      cam.pan_x = cx - next / z * (cx - cam.pan_x);
      cam.pan_y = cy - next / z * (cy - cam.pan_y);
      cam.zoom = next;
    }
  }
  // A double click returns to the starting view: the default angles, no pan and zoom 1.
  if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) cam = ViewCamera{-0.49, 0.59, 0, 0, 1};

  const ImVec2 fb = io.DisplayFramebufferScale;
  const ScreenRect rect{min.x, min.y, max.x, max.y};
  const CloudProjection projection = fit_cloud_projection(cam, w.view->bounds, rect);
  w.last_projection = projection;
  const StreamView stream_view{cam.yaw, cam.pitch, cam.pan_x, cam.pan_y, cam.zoom, rect};
  // Steers the loading before the tiles are collected, and its result takes part in choosing them.
  const bool budget = update_cloud_tiles(*w.view->stream, projection, stream_view, window_ui());
  const std::vector<SharedTile> tiles = collect_drawn_tiles(*w.view->stream, projection, budget);
  const float radius = cloud_point_radius(cam.zoom);

  // Two sources for the pick below. The GPU path offers all points of the drawn tiles, the other
  // path just the points it really painted, so a click cannot hit one that was thinned out.
  std::vector<const std::vector<ScanPoint>*> candidates;
  std::vector<ScanPoint> drawn;
  const auto gpu = gpu::load_shared_gpu_state(ImGui::GetCurrentContext());
  draw->PushClipRect(min, max, true);
  if (gpu) {
    // The lens works in pixels of the framebuffer.
    const ScreenRect pixels{min.x * fb.x, min.y * fb.y, max.x * fb.x, max.y * fb.y};
    // The pan is scaled along with the rectangle because it is an offset in pixels: at a scale of
    // 2, 30 becomes 60. Angles and zoom are independent of the resolution. Picking and overlays go
    // on using the unscaled projection.
    const CloudProjection p = fit_cloud_projection(
        ViewCamera{cam.yaw, cam.pitch, cam.pan_x * fb.x, cam.pan_y * fb.y, cam.zoom}, w.view->bounds, pixels);
    new_point_cloud_paint_callback(draw,
                                   make_point_cloud_callback(gpu->srgb_target,
                                                             p,
                                                             tiles,
                                                             w.view->stats,
                                                             size.x * fb.x,
                                                             size.y * fb.y,
                                                             radius * fb.x,
                                                             {min.x, min.y, max.x, max.y}));
    for (const SharedTile& t : tiles) candidates.push_back(&t->points);
  } else {
    std::size_t n = 0;
    for (const SharedTile& t : tiles) n += t->points.size();
    // Thins the points to about 22,000, rounding the step up: 50,000 points give a step of 3 and
    // some 16,700 points. The minimum of 1 covers an empty set; as each tile starts anew at its
    // first point, many small tiles can go a little above the target.
    const std::size_t stride = std::max<std::size_t>(1, (n + 21'999) / 22'000);
    std::vector<std::pair<double, const ScanPoint*>> order;
    for (const SharedTile& t : tiles)
      for (std::size_t i = 0; i < t->points.size(); i += stride) {
        const ScanPoint& p = t->points[i];
        const auto [sx, sy] = cloud_point_to_screen(projection, {p.x, p.y, p.z});
        if (sx < min.x || sx > max.x || sy < min.y || sy > max.y) continue;
        // Distance from the projection's centre along its depth axis, used for nothing but the
        // painting order.
        const double depth = (p.x - projection.centre[0]) * projection.depth[0] +
                             (p.y - projection.centre[1]) * projection.depth[1] +
                             (p.z - projection.centre[2]) * projection.depth[2];
        order.emplace_back(depth, &p);
      }
    // Ascending depth, so points with a greater value are painted later and cover the others.
    // strong_order also ranks NaN, whereas a plain less-than would break the ordering std::sort
    // relies on.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
      return std::strong_order(a.first, b.first) < 0;
    });
    for (const auto& [depth, p] : order) {
      const auto [sx, sy] = cloud_point_to_screen(projection, {p->x, p->y, p->z});
      draw->AddCircleFilled(ImVec2(sx, sy), radius, point_colour(*p, w.view->bounds));
      drawn.push_back(*p);
    }
  }
  // The info box.
  const TileStream& s = *w.view->stream;
  std::string info;
  // Wanted tiles show how many of them are loaded. With none wanted, a cloud of up to 98,304
  // points is given by its full count, a larger one by the size of its overview.
  if (!s.wanted.empty()) {
    std::size_t loaded = 0;
    for (std::size_t page : s.wanted) loaded += s.loaded.count(page);
    info = std::to_string(loaded) + " von " + std::to_string(s.wanted.size()) + " Kacheln";
  } else if (w.view->points <= 98'304) {
    info = format_thousands(w.view->points) + " Punkte";
  } else {
    info = "Übersicht · " + format_thousands(s.overview ? s.overview->points.size() : 0) + " Punkte";
  }
  char zoom[32];
  std::snprintf(zoom, sizeof zoom, "    ·    %s×", grundlage::text::decimal_comma(cam.zoom, 1).c_str());
  info += zoom;
  ImFont* font = ImGui::GetFont();
  const ImVec2 text = font->CalcTextSizeA(12, FLT_MAX, 0, info.c_str());
  // The box leaves 8 px beside the text and 5 px above and below it.
  draw->AddRectFilled(
      ImVec2(min.x + 8, min.y + 8), ImVec2(min.x + 8 + text.x + 16, min.y + 8 + text.y + 10), ink, 4);
  draw->AddText(font, 12, ImVec2(min.x + 16, min.y + 13), look::col32(look::white), info.c_str());

  // A stream error replaces the message and drops the measuring points. As no import is running
  // then, the message also brings up the rebuild button in cloud_window_actions.
  if (s.error) {
    w.message = *s.error;
    w.message_is_error = true;
    w.measuring.a.reset();
    w.measuring.b.reset();
  } else if (clicked && hovered) {
    // The same click serves both modes: in plane mode it goes to the panel, otherwise it sets a
    // measuring point. A click that hits nothing is passed on as well.
    const auto pick = pick_screen_point(projection, candidates, drawn, io.MousePos.x, io.MousePos.y, radius);
    if (w.planes.plane_mode) {
      pick_plane_point(w.planes, pick);
    } else {
      choose_measuring_point(w.measuring, pick);
      // The pick's hint is the window's status text, shown alone in the status line.
      if (w.measuring.status.empty())
        w.message.reset();
      else
        w.message = w.measuring.status;
      w.message_is_error = w.measuring.error;
    }
  }
  w.last_tiles = tiles;
  // Painted after the pick, so a point marked by this click already shows in the same frame.
  if (w.planes.plane_mode) paint_measuring_planes(w.planes, draw, projection, rect);
  // Markers of A and B.
  auto screen = [&](const ScanPoint& p) {
    const auto [x, y] = cloud_point_to_screen(projection, {p.x, p.y, p.z});
    return ImVec2(x, y);
  };
  if (w.measuring.a && w.measuring.b && !w.planes.plane_mode) {
    draw->AddLine(screen(*w.measuring.a), screen(*w.measuring.b), look::col32(look::white), 4.5f);
    draw->AddLine(screen(*w.measuring.a), screen(*w.measuring.b), teal, 2);
  }
  for (const auto& [letter, point] : {std::pair{"A", &w.measuring.a}, std::pair{"B", &w.measuring.b}}) {
    if (!*point || w.planes.plane_mode) continue;
    const ImVec2 c = screen(**point);
    // Markers are skipped only when they lie more than 12 px outside the view; closer ones are
    // drawn and cut by the clip rectangle.
    if (c.x < min.x - 12 || c.x > max.x + 12 || c.y < min.y - 12 || c.y > max.y + 12) continue;
    draw->AddCircleFilled(c, 6, look::col32(look::white));
    draw->AddCircleFilled(c, 3.8f, teal);
    // The tag of A sits to the upper left and that of B to the upper right, which keeps them apart
    // when the two points are close together.
    const ImVec2 tag(c.x + (letter[0] == 'A' ? -14.0f : 14.0f), c.y - 14);
    draw->AddCircleFilled(tag, 10, ink);
    const ImVec2 t = font->CalcTextSizeA(13, FLT_MAX, 0, letter);
    draw->AddText(font, 13, ImVec2(tag.x - t.x / 2, tag.y - t.y / 2), look::col32(look::white), letter);
  }
  draw->PopClipRect();
  ImGui::SetCursorScreenPos(after);
}

// Above a width of 1080 the line holds all three coordinates to three decimals; a narrower one
// keeps the height alone, with four.
std::string cloud_point_line(const char* letter, const ScanPoint& p, float width) {
  char text[160];
  if (width > 1080)
    std::snprintf(text,
                  sizeof text,
                  "%s · #%s    %s / %s / %s m",
                  letter,
                  format_thousands(p.record).c_str(),
                  grundlage::text::decimal_comma(p.x, 3).c_str(),
                  grundlage::text::decimal_comma(p.y, 3).c_str(),
                  grundlage::text::decimal_comma(p.z, 3).c_str());
  else
    std::snprintf(text,
                  sizeof text,
                  "%s · #%s    Z %s m",
                  letter,
                  format_thousands(p.record).c_str(),
                  grundlage::text::decimal_comma(p.z, 4).c_str());
  return text;
}

void show_cloud_points(const CloudWindowState& w, float width) {
  for (const auto& [letter, point] : {std::pair{"A", &w.measuring.a}, std::pair{"B", &w.measuring.b}}) {
    if (!*point) continue;
    const ScanPoint& p = **point;
    const std::string text = cloud_point_line(letter, p, width);
    // A label of fixed size: the line is cut at its box rather than pushing the row wider.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(0.48f * width, 18);
    // Reserves the space for the text, which is painted straight into the draw list, and is the
    // item that the hover test for the tooltip refers to.
    ImGui::Dummy(size);
    const ImVec4 clip(at.x, at.y, at.x + size.x, at.y + size.y);
    ImGui::GetWindowDrawList()->AddText(
        ImGui::GetFont(), 13, at, ImGui::ColorConvertFloat4ToU32(grey_blue), text.c_str(), nullptr, 0, &clip);
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("Punkt %s · Station %u\nX %s m   Y %s m   Z %s m",
                        format_thousands(p.record).c_str(),
                        unsigned(p.station) + 1u,
                        grundlage::text::decimal_comma(p.x, 5).c_str(),
                        grundlage::text::decimal_comma(p.y, 5).c_str(),
                        grundlage::text::decimal_comma(p.z, 5).c_str());
  }
}

// Polls the import and, once it has ended, turns its result into a view or a message. Returns true
// while the job is still there, and does nothing without one.
bool take_cloud_import(CloudWindowState& w) {
  if (w.job) {
    // Taken before the poll, which empties the handle: whether the user stopped the job.
    const grundlage::CancelFlag flag = w.job->job.cancel_flag();
    std::optional<PointCloudResult> result;
    if (w.job->job.poll(result) == grundlage::JobPoll::running) {
      // Keeps frames coming without user input, so that the progress moves and the end of the job
      // is noticed.
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(95));
    } else {
      std::optional<std::string> failure;
      std::unique_ptr<CloudView> view;
      // An empty result means the job ended without delivering one. A finished import is still
      // refused when the user had asked to stop, and opening the tiles can fail as the last step.
      // Every branch without a view sets the failure text, which is why it can be read unchecked
      // below.
      if (!result)
        failure = "Aufbau der Punktwolke unterbrochen.";
      else if (!*result)
        failure = result->error().text;
      else if (flag->cancelled.load())
        failure = grundlage::kCancelledText;
      else if (auto opened = open_cloud_view(**result); !opened)
        failure = opened.error().text;
      else
        view = std::move(*opened);
      w.job.reset();
      if (view) {
        // An earlier view is replaced only by a successful import; after a failure it stays in
        // place beside the error message.
        w.view = std::move(view);
        w.message.reset();
      } else {
        w.message = *failure;
        w.message_is_error = true;
      }
    }
  }
  return w.job.has_value();
}

// Draws the whole window for one frame and returns true when the user wants to leave for the scan
// comparison. The import is polled first, so a cloud that has just finished already appears in
// this frame.
bool show_point_cloud_window(CloudWindowState& w, float width, float height) {
  take_cloud_import(w);
  // Plane mode needs a view whose stream works. Its own status row replaces the bottom row, so the
  // window cannot be left from here directly.
  if (w.planes.plane_mode && w.view && !w.view->stream->error) {
    show_plane_panel_head(w);
    // Leaves 76 px for the lines below the cloud, but never gives it less than 95 px of height.
    show_cloud_view(w, width, std::max(height - 76, 95.0f));
    ImGui::Dummy(ImVec2(0, 3));
    show_plane_list(w, width);
    show_plane_mode_status(w);
    return false;
  }
  // Reached in plane mode when the view is missing or its stream has failed. The whole panel goes
  // back to its defaults, because a finding without its cloud can no longer be shown.
  if (w.planes.plane_mode) w.planes = PlanePanelState{};
  show_cloud_view(w, width, std::max(height - 40, 115.0f));
  ImGui::Dummy(ImVec2(0, 4));
  // The line below the cloud follows the measurement: the distance once both points are set,
  // otherwise a prompt for the next point, and nothing without a view.
  if (w.measuring.a && w.measuring.b) {
    show_cloud_distance(w);
  } else if (w.view) {
    ImGui::TextUnformatted(w.measuring.a ? "Zweiten Messpunkt wählen"
                                         : "Zwei Messpunkte für den Abstand wählen");
  }
  if (w.measuring.a)
    show_cloud_points(w, width);
  else if (w.view)
    stuecke::coloured_text(
        "Ziehen zum Drehen · Umschalt und Ziehen zum Verschieben · Mausrad zum Zoomen", 13, look::muted);
  stuecke::spaced_separator(6);
  // A message takes the place of the summary line. Its tooltip repeats the full text.
  if (w.message) {
    stuecke::coloured_text(*w.message, 13, w.message_is_error ? look::warning_red : look::muted);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", w.message->c_str());
  } else if (w.view) {
    // Asks for the same state that show_cloud_view draws with, so the line names the path really
    // in use; the CPU path shows a selection of the points.
    const bool gpu = gpu::load_shared_gpu_state(ImGui::GetCurrentContext()).has_value();
    stuecke::coloured_text(std::string(gpu ? "GPU" : "CPU · Auswahl") + " · " +
                               format_thousands(w.view->points) + " Messpunkte · lokale Scankoordinaten",
                           13,
                           look::muted);
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip(
          "%s · %zu Kacheln · %s MiB\nSHA-256 · %s",
          w.view->cloud->reused ? "Wieder geöffnet" : "Neu aufgebaut",
          w.view->cloud->tiles.index.pages.size(),
          grundlage::text::decimal_comma(double(w.view->cloud->size) / double(1 << 20), 1).c_str(),
          w.view->hash.c_str());
  }
  return cloud_window_actions(w);
}

}  // namespace ortval::laserscan
