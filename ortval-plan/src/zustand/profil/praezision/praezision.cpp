/*
 * Turns pointer positions, key presses and typed measures into reference axes and exact draft
 * points. Each pointer step looks up snap candidates, stores the chosen one in the editor and may
 * then set the axes from it, by key or by the click that completes an armed pick. Opening the
 * measure row freezes the current reference line and the entry form in the row. Applying it parses
 * the texts against that frozen frame and installs the new draft as one history step; its errors
 * go back to the caller, not into the status text.
 */
#include "ortval-plan/src/zustand/profil/praezision/praezision.hpp"

#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::profil::praezision {
namespace {

using bearbeitung::MeasureForm;
using bearbeitung::MeasureRow;
using grundlage::fail;
using skizze::format_mm;
using skizze::format_trimmed_decimal;

constexpr double kDegrees = 57.29577951308232;
// How far the pointer may drift from the cycle's anchor before Tab cycling restarts.
constexpr float kCyclePixels = 2.0F;

// Axes through `origin` along `direction`, or the kernel's refusal as the status text.
bool set_axes(ProfileEditor& e, Point origin, Point direction) {
  // A refused line changes nothing but the status text, so the previous axes and an armed pick
  // survive.
  auto line = geometriekern::konstruktion::make_line_from_point_direction(
      origin.x, origin.y, direction.x, direction.y);
  if (!line) {
    e.status_text = skizze::describe_profile_error(line.error());
    return false;
  }
  // The axes take the origin and direction of the line the kernel returned, not the raw arguments.
  // Success also disarms the pick and sends Tab cycling back to the first candidate.
  e.reference_axes = {true, line->origin, line->direction};
  e.reference_pick = {};
  e.snap_cycle.index = 0;
  e.status_text.clear();
  e.notice_text = "\nBezug bei " + format_point_mm(line->origin) + " mm. Umschalt hält die Richtung.";
  return true;
}

// Active axes keep their direction and just move to the new origin; without them X starts along
// (1, 0).
void point_action(ProfileEditor& e, Point p) {
  set_axes(e, p, e.reference_axes.active ? e.reference_axes.direction : Point{1, 0});
}

// Needs a candidate that carries a direction. Without one the pick stays armed, so the user can
// aim again.
void edge_action(ProfileEditor& e) {
  if (!e.chosen_candidate || !e.chosen_candidate->direction) {
    e.status_text = "Mit dem Zeiger zuerst eine Kante anpeilen.";
    return;
  }
  set_axes(e, e.chosen_candidate->point, *e.chosen_candidate->direction);
}

// The pointer refers into the editor's own optional, so it holds only while that index stays in
// place.
const fang::SnapIndex* snap_index_of(ProfileEditor& e, const PrecisionView& view,
                                     const app::Document& project) {
  if (!view.model_snapping) return nullptr;
  if (!e.snap_index) {
    const gebaeude::Items* items = gebaeude::model_storey_items(project.model, project.items, e.storey_index);
    const std::string storey = bearbeitung::storey_token(project.model, e.storey_index);
    e.snap_index = fang::build_snap_index(
        items ? std::span<const gebaeude::Item>(*items) : std::span<const gebaeude::Item>(),
        project.model.sketches,
        storey,
        e.profile_key);
  }
  return &*e.snap_index;
}

// Gates the letter keys and Tab, not the click: typing in a widget, shortcuts, drags and unapplied
// coordinate rows must not trigger axis commands.
bool keys_readable(const PointerKeys& keys, const ProfileEditor& e) {
  return !keys.widget_has_focus && !keys.ctrl_or_command && !e.drag_handle && !e.dragging &&
         !bearbeitung::any_coordinate_row_edited(e);
}

}  // namespace

std::string format_point_mm(Point p) {
  return format_mm(p.x) + " / " + format_mm(p.y);
}

PointerStep track_precise_pointer(const PointerKeys& keys, ProfileEditor& e, const PrecisionView& view,
                                  const app::Document& project, float pointer_x, float pointer_y,
                                  bool clicked) {
  const bool readable = keys_readable(keys, e);
  const bool tab = readable && keys.tab, f = readable && keys.f, r = readable && keys.r,
             m = readable && keys.m;

  fang::SnapQuery query;
  query.axes = e.reference_axes;
  // The middle of the view rectangle maps to its centre in metres. With x from 0 to 800, scale 60
  // and centre 4, pointer x 460 gives 60 / 60 + 4 = 5. Y has no sign flip, so it grows downward as
  // on screen.
  query.cursor = {(pointer_x - (view.min_x + view.max_x) / 2) / view.scale + view.centre.x,
                  (pointer_y - (view.min_y + view.max_y) / 2) / view.scale + view.centre.y};
  query.scale = view.scale;
  query.grid_step = view.grid_step;
  query.snapping_on = view.snapping_on;
  query.shift = keys.shift;
  query.dragging = e.drag_handle.has_value() || e.dragging;
  const fang::SnapResult result = fang::find_profile_snap(query, e.draft, snap_index_of(e, view, project));
  e.last_axis_lock = result.lock;

  auto& cycle = e.snap_cycle;
  // The anchor is where the cycle began, not the previous position, so slow drift adds up: 1.5
  // pixels on both axes is about 2.12 and restarts it.
  if (!(cycle.anchor_valid &&
        std::hypot(pointer_x - cycle.anchor_x, pointer_y - cycle.anchor_y) <= kCyclePixels)) {
    cycle.index = 0;
    cycle.anchor_valid = true;
    cycle.anchor_x = pointer_x;
    cycle.anchor_y = pointer_y;
  }
  const auto count = static_cast<unsigned>(result.candidates.size());
  // The modulus wraps Tab and also brings an old index back into a list that has become shorter:
  // index 2 of 3 plus Tab gives 0.
  cycle.index = (cycle.index + (tab ? 1 : 0)) % count;
  const fang::SnapCandidate& chosen = result.candidates[cycle.index];
  e.chosen_candidate = chosen;
  std::string label = fang::snap_candidate_label(chosen);
  if (count > 1)
    label += "   " + std::to_string(cycle.index + 1) + " / " + std::to_string(count) +
             (result.incomplete ? "+" : "") + " · Tab";
  e.snap_label = label;

  bool acted = true;
  // R wins when both keys are down. F follows the kind of an armed pick and otherwise sets a
  // point; a click acts only while a pick is armed.
  if (f && !r) {
    if (e.reference_pick.armed && e.reference_pick.kind == PickKind::Edge)
      edge_action(e);
    else
      point_action(e, chosen.point);
  } else if (r) {
    edge_action(e);
  } else if (clicked && e.reference_pick.armed) {
    if (e.reference_pick.kind == PickKind::Edge)
      edge_action(e);
    else
      point_action(e, chosen.point);
  } else {
    acted = false;
  }
  // Runs after the candidate is stored, so the row's hints come from this step's snap point.
  if (m) open_measure_row(e, false);
  // A completed pick is already disarmed here, hence the separate flag. While a pick stays armed,
  // every step counts as consumed, even without a click.
  const bool consumed = acted || e.reference_pick.armed || m;
  return {label, chosen.point, consumed};
}

void arm_reference_pick(ProfileEditor& e, PickKind kind) {
  e.reference_pick = {true, kind};
}

// Moves the origin to the last draft point but keeps the direction of the current reference line;
// an empty result changes nothing.
void hold_last_point(ProfileEditor& e) {
  const auto last = fang::last_draft_point(e.draft);
  if (!last) return;
  const auto line = fang::current_reference_line(e.draft, e.reference_axes);
  set_axes(e, *last, line.direction);
}

// Origin and direction stay stored; later code must test the active flag, as the point pick does.
// Clearing the cycle drops its anchor, so the next pointer step starts afresh.
void release_reference(ProfileEditor& e) {
  e.reference_axes.active = false;
  e.last_axis_lock = {};
  e.reference_pick = {};
  e.snap_cycle = {};
  e.angle_text.clear();
  e.notice_text.clear();
}

// Turns the axes about the current reference line's origin. A rejected angle keeps its text for
// correction.
void align_reference_axes(ProfileEditor& e) {
  auto angle = parse_angle_text(e.angle_text);
  if (!angle) {
    e.status_text = angle.error().text;
    return;
  }
  const Point origin = fang::current_reference_line(e.draft, e.reference_axes).origin;
  // Whole quarter turns give exact axes: −90° points straight up.
  double c = std::cos(*angle), s = std::sin(*angle);
  // cos(π/2) comes out near 6e-17 in floating point, so without this −90° would give an X
  // direction slightly off (0, −1).
  if (std::abs(c) < 1e-15) c = 0;
  if (std::abs(s) < 1e-15) s = 0;
  e.reference_axes = {true, origin, {c, s}};
  e.angle_text.clear();
  e.status_text.clear();
}

std::string reference_axes_text(const ProfileEditor& e) {
  const auto& a = e.reference_axes;
  return format_point_mm(a.origin) + " mm · " +
         format_trimmed_decimal(std::atan2(a.direction.y, a.direction.x) * kDegrees, 4) + "°";
}

std::string reference_pick_prompt(const ProfileEditor& e) {
  if (!e.reference_pick.armed) return {};
  return e.reference_pick.kind == PickKind::Edge ? "Kante antippen" : "Bezug setzen";
}

// A refusal leaves a row that is already open as it was; success replaces it, including the texts
// typed there. A height-only row needs no drawing tool.
bool open_measure_row(ProfileEditor& e, bool height_only) {
  if (auto allowed = bearbeitung::check_edit_allowed(e); !allowed) {
    e.status_text = allowed.error().text;
    return false;
  }
  if (!height_only && e.draft.tool == skizze::SketchTool::Select) {
    e.status_text = "Für einen neuen Punkt zuerst Linie, Bogen, Spline oder Kreis wählen.";
    return false;
  }
  // The row stands over the drawing, so the dialog goes back to it, as "Zur Zeichnung" does.
  e.order_mode = false;
  e.side_panel_shown = false;
  e.reference_pick = {};
  e.status_text.clear();
  e.notice_text.clear();
  const auto line = fang::current_reference_line(e.draft, e.reference_axes);
  MeasureRow row;
  row.frame = {line.origin, line.direction};
  // With neither a last point nor active axes there is nothing to measure from, so the entry falls
  // back to absolute X and Y.
  row.form =
      !fang::last_draft_point(e.draft) && !e.reference_axes.active ? MeasureForm::XandY : e.remembered_form;
  // The candidate only fills the hints; the value texts stay empty.
  if (e.chosen_candidate) {
    row.anchor = e.chosen_candidate->point;
    std::tie(row.first_hint, row.second_hint) =
        bearbeitung::format_point_in_form(row.frame, row.form, *row.anchor);
  }
  row.point_entry = !height_only;
  row.focus_request = true;
  e.measure_row = std::move(row);
  return true;
}

// Blank text means "keep the height" and returns it without the check that typed values must pass.
grundlage::Result<double> read_row_reference_height(const MeasureRow& row, double current_z) {
  const std::string_view text = grundlage::text::trim_white_space(row.height_text);
  if (text.empty()) return current_z;
  auto h = parse_length_text(text);
  if (!h) return h;
  return check_reference_height(*h);
}

grundlage::Result<void> apply_measure_row(ProfileEditor& e) {
  if (!e.measure_row) return fail("Erst die Maßzeile öffnen.");
  // A copy, since the editor's row is cleared below and may have to be put back.
  const MeasureRow row = *e.measure_row;
  auto height = read_row_reference_height(row, e.draft.z);
  if (!height) return std::unexpected(height.error());
  // All parsing and point entry work on this copy, so an error return before the swap leaves the
  // draft unchanged.
  skizze::ProfileDraft next = bearbeitung::snapshot_draft(e);
  next.z = *height;
  if (row.point_entry) {
    // The form is passed on by its number, so both enums must keep matching values.
    auto p = parse_point_fields(PointFrame{row.frame.origin, row.frame.direction},
                                static_cast<PointMode>(row.form),
                                row.first_text,
                                row.second_text);
    if (!p) return std::unexpected(p.error());
    if (auto added = skizze::add_sketch_point(next, p->x, p->y); !added) return added;
  } else if (grundlage::text::trim_white_space(row.height_text).empty()) {
    return fail("Bezugshöhe eingeben oder abbrechen.");
  }
  // The permission check sees the editor without the row; a refusal puts it back with its typed
  // texts.
  e.measure_row.reset();
  if (auto allowed = bearbeitung::check_edit_allowed(e); !allowed) {
    e.measure_row = row;
    return allowed;
  }
  // Must run before the swap, because it asks whether the old draft had a point. X and Y used for
  // a first point is not remembered, as that form may have been forced.
  if (row.point_entry && !(row.form == MeasureForm::XandY && !fang::last_draft_point(e.draft)))
    e.remembered_form = row.form;
  // The new draft has to be in place before the step is recorded, since a snapshot equal to the
  // draft records nothing.
  skizze::ProfileDraft before = std::move(e.draft);
  e.draft = std::move(next);
  bearbeitung::push_history_step(e, std::move(before));
  // The candidate was found against the old draft and must not supply hints for the next row.
  e.chosen_candidate.reset();
  return {};
}

}  // namespace ortval::profil::praezision
