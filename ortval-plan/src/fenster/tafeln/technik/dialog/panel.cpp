/*
 * Draws the side panel for lights and air outlets and edits the working state behind it. An item
 * is the point in the plan, and a node ties that point to a group and carries its value, bend and
 * optional via. Groups are not stored but collected from nodes and items whenever they are needed,
 * so an edit made high in the panel shows in the parts drawn after it. The view holds the selected
 * id, the kind and the current group, which select_service_point brings into line with each other.
 */
#include "ortval-plan/src/fenster/tafeln/technik/dialog/panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/bloecke/blocks.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/technik/dialog/toolbar.hpp"

namespace ortval::technik {

namespace {

constexpr ImU32 grey = look::col32(look::muted), dark = look::col32(look::text_navy);

// The font scale belongs to the whole window, so it is set just for this text: size 12 with a 16
// pixel font gives 0.75. It ends at 1, not at the earlier scale, so a call inside a block with its
// own scale would cancel that scale.
void sized(const std::string& text, float size, ImU32 colour) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

void gap(float h) {
  ImGui::Dummy(ImVec2(0, h));
}

gebaeude::Kind kind_of(bool air) {
  return air ? gebaeude::Kind::air : gebaeude::Kind::light;
}

// A node is found by id and kind together. The pointer leads into the vector, so it must not be
// kept across a call that may add or remove nodes. A null result means the point has no node of
// this kind.
Node* first_node(std::vector<Node>& nodes, std::uint32_t id, bool air) {
  auto it =
      std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.id == id && n.air == air; });
  return it == nodes.end() ? nullptr : &*it;
}

// Does nothing when the selected id no longer names a light or air outlet. The kind written is
// view.air, so it has to agree with the selected item. Group 0 is what the release button passes.
void assign_selected(ServicesViewState& view, ServicesWorkState& work, std::uint8_t group) {
  if (!selected_service_item(view, work)) return;
  assign_service_point(work.nodes, *view.selected_item, view.air, group);
}

}  // namespace

std::uint32_t service_kind_colour(bool air) {
  return air ? look::col32(look::air_orange) : look::col32(look::teal);
}

// The order of the nodes counts too, so a swap by move_service_point is a change even though no
// value differs.
bool services_work_changed(const ServicesWorkState& work) {
  return work.items != work.adopted_items || work.nodes != work.adopted_nodes;
}

// Returns null without a selection, and also when the id belongs to no light or air outlet, so
// callers must test it. The item's kind is not compared with view.air.
const gebaeude::Item* selected_service_item(const ServicesViewState& view, const ServicesWorkState& work) {
  if (!view.selected_item) return nullptr;
  for (const gebaeude::Item& it : work.items)
    if (it.id == *view.selected_item && (it.kind == gebaeude::Kind::light || it.kind == gebaeude::Kind::air))
      return &it;
  return nullptr;
}

const Node* service_node(const std::vector<Node>& nodes, std::uint32_t id, bool air) {
  auto it =
      std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.id == id && n.air == air; });
  return it == nodes.end() ? nullptr : &*it;
}

// The steps build on one another: the item is looked up by the id just stored, its kind sets
// view.air, and the node is then searched under that new kind. A point without a node leaves
// current_group alone, so it can be assigned to the group last worked on. Placing and dragging end
// here, so neither carries over to the new selection.
void select_service_point(ServicesViewState& view, const ServicesWorkState& work, std::uint32_t id) {
  view.selected_item = id;
  if (const gebaeude::Item* it = selected_service_item(view, work))
    view.air = it->kind == gebaeude::Kind::air;
  if (const Node* n = service_node(work.nodes, id, view.air)) view.current_group = n->group;
  view.placing = false;
  view.dragging_via = false;
}

std::string services_point_line(const ServicesViewState& view, const ServicesWorkState& work) {
  const gebaeude::Item* it = selected_service_item(view, work);
  if (!it) return "Im Grundriss einen Punkt setzen.";
  return point_label(it->kind == gebaeude::Kind::air, it->id) + "    ·    X " +
         format_fixed_comma(it->a.x, 2) + " m    Y " + format_fixed_comma(it->a.y, 2) + " m";
}

// Lists the existing groups in ascending order, then the lowest free number from 1 to 99 as a new
// one: groups 1 and 3 give 1, 3 and "+" 2. With no group yet, both 1 and 2 are offered as new.
// When all 99 are taken, nothing is added.
std::vector<GroupChoice> service_group_choices(const ServicesWorkState& work, bool air) {
  std::vector<std::uint8_t> numbers;
  for (const auto& [g, group] : collect_service_groups(work.nodes, work.items, air)) numbers.push_back(g);
  const std::size_t existing = numbers.size();
  for (std::uint8_t g = 1; g <= 99; ++g)
    if (std::find(numbers.begin(), numbers.end(), g) == numbers.end()) {
      numbers.push_back(g);
      break;
    }
  if (numbers.size() == 1 && existing == 0) numbers.push_back(2);
  std::vector<GroupChoice> out;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out.push_back(
        {numbers[i],
         i < existing ? group_label(air, numbers[i]) : "+  " + group_label(air, numbers[i]) + " anlegen"});
  return out;
}

// The test for changes covers both kinds and every group, while the figures belong to the current
// group alone. An edit elsewhere therefore shows the line with equal figures on both sides.
std::optional<std::string> services_comparison_line(const ServicesViewState& view,
                                                    const ServicesWorkState& work) {
  if (!services_work_changed(work)) return std::nullopt;
  const auto now = collect_service_groups(work.nodes, work.items, view.air);
  const auto was = collect_service_groups(work.adopted_nodes, work.adopted_items, view.air);
  // A group missing on one side counts as zero, so a newly created group reads as growing from 0.
  const auto figures = [&](const std::map<std::uint8_t, ServiceGroup>& groups) {
    auto g = groups.find(view.current_group);
    return g == groups.end() ? std::pair{0.0, 0.0} : std::pair{g->second.value_sum, g->second.length_sum};
  };
  const auto [v0, l0] = figures(was);
  const auto [v1, l1] = figures(now);
  return format_service_value(v0, view.air) + " → " + format_service_value(v1, view.air) + "    ·    " +
         format_length_m(l0) + " → " + format_length_m(l1);
}

// Forward means towards the start of the route. With members 4, 7, 9 and point 9 selected, k is 2,
// and forward swaps its node with that of 7. Both ends are refused, as is a point outside the
// current group, and `work` then stays untouched.
bool move_service_point(ServicesViewState& view, ServicesWorkState& work, bool forward) {
  if (!view.selected_item) return false;
  const auto groups = collect_service_groups(work.nodes, work.items, view.air);
  auto g = groups.find(view.current_group);
  if (g == groups.end()) return false;
  const auto& members = g->second.member_ids;
  auto at = std::find(members.begin(), members.end(), *view.selected_item);
  if (at == members.end()) return false;
  const std::size_t k = static_cast<std::size_t>(at - members.begin());
  if (forward ? k == 0 : k + 1 >= members.size()) return false;
  Node* a = first_node(work.nodes, members[k], view.air);
  Node* b = first_node(work.nodes, members[forward ? k - 1 : k + 1], view.air);
  if (!a || !b) return false;
  std::swap(*a, *b);
  // Both points now follow a different predecessor, and a via placed for the old section would
  // bend the new one. After the swap `a` and `b` still mark the same two places, so both are
  // cleared.
  a->via.reset();
  b->via.reset();
  return true;
}

// Membership is asked of the collected groups, not of the nodes, so a point that has a node but
// appears in no group still counts as open.
std::vector<std::uint32_t> open_service_points(const ServicesWorkState& work, bool air) {
  std::vector<std::uint32_t> out;
  const auto groups = collect_service_groups(work.nodes, work.items, air);
  for (const gebaeude::Item& it : work.items) {
    if (it.kind != kind_of(air)) continue;
    const bool member = std::any_of(groups.begin(), groups.end(), [&](const auto& kv) {
      return std::find(kv.second.member_ids.begin(), kv.second.member_ids.end(), it.id) !=
             kv.second.member_ids.end();
    });
    if (!member) out.push_back(it.id);
  }
  return out;
}

// The list of open ids is complete before the first assignment, so changes to work.nodes do not
// disturb the loop. Points are assigned in the order of work.items.
void assign_open_service_points(const ServicesViewState& view, ServicesWorkState& work) {
  for (std::uint32_t id : open_service_points(work, view.air))
    assign_service_point(work.nodes, id, view.air, view.current_group);
}

std::string service_group_line(bool air, std::uint8_t number, const ServiceGroup& group) {
  return group_label(air, number) + "     ·     " + std::to_string(group.member_ids.size()) +
         " Pkt.     ·     " + format_service_value(group.value_sum, air) + "     ·     " +
         format_length_m(group.length_sum);
}

// Takes the index, counted from 0, of the point where the section ends: k = 1 gives "Abschnitt 1 →
// 2".
std::string section_caption(std::size_t k) {
  return "Abschnitt " + std::to_string(k) + " → " + std::to_string(k + 1);
}

bool compact_button(float width, const std::string& text, bool enabled, bool selected) {
  return netz::fixed_width_button(width, text, enabled, selected);
}

void show_group_choices(ServicesViewState& view, ServicesWorkState& work) {
  const Node* own = view.selected_item ? service_node(work.nodes, *view.selected_item, view.air) : nullptr;
  for (const GroupChoice& c : service_group_choices(work, view.air)) {
    if (look::selectable(c.text.c_str(), own && own->group == c.group)) {
      // Set even without a selected point; the choice then just switches the group shown, since
      // assign_selected does nothing.
      view.current_group = c.group;
      assign_selected(view, work, c.group);
    }
  }
  if (own) {
    stuecke::spaced_separator(6);
    if (look::button("Zuordnung lösen")) assign_selected(view, work, 0);
  }
}

void show_group_and_value_rows(ServicesViewState& view, ServicesWorkState& work) {
  const bool air = view.air;
  const gebaeude::Item* item = selected_service_item(view, work);
  const Node* node = item ? service_node(work.nodes, item->id, air) : nullptr;
  // A selected point outside every group reads "Offen"; without a selection the current group shows.
  rahmen::RoutePoint point;
  if (node) point.group = node->group;
  rahmen::show_route_group_pick(
      air ? "Luftsystem" : "Stromkreis", point, view.current_group, air, item != nullptr, [&] {
        show_group_choices(view, work);
      });
  // Drawn after the popup, which may have assigned or released the point.
  show_services_group_table(view, work);
}

// The column works on copies of the values. Afterwards the chosen point's value alone is written
// back to its node, so without a chosen point that has a node nothing in `work` changes.
void show_services_group_table(ServicesViewState& view, ServicesWorkState& work) {
  const bool air = view.air;
  // Every point of the kind is a row keyed by its item id; its node's value is the row's value.
  std::vector<bloecke::GroupValue> groups;
  for (const Node& n : work.nodes)
    if (n.air == air) groups.push_back({n.id, n.value});
  const gebaeude::Item* item = selected_service_item(view, work);
  std::optional<std::uint32_t> chosen;
  if (item && service_node(work.nodes, item->id, air)) chosen = item->id;
  bloecke::show_group_value_column(ImGui::GetContentRegionAvail().x, air, chosen, groups);
  if (!chosen) return;
  for (const bloecke::GroupValue& g : groups)
    if (g.id == *chosen) {
      // The result needs no null test: this row was made from a node of the same id and kind, and
      // work.nodes has not changed since.
      first_node(work.nodes, g.id, air)->value = g.value;
      break;
    }
}

void show_route_heading(bool air, std::uint8_t group) {
  sized("Trassenverlauf", 15, dark);
  network_system_badge(air, group, air ? look::air_orange : look::teal);
}

void show_route_points(ServicesViewState& view, const ServicesWorkState& work, const ServiceGroup& g) {
  const bool air = view.air;
  // Six points give 6 × 34 = 204; seven would give 238 and are held at 207, with the rest reached
  // by scrolling.
  const float rows_h = std::min(207.0f, 34.0f * static_cast<float>(g.member_ids.size()));
  const std::string key = "technik_route_" + std::to_string(view.current_group) + (air ? "_air" : "_light");
  if (ImGui::BeginChild(key.c_str(), ImVec2(0, rows_h), false)) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (std::size_t k = 0; k < g.member_ids.size(); ++k) {
      const std::uint32_t id = g.member_ids[k];
      const bool selected = view.selected_item == id;
      // Read before the button, which moves the cursor on; the row is then painted over the
      // button's area from this corner.
      const ImVec2 at = ImGui::GetCursorScreenPos();
      const float w = ImGui::GetContentRegionAvail().x;
      ImGui::PushID(static_cast<int>(id));
      if (ImGui::InvisibleButton("row", ImVec2(w, 34))) select_service_point(view, work, id);
      const bool hovered = ImGui::IsItemHovered();
      ImGui::PopID();
      // Hover is known once the button exists, and the fill has to enter the draw list before disc
      // and texts or it would cover them.
      if (selected || hovered)
        draw->AddRectFilled(at,
                            ImVec2(at.x + w, at.y + 34),
                            selected ? look::col32(look::pale_teal) : look::col32(look::pale_grey_blue),
                            5);
      const ImVec2 disc(at.x + 16, at.y + 17);
      draw->AddCircleFilled(disc, 10, selected ? service_kind_colour(air) : look::col32(look::disc_idle));
      const std::string n = std::to_string(k + 1);
      draw->AddText(ImGui::GetFont(),
                    11,
                    ImVec2(disc.x - 3 * n.size(), disc.y - 6),
                    selected ? look::col32(look::white) : grey,
                    n.c_str());
      draw->AddText(ImGui::GetFont(), 13, ImVec2(at.x + 37, at.y + 10), dark, point_label(air, id).c_str());
      // The route at index k leads to point k from the one before it, so the first point has no
      // length.
      const std::string length = k == 0 ? "Start" : format_length_m(route_length(g.routes[k]));
      draw->AddText(ImGui::GetFont(), 12, ImVec2(at.x + 92, at.y + 11), grey, length.c_str());
      const Node* m = service_node(work.nodes, id, air);
      const std::string value = format_service_value(m ? m->value : 0.0, air);
      const float vw = ImGui::GetFont()->CalcTextSizeA(12, 1e9f, 0, value.c_str()).x;
      draw->AddText(ImGui::GetFont(),
                    12,
                    ImVec2(at.x + w - 8 - vw, at.y + 11),
                    service_kind_colour(air),
                    value.c_str());
    }
  }
  ImGui::EndChild();
}

// True means forward, false backward, and empty no click. The move itself is left to the caller,
// which still draws from the old order.
std::optional<bool> show_order_buttons(std::size_t k, std::size_t count) {
  std::optional<bool> move;
  const float half = (ImGui::GetContentRegionAvail().x - 8) / 2;
  if (compact_button(half, "Nach vorn", k > 0, false)) move = true;
  ImGui::SameLine();
  if (compact_button(half, "Nach hinten", k + 1 < count, false)) move = false;
  return move;
}

void show_bend_choice(Bend& bend) {
  static constexpr knoepfe::ChoiceEntry forms[] = {{std::uint8_t(Bend::across), "X → Y"},
                                                   {std::uint8_t(Bend::down), "Y → X"},
                                                   {std::uint8_t(Bend::direct), "Direkt"}};
  auto form = static_cast<std::uint8_t>(bend);
  if (knoepfe::choice_row(form, forms)) bend = static_cast<Bend>(form);
}

void show_point_labels(ServicesViewState& view, const ServicesWorkState& work,
                       const std::vector<std::uint32_t>& points) {
  for (std::uint32_t id : points) {
    ImGui::PushID(static_cast<int>(id));
    const std::string label = point_label(view.air, id);
    if (look::selectable(label.c_str(), view.selected_item == id, 0, ImGui::CalcTextSize(label.c_str())))
      select_service_point(view, work, id);
    ImGui::SameLine();
    ImGui::PopID();
  }
  // Ends the line held open by the last SameLine; otherwise the next widget would land beside the
  // labels.
  ImGui::NewLine();
}

void show_services_panel(ServicesViewState& view, ServicesWorkState& work) {
  const bool air = view.air;
  sized(air ? "Luftauslass" : "Leuchte", 19, dark);
  sized(services_point_line(view, work), 12, grey);
  gap(6);

  show_group_and_value_rows(view, work);
  // Looked up after the rows above, because their popup may have assigned or released the point.
  const gebaeude::Item* item = selected_service_item(view, work);
  const Node* node = item ? service_node(work.nodes, item->id, air) : nullptr;
  if (item && !node) {
    const std::string label = group_label(air, view.current_group) + " zuordnen";
    if (look::semi_choice_button(ImGui::GetContentRegionAvail().x, label, true).clicked)
      assign_service_point(work.nodes, item->id, air, view.current_group);
  }
  if (auto line = services_comparison_line(view, work)) sized(*line, 12, dark);
  gap(6);
  stuecke::spaced_separator(6);
  gap(5);

  show_route_heading(air, view.current_group);
  const auto groups = collect_service_groups(work.nodes, work.items, air);
  const auto current = groups.find(view.current_group);
  std::optional<bool> move;  // true: forward
  if (current != groups.end() && !current->second.member_ids.empty()) {
    const ServiceGroup& g = current->second;
    show_route_points(view, work, g);
    // A click in the list above may have changed the selection, so it is searched afresh. A point
    // that is open or in another group is not found, and the order buttons stay away.
    auto at = view.selected_item ? std::find(g.member_ids.begin(), g.member_ids.end(), *view.selected_item)
                                 : g.member_ids.end();
    if (at != g.member_ids.end()) {
      const std::size_t k = static_cast<std::size_t>(at - g.member_ids.begin());
      move = show_order_buttons(k, g.member_ids.size());
      gap(5);
      if (k == 0) {
        sized("Startpunkt der Trasse. Für den Verlauf den nächsten Punkt wählen.", 12, grey);
      } else if (Node* m = first_node(work.nodes, *at, air)) {
        sized(section_caption(k), 12, dark);
        show_bend_choice(m->bend);
        if (m->via && look::button("Zwischenpunkt entfernen")) m->via.reset();
        sized("Die Raute im Plan verschiebt den Zwischenpunkt im 5-cm-Raster.", 12, grey);
      }
    }
  } else {
    sized("Punkte derselben Gruppe verbinden sich in der Reihenfolge ihrer Zuordnung.", 12, grey);
  }
  // Carried out after the section is drawn, so that its caption and bend still match the order the
  // buttons were drawn for. The group list below is collected again and shows the new order's
  // lengths.
  if (move) move_service_point(view, work, *move);

  gap(6);
  ImGui::Separator();
  gap(4);
  sized(air ? "Luftsysteme" : "Stromkreise", 15, dark);
  // Set by hand for the whole list, as `sized` would put the scale back to 1 after its text.
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  for (const auto& [number, group] : collect_service_groups(work.nodes, work.items, air)) {
    ImGui::PushID(number);
    // The row comes first in the condition so that it is drawn even for an empty group; the second
    // test keeps front() from an empty list.
    if (look::selectable(service_group_line(air, number, group).c_str(), number == view.current_group) &&
        !group.member_ids.empty())
      select_service_point(view, work, group.member_ids.front());
    ImGui::PopID();
  }
  ImGui::SetWindowFontScale(1);
  const std::vector<std::uint32_t> open = open_service_points(work, air);
  if (!open.empty()) {
    sized("Noch offen   ·   " + std::to_string(open.size()), 12, dark);
    show_point_labels(view, work, open);
    if (look::button(("Alle offenen zu " + group_label(air, view.current_group)).c_str()))
      assign_open_service_points(view, work);
  }
  gap(6);
  sized("Länge zwischen den Punkten in dieser Ebene, ohne Zuleitung und Steigstrecken.", 12, grey);
}

}  // namespace ortval::technik
