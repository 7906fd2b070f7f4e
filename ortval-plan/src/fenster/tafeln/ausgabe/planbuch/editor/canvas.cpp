/*
 * Paints composed sheets into an ImGui window and lets the user edit the selected plan book sheet.
 * Drawing lists are in sheet millimetres; one scale and one page origin convert them to screen
 * points, and the same pair converts the mouse back for hits, drags and line points. Each frame
 * the canvas lays the sheet out, paints it, and then runs one invisible button per view for
 * selecting, dragging, following markers and drawing two-point lines. The states that outlast a
 * frame, such as the drag start and the first line point, are kept in the workspace.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/canvas.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/concave_fill.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"
#include "ortval-plan/src/modell/plansprache/sprache.hpp"

namespace ortval::ausgabe {
namespace {

using papier::SheetPoint;

// Takes 0xRRGGBB and ignores the top byte, so 0xFF8000 gives red 255, green 128, blue 0 at full
// opacity.
ImU32 opaque(std::uint32_t c) {
  return IM_COL32((c >> 16) & 255, (c >> 8) & 255, c & 255, 255);
}

}  // namespace

void paint_sheet_page(const papier::DrawingList& items, float width_mm, float height_mm, float x0, float y0,
                      float x1, float y1) {
  // The smaller ratio makes the whole page fit, centred in the rectangle: a page of 420 by 297 in
  // 840 by 700 gets a scale of 2 and is 594 high, with 53 left above and below.
  const float s = std::min((x1 - x0) / width_mm, (y1 - y0) / height_mm);
  // Rejects zero, infinite and NaN scales, which arise from an empty page or rectangle, and
  // negative ones.
  if (!std::isnormal(s) || s <= 0) return;
  const float ox = (x0 + x1) / 2 - s * width_mm / 2, oy = (y0 + y1) / 2 - s * height_mm / 2;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(ImVec2(ox, oy), ImVec2(ox + s * width_mm, oy + s * height_mm), true);
  std::vector<ImVec2> screen;
  for (const papier::SheetItem& item : items) {
    if (const auto* p = std::get_if<papier::SheetPath>(&item)) {
      screen.clear();
      for (const SheetPoint& q : p->points) screen.emplace_back(ox + s * q.x, oy + s * q.y);
      // Width 0 marks a filled area; every other path is a stroke and needs two points. A stroke
      // keeps at least 0.52 on screen, so a 0.25 pen at scale 2, which would be 0.5, is slightly
      // widened.
      if (p->width == 0) {
        stuecke::fill_concave_polygon(draw, screen, opaque(p->colour));
      } else if (screen.size() >= 2) {
        draw->AddPolyline(screen.data(),
                          static_cast<int>(screen.size()),
                          opaque(p->colour),
                          0,
                          std::max(s * p->width, 0.52f));
      }
    } else {
      const auto& t = std::get<papier::SheetText>(item);
      const float size = s * t.size;
      // Text below one screen point is skipped; the negated test also catches a NaN size.
      if (!(size >= 1)) continue;
      // Bold texts take the semibold face of the buttons, the others the proportional one.
      ImFont* font = t.bold && plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
      const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, t.text.c_str());
      const float cx = ox + s * t.x, cy = oy + s * t.y;
      if (t.angle == 0) {
        draw->AddText(
            font, size, ImVec2(cx - extent.x / 2, cy - extent.y / 2), opaque(t.colour), t.text.c_str());
      } else {
        // Lay the text out at the centre, then turn its new vertices about the centre.
        const int first = draw->VtxBuffer.Size;
        draw->AddText(
            font, size, ImVec2(cx - extent.x / 2, cy - extent.y / 2), opaque(t.colour), t.text.c_str());
        // The angle is in radians. As the screen's y axis points down, a positive angle turns the
        // text clockwise.
        const float c = std::cos(t.angle), sn = std::sin(t.angle);
        // Starts at the vertex count noted before the text was added, so shapes already in the
        // draw list are not turned.
        for (int i = first; i < draw->VtxBuffer.Size; ++i) {
          ImVec2& v = draw->VtxBuffer[i].pos;
          const float dx = v.x - cx, dy = v.y - cy;
          v = ImVec2(cx + c * dx - sn * dy, cy + sn * dx + c * dy);
        }
      }
    }
  }
  draw->PopClipRect();
}

void paint_floor_plan_sheet(const papier::SheetPage& page, float x0, float y0, float x1, float y1) {
  paint_sheet_page(page.items, page.width, page.height, x0, y0, x1, y1);
}

// Paints nothing when the sheet cannot be composed; the error goes to the caller.
grundlage::Result<void> compose_active_sheet_for_preview(const gebaeude::Items& working,
                                                         const projekt::Book& model,
                                                         const ausgabe::Meta& meta, float x0, float y0,
                                                         float x1, float y1) {
  const std::size_t active = projekt::active_storey(model);
  auto page = planblatt::compose_floor_plan_sheet(working, model, meta, active);
  if (!page) return std::unexpected(page.error());
  paint_floor_plan_sheet(*page, x0, y0, x1, y1);
  return {};
}

// Leaves 12 points free on each side: a rectangle of 864 by 624 and a page of 420 by 297 give
// min(2, 2.02) = 2. A rectangle narrower than the margin or a page of size 0 ends at 0.01, so the
// scale stays positive and can be divided by.
float canvas_scale(float rect_width, float rect_height, float page_width, float page_height) {
  const float f = std::min((rect_width - 24) / page_width, (rect_height - 24) / page_height);
  return std::isfinite(f) ? std::max(f, 0.01f) : 0.01f;
}

// Keeps the box on the page. On a page 420 wide a box of 100 may reach x = 320, so a start of 300
// dragged by 50 ends at 320, not 350. A box larger than the page is held at 0.
std::pair<float, float> dragged_position(float start_x, float start_y, float dx_mm, float dy_mm,
                                         float page_width, float page_height, float box_width,
                                         float box_height) {
  return {std::min(std::max(page_width - box_width, 0.0f), std::max(start_x + dx_mm, 0.0f)),
          std::min(std::max(page_height - box_height, 0.0f), std::max(start_y + dy_mm, 0.0f))};
}

// Searches in sheet order, then view order; if a source is placed several times, the first
// placement is returned.
std::optional<std::pair<std::size_t, std::size_t>> find_placed_view(const planbuch::Sheets& sheets,
                                                                    const planbuch::Source& source) {
  for (std::size_t s = 0; s < sheets.pages.size(); ++s)
    for (std::size_t v = 0; v < sheets.pages[s].views.size(); ++v)
      if (sheets.pages[s].views[v].source == source) return std::pair{s, v};
  return std::nullopt;
}

// Takes one click of a two-point line, in sheet millimetres. The first call stores the point, the
// second builds the mark. True means the click was inside the drawing, not that a mark was added.
// `ws.sheet` and `v` must name an existing view.
bool two_point_click(PlanBookWorkspace& ws, std::size_t v, const planbuch::PlacedView& placed, float x,
                     float y, const std::string& author) {
  const papier::SheetBox& d = placed.drawing;
  // A click outside keeps a first point already set, so the user can simply click again.
  if (!(d.x0 <= x && x <= d.x1 && d.y0 <= y && y <= d.y1)) {
    ws.status = "Beide Punkte innerhalb der Ansicht wählen.";
    return false;
  }
  if (!ws.first_point_set) {
    ws.first_point_set = true;
    ws.first_x = x;
    ws.first_y = y;
    return true;
  }
  // Reset before the length test, so a second point that is too close also discards the first.
  // Line mode and caption then remain for another try.
  ws.first_point_set = false;
  planbuch::View& view = ws.sheets.pages[ws.sheet].views[v];
  // Lines of 0.1 mm or less are ignored, and a view holds at most 128 marks.
  if (std::hypot(x - ws.first_x, y - ws.first_y) > 0.1f && view.marks.size() <= 127) {
    // Points are stored relative to the drawing box and multiplied by the view's scale, which
    // makes them independent of the view's place on the sheet: at scale 100, a point 30 from the
    // box edge is stored as 3000.
    const float s = static_cast<float>(view.scale);
    view.marks.push_back(planbuch::Addition{{(ws.first_x - d.x0) * s, (ws.first_y - d.y0) * s},
                                            {(x - d.x0) * s, (y - d.y0) * s},
                                            std::string(grundlage::text::trim_white_space(ws.caption)),
                                            author,
                                            placed.content_hash});
    ws.caption.clear();
    ws.line_mode = false;
  }
  return true;
}

void show_sheet_canvas(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                       const gebaeude::Items& working, float x0, float y0, float x1, float y1) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y1), look::col32(look::sheet_board), 6);
  auto layout = planbuch::layout_plan_book_sheets(working, model, ws.sheets, ws.sheet);
  if (!layout) {
    ws.status = layout.error().text;
    return;
  }
  const float f = canvas_scale(x1 - x0, y1 - y0, layout->width_mm, layout->height_mm);
  const float pw = layout->width_mm * f, ph = layout->height_mm * f;
  const float px = (x0 + x1) / 2 - pw / 2, py = (y0 + y1) / 2 - ph / 2;
  draw->AddRectFilled(
      ImVec2(px + 1.7f, py + 2.1f), ImVec2(px + pw + 1.7f, py + ph + 2.1f), look::col32(look::black, 28));
  // The rectangle has the page's proportions, so the painter arrives at the same scale `f` that
  // the hit boxes and mouse conversion below use.
  paint_sheet_page(layout->shapes, layout->width_mm, layout->height_mm, px, py, px + pw, py + ph);

  const ImVec2 mouse = ImGui::GetIO().MousePos;
  std::optional<std::pair<std::size_t, std::size_t>> jump;
  auto& views = ws.sheets.pages[ws.sheet].views;
  // Layout and stored views are matched by index; the double bound protects both lists if their
  // lengths differ.
  for (std::size_t j = 0; j < layout->views.size() && j < views.size(); ++j) {
    const planbuch::PlacedView& placed = layout->views[j];
    // The hit box is cut to the page, so parts of a view beyond the paper do not react. Nothing
    // may be left of it, and ImGui does not accept an invisible button of size zero, hence the
    // skip below.
    const float bx0 = std::max(px + placed.frame.x0 * f, px), by0 = std::max(py + placed.frame.y0 * f, py);
    const float bx1 = std::min(px + placed.frame.x1 * f, px + pw),
                by1 = std::min(py + placed.frame.y1 * f, py + ph);
    if (!(bx1 > bx0) || !(by1 > by0)) continue;
    ImGui::SetCursorScreenPos(ImVec2(bx0, by0));
    ImGui::PushID("paper-select");
    // With the sheet index in the ID, a press on one sheet does not carry over to the view at the
    // same position on another.
    ImGui::PushID(static_cast<int>(ws.sheet));
    ImGui::PushID(static_cast<int>(j));
    ImGui::InvisibleButton("box", ImVec2(bx1 - bx0, by1 - by0));
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
      if (ws.line_mode)
        plattform::fenster::show_crosshair_cursor();
      else
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    if (hovered || j == ws.view)
      draw->AddRect(
          ImVec2(bx0, by0), ImVec2(bx1, by1), look::col32(look::teal), 3, 0, j == ws.view ? 1.4f : 0.7f);
    // On the press the view's position is saved. The drag then adds the total mouse movement to
    // this start instead of summing steps, so a view stopped at the page edge follows the mouse
    // again without an offset.
    if (!ws.line_mode && ImGui::IsItemActivated()) {
      ws.view = j;
      ws.dragging = true;
      ws.drag_x = views[j].x;
      ws.drag_y = views[j].y;
    }
    if (!ws.line_mode && ws.dragging && j == ws.view && ImGui::IsItemActive()) {
      // The threshold 0 lets the drag begin with the first pixel. At `f` = 2 a movement of 30
      // screen points moves the view by 15 mm.
      const ImVec2 d = ImGui::GetMouseDragDelta(0, 0);
      const auto [nx, ny] = dragged_position(ws.drag_x,
                                             ws.drag_y,
                                             d.x / f,
                                             d.y / f,
                                             layout->width_mm,
                                             layout->height_mm,
                                             placed.frame.x1 - placed.frame.x0,
                                             placed.frame.y1 - placed.frame.y0);
      views[j].x = nx;
      views[j].y = ny;
    }
    if (ImGui::IsItemDeactivated()) ws.dragging = false;
    const bool clicked = ImGui::IsItemClicked(0);
    if (clicked && !ws.line_mode) {
      for (const planbuch::ViewMarker& m : placed.markers) {
        const float cx = px + m.x * f, cy = py + m.y * f;
        // The radius of 8 is in screen points, so markers stay equally easy to hit at every zoom.
        // The first marker within reach ends the search, whether or not its view is placed.
        if (std::hypot(mouse.x - cx, mouse.y - cy) >= 8) continue;
        if (auto target = find_placed_view(ws.sheets, m.source))
          jump = target;
        else
          ws.status = plansprache::localized_view_label(m.source, meta, model) +
                      " ist noch auf keinem Blatt platziert.";
        break;
      }
    }
    if (clicked && ws.line_mode) {
      ws.view = j;
      two_point_click(ws, j, placed, (mouse.x - px) / f, (mouse.y - py) / f, meta.author);
    }
    // The first point is kept in sheet millimetres and converted anew here, so it stays on its
    // spot when the canvas is resized.
    if (j == ws.view && ws.line_mode && ws.first_point_set) {
      const ImVec2 first(px + ws.first_x * f, py + ws.first_y * f);
      draw->AddCircleFilled(first, 3, look::col32(look::teal));
      if (hovered) draw->AddLine(first, mouse, look::col32(look::teal), 1.5f);
    }
    // A mark remembers the content hash of the drawing it was made on. If one differs from the
    // current hash, the selected view offers a button that accepts all its marks against the
    // present drawing.
    if (j == ws.view && !views[j].marks.empty() &&
        std::any_of(views[j].marks.begin(), views[j].marks.end(), [&](const planbuch::Addition& a) {
          return a.basis != placed.content_hash;
        })) {
      ImGui::SetCursorScreenPos(ImVec2(x0 + 10, y1 - 38));
      if (look::button("Geänderte Ergänzungen bestätigen", ImVec2(255, 28)))
        for (planbuch::Addition& a : views[j].marks) a.basis = placed.content_hash;
    }
  }
  // Carried out after the loop, because the loop still works with the views and the layout of the
  // old sheet. The view is set after the sheet change so that the marker's target ends up
  // selected.
  if (jump) {
    select_sheet(ws, jump->first);
    ws.view = jump->second;
  }
  // Painted last to lie above the sheet; of several messages just the first is shown.
  if (!layout->messages.empty()) {
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y0 + 27), look::col32(look::warning_banner_fill), 3);
    const float size = 12;
    draw->AddText(ImGui::GetFont(),
                  size,
                  ImVec2(x0 + 9, y0 + 13.5f - size / 2),
                  look::col32(look::warning_red),
                  layout->messages.front().c_str());
  }
}

}  // namespace ortval::ausgabe
