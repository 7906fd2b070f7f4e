/*
 * Compares the current project with a preview that lacks storey n and shows the difference as
 * label and value rows, lists of object numbers and a before/after drawing of the storey stack.
 * The dialog is the entry point: each frame it rebuilds these, and once the plan holds a house it
 * hands that house to the diagram and the plan to the summary. Calculation stays apart from
 * drawing, since the summary and diagram functions return plain data that the show and paint
 * functions put on screen. Nothing is removed here; the caller receives the pressed button and has
 * to act on it.
 */
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/removal.hpp"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"

namespace ortval::ebenen::stempel {

namespace {

using gebaeude::Item;
using gebaeude::Kind;

std::string two_decimals(double v) {
  return grundlage::text::decimal_comma(v, 2);
}

std::size_t count_kind(const Items& items, Kind kind) {
  return std::size_t(
      std::count_if(items.begin(), items.end(), [&](const Item& i) { return i.kind == kind; }));
}

// The stair whose void cuts storey n's slab starts one storey lower, so for n = 2 the search is
// for lower == 1. The ground storey returns early because n - 1 would wrap to the largest
// std::size_t. The first match wins, and the pointer refers into house.stairs, so it must not
// outlive a change to that container.
const stufen::Stair* stair_from_below(const gebaeude::House& house, std::size_t n) {
  if (n == 0) return nullptr;
  auto it = std::find_if(
      house.stairs.begin(), house.stairs.end(), [&](const stufen::Stair& s) { return s.lower == n - 1; });
  return it == house.stairs.end() ? nullptr : &*it;
}

// Counts the room records in the review state. It is run on the current book and on the preview,
// and the growth between the two is the number of stamps the removal leaves waiting for a room.
std::size_t kept_stamps(const projekt::Book& m) {
  return std::size_t(
      std::count_if(m.rooms.records.begin(), m.rooms.records.end(), [](const raeume::Record& r) {
        return r.state == raeume::RecordState::review;
      }));
}

}  // namespace

// An index past the last storey gives an empty summary instead of an exception from levels.at(n).
// The rows for objects and slab are present for every valid storey; the others appear only when
// they have something to report, so callers must not rely on row positions after the second.
RemovalSummary storey_removal_summary(const Items& items, const projekt::Book& current,
                                      const gebaeude::House& house, const projekt::Book& preview,
                                      std::size_t n) {
  RemovalSummary out;
  if (n >= house.levels.size()) return out;
  auto& rows = out.rows;
  rows.push_back({std::to_string(items.size()) + " Zeichnungsobjekte",
                  std::to_string(count_kind(items, Kind::wall)) + " Wände   ·   " +
                      std::to_string(count_kind(items, Kind::door)) + " Türen   ·   " +
                      std::to_string(count_kind(items, Kind::window)) + " Fenster"});
  const stufen::Stair* stair = stair_from_below(house, n);
  const double opening = stair ? bezug::stair_void_area(*stair) : 0.0;
  const gebaeude::Plate& plate = house.levels.at(n).plate;
  // The sign of the area depends on the direction in which the outline runs, so the absolute value
  // is taken before the stair void comes off. An outline of 80 m² with a void of 4.5 m² gives 75.5
  // m² net; without a stair from below the void is 0.
  const double net = std::abs(platte::polygon_signed_area(plate.outline)) - opening;
  rows.push_back(
      {"Geschossdecke",
       two_decimals(net) + " m² netto   ·   " + two_decimals(treppe::slab_net_concrete(house, n)) + " m³"});
  // A stair is found only for n of at least 1, so n - 1 is a valid index here and names the storey
  // where the stair starts.
  if (stair)
    rows.push_back(
        {"Treppe ab " + gebaeude::datum_storey_name(house.datum, n - 1),
         std::to_string(stair->rises) + " Steigungen   ·   Öffnung " + two_decimals(opening) + " m²"});
  const std::size_t lights = count_kind(items, Kind::light), air = count_kind(items, Kind::air);
  if (lights + air > 0)
    rows.push_back({"Technik mit Zuordnungen",
                    std::to_string(lights) + " Leuchten   ·   " + std::to_string(air) + " Luftauslässe"});
  const std::size_t stamps_before = kept_stamps(current), stamps_after = kept_stamps(preview);
  // The comparison also protects the unsigned subtraction below from wrapping. With 2 records in
  // review before and 5 after, the row reports 3.
  if (stamps_after > stamps_before)
    rows.push_back(
        {"Raumbuch",
         std::to_string(stamps_after - stamps_before) + " Stempel bleiben zur Zuordnung erhalten"});
  // The sums are converted to signed numbers before subtracting, so a preview with more entries
  // would give a negative count and not a huge one. With 12 walls and 8 windows now against 9 and
  // 6 in the preview, 5 details go.
  const long long details = (long long)(current.walls.size() + current.windows.size()) -
                            (long long)(preview.walls.size() + preview.windows.size());
  // Entries come from two logs, the book's history and the house's stair log. A preview without a
  // house counts as having an empty stair log.
  const long long entries =
      (long long)(current.history.size() + house.stair_log.size()) -
      (long long)(preview.history.size() + (preview.house ? preview.house->stair_log.size() : 0));
  if (details + entries != 0)
    rows.push_back({"Anschlüsse und Verlauf",
                    std::to_string(details) + " Details   ·   " + std::to_string(entries) + " Einträge"});
  const std::pair<Kind, const char*> order[] = {{Kind::wall, "Wände"},
                                                {Kind::door, "Türen"},
                                                {Kind::window, "Fenster"},
                                                {Kind::light, "Leuchten"},
                                                {Kind::air, "Luftauslässe"},
                                                {Kind::line, "Linien"},
                                                {Kind::circle, "Kreise"},
                                                {Kind::dim, "Maße"}};
  // One line per kind, in the order of the table above. The plural word is written only before the
  // first match, so walls 3 and 7 become "Wände    #3   #7", and a kind without items leaves no
  // line behind.
  for (const auto& [kind, plural] : order) {
    std::string line;
    for (const Item& it : items)
      if (it.kind == kind)
        line +=
            (line.empty() ? std::string(plural) + "    " : std::string("   ")) + "#" + std::to_string(it.id);
    if (!line.empty()) out.object_lines.push_back(std::move(line));
  }
  return out;
}

// The border can be drawn only after the text, because a wrapped value decides the height. Label
// and value are therefore put in a group first, and the group's rectangle then gives the frame.
void summary_row(const std::string& label, const std::string& value) {
  const ImGuiStyle& style = ImGui::GetStyle();
  // Moves the text in by the frame padding, so that the border, drawn outside the group by the
  // same padding, starts where the cursor stood.
  ImGui::SetCursorPos(
      ImVec2(ImGui::GetCursorPosX() + style.FramePadding.x, ImGui::GetCursorPosY() + style.FramePadding.y));
  ImGui::BeginGroup();
  // GetFontSize already includes the window's scale, so this ratio yields 13 points only while the
  // scale is 1. That is why each scaled text is followed by a reset to 1.
  ImGui::SetWindowFontScale(13.0f / ImGui::GetFontSize());
  ImGui::TextUnformatted(label.c_str());
  ImGui::SetWindowFontScale(1.0f);
  ImGui::SameLine();
  ImGui::TextWrapped("%s", value.c_str());
  ImGui::EndGroup();
  // The row is a framed group: a border around label and value.
  const ImVec2 lo(ImGui::GetItemRectMin().x - style.FramePadding.x,
                  ImGui::GetItemRectMin().y - style.FramePadding.y);
  const ImVec2 hi(ImGui::GetItemRectMax().x + style.FramePadding.x,
                  ImGui::GetItemRectMax().y + style.FramePadding.y);
  ImGui::GetWindowDrawList()->AddRect(lo, hi, look::col32(look::border_grey), style.FrameRounding);
  // The border was painted past the group's lower edge without taking up layout space; this spacer
  // keeps the next row clear of it.
  ImGui::Dummy(ImVec2(0, style.FramePadding.y));
}

void show_storey_removal_summary(const Items& items, const projekt::Book& current,
                                 const gebaeude::House& house, const projekt::Book& preview, std::size_t n) {
  const RemovalSummary s = storey_removal_summary(items, current, house, preview, n);
  for (const SummaryRow& r : s.rows) summary_row(r.label, r.value);
  // Leaves before anything is pushed, so the ID, colour and font stacks stay balanced for a storey
  // without listed objects.
  if (s.object_lines.empty()) return;
  // The storey index is part of the ID, so the header's open state belongs to one storey and does
  // not carry over to another.
  ImGui::PushID(("objekte" + std::to_string(n)).c_str());
  ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(look::teal));
  // The semi-bold font may be null. The pop below repeats the same test, and the two must stay in
  // step or the font stack ends up unbalanced.
  if (ImFont* semi = plattform::gui::fonts().semi) ImGui::PushFont(semi);
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
  const bool open = look::collapsing_header("Betroffene Objekte mit Kennung");
  ImGui::SetWindowFontScale(1.0f);
  if (plattform::gui::fonts().semi) ImGui::PopFont();
  ImGui::PopStyleColor();
  if (open)
    for (const std::string& line : s.object_lines) ImGui::TextWrapped("%s", line.c_str());
  ImGui::PopID();
}

// An available width of 500 gives 410, while 800 would give 710 and is held at 554.
float removal_dialog_width(float available_width) {
  return std::clamp(available_width - 90.0f, 340.0f, 554.0f);
}
// An available height of 600 leaves 210 for the summary; from 718 upwards it stays at 328.
float removal_summary_height(float available_height) {
  return std::clamp(available_height - 390.0f, 92.0f, 328.0f);
}

// The words "Oberstes Geschoss" are fixed text, so n has to be the top storey for the line to be
// true. The active storey comes from the house and may be a different one.
std::string removal_info_line(const gebaeude::House& house, std::size_t n) {
  return "Oberstes Geschoss   ·   Fertigfußboden " +
         bezug::format_level_m(bezug::storey_elevation(house, n)) + "   ·   Aktiv ist das " +
         gebaeude::storey_label_for_messages(house, house.active);
}

Diagram storey_removal_diagram(const gebaeude::House& before, const gebaeude::House& after, float left,
                               float right, float bottom) {
  const double roof = bezug::roof_top_level(before);
  const double t = roof > 0 ? 60.0 / roof : 1.0;
  const float y0 = bottom - 13, middle = bottom - removal_diagram_height / 2;
  const float w = std::min(0.13f * (right - left), 63.0f);
  const auto column = [&](const gebaeude::House& h, float x) {
    DiagramColumn c;
    for (std::size_t i = 0; i < h.levels.size(); ++i) {
      const float lower = y0 - float(bezug::storey_elevation(h, i) * t);
      // A storey counts as kept when its index still exists in the house after, which holds
      // because storeys go from the top of the stack. In the column of the house after, every
      // storey is therefore kept.
      c.storeys.push_back({x, lower - float(h.levels[i].clear * t), x + w, lower, i < after.levels.size()});
    }
    const double level = bezug::roof_top_level(h);
    c.roof_y = y0 - float(level * t);
    c.roof_level = bezug::format_level_m(level);
    // Texts are placed by their top left corner, like every other position in the strip.
    c.text_x = x + w + 12;
    c.label_y = middle - 11;
    c.level_y = middle + 10;
    return c;
  };
  // The second column starts 0.52 of the width to the right of the first. In a strip 400 points
  // wide the columns begin at 14 and 222 and are 52 wide; the 63 point cap applies from about 485.
  return {column(before, left + 14), column(after, left + 14 + 0.52f * (right - left))};
}

// The cursor position is read before the Dummy, which reserves the strip in the layout. The draw
// list works in screen coordinates and does not move the cursor, so without the Dummy the
// following widgets would land on top of the diagram.
void paint_storey_removal_diagram(const gebaeude::House& before, const gebaeude::House& after) {
  const ImVec2 o = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  ImGui::Dummy(ImVec2(width, removal_diagram_height));
  const float left = o.x, right = o.x + width, top = o.y, bottom = o.y + removal_diagram_height,
              middle = (top + bottom) / 2;
  const Diagram d = storey_removal_diagram(before, after, left, right, bottom);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImU32 slate = look::col32(look::muted);
  const auto paint = [&](const DiagramColumn& c, const char* label, ImU32 level_colour) {
    float x0 = 0, x1 = 0;
    for (const DiagramStorey& s : c.storeys) {
      dl->AddRectFilled(ImVec2(s.x0, s.y0),
                        ImVec2(s.x1, s.y1),
                        s.kept ? look::col32(look::pale_teal) : look::col32(look::removal_fill));
      dl->AddRect(ImVec2(s.x0, s.y0),
                  ImVec2(s.x1, s.y1),
                  s.kept ? look::col32(look::teal) : look::col32(look::warning_red),
                  0,
                  0,
                  1.0f);
      // Remembers the column's edges for the roof line, which is drawn 3 points beyond them on
      // both sides.
      x0 = s.x0, x1 = s.x1;
    }
    dl->AddLine(ImVec2(x0 - 3, c.roof_y), ImVec2(x1 + 3, c.roof_y), slate, 2.0f);
    ImFont* semi = plattform::gui::fonts().semi;
    dl->AddText(semi, 12, ImVec2(c.text_x, c.label_y), slate, label);
    dl->AddText(semi, 16, ImVec2(c.text_x, c.level_y), level_colour, c.roof_level.c_str());
  };
  paint(d.before, "Dach bisher", look::col32(look::text_navy));
  paint(d.after, "Dach danach", look::col32(look::teal));
  const float centre = (left + right) / 2, start = centre - 13, end = start + 24;
  dl->AddLine(ImVec2(start, middle), ImVec2(end, middle), slate, 1.4f);
  // Half the opening angle of the arrow head: its two strokes, 6 points long, run back from the
  // tip at 36 degrees above and below the shaft.
  const float turn = 36.0f * 3.14159265f / 180;
  for (float sgn : {-1.0f, 1.0f})
    dl->AddLine(ImVec2(end, middle),
                ImVec2(end - 6 * std::cos(turn), middle + sgn * 6 * std::sin(turn)),
                slate,
                1.4f);
}

// Expects a book with a house and an n that names one of its storeys, since both are dereferenced
// unchecked. The chosen width is also handed back through `width` for the caller.
RemovalButton show_storey_removal_dialog(const projekt::Book& current, const Items& working, std::size_t n,
                                         const std::optional<projekt::Book>& plan,
                                         const std::optional<std::string>& message, float& width) {
  const gebaeude::House& house = *current.house;
  // Sized from the program window, not from the dialog's own content region: the dialog takes its width
  // from this value, so measuring inside it would shrink it by 90 points every frame down to the minimum.
  const ImVec2 available = ImGui::GetIO().DisplaySize;
  width = removal_dialog_width(available.x);
  ImGui::PushItemWidth(width);
  const std::string name = gebaeude::storey_label_for_messages(house, n);
  ImGui::SetWindowFontScale(22.0f / ImGui::GetFontSize());
  ImGui::TextUnformatted((name + " löschen?").c_str());
  ImGui::SetWindowFontScale(1.0f);
  ImGui::TextWrapped("%s", ebenen::stempel::removal_info_line(house, n).c_str());
  if (plan && plan->house) {
    ebenen::stempel::paint_storey_removal_diagram(house, *plan->house);
    ImGui::SetWindowFontScale(15.0f / ImGui::GetFontSize());
    ImGui::TextUnformatted("Das wird entfernt");
    ImGui::SetWindowFontScale(1.0f);
    const Items& items = *gebaeude::storey_items_of(house, working, n);
    // The area is as tall as its content was last frame, up to the maximum; past it, it scrolls.
    const float most = removal_summary_height(available.y);
    // Pointer and key are fetched before BeginChild, because inside the child the window's storage
    // and ID stack are different ones. With no stored value yet, the first frame uses the maximum
    // height.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID content_key = ImGui::GetID("entfernt_hoehe");
    ImGui::BeginChild("entfernt", ImVec2(width, std::min(storage->GetFloat(content_key, most), most)), true);
    ebenen::stempel::show_storey_removal_summary(items, current, house, *plan, n);
    // The cursor position is relative to the window's content and includes the scroll offset, so
    // the measured height does not change while scrolling. Content of 150 under a maximum of 210
    // gets 150 next frame; content of 300 gets 210 and scrolls.
    const float content = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
    ImGui::EndChild();
    storage->SetFloat(content_key, content);
    ImGui::TextWrapped(
        "Die Dachkontur bleibt erhalten. Danach ist das %s aktiv. Strg+Z stellt alle entfernten Elemente "
        "gemeinsam wieder her.",
        gebaeude::storey_label_for_messages(*plan->house, plan->house->active).c_str());
  }
  // A refusal wraps at the dialog's edge: one long line would run past it.
  if (message) {
    ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(look::warning_red));
    ImGui::TextWrapped("%s", message->c_str());
    ImGui::PopStyleColor();
  }
  RemovalButton clicked = RemovalButton::none;
  if (look::button("Abbrechen", ImVec2(0.41f * width, 0))) clicked = RemovalButton::cancel;
  ImGui::SameLine();
  // With a message present the button is still drawn but cannot be clicked, so `remove` is never
  // returned together with a refusal.
  ImGui::BeginDisabled(message.has_value());
  ImGui::PushStyleColor(ImGuiCol_Button, look::vec4(look::warning_red));
  if (look::button((name + " löschen").c_str(), ImVec2(-1, 0))) clicked = RemovalButton::remove;
  ImGui::PopStyleColor();
  ImGui::EndDisabled();
  ImGui::PopItemWidth();
  return clicked;
}

}  // namespace ortval::ebenen::stempel
