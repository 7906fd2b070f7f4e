/*
 * Provides small building blocks for dialogs: storey choice and labels, the bindings header, the
 * north rotation, the lens value table and a two-column layout. The storey functions share
 * storeys_of and therefore agree on which indices exist. The editing functions write only to the
 * references they are given and return whether something was picked or changed.
 */
#include "ortval-plan/src/fenster/bausatz/felder/pieces.hpp"

#include <imgui.h>

#include <algorithm>
#include <limits>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::felder {
namespace {

const ImVec4 grey = look::vec4(look::muted);
const ImVec4 ink = look::vec4(look::text_navy);

// The scale is relative to the current font, so size 20 on a 16-point font gives 1.25. The text
// goes through "%s", so a percent sign in it is not taken as a format.
void sized_text(float size, const std::string& text, const ImVec4& colour) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextColored(colour, "%s", text.c_str());
  ImGui::SetWindowFontScale(1.0f);
}

// A model without a house counts as one storey, so index 0 can be offered and labelled there too.
std::size_t storeys_of(const projekt::Book& model) {
  return model.house ? model.house->levels.size() : 1;
}

}  // namespace

bool show_storey_picker(const projekt::Book& model, std::size_t current, std::size_t& choice) {
  bool picked = false;
  for (std::size_t n = 0; n < storeys_of(model); ++n) {
    // Storeys may have equal labels; the index keeps their ids apart.
    ImGui::PushID(static_cast<int>(n));
    if (look::selectable(gebaeude::storey_label(model, n).c_str(), n == current)) {
      // Written only on a pick, otherwise choice keeps its old value. Picking the current storey
      // again also returns true.
      choice = n;
      picked = true;
    }
    ImGui::PopID();
  }
  return picked;
}

// The result has one entry per model in the same order, so callers can match them by index. For n
// = 2, a model with three storeys yields a label, while one with a single storey or a null pointer
// yields an empty entry.
std::vector<std::optional<std::string>> storey_label_in(const std::vector<const projekt::Book*>& models,
                                                        std::size_t n) {
  std::vector<std::optional<std::string>> out;
  for (const projekt::Book* m : models)
    out.push_back(m && n < storeys_of(*m) ? std::optional(gebaeude::storey_label(*m, n)) : std::nullopt);
  return out;
}

std::string bindings_header_line(const projekt::Book& model) {
  const std::size_t active = projekt::active_storey(model);
  return gebaeude::storey_label(model, active) + "   ·   " + std::to_string(model.constraints.size()) +
         " Bindungen im Projekt";
}

void show_bindings_header(const projekt::Book& model, const std::function<void()>& actions,
                          float actions_width) {
  sized_text(20, "Maßbindungen", ink);
  sized_text(12, bindings_header_line(model), grey);
  if (!actions) return;
  ImGui::SameLine();
  // Right-aligns the actions without covering the header line: with the content edge at 400 and a
  // width of 120 they start at 280, but if the cursor is already at 310 they stay there.
  ImGui::SetCursorPosX(
      std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - actions_width));
  actions();
}

bool show_north_rotation(double& degrees) {
  ImGui::AlignTextToFramePadding();
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::TextColored(grey, "Drehung zu Nord");
  ImGui::SetWindowFontScale(1);
  ImGui::SameLine();
  const double lo = -360, hi = 360;
  return plattform::gui::comma_drag_field("##nordrichtung", degrees, lo, hi, 0.05, 5, {}, "°");
}

bool show_lens_fields(std::array<double, 8>& values) {
  if (!ImGui::BeginTable("##werte", 2, ImGuiTableFlags_SizingStretchProp)) return false;
  bool changed = false;
  // Infinite bounds leave the values unlimited, negative ones included.
  const double inf = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The first four values move by 0.1 with three decimals, the rest by 0.0001 with six. The
    // order of the array must therefore match this split as well as lens_labels.
    const bool pixels = i < 4;
    const int places = pixels ? 3 : 6;
    ImGui::TableNextColumn();
    sized_text(12, lens_labels[i], grey);
    ImGui::TableNextColumn();
    ImGui::PushID(static_cast<int>(i));
    double v = values[i];
    if (plattform::gui::decimal_drag_field("##wert",
                                           v,
                                           -inf,
                                           inf,
                                           pixels ? 0.1 : 0.0001,
                                           grundlage::text::decimal_comma(v, places),
                                           140,
                                           ImGui::GetFrameHeight(),
                                           false,
                                           places)) {
      values[i] = v;
      changed = true;
    }
    ImGui::PopID();
  }
  ImGui::EndTable();
  return changed;
}

// Items with an odd index go beside their predecessor at half the width, so an odd count leaves
// the last one alone on the left. Each item must hold a callable, since calling an empty
// std::function throws.
void show_in_pairs(const std::vector<std::function<void()>>& items) {
  const float half = ImGui::GetContentRegionAvail().x / 2;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Lets the items use the same widget ids without colliding.
    ImGui::PushID(static_cast<int>(i));
    if (i % 2 == 1) ImGui::SameLine(half);
    // The group makes an item of several lines count as one, so the partner's SameLine returns to
    // its top rather than to its last line.
    ImGui::BeginGroup();
    items[i]();
    ImGui::EndGroup();
    ImGui::PopID();
  }
}

}  // namespace ortval::felder
