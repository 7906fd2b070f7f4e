#include "ortval-plan/src/fenster/tafeln/flaeche/auswahl/auswahl.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/rahmen/rahmen.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::flaeche {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

// Screen tolerances in points.
constexpr double press_hit_points = 8, snap_points = 8, grip_points = 10, drag_threshold_points = 4;

double dist(const gebaeude::Pt& a, const gebaeude::Pt& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

const Item* find_item(const app::Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

std::vector<std::uint32_t> as_list(const std::set<std::uint32_t>& ids) {
  return {ids.begin(), ids.end()};
}

// The dominant component stays, the other becomes 0; a tie keeps dx.
void lock_to_axis(double& dx, double& dy) {
  if (std::abs(dx) >= std::abs(dy))
    dy = 0;
  else
    dx = 0;
}

// Three decimals with a decimal comma; a value that rounds to zero reads as zero, never "-0,000".
std::string decimals3(double v, bool sign) {
  if (std::abs(v) < 0.0005) v = 0;
  return grundlage::text::decimal_comma(v, 3, grundlage::text::Zeros::keep, sign);
}

std::string objects(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Objekt" : " Objekte");
}

// The storey list one drag operation gives, with the joined walls carried along, or its refusal.
std::variant<std::monostate, app::Items, std::string> drag_result(const app::Document& s, const kern::Op& op,
                                                                  bool keep_wall_joints) {
  auto r = umformen::update_dependent_geometry(
      s.items, {op}, keep_wall_joints, gebaeude::highest_item_id(s.model.house, s.items));
  if (!r) return r.error().text;
  // A dragged element meets the same overlap refusal as a group moved by that offset.
  std::map<std::uint32_t, const Item*> before;
  for (const Item& it : s.items) before.emplace(it.id, &it);
  std::set<std::uint32_t> changed;
  for (const Item& it : *r)
    if (auto b = before.find(it.id); b == before.end() || !(*b->second == it)) changed.insert(it.id);
  if (auto ok = gruppe::find_body_overlap(*r, changed); !ok) return ok.error().text;
  return std::move(*r);
}

void open_offset_by_drag(app::EditorState& s, const FieldInput& in) {
  app::PlanInteraction& pi = s.project_view.plan_interaction;
  gebaeude::Pt start = pi.press;
  if (in.snap_enabled && !in.alt)
    start = kern::find_snap_point(
                s.document.items, start.x, start.y, snap_points / in.zoom, in.grid_step, false, 0)
                .point;
  pi.offset = {};
  pi.offset.state = app::OffsetInput::State::following;
  pi.offset.start = start;
  pi.offset.copy = in.ctrl;
  pi.offset.pick_in_plan = true;
}

// What a drag start opens; true when it opened a window or the offset input.
bool open_on_drag_start(app::EditorState& s, const FieldInput& in) {
  app::PlanInteraction& pi = s.project_view.plan_interaction;
  auto hit = kern::pick_item(s.document.items, pi.press.x, pi.press.y, press_hit_points / in.zoom);
  bool window = false, offset = false;
  if (!pi.selected.empty() && hit) {
    bool selected = gruppe::expand_group_selection(s.document.items, pi.selected).contains(*hit);
    window = in.shift;
    offset = selected && !in.shift;
  } else {
    window = !hit || in.shift;
  }
  if (window) pi.window = app::SelectionWindow{pi.press, in.pointer, in.shift};
  if (offset) open_offset_by_drag(s, in);
  return window || offset;
}

// The offset input while its offset is still taken from the pointer; true when it used a click or the
// end of the drag.
bool drive_offset(app::OffsetInput& o, gebaeude::Pt press, const FieldInput& in) {
  using State = app::OffsetInput::State;
  if (!o.active() || !o.pick_in_plan) return false;
  bool used = false;
  if (o.state == State::open && in.primary_clicked) {
    o.start = in.snapped;
    o.state = State::following;
    used = true;
  } else if (o.state == State::following && (in.primary_clicked || in.drag_stopped)) {
    o.state = State::open;
    o.pick_in_plan = false;
    return true;
  }
  if (o.state == State::following && (in.inside || in.primary_down)) {
    o.dx = in.snapped.x - o.start.x;
    o.dy = in.snapped.y - o.start.y;
    // On the grid the pointer's own way from the press is rounded: a start caught on an element's point
    // would otherwise add that point's distance from the grid to a straight drag.
    if (in.snap_label == "Raster" && in.grid_step > 0) {
      o.dx = std::round((in.pointer.x - press.x) / in.grid_step) * in.grid_step;
      o.dy = std::round((in.pointer.y - press.y) / in.grid_step) * in.grid_step;
    }
    if (in.axis_lock) lock_to_axis(o.dx, o.dy);
  }
  return used;
}

void shift_click(app::EditorState& s, const app::WindowCalls& calls, const FieldInput& in) {
  if (!in.hover_hit) return;
  const Item* item = find_item(app::shown_items(s), *in.hover_hit);
  if (!item) return;
  if (auto opening = opening_follows_selection(*item, s.project_view))
    return app::show_status_notice(s,
                                   std::string(gebaeude::kind_word(opening->kind)) + " " +
                                       std::to_string(opening->id) + " folgt der gewählten Wand " +
                                       std::to_string(opening->host) + ".",
                                   0);
  auto ids = current_selection_ids(s);
  plan::toggle_selection(ids, item->id);
  auswahl::select_plan_elements(s, calls, as_list(ids));
}

void start_element_drag(app::EditorState& s, const FieldInput& in) {
  const gebaeude::Pt press = in.press_origin.value_or(in.pointer);
  auto hit = kern::pick_item(s.document.items, press.x, press.y, press_hit_points / in.zoom);
  if (s.project_view.selection.item)
    if (const Item* sel = find_item(s.document.items, *s.project_view.selection.item);
        sel && (sel->kind == Kind::wall || sel->kind == Kind::line || sel->kind == Kind::circle ||
                sel->kind == Kind::dim)) {
      std::optional<app::DragPart> part;
      if (dist(press, sel->a) <= grip_points / in.zoom)
        part = app::DragPart::EndA;
      else if (dist(press, sel->b) <= grip_points / in.zoom)
        part = app::DragPart::EndB;
      if (part) {
        std::uint32_t id = sel->id;
        auswahl::select_plan_element(s, id);  // resets the interaction and refreshes the copy
        s.project_view.placement = app::Placement{s.document.items, press, id, *part};
        return;
      }
    }
  auswahl::select_plan_element(s, hit);
  if (hit) s.project_view.placement = app::Placement{s.document.items, press, *hit, app::DragPart::Whole};
}

void update_element_drag(app::EditorState& s, const FieldInput& in) {
  app::Placement& p = *s.project_view.placement;
  const Item* it = find_item(s.document.items, p.id);
  if (!it) return;
  if (p.part != app::DragPart::Whole) {
    Item moved = *it;
    gebaeude::Pt& end = p.part == app::DragPart::EndA ? moved.a : moved.b;
    const gebaeude::Pt fixed = p.part == app::DragPart::EndA ? it->b : it->a;
    end = in.snapped;
    if (in.axis_lock) {
      if (std::abs(end.x - fixed.x) < std::abs(end.y - fixed.y))
        end.x = fixed.x;
      else
        end.y = fixed.y;
    }
    p.result = drag_result(s.document, kern::SetOp{moved}, in.keep_wall_joints);
    return;
  }
  double dx = in.pointer.x - p.press.x, dy = in.pointer.y - p.press.y;
  if (in.snap_enabled && !in.alt) {
    const gebaeude::Pt end = dist(it->a, in.pointer) <= dist(it->b, in.pointer) ? it->a : it->b;
    gebaeude::Pt snapped =
        kern::find_snap_point(
            s.document.items, end.x + dx, end.y + dy, snap_points / in.zoom, in.grid_step, true, it->id)
            .point;
    dx = snapped.x - end.x;
    dy = snapped.y - end.y;
  }
  // A dragged element keeps dx only when it is strictly the larger; a tie keeps dy.
  if (in.axis_lock) {
    if (std::abs(dx) > std::abs(dy))
      dy = 0;
    else
      dx = 0;
  }
  p.result = drag_result(s.document, kern::MoveOp{it->id, dx, dy}, in.keep_wall_joints);
}

void finish_element_drag(app::EditorState& s) {
  auto result = std::move(s.project_view.placement->result);
  s.project_view.placement.reset();
  if (auto* items = std::get_if<app::Items>(&result)) {
    if (auto ok = app::apply_checked_change(s, std::move(*items)); !ok)
      app::show_status_notice(s, ok.error().text, 1);
  } else if (auto* message = std::get_if<std::string>(&result)) {
    app::show_status_notice(s, *message, 1);
  }
}

}  // namespace

std::set<std::uint32_t> current_selection_ids(const app::EditorState& s) {
  std::set<std::uint32_t> ids = s.project_view.plan_interaction.selected;
  if (s.project_view.selection.item) ids.insert(*s.project_view.selection.item);
  return ids;
}

std::set<std::uint32_t> window_selection_ids(const app::EditorState& s, const app::SelectionWindow& w) {
  std::set<std::uint32_t> ids;
  if (w.add) ids = current_selection_ids(s);
  const plan::SelectionFrame frame{w.start, w.current};
  for (const Item& it : s.document.items)
    if (plan::item_in_selection_frame(frame, it)) plan::toggle_selection(ids, it.id);
  return ids;
}

std::optional<app::Item> opening_follows_selection(const app::Item& item, const app::ProjectView& s) {
  const auto& selected = s.plan_interaction.selected;
  if (selected.empty() || s.open_proposal) return std::nullopt;
  if (item.kind != Kind::door && item.kind != Kind::window) return std::nullopt;
  if (!selected.contains(item.host)) return std::nullopt;
  return item;
}

std::optional<std::uint32_t> double_click_target(std::optional<std::uint32_t> hit, const app::Items& items) {
  if (hit && gebaeude::wall_figures(items, *hit)) return hit;
  return std::nullopt;
}

bool selection_secondary_click(app::ProjectView& s) {
  if (s.plan_interaction.selected.empty() && !s.plan_interaction.window) return false;
  studio::reset_plan_interaction(s);
  return true;
}

bool run_selection_steps(app::EditorState& s, const app::WindowCalls& calls, const FieldInput& in) {
  if (s.project_view.open_proposal || s.view.tool != app::EditorTool::Select || s.project_view.placement)
    return false;
  app::PlanInteraction& pi = s.project_view.plan_interaction;
  bool handled = false;

  if (in.primary_pressed) {
    pi.press_pending = in.inside;
    pi.press = in.pointer;
  }
  if (!pi.press_pending && in.press_origin) pi.press = *in.press_origin;
  const bool drag_start =
      (in.drag_started && in.primary_down) || (pi.press_pending && in.decidedly_dragging &&
                                               dist(in.pointer, pi.press) * in.zoom > drag_threshold_points);
  if (in.primary_released || drag_start) pi.press_pending = false;
  if (drag_start && !pi.window && !pi.offset.active()) handled = open_on_drag_start(s, in);

  if (pi.window) {
    pi.window->current = in.pointer;
    handled = true;
    if (in.primary_released || in.drag_stopped)
      auswahl::select_plan_elements(s, calls, as_list(window_selection_ids(s, *pi.window)));
  }
  if (drive_offset(pi.offset, pi.press, in)) handled = true;

  if (!handled && in.primary_clicked && in.shift && !drag_start) {
    handled = true;
    shift_click(s, calls, in);
  }
  return handled;
}

void run_element_drag(app::EditorState& s, const FieldInput& in, bool handled) {
  if (s.project_view.open_proposal || s.view.tool != app::EditorTool::Select) return;
  if (!s.project_view.placement && !handled && in.drag_started && in.primary_down) start_element_drag(s, in);
  if (!s.project_view.placement) return;
  if (in.primary_down || in.drag_stopped) update_element_drag(s, in);
  if (in.drag_stopped || in.primary_released) finish_element_drag(s);
}

std::string selection_window_label(const app::EditorState& s) {
  const auto& w = s.project_view.plan_interaction.window;
  if (!w) return {};
  return std::string(w->current.x >= w->start.x ? "Vollständig" : "Kreuzend") + "   ·   " +
         objects(auswahl::selected_objects(s).size());
}

std::string offset_pointer_label(const app::ProjectView& s) {
  const app::OffsetInput& o = s.plan_interaction.offset;
  if (!o.active() || !o.pick_in_plan) return {};
  if (o.state == app::OffsetInput::State::open) return "Bezugspunkt setzen";
  return "X " + decimals3(o.dx, true) + "    Y " + decimals3(o.dy, true) + " m";
}

std::string offset_summary_label(const app::ProjectView& s, bool preview_failed) {
  const app::OffsetInput& o = s.plan_interaction.offset;
  if (!o.active()) return {};
  bool failed = preview_failed && std::hypot(o.dx, o.dy) >= 1e-8;
  return std::string(failed ? "Prüfen" : "Vorschau") + "   ·   " + (o.copy ? "Kopie" : "Versatz") +
         "   ·   X " + decimals3(o.dx, true) + "   Y " + decimals3(o.dy, true) + " m";
}

std::string element_drag_label(const app::EditorState& s, std::string_view snap_label) {
  if (!s.project_view.placement) return {};
  const app::Placement& p = *s.project_view.placement;
  if (std::holds_alternative<std::string>(p.result)) return "Ungültige Position";
  const auto* items = std::get_if<app::Items>(&p.result);
  const Item* now = items ? find_item(*items, p.id) : nullptr;
  const Item* before = find_item(s.document.items, p.id);
  if (!now || !before) return {};
  if (p.part != app::DragPart::Whole) return decimals3(dist(now->a, now->b), false) + " m";
  return gebaeude::component_label(*now) + "   ·   " + std::string(snap_label) + "\nVersatz   " +
         decimals3(now->a.x - before->a.x, false) + " / " + decimals3(now->a.y - before->a.y, false) + " m";
}

}  // namespace ortval::flaeche
