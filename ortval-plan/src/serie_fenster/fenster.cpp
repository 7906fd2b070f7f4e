/*
 * Draws the window that resizes a series of doors or windows together and hands the finished
 * change on for committing. start_series builds the state from the selected opening;
 * show_series_window computes a SeriesChange from that state at the start of each frame and paints
 * the rows and footer from it. The controls edit the state after that computation, so the rows
 * show their effect one frame later. The editor is read-only while drawing: the apply button moves
 * the change into the PendingSeries slot, and commit_pending_series empties the slot and changes
 * the model.
 */
#include "ortval-plan/src/serie_fenster/fenster.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/dialog_frames/pickers.hpp"
#include "ortval-plan/src/dialog_pieces/forms.hpp"
#include "ortval-plan/src/eingabezeilen/felder.hpp"
#include "ortval-plan/src/gebaeude_modell/levels.hpp"
#include "ortval-plan/src/studio_look/look.hpp"

namespace ortval::serie {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using gebaeude::Model;
using studio::Rgb;

constexpr Rgb red{174, 54, 34}, pale_red{253, 236, 232}, grey{100, 116, 139};
// Full pitch of one row including its gap: paint_series_rows makes a button 56 high and
// series_row_list sets a vertical spacing of 2. The clipper places rows by this number, so the
// three must change together.
constexpr float row_height = 58;

ImU32 col(Rgb c, int alpha = 255) {
  return IM_COL32(c.r, c.g, c.b, alpha);
}

ImFont* semi() {
  return plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
}
ImFont* body() {
  return plattform::gui::fonts().body ? plattform::gui::fonts().body : ImGui::GetFont();
}

// Paints into the draw list, which takes no layout space; callers reserve the room with a button
// or a Dummy. The end pointer is passed, so the view needs no terminating null.
void draw_text(ImDrawList* dl, ImFont* font, float size, ImVec2 at, Rgb c, std::string_view text) {
  dl->AddText(font, size, at, col(c), text.data(), text.data() + text.size());
}
float text_width(ImFont* font, float size, std::string_view text) {
  return font->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size()).x;
}

// Pads to at least two digits: 7 gives W-07, 123 gives W-123. A 32-bit id has at most ten digits,
// which fits the buffer.
std::string wall_label(std::uint32_t id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "W-%02u", id);
  return buf;
}

// The stored templates of the reference's kind, in list order.
std::vector<const OpeningTemplate*> templates_of(const Model& model, Kind kind) {
  // The pointers refer into model.profiles, so the result is good only while that vector is
  // unchanged.
  std::vector<const OpeningTemplate*> out;
  for (const OpeningTemplate& t : model.profiles)
    if (t.kind == kind) out.push_back(&t);
  return out;
}

// Finds the template a typed name refers to, or null if the name is new for this kind. The typed
// name is trimmed and both sides are lowercased, so " Bad " finds "bad"; the first match in list
// order wins.
const OpeningTemplate* template_named(const Model& model, Kind kind, std::string_view name) {
  const std::string lower = grundlage::text::full_lower(grundlage::text::trim_white_space(name));
  for (const OpeningTemplate* t : templates_of(model, kind))
    if (grundlage::text::full_lower(t->name) == lower) return t;
  return nullptr;
}

std::size_t conflict_count(const SeriesChange& change) {
  return static_cast<std::size_t>(
      std::count_if(change.rows.begin(), change.rows.end(), [](const SeriesRow& r) { return r.conflict.has_value(); }));
}

// Bestand in grey and Ziel in teal, drawn to one scale over the floor line.
void opening_preview(const Item& existing, const Item& target, float width, float height) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, height));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(at, ImVec2(at.x + width, at.y + height), col(studio::pale_grey_blue), 6);
  const double we = opening_width(existing);
  // The negated comparison also catches NaN; a zero width would divide by zero in the next step.
  // Only the background is drawn then.
  if (!(we > 0)) return;
  // (ex, ey) is the unit vector from a to b of the existing opening. Projecting the target's a
  // onto it gives the target's start on the same axis, negative when it reaches past a. Example: a
  // = (2, 0), b = (3, 0), target a = (1.9, 0) give start = -0.1; with wt = 1.2 the span runs from
  // lo = -0.1 to hi = 1.1.
  const double ex = (existing.b.x - existing.a.x) / we, ey = (existing.b.y - existing.a.y) / we;
  const double start = (target.a.x - existing.a.x) * ex + (target.a.y - existing.a.y) * ey;
  const double wt = opening_width(target);
  const double lo = std::min(0.0, start), hi = std::max(we, start + wt);
  const double top = std::max(existing.sill + existing.height, target.sill + target.height);
  if (!(hi - lo > 0) || !(top > 0)) return;
  // One factor for both directions keeps the proportions. With width 224, height 150, a span of
  // 1.2 and top 2.1 it is min(200 / 1.2, 126 / 2.1) = 60 pixels per metre.
  const double scale = std::min((width - 24) / (hi - lo), (height - 24) / top);
  // Screen y grows downwards, so heights are subtracted from floor_y. Shifting x0 by lo keeps a
  // target that starts before the existing opening inside the frame.
  const float floor_y = at.y + height - 10, x0 = at.x + 12 - static_cast<float>(lo * scale);
  const auto rect = [&](double from, double w, const Item& it, Rgb c, float thick) {
    dl->AddRect(ImVec2(x0 + static_cast<float>(from * scale), floor_y - static_cast<float>((it.sill + it.height) * scale)),
                ImVec2(x0 + static_cast<float>((from + w) * scale), floor_y - static_cast<float>(it.sill * scale)),
                col(c), 0, 0, thick);
  };
  dl->AddLine(ImVec2(at.x + 6, floor_y), ImVec2(at.x + width - 6, floor_y), col(studio::border_grey), 1);
  rect(0, we, existing, grey, 1);
  rect(start, wt, target, studio::teal, 2);
}

}  // namespace

grundlage::Result<SeriesState> start_series(const app::EditorState& editor, std::uint32_t selected_id) {
  if (editor.open_proposal) return grundlage::fail("Zuerst den Zeichenvorschlag abschließen.");
  auto state = open_series(editor.items, editor.model, selected_id);
  if (!state) return grundlage::fail("Eine Tür oder ein Fenster auswählen.");
  return std::move(*state);
}

// Has three outcomes: no value when nothing was pending, a failure text, or the report of the
// committed change.
std::optional<grundlage::Result<std::string>> commit_pending_series(app::EditorState& editor,
                                                                    PendingSeries& slot) {
  if (!slot) return std::nullopt;
  SeriesChange change = std::move(*slot);
  // The slot is emptied before the commit is tried, so a refused change is reported once and not
  // tried again by the next call.
  slot.reset();
  if (!change.model) return grundlage::Result<std::string>(grundlage::fail("Plan inzwischen geändert. Serie neu öffnen."));
  // Items and model are moved out here; the report below reads only change.changed, which the
  // moves leave intact.
  if (auto ok = app::commit_model_change(editor, std::move(change.items), std::move(*change.model), true); !ok)
    return grundlage::Result<std::string>(grundlage::fail(ok.error().text));
  return grundlage::Result<std::string>(series_commit_report(change.changed));
}

// Looks up the focused opening as it now stands: first in the active list, then in the other
// storeys if the series covers them. If the id is gone or has another kind, the reference opening
// stands in, so the target panel has something to show.
Item series_focus_item(const SeriesState& state, const Model& model, const Items& active) {
  const auto find = [&](const Items& list) -> const Item* {
    for (const Item& it : list)
      if (it.id == state.focus_id && it.kind == state.reference.kind) return &it;
    return nullptr;
  };
  if (const Item* it = find(active)) return *it;
  if (state.all_storeys && model.house)
    for (std::size_t s = 0; s < model.house->levels.size(); ++s) {
      if (s == model.house->active) continue;
      if (const Items* list = gebaeude::model_storey_items(model, active, s))
        if (const Item* it = find(*list)) return *it;
    }
  return state.reference;
}

std::string_view series_title(const SeriesState& state) {
  return state.reference.kind == Kind::door ? "Türserie" : "Fensterserie";
}

std::string series_subtitle(const SeriesState& state) {
  return "   " + series_opening_label(state.reference) + "   /   " + format_opening_size(state.reference) + " mm";
}

std::string series_count_line(const SeriesChange& change) {
  return std::to_string(change.selected) + " von " + std::to_string(change.rows.size()) +
         " gewählt    ·    Breite × Höhe / Unterkante in mm";
}

std::string series_conflict_prefix(const SeriesChange& change) {
  const std::size_t n = conflict_count(change);
  if (n == 0) return {};
  if (n == 1) return "1 Konflikt   ·   ";
  return std::to_string(n) + " Konflikte   ·   ";
}

// Gives two lines for a refused change or changed openings and one line otherwise. series_summary
// reads lines[1] after making the same tests, so the cases must keep the same order in both.
std::vector<std::string> series_summary_lines(const SeriesChange& change) {
  if (change.message)
    return {series_conflict_prefix(change) + *change.message, "Die gesamte Änderung bleibt gesperrt."};
  // Opening area gained is wall area lost, hence the negated sign: three windows growing by 0.12
  // m² each add 0.36 to the openings and take 0.36 from the wall.
  if (change.changed > 0)
    return {std::to_string(change.changed) + " geändert    ·    Öffnungsfläche " +
                format_signed_decimal(change.area_delta_m2, 3) + " m²",
            "Wand netto   " + format_signed_decimal(-change.area_delta_m2, 3) + " m²    /    " +
                format_signed_decimal(change.volume_delta_m3, 4) + " m³"};
  if (!change.model) return {"Maße ändern oder Vorlage speichern."};
  return {"Vorlage im Projekt speichern"};
}

std::string series_commit_label(const SeriesChange& change, bool save_template) {
  if (change.changed == 0 && save_template) return "Vorlage speichern";
  return std::to_string(change.changed) + " übernehmen";
}

std::string series_row_hover(const SeriesRow& row) {
  return series_opening_label(row.existing) + "   ·   " + format_opening_size(row.existing) + " → " +
         format_opening_size(row.target) + " mm\n" + row.conflict.value_or("Klicken zum Auswählen oder Abwählen");
}

// A click overrides the mode for this one opening. The first stores the opposite of what the row
// shows, later ones flip the stored value: a selected opening 12 gives overrides {12: false}, then
// {12: true}. The entry stays even when it agrees with the mode again, so series_mode_choice
// highlights no mode until one is chosen.
void toggle_series_row(SeriesState& state, const SeriesRow& row) {
  const std::uint32_t id = row.existing.id;
  if (auto it = state.overrides.find(id); it != state.overrides.end())
    it->second = !it->second;
  else
    state.overrides.emplace(id, !row.selected);
  state.focus_id = id;
}

void series_header_actions(bool& close, const Model& model, bool& all_storeys) {
  if (model.house && model.house->levels.size() > 1) {
    if (studio::semi_choice_button(0, "Alle Geschosse", all_storeys).clicked) all_storeys = true;
    ImGui::SameLine();
    const std::string own = gebaeude::storey_label(model, model.house->active);
    if (studio::semi_choice_button(0, own, !all_storeys).clicked) all_storeys = false;
    ImGui::SameLine();
  }
  if (dialog_pieces::plain_choice_button("Schließen")) close = true;
}

void series_header(const SeriesState& state, bool& close, const Model& model, bool& all_storeys) {
  ImGui::BeginGroup();
  dialog_pieces::heading(series_title(state), 21);
  dialog_pieces::coloured_text(series_subtitle(state), 13, grey);
  ImGui::EndGroup();
  // Width kept for the buttons; the test must match the one in series_header_actions. With the
  // content edge at x = 900 they start at 570, or at 790 without the storey choices.
  const float actions = model.house && model.house->levels.size() > 1 ? 330 : 110;
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - actions));
  ImGui::BeginGroup();
  series_header_actions(close, model, all_storeys);
  ImGui::EndGroup();
}

void series_anchor_choice(SeriesAnchor& anchor) {
  static constexpr std::pair<SeriesAnchor, const char*> choices[] = {
      {SeriesAnchor::a, "A"}, {SeriesAnchor::center, "Achse"}, {SeriesAnchor::b, "B"}};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) ImGui::SameLine();
    const auto r = studio::semi_choice_button(i == 1 ? 72 : 40, choices[i].second, anchor == choices[i].first);
    if (r.clicked) anchor = choices[i].first;
    if (r.hovered) ImGui::SetTooltip("A und B sind Anfang und Ende der Öffnung. Die Achse hält die Mitte fest.");
  }
}

// Edits the target in millimetres. AlwaysClamp holds typed values as well as dragged ones within
// the limits, 1 to 1,000,000, or from 0 for the sill.
void series_target_fields(SeriesState& state, const Item& focused) {
  const double one = 1, zero = 0, top = 1e6;
  const auto row = [&](const char* label, double& value, const double& lo) {
    ImGui::PushID(label);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(96);
    ImGui::SetNextItemWidth(std::max(80.0f, ImGui::GetContentRegionAvail().x));
    ImGui::DragScalar("##wert", ImGuiDataType_Double, &value, 1.0f, &lo, &top, "%.3f", ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopID();
  };
  row("Breite", state.width_mm, one);
  // With the head held, the height follows from each opening and is shown as text only. Sill 900
  // and height 1200 end at 2100, so a new sill of 800 gives 1300. state.height_mm is left alone
  // and reappears when the box is cleared.
  if (state.keep_head) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Höhe");
    ImGui::SameLine(96);
    ImGui::AlignTextToFramePadding();
    dialog_pieces::coloured_text(format_mm(apply_series_target(state, focused).height), 14, studio::teal);
  } else {
    row("Höhe", state.height_mm, one);
  }
  row("Unterkante", state.sill_mm, zero);
}

void series_target_panel(SeriesState& state, const Model& model, const Items& active, float width) {
  const Item shown = series_focus_item(state, model, active);
  const Item target = apply_series_target(state, shown);
  ImGui::BeginChild("serienziel", ImVec2(width, 330), true);
  const float left = std::max(160.0f, ImGui::GetContentRegionAvail().x * 0.42f);
  ImGui::BeginGroup();
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + left);
  dialog_pieces::heading(series_opening_label(shown) + "   ·   Rohöffnung in mm", 15);
  opening_preview(shown, target, left, 150);
  dialog_pieces::coloured_text("Bestand   " + format_opening_size(shown), 12, grey);
  dialog_pieces::coloured_text("Ziel   " + format_opening_size(target), 12, studio::teal);
  dialog_pieces::coloured_text("Sturz  " + format_mm(target.sill + target.height), 12, studio::teal);
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  ImGui::SameLine(0, 16);
  ImGui::BeginGroup();
  series_anchor_choice(state.anchor);
  series_target_fields(state, shown);
  ImGui::Checkbox("Sturz je Öffnung halten", &state.keep_head);
  dialog_pieces::add_hint_text("Die Höhe ergibt sich aus der bisherigen Oberkante und der neuen Unterkante.");
  ImGui::Dummy(ImVec2(0, 4));
  dialog_pieces::secondary_label("Name im Projekt");
  eingabezeilen::limited_text_field("##serienname", "Vorlagenname", state.template_name, 40,
                                    ImGui::GetContentRegionAvail().x);

  // Loading a stored template copies its size, anchor and hold flag and its name.
  const std::vector<const OpeningTemplate*> stored = templates_of(model, state.reference.kind);
  std::vector<dialog_frames::OpeningTemplate> picks;
  for (const OpeningTemplate* t : stored)
    picks.push_back({t->name, static_cast<float>(t->width), static_cast<float>(t->height),
                     static_cast<float>(t->sill), t->hold, false});
  dialog_frames::OpeningTemplateSettings pick;
  // The flag doubles as a signal: it is set to true here, and finding it false after the call
  // means a template was picked.
  pick.save_as_template = true;
  dialog_frames::show_series_type_pick(true, picks, pick);
  if (!pick.save_as_template)
    for (const OpeningTemplate* t : stored)
      if (t->name == pick.current.name) {
        // Sizes come from the stored doubles, not from the float copies in pick. A value such as
        // 1010.1 would change on its way through float and fail the exact comparison behind
        // "Geladen" below.
        state.width_mm = t->width;
        state.height_mm = t->height;
        state.sill_mm = t->sill;
        state.keep_head = t->hold;
        state.anchor = t->anchor;
        state.template_name = t->name;
        // Loading clears the save box, so picking a template does not also ask to store it.
        state.save_template = false;
        break;
      }
  const OpeningTemplate* named = template_named(model, state.reference.kind, state.template_name);
  if (named && !state.save_template && named->width == state.width_mm && named->height == state.height_mm &&
      named->sill == state.sill_mm)
    dialog_pieces::coloured_text("Geladen   ·   " + named->name, 12, studio::teal);
  // Only the part after ### forms the widget's id, so the box stays the same widget when its
  // wording changes while a name is typed.
  const std::string save = std::string(named ? "Vorlage aktualisieren" : "Als Vorlage speichern") + "###serienvorlage";
  ImGui::Checkbox(save.c_str(), &state.save_template);
  ImGui::EndGroup();
  ImGui::EndChild();
}

// Choosing a mode discards the single-row overrides, even when the same mode is clicked again.
void series_mode_choice(SeriesState& state) {
  static constexpr std::pair<SeriesMode, const char*> modes[] = {{SeriesMode::same_size, "Gleiche Maße"},
                                                                 {SeriesMode::same_width, "Gleiche Breite"},
                                                                 {SeriesMode::all, "Alle"},
                                                                 {SeriesMode::none, "Keine"}};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) ImGui::SameLine(0, 18);
    const bool shown = state.mode == modes[i].first && state.overrides.empty();
    const char* label = modes[i].second;
    // The explicit size keeps each entry as wide as its text; by default it would span the rest of
    // the line.
    if (ImGui::Selectable(label, shown, 0, ImGui::CalcTextSize(label))) {
      state.mode = modes[i].first;
      state.overrides.clear();
    }
  }
}

// Paints rows first to last - 1 and returns whether one was clicked. A click changes only the
// state; rows keeps the values from the start of the frame, so the clicked row shows its old
// selection until the next frame.
bool paint_series_rows(const std::vector<SeriesRow>& rows, std::size_t first, std::size_t last,
                       SeriesState& state, const Model& model, const SeriesColumns& c) {
  bool clicked = false;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float width = ImGui::GetContentRegionAvail().x;
  for (std::size_t i = first; i < last && i < rows.size(); ++i) {
    const SeriesRow& row = rows[i];
    ImGui::PushID(static_cast<int>(i));
    // Read before the button, which moves the cursor on. The button alone takes layout space; the
    // rest is painted over it from this corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::InvisibleButton("##zeile", ImVec2(std::max(1.0f, width), row_height - 2))) {
      toggle_series_row(state, row);
      clicked = true;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", series_row_hover(row).c_str());
    ImGui::PopID();
    const Rgb ink = row.conflict ? red : row.selected ? studio::teal : studio::text_navy;
    if (row.conflict || row.selected)
      dl->AddRectFilled(at, ImVec2(at.x + width, at.y + row_height - 2),
                        col(row.conflict ? pale_red : studio::pale_teal), 4);
    const ImVec2 box{at.x + c.left, at.y + 8};
    dl->AddRect(box, ImVec2(box.x + 14, box.y + 14), col(ink), 2, 0, 1.5f);
    if (row.selected) {
      dl->AddRectFilled(box, ImVec2(box.x + 14, box.y + 14), col(ink), 2);
      dl->AddPolyline(std::array{ImVec2(box.x + 3, box.y + 7), ImVec2(box.x + 6, box.y + 10),
                                 ImVec2(box.x + 11, box.y + 4)}
                          .data(),
                      3, col(studio::white), 0, 2);
    }
    draw_text(dl, semi(), 12.5f, ImVec2(box.x + 22, at.y + 6), ink, series_opening_label(row.existing));
    draw_text(dl, body(), 10.5f, ImVec2(box.x + 22, at.y + 23), grey,
              gebaeude::storey_label(model, row.storey) + " · " + wall_label(row.existing.host));
    draw_text(dl, body(), 12.5f, ImVec2(at.x + c.existing, at.y + 10), ink, format_opening_size(row.existing));
    if (row.selected) {
      draw_text(dl, body(), 12.5f, ImVec2(at.x + c.target, at.y + 10), ink, format_opening_size(row.target));
      // Change in this opening's area: 1.00 × 1.20 m widened to 1.10 × 1.20 m gives 1.32 - 1.20 =
      // 0.12. Unselected rows get a dash instead.
      const std::string delta =
          format_signed_decimal(opening_width(row.target) * row.target.height -
                                    opening_width(row.existing) * row.existing.height,
                                3);
      draw_text(dl, body(), 12.5f, ImVec2(at.x + c.right - text_width(body(), 12.5f, delta), at.y + 10), ink,
                delta);
    } else {
      draw_text(dl, body(), 12.5f, ImVec2(at.x + c.target, at.y + 10), grey, "–");
    }
    if (row.conflict) draw_text(dl, body(), 11, ImVec2(box.x + 22, at.y + 39), red, *row.conflict);
  }
  return clicked;
}

bool series_row_list(const std::vector<SeriesRow>& rows, SeriesState& state, const Model& model,
                     const SeriesColumns& columns, float height) {
  bool clicked = false;
  ImGui::BeginChild("serienzeilen", ImVec2(0, std::max(row_height, height)));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 2));
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(rows.size()), row_height);
  // The clipper may hand out several ranges; |= keeps a click found in an earlier one.
  while (clipper.Step())
    clicked |= paint_series_rows(rows, static_cast<std::size_t>(clipper.DisplayStart),
                                 static_cast<std::size_t>(clipper.DisplayEnd), state, model, columns);
  ImGui::PopStyleVar();
  ImGui::EndChild();
  return clicked;
}

void series_summary(const SeriesChange& change) {
  const std::vector<std::string> lines = series_summary_lines(change);
  if (change.message) {
    dialog_pieces::coloured_text(lines[0], 13, red);
    dialog_pieces::coloured_text(lines[1], 12, red);
  } else if (change.changed > 0) {
    dialog_pieces::coloured_text(lines[0], 14, studio::teal);
    dialog_pieces::coloured_text(lines[1], 12, grey);
  } else {
    dialog_pieces::coloured_text(lines[0], change.model ? 14 : 13, change.model ? studio::teal : grey);
  }
}

void series_commit_buttons(SeriesChange& change, bool save_template, bool stale, PendingSeries& slot,
                           bool& close) {
  const std::string label = series_commit_label(change, save_template) + "###serienuebernahme";
  // Nothing is committed here; the change only moves into the slot. The button is off after a row
  // click in this frame, because the change was computed before that click. Once moved, the change
  // is spent, so this must stay the last step that uses it.
  if (dialog_pieces::highlighted_apply_button(label, change.model.has_value() && !stale, 170) && change.model)
    slot = std::move(change);
  ImGui::SameLine();
  if (dialog_pieces::plain_choice_button("Abbrechen", 110)) close = true;
}

void series_footer(SeriesChange& change, bool save_template, bool stale, PendingSeries& slot, bool& close) {
  ImGui::BeginChild("seriensumme", ImVec2(std::max(ImGui::GetContentRegionAvail().x - 310, 200.0f), 42));
  series_summary(change);
  ImGui::EndChild();
  ImGui::SameLine();
  series_commit_buttons(change, save_template, stale, slot, close);
}

// Returns true if a row was clicked in this frame, which means the change just shown no longer
// matches the state.
bool show_series_window(float width, SeriesState& state, bool& close, const app::EditorState& editor,
                        const Items& active, bool drawing_proposal_open, PendingSeries& slot) {
  SeriesChange change = compute_series_change(state, editor.model, active, drawing_proposal_open);
  series_header(state, close, editor.model, state.all_storeys);
  ImGui::Dummy(ImVec2(0, 6));
  series_target_panel(state, editor.model, active, std::min(width, ImGui::GetContentRegionAvail().x));
  ImGui::Dummy(ImVec2(0, 6));
  series_mode_choice(state);
  dialog_pieces::coloured_text(series_count_line(change), 12, grey);

  const float full = ImGui::GetContentRegionAvail().x;
  // Offsets from the left edge, shared by headings and rows so they line up. A width of 800 gives
  // 6, 200, 440 and 797; the last is where right-aligned numbers end.
  const SeriesColumns columns{6, full * 0.25f, full * 0.55f, full - 3};
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  draw_text(dl, semi(), 11.5f, ImVec2(at.x + columns.left, at.y), grey, "Bauteil");
  draw_text(dl, semi(), 11.5f, ImVec2(at.x + columns.existing, at.y), grey, "Bestand");
  draw_text(dl, semi(), 11.5f, ImVec2(at.x + columns.target, at.y), grey, "Ziel");
  draw_text(dl, semi(), 11.5f, ImVec2(at.x + columns.right - text_width(semi(), 11.5f, "Δ m²"), at.y), grey,
            "Δ m²");
  ImGui::Dummy(ImVec2(full, 16));

  // Kept free for the 42-pixel footer and its spacing; it has to be subtracted before the list
  // takes the remaining height.
  const float footer = 58;
  const bool stale = series_row_list(change.rows, state, editor.model, columns,
                                     ImGui::GetContentRegionAvail().y - footer);
  series_footer(change, state.save_template, stale, slot, close);
  return stale;
}

}  // namespace ortval::serie
