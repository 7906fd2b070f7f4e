// The comparison picture: which elements of A and B the scene holds and in which colour under each filter,
// sources placed by their alignment, the snapshot's index, picking and navigation in headless frames, and
// the review topic from the current view with its picture and BCF camera.
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/ansicht.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <numbers>

#include "Plattform/bild/png.hpp"
#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval;
using namespace ortval::referenzen;

// Zero-padding to 22 characters makes the text order of the keys match the order of their numbers,
// so 2 sorts before 10 and expected lists can be written in number order.
std::string gid(int n) {
  std::string s = std::to_string(n);
  return std::string(22 - s.size(), '0') + s;
}

// Builds a closed axis-aligned box of twelve triangles. `lo` must not exceed `hi` on any axis,
// otherwise the faces turn inside out.
ReferenceElement box(std::string cls, ifc::Corner lo, ifc::Corner hi) {
  ReferenceElement e;
  e.ifc_class = std::move(cls);
  // The bits of a corner's number choose its coordinates: bit 0 takes x from `hi`, bit 1 y and bit
  // 2 z. Corner 5 is therefore (hi x, lo y, hi z), and corner 0 is `lo` itself.
  auto c = [&](int i) {
    return ifc::Corner{i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]};
  };
  // Each face runs around its rim, counter-clockwise seen from outside, so the two triangles split
  // along its first and third corner cover it and face outwards. Listing corners crosswise would
  // fold the face.
  const int faces[6][4] = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    e.triangles.push_back({c(f[0]), c(f[1]), c(f[2])});
    e.triangles.push_back({c(f[0]), c(f[2]), c(f[3])});
  }
  return e;
}

// 1 unchanged in both, 2 moved, 3 new in B, 4 removed from A, 5 a space, 6 a slab.
ReferenceDialogState pair_state() {
  ReferenceDialogState w;
  ReferenceModel a, b;
  a.elements[gid(1)] = b.elements[gid(1)] = box("IFCWALL", {0, 0, 0}, {4, 0.3, 3});
  a.elements[gid(2)] = box("IFCWALL", {5, 0, 0}, {9, 0.3, 3});
  b.elements[gid(2)] = box("IFCWALL", {5, 1, 0}, {9, 1.3, 3});
  b.elements[gid(3)] = box("IFCDOOR", {0, 2, 0}, {1, 2.2, 2});
  a.elements[gid(4)] = box("IFCWINDOW", {2, 2, 1}, {3, 2.2, 2});
  a.elements[gid(5)] = b.elements[gid(5)] = box("IFCSPACE", {0, 0.3, 0}, {9, 5, 2.5});
  a.elements[gid(6)] = b.elements[gid(6)] = box("IFCSLAB", {-1, -1, -0.2}, {10, 6, 0});
  w.models = {a, b};
  // The change flags are written by hand, not computed from the boxes, so a changed box above
  // needs its flag changed here too.
  w.rows = {{gid(1), "", {}, {}, 0},
            {gid(2), "", {}, {}, change::Moved},
            {gid(3), "", {}, {}, change::New},
            {gid(4), "", {}, {}, change::Removed},
            {gid(5), "", {}, {}, 0},
            {gid(6), "", {}, {}, 0}};
  return w;
}

struct Drawn {
  std::string key;
  std::array<double, 3> colour;
};
// `keys` and `meshes` run in parallel, and the scene's order is kept, so comparing with this list
// checks the drawing order as well as the content.
std::vector<Drawn> drawn(const ReferenceDialogState& w) {
  const ViewScene s = build_view_scene(w);
  std::vector<Drawn> out;
  for (std::size_t i = 0; i < s.keys.size(); ++i) out.push_back({s.keys[i], s.meshes[i].colour});
  return out;
}

TEST(ComparisonScene, ElementsAndColoursPerFilter) {
  using C = std::array<double, 3>;
  // For the moved wall, orange is its place in B and blue its place in A, which is why the case
  // with only A keeps the blue one. Components run to 255.
  const C grey{218, 228, 236}, blue{116, 146, 204}, orange{252, 162, 55}, green{37, 194, 164},
      red{221, 93, 110};
  struct Case {
    const char* what;
    void (*set)(ReferenceDialogState&);
    std::vector<std::pair<int, C>> expected;
  };
  const Case cases[] = {
      {"overlaid: unchanged once as B, moved twice",
       [](ReferenceDialogState&) {},
       {{1, grey}, {2, orange}, {2, blue}, {3, green}, {4, red}, {6, grey}}},
      {"plan view drops the slab",
       [](ReferenceDialogState& w) { w.plan_view = true; },
       {{1, grey}, {2, orange}, {2, blue}, {3, green}, {4, red}}},
      {"only A",
       [](ReferenceDialogState& w) { w.source_filter = 1; },
       {{1, {183, 205, 241}}, {2, blue}, {4, red}, {6, {183, 205, 241}}}},
      {"only removed", [](ReferenceDialogState& w) { w.change_filter = change::Removed; }, {{4, red}}},
      {"isolated slab in plan view",
       [](ReferenceDialogState& w) {
         // Both flags are set to show that isolating wins over the plan view's rule: the slab is
         // drawn although plan view alone leaves it out.
         w.plan_view = true;
         w.isolate = true;
         w.selected_key = gid(6);
       },
       {{6, grey}}},
      {"a selection dims the others",
       [](ReferenceDialogState& w) { w.selected_key = gid(3); },
       {{1, {218 * 0.86 + 22, 228 * 0.86 + 22, 236 * 0.86 + 22}},
        {2, {252 * 0.86 + 22, 162 * 0.86 + 22, 55 * 0.86 + 22}},
        {2, {116 * 0.86 + 22, 146 * 0.86 + 22, 204 * 0.86 + 22}},
        {3, green},
        {4, {221 * 0.86 + 22, 93 * 0.86 + 22, 110 * 0.86 + 22}},
        {6, {218 * 0.86 + 22, 228 * 0.86 + 22, 236 * 0.86 + 22}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh pair, since the setters only switch things on and would
    // otherwise add up.
    ReferenceDialogState w = pair_state();
    c.set(w);
    const auto got = drawn(w);
    // A differing count must stop the test here, because the loop indexes the expected list by the
    // position in the drawn one.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].key, gid(c.expected[i].first)) << i;
      // The tolerance is for the dimmed colours, which are not whole numbers: 218 * 0.86 + 22
      // gives 209.48.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i].colour[k], c.expected[i].second[k], 1e-9) << i;
    }
  }
  // Rows absent: every element of B, then of A, in key order.
  ReferenceDialogState w = pair_state();
  w.rows.clear();
  EXPECT_EQ(drawn(w).front().key, gid(1));
}

TEST(ComparisonScene, SourcesPlacedByTheirAlignment) {
  ReferenceDialogState w;
  ReferenceModel a;
  a.elements[gid(1)] = box("IFCWALL", {1, 0, 0}, {2, 1, 1});
  // Only slot A is filled and there are no rows, so the scene must cope with an empty B and yield
  // exactly this one mesh.
  w.models[0] = a;
  Source s;
  s.alignment.origin = {10, 0, 2};
  s.alignment.north_deg = 90;
  w.references.sources[0] = s;
  const ViewScene scene = build_view_scene(w);
  ASSERT_EQ(scene.meshes.size(), 1u);
  // (1, 0, 0) turned a quarter counter-clockwise and moved: (10, 1, 2).
  const ifc::Corner p = scene.meshes[0].triangles[0][0];
  EXPECT_NEAR(p[0], 10, 1e-12);
  EXPECT_NEAR(p[1], 1, 1e-12);
  EXPECT_NEAR(p[2], 2, 1e-12);

  const ViewSnapshot shot = render_view_snapshot(scene.meshes, 0, std::numbers::pi / 2, 1, 0, 0, 40, 30);
  // The index is stored row by row: column 20 of row 15 is entry 620, the middle of the picture,
  // and holds mesh number 0. The corner pixel shows background, whose value lies at or beyond the
  // mesh count of 1.
  EXPECT_EQ(shot.index[15 * 40 + 20], 0u);
  EXPECT_GE(shot.index[0], 1u);
  EXPECT_EQ(shot.rgba.size(), 40u * 30 * 4);
}

// Draws the view at 600 × 400 and feeds it mouse input. `origin` is refreshed by every frame, so
// one frame must have run before `click` or `drag` can turn view coordinates into screen
// coordinates.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(700, 500), "Vergleich", ImVec2(640, 480), 0};
  ImVec2 origin;
  void frame(ReferenceDialogState& w) {
    headless.frame([&] {
      origin = ImGui::GetCursorScreenPos();
      draw_comparison_view(w, 600, 400);
    });
  }
  // Hover, press and release each get their own frame, because ImGui compares the button state
  // between frames; set and cleared within one frame, the click would go unseen.
  void click(ReferenceDialogState& w, float x, float y) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(origin.x + x, origin.y + y);
    frame(w);
    io.MouseDown[0] = true;
    frame(w);
    io.MouseDown[0] = false;
    frame(w);
  }
  // Starts in the middle of the view and moves only while the button is held, so the whole
  // distance arrives as one frame's mouse delta. The pointer stays at the end point afterwards.
  void drag(ReferenceDialogState& w, float dx, float dy) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(origin.x + 300, origin.y + 200);
    frame(w);
    io.MouseDown[0] = true;
    frame(w);
    io.MousePos = ImVec2(io.MousePos.x + dx, io.MousePos.y + dy);
    frame(w);
    io.MouseDown[0] = false;
    frame(w);
  }
};

TEST(ComparisonView, PickingAndNavigation) {
  Frames f;
  ReferenceDialogState w = pair_state();
  w.plan_view = true;
  // With only B shown, the sole pixels carrying the key of wall 2 belong to its moved position.
  w.source_filter = 2;
  f.frame(w);
  ASSERT_TRUE(w.view_cache);
  EXPECT_EQ(w.view_cache->width, 600u);
  const auto* pixels = w.view_cache->index.data();
  f.frame(w);
  EXPECT_EQ(w.view_cache->index.data(), pixels);  // nothing changed, nothing rendered

  // Find a pixel of the moved wall in B and click it: step "Verorten" becomes "Vergleich", "BCF" stays.
  std::size_t at = 0;
  // The range check must come first: background pixels hold a value beyond the keys and would read
  // past their end.
  while (at < w.view_cache->index.size() && !(w.view_cache->index[at] < w.view_cache->keys.size() &&
                                              w.view_cache->keys[w.view_cache->index[at]] == gid(2)))
    ++at;
  ASSERT_LT(at, w.view_cache->index.size());
  // Converts the row-by-row position to the pixel's centre: entry 1805 lies in column 5 of row 3,
  // hence (5.5, 3.5).
  const float x = float(at % 600) + 0.5f, y = float(at / 600) + 0.5f;
  f.click(w, x, y);
  EXPECT_EQ(w.selected_key, gid(2));
  EXPECT_EQ(w.step, 1u);
  w.step = 4;
  w.selected_key.clear();
  f.click(w, x, y);
  EXPECT_EQ(w.selected_key, gid(2));
  EXPECT_EQ(w.step, 4u);
  f.click(w, 2, 2);  // background changes nothing
  EXPECT_EQ(w.selected_key, gid(2));

  // In plan view a drag pans; in 3D it turns, pitch kept within 0.06..1.56; the wheel within 0.4..25.
  f.drag(w, 60, 0);
  // Pan is a share of the view's width: 60 of 600 points make 0.1.
  EXPECT_NEAR(w.pan_x, 0.1, 1e-6);
  w.plan_view = false;
  const double yaw = w.yaw;
  f.drag(w, 50, 0);
  // Turning runs against the drag at 0.008 radians per point, so 50 points to the right take off
  // 0.4.
  EXPECT_NEAR(w.yaw, yaw - 0.4, 1e-9);
  f.drag(w, 0, 400);
  EXPECT_DOUBLE_EQ(w.pitch, 1.56);
  f.drag(w, 0, -400);
  EXPECT_DOUBLE_EQ(w.pitch, 0.06);
  // The last drag left the pointer 200 points above the view, where the wheel would not reach it.
  ImGui::GetIO().MousePos = ImVec2(f.origin.x + 300, f.origin.y + 200);
  for (int k = 0; k < 30; ++k) {
    // ImGui clears the wheel at the end of a frame, so it is set again for each one.
    ImGui::GetIO().MouseWheel = 5;
    f.frame(w);
  }
  EXPECT_DOUBLE_EQ(w.zoom, 25.0);
  for (int k = 0; k < 30; ++k) {
    ImGui::GetIO().MouseWheel = -5;
    f.frame(w);
  }
  EXPECT_DOUBLE_EQ(w.zoom, 0.4);
}

// The refusals are provoked one after another on the same state, each step removing the previous
// obstacle, and the accepted topics follow. The order of the blocks therefore matters.
TEST(ReviewTopicFromView, PictureCameraAndRefusals) {
  ReferenceDialogState w = pair_state();
  w.plan_view = true;
  EXPECT_EQ(create_topic_from_view(w, "T", "D", "ORTVAL CAD").error().text,
            "Ein sichtbares Objekt im Plan oder in 3D wählen.");
  w.selected_key = gid(5);  // the space is not in the scene
  EXPECT_EQ(create_topic_from_view(w, "T", "D", "ORTVAL CAD").error().text,
            "Ein sichtbares Objekt im Plan oder in 3D wählen.");
  // Seen almost level from the south, the removed window is behind the first wall and a new one: hidden.
  w.plan_view = false;
  w.yaw = 0;
  w.pitch = 0.06;
  w.selected_key = gid(4);
  // This wall stays in the model for the rest of the test and later stretches the scene's bounds
  // to y -3.
  w.models[1]->elements[gid(7)] = box("IFCWALL", {1.5, -3, 0}, {3.5, -2.5, 3});  // in front of the window
  w.rows.push_back({gid(7), "", {}, {}, change::New});
  EXPECT_EQ(create_topic_from_view(w, "T", "D", "ORTVAL CAD").error().text,
            "Das Bezugsobjekt ist verdeckt. Zuerst isolieren oder den Blick drehen.");
  w.isolate = true;
  // Isolation has uncovered the window, so the check now gets as far as the texts; a title of
  // blanks counts as empty.
  EXPECT_EQ(create_topic_from_view(w, "  ", "D", "ORTVAL CAD").error().text,
            "Titel und Beschreibung ergänzen.");
  EXPECT_TRUE(w.references.issues.empty());

  w.isolate = false;
  w.plan_view = true;
  w.selected_key = gid(3);
  w.title_input = "Tür prüfen";
  // The padded title is stored trimmed. The second call repeats the same view, so both topics must
  // agree in camera and picture but carry ids of their own.
  ASSERT_TRUE(create_topic_from_view(w, " Tür prüfen ", "Anschlag klären", "ORTVAL CAD"));
  ASSERT_TRUE(create_topic_from_view(w, "Tür prüfen", "Anschlag klären", "ORTVAL CAD"));
  ASSERT_EQ(w.references.issues.size(), 2u);
  EXPECT_TRUE(w.title_input.empty());
  EXPECT_EQ(w.topic_index, 1u);
  // Taken only after both topics exist, as a further insertion could move the list's storage and
  // leave the reference dangling.
  const Issue& t = w.references.issues[0];
  EXPECT_EQ(t.title, "Tür prüfen");
  EXPECT_EQ(t.status, "Open");
  EXPECT_EQ(t.ids, std::vector<std::string>{gid(3)});
  EXPECT_NE(t.id, w.references.issues[1].id);
  EXPECT_NE(t.view, w.references.issues[1].view);
  EXPECT_EQ(t.camera, w.references.issues[1].camera);
  EXPECT_EQ(t.png, w.references.issues[1].png);
  // Plan view: straight down, north up; the camera 2 D in front of the box centre.
  ASSERT_TRUE(t.camera);
  const Camera& c = *t.camera;
  EXPECT_NEAR(c.direction[2], -1, 1e-12);
  EXPECT_NEAR(c.up[1], 1, 1e-12);
  // Without slab and space the scene spans x 0..9, y -3..2.2 (the new wall 7), z 0..3.
  const double dx = 9, dy = 5.2, dz = 3, D = std::hypot(std::hypot(dx, dy), dz);
  // The tighter direction sets the scale: 640 / 9 = 71.1 against 400 / 5.2 = 76.9, so the width
  // decides and S is about 59.7 pixels per unit. The camera's scale is the visible height, 400 /
  // S, about 6.7.
  const double S = std::min(640 / dx, 400 / dy) * 0.84;
  EXPECT_NEAR(c.scale, 400 / S, 1e-9);
  EXPECT_NEAR(c.pos[0], 4.5, 1e-9);
  EXPECT_NEAR(c.pos[1], -0.4, 1e-9);
  EXPECT_NEAR(c.pos[2], 1.5 + 2 * D, 1e-9);
  // The picture: a 640 × 400 RGB PNG.
  std::vector<std::uint8_t> png;
  // The topic keeps its picture as hex text, two digits to a byte, so "89" becomes 137, the first
  // byte of a PNG.
  for (std::size_t i = 0; i + 1 < t.png.size(); i += 2)
    png.push_back(std::uint8_t(std::stoi(t.png.substr(i, 2), nullptr, 16)));
  // A PNG's signature and header chunk together take 33 bytes, so the header byte read next is
  // surely present.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[25], 2);  // colour type RGB
  auto image = plattform::bild::decode_png(png);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 640);
  EXPECT_EQ(image->height, 400);
}

}  // namespace
