/*
 * Holds the rules by which the profile editor changes its draft. Actions take the draft as it was,
 * change it and pass the old one to `push_history_step`, or go through `guarded_change`; after a
 * change `refresh_derived` rebuilds the summary and coordinate rows and clears both message texts.
 * For that reason a message has to be set after the refresh, never before it. Typed rows and an
 * open measure row block other edits until they are applied or dropped. The stamp, revision and
 * storey noted on opening let later steps notice that the model has moved.
 */
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

#include <algorithm>
#include <cmath>

#include "Geometriekern/src/profil/bearbeiten.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::profil::bearbeitung {
namespace {

using grundlage::fail;
using skizze::format_mm;

}  // namespace

bool coordinate_row_edited(const CoordinateRow& row) {
  // Compares texts and not numbers, so an untouched row counts as unedited even where its shown
  // value is rounded. A row without a handle kind is never edited.
  return row.kind && (row.x_text != format_mm(row.x) || row.y_text != format_mm(row.y));
}

std::pair<std::string, std::string> format_point_in_form(const MeasureFrame& frame, MeasureForm form,
                                                         geometriekern::Point p) {
  const double dx = p.x - frame.origin.x;
  const double dy = p.y - frame.origin.y;
  // u runs along the frame's direction and v to its left, which presumes a direction of length 1.
  // With origin 1000 / 0 and direction (0, 1), the point 1000 / 500 gives u = 500 and v = 0.
  const double u = dx * frame.direction.x + dy * frame.direction.y;
  const double v = dy * frame.direction.x - dx * frame.direction.y;
  switch (form) {
    case MeasureForm::Offset:
      return {format_mm(u), format_mm(v)};
    case MeasureForm::LengthAngle:
      // The angle is in degrees from the frame's direction, positive to the left, between -180 and
      // 180: u = 0 and v = 500 give length 500 and angle 90.
      return {format_mm(std::sqrt(u * u + v * v)),
              skizze::format_trimmed_decimal(std::atan2(v, u) * 57.29577951308232, 5)};
    case MeasureForm::XandY:
      break;
  }
  return {format_mm(p.x), format_mm(p.y)};
}

std::string storey_token(const projekt::Book& model, std::size_t n) {
  return identitaet::identity_token_u64(model.identities, "storey", n);
}

std::uint64_t model_revision(const app::Document& state) {
  return state.stamp.changes;
}

grundlage::Result<ProfileEditor> open_profile_editor(const app::EditorState& state,
                                                     const std::optional<std::string>& key) {
  const std::size_t storey = projekt::active_storey(state.document.model);
  const std::string token = storey_token(state.document.model, storey);
  ProfileEditor e;
  if (key) {
    const auto found = state.document.model.sketches.find(*key);
    if (found == state.document.model.sketches.end()) return fail("Profil nicht gefunden.");
    const Drawing& d = found->second;
    // A drawing is edited only from its own storey; `check_profile_change` later holds the change
    // to the same rule.
    if (d.floor != token) return fail("Das Profil liegt auf einem anderen Geschoss.");
    e.draft.outside = d.shape.outside;
    e.draft.holes = d.shape.holes;
    e.draft.origin = d.source;
    e.draft.title = d.title;
    e.draft.floor = d.floor;
    e.draft.z = d.z;
    e.draft.selection = skizze::EdgeSelection{0, 0};
    e.draft.tool = SketchTool::Select;
    e.opened_drawing = d;
    e.profile_key = *key;
  } else {
    e.draft.tool = SketchTool::Line;
    // Counts the drawings of all storeys, not just the active one: with three in the model the new
    // one is called "Profil 4".
    e.draft.title = "Profil " + std::to_string(state.document.model.sketches.size() + 1);
    e.draft.floor = token;
  }
  // Noted here as the state the draft starts from; `prepare_profile_change` compares all three
  // before it accepts the draft.
  e.model_stamp = state.document.stamp;
  e.model_revision = model_revision(state.document);
  e.storey_index = storey;
  refresh_derived(e);
  return e;
}

grundlage::Result<void> check_edit_allowed(const ProfileEditor& e) {
  if (e.measure_row) return fail("Zuerst die Maßzeile abschließen oder abbrechen.");
  // Refused because `refresh_derived` rebuilds the rows after any edit and the typed values would
  // be lost.
  for (const auto& row : e.coordinate_rows)
    if (coordinate_row_edited(row)) return fail("Geänderte Koordinaten zuerst anwenden oder zurücksetzen.");
  if (e.model_changed) return fail("Modell inzwischen geändert. Werkzeug schließen und erneut öffnen.");
  return {};
}

ProfileDraft snapshot_draft(const ProfileEditor& e) {
  return e.draft;
}

void push_history_step(ProfileEditor& e, ProfileDraft before) {
  // An action without effect adds no step and keeps the redo list; the derived values are
  // refreshed all the same.
  if (!(before == e.draft)) {
    // Drops the oldest steps until one place is free, so the push ends exactly at the limit. With
    // a limit of 3 and 3 steps, the newest 2 stay and the new one makes 3.
    if (e.undo_steps.size() >= kMaxUndoSteps)
      e.undo_steps.erase(e.undo_steps.begin(), e.undo_steps.end() - (kMaxUndoSteps - 1));
    e.undo_steps.push_back(std::move(before));
    e.redo_steps.clear();
  }
  refresh_derived(e);
}

grundlage::Result<void> step_history(ProfileEditor& e, bool redo) {
  if (auto allowed = check_edit_allowed(e); !allowed) {
    e.status_text = allowed.error().text;
    return allowed;
  }
  auto& source = redo ? e.redo_steps : e.undo_steps;
  auto& target = redo ? e.undo_steps : e.redo_steps;
  if (source.empty()) return {};
  ProfileDraft taken = std::move(source.back());
  source.pop_back();
  // The current draft goes to the other list before it is replaced, so each step can be taken
  // back. One entry leaves and one enters, so the two lists together keep their size.
  target.push_back(std::move(e.draft));
  e.draft = std::move(taken);
  refresh_derived(e);
  return {};
}

void refresh_derived(ProfileEditor& e) {
  // The shaping section needs a selected edge and the select tool, so it closes as soon as either
  // is gone.
  if (!e.draft.selection || e.draft.tool != SketchTool::Select) e.edge_edit.open = false;
  e.summary = skizze::summarize_draft(e.draft);
  // Typed but unapplied texts are lost here, as the rows are built anew from the draft.
  e.coordinate_rows.clear();
  if (e.draft.selection)
    for (const auto& h : skizze::edge_handles(e.draft, e.draft.selection->contour, e.draft.selection->edge))
      e.coordinate_rows.push_back({h.kind, h.point.x, h.point.y, format_mm(h.point.x), format_mm(h.point.y)});
  e.status_text.clear();
  e.notice_text.clear();
}

bool place_point_action(ProfileEditor& e, geometriekern::Point p) {
  return guarded_change(e, [&](ProfileDraft& d) { return skizze::add_sketch_point(d, p.x, p.y); });
}

grundlage::Result<void> open_last_edge(ProfileDraft& d) {
  // Number 0 is the outline and number k is `holes[k - 1]`. Without an outline, or with a number
  // beyond the holes, there is no contour to open.
  skizze::Path* active = !d.outside                           ? nullptr
                         : d.active_contour == 0              ? &*d.outside
                         : d.active_contour <= d.holes.size() ? &d.holes[d.active_contour - 1]
                                                              : nullptr;
  if (!active) return fail("Kein Rand ausgewählt.");
  skizze::Path& path = *active;
  // Closed means that the last edge ends exactly on the start point, without tolerance.
  if (path.edges.empty() || !(geometriekern::edge_end(path.edges.back()) == path.start))
    return fail("Die Kontur ist bereits offen.");
  path.edges.pop_back();
  if (path.edges.empty())
    d.selection.reset();
  else
    d.selection = skizze::EdgeSelection{d.active_contour, std::uint32_t(path.edges.size() - 1)};
  d.tool = SketchTool::Line;
  d.pending_points.clear();
  return {};
}

bool open_last_edge_action(ProfileEditor& e) {
  return guarded_change(e, [](ProfileDraft& d) { return open_last_edge(d); });
}

bool close_contour_action(ProfileEditor& e) {
  return guarded_change(e, [](ProfileDraft& d) { return skizze::close_active_contour(d); });
}

bool begin_hole_action(ProfileEditor& e) {
  return guarded_change(e, [](ProfileDraft& d) { return skizze::begin_hole(d); });
}

bool set_tool_action(ProfileEditor& e, SketchTool tool) {
  return guarded_change(e, [&](ProfileDraft& d) { return skizze::set_sketch_tool(d, tool); });
}

bool any_coordinate_row_edited(const ProfileEditor& e) {
  return std::ranges::any_of(e.coordinate_rows, coordinate_row_edited);
}

grundlage::Result<double> read_length_field(const std::string& text, double stored) {
  // An unchanged text returns the stored number with all its digits. For 471.23889 shown as
  // "471,239", reading the text back would shift the point although only the other coordinate was
  // typed.
  if (text == format_mm(stored)) return stored;
  return parse_length_text(text);
}

bool apply_coordinate_rows(ProfileEditor& e) {
  if (e.model_changed) {
    e.status_text = "Die Zeichnung hat sich geändert.";
    return false;
  }
  if (!e.draft.selection) return false;
  struct Move {
    HandleKind kind;
    double x, y;
  };
  // All rows are read before anything moves, so an unreadable value in the last row still leaves
  // the draft unchanged.
  std::vector<Move> moves;
  for (const auto& row : e.coordinate_rows) {
    if (!coordinate_row_edited(row)) continue;
    auto x = read_length_field(row.x_text, row.x);
    if (!x) {
      e.status_text = x.error().text;
      return false;
    }
    auto y = read_length_field(row.y_text, row.y);
    if (!y) {
      e.status_text = y.error().text;
      return false;
    }
    moves.push_back({*row.kind, *x, *y});
  }
  // A moved vertex drags its cubic handles along, so typed handles go after the vertices.
  std::ranges::stable_partition(
      moves, [](const Move& m) { return m.kind == HandleKind::Start || m.kind == HandleKind::End; });
  ProfileDraft before = snapshot_draft(e);
  // The moves run on a copy. If one is refused, the earlier ones go with it; if all succeed, they
  // form a single history step.
  ProfileDraft working = e.draft;
  const auto [contour, edge] = *working.selection;
  for (const Move& m : moves)
    if (auto moved = skizze::move_sketch_handle(working, contour, edge, m.kind, m.x, m.y); !moved) {
      e.status_text = moved.error().text;
      return false;
    }
  e.draft = std::move(working);
  push_history_step(e, std::move(before));
  e.notice_text = "Maße im Entwurf geändert.";
  return true;
}

// The rebuild puts the draft's values back into the rows and also clears status and notice.
void reset_coordinate_rows(ProfileEditor& e) {
  refresh_derived(e);
}

grundlage::Result<void> split_selected_edge(ProfileDraft& d) {
  if (!d.selection) return fail("Kante wählen.");
  // `draft_contour` hands out a const path; writing through the cast is valid because the draft
  // itself came in as non-const.
  auto* path = const_cast<skizze::Path*>(skizze::draft_contour(d, d.selection->contour));
  if (!d.outside || !path) return fail("Kontur fehlt.");
  // 0.5 is the curve parameter, not half the length. The two agree on a line but need not on a
  // spline; splitting by length works out the parameter first.
  if (auto split = geometriekern::profil::split_path_edge_at(*path, d.selection->edge, 0.5); !split)
    return fail(skizze::describe_profile_error(split.error()));
  return {};
}

bool split_edge_action(ProfileEditor& e) {
  return guarded_change(e, split_selected_edge);
}

// True means the text was recognised as a shaping order, even if the edit was then refused with a
// status; false leaves the editor untouched.
bool read_shaping_order(ProfileEditor& e) {
  if (!e.draft.selection) return false;
  std::string text = grundlage::text::trimmed_lower(e.order_text);
  while (text.ends_with('.')) text.pop_back();
  // "Kante teilen bei ." is the prefix alone, not an order with an empty measure.
  text = std::string(grundlage::text::trim_white_space(text));
  struct Prefix {
    std::string_view text;
    ShapingKind kind;
  };
  static constexpr Prefix prefixes[] = {
      {"ecke runden radius ", ShapingKind::RoundCorner},
      {"abrunden mit ", ShapingKind::RoundCorner},
      {"raccorda raggio ", ShapingKind::RoundCorner},
      {"kante teilen bei ", ShapingKind::SplitByLength},
      {"dividi a ", ShapingKind::SplitByLength},
      {"profil drehen um ", ShapingKind::RotateProfile},
      {"ruota profilo di ", ShapingKind::RotateProfile},
      {"profil spiegeln an ", ShapingKind::MirrorProfile},
      {"specchia profilo a ", ShapingKind::MirrorProfile},
  };
  const Prefix* found = nullptr;
  // The loop does not stop at a hit, which is harmless as no prefix begins with another one.
  for (const Prefix& p : prefixes)
    if (text.starts_with(p.text)) found = &p;
  if (!found) return false;
  if (auto allowed = check_edit_allowed(e); !allowed) {
    e.status_text = allowed.error().text;
    return true;
  }
  // The rest of the text is stored unread: "Kante teilen bei 800 mm." leaves "800 mm", which
  // `prepare_shaping_operation` parses later.
  e.edge_edit = {true, found->kind, text.substr(found->text.size()), "0"};
  // Must come before `refresh_derived`, which would close the section just opened if another tool
  // were still set.
  e.draft.tool = SketchTool::Select;
  e.draft.pending_points.clear();
  e.draft.active_contour = e.draft.selection->contour;
  refresh_derived(e);
  e.order_mode = false;
  e.side_panel_shown = true;
  e.notice_text = "Maßvorschlag an der gewählten Kante prüfen.";
  return true;
}

// Replaces the draft directly and adds no history step of its own.
void load_example_into_draft(ProfileEditor& e) {
  auto niche = skizze::example_niche_profile();
  e.draft.outside = std::move(niche.outside);
  e.draft.holes = std::move(niche.holes);
  e.draft.pending_points.clear();
  e.draft.tool = SketchTool::Select;
  e.draft.active_contour = 0;
  // Presumes that the example's outline has at least six edges.
  e.draft.selection = skizze::EdgeSelection{0, 5};
  e.draft.origin.reset();
  e.draft.title = "Altbaunische";
  e.fit_view_requested = true;
  e.show_floor_plan = false;
  refresh_derived(e);
}

}  // namespace ortval::profil::bearbeitung
