#include "ortval-plan/src/fenster/bausatz/stuecke/entries.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

#include <imgui.h>

#include <string>

namespace ortval::stuecke {

bool drop_down_entries(std::size_t count, const std::function<std::string_view(std::size_t)>& label,
                       std::size_t& selected) {
  bool changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    ImGui::PushID(static_cast<int>(i));
    const std::string text(label(i));
    if (look::selectable(text.c_str(), i == selected) && i != selected) {
      selected = i;
      changed = true;
    }
    ImGui::PopID();
  }
  return changed;
}

namespace {

template <class Entry, class Label>
bool entries_labelled(std::span<const Entry> entries, Label label, std::size_t& selected) {
  return drop_down_entries(
      entries.size(), [&](std::size_t i) { return std::string_view(label(entries[i])); }, selected);
}

const std::string& itself(const std::string& s) {
  return s;
}

}  // namespace

bool site_feedback_entries(std::span<const baustelle::Point> points, std::size_t& selected) {
  return entries_labelled(
      points, [](const baustelle::Point& p) -> const std::string& { return p.title; }, selected);
}

bool account_model_entries(std::span<const std::string> models, std::size_t& selected) {
  return entries_labelled(models, itself, selected);
}

bool account_choice_entries(std::span<const std::string> accounts, std::size_t& selected) {
  return entries_labelled(accounts, itself, selected);
}

bool section_position_entries(std::span<const std::string> positions, std::size_t& selected) {
  return entries_labelled(positions, itself, selected);
}

bool bcf_topic_entries(std::span<const referenzen::Issue> topics, std::size_t& selected) {
  return entries_labelled(
      topics, [](const referenzen::Issue& t) -> const std::string& { return t.title; }, selected);
}

}  // namespace ortval::stuecke