// The building-body window: opening, new bodies and the example, roof levels and areas, corner, copy and
// remove rules, sketches turned into outlines, cuts and section lines, adoption as one undoable step, and
// the landing-stair window adopted or discarded on the same working copy.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <variant>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/dialog/dialog.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/headroom.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

// Works the building-body window mainly through its state functions, with headless frames only at
// the end. A dialog holds a working copy of the bodies; adding, sketching, copying and removing
// change that copy alone. Adoption writes it into the document as one undo step, provided no
// drawing tool is active and the plan is still the one the window was opened on. The landing stair
// uses the same dialog and working copy, with its own requests to adopt, discard or close. Most
// tests start from this house with two storeys, set directly into the document.
app::EditorState house_editor() {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  s.document.model = std::move(f.model);
  s.document.items = std::move(f.working);
  return s;
}

// A roof without a storey reference, so its height of 6 is absolute and no house is needed. The
// ring may be empty, for the case without an outline.
Body roof_on(std::vector<Pt> ring, double pitch, double ridge) {
  Body b = new_body(BodyKind::roof, std::move(ring), projekt::Book{});
  b.level.reset();
  b.z = 6;
  b.angle = 0;
  b.pitch = pitch;
  b.ridge = ridge;
  return b;
}

TEST(BodyDialog, OpensNewBodiesAndTheExample) {
  app::EditorState empty;
  BodyDialog d = new_building_body_state({}, empty.document);
  // An index past the end of the list stands for no selection, so it must be compared with the
  // size before use.
  EXPECT_GE(d.selected_body, d.working.bodies.size()) << "no body selected";
  add_body(d, BodyKind::slab, {}, empty.document);
  ASSERT_EQ(d.working.bodies.size(), 1u);
  // Without a house to take an outline from, a new body gets a rectangle of 8 by 6 m.
  EXPECT_EQ(d.working.bodies[0].ring, (std::vector<Pt>{{0, 0}, {8, 0}, {8, 6}, {0, 6}}));
  EXPECT_EQ(d.selected_body, 0u);
  EXPECT_TRUE(building_body_draft_pending(d));

  app::EditorState s = house_editor();
  BodyDialog h = new_building_body_state(s.document.items, s.document);
  add_body(h, BodyKind::basement, s.document.items, s.document);
  // With a house, the basement follows the outline of the first level's plate.
  EXPECT_EQ(h.working.bodies[0].ring, s.document.model.house->levels[0].plate.outline);
  BodyDialog e = new_building_body_state(s.document.items, s.document);
  // A zoom other than 1 makes it visible that loading the example resets the view.
  e.zoom = 3;
  load_example_bodies(e, s.document.model);
  // The example's roof is its third body and is selected after loading.
  EXPECT_EQ(e.selected_body, 2u);
  EXPECT_EQ(e.working.bodies[2].kind, BodyKind::roof);
  EXPECT_EQ(e.zoom, 1.0f);
  // Reopened on a model holding the example: the roof is selected.
  s.document.model.volumes = e.working;
  EXPECT_EQ(new_building_body_state(s.document.items, s.document).selected_body, 2u);
}

TEST(BodyDialog, RoofLevelsAreasAndBasementWalls) {
  const projekt::Book none;
  const std::vector<Pt> rect{{0, 0}, {20, 0}, {20, 10}, {0, 10}};
  // The ridge lies in the middle of the 10 m depth, so the run is 5 m, and at 45° the rise equals
  // the run.
  EXPECT_NEAR(roof_ridge_rise(roof_on(rect, 45, 0.5)), 5.0, 1e-9);
  // With the ridge at a quarter, the longer side counts: 0.75 of 10 m gives a run and a rise of
  // 7.5 m.
  EXPECT_NEAR(roof_ridge_rise(roof_on(rect, 45, 0.25)), 7.5, 1e-9);
  EXPECT_EQ(roof_ridge_rise(roof_on({}, 45, 0.5)), 0);
  EXPECT_EQ(body_level_text(roof_on(rect, 45, 0.5), none).rfind("Traufe ", 0), 0u);

  // At 60° the cosine is 0.5, so the 200 m² plan area becomes 400 m² of sloping surface. The 2 by
  // 1 m cut-out doubles in the same way, from 2 to 4 m², which leaves 396.
  Body steep = roof_on(rect, 60, 0.5);
  steep.cuts.push_back(Cut{new_body_id(), {2, 2}, {4, 3}});
  const BodyAreaTexts t = body_area_texts(steep);
  ASSERT_FALSE(t.error) << *t.error;
  EXPECT_EQ(t.areas, "Dachfläche geneigt   ·   400,00 − 4,00 m²");
  EXPECT_EQ(t.net.rfind("396,00 m² netto    ·    ", 0), 0u) << t.net;

  // Walls of 0.5 m leave 9 by 9 m inside a 10 by 10 m cellar. 100 less 81 is 19 m², and at 2 m
  // clear height that makes 38 m³.
  Body cellar = new_body(BodyKind::basement, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, none);
  cellar.wall = 0.5;
  cellar.clear = 2;
  EXPECT_NEAR(baukoerper::basement_wall_volume(cellar), (100 - 81) * 2.0, 1e-9);
  EXPECT_EQ(body_area_texts(cellar).walls, "Kellerwände zusätzlich 38,000 m³");
  // A body that is not a basement has no basement walls, so the volume is 0 and not an error.
  EXPECT_EQ(baukoerper::basement_wall_volume(steep), 0);
  Body broken = cellar;
  // Two corners enclose no area; the texts then carry an error instead of numbers.
  broken.ring.resize(2);
  EXPECT_TRUE(body_area_texts(broken).error);
}

TEST(BodyDialog, ReferenceKeepsTheAbsoluteHeight) {
  app::EditorState s = house_editor();
  Body b = new_body(BodyKind::slab, {{0, 0}, {4, 0}, {4, 4}}, s.document.model);
  gebaeude::choose_body_reference(b, s.document.model, 1);
  // Set after the reference was chosen, because choosing one recalculates z to hold the height.
  b.z = 0.5;
  const double at = gebaeude::body_top_elevation(b, s.document.model);
  EXPECT_EQ(body_reference_text(b, s.document.model), "Bezug    ·    1. OG");
  gebaeude::choose_body_reference(b, s.document.model, std::nullopt);
  EXPECT_FALSE(b.level);
  // Without a storey z itself is the absolute height, so it takes over the value measured before.
  EXPECT_NEAR(b.z, at, 1e-12);
  EXPECT_EQ(body_reference_text(b, s.document.model), "Bezug    ·    Projekt-Null");
  // Back on a storey, z becomes relative to that level again while the top stays where it was.
  gebaeude::choose_body_reference(b, s.document.model, 0);
  EXPECT_NEAR(gebaeude::body_top_elevation(b, s.document.model), at, 1e-12);
  EXPECT_EQ(body_reference_text(b, s.document.model), "Bezug    ·    EG");
  const auto entries = gebaeude::body_reference_pick_list(s.document.model);
  ASSERT_EQ(entries.size(), 3u) << "the project zero, then each storey";
  EXPECT_EQ(entries[0].text, "Projekt-Null");
  // The project zero is the entry without a value; storeys carry their level index.
  EXPECT_FALSE(entries[0].value);
  EXPECT_EQ(entries[1].text.rfind("EG  ·  ", 0), 0u) << entries[1].text;
  EXPECT_EQ(entries[2].value, std::optional<std::size_t>(1));
  EXPECT_EQ(gebaeude::body_reference_pick_list(projekt::Book{}).size(), 2u)
      << "one storey entry without a house";
}

TEST(BodyDialog, CornersCopyAndRemove) {
  app::EditorState empty;
  BodyDialog d = new_building_body_state({}, empty.document);
  add_body(d, BodyKind::slab, {}, empty.document);
  // This reference holds only until the list of bodies grows or shrinks, so the bodies are reached
  // by index from the copy onwards.
  Body& b = d.working.bodies[0];
  previous_corner(d);
  EXPECT_EQ(d.selected_corner, 3u) << "‹ on the first corner wraps to the last";
  remove_selected_corner(d);
  EXPECT_EQ(d.working.bodies[0].ring.size(), 3u);
  // The last corner, index 3, was removed, so the selection moves back to the new last one.
  EXPECT_EQ(d.selected_corner, 2u);
  remove_selected_corner(d);
  EXPECT_EQ(d.working.bodies[0].ring.size(), 3u) << "three corners stay";
  // From corner 2, the last of three, the next one is corner 0 again.
  next_corner(d);
  EXPECT_EQ(d.selected_corner, 0u);
  // The new corner is the midpoint of the edge from (0, 0) to (8, 0). It goes in after the
  // selected corner and becomes the selected one.
  insert_corner_on_next_edge(d);
  EXPECT_EQ(d.selected_corner, 1u);
  EXPECT_EQ(d.working.bodies[0].ring[1], (Pt{4, 0}));
  // 128 corners is the upper limit; a further insertion leaves the ring as it is.
  b.ring.assign(128, Pt{});
  insert_corner_on_next_edge(d);
  EXPECT_EQ(d.working.bodies[0].ring.size(), 128u);

  d.working.bodies[0].ring = {{0, 0}, {8, 0}, {8, 6}, {0, 6}};
  // The umlaut takes two bytes in UTF-8, so the label has 57 bytes but 56 characters.
  d.working.bodies[0].label = std::string(54, 'a') + "äb";  // 56 characters
  d.working.bodies[0].cuts.push_back(Cut{new_body_id(), {1, 1}, {2, 2}});
  copy_selected_body(d);
  ASSERT_EQ(d.working.bodies.size(), 2u);
  const Body& copy = d.working.bodies[1];
  // The long label is shortened to make room: 49 letters stay and the 6 characters of the suffix
  // follow, 55 in all.
  EXPECT_EQ(copy.label, std::string(49, 'a') + " Kopie");
  EXPECT_NE(copy.id, d.working.bodies[0].id);
  // The cut-outs get new ids as well, so no id occurs both in the original and in the copy.
  EXPECT_NE(copy.cuts[0].id, d.working.bodies[0].cuts[0].id);
  EXPECT_EQ(d.selected_body, 1u);
  // Held as a string of its own, because the reference to the copy no longer holds once a body is
  // removed.
  const std::string copy_label = copy.label;

  select_body(d, 0);
  press_remove_body(d);
  EXPECT_EQ(d.working.bodies.size(), 2u) << "the first press only asks";
  EXPECT_TRUE(d.confirm_remove);
  press_remove_body(d);
  ASSERT_EQ(d.working.bodies.size(), 1u);
  EXPECT_EQ(d.selected_body, 0u);
  // The former second body has moved up to index 0; its label shows that the selected body was
  // removed and not the copy.
  EXPECT_EQ(d.working.bodies[0].label, copy_label);
  EXPECT_FALSE(d.confirm_remove);
}

TEST(BodySketch, OutlinesCutsAndSectionLines) {
  app::EditorState empty;
  BodyDialog d = new_building_body_state({}, empty.document);
  // Drawing mode 1 draws an outline, 2 a cut-out and 3 a section line; 0 means no tool is active.
  // An outline needs a selected body to go to.
  d.drawing = 1;
  EXPECT_EQ(apply_body_sketch(d), std::string("Bitte eine Platte wählen."));
  add_body(d, BodyKind::slab, {}, empty.document);
  d.drawing = 2;
  const std::vector<Pt> before = d.working.bodies[0].ring;

  d.drawing = 1;
  d.sketch = {{0, 0}, {4, 4}, {4, 0}, {0, 4}};  // crosses itself
  EXPECT_TRUE(apply_body_sketch(d));
  EXPECT_EQ(d.working.bodies[0].ring, before);
  // A refused sketch stays, so the user can correct it, and the old outline is untouched.
  EXPECT_EQ(d.sketch.size(), 4u);
  d.sketch = {{0, 0}, {5, 0}, {5, 5}};
  ASSERT_EQ(apply_body_sketch(d), std::nullopt);
  EXPECT_EQ(d.working.bodies[0].ring.size(), 3u);
  // Only an accepted sketch ends the tool and clears the points.
  EXPECT_EQ(d.drawing, 0);
  EXPECT_TRUE(d.sketch.empty());

  d.drawing = 2;
  d.sketch = {{3, 1}};
  EXPECT_EQ(apply_body_sketch(d), std::string("Zwei gegenüberliegende Ecken setzen."));
  // The corners may be set in any order: (4, 1) and (3, 2) are sorted into a lower corner of (3,
  // 1).
  d.sketch = {{4, 1}, {3, 2}};
  ASSERT_EQ(apply_body_sketch(d), std::nullopt);
  ASSERT_EQ(d.working.bodies[0].cuts.size(), 1u);
  EXPECT_EQ(d.working.bodies[0].cuts[0].lo, (Pt{3, 1}));
  EXPECT_EQ(d.selected_cut, 0u);
  d.drawing = 2;
  d.sketch = {{4, 4}, {9, 9}};  // partly outside
  const auto outside = apply_body_sketch(d);
  ASSERT_TRUE(outside);
  // The message counts the refused cut-out as the second, although only one is stored.
  EXPECT_EQ(outside->rfind("Aussparung 2 · ", 0), 0u) << *outside;
  EXPECT_EQ(d.working.bodies[0].cuts.size(), 1u);
  EXPECT_EQ(d.selected_cut, 0u) << "a refused cut-out keeps the chosen one";

  d.drawing = 3;
  d.sketch = {{0, 0}, {0.04, 0}};
  EXPECT_EQ(apply_body_sketch(d), std::string("Die Schnittlinie ist zu kurz."));
  // 0.049 must not be rounded up to the minimum of 0.05.
  d.sketch = {{0, 0}, {0.049, 0}};
  EXPECT_EQ(apply_body_sketch(d), std::string("Die Schnittlinie ist zu kurz."));
  // Two neighbouring grid points, whose difference in doubles is just below 0.05.
  d.sketch = {{0.1, 0}, {0.15, 0}};
  ASSERT_EQ(apply_body_sketch(d), std::nullopt);
  ASSERT_TRUE(d.section_line);
  EXPECT_EQ(d.drawing, 0);
  d.drawing = 3;
  // Exactly 0.05 is long enough; the limit itself is allowed.
  d.sketch = {{0, 0}, {0.05, 0}};
  ASSERT_EQ(apply_body_sketch(d), std::nullopt);
}

TEST(BodyDialog, AdoptedAsOneJournalStep) {
  app::EditorState s = house_editor();
  std::optional<BodyDialog> d = new_building_body_state(s.document.items, s.document);
  add_body(*d, BodyKind::slab, s.document.items, s.document);
  // An active tool blocks adoption even without any sketched points.
  d->drawing = 2;
  EXPECT_EQ(adopt_building_bodies(*d, s),
            std::string("Das Zeichenwerkzeug zuerst abschließen oder abbrechen."));
  d->drawing = 0;
  // Closing with pending edits is refused; the heading's L/U tool too.
  EXPECT_TRUE(handle_body_window_flags(d, s, BodyWindowFlags{.close = true}));
  // The handler returned true, so the window stays open, and the reason is in its message.
  EXPECT_EQ(d->message, body_close_refusal);
  EXPECT_EQ(open_building_body_dialog(d, s, false),
            std::string("Den offenen Baukörperentwurf erst abschließen."));

  const std::size_t steps = s.document.history.undo.size();
  // The view flags are switched off first, so the checks below see what adoption itself switches
  // on.
  s.view.show_storey_outline = s.view.fit_pending = s.view.view3d.show_roof = false;
  ASSERT_EQ(adopt_building_bodies(*d, s), std::nullopt);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(s.document.model.volumes.bodies.size(), 1u);
  // After adoption the working copy matches the stored bodies, so the window can be closed without
  // a question.
  EXPECT_FALSE(building_body_draft_pending(*d));
  EXPECT_TRUE(s.view.show_storey_outline && s.view.fit_pending);
  EXPECT_FALSE(s.view.view3d.show_roof) << "no roof adopted";
  // One undo removes the slab again, which shows that adoption was a single step.
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, false)));
  EXPECT_TRUE(s.document.model.volumes.bodies.empty());
  BodyDialog roof = new_building_body_state(s.document.items, s.document);
  add_body(roof, BodyKind::roof, s.document.items, s.document);
  ASSERT_EQ(adopt_building_bodies(roof, s), std::nullopt);
  // Adopting a roof also makes roofs visible; otherwise the new body could stay hidden.
  EXPECT_TRUE(s.view.view3d.show_roof);
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, false)));

  // A plan that changed since the window opened.
  BodyDialog stale = new_building_body_state(s.document.items, s.document);
  add_body(stale, BodyKind::slab, s.document.items, s.document);
  // The item is removed directly and without a journal step, so adoption has to notice it by
  // comparing the plan itself.
  s.document.items.pop_back();
  EXPECT_EQ(adopt_building_bodies(stale, s),
            std::string("Der Plan wurde geändert. Bitte die Vorschau neu öffnen."));
  // A dialog that was never opened on a plan has nothing to compare with and gets its own message.
  BodyDialog none;
  EXPECT_EQ(adopt_building_bodies(none, s), std::string("Vorschau fehlt."));
}

TEST(BodyDialog, LandingStairWindowAdoptedOrDiscarded) {
  app::EditorState s = house_editor();
  std::optional<BodyDialog> d;
  // The last argument asks for the landing-stair window; in a model without bodies it brings its
  // example along in the working copy.
  ASSERT_EQ(open_building_body_dialog(d, s, true), std::nullopt);
  ASSERT_TRUE(d && d->turn);
  EXPECT_EQ(d->working.bodies.size(), 2u) << "the two example slabs";
  // Discarding leaves the model without the example.
  EXPECT_FALSE(handle_turn_window_requests(d, s, TurnWindowRequests{.discard = true}, Turn{}));
  // A result of false means the window is done, and the dialog is emptied with it.
  EXPECT_FALSE(d);
  EXPECT_TRUE(s.document.model.volumes.bodies.empty());

  ASSERT_EQ(open_building_body_dialog(d, s, true), std::nullopt);
  // A close request while the new stair is pending is refused.
  EXPECT_TRUE(handle_turn_window_requests(d, s, TurnWindowRequests{.close = true}, d->turn->edited));
  EXPECT_EQ(d->turn->message, turn_pending_refusal);
  // An edit in a later frame makes the refusal stale, as any other message.
  Turn edited_before = d->turn->edited;
  // The last argument is the stair as it was before the frame. Making it differ from the current
  // one stands for an edit made in this frame.
  edited_before.going += 0.01;
  EXPECT_TRUE(handle_turn_window_requests(d, s, TurnWindowRequests{}, edited_before));
  EXPECT_EQ(d->turn->message, "");
  const std::size_t steps = s.document.history.undo.size();
  const bool open = handle_turn_window_requests(d, s, TurnWindowRequests{.adopt = true}, d->turn->edited);
  // On a refusal the window stays open, and its message says why adoption failed.
  if (open) FAIL() << d->turn->message;
  // The two slabs and the stair go into the model together as one step.
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(s.document.model.volumes.bodies.size(), 2u);
  EXPECT_EQ(s.document.model.volumes.turns.size(), 1u);

  // On the stored stair the draft holds the window only once it was changed.
  ASSERT_EQ(open_building_body_dialog(d, s, false), std::nullopt);
  // Opened without asking for the stair, the window still shows it, because the model now holds
  // one.
  ASSERT_TRUE(d && d->turn && d->turn->stored);
  EXPECT_FALSE(building_body_draft_pending(*d));
  EXPECT_EQ(open_building_body_dialog(d, s, false), std::nullopt) << "an unchanged draft reopens at once";
  // A requested removal counts as a pending change although no dimension of the stair was edited.
  d->turn->remove = true;
  EXPECT_EQ(open_building_body_dialog(d, s, false),
            std::string("Den offenen Baukörperentwurf erst abschließen."))
      << "a removal request is kept";
  EXPECT_TRUE(d->turn->remove);
  // Cleared again, so the changed width alone is what makes the draft pending below.
  d->turn->remove = false;
  d->turn->edited.width += 0.1;
  const Turn edited = d->turn->edited;
  EXPECT_TRUE(building_body_draft_pending(*d));
  EXPECT_EQ(open_building_body_dialog(d, s, false),
            std::string("Den offenen Baukörperentwurf erst abschließen."));
  EXPECT_EQ(d->turn->edited, edited) << "the refusal keeps the draft";
}

TEST(BodyWindow, DrawnHeadless) {
  plattform::testing::HeadlessWindow gui(
      {1300, 900}, "freier_baukoerper", {1200, 800}, ImGuiWindowFlags_NoDecoration);
  app::EditorState s = house_editor();
  std::optional<BodyDialog> d = new_building_body_state(s.document.items, s.document);
  // Drawn three times: without bodies, with the example, and with the cut-out tool active.
  for (int step = 0; step < 3; ++step) {
    if (step == 1) load_example_bodies(*d, s.document.model);
    if (step == 2) d->drawing = 2;
    const BodyWindowFlags flags = gui.frame([&] { return show_body_window(*d, s); });
    // Without any input a frame must not raise a request.
    EXPECT_FALSE(flags.adopt || flags.discard || flags.close || flags.turn_tool);
  }
  ImDrawList list(ImGui::GetDrawListSharedData());
  // A draw list outside a window has to be reset and given a clip rectangle before anything is
  // drawn into it.
  list._ResetForNewFrame();
  list.PushClipRectFullScreen();
  paint_body_plan(&list, d->working.bodies[2], 10, 10, 20, true, true);
  EXPECT_GT(list.VtxBuffer.Size, 0);
}

// Mode 0: a press near a corner picks it, dragging moves it by the pointer's travel in plan metres.
TEST(BodyWindow, CornerDraggedInThePreview) {
  plattform::testing::HeadlessWindow gui(
      {1300, 900}, "freier_baukoerper", {1200, 800}, ImGuiWindowFlags_NoDecoration);
  app::EditorState s = house_editor();
  std::optional<BodyDialog> d = new_building_body_state(s.document.items, s.document);
  load_example_bodies(*d, s.document.model);
  // Sets pointer and button before the frame; a drag is a row of such calls with the button held
  // down.
  auto frame = [&](ImVec2 at, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    io.MouseDown[0] = down;
    gui.frame([&] { show_body_window(*d, s); });
  };
  // A first frame away from the plan lays out the preview; its origin and scale are needed to aim
  // at the corner.
  frame({1, 1}, false);
  const Pt corner = d->working.bodies[2].ring[1];
  // Plan metres to screen points: origin plus scale times coordinate, moved to the centre of the
  // pixel.
  const ImVec2 at{std::floor(d->plan_ox + d->plan_scale * float(corner.x)) + 0.5f,
                  std::floor(d->plan_oy + d->plan_scale * float(corner.y)) + 0.5f};
  // The pointer rests on the corner for one frame before the press.
  frame(at, false);
  frame(at, true);
  frame({at.x + 10, at.y}, true);
  // The second half of the drag: 20 points in all, and only to the right.
  frame({at.x + 20, at.y}, true);
  frame({at.x + 20, at.y}, false);
  EXPECT_EQ(d->selected_corner, 1u);
  const Pt moved = d->working.bodies[2].ring[1];
  // Whole pixels, then the 5 cm grid.
  EXPECT_NEAR(moved.x, (at.x + 20 - d->plan_ox) / d->plan_scale, 0.025 + 0.6 / d->plan_scale);
  // The pointer did not move in y, but the corner may still snap: half a grid step of 0.025 m plus
  // 0.6 of a point is allowed.
  EXPECT_NEAR(moved.y, corner.y, 0.025 + 0.6 / d->plan_scale);
  // On a 5 cm grid, 20 times the coordinate is a whole number: 3.35 gives 67.
  EXPECT_NEAR(moved.x * 20, std::round(moved.x * 20), 1e-6);
  EXPECT_TRUE(building_body_draft_pending(*d));
}

}  // namespace
