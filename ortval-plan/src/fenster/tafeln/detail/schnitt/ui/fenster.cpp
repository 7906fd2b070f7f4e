/*
 * Draws the building section and its side panel anew in every ImGui frame from the document and
 * the view state. show_section_view fixes canvas, scale and pan first, reads pointer input against
 * that geometry, then paints the picture and, below it, the junction strip. Both halves meet in
 * the project view's selection, an item id with an editable copy: clicks on markers, tiles and cut
 * parts set it, and show_section_properties edits the copy and compares it with the stored item.
 * Typed heights reach the model through a trial and apply_checked_change; a window drag is
 * previewed each frame and handed to finish_window_drag on release.
 */
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/fenster.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/tafel/properties.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/auftraege_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/werkzeug.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/painter.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"
#include "ortval-plan/src/modell/schnittbild/marken.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"

namespace ortval::detail {
namespace {

constexpr ImU32 teal = look::col32(look::teal);
constexpr ImU32 red = look::col32(look::warning_red);
const ImVec4 grey_blue = look::vec4(look::muted);

// Indexed by the numeric value of schnittbild::DetailKind, both for the strip's tiles and for the
// marker tooltip, so the order has to follow that enum and a new kind needs an entry here.
constexpr const char* kind_names[] = {"Fensterbank", "Laibung", "Sturz", "Sockel", "Deckenrand"};

// Falls back to ImGui's current font when no semi-bold face is loaded, so callers can use the
// result without a null check.
ImFont* face(bool semibold) {
  ImFont* semi = plattform::gui::fonts().semi;
  return semibold && semi ? semi : ImGui::GetFont();
}

// FLT_MAX as the width limit and 0 as the wrap width measure the text without any wrapping. The
// font comes from face(), as in face_text, so a text centred with this size matches what is
// painted.
ImVec2 face_text_size(float size, bool semibold, const char* text) {
  return face(semibold)->CalcTextSizeA(size, FLT_MAX, 0, text);
}

// Paints a text in the body or the semi-bold face at a size; returns its extent.
ImVec2 face_text(ImDrawList* dl, ImVec2 at, float size, bool semibold, ImU32 colour, const char* text) {
  dl->AddText(face(semibold), size, at, colour, text);
  return face_text_size(size, semibold, text);
}

void header(app::Document& state, schnitt_ui::SectionViewState& view, const kontrolle::SectionCut& cut) {
  rahmen::text("Schnitt A–A", 18, rahmen::kInk);
  ImGui::SameLine();
  // Without a house there is no datum to name a storey from, so the default name for storey 0
  // stands in.
  const std::string storey =
      state.model.house ? gebaeude::datum_storey_name(state.model.house->datum, state.model.house->active)
                        : gebaeude::default_storey_name(0, 0, gebaeude::german, false);
  rahmen::text(storey, 12, rahmen::kTeal);
  ImGui::SameLine();
  const std::string tail = "  /   " + detail::format_length_text(cut.length) + "   ·   " +
                           (state.model.section ? "Eigene Linie" : "Mittelschnitt");
  rahmen::text(tail, 12, rahmen::kSlate);
  ImGui::SameLine();
  // The zoom controls take the pan as one array, so the two fields are packed here and written
  // back below. The result is not clamped here; show_section_view does that once the new scale is
  // known.
  std::array<float, 2> pan{view.pan_x, view.pan_y};
  rahmen::section_zoom_controls(view.zoom, pan);
  view.pan_x = pan[0];
  view.pan_y = pan[1];
}

// Selects the junction's component with its copy, so that the side panel's fields show that component.
void open_junction(app::ProjectView& state, const gebaeude::Items& items, std::uint32_t id,
                   schnittbild::DetailKind kind) {
  state.selection.item = id;
  // An id that is not in the list stays selected but loses its copy, so the fields of the
  // component selected before cannot be edited under the new id.
  const auto it = std::ranges::find(items, id, &gebaeude::Item::id);
  if (it != items.end())
    state.selection.copy = *it;
  else
    state.selection.copy.reset();
  state.detail_focus.open = true;
  state.detail_focus.id = id;
  state.detail_focus.junction = std::uint8_t(kind);
  // Reads the junction stored one line above, so the order of these two assignments matters.
  state.detail_focus.preset = detail_ui::junction_view_preset(state.detail_focus.junction);
  state.detail_focus.zoom = 1;
}

// Lays out one clickable tile per junction in the 112 points that show_section_view leaves free
// under the canvas. A click selects the component and focuses the junction, while the tiles of
// this frame still show the basis passed in.
void detail_strip(app::EditorState& state, const detail::Basis& basis, ImVec2 origin, float width) {
  ImGui::SetCursorScreenPos(origin);
  char code[32];
  // A basis whose id equals its wall is the wall itself, any other is an opening in that wall:
  // wall 7 reads "W-07", window 12 reads "F-12".
  std::snprintf(code, sizeof code, "%s-%02u   /   Anschlüsse", basis.id == basis.wall ? "W" : "F", basis.id);
  rahmen::text(code, 13, rahmen::kInk);
  ImGui::SameLine();
  rahmen::window_detail_hint();
  const auto kinds = strip_junctions(state.document, basis);
  // Also keeps the division by the number of tiles below from running with zero.
  if (kinds.empty()) return;
  const float n = float(kinds.size());
  // n tiles and n − 1 gaps of 6 points fill the width. With 600 points and 4 junctions a tile gets
  // 606 / 4 − 6 = 145.5, and 4 · 145.5 + 3 · 6 is 600 again. Two junctions would get 297 each and
  // are capped at 248.
  const float tile_w = std::min((width + 6) / n - 6, 248.0f);
  const ImVec2 row = ImGui::GetCursorScreenPos();
  // What is left of the strip's 112 points below the heading row, less 2 points at the bottom. The
  // 112 must agree with the height show_section_view subtracts from its canvas.
  const float tile_h = origin.y + 112 - row.y - 2;
  const detail::Spec spec = detail::lookup_detail_record(state.document.model, basis);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const ImVec2 at{row.x + float(k) * (tile_w + 6), row.y};
    ImGui::SetCursorScreenPos(at);
    // The tiles share one button label, so the index is pushed to give each its own ImGui id;
    // otherwise hover and click could not be told apart.
    ImGui::PushID(int(k));
    const bool clicked =
        ImGui::InvisibleButton("##anschluss", {std::max(tile_w, 1.0f), std::max(tile_h, 1.0f)});
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    detail_ui::DetailPicture drawing;
    const std::uint8_t kind = std::uint8_t(kinds[k]);
    // Values 0 to 2 are sill, reveal and lintel, which the wall drawing covers; base and slab edge
    // go to the base drawing.
    if (kind <= 2)
      detail_ui::draw_wall_detail(drawing, kind, spec, basis);
    else
      detail_ui::draw_base_detail(drawing, kind, spec, basis);
    dl->PushClipRect(at, {at.x + tile_w, at.y + tile_h}, true);
    // The code in the semi-bold face, the junction's name below it, the drawing under both.
    const float code_h =
        face_text(dl, {at.x + 6, at.y + 2}, 11, true, teal, schnittbild::marker_text(kinds[k]).c_str()).y;
    const float name_h = face_text(dl,
                                   {at.x + 6, at.y + 2 + code_h},
                                   11,
                                   false,
                                   look::col32(look::section_kind_ink),
                                   kind_names[kind])
                             .y;
    // Starts below the two measured text heights, so the drawing moves down with the font instead
    // of running into the labels. The clip rectangle cuts off whatever is taller than the tile.
    detail::paint_detail_picture(drawing, dl, {at.x + 4, at.y + 4 + code_h + name_h, tile_w - 8}, true);
    dl->PopClipRect();
    dl->AddRect(at, {at.x + tile_w, at.y + tile_h}, hovered ? teal : look::col32(look::border_grey), 0, 0, 1);
    if (clicked) open_junction(state.project_view, state.document.items, basis.id, kinds[k]);
  }
}

}  // namespace

// Builds the list in the order the tiles appear, with the window's own three junctions first. A
// window on an upper storey yields sill, reveal, lintel and slab edge; a wall without a house
// yields base and slab edge, because its storey is unknown.
std::vector<schnittbild::DetailKind> strip_junctions(const app::Document& state, const detail::Basis& basis) {
  using schnittbild::DetailKind;
  std::vector<DetailKind> out;
  if (basis.id != basis.wall) out = {DetailKind::sill, DetailKind::reveal, DetailKind::lintel};
  if (!state.model.house) {
    out.push_back(DetailKind::base);
    out.push_back(DetailKind::slab_edge);
  } else if (state.model.house->levels.empty()) {
    // A house without levels offers no storey to look up, so it is treated like the lowest one.
    out.push_back(DetailKind::base);
  } else {
    out.push_back(gebaeude::storey_of(*state.model.house, basis.id) == 0 ? DetailKind::base
                                                                         : DetailKind::slab_edge);
  }
  return out;
}

// Edits just the copy it is given and commits nothing; show_section_properties later compares the
// copy with the stored item and offers to apply the difference.
void section_part_fields(gebaeude::Item& copy) {
  if (copy.kind == gebaeude::Kind::window) {
    ImGui::SetNextItemWidth(120);
    plattform::gui::comma_drag_field("Brüstung", copy.sill, 0.0, 1000.0, 0.001, 3);
    ImGui::SameLine();
    ImGui::TextUnformatted("Brüstung");
  } else {
    // For anything but a wall the width is the distance between its end points: from (1, 2) to
    // (1.9, 2) gives 0.9.
    const double value =
        copy.kind == gebaeude::Kind::wall ? copy.thick : std::hypot(copy.b.x - copy.a.x, copy.b.y - copy.a.y);
    ImGui::Text("%s   %s",
                copy.kind == gebaeude::Kind::wall ? "Dicke" : "Breite",
                detail::format_length_text(value).c_str());
  }
  ImGui::SetNextItemWidth(120);
  // The lower bound is 0.001 and not 0 as for the sill: a window may start at the floor, but a
  // part needs some height.
  plattform::gui::comma_drag_field("Höhe", copy.height, 0.001, 1000.0, 0.001, 3);
  ImGui::SameLine();
  ImGui::TextUnformatted("Höhe");
}

void show_section_view(app::EditorState& state, schnitt_ui::SectionViewState& view,
                       const kontrolle::SectionCut& cut) {
  header(state.document, view, cut);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // Taken before any click is handled, so a selection made on the canvas in this frame changes the
  // strip in the next one.
  const std::optional<detail::Basis> basis =
      state.project_view.selection.item
          ? querschnitt::detail_basis_of_item(
                state.document.items, state.document.model, *state.project_view.selection.item)
          : std::nullopt;
  // The strip needs a selected component with a detail basis and more than 415 points of width;
  // otherwise the canvas takes the whole height.
  const bool strip = basis && avail.x > 415;
  const float width = std::max(avail.x, 1.0f), height = std::max(avail.y - (strip ? 112 : 0), 100.0f);
  // Claims the canvas area as one item. The hover, active and click queries further down refer to
  // this last item, so no other widget may be submitted between them.
  ImGui::InvisibleButton("##schnitt", {width, height});
  // show_line_editing_pane writes the same four fields, so they describe the canvas that was drawn
  // last.
  view.canvas_x = origin.x, view.canvas_y = origin.y, view.canvas_width = width, view.canvas_height = height;
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  ImGuiIO& io = ImGui::GetIO();
  const bool shift = io.KeyShift;
  // Screen points per picture unit at the current zoom. Hit tests, rings and the painted picture
  // have to use this same value to stay aligned.
  const float px = schnitt_ui::picture_scale(width, height, view.zoom);
  // A smaller canvas or a zoom from the header buttons narrows the room the pan may use.
  schnitt_ui::clamp_section_pan(view, px);
  const float cx = origin.x + width / 2 + view.pan_x, cy = origin.y + height / 2 + view.pan_y;
  // The picture is 1000 by 520 units, and half of each is taken off the centre. At px = 0.8 on a
  // canvas 900 wide without pan, the centre is 450 points from the canvas edge, left is at 50 and
  // the picture ends at 850.
  const float left = cx - 500 * px, top = cy - 260 * px;

  const std::optional<std::uint32_t> selected = state.project_view.selection.item;
  schnittbild::SectionPicture picture =
      schnittbild::draw_building_section(state.document.items, state.document.model, cut, selected);

  // Pointer in picture units relative to the picture's top left corner.
  const float mx = io.MousePos.x, my = io.MousePos.y;
  // An active canvas counts too, because the pointer may leave it while the button is held.
  const auto handle =
      hovered || active ? schnitt_ui::window_handle_at(picture, left, top, px, mx, my) : std::nullopt;
  std::optional<schnittbild::MarkerSpot> marker;
  // The loop does not stop at the first hit, so where markers overlap the later one wins, which is
  // also the one the ring and tooltip show. The hit radius scales with the picture: 12 points at
  // px = 0.8.
  if (hovered && !view.drag)
    for (const auto& m : picture.markers)
      if (std::hypot(left + px * m.x - mx, top + px * m.y - my) <= 15 * px) marker = m;

  std::string label;
  bool label_failed = false;
  // Preview of a running drag. The dragged items are a separate list, so the document stays as it
  // is until release. When the position yields no valid list, the undragged picture remains and
  // the label turns red.
  if (view.drag) {
    auto changed = schnitt_ui::dragged_window_items(state.document, *view.drag, my, shift);
    label = schnitt_ui::drag_label(state.document, *view.drag, my, shift);
    label_failed = !changed;
    if (changed) picture = schnittbild::draw_building_section(*changed, state.document.model, cut, selected);
  }

  if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
    // A handle is tested before a marker, so where both lie under the pointer the click starts a
    // drag and opens nothing.
    if (handle) {
      schnitt_ui::begin_window_drag(state, view, *handle, my, px);
    } else if (marker) {
      open_junction(state.project_view, state.document.items, marker->id, marker->kind);
    }
  }
  // Asks the mouse button itself and not the canvas item, so a drag also ends when the button is
  // released outside the canvas.
  if (view.drag && !io.MouseDown[ImGuiMouseButton_Left]) {
    schnitt_ui::finish_window_drag(state, view, my, shift);
  } else if (active && !view.drag && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0)) {
    // The new pan shows from the next frame on, since left and top are already fixed for this one.
    // Clamping right away keeps the stored pan within bounds.
    view.pan_x += io.MouseDelta.x;
    view.pan_y += io.MouseDelta.y;
    schnitt_ui::clamp_section_pan(view, px);
  }
  // The pointer is passed as an offset from the canvas centre, the point the pan is measured from,
  // and the scale with the zoom divided out.
  if (hovered && io.MouseWheel != 0)
    schnitt_ui::zoom_section_view(view,
                                  plattform::gui::wheel_points(io.MouseWheel),
                                  mx - (origin.x + width / 2),
                                  my - (origin.y + height / 2),
                                  px / view.zoom);

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(origin, {origin.x + width, origin.y + height}, true);
  detail_ui::DetailPicture shown;
  // Moves the items out, so picture.items is not to be read after this line; marker holds its own
  // copy of the spot.
  shown.items = std::move(picture.items);
  detail::paint_detail_picture(shown, dl, {left, top, 1000 * px}, false);
  if (handle && !view.drag) {
    dl->AddCircle({left + px * handle->anchor_x, top + px * handle->anchor_y}, 8, teal, 0, 2);
    ImGui::SetTooltip("%s",
                      handle->kind == schnittbild::DetailKind::sill
                          ? "Ziehen verschiebt das Fenster. Shift für Millimeter."
                          : "Ziehen ändert die Fensterhöhe. Shift für Millimeter.");
  } else if (marker) {
    dl->AddCircle({left + px * marker->x, top + px * marker->y}, 17 * px, teal, 0, 2);
    ImGui::SetTooltip("%s öffnen", kind_names[std::size_t(marker->kind)]);
  }
  if (!label.empty()) {
    const float bx = std::clamp(mx, origin.x + 85, origin.x + width - 85), by = my - 32;
    // Sits 32 points above the pointer so that the cursor does not cover it.
    dl->AddRectFilled({bx - 84.5f, by - 14.5f}, {bx + 84.5f, by + 14.5f}, label_failed ? red : teal, 5);
    const ImVec2 size = face_text_size(12, true, label.c_str());
    face_text(dl, {bx - size.x / 2, by - size.y / 2}, 12, true, look::col32(look::white), label.c_str());
  }
  dl->PopClipRect();
  if (view.notice) {
    ImGui::SetCursorScreenPos({origin.x + 8, origin.y + height - ImGui::GetTextLineHeight() - 6});
    ImGui::TextColored(grey_blue, "%s", view.notice->text.c_str());
  }
  // strip implies that basis holds a value, so it can be dereferenced. The strip starts exactly
  // where the canvas ends.
  if (strip) detail_strip(state, *basis, {origin.x, origin.y + height}, width);
}

void select_cut_part(app::EditorState& state, schnitt_ui::SectionViewState& view, std::uint32_t id) {
  // Clearing comes before the search, so an id missing from the shown items leaves an empty
  // selection and no stale copy.
  view.drag.reset();
  state.project_view.selection = {};
  const gebaeude::Items& shown = app::shown_items(state);
  const auto it = std::ranges::find(shown, id, &gebaeude::Item::id);
  if (it == shown.end()) return;
  state.project_view.selection.item = it->id;
  state.project_view.selection.copy = *it;
}

std::optional<std::uint32_t> show_section_properties(app::EditorState& state, const app::WindowCalls& calls,
                                                     schnitt_ui::SectionViewState& view,
                                                     const kontrolle::SectionCut& cut,
                                                     const detail::auftrag::DetailOrderQueue& queue,
                                                     const detail::DetailOrderRun& run) {
  namespace pieces = stuecke;
  std::optional<std::uint32_t> open;
  if (detail::section_line_heading(view)) {
    if (view.enlarged) {
      pieces::add_hint_text(
          "Die rote Linie bestimmt Schnitt und Blickrichtung. Verschiebe sie als Ganzes oder ziehe die "
          "Endpunkte.");
    } else {
      // A square of 68 % of the panel width, at most 222 points: a panel of 300 gives 204, one of
      // 400 would give 272 and gets 222.
      const float size = std::min(0.68f * ImGui::GetContentRegionAvail().x, 222.0f);
      section_line_editor(state, view, size, size);
      pieces::add_hint_text("Linie oder Endpunkte ziehen   ·   Shift für 90°");
    }
    pieces::framed_group([&] { show_coordinate_rows(state, view); });
  }
  ImGui::Dummy(ImVec2(0, 6));

  // Used twice, for the rows here and for the order panel at the end, so both list the same parts.
  const std::vector<std::uint32_t> ids = querschnitt::distinct_cut_ids(cut);
  if (detail::cut_parts_heading(ids)) {
    if (ids.empty()) pieces::secondary_label("Die Linie trifft keine Wand.");
    std::optional<std::uint32_t> clicked;
    for (std::uint32_t id : ids) {
      const auto item = std::ranges::find(state.document.items, id, &gebaeude::Item::id);
      // The cut may name a part that the document's own list does not hold; it gets no row.
      if (item == state.document.items.end()) continue;
      if (detail::cut_part_row(
              *item, state.project_view.selection.item == id, detail::cut_part_status(*item, queue)))
        clicked = id;
    }
    // Applied after the loop, so all rows of this frame are drawn against the same selection, yet
    // before the lookup below, which already shows the clicked part's fields.
    if (clicked) select_cut_part(state, view, *clicked);
  }

  const auto stored_at =
      state.project_view.selection.item
          ? std::ranges::find(state.document.items, *state.project_view.selection.item, &gebaeude::Item::id)
          : state.document.items.end();
  if (stored_at != state.document.items.end()) {
    // Copied by value, because applying a change below may replace the document's items and leave
    // the iterator dangling, while stored is still needed after that.
    const gebaeude::Item stored = *stored_at;
    ImGui::Dummy(ImVec2(0, 6));
    char title[64];
    std::snprintf(
        title, sizeof title, "%s %02u", std::string(gebaeude::kind_word(stored.kind)).c_str(), stored.id);
    pieces::heading(title, 14);
    if (state.project_view.selection.copy) {
      section_part_fields(*state.project_view.selection.copy);
      // A line from head_height_line takes precedence: as long as there is one, no trial is made
      // and no apply row appears. A copy equal to the stored item shows neither.
      if (auto head = detail::head_height_line(*state.project_view.selection.copy, stored)) {
        pieces::secondary_label(*head);
      } else if (!(*state.project_view.selection.copy == stored)) {
        // Tries the edited copy against the whole item list in every frame while it differs, so
        // the error text and the apply row follow the typing without touching the document.
        const grundlage::Result<gebaeude::Items> trial =
            detail::try_part_heights(state.document.items, *state.project_view.selection.copy);
        if (!trial) pieces::coloured_text(trial.error().text, 12, pieces::kWarning);
        switch (detail::section_part_apply_row(trial)) {
          case detail::PartHeightsClick::apply:
            // An open proposal owns the plan until it is settled.
            if (state.project_view.open_proposal) break;
            // Dereferencing trial relies on section_part_apply_row reporting apply just for a
            // trial that succeeded. A refused commit ends up as a status notice.
            if (auto done = app::apply_checked_change(state, *trial); !done)
              app::show_status_notice(state, done.error().text, 1);
            break;
          case detail::PartHeightsClick::reset: {
            view.drag.reset();
            // Resets to the items shown, which can be an open proposal's, and not to stored, which
            // comes from the document.
            const gebaeude::Items& shown = app::shown_items(state);
            const auto again = std::ranges::find(shown, stored.id, &gebaeude::Item::id);
            if (again != shown.end())
              state.project_view.selection.copy = *again;
            else
              state.project_view.selection.copy.reset();
            break;
          }
          case detail::PartHeightsClick::none:
            break;
        }
      }
    }
    // Looks the basis up again by id after a possible apply, so the rows below reflect the
    // document as it is now.
    if (const auto basis =
            querschnitt::detail_basis_of_item(state.document.items, state.document.model, stored.id)) {
      ImGui::Dummy(ImVec2(0, 4));
      const auto proposal = queue.results.find(stored.id);
      const float width = ImGui::GetContentRegionAvail().x;
      // A waiting result for this part replaces the line about its stored build-up. Both buttons
      // report the same id to the caller, which is left to open the junction.
      if (proposal != queue.results.end()) {
        pieces::heading(proposal->second.ai ? "KI-Vorschlag" : "Eigener Entwurf", 13, pieces::kAccent);
        for (const std::string& line : proposal->second.lines) pieces::secondary_label(line);
        if (pieces::highlighted_apply_button("Änderungen prüfen", true, width)) open = stored.id;
      } else {
        pieces::secondary_label(
            detail::stored_detail_line(detail::lookup_detail_record(state.document.model, *basis)));
        if (pieces::plain_choice_button("Anschluss bearbeiten", width)) open = stored.id;
      }
    } else if (stored.kind != gebaeude::Kind::door) {
      // A door without a basis gets no message; other kinds are told that no template fits.
      pieces::secondary_label("Für diesen Aufbau ist keine passende Vorlage hinterlegt.");
    }
  }
  ImGui::Separator();
  show_detail_order_panel(state, calls, view, ids, run);
  return open;
}

}  // namespace ortval::detail
