/*
 * Shows and edits an item's geometry through quantities derived from its end points a and b.
 * show_item_geometry chooses the fields by kind, derives length and angle or the place on the host
 * wall afresh in every frame, and writes them back only when a field reports a change, so an
 * untouched item does not drift through rounding. What a and b mean depends on the kind: centre
 * and rim point of a circle, hinge and other end of a door, start and end of a wall.
 */
#include "ortval-plan/src/fenster/bausatz/felder/geometry.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/range.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::felder {
namespace {

using feld::format_length_text;
using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

constexpr double to_degrees = 57.29577951308232;
constexpr double to_radians = 0.017453292519943295;
const ImVec4 grey = look::vec4(look::muted);

// The cosine of 90° computes to about 6e-17 rather than 0, which would tilt an upright wall by a
// tiny amount.
double exact(double v) {
  return std::abs(v) < 1e-12 ? 0 : v;
}

struct Range {
  double min, max;
  bool degrees = false;
};

// Two of the inspector's labelled fields side by side (the second may be absent); true when either changed.
bool field_pair(const char* id, const char* first, double& a, Range ra, const char* second = nullptr,
                double* b = nullptr, Range rb = {0, 0}) {
  bool changed = false;
  // BeginTable returns false when the table is clipped; then no field is drawn, nothing changes
  // and EndTable must not be called.
  if (ImGui::BeginTable(id, 2)) {
    ImGui::TableNextColumn();
    changed |= feld::inspector_number_field(first, a, ra.min, ra.max, ra.degrees);
    ImGui::TableNextColumn();
    // The caption alone can switch the second field off: the circle passes an address for b but a
    // null caption.
    if (second && b) changed |= feld::inspector_number_field(second, *b, rb.min, rb.max, rb.degrees);
    ImGui::EndTable();
  }
  return changed;
}

// The name is also the table's id, so two points of one item need different names, as "Start" and
// "Ende" have.
bool point_row(const char* name, Pt& p) {
  const std::string x = std::string(name) + " X", y = std::string(name) + " Y";
  return field_pair(name, x.c_str(), p.x, {-100000, 100000}, y.c_str(), &p.y, {-100000, 100000});
}

bool door_button(const char* text, const char* hint) {
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
  ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(look::text_navy));
  ImGui::PushStyleColor(ImGuiCol_Button, look::vec4(look::border_grey));
  const bool clicked = look::button(text, ImVec2(ImGui::GetContentRegionAvail().x, 32));
  // The styles are popped before the tooltip so that it does not take on the button's colours. The
  // hover query refers to the last item, so no other widget may come between it and the button.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(2);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", hint);
  return clicked;
}

}  // namespace

// The angle lies within -180 … 180. From (1, 1) to (4, 5) the length is 5 and the angle about
// 53.13; coinciding points give 0 and 0.
LengthAngle length_and_angle(const Item& it) {
  return {std::hypot(it.b.x - it.a.x, it.b.y - it.a.y),
          std::atan2(it.b.y - it.a.y, it.b.x - it.a.x) * to_degrees};
}

void set_length_and_angle(Item& it, double length, double degrees) {
  const double t = degrees * to_radians;
  it.b = {it.a.x + length * exact(std::cos(t)), it.a.y + length * exact(std::sin(t))};
}

void move_circle_centre(Item& it, Pt centre) {
  // Must be read before a is overwritten. A circle around (0, 0) with its rim point at (2, 0),
  // moved to (5, 1), gets the rim point (7, 1) and keeps its radius of 2.
  const Pt radius{it.b.x - it.a.x, it.b.y - it.a.y};
  it.a = centre;
  it.b = {centre.x + radius.x, centre.y + radius.y};
}

OpeningPlace opening_place(const Item& o, const Item& host) {
  const double len = std::hypot(host.b.x - host.a.x, host.b.y - host.a.y);
  // A host without length has no direction; the x axis stands in for it and avoids a division by
  // zero.
  const Pt u = len > 0 ? Pt{(host.b.x - host.a.x) / len, (host.b.y - host.a.y) / len} : Pt{1, 0};
  const Pt mid{(o.a.x + o.b.x) / 2 - host.a.x, (o.a.y + o.b.y) / 2 - host.a.y};
  // The position is the midpoint projected onto the wall's axis, so a sideways offset is not part
  // of it. On a wall from (0, 0) to (10, 0), an opening from (2, 0) to (3, 0) has width 1 and
  // position 2.5.
  return {std::hypot(o.b.x - o.a.x, o.b.y - o.a.y), u.x * mid.x + u.y * mid.y};
}

void set_opening_place(Item& o, const Item& host, double width, double position) {
  const double len = std::hypot(host.b.x - host.a.x, host.b.y - host.a.y);
  const Pt u = len > 0 ? Pt{(host.b.x - host.a.x) / len, (host.b.y - host.a.y) / len} : Pt{1, 0};
  // Has to be determined before the ends are replaced. On a wall from (0, 0) to (10, 0), an
  // opening from (3, 0) to (2, 0) set to width 2 at 2.5 is first laid from 1.5 to 3.5 and then
  // swapped to run from 3.5 to 1.5. Without the swap a door's hinge would jump to the other end.
  const bool against = (o.b.x - o.a.x) * u.x + (o.b.y - o.a.y) * u.y < 0;
  o.a = {host.a.x + u.x * (position - width / 2), host.a.y + u.y * (position - width / 2)};
  o.b = {host.a.x + u.x * (position + width / 2), host.a.y + u.y * (position + width / 2)};
  if (against) std::swap(o.a, o.b);
}

void swap_door_hinge(Item& door) {
  if (door.kind != Kind::door) return;
  std::swap(door.a, door.b);
  // The swing side is relative to the direction from a to b. Swapping the ends alone would turn
  // the leaf to the other side, and inverting the flag cancels that.
  door.back_swing = !door.back_swing;
}

// Leaves a and b alone, which is why the hinge stays. It does not look at the kind;
// show_door_swing_buttons does that before offering the button.
void flip_door_side(Item& door) {
  door.back_swing = !door.back_swing;
}

bool show_door_swing_buttons(Item& door) {
  if (door.kind != Kind::door) return false;
  bool changed = false;
  if (ImGui::BeginTable("tuerbaender", 2)) {
    ImGui::TableNextColumn();
    if (door_button("Band wechseln", "Bandpunkt wechseln, Öffnungsseite beibehalten")) {
      swap_door_hinge(door);
      changed = true;
    }
    ImGui::TableNextColumn();
    if (door_button("Seite wechseln", "Öffnungsseite wechseln, Bandpunkt beibehalten")) {
      flip_door_side(door);
      changed = true;
    }
    ImGui::EndTable();
  }
  return changed;
}

bool show_item_geometry(Item& it, const std::vector<Item>& items) {
  bool changed = false;
  switch (it.kind) {
    case Kind::light:
    case Kind::air:
      if (point_row("Position", it.a)) {
        // These kinds are single points, so b has to follow a at once.
        it.b = it.a;
        changed = true;
      }
      break;
    case Kind::door:
    case Kind::window: {
      // Stays null when no wall has the host's id; then the place fields are left out, while
      // height and sill can still be edited.
      const Item* host = nullptr;
      for (const Item& w : items)
        if (w.id == it.host && w.kind == Kind::wall) host = &w;
      if (host) {
        const double length = std::hypot(host->b.x - host->a.x, host->b.y - host->a.y);
        ImGui::TextColored(grey, "Wand %u   ·   %s m", host->id, format_length_text(length).c_str());
        OpeningPlace place = opening_place(it, *host);
        // The inner maximum keeps the upper limit from falling below the lower one on a wall
        // shorter than a millimetre.
        if (field_pair("platz",
                       "Breite",
                       place.width,
                       {0.001, std::max(0.001, length)},
                       "Mitte ab Start",
                       &place.position,
                       {0, length})) {
          set_opening_place(it, *host, place.width, place.position);
          changed = true;
        }
      }
      changed |= field_pair("hoehen",
                            "Höhe",
                            it.height,
                            {0.001, 1000},
                            it.kind == Kind::door ? "Schwelle" : "Brüstung",
                            &it.sill,
                            {0, 1000});
      if (it.kind == Kind::door) {
        changed |= show_door_swing_buttons(it);
        // Drawn after the buttons, so a swapped hinge shows its new coordinates in the same frame.
        ImGui::TextColored(grey,
                           "Band bei X %s · Y %s m",
                           format_length_text(it.a.x).c_str(),
                           format_length_text(it.a.y).c_str());
      }
      break;
    }
    default: {
      // A circle uses the same pair: the length is its radius, and the angle, though not shown, is
      // passed back so that the rim point keeps its direction when the radius changes.
      LengthAngle la = length_and_angle(it);
      if (field_pair("laenge",
                     it.kind == Kind::circle ? "Radius" : "Länge",
                     la.length,
                     {0.001, 300000},
                     it.kind == Kind::circle ? nullptr : "Winkel",
                     &la.degrees,
                     {-180, 180, true})) {
        set_length_and_angle(it, la.length, la.degrees);
        changed = true;
      }
      if (it.kind == Kind::wall)
        changed |= field_pair("wand", "Stärke", it.thick, {0.001, 20}, "Höhe", &it.height, {0.001, 1000});
      if (it.kind == Kind::circle) {
        // A copy is edited because move_circle_centre still needs the old centre in it.a to find
        // the radius vector.
        Pt centre = it.a;
        if (point_row("Mitte", centre)) {
          move_circle_centre(it, centre);
          changed = true;
        }
      } else {
        // Moving one end leaves the other in place, so length and angle follow from the new points
        // in the next frame.
        changed |= point_row("Start", it.a);
        changed |= point_row("Ende", it.b);
      }
    }
  }
  return changed;
}

}  // namespace ortval::felder
