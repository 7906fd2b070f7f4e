/*
 * Draws the profile panels' rows afresh in each frame and writes what the user picks into state
 * the caller hands in. Widths and closed box texts come from small functions without toolkit
 * calls, which the drawing functions ask just before they open a box. An edge step only fills a
 * request, whereas a source choice changes the body state at once through `choose_body_source`.
 * Lists passed as callbacks run only while their box is open, between `begin_combo` and
 * `EndCombo`.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/profile_rows.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"

namespace ortval::rahmen {

std::string_view profile_panel_title(bool compact) {
  return compact ? "Profile" : "Profile zeichnen";
}
float profile_version_box_width(bool compact) {
  return compact ? 146 : 202;
}

// `title` counts only with a chosen version; without one it is ignored, even when it is not empty.
std::string profile_version_closed(const std::optional<std::size_t>& chosen, std::string_view title) {
  return chosen ? std::string(title) : "Neues Profil";
}

void show_profile_panel_header(const ProfileHeaderState& s, bool blocked, const Body& version_list,
                               const Body& actions) {
  // One row, at least 32 points high, its pieces centred in its height: the title, the storey beside it,
  // the profile box and the actions. Each piece is placed on its own, so none lowers the row.
  constexpr float row = 32;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  float x = start.x;
  // Centres a piece of the given height in the row: a height of 20 starts (32 - 20) / 2 = 6 points
  // down. A piece taller than the row starts at its top instead of above it.
  const auto place = [&](float height) {
    ImGui::SetCursorScreenPos(ImVec2(x, start.y + std::max(0.0f, (row - height) / 2)));
  };
  // Reads the rectangle of the last item, so it has to run directly after the piece it measures.
  const auto after = [&] { x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x; };
  place(20);
  text(profile_panel_title(s.compact), 20, kInk, true);
  after();
  place(13);
  text(s.storey_name, 13, kSlate);
  after();
  if (!blocked) {
    place(ImGui::GetFrameHeight());
    ImGui::SetNextItemWidth(profile_version_box_width(s.compact));
    const std::string closed = profile_version_closed(s.chosen, s.title);
    const bool open = look::begin_combo("##Profilstand", closed.c_str());
    // Comes before the list is drawn, because the entries in the open box would become the last
    // item and `x` would follow them.
    after();
    if (open) {
      if (version_list) version_list();
      ImGui::EndCombo();
    }
  } else if (s.preview_shown) {
    place(15);
    text("Vorschau", 15, kTeal, true);
    after();
  }
  // Hands the end of the left pieces to the group as its cursor. The group takes the larger of
  // this x and its right-aligned one, so in a narrow panel the actions follow the pieces and do
  // not cover them.
  ImGui::SetCursorScreenPos(ImVec2(x, start.y));
  right_aligned_group(
      "Profilkopf",
      [&] {
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x,
                                         start.y + std::max(0.0f, (row - ImGui::GetFrameHeight()) / 2)));
        if (actions) actions();
      },
      true);
  // The pieces were placed freely, so the cursor returns to the start and one empty item claims
  // the 32 points. What follows begins below the row.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(0, row));
}

void show_profile_storey_row(std::string_view storey_name, const Body& storey_list) {
  ImGui::AlignTextToFramePadding();
  text("Geschoss", 12, kSlate);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(151);
  const std::string closed(storey_name);
  if (look::begin_combo("##Profilgeschoss", closed.c_str())) {
    if (storey_list) storey_list();
    ImGui::EndCombo();
  }
}

EdgeSelection step_edge(const EdgeSelection& e, std::size_t count, bool forward) {
  // Guards the modulo below, which is undefined for a count of 0. Going back adds `count - 1`,
  // since subtracting 1 from an unsigned 0 would wrap: with 4 edges, edge 0 steps back to (0 + 3)
  // % 4 = 3, and edge 3 steps forward to 0.
  if (count == 0) return e;
  return {e.ring, forward ? (e.edge + 1) % count : (e.edge + count - 1) % count};
}

float profile_edge_box_width(float available) {
  // Leaves 78 points of the row beside the box, but holds the box at 144: 300 available give 222,
  // and anything below 222 gives 144.
  return std::max(available - 78, 144.0f);
}

void show_profile_edge_row(std::string_view closed, const std::optional<EdgeSelection>& current,
                           const std::vector<std::size_t>& ring_edges, std::optional<EdgeSelection>& request,
                           const Body& edge_list) {
  ImGui::SetNextItemWidth(profile_edge_box_width(ImGui::GetContentRegionAvail().x));
  // `begin_combo` takes a C string and a view need not end in a zero byte, hence the copy.
  const std::string shown(closed);
  if (look::begin_combo("##Profilkante", shown.c_str())) {
    if (edge_list) edge_list();
    ImGui::EndCombo();
  }
  // A selection can outlive its ring, for instance when a hole has gone; then the row ends after
  // the box and `request` stays as it was.
  if (!current || current->ring >= ring_edges.size()) return;
  const std::size_t count = ring_edges[current->ring];
  ImGui::SameLine();
  // Only `request` changes here. `current` keeps the old edge until the caller acts on the
  // request.
  if (look::button("‹")) request = step_edge(*current, count, false);
  ImGui::SameLine();
  if (look::button("›")) request = step_edge(*current, count, true);
}

float body_source_box_width(float available) {
  // With 300 points available the box gets 196; below 229 the minimum of 125 takes over.
  return std::max(available - 104, 125.0f);
}

std::string body_source_closed(const std::optional<std::string>& chosen_title, bool cross_section) {
  if (chosen_title) return *chosen_title;
  return cross_section ? "Profil wählen" : "Leitweg wählen";
}

void choose_body_source(BodyPanelState& s, const std::string& key, const profil::Drawing& drawing,
                        bool cross_section,
                        const std::function<std::string(const profil::Body&)>& derive_name) {
  if (cross_section) {
    // Has to be worked out before the sketch is overwritten, since it compares the new key with
    // the old one. Picking the same drawing again therefore keeps a base height the user has
    // changed.
    const bool takes_defaults = !s.editing_stored && key != s.body.sketch && s.body.name == s.derived_name;
    s.body.sketch = key;
    if (takes_defaults) {
      s.body.form.base = drawing.z;
      // Runs after sketch and base are set, so the naming sees the new values. Keeping the result
      // in `derived_name` as well is what lets the next choice tell an untouched name from a typed
      // one.
      if (derive_name) {
        s.derived_name = derive_name(s.body);
        s.body.name = s.derived_name;
      }
    }
  } else {
    s.body.guide = key;
  }
  s.view = PreviewView{};
}

void show_body_source_row(std::string_view caption, const std::vector<SourceDrawing>& drawings,
                          bool cross_section, BodyPanelState& s,
                          const std::function<std::string(const profil::Body&)>& derive_name,
                          const SourceList& list) {
  // Both source rows use the same combo label, so this prefix gives each its own identity when
  // they stand in one panel.
  ImGui::PushID(cross_section ? "querschnitt" : "leitweg");
  // The caption's box is 90 × 26 points, the text centred in its height as beside a frame.
  ImGui::BeginGroup();
  const ImVec2 box = ImGui::GetCursorPos();
  ImGui::SetCursorPosY(box.y + std::max(0.0f, (26 - ImGui::GetFrameHeight()) / 2));
  ImGui::AlignTextToFramePadding();
  one_line_text(caption, 13, kSlate, 90);
  // Back to the box's corner, so that the empty item spans the full 90 × 26 points and the group
  // has that size for short captions too.
  ImGui::SetCursorPos(box);
  ImGui::Dummy(ImVec2(90, 26));
  ImGui::EndGroup();
  ImGui::SameLine();
  // One arm is an object and the other a temporary, so the result is a copy that the reference
  // keeps alive. It holds the old key while a choice below changes `s`.
  const std::string& chosen_key = cross_section ? s.body.sketch : s.body.guide.value_or(std::string());
  std::optional<std::string> chosen_title;
  // An empty key matches no drawing, and a key whose drawing is no longer in the list leaves the
  // title unset, so the box shows its prompt.
  for (const SourceDrawing& d : drawings)
    if (d.drawing && d.key == chosen_key && !chosen_key.empty()) chosen_title = d.drawing->title;
  ImGui::SetNextItemWidth(body_source_box_width(ImGui::GetContentRegionAvail().x));
  const std::string closed = body_source_closed(chosen_title, cross_section);
  if (look::begin_combo("##Profilkörper · Quelle", closed.c_str())) {
    if (list) {
      // The returned key is looked up among `drawings`; one that is not there changes nothing.
      if (const std::optional<std::string> key = list(chosen_key))
        for (const SourceDrawing& d : drawings)
          if (d.drawing && d.key == *key)
            choose_body_source(s, d.key, *d.drawing, cross_section, derive_name);
    } else {
      for (const SourceDrawing& d : drawings) {
        if (!d.drawing) continue;
        // Drawings may share a title, so the key tells their entries apart.
        ImGui::PushID(d.key.c_str());
        if (look::selectable(d.drawing->title.c_str(), d.key == chosen_key))
          choose_body_source(s, d.key, *d.drawing, cross_section, derive_name);
        if (!d.hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", d.hover.c_str());
        ImGui::PopID();
      }
    }
    ImGui::EndCombo();
  }
  ImGui::PopID();
}

}  // namespace ortval::rahmen
