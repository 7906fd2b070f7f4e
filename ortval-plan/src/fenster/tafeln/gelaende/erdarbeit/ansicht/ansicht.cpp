/*
 * Draws the earthworks window anew in each frame from an EarthworksWindow, which holds the form,
 * the results, the map view and the current step. show_earthworks_area takes picked files and
 * tests whether the plan moved on, then draws header, map or values, status line and footer. The
 * step follows from the state: a checked site means the check, else order_open the order entry,
 * else editing. Widgets write straight into the form; the calculation lies in functions such as
 * refresh_earthworks, and report() keeps the failures of commands. Drawing and mouse input on the
 * map share one MapView.
 */
#include "ortval-plan/src/fenster/tafeln/gelaende/erdarbeit/ansicht/ansicht.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/row_height.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/dateien.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::gelaende {
namespace {

// The session has one file chooser for several askers. The tag marks whose request an answer
// belongs to, so asking and taking must use the same one.
constexpr const char* existing_tag = "Erdarbeiten · Bestand";
constexpr const char* target_tag = "Erdarbeiten · Ziel";
constexpr const char* output_tag = "Erdarbeiten · Ausgabe";

ImU32 rgb(int r, int g, int b, int a = 255) {
  return IM_COL32(r, g, b, a);
}
using look::Rgb;
constexpr Rgb ink = look::text_navy, quiet = look::muted, teal = look::teal, warn = look::warning_red,
              navy = look::dark_ink, cut_colour = look::terrain_cut_ink;

// Falls back to the toolkit's current font when the wanted face is not loaded, so callers can use
// the result without a null test.
ImFont* face(bool semibold) {
  const plattform::gui::Fonts& f = plattform::gui::fonts();
  ImFont* font = semibold ? f.semi : f.body;
  return font ? font : ImGui::GetFont();
}

// A text drawn straight into the list at a size in points, in the semibold or the body face.
ImVec2 drawn_text_size(const std::string& text, float size, bool semibold) {
  // Measures with the same face and size that draw_text uses. Centring and right alignment depend
  // on both calls getting equal values for size and semibold.
  return face(semibold)->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
}
void draw_text(ImDrawList* dl, ImVec2 at, ImU32 colour, const std::string& text, float size, bool semibold) {
  dl->AddText(face(semibold), size, at, colour, text.c_str());
}

// One line at a size in points in the body face, not wrapped.
void line_text(const std::string& text, float size, Rgb colour) {
  // The scale is relative to the current font: with a 16 point font a size of 12 gives 0.75.
  // Afterwards it is set to 1, not to its earlier value, so a caller's own scale would be lost.
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextColored(look::vec4(colour), "%s", text.c_str());
  ImGui::SetWindowFontScale(1);
}

void heading(const std::string& text) {
  stuecke::heading(text, 15, navy);
}
void hint_text(const std::string& text) {
  stuecke::add_hint_text(text, 13);
}
void warning_text(const std::string& text) {
  stuecke::coloured_text(text, 14, warn);
}
// Right-aligns the value by its measured width, but starts it no further left than 120 to keep it
// clear of the label. A very long value then runs past the right edge.
void figure_row(const std::string& label, const std::string& value, Rgb colour) {
  stuecke::coloured_text(label, 13.5f, quiet);
  const float width = drawn_text_size(value, 14, true).x;
  ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - width, 120.0f));
  stuecke::heading(value, 14, colour);
}

// A field 27 high: the frame's padding makes up what the font leaves.
void tall_frame_padding() {
  // Leaves one style variable pushed, which the caller has to pop. A 16 point font gets 5.5 of
  // padding above and below; a font higher than 27 gets none.
  ImGui::PushStyleVar(
      ImGuiStyleVar_FramePadding,
      ImVec2(ImGui::GetStyle().FramePadding.x, std::max((27 - ImGui::GetFontSize()) / 2, 0.0f)));
}

void unit_text_field(const char* label, std::string& text, const char* unit) {
  // The input fields all carry the name "##wert", so the label serves as the identity that keeps
  // the rows apart.
  ImGui::PushID(label);
  tall_frame_padding();
  ImGui::AlignTextToFramePadding();
  stuecke::coloured_text(label, 13.5f, quiet);
  ImGui::SameLine(112);
  // Leaves 42 for the unit, within 109 to 184: 200 of free width gives a field of 158, 260 gives
  // 184, and 140 gives 109, in which case the unit moves past the edge.
  const float field = std::clamp(ImGui::GetContentRegionAvail().x - 42.0f, 109.0f, 184.0f);
  eingabezeilen::limited_text_field("##wert", nullptr, text, 26, field);
  ImGui::SameLine();
  stuecke::coloured_text(unit, 13, quiet);
  ImGui::PopStyleVar();
  ImGui::PopID();
}

// The order field, four rows high over the content width; the placeholder shows while it is empty.
void order_text_field(std::string& text, std::size_t limit, const char* placeholder) {
  // A full field drops what is typed into it, never the end of the order already there.
  ImGui::SetNextItemWidth(-1);
  plattform::gui::text_field(
      "##auftrag", text, "", ImGuiInputTextFlags_Multiline, ImGui::GetTextLineHeight() * 4 + 8, limit);
  // The toolkit's own hint exists for single-line fields, so the placeholder is painted over the
  // field just drawn, at its corner plus the frame padding.
  if (!text.empty()) return;
  const ImVec2 at = ImGui::GetItemRectMin(), pad = ImGui::GetStyle().FramePadding;
  ImGui::GetWindowDrawList()->AddText(
      ImVec2(at.x + pad.x, at.y + pad.y), ImGui::GetColorU32(ImGuiCol_TextDisabled), placeholder);
}

const char* display_name(WorkDisplay d) {
  switch (d) {
    case WorkDisplay::stock:
      return "Bestand";
    case WorkDisplay::design:
      return "Planung";
    case WorkDisplay::earth:
      return "Erdarbeiten";
  }
  // Reached when the value matches none of the enumerators, which can happen because the header
  // casts the mode back from an int.
  return "";
}

// A button that acts only while enabled: the toolkit's keyboard activation reaches disabled items too.
bool button(const char* label, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const bool pressed = look::button(label);
  ImGui::EndDisabled();
  return pressed && enabled;
}

// Writes on failure alone. A success leaves an earlier message standing, so a command that should
// clear it has to do so itself.
void report(EarthworksWindow& w, const grundlage::Result<void>& r) {
  if (!r) w.error_text = r.error().text;
}

// Opens the chooser and returns. The picked path arrives in a later frame, where take_chosen_files
// finds it under the tag given here.
void choose_terrain_file(app::Session& state, bool target) {
  dateiwahl::ask_for_file(state.file_chooser,
                          target ? target_tag : existing_tag,
                          target ? "Zielgelände wählen" : "Bestand wählen",
                          {{"Lokale Höhenpunkte", {"csv"}}});
}

// "Ausgabe …": one filter for the three kinds, the chosen name's extension picks CSV, SVG or JSON. The
// output never replaces a file, so the chooser refuses an existing name at once. It answers in a later
// frame, where take_chosen_files writes the files.
std::optional<std::string> ask_earthworks_output_file(app::EditorState& state) {
  // While the chooser is open for someone, a second request is dropped rather than taking the
  // first one's place.
  if (state.session.file_chooser.open) return std::nullopt;
  std::string folder;
  // Starts in the folder of the plan's file. A plan without a file passes an empty folder.
  if (state.document.current_file && !state.document.current_file->path.empty())
    folder = std::filesystem::path(state.document.current_file->path).parent_path().string();
  dateiwahl::ask_for_new_file(state.session.file_chooser,
                              output_tag,
                              "Massen und Flächen ausgeben",
                              {{"Erdarbeiten", {"csv", "svg", "json"}}},
                              folder,
                              "Erdarbeiten.csv");
  return std::nullopt;
}

// Picks up answers under the three tags, the existing terrain before the target. The output path
// is already known here, so it is wrapped in a function to fit the same call that the footer makes
// with a dialog.
void take_chosen_files(EarthworksWindow& w, app::Session& state) {
  for (bool target : {false, true})
    if (auto path = dateiwahl::take_picked_file(state.file_chooser, target ? target_tag : existing_tag))
      report(w, read_terrain_file(w, target, *path));
  if (auto path = dateiwahl::take_picked_file(state.file_chooser, output_tag))
    run_earthworks_output(w, [&] { return path; });
}

// ---- values panel ----

void show_terrain_summary(const Terrain& t) {
  // Break lines and limits refer to points by index; an index past the end prints as "?" instead
  // of reading outside the list.
  auto name = [&](std::size_t i) { return i < t.points.size() ? t.points[i].code : std::string("?"); };
  hint_text(t.source + "  ·  " + std::to_string(t.points.size()) + " Punkte, " +
            std::to_string(t.breaks.size()) + " Bruchlinien, " + std::to_string(t.limits.size()) +
            " Grenzpunkte");
  // The existing and the target terrain can both be listed in one frame under the same tree label.
  // The terrain's address keeps their open states apart.
  ImGui::PushID(&t);
  if (look::tree_node("Punkte und Grenzen", "Punkte und Grenzen")) {
    std::string ring;
    for (std::size_t i = 0; i < t.limits.size(); ++i) ring += (i ? " → " : "") + name(t.limits[i]);
    hint_text("Grenze · " + ring);
    for (const auto& b : t.breaks) hint_text("Bruchlinie · " + name(b[0]) + " bis " + name(b[1]));
    for (const Node& p : t.points)
      hint_text(p.code + "  ·  X " + format_value_text(p.p.x) + "   Y " + format_value_text(p.p.y) + "   Z " +
                format_value_text(p.z));
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void show_grade_figures(const Grade& g) {
  figure_row("Höhe", format_metres(g.z), teal);
  figure_row("Bezugspunkt", "X " + format_value_text(g.x) + "   Y " + format_value_text(g.y) + " m", ink);
  figure_row("Neigung", "X " + format_value_text(g.sx) + " %   Y " + format_value_text(g.sy) + " %", ink);
}

void show_balance_figures(const Totals& t) {
  figure_row("Vergleichsfläche", format_square_metres(t.common), ink);
  figure_row("Abtrag", format_cubic_metres(t.cut), cut_colour);
  figure_row("Auftrag", format_cubic_metres(t.fill), teal);
  // A deficit counts as one from half a millilitre-scale step of 0.0005 m³ on: −0.0004 still shows
  // in teal, −0.001 in the cut colour.
  figure_row("Bilanz", format_balance_text(t), t.surplus < -0.0005 ? cut_colour : teal);
  if (has_uncovered_edges(t)) {
    warning_text("Fehlende Überdeckung");
    figure_row("Nur Bestand", format_square_metres(t.outside_before), warn);
    figure_row("Nur Planung", format_square_metres(t.outside_after), warn);
    hint_text("Am Rand wird keine Höhe ergänzt. Diese Flächen zählen nicht zur Bilanz.");
  }
  figure_row("Min. Änderung", format_metres(t.min_rise), ink);
  figure_row("Max. Änderung", format_metres(t.max_rise), ink);
  hint_text(
      "Höhenänderung = Ziel − Bestand. Die Mengen enthalten keine Zuschläge für Verdichten, Lockern oder "
      "ungeeigneten Boden.");
}

// A new order starts on the input page with an empty text; the last order's replies go with it.
void start_order_entry(EarthworksWindow& w) {
  w.order_open = true;
  // In the narrow layout this flag chooses between values and map, so it must be set for the order
  // form to come to the front.
  w.check_shown = true;
  w.order_text.clear();
  w.error_text.clear();
  w.notice_text.clear();
}

// Used in the narrow layout, where the header's right side holds the page switch instead of these
// two commands.
void start_row(EarthworksWindow& w, app::Session& state) {
  if (look::button("Bestand öffnen …")) choose_terrain_file(state, false);
  ImGui::SameLine();
  if (button("Auftrag eingeben", w.form.existing && !w.form.target)) start_order_entry(w);
}

void start_face(EarthworksWindow& w, app::Session& state, bool narrow) {
  if (narrow) start_row(w, state);
  heading("Vom Aufmaß zur Bilanz");
  hint_text(
      "Lade die Messpunkte des Bestands oder probiere das Werkzeug mit einem 12 × 8 m großen Grundstück "
      "aus.");
  ImGui::Dummy(ImVec2(0, 6));
  heading("Gelände-CSV in Metern");
  hint_text("Für jeden Punkt die Kennung und X, Y, Z angeben. Die letzte Zeile beschreibt die Grenze.");
  stuecke::monospace_text("P;A;0;0;127,5\nP;B;12;0;130,5\nP;C;12;8;130,5\nP;D;0;8;127,5\nG;A;B;C;D", 13, ink);
  hint_text(
      "B;A;C ergänzt bei Bedarf eine Bruchlinie. Bis zu 128 Punkte je Gelände. Die Höhe steigt nach oben, X "
      "nach rechts und Y nach unten.");
}

// Must be entered with an existing terrain, which show_earthworks_values makes sure of. The
// widgets change w.form in place, and the copy taken at the start tells at the end whether
// anything has to be calculated again.
void editing_face(EarthworksWindow& w, app::Session& state, bool narrow) {
  const EarthworksForm before = w.form;
  if (narrow) start_row(w, state);
  heading("Bestand");
  show_terrain_summary(*w.form.existing);
  ImGui::Dummy(ImVec2(0, 6));
  heading("Planung");
  if (w.form.target) {
    ImGui::SameLine();
    // Comes before the test for the target below, so that after the click the fields of the plane
    // can appear in the same frame.
    if (look::small_button("Zum Planum")) drop_target_terrain(w);
  }
  ImGui::SameLine();
  if (look::small_button("Zweites Gelände …")) choose_terrain_file(state, true);
  if (!w.form.target) {
    // The order of labels and units must match that of form.value_texts, since one index serves
    // the three: reference X, reference Y, height, slope X, slope Y.
    static constexpr const char* labels[5] = {
        "Bezug X", "Bezug Y", "Höhe am Punkt", "Neigung X", "Neigung Y"};
    static constexpr const char* units[5] = {"m", "m", "m", "%", "%"};
    for (int i = 0; i < 5; ++i) unit_text_field(labels[i], w.form.value_texts[i], units[i]);
    hint_text("Positive Werte steigen nach rechts (X) und unten (Y).");
    // Whether the order was corrected is not stored but read from the texts: as long as the five
    // fields equal the order's own figures it counts as taken over, and typing a changed value
    // back restores that message.
    if (w.form.origin)
      hint_text(grade_to_texts(w.form.origin->request) == w.form.value_texts
                    ? "Auftrag in den Entwurf übernommen"
                    : "Auftrag von Hand korrigiert");
  } else {
    show_terrain_summary(*w.form.target);
  }
  if (w.form.existing && w.form.existing->source == wedge_sample_source &&
      look::small_button("Teilfläche ausprobieren"))
    report(w, try_sample_subarea(w));
  ImGui::Dummy(ImVec2(0, 6));
  heading("Bezug und Anzeige");
  unit_text_field("Projekt ±0,00", w.form.datum_text, "m");
  // The wide layout leaves this box out here; the header's mode row works on the same flag.
  if (narrow) look::checkbox("Höhenlinien", &w.form.lines);
  if (w.form.lines) unit_text_field("Linienabstand", w.form.interval_text, "m");
  look::checkbox("In 3D", &w.form.show_land);
  static constexpr knoepfe::ChoiceEntry views[] = {{0, "Bestand in 3D"}, {1, "Ziel in 3D"}};
  // The choice row works on a number, so the flag is carried over as 0 or 1 and written back just
  // when the row reports a change while the terrain is shown in 3D.
  std::uint8_t view = w.form.design_3d ? 1 : 0;
  if (knoepfe::choice_row(view, views, {}, {}, w.form.show_land) && w.form.show_land)
    w.form.design_3d = view == 1;
  // Compared once after the fields, so several changes in a frame cost one calculation, and the
  // quantities below are read after it.
  if (!(w.form == before)) {
    const std::string error = w.error_text;  // a failed command of this frame stays visible
    refresh_earthworks(w);
    if (!error.empty()) w.error_text = error;
  }
  if (w.result) {
    ImGui::Dummy(ImVec2(0, 6));
    heading("Erdmengen");
    show_balance_figures(w.result->earthwork.totals);
    figure_row("Teilflächen", std::to_string(w.result->earthwork.pieces.size()), ink);
  }
}

// Goes through three states: without an existing terrain it offers ways to get one, without a
// proposal it takes the order as text or dictation, and with one it sets the old and the proposed
// plane side by side.
void order_face(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls) {
  static constexpr const char* sample = "Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent";
  heading("Planum aus Vorgaben");
  if (!w.form.existing) {
    hint_text("Zuerst den Bestand festlegen. Danach lässt sich die Zielhöhe aus den Erdmengen berechnen.");
    if (look::button("CSV öffnen …")) choose_terrain_file(state.session, false);
    ImGui::SameLine();
    if (look::button("Keil verwenden")) report(w, load_wedge_sample(w));
    return;
  }
  if (!w.proposal) {
    hint_text(
        "Bezugshöhe vorgeben oder gleiche Erdmengen verlangen. X und Y gelten für die in Metern "
        "eingestellten Bezugskoordinaten.");
    ImGui::BeginDisabled(w.listening);
    order_text_field(w.order_text, 480, sample);
    // While dictation runs the order text must not change under it, hence the second test next to
    // the disabled block.
    if (look::button("Beispieltext") && !w.listening) w.order_text = sample;
    ImGui::EndDisabled();
    ImGui::SameLine();
    // The part after ### is the button's identity, so it remains the same item while its caption
    // changes. The button also waits while the session has a dictation running.
    if (button(w.listening ? "Hört zu …###diktieren" : "Diktieren###diktieren",
               !w.listening && !state.session.dictation))
      start_earthworks_dictation(w, state, calls);
    ImGui::Dummy(ImVec2(0, 6));
    hint_text("Beispiele");
    hint_text(sample);
    hint_text("Planum auf 129,15 m mit X 1,5 % und Y 0 %");
    hint_text("Pianifica terreno in pareggio, X 2 %, Y −1 %");
    hint_text("Diese Maßaufträge wertet der lokale Rechenkern direkt aus. Es gibt keinen Modellaufruf.");
    return;
  }
  hint_text(w.proposal->task);
  ImGui::Dummy(ImVec2(0, 6));
  heading("Bisher");
  show_grade_figures(w.proposal->initial);
  heading(w.proposal->balance ? "Vorschlag für gleiche Mengen" : "Vorgegebene Höhe");
  show_grade_figures(w.proposal->request);
  // The quantities appear once the proposal has been calculated; the plane's own figures above do
  // not depend on it.
  if (w.proposal_result) {
    figure_row("Abtrag", format_cubic_metres(w.proposal_result->result.earthwork.totals.cut), cut_colour);
    figure_row("Auftrag", format_cubic_metres(w.proposal_result->result.earthwork.totals.fill), teal);
    if (w.proposal->balance)
      hint_text(
          "Der Kern teilt den Überschuss bei vorgegebenem Gefälle durch die gemeinsame Fläche und verschiebt "
          "die Höhe genau um diesen Betrag.");
  }
  hint_text(
      "Wechsle auf der Karte zwischen Bisher und Vorschlag. Als Planum lässt sich der Entwurf weiter "
      "anpassen.");
}

// Needs w.checked_site to be set. A checked site without earthworks stands for their removal, so
// the page then shows the quantities that will go instead of new ones.
void check_face(EarthworksWindow& w) {
  const Site& site = *w.checked_site;
  if (!site.work) {
    heading("Erdarbeiten entfernen");
    hint_text(
        "Das geplante Gelände und seine Massenbilanz entfallen. Die Höhen des Bestands und seine "
        "Grundstücksgrenzen bleiben erhalten.");
    if (w.site_at_open.work) show_balance_figures(w.site_at_open.work->totals);
    return;
  }
  const Work& work = *site.work;
  heading(w.site_at_open.work ? "Planung ersetzen" : "Erdarbeiten übernehmen");
  // Warns when both sites have a terrain and the two differ. A first terrain replaces nothing and
  // passes without a warning.
  if (w.site_at_open.land && site.land && !(*w.site_at_open.land == *site.land)) {
    hint_text("Bisherige Messfläche · " + w.site_at_open.land->source);
    warning_text("Bestand wird ersetzt");
  }
  figure_row("Bestand", site.land ? site.land->source : std::string(), ink);
  // The design is either a plane or a terrain. The lines below read design without a test when
  // plane is null, so a third kind of design would need its own branch here.
  const Grade* plane = std::get_if<Grade>(&work.design);
  const Terrain* design = std::get_if<Terrain>(&work.design);
  figure_row("Ziel", plane ? std::string("Planum") : design->source, ink);
  show_balance_figures(work.totals);
  if (w.site_at_open.work) {
    heading("Seit der letzten Übernahme");
    // New minus old: a cut that grows from 40 to 55 m³ shows as 15, one that shrinks shows
    // negative.
    figure_row("Δ Abtrag", format_cubic_metres(work.totals.cut - w.site_at_open.work->totals.cut), ink);
    figure_row("Δ Auftrag", format_cubic_metres(work.totals.fill - w.site_at_open.work->totals.fill), ink);
  }
  if (work.origin) {
    heading("Bearbeiteter Auftrag");
    hint_text(work.origin->task);
    show_grade_figures(work.origin->request);
  }
  if (plane) {
    heading("Geplante Oberfläche");
    show_grade_figures(*plane);
  } else {
    show_terrain_summary(*design);
  }
  figure_row("Projekt ±0,00", format_metres(site.datum), ink);
  figure_row("In 3D", site.show_land ? (work.design_3d ? "Planung" : "Bestand") : "Ausgeblendet", ink);
  figure_row("Höhenlinien", work.lines ? format_metres(work.interval) : std::string("Aus"), ink);
  // The first twelve characters of the stored digest are enough to compare by eye; the full value
  // stays in work.source.
  figure_row("Nachweis", "SHA-256 · " + work.source.substr(0, 12) + "…", ink);
  hint_text(
      "Die Übernahme ändert die Standortdaten. Das Gebäude und seine Geschosse behalten ihre absoluten "
      "lokalen "
      "Koordinaten.");
}

// The values panel in the face the window's step asks for.
void show_earthworks_values(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                            float width, bool narrow) {
  ImGui::PushItemWidth(std::max(width - 19.0f, 230.0f));
  // The order of these tests is the order of the steps: a check lies over an open order, and an
  // open order over the form. The footer tests in the same sequence, so panel and buttons belong
  // together.
  if (w.checked_site)
    check_face(w);
  else if (w.order_open)
    order_face(w, state, calls);
  else if (!w.form.existing)
    start_face(w, state.session, narrow);
  else
    editing_face(w, state.session, narrow);
  ImGui::PopItemWidth();
  ImGui::Dummy(ImVec2(0, 12));
}

void show_values_scroll_area(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                             float width, float height, bool narrow) {
  // The name is the identity of the scroll area, so each step keeps its own scroll position
  // instead of inheriting that of the step before.
  const char* key = w.checked_site ? "Massen bestätigen"
                    : w.proposal   ? "Planum bestätigen"
                    : w.order_open ? "Planum vorschlagen"
                                   : "Gelände bearbeiten";
  ImGui::BeginChild(key, ImVec2(width, std::max(height - 3.0f, 40.0f)));
  show_earthworks_values(w, state, calls, width, narrow);
  ImGui::EndChild();
}

// ---- map ----

struct MapView {
  // The screen point at which the plan point (mx, my) lies. The user's shift is contained in it.
  ImVec2 centre;
  // The middle of the shown extent in metres, and the scale in pixels per metre.
  double mx{}, my{}, scale{};
  // Plan y grows downwards like screen y, so no axis is flipped. With the centre at (400, 300), mx
  // 6, my 4 and scale 50 the plan point (8, 5) lands on (500, 350).
  ImVec2 at(double x, double y) const {
    return ImVec2(centre.x + float((x - mx) * scale), centre.y + float((y - my) * scale));
  }
};

// Result and contour lines are chosen together so that they describe the same surface. The
// pointers lead into w and hold until its results are replaced. A null result means there is
// nothing to draw, while the lines are set in both cases.
const EarthworksResult* map_result(const EarthworksWindow& w, const Contours** lines) {
  if (w.proposal && w.proposal_result && !w.show_previous) {
    *lines = &w.proposal_result->contour_lines;
    return &w.proposal_result->result;
  }
  *lines = &w.contour_lines;
  return w.result ? &*w.result : nullptr;
}

// The surface's triangles in the earth colour or tinted by height, each stroked in its own fill colour.
void paint_surface_triangles(ImDrawList* dl, const MapView& v, const TriangulatedSurface& s, bool earth) {
  for (const auto& t : s.triangles) {
    ImU32 fill = look::col32(look::terrain_ground);
    if (!earth) {
      const double mean = (t.heights[0] + t.heights[1] + t.heights[2]) / 3.0;
      // Brightens by up to 36 steps from the lowest to the highest point. Between 127.5 and 130.5
      // m a triangle with mean 129 gets 18 on red, 9 on green and 6 on blue. The lower bound of
      // 0.001 keeps a flat surface from dividing by zero.
      const int b = int(std::floor(
          std::min(std::max(36.0 * (mean - s.min_z) / std::max(s.max_z - s.min_z, 0.001), 0.0), 255.0)));
      const look::Rgb& tint = look::terrain_height_tint;
      fill = rgb(tint.r + b, tint.g + b / 2, tint.b + b / 3);
    }
    const ImVec2 a = v.at(t.corners[0].x, t.corners[0].y), b = v.at(t.corners[1].x, t.corners[1].y),
                 c = v.at(t.corners[2].x, t.corners[2].y);
    dl->AddTriangleFilled(a, b, c, fill);
    // The thin stroke covers the hairlines that smoothed fills leave along shared edges.
    dl->AddTriangle(a, b, c, fill, 0.65f);
  }
}

// The shown terrain's plot boundary, and the design terrain's dashed in teal when one is given; dashed edges
// whose screen box misses the map [lo, hi] are skipped.
void paint_terrain_boundary(ImDrawList* dl, const MapView& v, const Terrain& shown, const Terrain* design,
                            ImVec2 lo, ImVec2 hi) {
  std::vector<ImVec2> boundary;
  for (const Pt& p : boundary_points(shown)) boundary.push_back(v.at(p.x, p.y));
  if (boundary.size() >= 2)
    dl->AddPolyline(
        boundary.data(), int(boundary.size()), look::col32(look::dark_ink), ImDrawFlags_Closed, 1.7f);
  if (!design) return;
  const std::vector<Pt> ring = boundary_points(*design);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    // The remainder closes the ring from the last point to the first. An empty ring does not enter
    // the loop, so there is no division by zero.
    const Pt& next = ring[(i + 1) % ring.size()];
    const ImVec2 a = v.at(ring[i].x, ring[i].y), b = v.at(next.x, next.y);
    if (std::max(a.x, b.x) < lo.x || std::min(a.x, b.x) > hi.x || std::max(a.y, b.y) < lo.y ||
        std::min(a.y, b.y) > hi.y)
      continue;
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // One dash per 13 pixels, of which 60 % is drawn: an edge of 130 pixels gets ten dashes of 7.8
    // with gaps of 5.2. The cap of 500 bounds the work when a far zoom makes an edge very long; an
    // edge of no length still counts as one.
    const int n = std::clamp(int(std::ceil(len / 13.0f)), 1, 500);
    for (int k = 0; k < n; ++k) {
      const float t0 = float(k) / n, t1 = (k + 0.6f) / n;
      dl->AddLine(ImVec2(a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0),
                  ImVec2(a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1),
                  look::col32(look::teal),
                  1.7f);
    }
  }
}

void outline_triangles(ImDrawList* dl, const MapView& v, const TriangulatedSurface& s) {
  for (const auto& t : s.triangles)
    dl->AddTriangle(v.at(t.corners[0].x, t.corners[0].y),
                    v.at(t.corners[1].x, t.corners[1].y),
                    v.at(t.corners[2].x, t.corners[2].y),
                    look::col32(look::terrain_shadow, 140),
                    0.8f);
}

// Handles the mouse first, so that zoom and shift are settled, then paints from back to front:
// grid, surfaces, earthwork pieces, mesh, contours, boundary, points, labels, the held point and
// the scale bar. Contour labels are gathered early but painted late, after the boxes of the more
// important labels are known.
void paint_earthworks_map(EarthworksWindow& w, ImVec2 origin, ImVec2 size) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 end(origin.x + size.x, origin.y + size.y);
  dl->AddRectFilled(origin, end, look::col32(look::pale_grey_blue), 5.0f);
  // Cleared in each frame and set again below while the mouse is over the map, so leaving the map
  // drops the point.
  w.hover_point = {};
  ImGui::SetCursorScreenPos(origin);
  // This item catches hover, clicks and drags for the whole area; the rest is painted over it. It
  // is placed before the early return, so the area keeps its size without a result too.
  ImGui::InvisibleButton(
      "##karte", size, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  const Contours* lines = nullptr;
  const EarthworksResult* r = map_result(w, &lines);
  const ImVec2 mid(origin.x + size.x / 2, origin.y + size.y / 2);
  if (!r) {
    const bool none = !w.form.existing;
    const std::string top = none ? "Noch kein Bestand" : "Eingaben prüfen";
    const std::string below =
        none ? "Eine Gelände-CSV öffnen oder den Keil laden." : "Mengen bleiben bis zur Klärung offen.";
    const ImVec2 top_size = drawn_text_size(top, 18, true), below_size = drawn_text_size(below, 14, false);
    draw_text(dl,
              ImVec2(mid.x - top_size.x / 2, mid.y - 18 - top_size.y / 2),
              look::col32(look::dark_ink),
              top,
              18,
              true);
    draw_text(dl,
              ImVec2(mid.x - below_size.x / 2, mid.y + 16 - below_size.y / 2),
              look::col32(look::muted),
              below,
              14,
              false);
    return;
  }
  // The extent spans both surfaces, so switching between existing and planned terrain does not
  // move the map.
  const double min_x = std::min(r->before.min_x, r->after.min_x),
               max_x = std::max(r->before.max_x, r->after.max_x);
  const double min_y = std::min(r->before.min_y, r->after.min_y),
               max_y = std::max(r->before.max_y, r->after.max_y);
  MapView v;
  v.mx = (min_x + max_x) / 2;
  v.my = (min_y + max_y) / 2;
  // base is the scale that fits the extent into the area. The user's zoom multiplies it, and the
  // shift is kept in pixels, so a zoom of 1 with no shift shows the fitted map.
  const double base = fitted_map_scale(max_x - min_x, max_y - min_y, size.x, size.y);
  v.scale = base * w.map_zoom;
  v.centre = ImVec2(mid.x + w.map_offset[0], mid.y + w.map_offset[1]);

  const ImGuiIO& io = ImGui::GetIO();
  if (ImGui::IsItemHovered()) {
    const float s = plattform::gui::wheel_points(io.MouseWheel);
    if (std::abs(s) > 0.01f) {
      const float old_zoom = w.map_zoom;
      // The exponential makes equal wheel steps multiply the zoom by equal factors, and scrolling
      // back by the same amount undoes them within the limits 0.65 and 60.
      const float zoom = std::clamp(old_zoom * std::exp(s / 235.0f), 0.65f, 60.0f);
      const ImVec2 rel(io.MousePos.x - mid.x, io.MousePos.y - mid.y);
      // Keeps the plan point under the mouse in place. With the mouse 100 right of the middle, a
      // shift of 20 and the zoom going from 1 to 2, the shift becomes 100 − 80 × 2 = −60, and the
      // point 80 from the old centre is now 160 from the new one, again at 100.
      w.map_offset = {rel.x - (rel.x - w.map_offset[0]) * zoom / old_zoom,
                      rel.y - (rel.y - w.map_offset[1]) * zoom / old_zoom};
      w.map_zoom = zoom;
      // The view is renewed at once, because the hover point below and the painting in this frame
      // must use the new zoom.
      v.scale = base * zoom;
      v.centre = ImVec2(mid.x + w.map_offset[0], mid.y + w.map_offset[1]);
    }
    // The inverse of MapView::at, from pixels back to metres.
    const double px = v.mx + (io.MousePos.x - v.centre.x) / v.scale;
    const double py = v.my + (io.MousePos.y - v.centre.y) / v.scale;
    w.hover_point = {true, px, py};
    // The press itself sets the held point, so a drag that begins here sets it as well.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) w.held_point = {true, px, py};
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) w.held_point = {};
  }
  // Tests for the active item rather than hover, so a drag goes on when the mouse leaves the map.
  // The view is already fixed for this frame; the shift shows from the next one.
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
    w.map_offset[0] += io.MouseDelta.x;
    w.map_offset[1] += io.MouseDelta.y;
  }

  // Keeps the painting inside the map's rectangle. It needs the pop at the end, so a return
  // between the two would have to pop as well.
  dl->PushClipRect(origin, end, true);
  // The step is rounded down, so the lines lie between 46 and 115 pixels apart. At 50 pixels per
  // metre 115 pixels are 2.3 m, which gives a line every 2 m, or 100 pixels.
  const double step = nice_map_step(115.0 / v.scale);
  const double left = v.mx + (origin.x - v.centre.x) / v.scale, right = v.mx + (end.x - v.centre.x) / v.scale;
  const double top = v.my + (origin.y - v.centre.y) / v.scale, bottom = v.my + (end.y - v.centre.y) / v.scale;
  int count = 0;
  // Starts at the first multiple of the step inside the view, which ties the lines to plan
  // coordinates and lets them move with the map. The count bounds the loop.
  for (double x = std::ceil(left / step) * step; x <= right && count < 90; x += step, ++count)
    dl->AddLine(v.at(x, top), v.at(x, bottom), look::col32(look::terrain_grid, 166), 0.6f);
  count = 0;
  for (double y = std::ceil(top / step) * step; y <= bottom && count < 90; y += step, ++count)
    dl->AddLine(v.at(left, y), v.at(right, y), look::col32(look::terrain_grid, 166), 0.6f);

  const WorkDisplay display = w.form.display;
  const bool earth = display == WorkDisplay::earth;
  // The earthworks display is based on the existing surface and lays the design over it below.
  // Reading form.existing here relies on a result never being present without an existing terrain.
  const TriangulatedSurface& surface = display == WorkDisplay::design ? r->after : r->before;
  const Terrain& terrain = display == WorkDisplay::design ? r->design : *w.form.existing;
  paint_surface_triangles(dl, v, surface, earth);
  if (earth) {
    // Both surfaces first get the plain ground colour and the compared pieces are painted over
    // them. What stays in the ground colour has no counterpart to compare with, as the map's
    // footer says.
    paint_surface_triangles(dl, v, r->after, true);
    for (const auto& piece : r->earthwork.pieces) {
      using geometriekern::erdarbeit::Kind;
      const ImU32 c = piece.kind == Kind::cut    ? look::col32(look::terrain_cut)
                      : piece.kind == Kind::fill ? look::col32(look::terrain_fill)
                                                 : look::col32(look::terrain_same);
      std::vector<ImVec2> ring;
      for (const auto& p : piece.rim) ring.push_back(v.at(p.x, p.y));
      if (ring.size() >= 3) {
        // The fill call expects a convex outline, so this relies on the pieces having convex rims.
        // Rims with fewer than three points are left out.
        dl->AddConvexPolyFilled(ring.data(), int(ring.size()), c);
        dl->AddPolyline(ring.data(), int(ring.size()), c, ImDrawFlags_Closed, 0.65f);
      }
    }
  }
  if (w.show_mesh) {
    outline_triangles(dl, v, surface);
    if (earth) outline_triangles(dl, v, r->after);
  }
  struct Box {
    float x0, y0, x1, y1;
    // Strict comparison: boxes that just touch do not count as overlapping.
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  auto box_at = [](ImVec2 c, float hx, float hy) { return Box{c.x - hx, c.y - hy, c.x + hx, c.y + hy}; };
  struct Candidate {
    ImVec2 at;
    std::string text;
  };
  std::vector<Candidate> candidates;
  if (w.form.lines && lines) {
    auto interval = parse_decimal_value(w.form.interval_text);
    // A text that does not parse or lies outside 0.005 to 250 m falls back to 1 m. The value
    // serves to number the lines here; the lines themselves are already calculated.
    const double d = interval && *interval >= 0.005 && *interval <= 250 ? *interval : 1.0;
    std::vector<long> labelled;
    for (const auto& seg : *lines) {
      const ImVec2 a = v.at(seg.start.x, seg.start.y), b = v.at(seg.end.x, seg.end.y);
      if (std::max(a.x, b.x) < origin.x || std::min(a.x, b.x) > end.x || std::max(a.y, b.y) < origin.y ||
          std::min(a.y, b.y) > end.y)
        continue;
      // Numbers the contour by its multiple of the interval, and multiples of five are drawn
      // thicker. At 0.25 m the level 130.00 is number 520 and thick, 129.50 is 518 and thin.
      const long level = std::lround(seg.level / d);
      dl->AddLine(a, b, look::col32(look::terrain_contour, 125), level % 5 == 0 ? 1.35f : 0.95f);
      const ImVec2 at(a.x + 0.28f * (b.x - a.x), a.y + 0.28f * (b.y - a.y));
      // A label needs a segment longer than 86 pixels, a level not labelled yet and strictly
      // between the surface's lowest and highest point, and 27 pixels of distance from the map's
      // edge. At most 38 are gathered.
      if (candidates.size() >= 38 || std::hypot(b.x - a.x, b.y - a.y) <= 86 ||
          std::find(labelled.begin(), labelled.end(), level) != labelled.end() ||
          !(seg.level > surface.min_z + 1e-8 && seg.level < surface.max_z - 1e-8) || at.x < origin.x + 27 ||
          at.x > end.x - 27 || at.y < origin.y + 27 || at.y > end.y - 27)
        continue;
      // Candidates are also kept clear of one another. The first one in the order of the segments
      // wins, and a level turned away here can still be labelled on a later segment.
      const Box mine = box_at(at, 33.5f, 12.5f);
      if (std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
            return mine.meets(box_at(c.at, 33.5f, 12.5f));
          }))
        continue;
      labelled.push_back(level);
      candidates.push_back({at, format_value_text(seg.level)});
    }
  }
  // The boxes that point labels and the cut and fill labels occupy; contour labels have to give
  // way to them.
  std::vector<Box> reserved;
  paint_terrain_boundary(dl, v, terrain, earth ? &r->design : nullptr, origin, end);
  if (w.show_mesh)
    for (const auto& b : terrain.breaks)
      if (b[0] < terrain.points.size() && b[1] < terrain.points.size())
        dl->AddLine(v.at(terrain.points[b[0]].p.x, terrain.points[b[0]].p.y),
                    v.at(terrain.points[b[1]].p.x, terrain.points[b[1]].p.y),
                    look::col32(look::dark_ink),
                    2.0f);
  std::vector<ImVec2> labels;
  for (const Node& p : terrain.points) {
    const ImVec2 s = v.at(p.p.x, p.p.y);
    // The margin of 5 is the marker's radius, so a point just outside the edge still shows the
    // part that reaches in.
    if (s.x < origin.x - 5 || s.x > end.x + 5 || s.y < origin.y - 5 || s.y > end.y + 5) continue;
    dl->AddCircleFilled(s, 5.0f, look::col32(look::white));
    dl->AddCircle(s, 4.2f, look::col32(look::dark_ink), 0, 1.7f);
    dl->AddCircleFilled(s, 1.8f, look::col32(look::dark_ink));
    // Labels go to the first points in list order that have room, 28 at most. A point whose label
    // would crowd an earlier one keeps its marker without text.
    const bool free = labels.size() < 28 && std::none_of(labels.begin(), labels.end(), [&](const ImVec2& l) {
                        return std::abs(l.x - s.x) < 105 && std::abs(l.y - s.y) < 44;
                      });
    if (!free) continue;
    labels.push_back(s);
    reserved.push_back({s.x - 51, s.y - 29, s.x + 51, s.y - 1});
    const std::string text = p.code + " · " + format_value_text(p.z);
    const ImVec2 ts = drawn_text_size(text, 12, true);
    draw_text(dl, ImVec2(s.x - ts.x / 2, s.y - 13 - ts.y), look::col32(look::text_navy), text, 12, true);
  }
  const ImU32 label_box = look::col32(look::tag_white, 242);
  if (earth) {
    using geometriekern::erdarbeit::Kind;
    struct KindLabel {
      Kind kind;
      const char* text;
      ImU32 colour;
    };
    for (const KindLabel& k : {KindLabel{Kind::cut, "−  Abtrag", look::col32(look::terrain_cut_ink)},
                               KindLabel{Kind::fill, "+  Auftrag", look::col32(look::teal)},
                               KindLabel{Kind::same, "±  Gleich", look::col32(look::text_navy)}}) {
      const geometriekern::erdarbeit::Piece* largest = nullptr;
      for (const auto& piece : r->earthwork.pieces)
        if (piece.kind == k.kind && (!largest || piece.area >= largest->area)) largest = &piece;
      if (!largest || largest->rim.empty()) continue;
      // The label sits at the mean of the rim's corners, which lies inside a convex rim.
      double mx = 0, my = 0;
      for (const auto& q : largest->rim) mx += q.x, my += q.y;
      const ImVec2 c = v.at(mx / double(largest->rim.size()), my / double(largest->rim.size()));
      // The piece has to cover more than 11900 square pixels on screen. At 50 pixels per metre
      // that is an area above 4.76 m², so labels come and go with the zoom.
      if (c.x < origin.x + 52 || c.x > end.x - 52 || c.y < origin.y + 24 || c.y > end.y - 24 ||
          !(largest->area * v.scale * v.scale > 11900))
        continue;
      dl->AddRectFilled(ImVec2(c.x - 47, c.y - 13), ImVec2(c.x + 47, c.y + 13), label_box, 5.0f);
      const ImVec2 ts = drawn_text_size(k.text, 13, true);
      draw_text(dl, ImVec2(c.x - ts.x / 2, c.y - ts.y / 2), k.colour, k.text, 13, true);
      // Reserves a little more than the painted box, 53 × 16.5 instead of 47 × 13 from the centre,
      // to leave a gap to contour labels.
      reserved.push_back(box_at(c, 53, 16.5f));
    }
  }
  for (const Candidate& c : candidates) {
    const Box mine = box_at(c.at, 32, 12.5f);
    // A contour label that meets a reserved box is dropped, not moved.
    if (std::any_of(reserved.begin(), reserved.end(), [&](const Box& b) { return mine.meets(b); })) continue;
    dl->AddRectFilled(
        ImVec2(c.at.x - 25, c.at.y - 11.75f), ImVec2(c.at.x + 25, c.at.y + 11.75f), label_box, 5.0f);
    const ImVec2 ts = drawn_text_size(c.text, 10.5f, true);
    draw_text(
        dl, ImVec2(c.at.x - ts.x / 2, c.at.y - ts.y / 2), look::col32(look::muted), c.text, 10.5f, true);
  }
  if (w.held_point.set) {
    const ImVec2 s = v.at(w.held_point.x, w.held_point.y);
    dl->AddCircleFilled(s, 5.0f, look::col32(look::white));
    dl->AddCircle(s, 7.0f, look::col32(look::teal), 0, 2.0f);
    dl->AddLine(ImVec2(s.x - 11, s.y), ImVec2(s.x + 11, s.y), look::col32(look::teal), 1.3f);
    dl->AddLine(ImVec2(s.x, s.y - 11), ImVec2(s.x, s.y + 11), look::col32(look::teal), 1.3f);
  }
  // The bar stands for a round length of at most 120 pixels: at 50 pixels per metre 2.4 m becomes
  // 2 m, drawn 100 pixels long.
  const double bar = nice_map_step(120.0 / v.scale);
  const ImVec2 b0(origin.x + 21, end.y - 18), b1(origin.x + 21 + float(bar * v.scale), end.y - 18);
  dl->AddLine(b0, b1, look::col32(look::dark_ink), 1.4f);
  dl->AddLine(ImVec2(b0.x, b0.y - 6), ImVec2(b0.x, b0.y + 1), look::col32(look::dark_ink), 1.4f);
  dl->AddLine(ImVec2(b1.x, b1.y - 6), ImVec2(b1.x, b1.y + 1), look::col32(look::dark_ink), 1.4f);
  // Lengths under a metre are given in millimetres, so 0.5 m reads as 500 mm.
  const std::string bar_text =
      bar >= 1 ? format_value_text(bar) + " m" : format_value_text(1000 * bar) + " mm";
  const ImVec2 bs = drawn_text_size(bar_text, 11.5f, true);
  draw_text(dl,
            ImVec2((b0.x + b1.x - bs.x) / 2, b0.y - 7 - bs.y),
            look::col32(look::dark_ink),
            bar_text,
            11.5f,
            true);
  // The hint about uncovered areas comes first because it explains a colour on the map; the note
  // on the contours follows, and the axis directions fill the place otherwise.
  const char* footer = earth && has_uncovered_edges(r->earthwork.totals) ? "Grau · ohne Vergleich"
                       : earth && w.form.lines                           ? "Höhenlinien im Bestand"
                                               : "X nach rechts   ·   Y nach unten";
  const ImVec2 fs = drawn_text_size(footer, 11.5f, true);
  draw_text(dl, ImVec2(end.x - 14 - fs.x, end.y - 12 - fs.y), look::col32(look::muted), footer, 11.5f, true);
  dl->PopClipRect();
}

// The balance text in monospace, right-aligned 8 from the row's end, teal.
void show_balance_label(const Totals& totals, float width) {
  const std::string balance = format_balance_text(totals);
  const float text_width = stuecke::monospace_face()->CalcTextSizeA(13, FLT_MAX, 0, balance.c_str()).x;
  ImGui::SameLine(std::max(width - text_width - 8, 0.0f));
  stuecke::monospace_text(balance, 13, teal);
}

void show_earthworks_legend_row(const EarthworksWindow& w, float width) {
  const EarthworksResult* r = nullptr;
  // With a proposal on show but not yet calculated, the row gives the plain title rather than the
  // figures of the form.
  if (w.proposal && !w.show_previous)
    r = w.proposal_result ? &w.proposal_result->result : nullptr;
  else if (w.result)
    r = &*w.result;
  const float y = ImGui::GetCursorPosY();
  if (!r) {
    stuecke::coloured_text("Bestand und Zielhöhen", 14, ink);
  } else {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    auto swatch = [&](ImU32 c) {
      const ImVec2 p = ImGui::GetCursorScreenPos();
      // The square is painted without taking space, so the Dummy after it reserves the room.
      dl->AddRectFilled(ImVec2(p.x, p.y + 3), ImVec2(p.x + 12, p.y + 15), c, 2.0f);
      ImGui::Dummy(ImVec2(14, 14));
      ImGui::SameLine();
    };
    swatch(look::col32(look::terrain_cut));
    stuecke::coloured_text("Abtrag  " + format_cubic_metres(r->earthwork.totals.cut), 13, ink);
    ImGui::SameLine(0, 16);
    swatch(look::col32(look::terrain_fill));
    stuecke::coloured_text("Auftrag  " + format_cubic_metres(r->earthwork.totals.fill), 13, ink);
    if (width > 610) {
      show_balance_label(r->earthwork.totals, width);
    }
  }
  // Sets a fixed row height whichever branch was drawn, so the map below does not jump when
  // figures appear.
  ImGui::SetCursorPosY(y + 31);
}

void show_earthworks_map_pane(EarthworksWindow& w, float width, float height) {
  ImGui::BeginChild("Karte", ImVec2(width, height));
  show_earthworks_legend_row(w, width);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float remaining = ImGui::GetContentRegionAvail().y;
  // The map gets what the legend row leaves, less a small margin, but at least 87 high so that it
  // stays usable in a low window.
  paint_earthworks_map(w, origin, ImVec2(width - 2, std::max(remaining - 2, 87.0f)));
  ImGui::EndChild();
}

// Narrow: the values when the check page is shown, else the map.
void show_narrow_earthworks_pane(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                                 const AreaLayout& layout) {
  if (w.check_shown)
    show_values_scroll_area(w, state, calls, layout.width, layout.height, true);
  else
    show_earthworks_map_pane(w, layout.width, layout.height);
}

// One status line in monospace, in a strip 21 high and 4 narrower than the row.
void paint_status_text(const std::string& text, Rgb colour) {
  // The child area cuts off a line that is too long, so the text cannot push the layout wider.
  ImGui::BeginChild("##Statuszeile",
                    ImVec2(std::max(ImGui::GetContentRegionAvail().x - 4, 10.0f), 21),
                    false,
                    ImGuiWindowFlags_NoScrollbar);
  stuecke::monospace_text(text, 13.5f, colour);
  ImGui::EndChild();
}

// ---- header and footer ----

// The right-hand part of the first header row: the narrow page switch, or the order and file commands.
void earthworks_header_controls(EarthworksWindow& w, app::Session& state, const AreaLayout& layout) {
  if (layout.narrow) {
    const char* tab = w.order_open ? "Auftrag" : !w.checked_site ? "Eingabe" : "Freigabe";
    if (look::selectable(tab, w.check_shown, 0, ImVec2(70, 0))) w.check_shown = true;
    ImGui::SameLine();
    if (look::selectable("Karte", !w.check_shown, 0, ImVec2(60, 0))) w.check_shown = false;
  } else if (w.checked_site) {
    // The caller has already continued the row; the line break ends it, as the check offers no
    // commands here.
    ImGui::NewLine();
  } else if (w.order_open) {
    stuecke::heading("Geländeauftrag", 15, teal);
  } else {
    const bool can_order = w.form.existing && !w.form.target;
    // An order describes a plane, so it needs an existing terrain and no second terrain as the
    // target.
    if (button("Auftrag eingeben", can_order)) start_order_entry(w);
    // Disabled items do not report hover by default; the flag is needed for the tooltip to explain
    // why the button is off.
    if (!can_order && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("Zuerst Bestand und Planum wählen.");
    ImGui::SameLine();
    if (button("Bestand öffnen …", !w.listening)) choose_terrain_file(state, false);
  }
}

void show_area_header(EarthworksWindow& w, app::Session& state, const AreaLayout& layout) {
  stuecke::row_at_least(31);
  stuecke::heading("Abtrag und Auftrag", 20, navy);
  if (!layout.narrow) {
    ImGui::SameLine(0, 5);
    line_text("Grundstück    /    Stand " + std::to_string(w.journal_position), 13, quiet);
  }
  if (w.checked_site) {
    ImGui::SameLine();
    line_text("Prüfung", 14, teal);
  }
  ImGui::SameLine(std::max(layout.width - 260.0f, 0.0f));
  earthworks_header_controls(w, state, layout);

  stuecke::row_at_least(30);
  if (!w.proposal) {
    // The row below changes the form in place, so display and lines are remembered to see whether
    // the results must be renewed.
    const WorkDisplay before_display = w.form.display;
    const bool before_lines = w.form.lines;
    // The display can be changed while editing; in the check and the order entry the row stays
    // visible but locked.
    const bool choosable = !w.checked_site && w.form.existing && !w.order_open;
    int mode = static_cast<int>(w.form.display);
    bool mode_changed = false;
    zeilen::show_terrain_mode_row(choosable, mode, mode_changed, layout.narrow, w.form.lines);
    w.form.display = static_cast<WorkDisplay>(mode);
    ImGui::SameLine();
    if (w.form.display != before_display || w.form.lines != before_lines) {
      refresh_earthworks(w);
      // Brings the map forward in the narrow layout, where the change would otherwise take place
      // on the hidden page.
      w.check_shown = false;
    }
  } else {
    // With a proposal these two switch show_previous, which map_result and the legend read. The
    // display mode is then shown as text and cannot be changed.
    if (look::radio_button("Bisher", w.show_previous)) w.show_previous = true;
    ImGui::SameLine();
    if (look::radio_button("Vorschlag", !w.show_previous)) w.show_previous = false;
    ImGui::SameLine();
    line_text(display_name(w.form.display), 12, quiet);
    ImGui::SameLine();
  }
  // Aims at 330 from the right edge, but not further left than the end of the mode row, which
  // would otherwise be painted over.
  ImGui::SameLine(std::max(layout.width - 330.0f, ImGui::GetCursorPosX()));
  if (look::button("Einpassen")) fit_earthworks_map(w);
  ImGui::SameLine();
  if (w.form.existing || w.order_open) {
    look::checkbox("Netz", &w.show_mesh);
    if (!layout.narrow) {
      ImGui::SameLine();
      line_text("Dreiecke und Bruchlinien", 12, quiet);
    }
  } else if (look::semi_choice_button(0, "Keil laden", false).clicked) {
    report(w, load_wedge_sample(w));
    w.check_shown = false;
  }
}

// The buttons follow the current step, with the question about leaving ahead of the others.
// Commands of the editing step are noted in flags and carried out after the row, so the row is
// drawn from one unchanged state.
void show_area_footer(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                      const AreaLayout& layout, const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  bool removal_check = false, new_check = false, output = false;
  const float right = std::max(layout.width - 300.0f, 0.0f);
  stuecke::row_at_least(38);
  if (w.leave_notice) {
    if (look::button("Weiterarbeiten")) w.leave_notice = false;
    ImGui::SameLine(right);
    // Sets the request only; closing is up to the code that owns the window.
    if (look::semi_choice_button(181, "Entwurf verwerfen", true).clicked) w.close_requested = true;
  } else if (w.checked_site) {
    if (look::button("Korrigieren")) step_back_earthworks_view(w);
    const bool needs = check_needs_edge_confirmation(w);
    if (needs) {
      ImGui::SameLine();
      look::checkbox(layout.width < 800 ? "Rand geprüft" : "Fehlende Flächen geprüft", &w.edges_confirmed);
    }
    ImGui::SameLine(right);
    // Adoption needs a plan that has not moved on since, and the user's confirmation when parts of
    // the surfaces have no counterpart.
    const bool can_adopt = !w.stale && (!needs || w.edges_confirmed);
    if (knoepfe::enabled_choice_button(
            can_adopt, w.checked_site->work ? "Gelände übernehmen" : "Bilanz entfernen", 182, true)
            .clicked &&
        can_adopt)
      report(w, adopt_earthworks(w, state, calls));
  } else if (w.order_open) {
    if (button("Abbrechen", !w.listening)) step_back_earthworks_view(w);
    ImGui::SameLine(right);
    if (w.proposal) {
      if (look::button("Als Planum")) report(w, accept_order_proposal(w));
      ImGui::SameLine();
      if (look::button("Verwerfen")) discard_order_proposal(w);
    } else {
      if (knoepfe::enabled_choice_button(!w.listening, knoepfe::ClosureButton::earthworks_order).clicked &&
          !w.listening) {
        // A copy, so the text handed over does not refer into w while the call works on w.
        const std::string order = w.order_text;
        report(w, submit_earthworks_order(w, order));
      }
    }
  } else {
    if (look::button(earthworks_unedited(w) ? "Schließen" : "Abbrechen")) step_back_earthworks_view(w);
    if (w.site_at_open.work) {
      ImGui::SameLine();
      removal_check = look::button("Bilanz löschen …");
    }
    ImGui::SameLine(right);
    // The check needs a valid result and a current plan. The output below does without the second
    // condition, since it leaves the plan alone.
    const bool can_check = w.result && w.result_error.empty() && !w.stale;
    new_check =
        knoepfe::enabled_choice_button(can_check, knoepfe::ClosureButton::earthworks_balance).clicked &&
        can_check;
    ImGui::SameLine();
    output = button("Ausgabe …", w.result && w.result_error.empty());
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("Mengen als CSV, Flächen mit Höhen als JSON oder Grafik als SVG");
  }
  // One call serves both ways into the check; the flag says whether it is about removing the
  // earthworks.
  if (removal_check || new_check) report(w, start_balance_check(w, state, calls, removal_check));
  if (output)
    run_earthworks_output(w, [&]() -> std::optional<std::string> {
      // A given dialog answers at once with a path. Otherwise the chooser opens, this call returns
      // no path, and the files are written in a later frame by take_chosen_files.
      if (save_dialog) return save_dialog("Erdarbeiten", "csv", "Erdarbeiten.csv");
      return ask_earthworks_output_file(state);
    });
}

}  // namespace

// An area of 1260 × 900 gives a width of 1200, a height of 688 and a side column of 367.2. The
// layout turns narrow below a width of 913, that is below 973 available; the side column is then 0
// because map and values take turns. The lower bounds hold even when less room is available, so
// the content can be larger than the window.
AreaLayout earthworks_area_layout(float available_width, float available_height) {
  AreaLayout a;
  a.width = std::clamp(available_width - 60.0f, 551.0f, 1510.0f);
  a.height = std::clamp(available_height - 212.0f, 180.0f, 934.0f);
  a.narrow = a.width < 913.0f;
  a.side = a.narrow ? 0.0f : std::clamp(0.306f * a.width, 351.0f, 412.0f);
  return a;
}

// Rounds down to 1, 2 or 5 times a power of ten: 230 becomes 200, 7 becomes 5 and 0.07 becomes
// 0.05. Zero, negative and non-finite input gives 1, so loops that step by the result still
// advance.
double nice_map_step(double v) {
  if (!(v > 0) || !std::isfinite(v)) return 1.0;
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  const double m = v / p;
  return m >= 5 ? 5 * p : m >= 2 ? 2 * p : p;
}

// Takes the smaller of the two scales, so the extent fits both ways with a margin. For 12 × 8 m in
// 800 × 600 pixels the height allows 480 / 8 = 60 and the width 690 / 12 = 57.5, so 57.5 is used.
// The bound of 1e-9 avoids a division by zero for an extent without width or height.
double fitted_map_scale(double extent_x, double extent_y, float width, float height) {
  const double dx = std::max(extent_x, 1e-9), dy = std::max(extent_y, 1e-9);
  return std::min(std::max(double(height) - 120.0, 50.0) / dy, std::max(double(width) - 110.0, 60.0) / dx);
}

void show_earthworks_area(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                          const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  // Files come first, so a terrain picked since the last frame is already in what is drawn below.
  // The test for a moved plan follows before the footer, whose buttons depend on w.stale.
  take_chosen_files(w, state.session);
  w.stale = !check_earthworks_current(w, state, calls);
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const AreaLayout layout = earthworks_area_layout(avail.x, avail.y);
  show_area_header(w, state.session, layout);
  ImGui::Dummy(ImVec2(0, 6));
  // The narrow layout may leave the map out; without this the last hover point would remain while
  // the values page is shown.
  w.hover_point = {};
  if (layout.narrow) {
    show_narrow_earthworks_pane(w, state, calls, layout);
  } else {
    show_earthworks_map_pane(w, layout.width - layout.side - 25, layout.height);
    ImGui::SameLine();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(p, ImVec2(p.x, p.y + layout.height), look::col32(look::border_grey));
    // The line is painted without taking space; this item one pixel wide reserves its place
    // between the map and the side column.
    ImGui::Dummy(ImVec2(1, layout.height));
    ImGui::SameLine();
    show_values_scroll_area(w, state, calls, layout.side, layout.height, false);
  }
  ImGui::Dummy(ImVec2(0, 6));
  // Asked after the panes have run, so it sees the window as this frame's input left it.
  const StatusLine status = earthworks_status_line(w);
  paint_status_text(status.text,
                    status.tone == 3   ? warn
                    : status.tone == 2 ? teal
                    : status.tone == 1 ? ink
                                       : quiet);
  // Commands pressed here act after the status line was painted, so their outcome can show there
  // from the next frame on.
  show_area_footer(w, state, calls, layout, save_dialog);
}

void show_earthworks_frame(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                           const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  show_earthworks_area(w, state, calls, save_dialog);
}

}  // namespace ortval::gelaende
