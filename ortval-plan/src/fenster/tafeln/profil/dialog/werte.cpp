/*
 * Draws the values panel beside the canvas and turns its clicks and typed text into changes of the
 * editor. Once per frame the editor's state picks one of four views: the point-entry summary, the
 * review of a prepared change, the command section or the sketch values. Contour and storey
 * changes go through the bearbeitung functions, while the profile name and the edge selection are
 * written to the draft here. Refusals come back as text in `status_text`. The summaries, labels
 * and edge comparison are built without any drawing, and the show functions lay them out. A button
 * may replace the draft in mid-frame, so later rows look contours up again.
 */
#include "ortval-plan/src/fenster/tafeln/profil/dialog/werte.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Geometriekern/src/integral/integral.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"
#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/profile_rows.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/malen.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/ausformung.hpp"
#include "ortval-plan/src/zustand/profil/praezision/praezision.hpp"

namespace ortval::profil::dialog {
namespace {

using bearbeitung::ShapingKind;
using geometriekern::Point;
using skizze::EdgeSelection;
using skizze::SketchTool;

constexpr std::uint32_t kRed = look::col32(look::warning_red);
constexpr std::uint32_t kTeal = look::col32(look::teal);
constexpr std::uint32_t kGrey = look::col32(look::muted);
constexpr std::uint32_t kInk = look::col32(look::text_navy);
// 180 / π, from radians to degrees.
constexpr double kDegPerRad = 57.29577951308232;
// Counted in code points, not bytes: a German umlaut counts once although UTF-8 stores it in two
// bytes.
constexpr std::size_t kOrderLimit = 1500;

// Indexed by the integer value of a coordinate row's kind, so the order here must follow that
// enumeration.
const char* const kRowNames[] = {"Anfang", "Ende", "Bogenpunkt", "Griff 1", "Griff 2"};

// Takes metres, the unit of the draft's heights and points. Values already in millimetres, such as
// a recipe's width, go through decimal() instead.
std::string mm(double metres) {
  return skizze::format_mm(metres) + " mm";
}
std::string point_mm(Point p) {
  return skizze::format_mm(p.x) + " / " + skizze::format_mm(p.y);
}
std::string decimal(double v, unsigned n) {
  return skizze::format_trimmed_decimal(v, n);
}

void heading(const std::string& text) {
  sized_text(text, 15, kInk, true);
}
void small_line(const std::string& text, std::uint32_t colour) {
  sized_text(text, 12, colour, true);
}
void error_line(const std::string& text) {
  small_line(text, kRed);
}

void separator() {
  ImGui::Dummy({0, 6});
  ImGui::Separator();
  ImGui::Dummy({0, 6});
}

// The button stays ImGui's last item after EndDisabled, so hint() can be called directly behind
// it.
bool button(const std::string& label, bool enabled = true) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label.c_str());
  ImGui::EndDisabled();
  return clicked && enabled;
}

// AllowWhenDisabled lets the tip appear on a greyed button too, and "%s" keeps a percent sign in
// the text from being read as a format.
void hint(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// The current end of a contour: the end of its last edge, or its start.
Point contour_end(const geometriekern::Path& p) {
  return p.edges.empty() ? p.start : geometriekern::edge_end(p.edges.back());
}

// The end must equal the start exactly, without a tolerance. A null path and a contour without
// edges both count as open.
bool contour_closed(const geometriekern::Path* p) {
  return p && !p->edges.empty() && geometriekern::edge_end(p->edges.back()) == p->start;
}

// Contour 0 is the outside and contour n is hole n, stored at n - 1. With two holes, 2 gives the
// second hole and 3 gives null.
const geometriekern::Path* contour_of(const geometriekern::Profile& profile, std::size_t c) {
  if (c == 0) return &profile.outside;
  return c <= profile.holes.size() ? &profile.holes[c - 1] : nullptr;
}

// The piece of edge i of a contour as the comparison and the edge text read it: its start and its edge.
std::optional<geometriekern::CurvePiece> piece_of(const geometriekern::Path* p, std::size_t i) {
  // An edge holds no start of its own, so edge 2 starts where edge 1 ends and edge 0 at the path's
  // start. An index past the end gives no piece, which the comparison reads as an added or removed
  // edge.
  if (!p || i >= p->edges.size()) return std::nullopt;
  const Point start = i == 0 ? p->start : geometriekern::edge_end(p->edges[i - 1]);
  return geometriekern::CurvePiece{std::nullopt, p->edges[i], start};
}

// A piece missing on either side counts as different. The start is compared as well, so an edge
// whose own data is unchanged still differs when its predecessor now ends elsewhere.
bool same_piece(const std::optional<geometriekern::CurvePiece>& a,
                const std::optional<geometriekern::CurvePiece>& b) {
  return a && b && a->start == b->start && a->edge == b->edge;
}

// The multi-line command field over a string, limited in code points.
bool order_text_area(std::string& text, bool editable) {
  // Sized for the limit in the longest UTF-8 form, four bytes per code point, plus the closing
  // zero: 6001 bytes. The buffer is static and refilled from `text` in each call, so it carries
  // nothing from one frame to the next.
  static char buffer[kOrderLimit * 4 + 1];
  const std::size_t n = std::min(text.size(), sizeof buffer - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  ImGui::BeginDisabled(!editable);
  const bool changed =
      ImGui::InputTextMultiline(
          "##Befehlszeile", buffer, sizeof buffer, {-1, ImGui::GetTextLineHeight() * 4 + 8}) &&
      editable;
  // The example is painted over the empty field as a pale hint and disappears once the field has
  // the focus. It never becomes part of `text`.
  if (text.empty() && !ImGui::IsItemActive()) {
    const ImVec2 at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(
        {at.x + 4, at.y + 3}, kGrey, std::string(bearbeitung::kExactExample).c_str());
  }
  ImGui::EndDisabled();
  // The buffer can hold more than 1500 code points when they are short, so the limit is applied
  // here. It is applied only on a change: a longer text set from elsewhere stays whole until the
  // user edits it.
  if (changed) text = std::string(grundlage::text::prefix_code_points(buffer, kOrderLimit));
  return changed;
}

void show_rows(const std::vector<SummaryRow>& rows) {
  for (const SummaryRow& r : rows) show_value_row(r.label, r.value, r.accent ? kTeal : kInk);
}

// The storey a draft lies on: the one its floor token names, else the storey the dialog opened on.
std::size_t draft_storey(const ProfileEditor& e, const projekt::Book& model) {
  // The draft names its storey by token, not by index. The first storey with that token wins, and
  // a token that matches none falls back to the opening storey.
  const std::size_t count = gebaeude::storey_count(model);
  for (std::size_t i = 0; i < count; ++i)
    if (bearbeitung::storey_token(model, i) == e.draft.floor) return i;
  return e.storey_index;
}

// Point-entry summary (measure row open).
void show_point_entry_summary(const ProfileEditor& e, const app::Document& state) {
  const PointEntrySummary s = point_entry_summary(e, state);
  heading(s.heading);
  show_rows(s.height_rows);
  if (s.height_error) error_line(*s.height_error);
  if (s.point_entry) {
    separator();
    // The point rows stay empty until both fields can be read, so this note takes their place
    // while the user is still typing.
    if (s.point_rows.empty())
      show_note("Ergänze die beiden Maße in der Zeichnung. Blasse Hinweise sind keine festen Werte.");
    show_rows(s.point_rows);
    separator();
    if (!s.absolute) {
      heading("Lokaler Bezug");
      show_rows(s.frame_rows);
      show_note("Winkel werden im Uhrzeigersinn gemessen. 100 gon entsprechen 90°.");
    } else {
      show_note("X wächst nach rechts, Y nach unten. Die Maße gelten ab Projektursprung.");
    }
  }
  separator();
  show_note("Die Unterkante zählt ab der Geschossebene. Bereits übernommene Körper bleiben an ihrem Ort.");
}

// Review of a prepared change.
void show_review(const ProfileEditor& e, const app::Document& state) {
  // Needs a prepared change; the panel calls this only while `pending_change` is set.
  const bearbeitung::ProfileChange& c = *e.pending_change;
  // Which side is present decides the case: no `after` is a removal, no `before` a new drawing,
  // both a change.
  heading(!c.after ? "Profil entfernen" : !c.before ? "Neue Konstruktion" : "Änderung im Modell");
  if (c.before) {
    show_note("Bisher auf " + gebaeude::storey_label(state.model, e.storey_index));
    small_line(skizze::describe_drawing(*c.before), kGrey);
  }
  if (!c.after) {
    sized_text("Die markierte Geometrie entfällt.", 14, kInk, true);
    return;
  }
  const Drawing& after = *c.after;
  const auto storey = bearbeitung::find_drawing_storey(after, state.model);
  sized_text(after.title + "   ·   " + (storey ? gebaeude::storey_label(state.model, *storey) : ""),
             15,
             kTeal,
             true);
  show_value_row("UK ab Geschoss", mm(after.z), kInk);
  if (c.before && !(c.before->z == after.z))
    show_note(
        "Die Bezugshöhe schlägt die Unterkante für neue Körper vor. Bestehende Körper behalten ihre Lage.");
  // The summary is wrapped back into a DraftSummary so that the review shows the same rows as the
  // sketch panel. A change without a usable check shows no figures here.
  if (c.check && *c.check)
    std::visit([](const auto& summary) { show_draft_summary(skizze::DraftSummary{summary}); }, **c.check);
  if (after.source) {
    separator();
    show_origin_card(*after.source, &after.shape);
  }
  if (!c.consequences.empty()) {
    separator();
    heading("Verknüpfte Körper");
    for (const std::string& line : c.consequences) small_line(line, kTeal);
  }
  separator();
  heading("Geänderte Kanten");
  // A new drawing has no earlier shape, so null is passed and all of its edges are listed as
  // changed.
  const EdgeComparison cmp = compare_profile_edges(c.before ? &c.before->shape : nullptr, after.shape);
  for (const ChangedEdge& ch : cmp.listed) {
    // Edge indices count from 0 in the data and from 1 on screen.
    sized_text(ring_label(ch.contour) + "   ·   " + std::to_string(ch.edge + 1), 13, kInk);
    if (ch.before) sized_text(*ch.before, 13, kGrey, true);
    sized_text(ch.after, 13, kTeal, true);
  }
  if (const std::string note = edge_comparison_note(cmp); !note.empty()) show_note(note);
}

// Command section (order mode).
void show_command_section(ProfileEditor& e, app::EditorState& state, const app::WindowCalls& calls,
                          const DialogHooks& hooks) {
  // A selected edge under the selection tool takes precedence over the wording of the order. Only
  // without it does the text decide between the extension and the rectangle heading.
  const bool edge_order = e.draft.selection && e.draft.tool == SketchTool::Select && !e.proposal;
  const bool extension = !edge_order && is_extension_command(e.order_text);
  heading(edge_order  ? "Kante oder neue Kontur"
          : extension ? "Anbau mit Winkel und Höhe"
                      : "Rechteck mit optionalem Schacht");
  show_note(
      edge_order ? "Befehl für die gewählte Kante eingeben oder neue Kontur als Variante anlegen."
      : extension
          ? "Die Einheiten stehen am Maß. Der Winkel läuft im Uhrzeigersinn, die Höhe zählt ab Geschoss."
          : "X und Y in Millimetern ab Projektursprung. Für ein gedrehtes Profil Anbau wählen.");
  // One condition locks the text and the buttons that would change or send it. While an order runs
  // the text stays visible but locked; while an offer waits it is not drawn at all.
  const bool editable = !e.dictation_running && !e.running_order && !e.proposal;
  if (!e.proposal) order_text_area(e.order_text, editable);
  // A running order ends the section here, so nothing that could start a second one is drawn below
  // it.
  if (e.running_order) return show_running_order(e, std::chrono::steady_clock::now());
  if (!e.proposal) {
    show_order_examples(e, state, calls, editable);
    if (e.draft.selection && e.draft.tool == SketchTool::Select) {
      // This button and the example buttons only fill in the text. Nothing is read or sent until
      // one of the two order buttons is pressed.
      if (button("Rundung", editable)) e.order_text = "Ecke runden Radius 350 mm";
      show_note("An der Auswahl z. B. „Kante teilen bei 80 cm“ oder „Profil drehen um 15°“.");
    }
    separator();
    // The text is first tried as a shaping order on the selected edge. Only when that does not
    // take it is it read as a command order, whose success becomes the waiting offer and whose
    // failure goes to the status line. The short circuit keeps both readers idle without a click.
    if (button("Maßauftrag lesen", editable) && !bearbeitung::read_shaping_order(e)) {
      e.status_text.clear();
      e.notice_text.clear();
      if (auto read = read_command_order(e.order_text)) {
        e.proposal = std::move(*read);
        e.fit_view_requested = true;
      } else {
        e.status_text = read.error().text;
      }
    }
    show_note("Das Beispiel lässt sich direkt ohne Sprachmodell auswerten.");
    separator();
    if (button("Mit lokaler KI planen", editable && bearbeitung::model_order_enabled(e)))
      bearbeitung::start_model_order(e, state);
    show_note(bearbeitung::model_order_note(e));
    if (button("Beispiel für freie Sprache", editable)) e.order_text = std::string(bearbeitung::kFreeExample);
    return;
  }
  separator();
  // From here on an offer is waiting. Null is passed because no drawn geometry exists yet that
  // could have been altered by hand.
  show_origin_card(*e.proposal, nullptr);
  // The profile is rebuilt from the recipe in each frame while the offer waits. If building or
  // measuring it fails, the figures are left out and the card above still shows.
  if (auto built = build_profile_from_recipe(e.proposal->recipe))
    if (auto props = geometriekern::profil::compute_profile_properties(*built))
      show_draft_summary(skizze::ClosedSummary{*props});
  show_note(
      "Prüfe besonders Breite und Tiefe, Vorzeichen und Bezugspunkt. Die Zuordnung von Zahlen kann falsch "
      "sein.");
  if (e.draft.outside) sized_text("Der Vorschlag ersetzt den aktuellen Entwurf.", 13, kInk, true);
}

// The coordinate rows' buttons: apply (also on Enter in a row) and reset, or split the edge.
void show_shaping_section(ProfileEditor& e) {
  show_shaping_choice(e);
  eingabezeilen::edge_value_fields(
      int(e.edge_edit.kind), e.edge_edit.distance_text, e.edge_edit.offset_text, e.notice_text);
  if (e.edge_edit.kind == ShapingKind::RotateProfile || e.edge_edit.kind == ShapingKind::MirrorProfile)
    small_line(e.reference_axes.active ? "Bezugspunkt aktiv. Spiegelwinkel relativ zur Bezugsachse."
                                       : "Der Anfang der Kante dient als Bezug. Spiegelwinkel ab X.",
               kGrey);
  // Preparing only computes the result: the panel shows it, or the reason why it is impossible,
  // while the values are typed, and the draft stays as it is until the operation is applied.
  if (auto prepared = bearbeitung::prepare_shaping_operation(e); !prepared)
    error_line(prepared.error().text);
  else
    small_line(bearbeitung::describe_shaping_preview(*prepared), kTeal);
}

}  // namespace

// The drop-down list of the picker "Profilkante": one entry per edge, outside first, then the holes.
std::optional<EdgeSelection> show_edge_list(const ProfileEditor& e) {
  // The choice is returned, not applied in the loop, so the draft does not change while its
  // entries are still being drawn.
  std::optional<EdgeSelection> chosen;
  for (const auto& entry : bearbeitung::edge_list_entries(e.draft)) {
    // One number per edge: contour 2, edge 5 gives 8197. The ids stay distinct as long as a
    // contour has fewer than 4096 edges.
    ImGui::PushID(int(entry.edge.contour * 4096 + entry.edge.edge));
    if (look::selectable(entry.text.c_str(), e.draft.selection == entry.edge)) chosen = entry.edge;
    ImGui::PopID();
  }
  return chosen;
}

namespace {

// The row can answer in two ways, by `request` or through the list callback. Both are only noted
// while drawing and then go through choose_edge_action, with `request` winning if both are set.
void show_edge_chooser(ProfileEditor& e) {
  const auto entries = bearbeitung::edge_list_entries(e.draft);
  std::string shown = "Kante auswählen";
  for (const auto& entry : entries)
    if (e.draft.selection == entry.edge) shown = entry.text;
  std::optional<rahmen::EdgeSelection> current, request;
  if (e.draft.selection) current = rahmen::EdgeSelection{e.draft.selection->contour, e.draft.selection->edge};
  // The edge counts of the outside contour and then of each hole.
  std::vector<std::size_t> ring_edges;
  // draft_contour returns null behind the last contour, which ends the loop.
  for (std::uint32_t k = 0; const auto* contour = skizze::draft_contour(e.draft, k); ++k)
    ring_edges.push_back(contour->edges.size());
  std::optional<EdgeSelection> chosen;
  rahmen::show_profile_edge_row(shown, current, ring_edges, request, [&] { chosen = show_edge_list(e); });
  if (request) chosen = EdgeSelection{std::uint32_t(request->ring), std::uint32_t(request->edge)};
  if (chosen) choose_edge_action(e, *chosen);
}

// Needs a selection, which the caller has checked. A selection whose contour or edge no longer
// exists draws nothing.
void show_edge_values(const ProfileEditor& e) {
  const auto* contour = skizze::draft_contour(e.draft, e.draft.selection->contour);
  if (!contour) return;
  auto piece = geometriekern::profil::path_segment_at(*contour, e.draft.selection->edge);
  if (!piece) return;
  show_value_row(
      "Kantenlänge", decimal(geometriekern::integral::segment_length(*piece) * 1000, 3) + " mm", kInk);
  // Straight edges and splines have no single radius, so these two rows appear for arcs alone. A
  // sweep of π/2 shows as 90°.
  if (piece->arc) {
    show_value_row("Radius", decimal(piece->arc->radius * 1000, 3) + " mm", kInk);
    show_value_row("Winkel", decimal(piece->arc->sweep * kDegPerRad, 3) + "°", kInk);
  }
}

void show_sketch_tool_bar(ProfileEditor& e, bool confirmed) {
  // The button stands first in the condition so that it is also drawn in the frame in which Enter
  // confirmed the row.
  if (button("Punkt setzen") || confirmed) place_point_from_row(e);
  ImGui::SameLine();
  if (button("Rand schließen")) bearbeitung::close_contour_action(e);
}

// Values of the sketch.
// The draft's lower edge, and "Höhe ändern" opening the measure row for a new reference height.
void show_height_row(ProfileEditor& e) {
  sized_text("UK " + mm(e.draft.z), 13, kGrey);
  ImGui::SameLine();
  if (button("Höhe ändern", editing_allowed(e))) praezision::open_measure_row(e, true);
}

void show_sketch_values(ProfileEditor& e, app::EditorState& state, const DialogHooks& hooks) {
  // Three states share this part: a drawing tool shows the point row, an empty draft asks for a
  // tool, and a draft with an outside offers its edges for editing.
  if (e.draft.tool != SketchTool::Select) {
    heading(skizze::sketch_prompt(e.draft));
    show_note(ring_label(e.draft.active_contour) + "    ·    X und Y in mm");
    const bool confirmed = show_point_row(e.point_row.x_text, e.point_row.y_text, "Punkt");
    show_sketch_tool_bar(e, confirmed);
    // The tool bar may have changed the contours, so the active one is looked up again.
    if (const auto* now = skizze::active_path(e.draft))
      sized_text("Letzter Knoten  ·  " + point_mm(contour_end(*now)) + " mm", 13, kInk);
    if (e.draft.tool == SketchTool::Circle)
      show_note("Mittelpunkt und einen beliebigen Punkt auf dem Kreis angeben.");
  } else if (!e.draft.outside) {
    show_note("Linie, Bogen, Spline oder Kreis wählen.");
  } else {
    show_edge_chooser(e);
    if (e.draft.selection) {
      show_edge_values(e);
      if (button(e.edge_edit.open ? "Bearbeitung schließen" : "Kante bearbeiten")) toggle_shaping_section(e);
    }
    // The shaping section replaces the coordinate rows while it is open, so the two sets of edge
    // inputs are not shown together.
    if (e.edge_edit.open && e.draft.selection) {
      separator();
      show_shaping_section(e);
    } else {
      if (e.draft.selection) {
        show_note("Knoten    ·    X und Y in mm");
        bool confirmed = false;
        // The index goes into the id because rows without a kind share an empty caption, and their
        // fields would otherwise have the same ids.
        for (std::size_t i = 0; i < e.coordinate_rows.size(); ++i) {
          auto& row = e.coordinate_rows[i];
          ImGui::PushID(int(i));
          // `|=` evaluates the call for each row, so Enter in one row does not keep the following
          // rows from being drawn.
          confirmed |= show_point_row(row.x_text, row.y_text, row.kind ? kRowNames[int(*row.kind)] : "");
          ImGui::PopID();
        }
        // Applied after the loop, because applying may rebuild the rows that the loop walks over.
        if (!e.coordinate_rows.empty()) show_edge_values_panel(e, confirmed);
      }
      // Looked up now: the rows above may have replaced the draft.
      if (contour_closed(skizze::active_path(e.draft)) && button("Letzte Kante öffnen"))
        bearbeitung::open_last_edge_action(e);
    }
  }

  // Common part.
  separator();
  if (e.draft.outside) {
    if (const auto* failed = std::get_if<skizze::FailedSummary>(&e.summary)) {
      using geometriekern::ProfileErrorCode;
      // A contour without edges or not yet closed is the normal state while drawing, so it gets a
      // grey note and not a red error.
      if (failed->error.code == ProfileErrorCode::NoEdge || failed->error.code == ProfileErrorCode::Open)
        show_note("Rand in Arbeit. Die Prüfung folgt nach dem letzten Punkt.");
      else
        error_line(skizze::describe_profile_error(failed->error));
    } else {
      show_draft_summary(e.summary);
    }
    // Only holes can be removed here: contour 0 is the outside, which the condition leaves out.
    if (e.draft.active_contour >= 1 && button("Diese Öffnung entfernen"))
      bearbeitung::guarded_change(e, [](skizze::ProfileDraft& d) { return skizze::remove_active_hole(d); });
    separator();
  }
  sized_text("Profilname", 13, kInk);
  // The field writes straight into the draft's title without guarded_change, so the lock around it
  // is what keeps the name fixed while a change is prepared or the measure row is open.
  ImGui::BeginDisabled(!editing_allowed(e));
  ImGui::SetNextItemWidth(-1);
  plattform::gui::text_field("##Profilname", e.draft.title);
  ImGui::EndDisabled();

  const std::size_t storey = draft_storey(e, state.document.model);
  rahmen::show_profile_storey_row(gebaeude::storey_label(state.document.model, storey), [&] {
    // At least one entry is listed, even for a model without storeys.
    const std::size_t count = std::max<std::size_t>(gebaeude::storey_count(state.document.model), 1);
    for (std::size_t i = 0; i < count; ++i) {
      ImGui::PushID(int(i));
      // A click on the storey already shown is ignored, so it does not count as a change of the
      // draft.
      if (look::selectable(gebaeude::storey_label(state.document.model, i).c_str(), i == storey) &&
          i != storey) {
        const std::string token = bearbeitung::storey_token(state.document.model, i);
        bearbeitung::guarded_change(e, [&](skizze::ProfileDraft& d) -> grundlage::Result<void> {
          d.floor = token;
          return {};
        });
      }
      ImGui::PopID();
    }
  });
  show_height_row(e);

  if (e.narrow_layout) {
    look::checkbox("Grundriss unterlegen", &e.show_floor_plan);
    if (hooks.export_curves && button("SVG / DXF …")) export_draft_curves(e, hooks.export_curves);
  }
  if (hooks.open_body_page && body_button_offered(e)) {
    if (button("Körper hieraus erstellen")) start_body_from_panel(e, state, hooks.open_body_page);
    hint("Profil und Unterkante in den neuen Körper übernehmen");
  }
  if (e.draft.origin) {
    separator();
    // The origin card compares whole profiles, so the draft's contours are put together here.
    // Without an outside there is nothing to compare and the card omits its line about later
    // edits.
    std::optional<geometriekern::Profile> current;
    if (e.draft.outside) current = geometriekern::Profile{*e.draft.outside, e.draft.holes};
    show_origin_card(*e.draft.origin, current ? &*current : nullptr);
  }
}

}  // namespace

void show_edge_values_panel(ProfileEditor& e, bool confirmed) {
  // Read once before anything is applied, so both buttons of this frame follow the same state.
  // Enter in untouched rows does nothing. The second button resets while typed values wait and
  // splits otherwise, so an edge cannot be split here over values not yet applied.
  const bool edited = bearbeitung::any_coordinate_row_edited(e);
  if (button("Maße anwenden", edited) || (confirmed && edited)) bearbeitung::apply_coordinate_rows(e);
  ImGui::SameLine();
  if (edited) {
    if (button("Zurücksetzen")) {
      bearbeitung::reset_coordinate_rows(e);
      e.status_text.clear();
      e.notice_text.clear();
    }
  } else {
    if (button("Kante teilen")) bearbeitung::split_edge_action(e);
    hint("Bei halbem Kurvenparameter in zwei exakte Kanten teilen");
  }
}

void show_shaping_choice(ProfileEditor& e) {
  ImGui::SetNextItemWidth(-1);
  const std::string current(bearbeitung::shaping_kind_text(e.edge_edit.kind));
  if (look::begin_combo("##Kurvenbearbeitung", current.c_str())) {
    // Walks the kinds by number, which needs them to run from 0 without gaps and ExtendEnd to be
    // the last.
    for (int k = 0; k <= int(ShapingKind::ExtendEnd); ++k) {
      const std::string text(bearbeitung::shaping_kind_text(ShapingKind(k)));
      // Picking the current kind again is ignored, because choosing a kind overwrites the typed
      // values with its defaults.
      if (look::selectable(text.c_str(), e.edge_edit.kind == ShapingKind(k)) &&
          e.edge_edit.kind != ShapingKind(k))
        choose_shaping_kind(e, ShapingKind(k));
    }
    ImGui::EndCombo();
  }
}

// The size is turned into a scale of the loaded font: 13 on a font of 26 gives 0.5. The scale goes
// back to 1 and not to an earlier value, so callers cannot rely on a scale of their own across
// this call.
void sized_text(const std::string& text, float size, std::uint32_t colour, bool wrap) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colour));
  // Position 0 wraps at the right edge of the window. Without `wrap`, a position pushed by the
  // caller still applies, such as the one of show_values_panel_frame.
  if (wrap) ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.c_str());
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

std::string ring_label(std::uint32_t contour) {
  return contour == 0 ? "Außenrand" : "Öffnung " + std::to_string(contour);
}

// A missing piece becomes a dash, which is how the comparison shows a removed edge. The last
// branch takes whatever is neither line nor arc, so a further curve type must have `first`, `last`
// and `end` or this does not compile.
std::string describe_edge(const std::optional<geometriekern::CurvePiece>& piece) {
  if (!piece) return "—";
  const std::string start = point_mm(piece->start);
  return std::visit(
      [&](const auto& k) -> std::string {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, geometriekern::Line>)
          return "Linie von " + start + " nach " + point_mm(k.end);
        else if constexpr (std::is_same_v<K, geometriekern::Arc>)
          return "Bogen von " + start + " über " + point_mm(k.through) + " nach " + point_mm(k.end);
        else
          return "Spline von " + start + " mit " + point_mm(k.first) + " und " + point_mm(k.last) + " nach " +
                 point_mm(k.end);
      },
      piece->edge);
}

// The recipe's own measures are already in millimetres, but its placement holds radians and
// metres: π/6 and 0.5 read as 30° and 500 mm. A diameter of 0 stands for no round opening and
// leaves that part out.
std::string recipe_line(const Recipe& r) {
  std::string line = decimal(r.breite, 3) + " × " + decimal(r.tiefe, 3) + " mm ab X " +
                     decimal(r.start_x, 3) + " Y " + decimal(r.start_y, 3);
  if (r.placement)
    line += " · " + decimal(r.placement->radians * kDegPerRad, 5) + "° · UK " +
            decimal(r.placement->z * 1000, 3) + " mm";
  if (r.durchmesser > 0)
    line += " · Ø " + decimal(r.durchmesser, 3) + " mm bei X " + decimal(r.mitte_x, 3) + " Y " +
            decimal(r.mitte_y, 3);
  return line;
}

// Builds the recipe again and compares the contours exactly. A point moved and put back to the
// same value counts as unedited, and a recipe that cannot be built counts as edited.
bool origin_edited(const skizze::Origin& origin, const geometriekern::Profile& current) {
  auto built = build_profile_from_recipe(origin.recipe);
  return !built || !(built->outside.start == current.outside.start) ||
         built->outside.edges != current.outside.edges || built->holes != current.holes;
}

// Pairs edges by position and does not search for moved ones. Splitting the second edge of a
// rectangle shifts the two behind it: edge 1 stays equal, edges 2 to 4 differ and edge 5 is new,
// so four changes are counted.
EdgeComparison compare_profile_edges(const geometriekern::Profile* before,
                                     const geometriekern::Profile& after) {
  EdgeComparison out;
  // The larger contour count is used so that added and removed holes are both seen. A missing
  // `before` counts as zero contours.
  const std::size_t contours = std::max(before ? 1 + before->holes.size() : 0, 1 + after.holes.size());
  for (std::size_t c = 0; c < contours; ++c) {
    const geometriekern::Path* old_path = before ? contour_of(*before, c) : nullptr;
    const geometriekern::Path* new_path = contour_of(after, c);
    const std::size_t edges =
        std::max(old_path ? old_path->edges.size() : 0, new_path ? new_path->edges.size() : 0);
    for (std::size_t i = 0; i < edges; ++i) {
      const auto old_piece = piece_of(old_path, i);
      const auto new_piece = piece_of(new_path, i);
      if (same_piece(old_piece, new_piece)) continue;
      // Counting goes on past the limit so that the note can name the total. The old count is
      // tested, so exactly kListedEdgeChanges entries are listed before the rest is skipped.
      if (out.count++ >= kListedEdgeChanges) continue;
      out.listed.push_back({std::uint32_t(c),
                            std::uint32_t(i),
                            old_piece ? std::optional(describe_edge(old_piece)) : std::nullopt,
                            describe_edge(new_piece)});
    }
  }
  return out;
}

// An empty text means that the list is complete, and the caller then shows no note. A count equal
// to the limit still fits the list, hence the strict comparison.
std::string edge_comparison_note(const EdgeComparison& cmp) {
  if (cmp.count == 0) return "Die Kurvengeometrie bleibt gleich.";
  if (cmp.count > kListedEdgeChanges)
    return "Die Liste zeigt " + std::to_string(kListedEdgeChanges) + " von " + std::to_string(cmp.count) +
           " Kanten. Die Zeichnung markiert das gesamte Profil.";
  return {};
}

// Without an open measure row the summary stays empty. Height and point are read independently, so
// an unreadable height does not hide a valid point.
PointEntrySummary point_entry_summary(const ProfileEditor& e, const app::Document& state) {
  PointEntrySummary s;
  if (!e.measure_row) return s;
  const bearbeitung::MeasureRow& row = *e.measure_row;
  s.point_entry = row.point_entry;
  s.heading = row.point_entry ? "Punkt im Projekt" : "Bezugshöhe";
  s.height_rows.push_back({"Geschoss", gebaeude::storey_label(state.model, e.storey_index)});
  s.height_rows.push_back({"Bisherige UK", mm(e.draft.z)});
  if (auto h = praezision::read_row_reference_height(row, e.draft.z); !h)
    s.height_error = "Höhe in mm, cm oder m angeben.";
  else if (!(*h == e.draft.z))
    s.height_rows.push_back({"Vorgesehene UK", mm(*h), true});
  if (!row.point_entry) return s;
  s.absolute = row.form == bearbeitung::MeasureForm::XandY;
  // The measure form is cast to a PointMode, so both enumerations must keep the same values in the
  // same order.
  if (auto p = parse_point_fields(PointFrame{row.frame.origin, row.frame.direction},
                                  PointMode(row.form),
                                  row.first_text,
                                  row.second_text)) {
    s.point_rows.push_back({"X", mm(p->x), true});
    s.point_rows.push_back({"Y", mm(p->y), true});
    // Points of an unfinished curve are newer than the contour's last edge, so they come first.
    // With neither there is no last point, and the distance and the angle are left out.
    std::optional<Point> last;
    if (!e.draft.pending_points.empty())
      last = e.draft.pending_points.back();
    else if (const auto* active = skizze::active_path(e.draft))
      last = contour_end(*active);
    if (last) {
      // 3 m along X and 4 m along Y give 5000 mm and about 53.13°. As Y grows downwards, a
      // positive angle runs clockwise on the drawing.
      const double dx = p->x - last->x, dy = p->y - last->y;
      s.point_rows.push_back({"Vom letzten Punkt", mm(std::hypot(dx, dy))});
      s.point_rows.push_back({"Zum Projekt-X", decimal(std::atan2(dy, dx) * kDegPerRad, 5) + "°"});
    }
  }
  if (!s.absolute) {
    s.frame_rows.push_back({"Ursprung", point_mm(row.frame.origin) + " mm"});
    s.frame_rows.push_back(
        {"X′ zum Projekt-X",
         decimal(std::atan2(row.frame.direction.y, row.frame.direction.x) * kDegPerRad, 5) + "°"});
  }
  return s;
}

// Both fields are read before anything is placed. If one cannot be read or the point is refused,
// the typed texts stay for correction; only a placed point empties the row.
bool place_point_from_row(ProfileEditor& e) {
  bearbeitung::PointRow& row = e.point_row;
  auto x = bearbeitung::read_length_field(row.x_text, row.x);
  if (!x) {
    e.status_text = x.error().text;
    return false;
  }
  auto y = bearbeitung::read_length_field(row.y_text, row.y);
  if (!y) {
    e.status_text = y.error().text;
    return false;
  }
  if (!bearbeitung::place_point_action(e, {*x, *y})) return false;
  row = {};
  return true;
}

bool choose_edge_action(ProfileEditor& e, EdgeSelection edge) {
  // Checked before any field is written, so a refused choice leaves the selection, the tool and
  // the started curve as they were.
  if (auto allowed = bearbeitung::check_edit_allowed(e); !allowed) {
    e.status_text = allowed.error().text;
    return false;
  }
  e.draft.selection = edge;
  e.draft.tool = SketchTool::Select;
  // Choosing an edge gives up a curve that was started but not finished. The derived values are
  // refreshed last, once tool, selection and active contour agree.
  e.draft.pending_points.clear();
  e.draft.active_contour = edge.contour;
  bearbeitung::refresh_derived(e);
  return true;
}

void toggle_shaping_section(ProfileEditor& e) {
  e.edge_edit.open = !e.edge_edit.open;
  // The defaults are filled in only while the distance is empty, so closing and opening the
  // section keeps what was typed.
  if (e.edge_edit.distance_text.empty()) {
    e.edge_edit.distance_text = "250";
    e.edge_edit.offset_text = "0";
  }
  e.status_text.clear();
}

// The values start anew with each kind, because the same field holds an angle for mirroring and
// turning but a length otherwise: 250 mm would make no sense as degrees.
void choose_shaping_kind(ProfileEditor& e, ShapingKind kind) {
  e.edge_edit.kind = kind;
  e.edge_edit.distance_text = kind == ShapingKind::MirrorProfile   ? "90"
                              : kind == ShapingKind::RotateProfile ? "30"
                                                                   : "250";
  e.edge_edit.offset_text = "0";
  e.status_text.clear();
}

bool body_button_offered(const ProfileEditor& e) {
  // The body is started from the stored drawing by its key, so unsaved changes would be missing
  // from it. That is why the draft must be stored, unchanged and closed.
  return e.profile_key && !draft_has_changes(e) && contour_closed(skizze::active_path(e.draft));
}

bool start_body_from_panel(ProfileEditor& e, const app::EditorState& state,
                           const profilbau::InstallBodyPage& install) {
  if (!e.profile_key) return false;
  auto started = profilbau::start_body_order_from_profile(state, *e.profile_key, install);
  if (!started) {
    e.status_text = started.error().text;
    return false;
  }
  e.status_text.clear();
  // Closing is only requested, since the panel goes on reading the editor for the rest of this
  // frame. After a failure the dialog stays open with the reason in its status line.
  e.close_requested = true;
  return true;
}

// Returns true only in the frame in which Enter leaves the Y field. Enter in X moves on to Y.
bool show_point_row(std::string& x_text, std::string& y_text, const std::string& label) {
  // The field width comes from the whole row, caption cell included.
  const float row = ImGui::GetContentRegionAvail().x;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {5, ImGui::GetStyle().ItemSpacing.y});
  sized_text(label, 13, kGrey);
  ImGui::SameLine(80);
  // The caption takes 80 and the gaps 19; the two fields share the rest. A row of 259 gives 80
  // each, while one of 200 would give 50.5 and is held at 63.
  const float w = std::max((row - 80 - 19) / 2, 63.f);
  ImGui::PushID(label.c_str());
  ImGui::SetNextItemWidth(w);
  plattform::gui::text_field("##X", x_text, "X");
  // Leaving the field by Tab or a click also deactivates it, so Enter is asked for as well. The
  // focus call acts on the next item and must therefore stand before the Y field.
  if (ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false))
    ImGui::SetKeyboardFocusHere();
  ImGui::SameLine();
  ImGui::SetNextItemWidth(w);
  plattform::gui::text_field("##Y", y_text, "Y");
  const bool confirmed =
      ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false);
  ImGui::PopID();
  ImGui::PopStyleVar();
  return confirmed;
}

void show_value_row(const std::string& label, const std::string& value, std::uint32_t colour) {
  sized_text(label, 13.5f, kGrey);
  // The corner is kept before the value is drawn, because the frame's size is known only
  // afterwards. The frame spans the available width and grows beyond it for a longer value.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos({at.x + 4, at.y + 2});
  sized_text(value, 13, colour);
  const ImVec2 end = ImGui::GetItemRectMax();
  ImGui::GetWindowDrawList()->AddRect(
      at,
      {std::max(end.x + 4, at.x + ImGui::GetContentRegionAvail().x), end.y + 2},
      look::col32(look::border_grey));
  // Takes up the frame's lower margin in the layout, so the next row does not start on its border.
  ImGui::Dummy({0, 2});
}

void show_note(const std::string& text) {
  sized_text(text, 13, kGrey, true);
}

// Handles closed and open drafts. A failed summary draws nothing, since the sketch panel words
// that case itself.
void show_draft_summary(const skizze::DraftSummary& summary) {
  if (const auto* closed = std::get_if<skizze::ClosedSummary>(&summary)) {
    const auto& p = closed->properties;
    show_value_row("Außenfläche", decimal(p.gross, 5) + " m²", kInk);
    show_value_row("Abzug", decimal(p.deductions, 5) + " m²", kInk);
    show_value_row("Nettofläche", decimal(p.area, 5) + " m²", kTeal);
    show_value_row("Randlänge", decimal(p.length, 5) + " m", kInk);
    show_value_row("Schwerpunkt", point_mm(p.center) + " mm", kInk);
  } else if (const auto* open = std::get_if<skizze::OpenSummary>(&summary)) {
    show_value_row("Länge", decimal(open->trace.length, 5) + " m", kTeal);
    show_note("Offener Kurvenzug. Fläche und Volumen erfordern einen geschlossenen Rand.");
  }
}

void show_origin_card(const skizze::Origin& origin, const geometriekern::Profile* current) {
  heading(origin.model ? "Lokale KI · " + *origin.model : "Maßauftrag · lokal ausgewertet");
  show_note(origin.task);
  small_line(recipe_line(origin.recipe), kInk);
  // Without a current profile nothing is compared, as for an offer not yet taken over.
  if (current && origin_edited(origin, *current)) sized_text("Geometrie danach von Hand geändert", 13, kTeal);
}

// The order of the tests is the order of precedence: an open measure row hides a prepared change,
// and a prepared change hides the order entry. Each view takes the whole panel.
void show_profile_values_panel(ProfileEditor& e, app::EditorState& state, const app::WindowCalls& calls,
                               const DialogHooks& hooks) {
  if (e.measure_row) return show_point_entry_summary(e, state.document);
  if (e.pending_change) return show_review(e, state.document);
  if (e.order_mode) return show_command_section(e, state, calls, hooks);
  show_sketch_values(e, state, hooks);
}

// Fields and wrapped text share one width, 19 less than the side panel but at least 225: 300 gives
// 281, while 240 gives 225 and not 221.
void show_values_panel_frame(float side_width, ProfileEditor& e, app::EditorState& state,
                             const app::WindowCalls& calls, const DialogHooks& hooks) {
  ImGui::PushItemWidth(std::max(side_width - 19, 225.f));
  ImGui::BeginGroup();
  // The wrap position is measured within the window, so the cursor's X is added to the width.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(side_width - 19, 225.f));
  show_profile_values_panel(e, state, calls, hooks);
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  ImGui::PopItemWidth();
  ImGui::Dummy({0, 12});
}

}  // namespace ortval::profil::dialog
