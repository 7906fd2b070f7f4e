/*
 * Draws the inside of the offset dialog, which edits an OffsetRequest in place and shows the
 * resulting copies in a small preview. offset_dialog first draws the fields, then has
 * offset_copies check the request against the editor state, and draws the preview last, coloured
 * by that check. A click in the preview can still switch the side, in which case the check is run
 * again. The document is just read here; the outcome tells the caller whether the request changed
 * and how the check went.
 */
#include "ortval-plan/src/fenster/tafeln/versatz/dialog.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ortval::versatz {

namespace {

using gebaeude::Item;
using gebaeude::Kind;

const ImU32 grey = look::col32(look::muted);
const ImU32 ink = look::col32(look::text_navy);
const ImU32 teal = look::col32(look::teal);
const ImU32 warning_red = look::col32(look::warning_red);

// Binds two radio buttons to one bool, the first standing for false. Callers join the result with
// |= so that later controls are drawn even after an earlier one changed.
bool choice(const char* id, const char* off, const char* on, bool& value) {
  ImGui::PushID(id);
  bool changed = false;
  if (look::radio_button(off, !value)) value = false, changed = true;
  ImGui::SameLine();
  if (look::radio_button(on, value)) value = true, changed = true;
  ImGui::PopID();
  return changed;
}

bool drag_u32(const char* label, std::uint32_t& value, std::uint32_t lo, std::uint32_t hi,
              const char* format) {
  const bool changed = look::drag_scalar(
      label, ImGuiDataType_U32, &value, 0.25f, &lo, &hi, format, ImGuiSliderFlags_AlwaysClamp);
  // Also pulls in a value that was out of range before the drag, and doesn't report that as a
  // change: a stored 0 with lo 1 becomes 1.
  value = std::clamp(value, lo, hi);
  return changed;
}

// Maps plan points to screen points with one scale for both axes and no flip of y. With min_x 0,
// scale 50 and origin.x 100, p.x = 2 lands at 200.
struct Fit {
  double min_x, min_y, scale;
  ImVec2 origin;
  ImVec2 at(gebaeude::Pt p) const {
    return {origin.x + float((p.x - min_x) * scale), origin.y + float((p.y - min_y) * scale)};
  }
};

void draw_item(ImDrawList* dl, const Fit& fit, const Item& it, ImU32 colour, float min_width) {
  const float w = it.kind == Kind::line ? 1.0f : std::max(float(it.thick * fit.scale), min_width);
  dl->AddLine(fit.at(it.a), fit.at(it.b), colour, w);
}

// The preview; a click in it sets the side.
bool preview(OffsetRequest& r, const app::Document& state, const Item& source,
             const std::vector<Item>& copies, bool ok) {
  const ImVec2 size(320, 240);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::InvisibleButton("Vorschau", size);
  const bool clicked = ImGui::IsItemClicked();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Start values far beyond real coordinates, so the first point replaces them. The caller passes
  // a wall or line taken from state.items as source, so the box gets at least its two ends.
  double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
  auto grow = [&](const Item& it) {
    for (auto p : {it.a, it.b}) {
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
  };
  for (const Item& it : state.items)
    if (it.kind == Kind::wall || it.kind == Kind::line) grow(it);
  for (const Item& c : copies) grow(c);
  // A level or upright line has no extent on one axis; the floor of 0.5 avoids a division by zero.
  // With ex 4 and ey 0 the scale is the smaller of 236 / 4 = 59 and 146 / 0.5 = 292, so 59.
  const double ex = std::max(max_x - min_x, 0.5), ey = std::max(max_y - min_y, 0.5);
  const double scale = std::min((size.x - 84) / ex, (size.y - 94) / ey);
  // Half the spare range goes before the minimum, which centres the drawing.
  const Fit fit{min_x - ((size.x / scale) - (max_x - min_x)) / 2,
                min_y - ((size.y / scale) - (max_y - min_y)) / 2,
                scale,
                origin};
  for (const Item& it : state.items)
    if ((it.kind == Kind::wall || it.kind == Kind::line) && it.id != source.id)
      draw_item(dl, fit, it, grey, 2.0f);
  draw_item(dl, fit, source, ink, 3.0f);
  for (const Item& it : state.items)
    if (it.kind == Kind::door || it.kind == Kind::window) draw_item(dl, fit, it, ink, 2.0f);
  for (const Item& c : copies) draw_item(dl, fit, c, ok ? teal : warning_red, 2.0f);
  if (!copies.empty()) {
    const ImVec2 from = fit.at({(source.a.x + source.b.x) / 2, (source.a.y + source.b.y) / 2});
    const ImVec2 to = fit.at({(copies[0].a.x + copies[0].b.x) / 2, (copies[0].a.y + copies[0].b.y) / 2});
    dl->AddLine(from, to, ink, 1.5f);
    const float len = std::hypot(to.x - from.x, to.y - from.y);
    // The head's strokes are a quarter of the arrow long, 36° to either side of the way back;
    // without length there is no direction.
    if (len > 0) {
      const float back = std::atan2(from.y - to.y, from.x - to.x), head = len / 4,
                  turn = 36.0f * 3.14159265f / 180;
      for (float sgn : {-1.0f, 1.0f})
        dl->AddLine(
            to,
            ImVec2(to.x + head * std::cos(back + sgn * turn), to.y + head * std::sin(back + sgn * turn)),
            ink,
            1.5f);
    }
  }
  dl->AddText(ImVec2(origin.x + 6, origin.y + 4), grey, "Bestand");
  const std::string count = std::to_string(r.count) + " × Vorschau";
  dl->AddText(ImVec2(origin.x + 6, origin.y + 20), ok ? teal : warning_red, count.c_str());
  const std::string axis = first_axis_text(r, source);
  dl->AddText(ImVec2(origin.x + 6, origin.y + size.y - 18), ink, axis.c_str());
  if (!clicked) return false;
  const ImVec2 m = ImGui::GetIO().MousePos;
  // Undoes Fit::at to get the clicked plan point.
  const gebaeude::Pt p{fit.min_x + (m.x - origin.x) / scale, fit.min_y + (m.y - origin.y) / scale};
  const bool right = click_on_right(source, p);
  if (right == r.right) return false;
  r.right = right;
  return true;
}

}  // namespace

OffsetDialogOutcome offset_dialog(OffsetRequest& r, const app::EditorState& state) {
  OffsetDialogOutcome out;
  auto src = std::find_if(state.document.items.begin(), state.document.items.end(), [&](const Item& i) {
    return i.id == r.source;
  });
  ImGui::SetWindowFontScale(16.0f / ImGui::GetFontSize());
  ImGui::TextUnformatted("Geometrie");
  ImGui::SetWindowFontScale(1.0f);
  const bool wall_source = src != state.document.items.end() && src->kind == Kind::wall;
  if (wall_source) out.changed |= choice("art", "Wand", "Linie", r.as_lines);
  ImGui::TextUnformatted("Seite");
  ImGui::SameLine();
  out.changed |= choice("seite", "Links", "Rechts", r.right);
  if (!r.as_lines) {
    out.changed |= choice("mass", "Achsmaß", "Lichtes Maß", r.clear);
    out.changed |= drag_u32("Wandstärke", r.thickness, 1, 20000, "%u mm");
  }
  out.changed |= drag_u32("Abstand", r.distance, 1, 1000000, "%u mm");
  out.changed |= drag_u32("Anzahl", r.count, 1, max_offset_copies, "%u");
  // Runs after the fields, so message, colour and outcome fit the values of this frame.
  out.check = offset_copies(r, state);
  if (src != state.document.items.end()) {
    ImGui::TextUnformatted(total_length_text(r, *src).c_str());
    ImGui::TextUnformatted(
        r.as_lines || src->kind == Kind::line
            ? "Alle Linien bleiben einzeln bearbeitbar."
            : "Neue Wände übernehmen die Höhe. Öffnungen und Schichtaufbauten werden nicht kopiert.");
  }
  if (!out.check) ImGui::TextColored(look::vec4(look::warning_red), "%s", out.check.error().text.c_str());
  if (src != state.document.items.end() && (src->kind == Kind::wall || src->kind == Kind::line)) {
    const auto copies = make_offset_copies(r, *src);
    if (preview(r, state.document, *src, copies, out.check.has_value())) {
      out.changed = true;
      // The click changed r after the first check, so the caller would otherwise get a result for
      // the other side.
      out.check = offset_copies(r, state);
    }
  }
  return out;
}

}  // namespace ortval::versatz
