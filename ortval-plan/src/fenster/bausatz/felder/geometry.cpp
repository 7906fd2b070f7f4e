#include "ortval-plan/src/fenster/bausatz/felder/geometry.hpp"

#include <imgui.h>

#include <cmath>
#include <string>
#include <utility>

#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/range.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::raeume::felder {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

constexpr double to_degrees = 57.29577951308232;
constexpr double to_radians = 0.017453292519943295;
const ImVec4 grey = studio::vec4(studio::muted);

double exact(double v) {
  return std::abs(v) < 1e-12 ? 0 : v;
}

bool number_row(const char* label, double& value, double lo, double hi, double speed) {
  ImGui::TextColored(grey, "%s", label);
  ImGui::SameLine(110);
  return plattform::gui::decimal_drag_field((std::string("##") + label).c_str(),
                                            value,
                                            lo,
                                            hi,
                                            speed,
                                            format_length_text(value),
                                            100,
                                            ImGui::GetFrameHeight(),
                                            false,
                                            3);
}

bool point_row(const char* label, Pt& p) {
  ImGui::PushID(label);
  ImGui::TextColored(grey, "%s", label);
  ImGui::SameLine(110);
  bool changed = plattform::gui::decimal_drag_field(
      "##x", p.x, -1e5, 1e5, 0.01, "X " + format_length_text(p.x), 100, ImGui::GetFrameHeight(), false, 3);
  ImGui::SameLine();
  changed |= plattform::gui::decimal_drag_field(
      "##y", p.y, -1e5, 1e5, 0.01, "Y " + format_length_text(p.y), 100, ImGui::GetFrameHeight(), false, 3);
  ImGui::PopID();
  return changed;
}

}  // namespace

LengthAngle length_and_angle(const Item& it) {
  return {std::hypot(it.b.x - it.a.x, it.b.y - it.a.y),
          std::atan2(it.b.y - it.a.y, it.b.x - it.a.x) * to_degrees};
}

void set_length_and_angle(Item& it, double length, double degrees) {
  const double t = degrees * to_radians;
  it.b = {it.a.x + length * exact(std::cos(t)), it.a.y + length * exact(std::sin(t))};
}

void move_circle_centre(Item& it, Pt centre) {
  const Pt radius{it.b.x - it.a.x, it.b.y - it.a.y};
  it.a = centre;
  it.b = {centre.x + radius.x, centre.y + radius.y};
}

OpeningPlace opening_place(const Item& o, const Item& host) {
  const double len = std::hypot(host.b.x - host.a.x, host.b.y - host.a.y);
  const Pt u = len > 0 ? Pt{(host.b.x - host.a.x) / len, (host.b.y - host.a.y) / len} : Pt{1, 0};
  const Pt mid{(o.a.x + o.b.x) / 2 - host.a.x, (o.a.y + o.b.y) / 2 - host.a.y};
  return {std::hypot(o.b.x - o.a.x, o.b.y - o.a.y), u.x * mid.x + u.y * mid.y};
}

void set_opening_place(Item& o, const Item& host, double width, double position) {
  const double len = std::hypot(host.b.x - host.a.x, host.b.y - host.a.y);
  const Pt u = len > 0 ? Pt{(host.b.x - host.a.x) / len, (host.b.y - host.a.y) / len} : Pt{1, 0};
  const bool against = (o.b.x - o.a.x) * u.x + (o.b.y - o.a.y) * u.y < 0;
  o.a = {host.a.x + u.x * (position - width / 2), host.a.y + u.y * (position - width / 2)};
  o.b = {host.a.x + u.x * (position + width / 2), host.a.y + u.y * (position + width / 2)};
  if (against) std::swap(o.a, o.b);
}

void swap_door_hinge(Item& door) {
  if (door.kind != Kind::door) return;
  std::swap(door.a, door.b);
  door.back_swing = !door.back_swing;
}

void flip_door_side(Item& door) {
  door.back_swing = !door.back_swing;
}

bool show_door_swing_buttons(Item& door) {
  bool changed = false;
  if (ImGui::Button("Band wechseln")) {
    swap_door_hinge(door);
    changed = true;
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Bandpunkt wechseln, Öffnungsseite beibehalten");
  ImGui::SameLine();
  if (ImGui::Button("Seite wechseln")) {
    flip_door_side(door);
    changed = true;
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Öffnungsseite wechseln, Bandpunkt beibehalten");
  return changed;
}

bool show_item_geometry(Item& it, const std::vector<Item>& items) {
  bool changed = false;
  ImGui::PushID("geometrie");
  switch (it.kind) {
    case Kind::light:
    case Kind::air:
      if (point_row("Position", it.a)) {
        it.b = it.a;
        changed = true;
      }
      break;
    case Kind::door:
    case Kind::window: {
      const Item* host = nullptr;
      for (const Item& w : items)
        if (w.id == it.host && w.kind == Kind::wall) host = &w;
      if (host) {
        const double wall_length = std::hypot(host->b.x - host->a.x, host->b.y - host->a.y);
        ImGui::TextColored(grey, "Wand %u   ·   %s m", host->id, format_length_text(wall_length).c_str());
        OpeningPlace place = opening_place(it, *host);
        bool moved = number_row("Breite", place.width, 0.01, 1000, 0.005);
        moved |= number_row("Mitte ab Start", place.position, -1e5, 1e5, 0.005);
        if (moved) {
          set_opening_place(it, *host, place.width, place.position);
          changed = true;
        }
      }
      changed |= number_row("Höhe", it.height, 0.01, 1000, 0.005);
      changed |= number_row(it.kind == Kind::door ? "Schwelle" : "Brüstung", it.sill, 0, 1000, 0.005);
      if (it.kind == Kind::door) {
        changed |= show_door_swing_buttons(it);
        ImGui::TextColored(grey,
                           "Band bei X %s · Y %s m",
                           format_length_text(it.a.x).c_str(),
                           format_length_text(it.a.y).c_str());
      }
      break;
    }
    default: {
      LengthAngle la = length_and_angle(it);
      bool shaped = number_row(it.kind == Kind::circle ? "Radius" : "Länge", la.length, 0, 1e5, 0.005);
      if (it.kind != Kind::circle) shaped |= number_row("Winkel", la.degrees, -360, 360, 0.1);
      if (shaped) {
        set_length_and_angle(it, la.length, la.degrees);
        changed = true;
      }
      if (it.kind == Kind::wall) {
        changed |= number_row("Stärke", it.thick, 0.01, 20, 0.005);
        changed |= number_row("Höhe", it.height, 0.01, 1000, 0.005);
      }
      if (it.kind == Kind::circle) {
        Pt centre = it.a;
        if (point_row("Mitte", centre)) {
          move_circle_centre(it, centre);
          changed = true;
        }
      } else {
        changed |= point_row("Start", it.a);
        changed |= point_row("Ende", it.b);
      }
    }
  }
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::raeume::felder
