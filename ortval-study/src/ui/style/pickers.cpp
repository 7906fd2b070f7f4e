/*
 * Draws the entries of the pickers and the version field as ImGui items, writing the user's choice
 * back through a reference. The three pickers differ just in where a label comes from and share
 * one template for the rest. A true result means the referenced value now differs from what the
 * caller passed in.
 */
#include "ortval-study/src/ui/style/pickers.hpp"

#include <algorithm>

#include "imgui.h"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

template <class Label>
bool entries(std::size_t& picked, std::size_t count, Label label) {
  bool changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    // ImGui derives an item's id from its label, so the index keeps entries of equal text apart.
    ImGui::PushID(int(i));
    const std::string text = label(i);
    if (ImGui::Selectable(text.c_str(), i == picked) && i != picked) {
      picked = i;
      changed = true;
    }
    ImGui::PopID();
    note_item_place(text);
  }
  return changed;
}

}  // namespace

bool variant_picker_entries(std::size_t& picked, std::span<const records::Case> variants) {
  return entries(picked, variants.size(), [&](std::size_t i) { return variants[i].name; });
}

bool text_picker_entries(std::size_t& picked, std::span<const std::string> texts) {
  return entries(picked, texts.size(), [&](std::size_t i) { return texts[i]; });
}

bool structure_picker_entries(std::size_t& picked, const std::array<std::string, 3>& labels) {
  return entries(picked, labels.size(), [&](std::size_t i) { return labels[i]; });
}

bool show_version_field(bool italian, std::uint64_t& version) {
  ImGui::TextUnformatted(italian ? "Versione" : "Version");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-1);
  // Clamped before narrowing, so a large stored number cannot overflow int: 250000 shows as 99999,
  // 0 as 1.
  int v = int(std::clamp<std::uint64_t>(version, 1, 99999));
  const bool edited = ImGui::DragInt("##version", &v, 0.25f, 1, 99999, "%d", ImGuiSliderFlags_AlwaysClamp);
  note_item_place("version");
  // Without an edit the stored version stays as it was, even outside the range.
  if (!edited) return false;
  const auto clamped = std::uint64_t(std::clamp(v, 1, 99999));
  const bool changed = clamped != version;
  version = clamped;
  return changed;
}

}  // namespace studie::ui
