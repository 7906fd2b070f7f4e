/*
 * Lays out the body of the structure window and lists how the working copy differs from the
 * baseline. The editor columns are drawn before the list is computed, so an edit made in a frame
 * shows in that frame's list and count. The footer leads only to the two request flags; applying
 * and closing happen elsewhere.
 */
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/window.hpp"

#include <algorithm>
#include <set>

#include <imgui.h>

#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

namespace ortval::gliederung {

// A screen of 1366 × 768 gives 920 (1280 is cut off) and 516; one of 1000 × 400 gives 914 and 212.
std::pair<float, float> structure_window_size(float screen_width, float screen_height) {
  return {std::clamp(screen_width - 86.0f, 530.0f, 920.0f),
          std::clamp(screen_height - 252.0f, 212.0f, 520.0f)};
}

std::vector<std::string> describe_structure_changes(const StructureDialog& d) {
  const Structure& saved = d.baseline;
  const Structure& edited = d.structure;
  std::vector<std::string> lines;
  for (const auto& [id, node] : edited.nodes) {
    auto old = saved.nodes.find(id);
    // An area is listed when its own entry differs. After a rename the areas below it get no line
    // of their own, although their paths read differently too.
    if (old == saved.nodes.end())
      lines.push_back("Neu · " + structure_path_label(edited, id));
    else if (!(old->second == node))
      lines.push_back(structure_path_label(saved, id) + " → " + structure_path_label(edited, id));
  }
  for (const auto& [id, node] : saved.nodes)
    if (!edited.nodes.contains(id)) lines.push_back("Entfernt · " + structure_path_label(saved, id));
  // The union of both key sets, so that objects newly assigned and objects released are both
  // visited, each once and in order.
  std::set<std::string> keys;
  for (const auto& [key, area] : saved.assignments) keys.insert(key);
  for (const auto& [key, area] : edited.assignments) keys.insert(key);
  const auto area_text = [](const Structure& s, const std::string& key) {
    auto a = s.assignments.find(key);
    return a == s.assignments.end() ? std::string("frei") : structure_path_label(s, a->second);
  };
  for (const std::string& key : keys) {
    auto before = saved.assignments.find(key);
    auto after = edited.assignments.find(key);
    // Compares area ids, not paths, so renaming an area does not count as reassigning its objects.
    // A key present in just one copy is a change.
    const bool same = before != saved.assignments.end() && after != edited.assignments.end()
                          ? before->second == after->second
                          : before == saved.assignments.end() && after == edited.assignments.end();
    if (same) continue;
    auto label = d.labels.find(key);
    // An object without a label is listed under its reference.
    lines.push_back((label != d.labels.end() ? label->second : key) + "  ·  " + area_text(saved, key) +
                    " → " + area_text(edited, key));
  }
  return lines;
}

void show_project_structure_window(StructureDialog& d, float screen_width, float screen_height) {
  namespace pieces = stuecke;
  const auto [min_width, editor_height] = structure_window_size(screen_width, screen_height);
  // Has no height; it only keeps the content from getting narrower than the minimum width.
  ImGui::Dummy(ImVec2(min_width, 0));
  pieces::heading("Projektstruktur", 21);
  pieces::secondary_label(
      "Geschosse und Räume zuordnen. Öffnungen folgen ihrer Wand, solange sie keinen eigenen Bezug haben.");
  pieces::spaced_separator(6);
  // The editor keeps its height where the window then fits the program window; on a low screen it gives way
  // to the change list and the footer below it, so that they stay in view.
  rahmen::fitted_sized_content("projektstruktur-inhalt", editor_height, 130, 212, [&](float height) {
    show_structure_columns(d, height);
    pieces::spaced_separator(6);
    if (!d.message.empty()) pieces::heading(d.message, 13, pieces::kWarning);
    const std::vector<std::string> changes = describe_structure_changes(d);
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // Room for at least one line, and at most 54 px; beyond that the child window scrolls. With 18
    // px lines, no change takes 18 px, two take 36, five take 54.
    const float list_height =
        std::min(54.0f, line * static_cast<float>(std::max<std::size_t>(changes.size(), 1)));
    if (ImGui::BeginChild("Bereiche-Änderungen", ImVec2(0, list_height)))
      for (const std::string& text : changes) pieces::secondary_label(text);
    // ImGui wants EndChild after every BeginChild, even one that returned false.
    ImGui::EndChild();
    bool apply = false, close = false;
    pieces::structure_change_count(changes.size(), apply, close);
    pieces::raise(d.apply_requested, apply);
    pieces::raise(d.close_requested, close);
  });
}

}  // namespace ortval::gliederung
