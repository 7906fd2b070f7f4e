/*
 * Draws the rail entries, palette tiles, square icon buttons and the command search field straight
 * into ImGui draw lists. Each control notes the cursor position, places an invisible button there
 * for click, hover and focus, and then paints over that rectangle. The item queries refer to the
 * last item placed, so they must come before another one is submitted. workspace_nav_button builds
 * on show_area_entry: it passes no sheet and paints a vector icon in the gap left open. Selection
 * and expansion come in with every call, and no state is kept between frames.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/rail.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/clickable.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"

namespace ortval::stuecke {

namespace {

using look::Rgb;
constexpr Rgb kRailActive = look::rail_active, kRailHover = look::rail_hover, kRailAccent = look::light_teal,
              kRailText = look::rail_text, kPill = look::dark_ink, kSheet = look::pale_grey_blue,
              kBorder = look::border_grey, kTeal = look::teal, kSlate = look::muted, kWhite = look::white;

// Full opacity: a draw list takes the packed colour as it is and ignores the style's alpha, so
// whatever has to fade must pack its own alpha, as paint_rail_icon does.
ImU32 colour(const Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

// Falls back to the current font while the semi family is not loaded, so callers need no check of
// their own.
ImFont* face(bool semi) {
  return semi && plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
}

// `centre` is the middle of the square, not its corner. Without a sheet nothing is drawn, but the
// caller's layout stays the same, because the space was already taken by its button.
void icon(ImDrawList* dl, void* sheet, int index, ImVec2 centre, float size, const Rgb& tint) {
  if (!sheet) return;
  const IconCell c = icon_cell(index);
  dl->AddImage(static_cast<ImTextureID>(sheet),
               ImVec2(centre.x - size / 2, centre.y - size / 2),
               ImVec2(centre.x + size / 2, centre.y + size / 2),
               ImVec2(c.u0, c.v0),
               ImVec2(c.u1, c.v1),
               colour(tint));
}

// `anchor`: 0 left-centre, 1 right-centre, 2 centre.
void text_at(ImDrawList* dl, std::string_view text, bool semi, float size, const Rgb& ink, ImVec2 at,
             int anchor) {
  // The text is measured with the same font and size it is drawn in, otherwise the right and
  // centre anchors would drift. A text 40 points wide at x = 100 starts at 100, 60 or 80 for
  // anchors 0, 1 and 2; vertically it is centred on `at.y` in each case.
  ImFont* font = face(semi);
  const ImVec2 e = font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
  float x = at.x;
  if (anchor == 1) x -= e.x;
  if (anchor == 2) x -= e.x / 2;
  dl->AddText(font, size, ImVec2(x, at.y - e.y / 2), colour(ink), text.data(), text.data() + text.size());
}

}  // namespace

// Cells are numbered row by row, eight to a row, and the integer division picks the row. Cell 16
// gives column 0 and row 2, so u runs from 0 to 0.125 and v from 2/3 to 1. Only 0 to 23 lie on the
// sheet; there is no range check.
IconCell icon_cell(int i) {
  const float u = 0.125f * static_cast<float>(i % 8), v = static_cast<float>(i / 8) / 3.0f;
  return {u, v, u + 0.125f, v + 1.0f / 3.0f};
}

// The returned views point at string literals and stay valid after the call. A new workspace needs
// a row here, otherwise paint_rail_icon shows its question mark.
std::string_view rail_icon_name(std::string_view key) {
  static constexpr std::pair<std::string_view, std::string_view> icons[] = {{"projekt", "open"},
                                                                            {"aufmass", "dim"},
                                                                            {"standort", "fit"},
                                                                            {"umbau", "wall"},
                                                                            {"entwurf", "plan"},
                                                                            {"ausbau", "light"},
                                                                            {"koordination", "cube"},
                                                                            {"analyse", "check"},
                                                                            {"ausgabe", "export"},
                                                                            {"mengen", "rect"},
                                                                            {"baustelle", "save"}};
  for (const auto& [k, icon] : icons)
    if (k == key) return icon;
  return {};
}

void paint_rail_icon(std::string_view name, bool active, bool expanded, float min_x, float min_y, float max_x,
                     float max_y) {
  // The 22 points match the expanded icon centre in show_area_entry; both must change together or
  // the vector icon leaves the sheet cell's place.
  const float x = expanded ? min_x + 22 : (min_x + max_x) / 2, y = (min_y + max_y) / 2;
  // Follows the style's alpha, so the icon fades inside a disabled scope. Adding 0.5 rounds to the
  // nearest step: an alpha of 0.5 gives 128.
  const int alpha = static_cast<int>(255 * ImGui::GetStyle().Alpha + 0.5f);
  const Rgb& c = active ? kRailAccent : kRailText;
  const ImU32 tint = IM_COL32(c.r, c.g, c.b, alpha);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (!name.empty()) return symbole::paint_icon(dl, x, y, name, tint);
  ImFont* font = face(true);
  const ImVec2 e = font->CalcTextSizeA(16, FLT_MAX, 0, "?");
  dl->AddText(font, 16, ImVec2(x - e.x / 2, y - e.y / 2), tint, "?");
}

PieceResponse workspace_nav_button(const AreaEntry& entry, bool selected, bool rail_expanded) {
  // The null sheet leaves the icon's place empty for the vector icon painted below, while button,
  // highlight and label are still drawn.
  const PieceResponse r = show_area_entry(nullptr, entry, selected, rail_expanded);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  paint_rail_icon(rail_icon_name(entry.id), selected, rail_expanded, min.x, min.y, max.x, max.y);
  return r;
}

float area_entry_height(float window_height) {
  return window_height < 700 ? 38.0f : 42.0f;
}

PieceResponse show_area_entry(void* sheet, const AreaEntry& entry, bool active, bool expanded) {
  // ImGui asserts that an invisible button has a size other than zero, so a rail without any room
  // left still gets one point.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const float height = area_entry_height(ImGui::GetWindowHeight());
  // Taken before the button is placed, because placing it moves the cursor on.
  const ImVec2 min = ImGui::GetCursorScreenPos();
  // The extra id scope keeps an entry's id apart from other items of the window that use the same
  // text.
  ImGui::PushID("ORTVAL-Bereich");
  PieceResponse r;
  r.clicked = ImGui::InvisibleButton(entry.id.c_str(), ImVec2(width, height));
  ImGui::PopID();
  r.clicked = describe_clickable(r.clicked, entry.label, active);
  r.hovered = ImGui::IsItemHovered();
  // The label follows the keyboard's focus only while the keyboard moves it: the entry a click chose keeps
  // the focus after its window closes, and its label would stay over what lies beside the rail.
  const bool focused = ImGui::IsItemFocused() && !ImGui::GetCurrentContext()->NavDisableHighlight;
  const ImVec2 max(min.x + width, min.y + height);
  const float middle = (min.y + max.y) / 2;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (active) {
    dl->AddRectFilled(min, max, colour(kRailActive), 6);
    // The accent bar is 3 points wide and 26 high, centred on the entry: at a height of 42 it runs
    // from 8 to 34.
    dl->AddRectFilled(ImVec2(min.x, middle - 13), ImVec2(min.x + 3, middle + 13), colour(kRailAccent), 2);
  } else if (r.hovered) {
    dl->AddRectFilled(min, max, colour(kRailHover), 6);
  }
  const ImVec2 centre = expanded ? ImVec2(min.x + 22, middle) : ImVec2((min.x + max.x) / 2, middle);
  icon(dl, sheet, entry.icon, centre, 19, active ? kRailAccent : kRailText);
  if (expanded) {
    text_at(dl, entry.label, active, 14, active ? kWhite : kRailText, ImVec2(min.x + 42, middle), 0);
  } else if (r.hovered || focused) {
    // The label lies to the right of the entry, where the rail window's own draw list would clip
    // it, so it goes to the foreground list.
    ImDrawList* top = ImGui::GetForegroundDrawList();
    // The 22 points leave 11 on each side of the centred text: a label 60 points wide gets a pill
    // of 82.
    const float w = face(true)->CalcTextSizeA(13, FLT_MAX, 0, entry.label.c_str()).x + 22;
    const ImVec2 pill(max.x + 18, middle - 16);
    top->AddRectFilled(pill, ImVec2(pill.x + w, pill.y + 32), colour(kPill), 6);
    text_at(top, entry.label, true, 13, kWhite, ImVec2(pill.x + w / 2, middle), 2);
  }
  return r;
}

void show_help_entry(void* sheet, bool& help_request, bool expanded) {
  // The request is only ever raised here, so the caller has to clear it once it has been handled.
  if (show_area_entry(sheet, {"hilfe", "Tastaturhilfe", 16}, false, expanded).clicked) help_request = true;
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  // The position is read before the spacer, so that the line lands in the middle of its 6 points.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, 6));
  ImGui::GetWindowDrawList()->AddLine(
      ImVec2(at.x, at.y + 3), ImVec2(at.x + width, at.y + 3), colour(kRailHover), 1);
}

float entry_tile_height(bool list_layout) {
  return list_layout ? 34.0f : 58.0f;
}

PieceResponse entry_tile(void* sheet, const ToolEntry& entry, bool selected, bool list_layout) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const float height = entry_tile_height(list_layout);
  const ImVec2 min = ImGui::GetCursorScreenPos();
  PieceResponse r;
  ImGui::PushID("ORTVAL-Werkzeug");
  // The key text serves as the id, so two tools with the same key in one id scope would clash.
  r.clicked = ImGui::InvisibleButton(entry.key.c_str(), ImVec2(width, height));
  ImGui::PopID();
  r.clicked = describe_clickable(r.clicked, entry.label, selected);
  r.hovered = ImGui::IsItemHovered();
  const ImVec2 max(min.x + width, min.y + height);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float alpha = ImGui::GetStyle().Alpha;  // faded inside a disabled scope
  const auto faded = [alpha](const Rgb& c) {
    return IM_COL32(c.r, c.g, c.b, static_cast<int>(255 * alpha + 0.5f));
  };
  if (selected) {
    dl->AddRectFilled(min, max, faded(look::pale_teal), 6);
    dl->AddRect(min, max, faded(kTeal), 6);
  } else if (r.hovered) {
    dl->AddRectFilled(min, max, faded(look::hover_grey), 6);
  }
  const Rgb ink = selected ? kTeal : look::text_navy;
  if (list_layout) {
    const float middle = (min.y + max.y) / 2;
    icon(dl, sheet, entry.icon, ImVec2(min.x + 19, middle), 18, ink);
    text_at(dl, entry.label, selected, 13, ink, ImVec2(min.x + 36, middle), 0);
    text_at(dl, entry.key, true, 11.5f, kSlate, ImVec2(max.x - 10, middle), 1);
  } else {
    const float centre = (min.x + max.x) / 2;
    // The icon covers 11 to 31 of the tile's 58 points and the label is centred at 44, so these
    // offsets depend on entry_tile_height.
    icon(dl, sheet, entry.icon, ImVec2(centre, min.y + 21), 20, ink);
    text_at(dl, entry.label, selected, 11.5f, ink, ImVec2(centre, min.y + 44), 2);
  }
  return r;
}

PieceResponse icon_button(void* sheet, int index, std::string_view hover_text, bool selected) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  PieceResponse r;
  // The button's own id is constant, so the icon number tells the buttons apart; the same icon
  // twice in one id scope would clash.
  ImGui::PushID(index);
  r.clicked = describe_clickable(ImGui::InvisibleButton("##symbol", ImVec2(36, 36)), hover_text, selected);
  ImGui::PopID();
  r.hovered = ImGui::IsItemHovered();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (selected || r.hovered)
    dl->AddRectFilled(min, ImVec2(min.x + 36, min.y + 36), colour(selected ? look::pale_teal : kSheet), 6);
  icon(dl, sheet, index, ImVec2(min.x + 18, min.y + 18), 20, selected ? kTeal : look::text_navy);
  // A string view need not end in a null character, so the length goes along with the pointer.
  if (r.hovered) ImGui::SetTooltip("%.*s", static_cast<int>(hover_text.size()), hover_text.data());
  return r;
}

bool command_search_is_icon(float granted) {
  return granted < 150;
}

std::string_view command_search_placeholder(float granted) {
  return granted >= 242 ? "Befehl oder Bauteil" : "Suchen";
}

PieceResponse show_command_search_field(void* sheet, float granted) {
  PieceResponse r;
  // The narrow form uses the same sheet cell 1 as the wide field. Past this line `granted` is at
  // least 150, so the field's button has a valid width.
  if (command_search_is_icon(granted)) return icon_button(sheet, 1, "Befehl suchen · Strg+K", false);
  const ImVec2 min = ImGui::GetCursorScreenPos();
  r.clicked = ImGui::InvisibleButton("##befehlsfeld", ImVec2(granted, 36));
  r.clicked = describe_clickable(r.clicked, "Befehl oder Bauteil suchen", plain_button);
  r.hovered = ImGui::IsItemHovered();
  const ImVec2 max(min.x + granted, min.y + 36);
  const float middle = min.y + 18;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(min, max, colour(kSheet), 6);
  dl->AddRect(ImVec2(min.x + 0.5f, min.y + 0.5f),
              ImVec2(max.x - 0.5f, max.y - 0.5f),
              colour(r.hovered ? kTeal : kBorder),
              6);
  icon(dl, sheet, 1, ImVec2(min.x + 18, middle), 17, kSlate);
  text_at(dl, command_search_placeholder(granted), false, 13, kSlate, ImVec2(min.x + 34, middle), 0);
  text_at(dl, "Strg+K", true, 11.5f, kSlate, ImVec2(max.x - 12, middle), 1);
  return r;
}

}  // namespace ortval::stuecke
