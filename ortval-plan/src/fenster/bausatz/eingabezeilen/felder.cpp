/*
 * Draws small input rows in ImGui that write straight into strings and numbers owned by the
 * caller. Most of them go through limited_text_field, which caps the length in code points and
 * reports real changes. Nothing is kept between frames, so the caller holds the values and draws
 * the rows anew each time. Styles, fonts and ids pushed on ImGui's stacks have to be popped again
 * in the same call.
 */
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::eingabezeilen {

namespace {

constexpr ImU32 kMuted = look::col32(look::muted), kInk = look::col32(look::text_navy);

// Scales to 12 pixels whatever the font's own size, for example 12 / 16 = 0.75. It ends with scale
// 1, so a caller's own scale must be set after the label. The end pointer is passed because a view
// need not be null-terminated.
void muted_label(std::string_view text) {
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, kMuted);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

// Vertical frame padding that makes a one-line field the given height in the current font.
void push_field_height(float height) {
  // Height 26 with a 16 pixel font gives 5 above and below. The caller must pop this one style
  // variable after the field.
  const float pad = std::max((height - ImGui::GetFontSize()) / 2, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, pad));
}

}  // namespace

bool limited_text_field(const char* id, const char* hint, std::string& text, std::size_t limit, float width) {
  // A code point takes at most 4 bytes in UTF-8, plus the terminator: limit 3 needs 13 bytes.
  std::vector<char> buf(4 * limit + 1, '\0');
  const std::string_view shown = grundlage::text::prefix_code_points(text, limit);
  std::copy(shown.begin(), shown.end(), buf.begin());
  if (width > 0) ImGui::SetNextItemWidth(width);
  const bool edited = hint ? look::input_text_with_hint(id, hint, buf.data(), buf.size())
                           : look::input_text(id, buf.data(), buf.size());
  // The buffer limits bytes only, so 12 plain letters would fit under limit 3; the text is cut to
  // the limit again here.
  std::string next(grundlage::text::prefix_code_points(buf.data(), limit));
  // Compared before the move below empties `next`. A text over the limit is shown shortened but
  // stays whole until the user edits it.
  const bool changed = edited && next != text;
  if (edited) text = std::move(next);
  return changed;
}

bool price_row(double& price, std::string_view unit, std::string& currency) {
  ImGui::PushID("price_row");
  const double before = price, lo = 0, hi = 100'000'000;
  const std::string per = " je " + std::string(unit);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // The number gets what the unit text, the 46 pixel currency field and two gaps leave: 400 - 46 -
  // 16 - 50 = 288. It does not shrink below 60.
  ImGui::SetNextItemWidth(std::max(
      ImGui::GetContentRegionAvail().x - 46 - 2 * spacing - ImGui::CalcTextSize(per.c_str()).x, 60.0f));
  plattform::gui::comma_drag_field("##preis", price, lo, hi, 0.1, 2);
  // A price that came in outside the range is also pulled back here, and the row then reports a
  // change without any edit.
  price = std::clamp(price, lo, hi);
  ImGui::SameLine();
  ImGui::TextUnformatted(per.c_str());
  ImGui::SameLine();
  // Drawn before the result is combined, so that a changed price cannot short-circuit the field
  // away.
  const bool currency_changed = limited_text_field("##waehrung", nullptr, currency, 3, 46);
  ImGui::PopID();
  return currency_changed || price != before;
}

std::string_view edge_value_label(int mode) {
  switch (mode) {
    case 0:
      return "Radius am Ende · mm";
    case 1:
      return "Abstand ab Start · mm";
    case 2:
    case 3:
      return "Winkel · °";
    default:
      return "ΔX · mm";
  }
}

void edge_value_fields(int mode, std::string& first, std::string& second, std::string& message) {
  const auto cell = [&](const char* id, std::string_view label, std::string& text) {
    ImGui::BeginGroup();
    muted_label(label);
    push_field_height(26);
    // An edit clears the message, since it was about the former value.
    if (limited_text_field(id, nullptr, text, 36, 90)) message.clear();
    ImGui::PopStyleVar();
    ImGui::EndGroup();
  };
  cell("##kante1", edge_value_label(mode), first);
  // Mode 4 takes the default label ΔX for its first field and is the one mode that shows a second
  // value.
  if (mode == 4) {
    ImGui::SameLine();
    cell("##kante2", "ΔY · mm", second);
  }
}

// Returns positions in `entries`, so the caller can reach the number behind each label. Case and
// outer blanks of the search are ignored, an empty search matches everything, and the scan stops
// at 200 hits to keep the list short.
std::vector<std::size_t> search_matches(const std::vector<NumberEntry>& entries, std::string_view search) {
  const std::string needle = grundlage::text::trimmed_lower(search);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < entries.size() && out.size() < 200; ++i)
    if (needle.empty() || grundlage::text::trimmed_lower(entries[i].label).find(needle) != std::string::npos)
      out.push_back(i);
  return out;
}

void number_search_list(std::string& search, const std::vector<NumberEntry>& entries,
                        std::uint32_t& current) {
  limited_text_field("##nummernsuche", "Nummer oder Art suchen", search, 64, 218);
  for (std::size_t i : search_matches(entries, search)) {
    // The position serves as id, so two entries with the same label remain separate rows.
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(entries[i].label.c_str(), entries[i].number == current)) current = entries[i].number;
    ImGui::PopID();
  }
  if (entries.size() > 200) muted_label("Suche eingrenzen · bis zu 200 Treffer");
}

std::string_view rule_source_label(std::size_t field, bool italian) {
  // A field past the eighth gets an empty label instead of reading beyond the rows.
  if (field >= 8) return {};
  // The labels of the office record's own row list, so the form and the record never differ.
  const auto rows = buero::source_field_rows(buero::Source{});
  return italian ? rows[field].italian : rows[field].german;
}

std::string_view rule_source_hint(std::size_t field, bool italian) {
  if (field == 4 || field == 5) return italian ? "AAAA-MM-GG" : "JJJJ-MM-TT";
  return italian ? "da verificare" : "offen";
}

std::size_t rule_source_limit(std::size_t field) {
  // Ten characters are exactly the length of the date pattern that rule_source_hint shows for the
  // same two fields.
  return field == 4 || field == 5 ? 10 : 220;
}

void rule_source_form(RuleSource& fields, bool italian) {
  // EndTable may only follow a BeginTable that returned true, hence the early return.
  if (!ImGui::BeginTable("##regelquelle", 2, ImGuiTableFlags_SizingFixedFit)) return;
  ImGui::TableSetupColumn("##bezeichnung", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("##wert", ImGuiTableColumnFlags_WidthFixed);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Every row uses the id "##feld", so the row number is needed to keep the fields apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    muted_label(rule_source_label(i, italian));
    ImGui::TableNextColumn();
    // The view is copied into a string because the text field needs a null-terminated hint.
    const std::string hint(rule_source_hint(i, italian));
    limited_text_field("##feld", hint.c_str(), fields[i], rule_source_limit(i), 234);
    ImGui::PopID();
  }
  ImGui::EndTable();
}

void date_row(std::string& date) {
  ImGui::AlignTextToFramePadding();
  muted_label("Datum");
  ImGui::SameLine();
  limited_text_field("##datum", "JJJJ-MM-TT", date, 10, 124);
}

void source_version_row(std::string& source, std::string& version) {
  limited_text_field("##quelle", "Quelle", source, 90, 214);
  ImGui::SameLine();
  limited_text_field("##version", "Version", version, 90, 73);
}

bool app_text_field(const char* label, std::string& text, const char* hint, float width) {
  ImGui::PushID(label);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  // Drawn before the font scale is set, because muted_label resets the scale to 1.
  muted_label(label);
  ImFont* semi = plattform::gui::fonts().semi;
  // The font is pushed before the scale is worked out, as GetFont then returns the one in use.
  // Without a semi font the current font is scaled to 13 pixels instead.
  if (semi) ImGui::PushFont(semi);
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, kInk);
  push_field_height(27);
  const bool changed = limited_text_field("##text", hint, text, 512, width);
  // Removes the padding from push_field_height; the item spacing pushed at the start goes with the
  // later pop.
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
  ImGui::PopStyleVar();
  ImGui::PopID();
  return changed;
}

bool labelled_text_field(const char* label, std::string& text, const char* hint, float width,
                         std::size_t limit) {
  // The label forms the id around the shared "##text", so two rows with equal labels need
  // different ids around them.
  ImGui::PushID(label);
  muted_label(label);
  const bool changed = limited_text_field("##text", hint, text, limit, width);
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::eingabezeilen
