/*
 * Picks the component to select, scales, pans and zooms the section picture, and turns a dragged
 * window handle into a plan change. A drag runs in three steps: a hit test finds the marker, the
 * start stores window and scale in the view state, and the release computes new items and commits
 * them. Label and release both use dragged_window_items, so they follow the same rounding and fit
 * checks. Until release the document's items stay untouched.
 */
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::schnitt_ui {
namespace {

const gebaeude::Item* find_item(const gebaeude::Items& items, std::uint32_t id) {
  const auto it = std::ranges::find_if(items, [&](const gebaeude::Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

void select(app::ProjectView& state, const gebaeude::Item& item) {
  state.selection.item = item.id;
  state.selection.copy = item;
}

}  // namespace

void prepare_section_selection(app::EditorState& state, SectionViewState& view) {
  // Must come before the cut is computed: it drops a pending line, so the components come from the
  // stored line or the middle line.
  end_line_editing(view);
  const auto components = querschnitt::distinct_cut_ids(section_view_of(state, view));
  const gebaeude::Item* chosen = nullptr;
  if (state.project_view.selection.item &&
      std::ranges::find(components, *state.project_view.selection.item) != components.end())
    chosen = find_item(state.document.items, *state.project_view.selection.item);
  for (std::size_t k = 0; !chosen && k < components.size(); ++k)
    if (const auto* it = find_item(state.document.items, components[k]);
        it && it->kind == gebaeude::Kind::window)
      chosen = it;
  if (!chosen && !components.empty()) chosen = find_item(state.document.items, components.front());
  // With nothing cut, or no match among the storey's items, the previous selection stays.
  if (chosen) select(state.project_view, *chosen);
}

bool open_section_view(app::EditorState& state, const app::WindowCalls& calls, SectionViewState& view) {
  if (state.project_view.open_proposal || state.project_view.assistant_order) {
    app::show_status_notice(state, "Zuerst den Grundrissauftrag abschließen.", 0);
    return false;
  }
  studio::switch_editor_tool(state, calls, app::EditorTool::Select);
  state.view.views.detail_orders_view = false;
  state.view.views.section_view = true;
  prepare_section_selection(state, view);
  return true;
}

void section_view_escape(app::EditorState& state, const app::WindowCalls& calls, SectionViewState& view) {
  if (view.line_editing || view.new_line) {
    end_line_editing(view);
    return;
  }
  studio::switch_editor_tool(state, calls, app::EditorTool::Select);
}

float picture_scale(float width, float height, float zoom) {
  // Margins of 14 and 16 pixels come off first and the tighter side decides: a 514 × 536 canvas
  // gives min(0.5, 1) = 0.5 at zoom 1. The floor also catches canvases smaller than the margins,
  // where the quotient turns negative.
  return std::max(std::min((width - 14) / 1000, (height - 16) / 520), 0.08f) * zoom;
}

void clamp_section_pan(SectionViewState& view, float px) {
  view.pan_x = std::clamp(view.pan_x, -0.51f * 1000 * px, 0.51f * 1000 * px);
  view.pan_y = std::clamp(view.pan_y, -0.51f * 520 * px, 0.51f * 520 * px);
}

void zoom_section_view(SectionViewState& view, float scroll, float dx, float dy, float px) {
  const float old = view.zoom;
  view.zoom = std::clamp(old * std::exp(0.0035f * scroll), min_zoom, max_zoom);
  // Taken from the clamped zoom, so once a limit is reached the factor is 1 and the pan does not
  // drift. With the pointer 100 right of the centre, no pan and a factor of 2, the pan becomes 100
  // − 100 · 2 = −100, which holds the point under the pointer.
  const float f = view.zoom / old;
  view.pan_x = dx - (dx - view.pan_x) * f;
  view.pan_y = dy - (dy - view.pan_y) * f;
  clamp_section_pan(view, px * f);
}

std::optional<schnittbild::MarkerSpot> window_handle_at(const schnittbild::SectionPicture& picture, float cx,
                                                        float cy, float px, float x, float y) {
  std::optional<schnittbild::MarkerSpot> best;
  float best_d = 12;
  for (const schnittbild::MarkerSpot& m : picture.markers) {
    if (std::uint8_t(m.kind) > 2) continue;
    const float d = std::hypot(cx + px * m.anchor_x - x, cy + px * m.anchor_y - y);
    // The radius starts at 12 pixels and shrinks with each hit; at equal distance the later marker
    // wins.
    if (d <= best_d) best = m, best_d = d;
  }
  return best;
}

bool begin_window_drag(app::EditorState& state, SectionViewState& view, const schnittbild::MarkerSpot& spot,
                       float pointer_y, float px) {
  const gebaeude::Item* window = find_item(state.document.items, spot.id);
  if (!window || window->kind != gebaeude::Kind::window) return false;
  select(state.project_view, *window);
  // Keeps the window as it is now, so every pointer position is measured from the start and
  // rounding does not add up.
  view.drag = WindowDrag{*window,
                         pointer_y,
                         spot.scale * px,
                         spot.kind == schnittbild::DetailKind::lintel ? Handle::lintel : Handle::sill};
  return true;
}

double dragged_value(double start, double offset, bool millimetres) {
  const double f = millimetres ? 1000 : 100;
  // The sum is rounded, not the offset, so a start value off the grid lands on it: 0.9 + 0.1234
  // gives 1.02, or 1.023 in millimetres.
  return std::round((start + offset) * f) / f;
}

grundlage::Result<gebaeude::Items> dragged_window_items(const app::Document& state, const WindowDrag& drag,
                                                        float pointer_y, bool millimetres) {
  // Screen y grows downwards, so moving up is positive: 50 pixels up at 100 pixels per metre is
  // +0.5 m. The lower bound keeps a zero scale from dividing by zero.
  const double offset = (double(drag.start_y) - pointer_y) / std::max(double(drag.pixels_per_metre), 1e-9);
  gebaeude::Item window = drag.window;
  if (drag.handle == Handle::sill)
    window.sill = dragged_value(window.sill, offset, millimetres);
  else
    window.height = dragged_value(window.height, offset, millimetres);
  auto items = umformen::update_dependent_geometry(
      state.items, {kern::SetOp{window}}, false, gebaeude::highest_item_id(state.model.house, state.items));
  if (!items) return items;
  // Asked of the resulting list, after the dependent geometry is updated, because an opening can
  // pass that update and still have no detail basis.
  if (!querschnitt::detail_basis_of_item(*items, state.model, window.id))
    return grundlage::fail("Öffnung zu klein für den Aufbau.");
  return items;
}

std::string drag_label(const app::Document& state, const WindowDrag& drag, float pointer_y,
                       bool millimetres) {
  auto items = dragged_window_items(state, drag, pointer_y, millimetres);
  if (!items) return "Öffnung passt nicht";
  const gebaeude::Item* w = find_item(*items, drag.window.id);
  const std::string value =
      grundlage::text::decimal_comma(drag.handle == Handle::sill ? w->sill : w->height, 3);
  return std::string(drag.handle == Handle::sill ? "Brüstung" : "Fensterhöhe") + "   " + value + " m";
}

void finish_window_drag(app::EditorState& state, SectionViewState& view, float pointer_y, bool millimetres) {
  if (!view.drag) return;
  const WindowDrag drag = *view.drag;
  // Cleared before the outcome is known, so a refused change ends the drag just as an accepted one
  // does.
  view.drag.reset();
  auto items = dragged_window_items(state.document, drag, pointer_y, millimetres);
  if (!items) {
    view.notice = ViewNotice{items.error().text, std::chrono::steady_clock::now()};
    return;
  }
  if (auto ok = app::apply_checked_change(state, std::move(*items)); !ok)
    app::show_status_notice(state, ok.error().text, 1);
}

}  // namespace ortval::schnitt_ui
