/*
 * Draws the window that turns a drawn profile into a body, frame by frame in ImGui's immediate
 * mode. show_profile_body_window sizes the window and calls show_body_window_content, which draws
 * the header, a row of view controls, the workpiece view and the page, then the status line and
 * the buttons. The state of the shared ProfileBodyEditor picks the page's face: review of a
 * change, order entry, empty start or manual entry. Widgets write straight into that editor, and
 * update_workpiece runs between the upper rows and the boxes that show its result. Steps that
 * could cost the draft go through request_page_action, and the window lives until e.leave is set.
 */
#include "ortval-plan/src/fenster/tafeln/profilbau/dialog/seite/seite.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/profile_rows.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/werkstueck/ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/dialog/seite/zeilen.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/plan/plan.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/teile.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::profilbau {
namespace {

using geometriekern::Form;

// Indexed by body_kind, so the order is fixed: 0 extrusion, 1 turning, 2 guide. The `kinds` labels
// in show_manual_entry follow the same order.
constexpr const char* kKindHints[] = {
    "Die Unterkante bezieht sich auf das Geschoss. Der Versatz verschiebt nur den oberen Rand.",
    "X und Y bestimmen die senkrechte Achse. Der Innenradius reicht bis zum linken Profilrand. Positive "
    "Winkel "
    "drehen im Grundriss im Uhrzeigersinn.",
    "Die Profilmitte folgt dem Weg. Ein positiver Versatz führt zu dessen Seite \u2212Y, wenn der Weg nach "
    "+X "
    "zeigt."};

std::string value_text(double v, Measure key) {
  return profil::skizze::format_trimmed_decimal(v, 6) + " " + measure_unit(key);
}

// A drawing without edges does not count as closed, and the test for it comes first. The page uses
// the answer to choose between the empty start and manual entry.
bool has_closed_drawing(const Sketches& drawings) {
  return std::any_of(drawings.begin(), drawings.end(), [](const auto& d) {
    return !d.second.shape.outside.edges.empty() &&
           geometriekern::profil::path_is_closed(d.second.shape.outside);
  });
}

// Called when the input changes, so that a message about the old input does not stay beside the
// new one. It leaves e.show_before alone; callers that also want to drop the "before" view reset
// that themselves.
void clear_lines(ProfileBodyEditor& e) {
  e.error.clear();
  e.info.clear();
  e.order_status.clear();
}

// The source row of the cross-section or of the guide. A section is a closed profile, a guide an open path:
// each row offers only its own kind. A new body whose name is still the default one takes the chosen
// section's height.
void show_body_section_and_guide(ProfileBodyEditor& e, const app::EditorState& s, bool guide) {
  profil::Body& body = e.inputs.body;
  // The rows hold pointers into e.drawings, so no drawing may be removed from it until the source
  // row has been drawn.
  std::vector<rahmen::SourceDrawing> named;
  for (const auto& [key, drawing] : e.drawings) named.push_back({key, &drawing, {}});
  // Hands the chosen key to the list as an optional, none when the body has no source yet. A false
  // result from the list becomes none; otherwise the key left in `current` is the answer.
  const auto rows = [&](const std::string& chosen) -> std::optional<std::string> {
    using Kind = profilbau::DrawingKind;
    std::optional<std::string> current;
    if (!chosen.empty()) current = chosen;
    if (!profilbau::stored_profile_rows(e.drawings, guide ? Kind::Open : Kind::Closed, current))
      return std::nullopt;
    return current;
  };
  // The panel returns its view to the start after any choice; the page's camera follows it.
  const raum::werkstueck::WorkpieceCamera& camera = e.view.camera;
  // The two pan offsets are folded into one length, so a pan of 3 and 4 goes in as 5. It is zero
  // just when both offsets are, which is enough to tell a moved camera from one at its start.
  const rahmen::PreviewView shown{
      camera.yaw, camera.pitch, camera.zoom, std::hypot(camera.pan_x, camera.pan_y)};
  rahmen::BodyPanelState panel{body, e.body_key.has_value(), kNewBodyName, shown};
  rahmen::show_body_source_row(
      guide ? "Leitweg" : "Querschnitt",
      named,
      !guide,
      panel,
      [](const profil::Body&) { return std::string(kNewBodyName); },
      rows);
  if (panel.view != shown) e.view.camera = {};
  // The panel's body is compared with the draft by its two source keys. When one differs the
  // panel's body replaces the draft whole, so a name or height set along with the choice comes
  // too; when both are equal the draft stays as it is.
  if (panel.body.sketch != body.sketch || panel.body.guide != body.guide) {
    body = std::move(panel.body);
    clear_lines(e);
    e.show_before = false;
  }
  // What follows concerns the guide alone. In the narrow form without a single drawing it is left
  // out as well.
  if (!guide || (e.narrow && e.drawings.empty())) return;
  // The exact opposite of the test in has_closed_drawing: a drawing without edges counts as open
  // here. The hint and its button therefore appear when every drawing is a closed profile, or when
  // there is none.
  const bool any_open = std::any_of(e.drawings.begin(), e.drawings.end(), [](const auto& d) {
    return d.second.shape.outside.edges.empty() ||
           !geometriekern::profil::path_is_closed(d.second.shape.outside);
  });
  if (any_open) return;
  show_muted_note("Erst einen offenen Weg aus tangential verbundenen Linien und Bögen zeichnen.");
  if (button("Leitweg zeichnen"))
    request_page_action(e, s, {PendingSwitch::Kind::open_drawing, std::nullopt, 0});
}

// Needs e.change to be set. The two optional sides tell the case: `after` alone is a new body,
// both are an edit, `before` alone is a removal.
void show_review(ProfileBodyEditor& e) {
  const ProfileBodyChange& c = *e.change;
  if (!c.linked_results.empty()) {
    show_section_heading("Verknüpfte Ergebnisse");
    for (const std::string& line : c.linked_results) show_muted_note(line);
  }
  if (c.after) {
    sized_text(c.after->purpose == profil::Purpose::floor ? "Geschossdecke" : "Freier Körper", 13.3f, kGreyU);
    show_section_heading(c.before ? "Körper ändern" : "Neuer Körper");
    show_body_sources(*c.after, e.drawings);
    if (!c.before) {
      show_section_heading(kind_name(body_kind(c.after->form)));
      show_body_measures(c.after->form);
    } else {
      // The old sources are listed just when the section or the guide was exchanged; otherwise
      // they would repeat the rows above.
      if (c.before->sketch != c.after->sketch || c.before->guide != c.after->guide) {
        show_section_heading("Bisherige Quellen");
        show_body_sources(*c.before, e.drawings);
      }
      show_measure_changes(c.before->form, c.after->form);
    }
    if (c.after_quantities) {
      if (c.before_quantities) {
        show_body_value_row("Volumen bisher", format_cubic_metres(c.before_quantities->volume), kNavyU);
        // New minus old, so a body growing from 2.0 to 2.5 cubic metres shows 0.5 and a shrinking
        // one shows a negative value.
        show_body_value_row("Änderung",
                            format_cubic_metres(c.after_quantities->volume - c.before_quantities->volume),
                            kPetrolU);
      }
      show_body_figures(*c.after_quantities);
    }
    if (!c.examples.empty()) {
      show_section_heading("Neue Zeichnungen");
      for (const auto& [key, drawing] : c.examples)
        show_muted_note(profil::skizze::describe_drawing(drawing));
    }
    if (c.after->origin) show_body_provenance(*c.after->origin, c.after->form);
  } else if (c.before) {
    show_section_heading("Körper entfernen");
    show_body_sources(*c.before, e.drawings);
    if (c.before_quantities)
      show_body_value_row("Entfall", format_cubic_metres(c.before_quantities->volume), kRedU);
    show_muted_note("Querschnitt und Leitweg bleiben im Geschoss erhalten.");
  }
}

// Builds the solid from scratch at each call and keeps nothing. A body that cannot be built gives
// none, and the caller then leaves out its volume rows.
std::optional<double> net_volume(const profil::Body& body, const Sketches& drawings) {
  auto solid = build_body_solid(body, drawings);
  if (!solid) return std::nullopt;
  return solid->checked.quantities.volume;
}

// Has three faces in a fixed order: a finished proposal, a running task, and the entry itself. The
// first two return early, so the text field is not drawn beside a proposal and the start buttons
// are not drawn while a task runs.
void show_order_entry(ProfileBodyEditor& e, app::EditorState& s, const app::WindowCalls& calls, float width) {
  const std::size_t kind = body_kind(e.inputs.body.form);
  if (e.proposal) {
    const auto& r = *e.proposal;
    show_section_heading("Vorgeschlagene Änderung");
    show_muted_note(r.task);
    show_measure_changes(r.original, r.request);
    // The comparison needs a draft that can be read as a body. The proposed body is a copy of it
    // with the form replaced, so name, section and guide are equal on both sides and the
    // difference in volume comes from the measures alone.
    if (auto body = show_decimal_input(e.inputs)) {
      profil::Body proposed = *body;
      proposed.form = r.request;
      const auto now = net_volume(*body, e.drawings), then = net_volume(proposed, e.drawings);
      if (now && then) {
        show_body_value_row("Bisher", format_cubic_metres(*now), kNavyU);
        show_body_value_row("Vorschlag", format_cubic_metres(*then), kPetrolU);
        show_body_value_row("Änderung", format_cubic_metres(*then - *now), kNavyU);
      }
    }
    show_section_heading("Quelle");
    show_muted_note(r.model ? "Lokale KI · " + *r.model
                            : std::string("Eindeutiger Maßauftrag · lokal ausgewertet"));
    show_muted_note("Das Profil bleibt erhalten. Du kannst jedes vorgeschlagene Maß im Entwurf korrigieren.");
    return;
  }
  show_section_heading(kind_name(kind));
  show_muted_note("Längen in mm und Winkel in Grad angeben. Nicht genannte Maße bleiben gleich.");
  // The field is locked while a task works on the order or dictation is running. There must be no
  // return before EndDisabled, since ImGui needs the two calls paired.
  ImGui::BeginDisabled(e.task.has_value() || e.dictating);
  // The limit is 580 code points, and UTF-8 needs up to 4 bytes for one: 4 * 580 + 1 = 2321 bytes,
  // the last for the terminator. Zero filling puts that terminator behind the copied text.
  char buffer[4 * 580 + 1] = {};
  const std::string_view shown = grundlage::text::prefix_code_points(e.order_text, 580);
  std::copy(shown.begin(), shown.end(), buffer);
  if (ImGui::InputTextMultiline(
          "##koerperauftrag", buffer, sizeof buffer, ImVec2(std::max(width - 7, 40.0f), 76))) {
    // The buffer limits bytes, not characters: 2320 plain letters would fit in it. Cutting again
    // after the edit brings the order back to 580 code points.
    e.order_text = std::string(grundlage::text::prefix_code_points(buffer, 580));
    e.show_before = false;
  }
  // The sample is painted over the empty field and never becomes part of the order. It disappears
  // once the field is active, so it does not lie under the cursor.
  if (e.order_text.empty() && !ImGui::IsItemActive()) {
    const ImVec2 at = ImGui::GetItemRectMin();
    // Wrapped inside the field: the turning sample is longer than a narrow field is wide.
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(),
                                        ImGui::GetFontSize(),
                                        ImVec2(at.x + 4, at.y + 3),
                                        kGreyU,
                                        kBodySampleOrders[kind],
                                        nullptr,
                                        ImGui::GetItemRectSize().x - 8);
  }
  ImGui::EndDisabled();
  // The cast to whole seconds cuts off the rest, so 1.9 s still reads 1 s. Cancelling is offered
  // by the bar of buttons, not here.
  if (e.task) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - e.task->started)
            .count();
    stuecke::spinner(7);
    ImGui::SameLine();
    sized_text("Die lokale KI ordnet die Maße zu · " + std::to_string(seconds) + " s", 13.3f, kPetrolU);
    return;
  }
  if (button("Beispieltext", !e.dictating)) {
    e.order_text = kBodySampleOrders[kind];
    clear_lines(e);
    e.show_before = false;
  }
  ImGui::SameLine();
  // Two conditions block dictation: this editor is already listening, or the session has a
  // dictation of its own under way.
  if (button(e.dictating ? "Hört zu …" : "Diktieren", !e.dictating && !s.session.dictation))
    start_body_dictation(e, s, calls);
  show_section_heading("Direkt prüfen");
  show_muted_note(kBodySampleOrders[kind]);
  show_section_heading("Freier Auftrag");
  // The kind is tested first, so for turning and guiding the button is not drawn at all rather
  // than greyed out.
  if (kind == 0 && button("Freies Beispiel")) {
    e.order_text = kBodyFreeSample;
    clear_lines(e);
    e.show_before = false;
  }
  show_muted_note(
      "Die lokale KI erhält den Text und die nummerierten Maße. Das Programm prüft Zuordnung, Einheiten und "
      "Geometrie vor der Vorschau.");
  // A failed start leaves its reason in e.error. A started one shows up through e.task, which
  // switches this page to the waiting face.
  if (button("Lokale KI beauftragen", !e.dictating))
    if (auto ok = start_local_body_order(e, s.session); !ok) e.error = ok.error().text;
}

void show_empty_start(ProfileBodyEditor& e, const app::EditorState& s) {
  show_section_heading("Vom Profil zum Bauteil");
  show_muted_note(
      "Zeichne eine geschlossene Außenkontur im aktuellen Geschoss. Ein Kreis im Inneren bleibt im Körper "
      "als "
      "Aussparung frei.");
  show_section_heading("Mit Beispielen starten");
  show_muted_note(
      "Probiere die Terrasse, den gedrehten Sitzring oder die gebogene Gartenkante aus. Die Zeichnungen "
      "entstehen "
      "erst bei der Übernahme.");
  // The position in this list travels with the request as the example's number, so "Sitzring" is
  // 1. The list in show_profile_body_view has to keep the same order.
  static constexpr const char* examples[] = {"Terrasse", "Sitzring", "Gartenkante"};
  for (std::size_t n = 0; n < 3; ++n) {
    if (n) ImGui::SameLine();
    if (button(examples[n])) request_page_action(e, s, {PendingSwitch::Kind::example, std::nullopt, n});
  }
}

// A measure's text field and its unit, the right end of its row.
void profile_body_row_content(std::string& text, const char* unit, float field_width) {
  eingabezeilen::limited_text_field("##wert", nullptr, text, 24, field_width);
  ImGui::SameLine();
  ImGui::TextUnformatted(unit);
}

void show_manual_entry(ProfileBodyEditor& e, const app::EditorState& s, float width) {
  profil::Body& body = e.inputs.body;
  // A copy taken before the widgets run. Comparing it with the inputs further down catches a
  // change from a field, radio button or source row without each having to report it, so a new
  // input widget belongs between the two places.
  const BodyInputs before = e.inputs;
  if (e.narrow) {
    // An order changes the measures of a body, so the switch stays disabled until a section has
    // been chosen. It appears in the narrow form, where the page and the view take turns.
    if (button("Auftrag eingeben", !body.sketch.empty())) {
      e.order_mode = true;
      clear_lines(e);
    }
    ImGui::SameLine();
    if (button("Profil zeichnen"))
      request_page_action(e, s, {PendingSwitch::Kind::open_drawing, std::nullopt, 0});
  }
  show_section_heading("Bauteil");
  eingabezeilen::limited_text_field("##koerpername", "Name", body.name, 80, width - 6);
  if (look::radio_button("Freier Körper", body.purpose == profil::Purpose::custom))
    body.purpose = profil::Purpose::custom;
  ImGui::SameLine();
  if (look::radio_button("Geschossdecke", body.purpose == profil::Purpose::floor))
    body.purpose = profil::Purpose::floor;
  if (e.body_key && body_used_by_link(s.document.model.cuts, *e.body_key))
    show_muted_note(
        "Diese Ausgangsform gehört zu einer Verschneidung. Die Nettoform siehst du unter Körper "
        "verschneiden.");
  const std::size_t kind = body_kind(body.form);
  show_body_section_and_guide(e, s, false);
  if (kind == 2) show_body_section_and_guide(e, s, true);
  // The edit button appears when the section key leads to a drawing. A body without a section, or
  // with one that is gone, gets no button.
  if (const auto it = e.drawings.find(body.sketch); it != e.drawings.end()) {
    if (button("Profil bearbeiten"))
      request_page_action(e, s, {PendingSwitch::Kind::open_drawing, body.sketch, 0});
    tooltip(profil::skizze::describe_drawing(it->second));
  }
  if (body.guide && e.drawings.contains(*body.guide)) {
    ImGui::SameLine();
    if (button("Weg bearbeiten"))
      request_page_action(e, s, {PendingSwitch::Kind::open_drawing, *body.guide, 0});
  }
  show_section_heading("Konstruktion");
  static constexpr const char* kinds[] = {"Extrusion", "Drehung", "Führung"};
  for (std::size_t k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    if (look::radio_button(kinds[k], kind == k)) set_profile_body_kind(e, k);
  }
  // The kind is asked again instead of taken from `kind`: a radio button just above may have
  // switched the form in this very frame, and the old value would draw the rows of the previous
  // kind.
  for (const MeasureRow& row : measure_rows(body_kind(body.form))) show_measure_row(e.inputs, row, width);
  // Any difference from the copy makes earlier messages stale, and the view goes back to showing
  // the current draft.
  if (!(e.inputs == before)) {
    clear_lines(e);
    e.show_before = false;
  }
  show_muted_note(kKindHints[body_kind(body.form)]);
  if (body.origin) show_body_provenance(*body.origin, body.form);
  // These figures come from the workpiece that update_workpiece prepared before the page was
  // drawn. An edit made in the fields above is therefore reflected in them from the next frame on.
  if (e.workpiece && !e.workpiece->error) {
    const WorkpieceCache& w = *e.workpiece;
    show_section_heading("Geometrie");
    show_body_figures(w.quantities);
    show_body_value_row("Unterkante", format_metres(w.quantities.z0), kNavyU);
    show_body_value_row("Oberkante", format_metres(w.quantities.z1), kNavyU);
    if (w.section_error)
      sized_text(*w.section_error, 13.3f, kRedU, true);
    else
      sized_text("Schnitt bei " + format_metres(w.cut_z) + " · " + format_square_metres(w.cut_area),
                 13.3f,
                 kPetrolU,
                 true);
  }
  show_section_heading("Darstellung");
  static constexpr const char* chords[] = {"10 mm", "2 mm", "0,2 mm"};
  for (std::size_t q = 0; q < 3; ++q) {
    if (q) ImGui::SameLine();
    // The quality is kept outside e.inputs and is set after the comparison, so choosing another
    // one neither clears the messages nor counts as a change to the body.
    if (look::radio_button(chords[q], e.quality == q)) e.quality = q;
  }
  show_muted_note(
      "Sehnenabweichung der Vorschau und der OBJ-Datei. Mengen und Schnitte folgen der Profilzeichnung.");
  if (e.workpiece && !e.workpiece->error && !e.workpiece->mesh.triangles.empty()) {
    // The mesh replaces arcs by chords within the chosen deviation, so its volume can differ from
    // the net volume above, which follows the drawing itself. Showing both lets the user judge how
    // coarse the preview is.
    show_body_value_row("Dreiecke", std::to_string(e.workpiece->mesh.triangles.size()), kNavyU);
    show_body_value_row("Netzvolumen", format_cubic_metres(e.workpiece->mesh_volume), kGreyU);
  }
}

// The profile the body is made from, when its drawing is there.
const geometriekern::Profile* workpiece_profile(const ProfileBodyEditor& e) {
  // The body stored with the workpiece has priority over the draft, because the message and the
  // view concern what was built. The result points into e.drawings and is valid as long as that
  // entry stays there; null means the section has no drawing.
  const profil::Body* body = e.workpiece ? &e.workpiece->body : &e.inputs.body;
  const auto found = e.drawings.find(body->sketch);
  return found == e.drawings.end() ? nullptr : &found->second.shape;
}

// Nothing chosen ("Zuerst …"), the workpiece's error, or none when there is a body to show.
std::optional<std::string> workpiece_message(const ProfileBodyEditor& e) {
  // The missing workpiece has to be tested first, as the next line reads through it.
  if (!e.workpiece) return std::string("Zuerst ein Profil wählen.");
  if (e.workpiece->error) return e.workpiece->error;
  if (!workpiece_profile(e)) return std::string("Zuerst ein Profil wählen.");
  return std::nullopt;
}

}  // namespace

// The text fields share the id "##wert", so the measure's key is pushed as the scope. Without it
// ImGui would take the rows for one and the same widget.
void show_measure_row(BodyInputs& inputs, const MeasureRow& row, float width) {
  ImGui::PushID(static_cast<int>(row.key));
  sized_text(row.label, 13.5f, kGreyU);
  // The label column gets a third of the width, at most 110, and the unit 42. With a right edge of
  // 348 and a width of 330 the field is 348 - 110 - 42 = 196 wide; it does not go below 65.
  const float field = std::max(ImGui::GetContentRegionMax().x - std::min(110.0f, width / 3) - 42, 65.0f);
  // The field edits the raw text of the measure, so a half-typed number stays as typed. Nothing is
  // parsed here.
  rahmen::profile_body_row_end(
      [&] { profile_body_row_content(inputs.texts[row.key], measure_unit(row.key), field); });
  ImGui::PopID();
}

void show_body_measures(const Form& form) {
  const auto v = display_values(form);
  for (const MeasureRow& row : measure_rows(body_kind(form)))
    show_body_value_row(row.label, value_text(v[row.key], row.key), kNavyU);
}

void show_measure_changes(const Form& before, const Form& after) {
  // Different kinds have different measures that cannot be paired. The change of kind is then
  // named once and the new form's measures are listed in full.
  if (body_kind(before) != body_kind(after)) {
    sized_text(std::string(kind_name(body_kind(before))) + " \u2192 " + kind_name(body_kind(after)),
               13.3f,
               kPetrolU);
    return show_body_measures(after);
  }
  const auto a = display_values(before), b = display_values(after);
  bool any = false;
  for (const MeasureRow& row : measure_rows(body_kind(after))) {
    // The display values are compared exactly, and equal ones are skipped. With no row left, the
    // closing note says that the measures stay the same.
    if (a[row.key] == b[row.key]) continue;
    any = true;
    // The unit follows the new value alone, as in "200 → 250 mm" for a length in millimetres.
    show_body_value_row(
        row.label,
        profil::skizze::format_trimmed_decimal(a[row.key], 6) + " \u2192 " + value_text(b[row.key], row.key),
        kPetrolU);
  }
  if (!any) show_muted_note("Die Maße bleiben gleich.");
}

// origin.request is the form the order asked for. If the current form still equals it, the order's
// text is enough; otherwise the rows run from the requested value to the one set by hand.
void show_body_provenance(const profil::koerper::Origin& origin, const Form& current) {
  show_section_heading(origin.model ? "Lokale KI · " + *origin.model : std::string("Maßauftrag"));
  show_muted_note(origin.task);
  if (current == origin.request) return;
  sized_text("Von Hand korrigiert", 13.3f, kPetrolU);
  show_measure_changes(origin.request, current);
}

void show_body_sources(const profil::Body& body, const Sketches& drawings) {
  show_body_value_row("Bauteil", body.name, kNavyU);
  show_body_value_row("Querschnitt", drawing_title_or_missing(drawings, body.sketch), kNavyU);
  if (body.guide) show_body_value_row("Leitweg", drawing_title_or_missing(drawings, *body.guide), kNavyU);
}

void show_body_figures(const geometriekern::Quantities& q) {
  show_body_value_row("Volumen netto", format_cubic_metres(q.volume), kPetrolU);
  show_body_value_row("Bruttovolumen", format_cubic_metres(q.gross), kNavyU);
  show_body_value_row("Aussparungen", format_cubic_metres(q.deduction), kNavyU);
  show_body_value_row("Querschnitt", format_square_metres(q.section_area), kNavyU);
  show_body_value_row("Wirksamer Weg", format_metres(q.effective_length), kNavyU);
}

// On a display of 1280 x 800 the width is 1220, the height 588 and the side page 0.302 * 1220,
// about 368. The lower limits win on a small display: below 611 px the width stays at 551.
BodyWindowLayout body_window_layout(float available_width, float available_height) {
  BodyWindowLayout l;
  l.width = std::clamp(available_width - 60, 551.0f, 1510.0f);
  l.height = std::clamp(available_height - 212, 176.0f, 934.0f);
  // A width of exactly 916, from a display 976 px wide, still gets the two-column form. The side
  // page keeps its minimum of 349 up to a width of about 1156 and reaches 412 at about 1364.
  l.narrow = l.width < 916;
  l.side = std::clamp(0.302f * l.width, 349.0f, 412.0f);
  return l;
}

void show_body_value_row(const std::string& label, const std::string& value, std::uint32_t colour) {
  sized_text(label, 13.5f, kGreyU);
  // Measured at the 13.5 points it is drawn at, so the value ends at the row's right edge.
  const float w = ImGui::CalcTextSize(value.c_str()).x * 13.5f / ImGui::GetFontSize();
  // The start is the right edge minus the value's width: with the edge at 300 and a width of 60
  // the value begins at 240. The maximum stops a very long value from starting left of the cursor.
  ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - w, ImGui::GetCursorPosX()));
  sized_text(value, 13.5f, colour);
}

std::string drawing_title_or_missing(const Sketches& drawings, const std::string& key) {
  const auto it = drawings.find(key);
  return it == drawings.end() ? std::string("Fehlt") : it->second.title;
}

// The order of the tests is the priority: a change under review hides the order entry even if
// e.order_mode is still set, and the order entry comes before the empty start. Without
// `interaction` the page is still drawn, but disabled.
void show_profile_body_page(ProfileBodyEditor& e, app::EditorState& s, const app::WindowCalls& calls,
                            bool interaction) {
  const float width = std::max(ImGui::GetContentRegionAvail().x - 18, 252.0f);
  ImGui::PushItemWidth(width);
  ImGui::BeginDisabled(!interaction);
  if (e.change)
    show_review(e);
  else if (e.order_mode)
    show_order_entry(e, s, calls, width);
  else if (!has_closed_drawing(e.drawings))
    show_empty_start(e, s);
  else
    show_manual_entry(e, s, width);
  ImGui::EndDisabled();
  ImGui::PopItemWidth();
}

// With `interaction` the header offers the list of stored bodies; without it, just the name of the
// current step, so no other body can be picked meanwhile.
void show_body_window_header(ProfileBodyEditor& e, const app::EditorState& s, bool interaction, float width) {
  sized_text(e.narrow ? "Profilkörper" : "Körper aus Profil", 20, kNavyU);
  if (!e.narrow) {
    ImGui::SameLine();
    sized_text(gebaeude::storey_label(s.document.model, e.storey), 13, kGreyU);
  }
  ImGui::SameLine();
  if (interaction) {
    std::string current = "Neuer Körper";
    // The name comes from the stored model, not from the draft. A new name typed on the page
    // therefore does not show here while it is still a draft, and a key that is no longer stored
    // falls back to "Neuer Körper".
    if (e.body_key)
      if (const auto it = s.document.model.solids.find(*e.body_key); it != s.document.model.solids.end())
        current = it->second.name;
    ImGui::SetNextItemWidth(e.narrow ? std::clamp(width - 346, 112.0f, 225.0f) : 223.0f);
    if (look::begin_combo("##Profilkörper · Bestand", current.c_str())) {
      // A body whose sketch no longer resolves cannot be opened, so the list leaves it out.
      std::vector<rahmen::KeyedName> bodies;
      for (const auto& [key, body] : s.document.model.solids)
        bodies.push_back({key,
                          format_profile_body_caption(body),
                          std::string(kind_name(body_kind(body.form))),
                          e.drawings.contains(body.sketch)});
      std::optional<rahmen::PendingChoice> pending;
      rahmen::profile_body_pick_list(bodies, e.body_key, pending);
      // No choice at all leaves `pending` empty, while a choice without a key stands for the entry
      // that starts a new body. Both cases go through request_page_action, since switching may
      // cost the current draft.
      if (pending && pending->key)
        request_page_action(e, s, {PendingSwitch::Kind::open_body, pending->key, 0});
      else if (pending)
        request_page_action(e, s, {PendingSwitch::Kind::new_body, std::nullopt, 0});
      ImGui::EndCombo();
    }
  } else {
    sized_text(e.change ? "Prüfung" : "Auftrag", 15, kPetrolU);
  }
  show_body_step_switch(e, s, interaction, width);
}

// The switches report clicks through the two flags. Going to the order entry keeps the draft and
// happens at once; drawing leaves this page and so goes through request_page_action.
void show_body_step_switch(ProfileBodyEditor& e, const app::EditorState& s, bool interaction, float) {
  const kopfzeilen::ProfileBodyHeader header{
      e.narrow, e.order_mode, e.change.has_value(), !e.inputs.body.sketch.empty(), e.opened_revision};
  bool order = false, draw = false;
  kopfzeilen::profile_body_title_switches(header, interaction, e.page_shown, order, draw);
  if (order) {
    e.order_mode = true;
    clear_lines(e);
  }
  if (draw) request_page_action(e, s, {PendingSwitch::Kind::open_drawing, std::nullopt, 0});
}

// Fills the row above the boxes according to state: the before/after choice, a plain title for a
// removal, a review or an order, or else the examples and tools.
void show_profile_body_view(ProfileBodyEditor& e, const app::EditorState& s, float width) {
  // A comparison needs two bodies. A new body has no `before` and a removal no `after`, so both
  // fall through to the plain titles below.
  const bool compare = e.proposal || (e.change && e.change->before && e.change->after);
  if (compare) {
    // In the narrow form the page and the view share one box. Clearing e.page_shown brings the
    // view to the front, so the chosen side can be seen.
    if (look::radio_button("Bisher", e.show_before)) e.show_before = true, e.page_shown = false;
    ImGui::SameLine();
    if (look::radio_button("Vorschlag", !e.show_before)) e.show_before = false, e.page_shown = false;
    ImGui::SameLine();
    sized_text("Ansicht automatisch eingepasst", 12.5f, kGreyU);
    tooltip("Die Kamera passt die Darstellung an die jeweilige Größe an.");
    return;
  }
  if (e.change && !e.change->after) return sized_text("Körper entfernen", 14, kNavyU);
  // A change that gets this far is a new body, as edits and removals have returned above. Its own
  // body gives the title; in order mode the draft does.
  if (e.change || e.order_mode) {
    const profil::Body& b = e.change && e.change->after ? *e.change->after : e.inputs.body;
    return sized_text(std::string(kind_name(body_kind(b.form))) + " · " + b.name, 14, kNavyU);
  }
  if (e.narrow && !has_closed_drawing(e.drawings)) {
    if (button("Profil zeichnen"))
      request_page_action(e, s, {PendingSwitch::Kind::open_drawing, std::nullopt, 0});
    ImGui::SameLine();
  }
  // The layout's width can be as little as 551, so the caption here and the "Verschneiden" button
  // below give way up to 628, which leaves the row to the examples.
  if (width > 628) {
    sized_text("Beispiele", 13, kGreyU);
    ImGui::SameLine();
  }
  static constexpr const char* examples[] = {"Terrasse", "Sitzring", "Gartenkante"};
  for (std::size_t n = 0; n < 3; ++n) {
    if (button(examples[n])) request_page_action(e, s, {PendingSwitch::Kind::example, std::nullopt, n});
    ImGui::SameLine();
  }
  if (e.narrow && !e.inputs.body.sketch.empty()) {
    if (button("Auftrag")) {
      e.order_mode = true;
      // The counterpart of the view choice above: in the narrow form the page has to be brought to
      // the front, or the order entry would open behind the view.
      e.page_shown = true;
      clear_lines(e);
    }
    ImGui::SameLine();
  }
  if (width > 628) {
    if (button("Verschneiden")) request_page_action(e, s, {PendingSwitch::Kind::open_link, std::nullopt, 0});
    ImGui::SameLine();
  }
  if (width > 923) {
    // The text is put together here just to measure it, since model_state_label draws its own from
    // the number. If the wording there changes, this line must follow or the label leaves the
    // right edge.
    const std::string text = "Modellstand " + std::to_string(e.opened_revision);
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), width - rahmen::text_width(text, 13)));
    kopfzeilen::model_state_label(e.opened_revision);
  } else {
    ImGui::NewLine();  // ends the row the buttons left open
  }
}

void show_body_view_box(ProfileBodyEditor& e, float width, float height) {
  // The preview is built when there is none yet, not in every frame. Nothing here compares it with
  // the mesh, so code that replaces the workpiece must also clear e.view.preview, or the old body
  // stays in view.
  if (e.view.profile && !e.view.preview && e.workpiece && !e.workpiece->error)
    e.view.preview = raum::werkstueck::build_body_preview(
        e.workpiece->mesh, gpu::load_shared_gpu_state(ImGui::GetCurrentContext()), false);
  // Adapts the profile plan's painter to the signature the workpiece view calls: the two corners
  // become one rectangle and the pan a point. It captures nothing, so it depends on its arguments
  // alone.
  const werkstueck::ProfileFacesPainter faces = [](ImDrawList* dl,
                                                   ImVec2 a,
                                                   ImVec2 b,
                                                   const geometriekern::Bounds& bounds,
                                                   std::span<const geometriekern::Profile>
                                                       profiles,
                                                   std::optional<double>
                                                       axis,
                                                   ImVec2 pan,
                                                   float zoom,
                                                   bool section) {
    return plan::paint_profile_plan(
        dl, {a.x, a.y, b.x, b.y}, bounds, profiles, axis, {pan.x, pan.y}, zoom, section);
  };
  werkstueck::show_profile_workpiece(e.view, width, height, workpiece_message(e), faces);
}

// Shows one set of buttons per state, and each special case returns before the next. An open
// question about discarding comes first, then the review, then the order entry, and last the
// normal buttons.
void show_body_window_bar(ProfileBodyEditor& e, app::EditorState& s, bool interaction,
                          const BodySaveDialog& save) {
  // Stores the reason of a failed step and leaves e.error untouched on success. The status line
  // has been drawn before the bar, so the text can appear there from the next frame on.
  const auto keep = [&](grundlage::Result<void> r) {
    if (!r) e.error = r.error().text;
  };
  const float right = ImGui::GetContentRegionMax().x;
  // Puts a button of width w against the right edge: with the edge at 900 and w = 179 it starts at
  // 721. The number passed must equal the width given to the button, or it ends short of the edge
  // or beyond it.
  const auto right_at = [&](float w) { ImGui::SameLine(std::max(ImGui::GetCursorPosX() + 8, right - w)); };
  if (e.pending) {
    if (button("Weiterarbeiten")) profile_dialog_escape(e);
    right_at(179);
    if (button("Entwurf verwerfen", true, 179)) {
      // A copy, because performing the action may change the editor, including the pending request
      // this would otherwise refer to.
      PendingSwitch p = *e.pending;
      perform_page_action(e, s, std::move(p));
    }
    return;
  }
  if (e.change) {
    if (button("Korrigieren")) profile_dialog_escape(e);
    right_at(197);
    if (button(e.change->after ? "Körper übernehmen" : "Körper entfernen", interaction, 197))
      keep(accept_body_change(e, s));
    return;
  }
  if (e.order_mode) {
    // While a task runs the only button is the one that cancels it. A proposal is tested after
    // that, and the plain entry comes last.
    if (e.task) {
      if (button("Abbrechen", !e.dictating)) profile_dialog_escape(e);
      return;
    }
    if (e.proposal) {
      if (button("Verwerfen", !e.dictating)) profile_dialog_escape(e);
      right_at(168);
      if (button("In den Entwurf", interaction, 168)) keep(adopt_body_proposal(e));
      return;
    }
    if (button("Zurück", !e.dictating)) profile_dialog_escape(e);
    right_at(157);
    if (button("Auftrag prüfen", interaction && !e.dictating, 157)) keep(read_typed_body_order(e));
    return;
  }
  // With an untouched draft and nothing running or waiting, the window can be closed without a
  // question. In the other cases the button reads "Abbrechen" and goes through
  // request_page_action.
  const bool quiet = page_is_clean(e) && !e.task && !e.proposal && !e.dictating;
  if (button(quiet ? "Schließen" : "Abbrechen")) {
    if (quiet)
      profile_dialog_escape(e);
    else
      request_page_action(e, s, {PendingSwitch::Kind::close, std::nullopt, 0});
  }
  if (e.body_key) {
    ImGui::SameLine();
    // The last argument asks for a removal. It leads to a review first; the body goes when that
    // review is accepted.
    if (button("Entfernen …", interaction)) keep(preview_body_change(e, s, true));
  }
  // Checking and export both need a built body with at least one triangle. An empty mesh counts as
  // not ready even when no error was reported.
  const bool ready = e.workpiece && !e.workpiece->error && !e.workpiece->mesh.triangles.empty();
  // Reserves 151 for the first button and 100 for the gap and the second. With the right edge at
  // 900 the first starts at 649 and ends at 800.
  right_at(151 + 100);
  if (button("Körper prüfen", interaction && ready, 151)) keep(preview_body_change(e, s, false));
  ImGui::SameLine();
  if (button("Ausgabe …", interaction && ready)) show_body_outputs_dialog(e, s, save);
  tooltip("3D als OBJ, Schnitt als SVG, Mengen als CSV oder Rechenweg als JSON");
}

void show_body_window_content(ProfileBodyEditor& e, app::EditorState& s, const app::WindowCalls& calls,
                              bool interaction, const BodySaveDialog& save) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const BodyWindowLayout l = body_window_layout(display.x, display.y);
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // Must be set before the header and the view row are drawn, because both read it. Otherwise they
  // would use the form of the previous frame after the display changed size.
  e.narrow = l.narrow;
  show_body_window_header(e, s, interaction, l.width);
  stuecke::spaced_separator(6);
  show_profile_body_view(e, s, l.width);
  ImGui::Separator();
  // Runs after the header and the view row, whose clicks may have changed the editor, and before
  // the boxes and buttons that read e.workpiece.
  update_workpiece(e);
  // The status line and the bar of buttons keep their rows below the boxes.
  const float w = std::min(l.width, avail.x);
  // Keeps 78 px free below the boxes: with 600 left and a layout height of 588 the boxes get 522.
  // They stay at least 120 high, even if the rows below then need more room than there is.
  const float h = std::max(std::min(l.height, ImGui::GetContentRegionAvail().y - 78), 120.0f);
  if (l.narrow) {
    if (ImGui::BeginChild("##koerper_halb", ImVec2(w, h))) {
      // The page in the panel form scrolls on its own, one position per body and face.
      const std::uint64_t state_key = std::hash<std::string>{}(e.body_key.value_or(std::string())) ^
                                      (std::uint64_t(e.order_mode) << 1) ^
                                      std::uint64_t(e.change.has_value());
      if (e.page_shown)
        rahmen::profile_body_panel_host(
            state_key, w, h, [&] { show_profile_body_page(e, s, calls, interaction); });
      else
        show_body_view_box(e, w, h);
    }
    // Due even when BeginChild returned false; ImGui requires the pair in either case.
    ImGui::EndChild();
  } else {
    // The 25 px hold the divider and the gaps beside it. At a width of 1220 with a side page of
    // 368 the view gets about 827.
    const float view_w = std::max(w - l.side - 25, 100.0f);
    if (ImGui::BeginChild("##koerper_ansicht", ImVec2(view_w, h))) show_body_view_box(e, view_w, h);
    ImGui::EndChild();
    ImGui::SameLine();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // Lines in the draw list take no room in the layout, so the Dummy that follows reserves the 9
    // px strip in which this one stands.
    ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x + 4, p.y), ImVec2(p.x + 4, p.y + h), kDividerU);
    ImGui::Dummy(ImVec2(9, h));
    ImGui::SameLine();
    if (ImGui::BeginChild("##koerper_seite", ImVec2(l.side, h)))
      show_profile_body_page(e, s, calls, interaction);
    ImGui::EndChild();
  }
  ImGui::Separator();
  show_body_status_line(e, w);
  show_body_window_bar(e, s, interaction, save);
}

void show_body_status_line(const ProfileBodyEditor& e, float width) {
  const BodyStatus status = body_status_line(e);
  const std::uint32_t colour = status.tone == BodyStatus::Tone::error  ? kRedU
                               : status.tone == BodyStatus::Tone::info ? kPetrolU
                                                                       : kGreyU;
  // The wrap position counts from the window's left edge, so the cursor's place is added to the
  // width. At least 50 px remain for the text, and the pop below must match this push.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(width - 5, 50.0f));
  sized_text(status.text, 13.3f, colour, true);
  if (!e.order_status.empty()) sized_text(e.order_status, 13.3f, kPetrolU, true);
  ImGui::PopTextWrapPos();
}

bool show_profile_body_window(ProfileBodyEditor& e, app::EditorState& s, const app::WindowCalls& calls,
                              bool interaction, const BodySaveDialog& save) {
  // The window takes its content size from the editor's display: W and H of the layout plus its rows.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const BodyWindowLayout l = body_window_layout(display.x, display.y);
  // Set in every frame, so the window follows the display's size. The extra 24 and 190 leave room
  // around the boxes for the margins and for the rows above and below them.
  ImGui::SetNextWindowSize(ImVec2(l.width + 24, l.height + 190), ImGuiCond_Always);
  // Centres the window when it appears and not afterwards, so the user can move it.
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  bool open = true;
  if (rahmen::begin_window(kBodyWindowTitle, &open, ImGuiWindowFlags_NoCollapse))
    show_body_window_content(e, s, calls, interaction, save);
  // Called whether or not the window showed its content, as ImGui requires for each begun window.
  ImGui::End();
  // The close control asks first when input would be lost, like "Abbrechen".
  if (!open) request_page_action(e, s, {PendingSwitch::Kind::close, std::nullopt, 0});
  // The close control alone does not end the window: the result stays true until e.leave is set,
  // so a question about unsaved input can still be answered.
  return !e.leave;
}

}  // namespace ortval::profilbau
