/*
 * Draws the property column of the network editor and holds the edit functions behind its widgets.
 * show_network_dialog runs once per frame: first the strand row and, while drawing, the settings
 * for new points, then a hint or the block for the selected element, and last the findings list.
 * One selection id serves both points and links, and it is looked up among the points first. The
 * widgets write straight into the editor's network, whereas the passed check is read-only and was
 * made before these edits, so sums, rooms and findings catch up in the next frame. Functions that
 * erase an element also clear the selection.
 */
#include "ortval-plan/src/fenster/tafeln/netze/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/menge/menge.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/netze/koordination/coordination.hpp"

namespace ortval::netze {

namespace {

// `before`, v with `places` decimals and a decimal comma (signed with `plus`), then `after`.
std::string fmt(std::string_view before, double v, int places, std::string_view after = {},
                bool plus = false) {
  return std::string(before) + grundlage::text::decimal_comma(v, places, grundlage::text::Zeros::keep, plus) +
         std::string(after);
}

// Elevation added to a point's height above its floor, so that points on different storeys can be
// compared. Without a house or levels it is 0. An index past the end uses the last level: with 3
// levels, ix 7 is read as 2. The empty test has to come first, because size() - 1 would wrap
// around on an empty list.
double storey_base(const projekt::Book& model, std::uint64_t ix) {
  if (!model.house || model.house->levels.empty()) return 0.0;
  const std::size_t last = model.house->levels.size() - 1;
  return bezug::storey_elevation(*model.house, std::min<std::uint64_t>(ix, last));
}

// Walks all links and stops at the first one that starts or ends at the point. show_point_block
// uses the answer to decide whether medium and strand may still be edited.
bool has_links(const Network& network, std::uint32_t point) {
  return std::any_of(network.links.begin(), network.links.end(), [&](const auto& kv) {
    return kv.second.a == point || kv.second.b == point;
  });
}

// Sets the editor's current medium, strand, storey and height to those of a selected point, so the
// strand row and the drawing fields show its values.
void take_point_fields(NetworkEditor& editor, const Node& p) {
  editor.current_medium = p.s;
  editor.current_strand = p.group;
  editor.current_storey = p.ix;
  editor.current_height = p.z;
}

// Returns true only when a different medium was picked. Picking the entry that is already set
// counts as no change, so the caller has nothing to reset.
bool medium_combo(const char* id, Medium& medium, float width) {
  bool changed = false;
  ImGui::SetNextItemWidth(width);
  if (look::begin_combo(id, std::string(medium_label(medium)).c_str())) {
    for (Medium m : all_media) {
      if (look::selectable(std::string(medium_label(m)).c_str(), m == medium) && m != medium) {
        medium = m;
        changed = true;
      }
    }
    ImGui::EndCombo();
  }
  return changed;
}

// Drags an int copy, because the widget needs an int and the strand is 16 bits wide. The result is
// clamped before it is compared: at strand 999 a value of 1200 becomes 999 again and is reported
// as unchanged.
bool strand_drag(const char* id, std::uint16_t& strand) {
  int v = strand;
  ImGui::SetNextItemWidth(70);
  if (!look::drag_int(id, &v, 0.25f, 1, 999)) return false;
  v = std::clamp(v, 1, 999);
  if (v == strand) return false;
  strand = static_cast<std::uint16_t>(v);
  return true;
}

void show_point_block(NetworkEditor& editor, RouteSearchState&, const projekt::Book& model,
                      const NetworkCheck& check, std::uint32_t id) {
  // The id must name an existing point, since at() throws otherwise; show_network_dialog tests
  // this before the call. The reference points into the network itself, so every field below edits
  // the draft directly.
  Node& p = editor.network.points.at(id);
  const std::uint32_t colour = medium_colour(p.s);
  netz::sized_text(std::string(role_label(p.role)) + "   ·   Nr. " + std::to_string(id), 16, colour);

  // Room for 64 characters of up to 4 bytes each in UTF-8, which is 256 bytes, plus the
  // terminator. A longer stored name is cut by snprintf at 259 bytes in this copy, while p.name
  // stays as it is until the field is edited.
  char name[260]{};
  std::snprintf(name, sizeof name, "%s", p.name.c_str());
  ImGui::SetNextItemWidth(258);
  if (look::input_text("##network.name", name, sizeof name)) {
    std::string text = name;
    // At most 64 characters, cut at a code point boundary.
    std::size_t count = 0, cut = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped; the others start one and
    // are counted. The loop stops on the first byte of the 65th character, so a name of 70 "ä" at
    // 2 bytes each is cut to 128 bytes. A shorter name runs to its end and the resize changes
    // nothing.
    for (; cut < text.size(); ++cut)
      if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && count++ == 64) break;
    text.resize(cut);
    p.name = text;
  }
  const auto room = check.rooms.find(id);
  netz::sized_text(gebaeude::storey_label(model, p.ix) + "    " +
                       (room != check.rooms.end() ? room->second : "Raum offen"),
                   12,
                   netz::secondary_colour);

  // A point without an anchor can be moved by hand. An anchored one takes its position from the
  // floor plan, so it shows the source's number and no coordinate fields.
  if (!p.anchor) {
    show_point_position_row(p.p.x, p.p.y);
    ImGui::SetNextItemWidth(180);
    if (look::begin_combo("##network.move", gebaeude::storey_label(model, p.ix).c_str())) {
      wahl::choose_node_storey(model, p.ix, p.level, editor.current_storey);
      ImGui::EndCombo();
    }
  } else {
    netz::sized_text(
        "Position aus Grundriss · Nr. " + std::to_string(p.anchor->first), 12, netz::secondary_colour);
    // Dropping the anchor leaves the coordinates as they are. The position fields appear from the
    // next frame, because the branch has already been chosen for this one.
    if (look::button("Positionsbindung lösen")) p.anchor.reset();
  }
  Node& q = editor.network.points.at(id);
  ImGui::SetNextItemWidth(200);
  plattform::gui::comma_drag_field("##network.z", q.z, -1e9, 1e9, 0.01, 2, "Höhe ", " m über FFB");

  const std::string unit(medium_unit(q.s));
  // Load and target are optional and are offered only for roles that carry a load. The
  // simultaneity factor is added for power alone, in the range 0 to 1.
  if (carries_load(q.role)) {
    show_optional_value_row("Anschlusswert", q.load, unit);
    show_optional_value_row("Projektziel", q.target, unit);
    if (q.s == Medium::power) {
      ImGui::SetNextItemWidth(200);
      plattform::gui::comma_drag_field("##network.factor", q.factor, 0.0, 1.0, 0.01, 2, "Gleichzeitigkeit ");
    }
    if (auto text = point_deviation_text(q)) netz::sized_text(*text, 12, netz::secondary_colour);
  }
  // This sum comes from the check made before this frame's edits, so a load changed just above is
  // included from the next frame on.
  if (auto sum = check.sums.find(id); sum != check.sums.end())
    netz::sized_text("\n" + point_sum_text(sum->second, q.s), 14, netz::ink_colour);

  bool loosen = false;
  // Medium and strand can be edited only while no link touches the point. Otherwise a change here
  // would leave the two ends of a link with different values, so a linked point offers to drop its
  // links instead.
  if (has_links(editor.network, id)) {
    loosen = look::button("Verbindungen lösen");
  } else {
    show_point_system_row(q.s, q.group);
    if (q.role == PointRole::terminal) show_outlet_assignment_row(q.s);
  }
  // The buttons are drawn first and carried out afterwards. Removing the point ends the life of
  // what p and q refer to, so nothing may read them after that call.
  const bool remove = look::button("Punkt und Strecken entfernen");
  if (loosen) loosen_point_links(editor.network, id);
  if (remove) remove_point_and_links(editor, id);
}

void show_segment_block(NetworkEditor& editor, RouteSearchState& route_check, const projekt::Book& model,
                        std::uint32_t id) {
  Link& s = editor.network.links.at(id);
  // segment_figures looks up both ends with at(), which throws on a missing id. A link with a
  // missing end therefore shows nothing here.
  if (!editor.network.points.contains(s.a) || !editor.network.points.contains(s.b)) return;
  netz::sized_text(
      "Strecke " + std::to_string(id) + "   ·   " + std::to_string(s.a) + " → " + std::to_string(s.b),
      16,
      netz::ink_colour);
  const SegmentFigures f = segment_figures(editor.network, s, model);
  netz::sized_text(segment_length_text(f), 12, netz::secondary_colour);
  if (f.gradient) netz::sized_text(segment_gradient_text(*f.gradient), 12, netz::secondary_colour);
  show_segment_size_row(s.size);
  // The figures above are already drawn by now, so a reversal shows in their signs from the next
  // frame.
  if (look::button("Richtung umkehren")) reverse_segment(editor.network, id);
  if (look::button("Trasse prüfen und Wege suchen")) start_route_check(editor, route_check);
  // Has to stay last, because it erases the link that s refers to.
  if (look::button("Strecke entfernen")) remove_segment(editor, id);
}

}  // namespace

// Power has a list of its own. The other media share one list that differs only in its consumer
// role: terminal for air, tap for water and drain, end for the rest. Source is in both lists, and
// choose_network_medium relies on that when it resets the role.
std::vector<PointRole> choose_network_role(Medium medium) {
  if (medium == Medium::power)
    return {PointRole::source,
            PointRole::junction,
            PointRole::elbow,
            PointRole::riser,
            PointRole::light,
            PointRole::socket,
            PointRole::switch_,
            PointRole::load,
            PointRole::open};
  const PointRole terminal = is_air_medium(medium)                                ? PointRole::terminal
                             : medium == Medium::water || medium == Medium::drain ? PointRole::tap
                                                                                  : PointRole::end;
  return {
      PointRole::source, PointRole::junction, PointRole::elbow, PointRole::riser, terminal, PointRole::open};
}

void show_system_strand_row(NetworkEditor& editor) {
  netz::sized_text("Strang", 14, netz::ink_colour);
  // The widgets work on local copies. The setters below compare the new value with the editor's
  // old one and would see no change if the widget had already written it there.
  Medium m = editor.current_medium;
  if (medium_combo("##network.s", m, 120)) choose_network_medium(editor, m);
  ImGui::SameLine();
  std::uint16_t strand = editor.current_strand;
  if (strand_drag("##network.strand", strand)) set_current_strand(editor, strand);
}

void show_role_height_row(Medium new_medium, PointRole& new_role, double& new_height) {
  ImGui::SetNextItemWidth(122);
  if (look::begin_combo("##network.role", std::string(role_label(new_role)).c_str())) {
    for (PointRole r : choose_network_role(new_medium))
      if (look::selectable(std::string(role_label(r)).c_str(), r == new_role)) new_role = r;
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  ImGui::SetNextItemWidth(150);
  const double lo = -100, hi = 100;
  plattform::gui::comma_drag_field("##network.height", new_height, lo, hi, 0.01, 2, {}, " m über FFB");
}

void show_point_position_row(double& x, double& y) {
  ImGui::SetNextItemWidth(110);
  plattform::gui::comma_drag_field("##network.x", x, -1e9, 1e9, 0.01, 2, "X ", " m");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110);
  plattform::gui::comma_drag_field("##network.y", y, -1e9, 1e9, 0.01, 2, "Y ", " m");
}

void show_segment_size_row(std::array<double, 2>& size) {
  // size[0] is the field marked B and size[1] the one marked H, both in whole millimetres.
  // schema_link_row prints them in the same order.
  const double lo = 1, hi = 10000;
  ImGui::SetNextItemWidth(110);
  plattform::gui::comma_drag_field("##network.w", size[0], lo, hi, 1.0, 0, "B ", " mm");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110);
  plattform::gui::comma_drag_field("##network.h", size[1], lo, hi, 1.0, 0, "H ", " mm");
}

void show_point_system_row(const Medium& s, std::uint16_t& group) {
  netz::sized_text("Zuordnung", 12, netz::secondary_colour);
  ImGui::SameLine();
  // The medium is shown, not offered: the point's role must stay one its medium allows.
  const std::string format = std::string(medium_label(s)) + " %d";
  int v = group;
  ImGui::SetNextItemWidth(150);
  // Clamped before the cast, so that a value outside the range cannot wrap around in 16 bits.
  if (look::drag_int("##network.point_strand", &v, 0.25f, 1, 999, format.c_str()))
    group = static_cast<std::uint16_t>(std::clamp(v, 1, 999));
}

void show_outlet_assignment_row(Medium& s) {
  for (auto [m, label] : {std::pair{Medium::supply, "Zuluft"},
                          std::pair{Medium::extract, "Abluft"},
                          std::pair{Medium::transfer, "Überströmung"}}) {
    if (look::selectable(label, s == m, 0, ImVec2(90, 0))) s = m;
    ImGui::SameLine();
  }
  // Each choice above ends with SameLine, the last one included. This closes the row so that the
  // next widget starts below it.
  ImGui::NewLine();
}

void choose_network_medium(NetworkEditor& editor, Medium medium) {
  // Choosing the same medium again must keep the role and the selection, so it returns before the
  // resets.
  if (medium == editor.current_medium) return;
  editor.current_medium = medium;
  // The old role may not exist for the new medium, for example a socket after a change from power
  // to water. Source is offered for every medium.
  editor.current_role = PointRole::source;
  editor.selection.reset();
}

void set_current_strand(NetworkEditor& editor, int strand) {
  // The parameter is an int so that the clamp sees the full value: 70000 becomes 999, where a
  // direct cast to 16 bits would give 4464.
  const auto v = static_cast<std::uint16_t>(std::clamp(strand, 1, 999));
  if (v == editor.current_strand) return;
  editor.current_strand = v;
  editor.selection.reset();
}

// Load minus target, so a plus sign means the load is above its target: 112.5 against 100 gives
// +12,50. With either value missing there is no text at all, not a zero.
std::optional<std::string> point_deviation_text(const Node& node) {
  if (!node.load || !node.target) return std::nullopt;
  return fmt("Abweichung ", *node.load - *node.target, 2, " ", true) + std::string(medium_unit(node.s));
}

std::string point_sum_text(const FlowSum& sum, Medium medium) {
  std::string text = "Strang    " + fmt({}, sum.sum, 1, " ") + std::string(medium_unit(medium));
  if (sum.missing != 0) text += " + " + std::to_string(sum.missing) + " offen";
  return text;
}

// All figures run from a to b. With a at 2.60 m and b at 2.40 m on the same storey and 4 m apart
// in plan, h is 0.20: the rise is -0.20 m, the gradient 0.20 * 100 / 4 = +5 %, and the length
// about 4.005 m.
SegmentFigures segment_figures(const Network& network, const Link& link, const projekt::Book& model) {
  const Node& a = network.points.at(link.a);
  const Node& b = network.points.at(link.b);
  const double d = std::hypot(a.p.x - b.p.x, a.p.y - b.p.y);
  // z is measured from the floor of the point's own storey, so the storey elevations are added
  // before the two ends are compared.
  const double za = a.z + storey_base(model, a.ix), zb = b.z + storey_base(model, b.ix);
  const double h = za - zb;
  SegmentFigures f;
  f.length_3d = gebaeude::sloped_length(a.p, b.p, za, zb);
  f.rise = -h;
  // A link that is vertical or nearly so has almost no plan length to divide by. The gradient then
  // stays empty and show_segment_block leaves its line out.
  if (d > 0.0001) f.gradient = h * 100.0 / d;
  return f;
}

std::string segment_length_text(const SegmentFigures& f) {
  return fmt({}, f.length_3d, 3, " m in 3D    ·    ") + fmt("Δz ", f.rise, 3, " m", true);
}

std::string segment_gradient_text(double gradient) {
  return fmt("Gefälle ", gradient, 2, " %", true);
}

void loosen_point_links(Network& network, std::uint32_t point) {
  std::erase_if(network.links, [&](const auto& kv) { return kv.second.a == point || kv.second.b == point; });
}

// The links have to go with the point. One left behind would name an id that at() in
// segment_figures can no longer find.
void remove_point_and_links(NetworkEditor& editor, std::uint32_t point) {
  loosen_point_links(editor.network, point);
  editor.network.points.erase(point);
  editor.selection.reset();
}

// Swaps only the two ends; the link keeps its id and size, while rise and gradient change sign. An
// unknown id does nothing.
void reverse_segment(Network& network, std::uint32_t segment) {
  if (auto it = network.links.find(segment); it != network.links.end()) std::swap(it->second.a, it->second.b);
}

void remove_segment(NetworkEditor& editor, std::uint32_t segment) {
  editor.network.links.erase(segment);
  editor.selection.reset();
}

// The id may belong to a point or a link, and it is selected without a test. Only a point updates
// the drawing fields, and an id that is neither makes show_network_dialog draw no element block.
void select_network_element(NetworkEditor& editor, std::uint32_t id) {
  editor.selection = id;
  if (auto it = editor.network.points.find(id); it != editor.network.points.end())
    take_point_fields(editor, it->second);
}

void select_network_finding(NetworkEditor& editor, std::uint32_t id) {
  select_network_element(editor, id);
  // View 0 is the floor plan, the first entry of the panel's view row.
  editor.view = 0;
}

RouteSearchState fresh_route_check_state() {
  // Not yet initialised: the coordination view opens it on the chosen element in its next frame.
  RouteSearchState s = route_search_defaults();
  s.initialised = false;
  return s;
}

void start_route_check(NetworkEditor& editor, RouteSearchState& route_check) {
  route_check = fresh_route_check_state();
  // View 3 is the route view. Drawing is switched off with the change, and the old status is
  // cleared because the panel would otherwise show it in place of that view's hint.
  editor.view = 3;
  editor.drawing = false;
  editor.status.clear();
}

std::string finding_row_text(std::uint32_t id, const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& t : texts) joined += (joined.empty() ? "" : " ") + t;
  return std::to_string(id) + "  ·  " + joined;
}

void show_optional_value_row(const char* label, std::optional<double>& amount, const std::string& unit) {
  menge::show_optional_amount(amount, label, unit);
}

void show_network_findings_list(NetworkEditor& editor, const NetworkCheck& check) {
  stuecke::spaced_separator(6);
  // The pick is applied after the loop, once all rows are drawn and the colour and id stacks are
  // back in balance.
  std::optional<std::uint32_t> picked;
  ImGui::PushStyleColor(ImGuiCol_Text, netz::im_colour(netz::finding_colour));
  for (const auto& [id, texts] : check.findings) {
    ImGui::PushID(static_cast<int>(id));
    if (look::selectable(finding_row_text(id, texts).c_str())) picked = id;
    ImGui::PopID();
  }
  ImGui::PopStyleColor();
  if (picked) select_network_finding(editor, *picked);
}

void show_network_dialog(NetworkEditor& editor, RouteSearchState& route_check, const projekt::Book& model,
                         const NetworkCheck& check) {
  show_system_strand_row(editor);
  if (editor.drawing) {
    show_role_height_row(editor.current_medium, editor.current_role, editor.current_height);
    look::checkbox("Ab gewähltem Punkt verbinden", &editor.connect_from_selected);
    // Clearing the selection leaves no selected point to connect from, so the next point begins a
    // line of its own.
    if (look::button("Neue Linie beginnen")) editor.selection.reset();
    // The wrap position is counted from the window's left edge, not from the cursor, so the
    // cursor's x is added to get a text width of 300 px.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 300);
    netz::sized_text("Von der Zentrale zu den Anschlüssen zeichnen. Die Pfeile zeigen die Flussrichtung.",
                     12,
                     netz::secondary_colour);
    ImGui::PopTextWrapPos();
  }
  stuecke::spaced_separator(6);
  // Tested after the strand row, which may have cleared the selection in this same frame. The hint
  // then appears at once.
  if (!editor.selection) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 300);
    netz::sized_text("Punkt oder Strecke im Plan auswählen. Über „Zeichnen“ setzt du die erste Zentrale.",
                     12,
                     netz::secondary_colour);
    ImGui::PopTextWrapPos();
  } else if (editor.network.points.contains(*editor.selection)) {
    show_point_block(editor, route_check, model, check, *editor.selection);
  } else if (editor.network.links.contains(*editor.selection)) {
    show_segment_block(editor, route_check, model, *editor.selection);
  }
  // Still lists the findings of the passed check, so an element removed above can appear here
  // until the network is validated again.
  show_network_findings_list(editor, check);
}

}  // namespace ortval::netze
