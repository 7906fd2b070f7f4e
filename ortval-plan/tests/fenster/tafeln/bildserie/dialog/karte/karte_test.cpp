// The depth map canvas: layers offered and their overlay texels, gap advice and colours, fit, zoom and pan
// limits, picking a raster cell, a new map taken into the view, the captions, and the canvas drawn in a
// headless frame with its overlay rebuilt only when the layer changes.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/tafel.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/zelle.hpp"

namespace {
using namespace ortval::bildserie;
namespace dichte = duzurazoruz::dichte;
namespace raumlage = duzurazoruz::raumlage;

// A 4 × 3 raster of 8 px cells over a 36 × 26 image: cells 0…3 hits at depth 2, 4 and 6, the rest gaps.
std::shared_ptr<DepthWork> work(bool with_check) {
  // The map is made as a non-const object, which is what lets the tests below cast the const away
  // from `w->map` and write through it. A fresh one is built per call, so such changes stay within
  // the test that makes them.
  auto map = std::make_shared<dichte::DepthMap>();
  // The raster covers 4 × 8 = 32 of 36 px across and 3 × 8 = 24 of 26 px down. The strip of 4 px
  // at the right and 2 px at the bottom belongs to no cell, which the picking test relies on.
  map->columns = 4, map->rows = 3, map->cell_size = 8, map->reference = 1;
  map->near = 2, map->far = 6;
  // Cells run row by row, so the index is row × 4 + column. The second value is a bit mask of
  // supporting images: 3 sets bits 0 and 1, positions 0 and 1 of the camera path.
  map->cells = {dichte::MeasuredCell{2, 3},
                dichte::MeasuredCell{4, 3},
                dichte::MeasuredCell{6, 3},
                dichte::MeasuredCell{2, 3},
                dichte::DepthReason::border,
                dichte::DepthReason::parallax,
                dichte::DepthReason::edge,
                dichte::DepthReason::match,
                dichte::DepthReason::views,
                dichte::DepthReason::hidden,
                dichte::DepthReason::isolated,
                dichte::DepthReason::ambiguous};
  auto w = std::make_shared<DepthWork>();
  // One flag per cell, in the order of `cells`. Cell 1 is interior although no partner confirms
  // it, so the tests can tell the two properties apart.
  w->interior.assign(12, false);
  w->interior[1] = true;
  if (with_check) {
    dichte::CrossCheck check;
    // The partners are positions in the camera path; the reference, position 1, is not among them.
    check.views = {0, 2};
    check.checks.resize(12);
    // The first index is the cell, the second the place in `views`: cell 2 is confirmed by
    // position 2. Neighbour count 3, depth difference 0.5 % and image distance 1 px come back in
    // the partner row of the inspection. The other entries stay empty, meaning no confirmation.
    check.checks[2][1] = dichte::CrossSupport{2, 3, 0.5f, 1.f, 7, {10, 12}, 6};
    w->check = check;
  }
  w->map = map;
  return w;
}

// An overlay holds one RGBA texel per raster cell, so `i` is a cell index and must stay below
// `px.size() / 4`; nothing checks it here.
std::array<std::uint8_t, 4> texel(const std::vector<std::uint8_t>& px, std::size_t i) {
  return {px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]};
}

TEST(DepthMapLayers, OfferedLayersAndTheirTexels) {
  // Without a cross-check the layers that depend on one are not offered; with it, `cross_check`
  // and `interior` join these three.
  EXPECT_EQ(offered_depth_layers(false),
            (std::vector<DepthLayer>{DepthLayer::original, DepthLayer::depth, DepthLayer::gaps}));
  EXPECT_EQ(offered_depth_layers(true).size(), 5u);
  EXPECT_EQ(depth_layer_label(DepthLayer::original, true), "Foto");
  // The flag selects the shorter wording, here "Probe" in place of "Gegenprobe".
  EXPECT_EQ(depth_layer_label(DepthLayer::cross_check, true), "Probe");
  EXPECT_EQ(depth_layer_label(DepthLayer::cross_check, false), "Gegenprobe");

  const auto w = work(true);
  // 4 × 3 cells × 4 bytes = 48 zeros: fully transparent, so the photo is left uncovered.
  EXPECT_TRUE(depth_overlay_pixels(*w, DepthLayer::original) == std::vector<std::uint8_t>(48, 0));
  const auto depth = depth_overlay_pixels(*w, DepthLayer::depth);
  EXPECT_EQ(texel(depth, 0), (std::array<std::uint8_t, 4>{253, 174, 61, 248}));  // nearest
  // Depth 4 between 2 and 6 lies at (4 − 2) / (6 − 2) = 0.5. The ramp is therefore even in depth;
  // in inverse depth the same cell would lie at 0.75.
  EXPECT_EQ(texel(depth, 1), (std::array<std::uint8_t, 4>{71, 223, 203, 248}));  // halfway: the middle stop
  EXPECT_EQ(texel(depth, 2), (std::array<std::uint8_t, 4>{25, 64, 137, 248}));   // farthest
  // A gap has no depth to colour, so its alpha is 0.
  EXPECT_EQ(texel(depth, 4)[3], 0);
  const auto cross = depth_overlay_pixels(*w, DepthLayer::cross_check);
  // Cell 0 is a hit without a confirming partner and stays transparent. Cell 2 keeps its ramp
  // colour but turns fully opaque, 255 instead of 248.
  EXPECT_EQ(texel(cross, 0)[3], 0);
  EXPECT_EQ(texel(cross, 2), (std::array<std::uint8_t, 4>{25, 64, 137, 255}));
  const auto inner = depth_overlay_pixels(*w, DepthLayer::interior);
  // The interior layer uses one fixed colour and ignores depth; a cell without the flag is left
  // out even if it was measured.
  EXPECT_EQ(texel(inner, 1), (std::array<std::uint8_t, 4>{116, 245, 199, 255}));
  EXPECT_EQ(texel(inner, 0)[3], 0);
  const auto gaps = depth_overlay_pixels(*w, DepthLayer::gaps);
  // Hits are tinted in this layer too, more strongly (alpha 212) than the gaps (158), whose colour
  // depends on the kind of cause.
  EXPECT_EQ(texel(gaps, 0), (std::array<std::uint8_t, 4>{92, 228, 206, 212}));
  EXPECT_EQ(texel(gaps, 4), (std::array<std::uint8_t, 4>{66, 104, 144, 158}));   // image problem
  EXPECT_EQ(texel(gaps, 5), (std::array<std::uint8_t, 4>{190, 122, 222, 158}));  // view problem
  EXPECT_EQ(texel(gaps, 6), (std::array<std::uint8_t, 4>{248, 156, 56, 158}));   // edge

  auto flat = work(false);  // every depth equal: the first stop everywhere
  auto& m = const_cast<dichte::DepthMap&>(*flat->map);
  // Equal depths give a ramp of length zero, where (2 − 2) / (2 − 2) would be 0 / 0. The expected
  // result is the first stop, not an undefined colour.
  m.far = m.near = 2;
  for (auto& c : m.cells)
    if (auto* hit = std::get_if<dichte::MeasuredCell>(&c)) hit->z = 2;
  const auto even = depth_overlay_pixels(*flat, DepthLayer::depth);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(texel(even, i), (std::array<std::uint8_t, 4>{253, 174, 61, 248}));

  // A wider search interval leaves the ramp on the depths found: nearest hit first stop, farthest last.
  auto wide = work(false);
  auto& searched = const_cast<dichte::DepthMap&>(*wide->map);
  // Were the ramp stretched over 1…10, depth 2 would lie at 1 / 9 and depth 6 at 5 / 9, and
  // neither would get an end colour.
  searched.near = 1, searched.far = 10;
  const auto spread = depth_overlay_pixels(*wide, DepthLayer::depth);
  EXPECT_EQ(texel(spread, 0), (std::array<std::uint8_t, 4>{253, 174, 61, 248}));
  EXPECT_EQ(texel(spread, 2), (std::array<std::uint8_t, 4>{25, 64, 137, 248}));

  EXPECT_EQ(gap_advice(dichte::DepthReason::parallax), "Den Aufnahmestandort weiter seitlich versetzen.");
  EXPECT_EQ(gap_advice(dichte::DepthReason::isolated),
            "Von beiden Seiten der Kante aufnehmen. Das Anschlussmaß direkt prüfen.");
}

TEST(DepthMapCanvas, FitZoomAndPanStayOnTheCanvas) {
  // The order is left, top, right, bottom. A margin of 2 px on each side leaves 400 × 300 for the
  // image.
  const ImageRect canvas{0, 0, 404, 304};
  // The smaller of 400 / 800 and 300 / 400 decides the scale, so the image is 400 × 200. The 100
  // px left over in height are halved: top = 2 + 50 = 52.
  const ImageRect f = fitted_image_rect(canvas, 800, 400);  // inner 400 × 300: scale 0.5, centred vertically
  EXPECT_FLOAT_EQ(f.left, 2);
  EXPECT_FLOAT_EQ(f.right, 402);
  EXPECT_FLOAT_EQ(f.top, 52);
  EXPECT_FLOAT_EQ(f.bottom, 252);
  // Small images grow as well: the smaller of 400 / 10 and 300 / 10 is 30, which makes 300 px.
  EXPECT_FLOAT_EQ(fitted_image_rect(canvas, 10, 10).right - fitted_image_rect(canvas, 10, 10).left,
                  300);  // enlarged

  DepthViewState s;
  // Zooming keeps the image point under the pointer in place. With the pointer on the corner, that
  // corner must not move, which the two checks on `d` confirm.
  zoom_depth_canvas(s, f, f.left, f.top, 200);  // at the image corner
  EXPECT_GT(s.zoom, 1);
  const ImageRect d = displayed_image_rect(f, s);
  EXPECT_NEAR(d.left, f.left, 1e-3);
  EXPECT_NEAR(d.top, f.top, 1e-3);
  // Enough steps to run into the limit from any start; further turns of the wheel leave the zoom
  // at 24.
  for (int i = 0; i < 50; ++i) zoom_depth_canvas(s, f, 100, 100, 500);
  EXPECT_FLOAT_EQ(s.zoom, 24);
  // Zooming out ends at 1, the fitted size, and takes the pan back to zero with it, although the
  // pointer was off centre.
  for (int i = 0; i < 50; ++i) zoom_depth_canvas(s, f, 300, 200, -500);
  EXPECT_FLOAT_EQ(s.zoom, 1);
  EXPECT_EQ(s.pan, (std::array<float, 2>{0, 0}));
  s.pan = {500, -500};
  clamp_depth_pan(s, f);
  EXPECT_EQ(s.pan, (std::array<float, 2>{0, 0}));  // at zoom 1 the image cannot leave its place
  s.zoom = 3;
  // At zoom 3 the image is 1200 × 600 over a fitted 400 × 200. It overhangs by 400 px left and
  // right and by 200 px above and below, and these are the pan limits: no empty strip can open at
  // an edge.
  s.pan = {500, -500};
  clamp_depth_pan(s, f);
  EXPECT_EQ(s.pan, (std::array<float, 2>{400, -200}));
}

TEST(DepthMapCanvas, PickingARasterCell) {
  const auto w = work(false);
  const ImageRect shown{100, 100, 136, 126};  // the 36 × 26 image at scale 1
  DepthViewState s;
  // 17 / 8 gives column 2 and 9 / 8 gives row 1, hence cell 1 × 4 + 2 = 6.
  pick_depth_cell(s, *w, shown, 36, 26, 100 + 17, 100 + 9);  // column 2, row 1
  EXPECT_EQ(s.picked, 6u);
  pick_depth_cell(s, *w, shown, 36, 26, 99, 110);  // beside the image: kept
  EXPECT_EQ(s.picked, 6u);
  // 33 / 8 gives column 4, but columns end at 3. The click is still on the image, so unlike one
  // beside it, it clears the pick.
  pick_depth_cell(s, *w, shown, 36, 26, 100 + 33, 110);  // right of the last whole cell: cleared
  EXPECT_FALSE(s.picked);
  pick_depth_cell(s, *w, shown, 36, 26, 100 + 5, 100 + 25);  // below the last whole row
  EXPECT_FALSE(s.picked);
  // The top left corner belongs to the image. Cell 0 is a valid pick and differs from an empty
  // `picked`, so test for presence, not for a non-zero value.
  pick_depth_cell(s, *w, shown, 36, 26, 100, 100);
  EXPECT_EQ(s.picked, 0u);
  s.counter = 2;  // a counter image is shown: clicks pick nothing
  pick_depth_cell(s, *w, shown, 36, 26, 100 + 17, 100 + 9);
  EXPECT_EQ(s.picked, 0u);
}

TEST(DepthMapView, NewMapsDefaultsAndTexts) {
  DepthViewState s;
  s.counter = 1;
  s.layer = DepthLayer::gaps;
  s.picked = 2;
  // Taking in a map closes the counter image, resets the layer and copies the map's reference and
  // cell size into the state, so the controls match what is shown.
  show_depth_outcome(s, work(false));
  EXPECT_EQ(s.layer, DepthLayer::depth);
  EXPECT_EQ(s.picked, 1u);  // no cross-check to keep the pick: the map's start cell (the interior one)
  EXPECT_FALSE(s.counter);
  EXPECT_EQ(s.reference, 1u);
  EXPECT_EQ(s.spacing, 8u);
  s.picked = 2;  // confirmed by the next map on the same raster: kept
  // A map with a cross-check opens on that layer instead of on the depth layer.
  show_depth_outcome(s, work(true));
  EXPECT_EQ(s.layer, DepthLayer::cross_check);
  EXPECT_EQ(s.picked, 2u);
  s.picked = 3;  // not confirmed
  show_depth_outcome(s, work(true));
  EXPECT_EQ(s.picked, 1u);

  Selection series;
  // Six frames with the last one rejected leave five usable; position 2 is their middle.
  for (int i = 0; i < 6; ++i) series.frames.emplace_back();
  series.frames[5].reason = Rejection::manual;
  EXPECT_EQ(depth_map_view_defaults(series).reference, 2u);  // five usable frames
  EXPECT_EQ(depth_map_view_defaults(series).spacing, 4u);
  series.depth.emplace();
  // Once a camera path exists, its poses count instead of the frames: four poses give position 1,
  // the lower of the two middle ones.
  series.depth->model.poses.resize(4);
  EXPECT_EQ(depth_map_view_defaults(series).reference, 1u);
  // A stored recipe outranks both defaults: its pivot becomes the reference and its step the
  // spacing.
  series.depth->surface =
      Recipe{.version = 1, .source = "", .pivot = 3, .step = 2, .verified = std::nullopt, .digest = ""};
  const DepthViewState stored = depth_map_view_defaults(series);
  EXPECT_EQ(stored.reference, 3u);
  EXPECT_EQ(stored.spacing, 2u);
  EXPECT_EQ(stored.zoom, 1.f);

  DepthViewState legend;
  const auto map = work(false);
  EXPECT_EQ(depth_legend_text(legend, nullptr), "Mausrad zum Zoomen · Doppelklick für Übersicht");
  EXPECT_FALSE(depth_legend_text(legend, map.get()));  // the colour bar
  legend.layer = DepthLayer::original;
  EXPECT_EQ(depth_legend_text(legend, map.get()), "Mausrad zum Zoomen · Doppelklick für Übersicht");
  legend.layer = DepthLayer::gaps;
  EXPECT_EQ(depth_legend_text(legend, map.get()), "Orange · Kanten    Lila · Sichten    Blau · Bild");
  legend.layer = DepthLayer::interior;
  EXPECT_EQ(depth_legend_text(legend, map.get()), "Türkis · Gegenprobe und Nachbarn rundum");
  // The counter image outranks the layer in the legend. Position 0 is used on purpose: it must
  // count as an open counter image.
  legend.counter = 0;
  EXPECT_EQ(depth_legend_text(legend, map.get()), "Türkis · Projektion     Gelb · Rasterpunkt");
  EXPECT_FLOAT_EQ(depth_legend_bar_width(100), 54);
  EXPECT_FLOAT_EQ(depth_legend_bar_width(200), 100);
  EXPECT_FLOAT_EQ(depth_legend_bar_width(900), 172);

  EXPECT_EQ(format_depth_length(1.25, std::nullopt), "1,250 rel.");
  // The second argument is metres per relative unit: 1.25 × 2.0 = 2.5 m. Without it the length
  // stays relative.
  EXPECT_EQ(format_depth_length(1.25, 2.0), "2,500 m");
  raumlage::Solution path;
  path.poses.resize(3);
  // Frame numbers differ from positions here, so the caption is shown to use the number: position
  // 2 reads as 7.
  path.poses[1].frame.number = 4;
  path.poses[2].frame.number = 7;
  DepthViewState c;
  c.reference = 1;
  EXPECT_EQ(depth_canvas_caption(c, path), "Bild 4   1,0×");
  c.counter = 2;
  c.zoom = 2.54f;
  EXPECT_EQ(depth_canvas_caption(c, path), "Gegenbild 7   2,5×");
}

// The raster box of the map's controls offers 8, 4 and 2 px, and a choice sets the grid step.
TEST(DepthMapView, RasterBoxChoosesTheGridStep) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Karte", {}, 0);
  LoadedSeries series;
  DepthViewState s;
  s.spacing = 8;
  DepthPageRequests requests;
  // Dear ImGui keeps no widgets between frames, so the same controls must be submitted again in
  // each frame, including those of a press.
  const auto controls = [&] { show_depth_controls(series, s, false, nullptr, requests); };
  gui.frame(controls);
  gui.press(gui.id("##bildraster"), controls);
  // The opened list is a window of its own, submitted by this further frame. Dear ImGui names
  // combo windows by nesting depth, so the outermost one is `##Combo_00`.
  gui.frame(controls);
  const ImGuiWindow* list = gui.named("##Combo_00");
  ASSERT_NE(list, nullptr);
  // A row's id is hashed from its label and the id of the window it stands in, so it has to be
  // formed under the list, not under the main window.
  gui.press(plattform::testing::HeadlessWindow::id_under(list->ID, "Raster 2 px"), controls);
  EXPECT_EQ(s.spacing, 2u);
}

TEST(DepthMapView, DrawnWithItsOverlayRebuiltOnlyForANewLayer) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Karte", {}, 0);
  LoadedSeries series;
  series.selection.depth.emplace();
  series.selection.depth->model.poses.resize(3);
  for (std::uint32_t i = 0; i < 3; ++i) series.selection.depth->model.poses[i].frame.number = i + 1;
  for (int i = 0; i < 3; ++i)
    series.images.push_back({std::make_shared<video::Picture>(video::Picture{36, 26, {}}), nullptr});
  const auto w = work(true);
  DepthViewState s;
  show_depth_outcome(s, w);
  int uploads = 0;
  // Stands in for the graphics upload: it checks one texel per cell, counts the calls and returns
  // the count as the texture id, so ids start at 1 and differ between uploads.
  const OverlayUpload upload = [&](int width, int height, const std::vector<std::uint8_t>& rgba) {
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(rgba.size(), 48u);
    ++uploads;
    return std::optional<plattform::gui::Texture>(
        plattform::gui::Texture{static_cast<std::uintptr_t>(uploads), {}});
  };
  const PathTextureLookup photos = [](std::uint64_t) {
    return std::optional<plattform::gui::Texture>(plattform::gui::Texture{99, {}});
  };
  // The repeated layers must reuse the overlay. Returning to the cross-check costs another upload,
  // since just the latest overlay is kept.
  const DepthLayer layers[] = {DepthLayer::cross_check,
                               DepthLayer::cross_check,
                               DepthLayer::gaps,
                               DepthLayer::gaps,
                               DepthLayer::cross_check,
                               DepthLayer::original};
  for (const DepthLayer layer : layers) {
    s.layer = layer;
    gui.frame([&] { show_depth_map_column(s, series, w.get(), 600, 500, false, photos, upload); });
  }
  EXPECT_EQ(uploads, 3);  // Gegenprobe, Lücken, Gegenprobe again; nothing for the photo alone
  EXPECT_GT(ImGui::GetIO().MetricsRenderVertices, 0);
}

TEST(DepthMapControls, ActionsFollowTheStoredAndTheComputedMap) {
  // Partial cells are dropped: 750 / 8 = 93.75 becomes 93 rows, and 125 × 93 = 11625.
  EXPECT_EQ(raster_line(1000, 750, 8), "125 × 93 Stellen · 11625 Messorte");
  EXPECT_EQ(raster_size(37, 26, 4), (std::pair<std::uint64_t, std::uint64_t>{9, 6}));

  // Filled by position: pivot 5, step 4, 1200 cells of which 900 are measured, no verified count,
  // 0 interior.
  Recipe stored{1, "", 5, 4, 1200, 900, std::nullopt, 0, ""};
  const DepthChoice same{5, 4}, finer{5, 2};
  // With no computed map, the stored recipe decides: the same reference and step mean recompute,
  // any difference means compute.
  EXPECT_EQ(depth_action(nullptr, stored, same), DepthAction::recompute);
  EXPECT_TRUE(recipe_matches(stored, same));  // "Lösen" beside it
  EXPECT_EQ(depth_action(nullptr, stored, finer), DepthAction::compute);
  EXPECT_FALSE(recipe_matches(stored, finer));
  EXPECT_EQ(depth_action(nullptr, std::nullopt, same), DepthAction::compute);
  auto recompute = depth_action_job(DepthAction::recompute, nullptr, stored, same);
  ASSERT_TRUE(recompute);
  EXPECT_FALSE(recompute->cross_check);
  // The presence of a verified count makes recomputing repeat the cross-check as well.
  stored.verified = 300;
  EXPECT_TRUE(depth_action_job(DepthAction::recompute, nullptr, stored, same)->cross_check);
  // The recipe is verified by now, yet a different choice starts as a plain computation: no
  // cross-check and no earlier result carried over.
  const auto compute = depth_action_job(DepthAction::compute, nullptr, stored, finer);
  ASSERT_TRUE(compute);
  EXPECT_EQ(compute->choice, finer);
  EXPECT_FALSE(compute->cross_check);
  EXPECT_FALSE(compute->previous);

  const auto plain = work(false);  // reference 1 at 8 px
  const DepthChoice computed_choice{1, 8};
  EXPECT_TRUE(map_matches(plain.get(), computed_choice));
  EXPECT_FALSE(map_matches(plain.get(), DepthChoice{1, 4}));
  EXPECT_EQ(depth_action(plain.get(), std::nullopt, computed_choice), DepthAction::cross_check);
  // The job carries the computed map along, so the cross-check builds on its cells.
  const auto cross = depth_action_job(DepthAction::cross_check, plain.get(), std::nullopt, computed_choice);
  ASSERT_TRUE(cross);
  EXPECT_TRUE(cross->cross_check);
  ASSERT_TRUE(cross->previous);
  EXPECT_EQ(cross->previous->map, plain->map);  // the same cells, not a recomputation
  EXPECT_EQ(depth_action(work(true).get(), std::nullopt, computed_choice), DepthAction::cross_checked);
  // With the cross-check done nothing remains to start, so there is no job.
  EXPECT_FALSE(depth_action_job(DepthAction::cross_checked, work(true).get(), std::nullopt, computed_choice));
  EXPECT_EQ(depth_action(plain.get(), stored, DepthChoice{5, 4}),
            DepthAction::recompute);  // not the computed one

  Selection series;
  // Pivot 5 lies outside these three frames, and the caption falls back to "Bild 0"; pivot 1
  // further down gives "Bild 2".
  series.frames.resize(3);
  EXPECT_EQ(format_depth_map_caption(stored, series),
            "Bild 0 · Raster 4 px · 900 von 1200 Stellen belegt · 300 mit "
            "Gegenprobe · 0 innen");
  stored.pivot = 1;
  // Without a verified count both the cross-check part and the interior part of the caption
  // disappear.
  stored.verified.reset();
  EXPECT_EQ(format_depth_map_caption(stored, series), "Bild 2 · Raster 4 px · 900 von 1200 Stellen belegt");
}

// The camera path of three images behind the test map, the reference image filled with one colour.
LoadedSeries path_series() {
  LoadedSeries series;
  series.selection.depth.emplace();
  series.selection.depth->model.poses.resize(3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    series.selection.depth->model.poses[i].frame.number = i + 1;
    std::vector<std::uint8_t> rgb(36 * 26 * 3);
    // One colour throughout makes the RGB line of the inspection independent of which pixel is
    // read.
    for (std::size_t p = 0; p < rgb.size(); p += 3) rgb[p] = 10, rgb[p + 1] = 20, rgb[p + 2] = 30;
    series.images.push_back({std::make_shared<video::Picture>(video::Picture{36, 26, rgb}), nullptr});
  }
  return series;
}

std::vector<std::string> texts(const std::vector<InspectionLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text);
  return out;
}

TEST(DepthCellInspection, GapHitCrossCheckAndScale) {
  const LoadedSeries series = path_series();
  auto w = work(true);
  // Number 2 is what `path_series` gives to position 1, the map's reference, so map and path agree
  // on the image.
  const_cast<dichte::DepthMap&>(*w->map).pose.frame.number = 2;
  DepthViewState s;
  DepthInspection in = depth_inspection(s, *w, series, nullptr);
  EXPECT_EQ(texts(in.cell), (std::vector<std::string>{"Eine beliebige Stelle im Bild anklicken."}));
  EXPECT_TRUE(in.whole.empty());

  s.picked = 4;  // a gap at the image border: only its place, reason and advice before the whole map
  in = depth_inspection(s, *w, series, nullptr);
  // The cell number counts from 1, and the place is the cell's centre: cell 4 is column 0, row 1,
  // so 0 × 8 + 4 = 4 and 1 × 8 + 4 = 12.
  EXPECT_EQ(texts(in.cell),
            (std::vector<std::string>{
                "Messort 5 · 4 / 12 px", "Am Bildrand", "Die Stelle näher zur Bildmitte aufnehmen."}));
  EXPECT_EQ(in.cell[1].tone, InspectionLine::Tone::red);
  EXPECT_TRUE(in.partners.empty());
  EXPECT_TRUE(in.supports.empty());
  EXPECT_EQ(texts(in.whole),
            (std::vector<std::string>{
                "Gesamtes Bild",
                "4 von 12 Stellen · 33,3 %",
                "1 in der Gegenprobe · 1 innen",
                "Die Tiefe bezieht sich auf den Abstand der ersten beiden Kameras. Ein Passmaß für "
                "Meter ergänzen."}));
  using R = dichte::DepthReason;
  // The reasons do not come in the order of the cells: `edge` is the third gap in the raster but
  // stands seventh here.
  EXPECT_EQ(in.gaps,
            (std::vector<std::pair<R, std::uint64_t>>{{R::border, 1},
                                                      {R::parallax, 1},
                                                      {R::match, 1},
                                                      {R::ambiguous, 1},
                                                      {R::views, 1},
                                                      {R::hidden, 1},
                                                      {R::edge, 1},
                                                      {R::isolated, 1}}));

  // A hit supported by images 1 and 2 (positions 0 and 1), confirmed by partner position 2 only.
  auto& cells = const_cast<dichte::DepthMap&>(*w->map).cells;
  // `std::get` throws if the cell is a gap, so this works only on cells 0…3. Mask 0b11 names
  // positions 0 and 1 as supports.
  std::get<dichte::MeasuredCell>(cells[2]) = {6, 0b11, 0.8766f, 1.234f, 20.06f};
  s.picked = 2;
  // Factor 2.0, with 3 control lengths of which 2 are within the target.
  ScaleCheck scale{2.0, {}, 1, 3, 2};
  in = depth_inspection(s, *w, series, &scale);
  // Depth 6 × 2.0 = 12 m, and the centre of cell 2 is 2 × 8 + 4 = 20. As 2 of 3 controls are in
  // the target, a warning about the scale comes before the cross-check line.
  EXPECT_EQ(texts(in.cell),
            (std::vector<std::string>{"Messort 3 · 20 / 4 px",
                                      "Tiefe   12,000 m",
                                      "Kontrollmaß außerhalb des Ziels.",
                                      "Gegenprobe passt · Rand prüfen",
                                      "2 Stützansichten · 1,23 px Versatz",
                                      "Korrelation 0,877 · Basis 20,1 px",
                                      "RGB   10 / 20 / 30"}));
  ASSERT_EQ(in.partners.size(), 2u);
  EXPECT_EQ(in.partners[0], (PartnerRow{0, "Bild 1 · keine Bestätigung", false, ""}));
  EXPECT_EQ(in.partners[1].text, "Bild 3   0,50 %   ·   1,0 px");
  EXPECT_TRUE(in.partners[1].confirmed);
  EXPECT_EQ(in.partners[1].hint, "3 Nachbarpunkte · Differenz der Tiefen und Bildabstand der besten Stütze");
  EXPECT_EQ(in.supports, (std::vector<std::uint64_t>{0, 1}));  // position 0 is a partner, but unconfirmed
  EXPECT_EQ(in.whole[3].text, "Basis 2,0000 m · 2 von 3 Kontrollen im Ziel");
  scale.controls = 0, scale.within = 0;
  EXPECT_EQ(depth_inspection(s, *w, series, &scale).cell[2].text, "Maßstab noch ohne Kontrollen.");
  // With every control in the target the warning line is dropped, so index 2 is now the
  // cross-check line. Keep this shift in mind when reading `cell` by index.
  scale.controls = 2, scale.within = 2;
  EXPECT_EQ(depth_inspection(s, *w, series, &scale).cell[2].text, "Gegenprobe passt · Rand prüfen");

  s.picked = 1;  // interior although no partner confirms it
  EXPECT_EQ(depth_inspection(s, *w, series, nullptr).cell[2].text, "Im Flächeninneren");
  // Cell 3 is neither confirmed nor interior: a cross-check exists but says nothing for it. The
  // map without any cross-check gets a different text below.
  s.picked = 3;
  EXPECT_EQ(depth_inspection(s, *w, series, nullptr).cell[2].text, "Gegenprobe offen");
  auto plain = work(false);
  const_cast<dichte::DepthMap&>(*plain->map).pose.frame.number = 2;
  in = depth_inspection(s, *plain, series, nullptr);
  EXPECT_EQ(in.cell[2].text, "Ohne Gegenprobe");
  EXPECT_TRUE(in.partners.empty());
  EXPECT_EQ(in.whole.size(), 3u);  // no cross-check line
}

// The rows that open an image as counter image are 13-point text like the rest of the inspection.
TEST(DepthCellInspection, ImageRowsAre13PointText) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Zelle", {}, 0);
  const LoadedSeries series = path_series();
  auto w = work(true);
  const_cast<dichte::DepthMap&>(*w->map).pose.frame.number = 2;
  auto& cells = const_cast<dichte::DepthMap&>(*w->map).cells;
  std::get<dichte::MeasuredCell>(cells[2]) = {6, 0b11, 0.8766f, 1.234f, 20.06f};
  DepthViewState s;
  s.picked = 2;  // partner "Bild 3" confirmed, support images 1 and 2 as buttons
  // The height of the first glyph drawn in that colour since vertex `from`: its quad's four corners.
  const auto glyph = [](ImU32 colour, int from) {
    // The window's draw list is available only while the frame is being built, so this must be
    // called inside `gui.frame`.
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    for (int i = from; i + 3 < list.VtxBuffer.Size; ++i)
      if (list.VtxBuffer[i].col == colour) return list.VtxBuffer[i + 2].pos.y - list.VtxBuffer[i].pos.y;
    return 0.0f;
  };
  // Two near-black colours that remain distinct after rounding to 8 bits (3, 5, 8 and 10, 13, 15),
  // so glyphs can be found by colour alone.
  const ImVec4 rows(0.01f, 0.02f, 0.03f, 1), reference(0.04f, 0.05f, 0.06f, 1);
  const auto [shown, expected] = gui.frame([&] {
    ImGui::PushStyleColor(ImGuiCol_Text, rows);  // what the selectable rows draw their labels in
    const int start = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    show_depth_inspection(s, *w, series, nullptr);
    ImGui::PopStyleColor();
    const float drawn = glyph(ImGui::GetColorU32(rows), start);
    const int mark = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    // The scale is relative to the font's own size, so dividing 13 by it gives 13 points whatever
    // font is loaded. "B" is also the first letter of the "Bild" rows; glyph heights compare only
    // for the same letter.
    ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
    ImGui::TextColored(reference, "B");
    ImGui::SetWindowFontScale(1);
    return std::pair{drawn, glyph(ImGui::GetColorU32(reference), mark)};
  });
  // A height of 0 means that no glyph was found; without this check two missing glyphs would
  // compare as equal.
  ASSERT_GT(expected, 0);
  EXPECT_NEAR(shown, expected, 0.01f);
}

TEST(DepthCellInspection, DrawnInThePanelForTheMapsChoice) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Zelle", {}, 0);
  const LoadedSeries series = path_series();
  auto w = work(true);
  const_cast<dichte::DepthMap&>(*w->map).pose.frame.number = 2;
  DepthViewState s;
  s.reference = 1, s.spacing = 8;  // the map's choice: the inspection stands in the panel
  s.picked = 2;
  for (int frame = 0; frame < 2; ++frame) {
    gui.frame([&] { show_depth_panel(s, w.get(), series, nullptr); });
  }
  EXPECT_GT(ImGui::GetIO().MetricsRenderVertices, 0);
  // Drawing without input must leave the state alone: no counter image opened and no scale
  // requested.
  EXPECT_FALSE(s.counter);
  EXPECT_FALSE(s.scale_request);
}

}  // namespace
