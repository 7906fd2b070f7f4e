#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/fenster/bausatz/look/framed_group.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::stuecke {

bool plan_length_field(const char* id, std::uint64_t unit, std::uint32_t& mm) {
  const buero::DisplayUnitForm u = buero::display_unit_form(buero::display_unit(unit));
  double value = std::min<std::uint32_t>(mm, 5000) / u.divisor;
  // A format without a conversion shows as it stands: the figure with its comma.
  const std::string format = grundlage::text::decimal_comma(value, u.decimals) + " " + std::string(u.text);
  ImGui::PushID(id);
  const bool dragged = look::drag_scalar("##laenge",
                                         ImGuiDataType_Double,
                                         &value,
                                         static_cast<float>(1 / u.divisor),
                                         nullptr,
                                         nullptr,
                                         format.c_str());
  ImGui::PopID();
  if (!dragged) return false;
  const auto next = static_cast<std::uint32_t>(std::clamp(std::round(value * u.divisor), 0.0, 5000.0));
  const bool changed = next != mm;
  mm = next;
  return changed;
}

namespace {

ImU32 colour(const Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

void sized_text(std::string_view text, float size, Rgb ink, ImFont* font, bool wrap) {
  if (font) ImGui::PushFont(font);
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(ink));
  if (wrap) ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

void sized_text(std::string_view text, float size, Rgb ink, bool semibold, bool wrap) {
  sized_text(text, size, ink, semibold ? plattform::gui::fonts().semi : nullptr, wrap);
}

}  // namespace

bool highlighted_apply_button(std::string_view label, bool enabled, float width) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::semi_choice_button(width, label, true).clicked;
  ImGui::EndDisabled();
  return enabled && clicked;
}

std::string_view close_label(bool would_lose) {
  return would_lose ? "Verwerfen" : "Schließen";
}

bool close_or_discard_button(bool would_lose, float width) {
  // One ID for both labels, so a press that started on "Schließen" ends on "Verwerfen".
  ImGui::PushID("close_or_discard");
  const std::string label = std::string(close_label(would_lose)) + "###close";
  const bool clicked = look::semi_choice_button(width, label, false).clicked;
  ImGui::PopID();
  return clicked;
}

bool plain_choice_button(std::string_view label, float width) {
  return look::semi_choice_button(width, label, false).clicked;
}

void framed_group(const std::function<void()>& body) {
  look::framed_group(body);
}

void titled_card(const CardTitle& title, const std::function<void()>& body) {
  sized_text(title.text, title.size, title.semibold ? kInk : kSecondary, title.semibold, false);
  framed_group(body);
}

bool language_switch(bool& italian) {
  const bool before = italian;
  if (look::selectable("IT", italian, 0, ImGui::CalcTextSize("IT"))) italian = true;
  ImGui::SameLine();
  if (look::selectable("DE", !italian, 0, ImGui::CalcTextSize("DE"))) italian = false;
  return italian != before;
}

std::string count_text(std::uint64_t n, std::string_view suffix) {
  return std::to_string(n) + std::string(suffix);
}

void secondary_label(std::string_view text) {
  sized_text(text, 12, kSecondary, false, false);
}

void heading(std::string_view text, float size, std::optional<Rgb> ink) {
  if (ink) return sized_text(text, size, *ink, true, false);
  look::show_rich_text(look::semibold_text(std::string(text), size));  // the current text colour
}

void add_hint_text(std::string_view text, float size) {
  sized_text(text, size, kSecondary, false, true);
}

void same_line() {
  ImGui::SameLine();
}

void coloured_text(std::string_view text, float size, Rgb ink) {
  sized_text(text, size, ink, false, true);
}

void monospace_text(std::string_view text, float size, Rgb ink) {
  sized_text(text, size, ink, plattform::gui::fonts().mono, false);
}

ImFont* monospace_face() {
  ImFont* font = plattform::gui::fonts().mono;
  return font ? font : ImGui::GetFont();
}

void collapsible_text(const char* title, std::string_view text) {
  if (look::collapsing_header(title)) ImGui::TextWrapped("%.*s", static_cast<int>(text.size()), text.data());
}

void spaced_separator(float space) {
  ImGui::Dummy(ImVec2(0, space));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, space));
}

void separator_item(float height) {
  const float top = ImGui::GetCursorPosY();
  ImGui::SetCursorPosY(top + std::floor(height / 2));
  // The toolkit's line takes no room of its own; the item below holds the whole height.
  ImGui::Separator();
  ImGui::SetCursorPosY(top);
  ImGui::Dummy(ImVec2(0, height));
}

bool plain_tab(const char* label, bool selected) {
  if (!selected) ImGui::PushStyleColor(ImGuiCol_Text, colour(kTabText));
  const bool clicked = look::selectable(label, selected, 0, ImGui::CalcTextSize(label, nullptr, true));
  if (!selected) ImGui::PopStyleColor();
  return clicked;
}

void confirm_discard(bool& question, bool& discard) {
  const auto& fonts = plattform::gui::fonts();
  if (fonts.body) ImGui::PushFont(fonts.body);
  ImGui::TextUnformatted("Entwurf verwerfen?");
  if (fonts.body) ImGui::PopFont();
  if (look::button("Weiter prüfen")) question = false;
  ImGui::SameLine();
  if (look::button("Ja, verwerfen")) discard = true;
}

}  // namespace ortval::stuecke