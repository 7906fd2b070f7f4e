/*
 * Draws the side panel beside the grip view, anew for each frame, from the state of the edit. One
 * of four faces appears: the check result, the outside release, the order entry or the measures,
 * with the edit's error text underneath. The faces draw and also act, since a press calls straight
 * into the edit's functions and a refusal lands in that same error text. Most numbers pass through
 * small builders that return label and value rows without drawing, so that different faces show a
 * comparison or a distance in the same way. Lengths are in metres until they are formatted.
 */
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/seite.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/release_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/ansicht.hpp"
#include "ortval-plan/src/modell/greifen/auftrag.hpp"
#include "ortval-plan/src/modell/greifen/lage.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/umformen/typ.hpp"

namespace ortval::greifen {
namespace {

const ImVec4 ink = look::vec4(look::text_navy);
const ImVec4 accent = look::vec4(look::teal);
const ImVec4 muted = look::vec4(look::muted);

// The body of "Schichten im Einzelnen": per layer after the change its name and thickness, muted, then its
// volume before and after.
void layer_volume_rows(const OpeningChange& change) {
  for (const auto& [layer, volumes] : layer_volume_lines(change)) {
    rahmen::text(layer, 13.3f, rahmen::kSlate);
    rahmen::text(volumes, 14, rahmen::kSlate);
  }
}

void heading(std::string_view text) {
  rahmen::text(text, 15, rahmen::kInk);
}
const ImVec4 red = look::vec4(look::warning_red);

// The value starts at a fixed 170 px from the panel's left edge, so a longer label would run into
// it.
void rows(const std::vector<PanelRow>& list) {
  for (const PanelRow& r : list) {
    rahmen::text(r.label, 13.5f, rahmen::kSlate);
    ImGui::SameLine(170);
    ImGui::TextColored(r.accent ? accent : ink, "%s", r.value.c_str());
  }
}

// Gate for the controls of the measures face. A running entry locks them too, not just a check, an
// order or a stale plan.
bool freely_editable(const OpeningEdit& e) {
  return e.mode == EditMode::normal && !e.order_mode && !e.check && !e.stale && !e.entry_active;
}

void order_summary(const OpeningOrder& order) {
  namespace df = rahmen;
  // An order without a source was entered directly.
  df::text(order.source ? *order.source : "Direkte Eingabe", 15, df::kDark);
  df::text(order.task, 14, df::kInk);
  for (const std::string& line : opening_order_lines(order)) df::text(line, 13.3f, df::kSlate);
  // Indexed by the value of Anchor, so the texts must follow its order, and a further anchor needs
  // a further text; otherwise the read goes past the end.
  static constexpr const char* anchors[] = {"Anfang", "Mitte", "Ende"};
  df::text(std::string(anchors[static_cast<int>(order.station)]) + " · " +
               (order.hold == Hold::head ? "Sturz fest" : "Höhe fest"),
           13.3f,
           df::kSlate);
}

void measures_face(OpeningEdit& e, const app::Document& editor, const bool door) {
  heading("Rohbauöffnung");
  // Taken once, before the controls: a click on a row starts an entry in the middle of the frame
  // and may change the answer, yet BeginDisabled and EndDisabled must pair up.
  const bool editable = freely_editable(e);
  if (!editable) ImGui::BeginDisabled();
  opening_dimension_rows(e, door);
  ImGui::TextColored(muted, "Öffnungshöhe");
  ImGui::SameLine(170);
  // Shown as text only. The height has no entry row here; it is the distance between the sill and
  // the upper edge.
  ImGui::TextUnformatted(format_mm_text(e.values.height).c_str());
  ImGui::Dummy(ImVec2(0, 6));
  ImGui::TextColored(muted, "Beim Ändern der Breite festhalten");
  opening_anchor_choice(e);
  ImGui::TextColored(muted, door ? "Beim Ändern der Schwelle" : "Beim Ändern der Brüstung");
  if (look::radio_button("Höhe fest", e.hold == Hold::height)) set_hold(e, Hold::height);
  ImGui::SameLine();
  if (look::radio_button("Sturz fest", e.hold == Hold::head)) set_hold(e, Hold::head);
  if (!editable) ImGui::EndDisabled();
  ImGui::Dummy(ImVec2(0, 6));
  // A returned message means the opening does not fit. It then takes the place of area, distances
  // and notes, which would describe an impossible opening.
  if (auto fit = check_opening_fits(e.context, e.values)) {
    ImGui::PushStyleColor(ImGuiCol_Text, red);
    ImGui::TextWrapped("%s", fit->c_str());
    ImGui::PopStyleColor();
  } else {
    rows({{"Öffnungsfläche", format_decimal_comma(e.values.width * e.values.height) + " m²", false}});
    if (auto change = area_change_text(e.context.prior, e.values)) rows({{"Änderung", *change, true}});
    if (look::collapsing_header("Abstände und Hausbezug")) derived_measures_section(e, e.values);
    // Present once an order was taken over. The comparison from the order's measures to the
    // present ones appears only when they were altered afterwards.
    if (e.taken && look::collapsing_header("Quelle und Korrekturen")) {
      order_summary(*e.taken);
      if (!measures_unchanged(e.taken->size, e.values))
        rows(opening_compare_rows(e.taken->size, e.values, e.anchor, door));
    }
    for (const std::string& note : opening_measure_notes(e, editor))
      ImGui::TextColored(muted, "%s", note.c_str());
  }
  // A second pair, because the sections in between stay outside the lock and can be unfolded while
  // the measures are not editable.
  if (!editable) ImGui::BeginDisabled();
  if (look::button("Ausgangsmaße")) reset_to_starting_measures(e);
  if (!editable) ImGui::EndDisabled();
}

void order_face(OpeningEdit& e, app::EditorState& editor, const app::WindowCalls& calls, bool door,
                float width, const konto::AccountState* account) {
  // With a proposal the face shows its result and ends here: no text field and no buttons. The
  // rows run from the draft's present values to the proposed ones, at the proposal's own anchor.
  if (e.proposal) {
    order_summary(*e.proposal);
    ImGui::Dummy(ImVec2(0, 6));
    heading("Vorgeschlagene Maße");
    rows(opening_compare_rows(e.values, e.proposal->size, e.proposal->station, door));
    if (look::collapsing_header("Abstände prüfen")) derived_measures_section(e, e.proposal->size);
    return;
  }
  heading("Auftrag für die Auswahl");
  look::show_rich_text({"Absolute Maße in mm, cm oder m. Nur diese Öffnung wird vorbereitet.",
                        "",
                        ImGui::GetFontSize(),
                        look::muted});
  // The text is held still while dictation or a local assignment is running, since both work with
  // it.
  const bool locked = e.dictation || e.pending_local;
  if (locked) ImGui::BeginDisabled();
  // 7 px narrower than the panel, but never wider than the scroll area it stands in (panel − 9 and its
  // padding), where its right edge would be cut.
  const float field = std::min(width - 7, ImGui::GetContentRegionAvail().x);
  // The field grows with its text: an order too long to read is refused whole by the order's own check.
  ImGui::SetNextItemWidth(std::max(field, 40.f));
  plattform::gui::text_field("##auftrag", e.order_text, "", ImGuiInputTextFlags_Multiline, 70);
  // Must follow the field directly, because the active state and the rectangle asked for here are
  // those of the last item drawn. The example is painted over the empty field, moved in by the
  // frame padding to where typed text would begin.
  if (e.order_text.empty() && !ImGui::IsItemActive()) {  // the toolkit's multi-line field has no hint text
    const ImVec2 pad = ImGui::GetStyle().FramePadding, at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + pad.x, at.y + pad.y),
                                        ImGui::GetColorU32(ImGuiCol_TextDisabled),
                                        opening_example_order(door));
  }
  if (locked) ImGui::EndDisabled();
  // While the local assignment runs, the face ends after the elapsed time, so none of the buttons
  // below can start a second one. The time is cut to whole seconds: 2.9 s reads as 2 s.
  if (e.pending_local) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                          e.pending_local->started);
    ImGui::TextColored(muted, "Lokale Zuordnung · %lld s", static_cast<long long>(seconds.count()));
    return;
  }
  // The matching EndDisabled reads the dictation state afresh, so the handler in between must
  // leave it as it is. The same holds for the group under "Freier Auftrag".
  if (e.dictation) ImGui::BeginDisabled();
  if (look::button("Beispieltext")) fill_example_order(e);
  if (e.dictation) ImGui::EndDisabled();
  ImGui::SameLine();
  // Asks the session and not the edit, so a dictation running elsewhere in the editor blocks the
  // button too. The answer is kept in a variable because a press may change it before the pair is
  // closed.
  const bool dictation_free = !editor.session.dictation;
  if (!dictation_free) ImGui::BeginDisabled();
  // The toolkit takes the button's identity from the part after ###, so it remains the same button
  // while its caption changes.
  if (look::button(e.dictation ? "Hört zu …###diktat" : "Diktieren###diktat"))
    start_opening_dictation(e, editor, calls);
  if (!dictation_free) ImGui::EndDisabled();
  look::show_rich_text(
      {"Eindeutige Maßnamen kannst du direkt prüfen.", "", ImGui::GetFontSize(), look::muted});
  ImGui::Dummy(ImVec2(0, 6));
  heading("Freier Auftrag");
  look::show_rich_text({"KI ordnet die Maßangaben zu. Der Plan prüft Lage und Geometrie auf diesem PC.",
                        "",
                        ImGui::GetFontSize(),
                        look::muted});
  if (e.dictation) ImGui::BeginDisabled();
  if (look::button("Freies Beispiel")) {
    // The old text is replaced, so messages about it are cleared along with it.
    e.order_text =
        door ? "Setze bitte die waagrechte Öffnungsweite auf 105 cm und die Höhe auf 2,10 m. Halte die Mitte."
             : "Die Oberkante des Fensters soll bleiben. Setze bitte die Unterkante auf 105 cm und die "
               "waagrechte Öffnungsweite auf 2,60 m. Halte die Mitte.";
    e.info.clear();
    e.error.clear();
  }
  // Given the caption of the button that follows; the two strings have to be changed together.
  rahmen::beside_if_it_fits("Lokale KI beauftragen");
  if (look::button("Lokale KI beauftragen"))
    if (auto started = start_local_opening_order(e, editor); !started) e.error = started.error().text;
  rahmen::beside_if_it_fits("ChatGPT-Freigabe prüfen");
  // One release at a time: an open or running release is closed before the next is asked for.
  const bool can_release = account && !release_open(e);
  if (!can_release) ImGui::BeginDisabled();
  // The condition is tested again with the press because the handler dereferences the account,
  // which may be null.
  if (look::button("ChatGPT-Freigabe prüfen") && can_release)
    if (auto begun = begin_opening_release(e, editor, *account); !begun) e.error = begun.error().text;
  if (!can_release) ImGui::EndDisabled();
  if (e.dictation) ImGui::EndDisabled();
}

// The one-time release: what would be sent, to whom, and the single send button. A release that no longer
// fits the dialog ends with its message.
void release_face(OpeningEdit& e, const app::EditorState& editor, const konto::AccountState* account) {
  // Without an account there is nothing to release to, so the release ends and the reason is left
  // for the error text. Once no release is open, the panel returns to the order face.
  if (!account) {
    end_opening_release(e);
    e.error = "Keine Freigabe vorhanden.";
    return;
  }
  // The order is prepared again on every draw from the edit and the plan as they are now, so a
  // release is held against the present state. An empty result means that it goes on.
  const std::optional<std::string> message =
      stuecke::show_outside_model_check(e.release, *account, prepare_account_opening_order(e, editor), [&] {
        return send_opening_release(e, editor, *account);
      });
  if (message) {
    // The message is written after the release has ended, so it is the last word in the error
    // text.
    end_opening_release(e);
    e.error = *message;
  }
}

// Needs a check in the edit; the panel tests that before calling. The numbers come from the check
// and not from the draft, so they are those that will be installed.
void check_face(const OpeningEdit& e, bool door) {
  const OpeningCheck& c = *e.check;
  heading(door ? "Tür ändern" : "Fenster ändern");
  // The cast matches the argument to %llu, whatever integer type the revision has.
  ImGui::TextColored(muted,
                     "%s · Wand #%u · Stand %llu",
                     c.basis.label.c_str(),
                     c.basis.wall.id,
                     static_cast<unsigned long long>(c.basis.revision));
  rows(opening_compare_rows(c.basis.prior, c.change.size, c.station, door));
  ImGui::Dummy(ImVec2(0, 6));
  heading("Folgen an der Wand");
  rows({{"Fläche",
         format_decimal_comma(c.basis.prior.width * c.basis.prior.height) + " → " +
             format_decimal_comma(c.change.area) + " m²",
         true},
        {"Wandvolumen",
         std::string(c.change.delta > 0 ? "+" : "") + format_decimal_comma(c.change.delta) + " m³",
         true}});
  if (look::collapsing_header("Schichten im Einzelnen")) layer_volume_rows(c.change);
  rows(opening_distance_rows(c.basis, c.change.size));
  if (c.label) ImGui::TextColored(muted, "%s", c.label->c_str());
  // Three cases: no order, an order taken as it was, or an order corrected by hand afterwards,
  // which adds a comparison from the order's measures to the checked ones.
  if (!c.order) {
    ImGui::TextColored(muted, "Von Hand bearbeitet");
  } else {
    order_summary(*c.order);
    if (!measures_unchanged(c.order->size, c.change.size)) {
      heading("Von Hand korrigiert");
      rows(opening_compare_rows(c.order->size, c.change.size, c.station, door));
    }
  }
  ImGui::TextColored(muted, "Sturz, Tragfähigkeit, Einbau und Absturzsicherung bleiben fachlich zu prüfen.");
  if (look::collapsing_header("Kennung des Bauteils")) show_identifier_note(c.basis.stable);
}

}  // namespace

// Collects the type label and the scene label, leaving out whichever is missing or empty, so the
// result may have no entries.
std::vector<std::string> opening_measure_notes(const OpeningEdit& e, const app::Document& editor) {
  std::vector<std::string> out;
  if (auto label = umformen::item_type_label(editor.model.types, e.context.original.id))
    out.push_back(*label);
  if (std::string scene = grip_scene_label(e.view); !scene.empty()) out.push_back(std::move(scene));
  return out;
}

const char* sill_caption(bool door) {
  return door ? "Schwelle" : "Brüstung";
}

const char* position_caption(Anchor anchor) {
  // In the order of Anchor's values, which serve as the index.
  static constexpr const char* captions[] = {"Anfang ab A", "Mitte ab A", "Ende ab A"};
  return captions[static_cast<int>(anchor)];
}

// The value's text is also the button's identity. Two measures with equal values would clash
// without the identifier scope that opening_dimension_rows opens around each row.
bool opening_dimension_value_button(OpeningEdit& e, MeasureKind kind, double value, bool marked) {
  ImGui::PushFont(plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont());
  // Brings the text to 14 px whatever the font's own size: a font of 20 px is scaled by 0.7.
  // Afterwards the scale is set to 1 and not to its former value, so the surrounding window has to
  // run at scale 1.
  ImGui::SetWindowFontScale(14 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, marked ? accent : ink);
  const bool pressed = look::button(format_mm_text(value).c_str(), ImVec2(150, 28));
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  // The entry is started here already; the returned flag merely tells the caller about it.
  if (pressed) start_measure_entry(e, kind, true);
  return pressed;
}

void opening_dimension_rows(OpeningEdit& e, bool door) {
  // Must stay in step with the labels below, which are matched by position.
  static constexpr MeasureKind kinds[] = {
      MeasureKind::width, MeasureKind::position, MeasureKind::sill, MeasureKind::head};
  const char* labels[] = {"Breite", position_caption(e.anchor), sill_caption(door), "Oberkante"};
  for (int k = 0; k < 4; ++k) {
    ImGui::PushID(k);
    const double before = measure_value(e.context.prior, e.anchor, kinds[k]);
    const double now = measure_value(e.values, e.anchor, kinds[k]);
    // Highlighted while the measure is being entered or once it differs from its starting value.
    // The tolerance of 1e-8 m hides rounding left over from converting between anchor and left
    // edge.
    const bool marked = e.active == kinds[k] || std::abs(now - before) > 1e-8;
    ImGui::PushStyleColor(ImGuiCol_Text, marked ? accent : ink);
    // The label opens the same entry as the value button beside it, so both halves of the row can
    // be clicked.
    if (look::selectable(labels[k], false, 0, ImVec2(150, 0))) start_measure_entry(e, kinds[k], true);
    ImGui::PopStyleColor();
    ImGui::SameLine(170);
    opening_dimension_value_button(e, kinds[k], now, marked);
    ImGui::PopID();
  }
}

void opening_anchor_choice(OpeningEdit& e) {
  static constexpr const char* anchors[] = {"Anfang", "Mitte", "Ende"};
  for (int k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    // Choosing the anchor already set keeps the entry text and the active measure.
    const bool current = static_cast<int>(e.anchor) == k;
    // The width is that of the text; a selectable without one would take up the rest of the row
    // and leave no room for the next anchor.
    if (look::selectable(anchors[k], current, 0, ImVec2(ImGui::CalcTextSize(anchors[k]).x, 0)) && !current)
      set_anchor(e, static_cast<Anchor>(k));
  }
}

PanelRow measure_change_row(const std::string& label, double before, double after) {
  // Differences up to 1e-8 m count as unchanged, and the row then gives the old value once instead
  // of an arrow between two equal texts.
  if (std::abs(after - before) > 1e-8)
    return {label, format_mm_text(before) + " → " + format_mm_text(after), true};
  return {label, format_mm_text(before) + " · bleibt", false};
}

void derived_measures_section(const OpeningEdit& edit, const Size& size) {
  rows(opening_distance_rows(edit.context, size));
}

std::vector<PanelRow> opening_compare_rows(const Size& a, const Size& b, Anchor anchor, bool door) {
  // The position is compared at the anchor, not at the left edge. With a fraction of 0.5, going
  // from left 1.00 and width 0.80 to left 0.90 and width 1.00 gives 1.40 both times, so the
  // position counts as unchanged although both edges moved.
  const double f = anchor_fraction(anchor);
  return {measure_change_row("Breite", a.width, b.width),
          measure_change_row(sill_caption(door), a.sill, b.sill),
          measure_change_row("Oberkante", a.sill + a.height, b.sill + b.height),
          measure_change_row(position_caption(anchor), a.left + f * a.width, b.left + f * b.width),
          measure_change_row("Höhe", a.height, b.height)};
}

std::vector<PanelRow> opening_distance_rows(const WallContext& wall, const Size& s) {
  // Example: in a wall 5 long and 2.5 high, an opening with left 1.2, width 1.0, sill 0.9 and
  // height 1.2 is 2.8 from B and has 0.4 above it. With the storey at 3.0 its edges lie at 3.9 and
  // 5.1 in the house.
  std::vector<PanelRow> out{{"Abstand zu A", format_mm_text(s.left)},
                            {"Abstand zu B", format_mm_text(wall.length - (s.left + s.width))},
                            {"Über der Öffnung", format_mm_text(wall.wall.height - (s.sill + s.height))},
                            {"Unterkante im Haus", format_m_text(s.sill + wall.z)},
                            {"Oberkante im Haus", format_m_text(s.sill + s.height + wall.z)}};
  // Without a joint the frame rows are left out. With one, the frame is smaller than the opening
  // by a joint on both sides: width 1.0 and joint 0.01 leave 0.98.
  if (wall.gap > 0) {
    const double j = wall.gap;
    out.push_back({"Fuge je Seite", format_mm_text(j)});
    out.push_back({"Rahmenbreite außen", format_mm_text(s.width - 2 * j)});
    out.push_back({"Rahmenhöhe außen", format_mm_text(s.height - 2 * j)});
    // The context holds half the frame's depth, hence the doubling here and the single subtraction
    // in the next row. With thickness 0.36, recess 0 and half depth 0.04 the distance to the outer
    // edge is 0.18 - 0.04 = 0.14.
    out.push_back({"Rahmentiefe", format_mm_text(2 * wall.frame)});
    out.push_back({"Abstand zur Außenkante", format_mm_text(wall.wall.thick / 2 + wall.recess - wall.frame)});
  }
  return out;
}

std::optional<std::string> area_change_text(const Size& start, const Size& now) {
  const double d = now.width * now.height - start.width * start.height;
  // Negated so that a NaN gives no text either. Without a result the measures face leaves out its
  // change row.
  if (!(std::abs(d) > 1e-9)) return std::nullopt;
  return std::string(d > 0 ? "+" : "") + format_decimal_comma(d) + " m²";
}

std::vector<std::pair<std::string, std::string>> layer_volume_lines(const OpeningChange& change) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const LayerRow& row : change.after) {
    // A layer is found again by material, edge band and exact thickness. Where the wall had no
    // such layer before, a dash stands for the old volume. The lines follow the rows after the
    // change.
    auto match = std::find_if(change.before.begin(), change.before.end(), [&](const LayerRow& b) {
      return b.material == row.material && b.edge_band == row.edge_band && b.thickness_mm == row.thickness_mm;
    });
    out.emplace_back(row.material + " · " + format_decimal_comma(row.thickness_mm) + " mm",
                     (match == change.before.end() ? std::string("–") : format_decimal_comma(match->volume)) +
                         " → " + format_decimal_comma(row.volume) + " m³");
  }
  return out;
}

void show_opening_side_panel(OpeningEdit& e, app::EditorState& editor, const app::WindowCalls& calls,
                             float width, float height, const konto::AccountState* account) {
  const bool door = e.context.original.kind == gebaeude::Kind::door;
  // The state flags and the opening's id are part of the name, so each face of each opening is a
  // child window of its own with its own scroll position. Opening 11 in order mode with a check
  // and neither proposal nor release gives "##seite-1001-11".
  const std::string id = "##seite-" + std::to_string(e.check.has_value()) +
                         std::to_string(e.proposal.has_value()) + std::to_string(release_open(e)) +
                         std::to_string(e.order_mode) + "-" + std::to_string(e.context.original.id);
  ImGui::BeginChild(id.c_str(), ImVec2(std::max(width - 9, 122.f), height));
  // Inside the child because scrolling acts on the current window. The request is used up at once,
  // so later frames leave the user's scrolling alone.
  if (e.scroll_to_top) {
    ImGui::SetScrollY(0);
    e.scroll_to_top = false;
  }
  // The order decides when several states hold: a check hides everything else, and a proposal
  // comes before an open release.
  if (e.check)
    check_face(e, door);
  else if (e.order_mode && release_open(e) && !e.proposal)
    release_face(e, editor, account);
  else if (e.order_mode)
    order_face(e, editor, calls, door, width, account);
  else
    measures_face(e, editor.document, door);
  // Drawn after the face, so an error set by a press in this frame is visible in the same frame.
  if (!e.error.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, red);
    ImGui::TextWrapped("%s", e.error.c_str());
    ImGui::PopStyleColor();
  }
  // Needed whatever BeginChild returned; the toolkit demands the pair even for a child that is not
  // visible.
  ImGui::EndChild();
}

void show_identifier_note(const std::string& identifier) {
  look::show_rich_text({identifier, "", 13.3f, look::muted});
}

}  // namespace ortval::greifen
