#include "ortval-plan/src/fenster/tafeln/inspektor/parameters.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/geometry.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::inspektor {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;
namespace felder = raeume::felder;

const ImVec4 muted = studio::vec4(studio::muted);

struct Range {
  double min, max;
  bool degrees = false;
};

// Two labelled fields side by side (the second may be absent); true when either changed.
bool field_pair(const char* id, const char* first, double& a, Range ra, const char* second = nullptr,
                double* b = nullptr, Range rb = {0, 0}) {
  bool changed = false;
  if (ImGui::BeginTable(id, 2)) {
    ImGui::TableNextColumn();
    changed |= inspector_number_field(first, a, ra.min, ra.max, ra.degrees);
    ImGui::TableNextColumn();
    if (second && b) changed |= inspector_number_field(second, *b, rb.min, rb.max, rb.degrees);
    ImGui::EndTable();
  }
  return changed;
}

bool point_pair(const char* name, Pt& p) {
  const std::string x = std::string(name) + " X", y = std::string(name) + " Y";
  return field_pair(name, x.c_str(), p.x, {-100000, 100000}, y.c_str(), &p.y, {-100000, 100000});
}

const Item* host_wall(const Item& opening, const std::vector<Item>& shown) {
  for (const Item& w : shown)
    if (w.id == opening.host && w.kind == Kind::wall) return &w;
  return nullptr;
}

}  // namespace

std::string_view kind_title(Kind kind) {
  return gebaeude::kind_word(kind);
}

bool inspector_button(std::string_view text, bool primary, bool enabled) {
  const ImVec4 navy = studio::vec4(studio::text_navy), red = studio::vec4(studio::warning_red);
  const ImVec4 grey_fill = studio::vec4(studio::border_grey), teal = studio::vec4(studio::teal);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
  ImGui::PushStyleColor(ImGuiCol_Text,
                        primary ? studio::vec4(studio::white) : (text == "Löschen" ? red : navy));
  ImGui::PushStyleColor(ImGuiCol_Button, primary ? teal : grey_fill);
  ImGui::BeginDisabled(!enabled);
  const std::string label(text);
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  const bool clicked = ImGui::Button(label.c_str(), ImVec2(ImGui::GetContentRegionAvail().x, 32));
  ImGui::SetWindowFontScale(1);
  ImGui::EndDisabled();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(2);
  return clicked && enabled;
}

bool edit_item_parameters(Item& it, const std::vector<Item>& shown) {
  bool changed = false;
  ImGui::PushID("parameter");
  switch (it.kind) {
    case Kind::light:
    case Kind::air:
      if (point_pair("Position", it.a)) {
        it.b = it.a;
        changed = true;
      }
      break;
    case Kind::door:
    case Kind::window: {
      if (const Item* host = host_wall(it, shown)) {
        const double length = std::hypot(host->b.x - host->a.x, host->b.y - host->a.y);
        ImGui::TextColored(muted, "Wand %u   ·   %s m", host->id, format_metre_value(length).c_str());
        felder::OpeningPlace place = felder::opening_place(it, *host);
        if (field_pair("platz",
                       "Breite",
                       place.width,
                       {0.001, std::max(0.001, length)},
                       "Mitte ab Start",
                       &place.position,
                       {0, length})) {
          felder::set_opening_place(it, *host, place.width, place.position);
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
        if (inspector_button("Band wechseln", false)) {
          felder::swap_door_hinge(it);
          changed = true;
        }
        ImGui::TextColored(muted,
                           "Band bei X %s · Y %s m",
                           format_metre_value(it.a.x).c_str(),
                           format_metre_value(it.a.y).c_str());
      }
      break;
    }
    default: {
      felder::LengthAngle la = felder::length_and_angle(it);
      if (field_pair("laenge",
                     it.kind == Kind::circle ? "Radius" : "Länge",
                     la.length,
                     {0.001, 300000},
                     "Winkel",
                     &la.degrees,
                     {-180, 180, true})) {
        felder::set_length_and_angle(it, la.length, la.degrees);
        changed = true;
      }
      if (it.kind == Kind::wall)
        changed |= field_pair("wand", "Stärke", it.thick, {0.001, 20}, "Höhe", &it.height, {0.001, 1000});
      if (it.kind == Kind::circle) {
        Pt centre = it.a;
        if (point_pair("Mitte", centre)) {
          felder::move_circle_centre(it, centre);
          changed = true;
        }
      } else {
        changed |= point_pair("Start", it.a);
        changed |= point_pair("Ende", it.b);
      }
    }
  }
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::inspektor
