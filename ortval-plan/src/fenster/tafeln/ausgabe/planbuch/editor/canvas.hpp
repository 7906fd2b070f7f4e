#pragma once
// The sheet canvas of the plan-book workspace: the selected sheet as it prints, views moved by dragging,
// reference circles that open their target, two-point annotations and their confirmation; and the painter
// that puts a sheet on screen, its filled areas through the kit's concave fill.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/editor.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"

namespace ortval::ausgabe {

// Items fitted and centred into the screen rectangle, clipped to the page; nothing for a scale that is not
// positive, normal and finite.
void paint_sheet_page(const papier::DrawingList& items, float width_mm, float height_mm, float x0, float y0,
                      float x1, float y1);

// A composed sheet scaled into the rectangle of the current window's draw list (points).
void paint_floor_plan_sheet(const papier::SheetPage& page, float x0, float y0, float x1, float y1);

// The active storey's floor-plan sheet (storey 0 without a house) composed and painted into the screen
// rectangle; a composition failure is returned and nothing is painted.
grundlage::Result<void> compose_active_sheet_for_preview(const gebaeude::Items& working,
                                                         const projekt::Book& model,
                                                         const ausgabe::Meta& meta, float x0, float y0,
                                                         float x1, float y1);

// Screen points per sheet millimetre with 12 points free on each side, at least 0.01.
float canvas_scale(float rect_width, float rect_height, float page_width, float page_height);

// The position of a dragged view, kept on the page.
std::pair<float, float> dragged_position(float start_x, float start_y, float dx_mm, float dy_mm,
                                         float page_width, float page_height, float box_width,
                                         float box_height);

// The first view of the plan book showing `source`: (sheet, view).
std::optional<std::pair<std::size_t, std::size_t>> find_placed_view(const planbuch::Sheets& sheets,
                                                                    const planbuch::Source& source);

// A line-mode click at sheet point (x, y) into view `v` of the selected sheet with its placed box: the
// first point, or the annotation from the first point to this one. False with the status message when the
// point lies outside the drawing.
bool two_point_click(PlanBookWorkspace& ws, std::size_t v, const planbuch::PlacedView& placed, float x,
                     float y, const std::string& author);

// The canvas in the screen rectangle for one frame.
void show_sheet_canvas(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                       const gebaeude::Items& working, float x0, float y0, float x1, float y1);

}  // namespace ortval::ausgabe