// The "Trassen" view in headless frames: the start hint of a network with one point, the side panel's
// requests (routes, an opening request that cannot be noted twice, removal), the route card's "Weg
// einfügen", and the coordination plan under the user's mouse: waypoints set on the grid, dragged, the
// 64-point limit, findings picked, nothing while the routes are stale.
#include "ortval-plan/src/fenster/tafeln/netze/dialog/coordination.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/panel.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;
using Kind = CoordinationRequest::Kind;

// Window and canvas share this size, and the tests pass the same W and H to
// coordination_canvas_fit. Their computed screen positions match the painted ones only while both
// use these values.
constexpr float W = 900, H = 700;

// Draws one borderless window at the screen's origin and feeds it input. Each call to frame() runs
// the body once, so a test changes the captured state between frames and reads the result
// afterwards.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(W + 20, H + 20)};
  // Must be set before the first frame(), since calling an empty std::function throws. The lambdas
  // capture test locals by reference, so a later change to such a local takes effect in the next
  // frame.
  std::function<void()> body;
  void frame(const char* name = "Trassen") {
    headless.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(W, H));
      // Without padding the canvas begins at (0, 0), the origin the tests give to the fit.
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin(
          name,
          nullptr,
          ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
      body();
      ImGui::End();
      ImGui::PopStyleVar();
    });
  }
  // Activates an item by its id, without the mouse. The id is the label hashed with the window's
  // id as seed, so this reaches items directly in the window but none below a PushID. A label that
  // is not on show activates nothing, which the tests use to prove that a button is absent or
  // inactive.
  void press(const char* label, const char* name = "Trassen") {
    ImGuiWindow* win = ImGui::FindWindowByName(name);
    ASSERT_NE(win, nullptr);
    // ActivateItem only records the request. This frame does not draw the body; the item reacts in
    // the first frame below, and the second shows the state that followed.
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, win->ID)); });
    frame(name);
    frame(name);
  }
  void mouse(float x, float y, bool down) {
    headless.pointer(ImVec2(x, y), down);
    frame();
  }
  // Hover, press and release each take their own frame, because ImGui detects a press or release
  // by comparing the button with the frame before.
  void click(float x, float y) {
    mouse(x, y, false);
    mouse(x, y, true);
    mouse(x, y, false);
  }
};

// The supply duct from (2, 3) to (8, 3) through the wall (5, 0)–(5, 6), as link 3.
struct Duct {
  fixtures::HouseFixture f = fixtures::house_of(1);
  Network n;
  RouteSearchState route;
  // Points and links are numbered from one shared counter: the two points take 1 and 2, so the
  // connection becomes 3, the number given to open_route_search.
  Duct() {
    f.working.push_back(fixtures::wall(9, {5, 0}, {5, 6}));
    push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 2, 3, 2);
    push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 8, 3, 2);
    connect_network_points(n, 1, 2, f.model).value();
    open_route_search(route, n, f.working, f.model, 3);
  }
  // Resolved afresh from the current spec at each call. A result kept by a test does not follow
  // later changes to the spec or the network.
  RouteEnds ends() const { return resolve_route_ends(route.spec, n, f.model).value(); }
};

// View 3 needs a start and an end. With one point the search stays unset and the hint's button
// leads back to the plan, view 0; a second point lets the next frame choose 1 and 2 by itself.
TEST(CoordinationWindow, StartHintUntilTwoPoints) {
  auto f = fixtures::house_of(1);
  app::EditorState s;
  app::install_project(s, f.working, f.model, "Test");
  NetworkDialogState p = open_network_draft_panel(s.document.model.network);
  push_network_node(p.editor.network, Medium::supply, 1, PointRole::source, 0, s.document.model, 2, 3, 2);
  p.editor.view = 3;
  Frames frames;
  frames.body = [&] { show_network_draft_panel(p, W - 20, s.document.model, s.document.items, 400); };
  frames.frame();
  EXPECT_FALSE(p.coordination.search_ready);
  frames.press("Zum Grundriss");
  EXPECT_EQ(p.editor.view, 0);

  push_network_node(p.editor.network, Medium::supply, 1, PointRole::terminal, 0, s.document.model, 8, 3, 2);
  p.editor.view = 3;
  frames.frame();
  EXPECT_TRUE(p.coordination.search_ready) << "the panel replaced the hint and set the search up";
  EXPECT_EQ(p.route.spec.start, 1u);
  EXPECT_EQ(p.route.spec.end, 2u);
}

// The panel's right column is the coordination scroll area, 316 points wide: "Wege berechnen" pressed there
// computes the route variants.
TEST(CoordinationWindow, SideColumnScrollAreaComputesRoutes) {
  // The button lies in a child window with an id of its own, so Frames::press, which hashes with
  // the outer window's id, would not find it.
  auto f = fixtures::house_of(1);
  app::EditorState s;
  app::install_project(s, f.working, f.model, "Test");
  NetworkDialogState p = open_network_draft_panel(s.document.model.network);
  push_network_node(p.editor.network, Medium::supply, 1, PointRole::source, 0, s.document.model, 2, 3, 2);
  push_network_node(p.editor.network, Medium::supply, 1, PointRole::terminal, 0, s.document.model, 8, 3, 2);
  p.editor.view = 3;
  Frames frames;
  frames.body = [&] { show_network_draft_panel(p, W - 20, s.document.model, s.document.items, 400); };
  frames.frame();
  frames.frame();
  char suffix[16];
  // ImGui names a child window made from a bare id after its parent, a slash and the id as eight
  // hex digits. Comparing the ending avoids spelling out the parent's name.
  std::snprintf(suffix, sizeof suffix, "/%08X", rahmen::scroll_id("Koordination"));
  ImGuiWindow* area = nullptr;
  // Windows also keeps those that are no longer drawn; Active limits the search to windows of the
  // latest frame.
  for (ImGuiWindow* w : GImGui->Windows)
    if (w->Active && std::string_view(w->Name).ends_with(suffix)) area = w;
  ASSERT_TRUE(area);
  EXPECT_LE(area->Size.x, 316);
  // Empty before the press, so any variants found afterwards come from the button.
  ASSERT_TRUE(p.route.variants.empty());
  frames.headless.bare([&] { ImGui::ActivateItem(area->GetID("Wege berechnen")); });
  frames.frame();
  frames.frame();
  EXPECT_FALSE(p.route.variants.empty()) << p.route.message << p.coordination.message;
}

// The choice holds either a mode or the texts of a finished result. It starts with texts, and
// pressing a mode must replace them.
TEST(CoordinationWindow, RouteModeRowReplacesAHeldResult) {
  RouteChoice choice = RouteResultTexts{"3 Wege", "Kürzester 6,20 m"};
  Frames frames;
  frames.body = [&] { show_route_mode_choice(choice); };
  frames.frame();
  frames.press("Manuell");
  EXPECT_EQ(choice, RouteChoice(RouteMode::manual));
  frames.press("Wege berechnen");
  // The second press hits the mode already chosen and must not switch it off.
  frames.press("Wege berechnen");
  EXPECT_EQ(choice, RouteChoice(RouteMode::computed));
}

// The view only files a request and leaves carrying it out to its caller. The test plays the
// caller where it needs to, for instance by storing the inquiry in the network itself.
TEST(CoordinationWindow, SidePanelRequests) {
  Duct d;
  CoordinationRequest request;
  Frames frames;
  frames.body = [&] { show_coordination_view(d.route, request, d.n, d.f.working, d.f.model); };
  frames.frame();
  frames.press("Wege berechnen");
  EXPECT_EQ(request.kind, Kind::compute);
  EXPECT_FALSE(request.manual);
  frames.press("Manuell");
  EXPECT_EQ(request.kind, Kind::compute);
  // Both buttons ask for a computation; this flag alone tells the two apart.
  EXPECT_TRUE(request.manual);

  frames.press("Anfrage vormerken");
  ASSERT_EQ(request.kind, Kind::inquiry) << "the crossing on link 3 can be requested";
  EXPECT_EQ(request.inquiry.size, (std::array<double, 2>{450, 350}));
  d.n.inquiries.push_back(request.inquiry);
  // Cleared so that the inquiry from the previous press cannot be mistaken for a new one.
  request = {};
  frames.press("Anfrage vormerken");
  EXPECT_EQ(request.kind, Kind::none) << "the same request cannot be noted twice";

  // The row's button lives under the row's index.
  ImGuiWindow* win = ImGui::FindWindowByName("Trassen");
  const int row = 0;
  // PushID(int) hashes the bytes of an int, so the row must be an int here as well. The id nests
  // window, row index and label, one level more than press() builds.
  const ImGuiID remove = ImHashStr("Anfrage entfernen", 0, ImHashData(&row, sizeof row, win->ID));
  frames.headless.bare([&] { ImGui::ActivateItem(remove); });
  frames.frame();
  frames.frame();
  EXPECT_EQ(request.kind, Kind::remove);
  EXPECT_EQ(request.index, 0u);
}

// The findings of the direct route are numbered chips; a click on one makes it the current finding.
TEST(CoordinationWindow, FindingChipsPickTheCurrentFinding) {
  // The duct runs from x = 2 to x = 8 at y = 3, so the walls at x = 5 and x = 6.5 both cross it
  // and give two findings.
  Duct d;
  d.f.working.push_back(fixtures::wall(10, {6.5, 0}, {6.5, 6}));
  CoordinationRequest request;
  Frames frames;
  frames.body = [&] { show_coordination_view(d.route, request, d.n, d.f.working, d.f.model); };
  frames.frame();
  ASSERT_EQ(d.route.finding, 0u);
  const ImGuiWindow* view = ImGui::FindWindowByName("Trassen");
  // Chips are labelled from 1 but scoped by an index from 0: the chip "2" lives under index 1 and
  // selects finding 1.
  const int second = 1;
  frames.headless.bare(
      [&] { ImGui::ActivateItem(ImHashStr("2", 0, ImHashData(&second, sizeof second, view->ID))); });
  frames.frame();
  frames.frame();
  EXPECT_EQ(d.route.finding, 1u);
  // Picking a finding changes the route state directly and asks nothing of the caller.
  EXPECT_EQ(request.kind, Kind::none);
}

// "Ziel" offers only the start point's strand; a new start takes the first other point of its strand, or
// none when its strand has no other point.
TEST(CoordinationWindow, EndPointListsKeepToTheStrand) {
  // A strand is medium and number together: point 4 also has number 1, but as supply air it does
  // not belong to the extract strand of points 1 to 3.
  auto f = fixtures::house_of(1);
  Network n;
  push_network_node(n, Medium::extract, 1, PointRole::source, 0, f.model, 1, 1, 2);    // 1
  push_network_node(n, Medium::extract, 1, PointRole::terminal, 0, f.model, 4, 1, 2);  // 2
  push_network_node(n, Medium::extract, 1, PointRole::terminal, 0, f.model, 6, 1, 2);  // 3
  push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 6, 4, 2);   // 4
  RouteSearchState route;
  // Without a link to start from, the search takes the first point and the first other point of
  // its strand, here 1 and 2.
  open_route_search(route, n, f.working, f.model, std::nullopt);
  ASSERT_EQ(route.spec.start, 1u);
  ASSERT_EQ(route.spec.end, 2u);
  CoordinationRequest request;
  Frames frames;
  ImGuiID press = 0;
  // The activation is requested inside a frame that also draws the view. A frame without the view,
  // as in Frames::press, would close an open list.
  frames.body = [&] {
    if (press) ImGui::ActivateItem(press);
    press = 0;
    show_coordination_view(route, request, n, f.working, f.model);
  };
  frames.frame();
  const ImGuiID coord = ImHashStr("coord", 0, ImGui::FindWindowByName("Trassen")->ID);
  // Slot 0 is the start and slot 1 the end. The box's id nests window, "coord", slot and label;
  // the entries belong to the popup window "##Combo_00", whose id is its name hashed with seed 0.
  const auto pick = [&](int slot, const std::string& entry) {
    press = ImHashStr(("##coord" + std::to_string(slot)).c_str(), 0, ImHashData(&slot, sizeof slot, coord));
    frames.frame();
    frames.frame();  // the list is open
    press = ImHashStr(entry.c_str(), 0, ImHashStr("##Combo_00", 0, 0));
    frames.frame();
    frames.frame();
  };
  pick(1, "4 · Auslass 4   Zuluft 01");
  EXPECT_EQ(route.spec.end, 2u) << "another strand is not offered as the end";
  pick(1, "3 · Auslass 3   Abluft 01");
  EXPECT_EQ(route.spec.end, 3u);
  pick(0, "4 · Auslass 4   Zuluft 01");
  EXPECT_EQ(route.spec.start, 4u);
  // Point numbers begin at 1, so 0 can stand for no end.
  EXPECT_EQ(route.spec.end, 0u) << "the supply strand has no other point";
}

TEST(CoordinationWindow, RouteCardInsertsTheChosenRoute) {
  Duct d;
  // An empty result means success; otherwise the optional holds a value and the assertion prints
  // it.
  ASSERT_EQ(compute_route_variants(d.route, d.n, d.f.working, d.f.model, false), std::nullopt);
  ASSERT_FALSE(d.route.variants.empty());
  CoordinationRequest request;
  bool stale = false;
  Frames frames;
  frames.body = [&] { route_panel(500, d.n, d.f.model, d.f.working, d.route, stale, false, request); };
  frames.frame();
  frames.press("Weg einfügen");
  EXPECT_EQ(request.kind, Kind::apply);
  request = {};
  frames.press("Verwerfen");
  // Discarding is handled by the card itself and reported in the route's message, whereas
  // inserting is passed on as a request.
  EXPECT_EQ(d.route.message, "Variante verworfen. Netz unverändert.");
  stale = true;
  frames.press("Weg einfügen");
  EXPECT_EQ(request.kind, Kind::none) << "no card while the routes are stale";
}

TEST(CoordinationWindow, CanvasWaypointsFindingsAndStale) {
  Duct d;
  d.f.working.push_back(fixtures::wall(10, {6.5, 0}, {6.5, 6}));
  // The last argument asks for the manual mode, which also switches on the setting of points.
  ASSERT_EQ(compute_route_variants(d.route, d.n, d.f.working, d.f.model, true), std::nullopt);
  ASSERT_TRUE(d.route.set_points);
  const RouteEnds ends = d.ends();
  const auto findings = detect_network_clashes(ends, d.route.spec, d.n, d.f.working, d.f.model);
  ASSERT_EQ(findings.size(), 2u);
  bool stale = false;
  Frames frames;
  frames.body = [&] {
    paint_coordination_canvas(d.route, H, d.n, d.f.working, d.f.model, ends, findings, stale);
  };
  frames.frame();
  const CoordinationFit fit = coordination_canvas_fit(d.route.spec, ends, 0, 0, W, H);

  // "Punkte setzen": a click adds a waypoint on the 5 cm grid.
  frames.click(fit.screen_x(3.02) + 0.5f, fit.screen_y(5.01) + 0.5f);
  // A reference into the selected variant: computing the variants again or changing their list
  // would leave it dangling. Adding points to this variant does not.
  auto& points = d.route.variants[d.route.selected].points;
  ASSERT_EQ(points.size(), 1u);
  // Each coordinate goes to the nearest multiple of 0.05 m: 3.02 is 60.4 steps and becomes 60, or
  // 3.00; 5.01 is 100.2 steps and becomes 100, or 5.00.
  EXPECT_NEAR(points[0].x, 3.0, 1e-9);
  EXPECT_NEAR(points[0].y, 5.0, 1e-9);

  // Dragging it lands on the grid again.
  frames.mouse(fit.screen_x(3.0), fit.screen_y(5.0), false);
  // Pressing on an existing waypoint takes hold of it instead of adding another.
  frames.mouse(fit.screen_x(3.0), fit.screen_y(5.0), true);
  EXPECT_TRUE(d.route.dragging);
  frames.mouse(fit.screen_x(4.12), fit.screen_y(5.58), true);
  frames.mouse(fit.screen_x(4.12), fit.screen_y(5.58), false);
  EXPECT_FALSE(d.route.dragging);
  ASSERT_EQ(points.size(), 1u) << "a drag adds no point";
  // Rounding goes both ways: 4.12 is 82.4 steps and drops to 4.10, while 5.58 is 111.6 steps and
  // rises to 5.60.
  EXPECT_NEAR(points[0].x, 4.1, 1e-9);
  EXPECT_NEAR(points[0].y, 5.6, 1e-9);

  // At 64 points a further click only says so.
  while (points.size() < 64) points.push_back({1, 1});
  frames.click(fit.screen_x(7), fit.screen_y(7));
  EXPECT_EQ(points.size(), 64u);
  EXPECT_EQ(d.route.message, "Maximal 64 Wegpunkte.");

  // Without "Punkte setzen" a click picks the finding under it.
  d.route.set_points = false;
  frames.click(fit.screen_x(findings[1].x), fit.screen_y(findings[1].y));
  EXPECT_EQ(d.route.finding, 1u);

  // Stale: clicks neither pick nor add.
  stale = true;
  // Setting points is on again and the list is cut to two, so neither the mode nor the 64-point
  // limit can explain why nothing is added.
  d.route.set_points = true;
  points.resize(2);
  frames.click(fit.screen_x(findings[0].x), fit.screen_y(findings[0].y));
  EXPECT_EQ(d.route.finding, 1u);
  EXPECT_EQ(points.size(), 2u);
}

// The lighter panel covers the whole fitted extent: the release zone and both route ends, even where an
// end lies outside the zone.
TEST(CoordinationCanvas, PanelCoversTheZoneAndBothEnds) {
  Duct d;
  // The zone is given by two corners, (2, 2) and (4, 4). Joined with the ends (3, 3) and (8, 5),
  // the extent runs from 2 to 8 in x and from 2 to 5 in y.
  d.route.spec.zone = {2, 2, 4, 4};
  const RouteEnds ends{{3, 3}, {8, 5}, 0, 0};
  Frames frames;
  frames.body = [&] { paint_coordination_canvas(d.route, H, d.n, d.f.working, d.f.model, ends, {}, true); };
  frames.frame();
  const ImDrawList* list = ImGui::FindWindowByName("Trassen")->DrawList;
  // The first run of white vertices (with their transparent fringe) is the panel's fill; the background
  // before it is grey.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool started = false;
  for (const ImDrawVert& v : list->VtxBuffer) {
    // The mask drops the alpha byte, so the transparent fringe counts as white and does not break
    // the run. The first other colour after it ends the search, which keeps later white shapes
    // out.
    if ((v.col & 0x00FFFFFFu) != 0x00FFFFFFu) {
      if (started) break;
      continue;
    }
    started = true;
    // The fringe lies outside the edge; measuring opaque vertices alone gives the fill's own
    // bounds.
    if (v.col != IM_COL32_WHITE) continue;
    x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
    x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
  }
  ASSERT_TRUE(started);
  const CoordinationFit fit = coordination_canvas_fit(d.route.spec, ends, 0, 0, W, H);
  EXPECT_NEAR(x0, fit.screen_x(2), 1);
  EXPECT_NEAR(y0, fit.screen_y(2), 1);
  EXPECT_NEAR(x1, fit.screen_x(8), 1) << "the end at x = 8 lies outside the zone";
  EXPECT_NEAR(y1, fit.screen_y(5), 1);
}

TEST(CoordinationCanvas, FitAndStrokeWidths) {
  RouteSpec spec;
  // Zone and ends collapse to one point, which would otherwise mean dividing by a range of zero.
  // With the 0.5 m minimum the height decides: (300 − 42) / 0.5 = 516 pixels per metre, and the
  // point lands in the middle of the 400 × 300 field.
  spec.zone = {2, 2, 2, 2};
  const RouteEnds same{{2, 2}, {2, 2}, 0, 0};
  const CoordinationFit f = coordination_canvas_fit(spec, same, 0, 0, 400, 300);
  EXPECT_FLOAT_EQ(f.k, (300 - 42) / 0.5f) << "each range at least 0.5 m";
  EXPECT_FLOAT_EQ(f.screen_x(2), 200);
  EXPECT_FLOAT_EQ(f.screen_y(2), 150);
  // To scale this wall would be half a pixel wide, so the lower limit of 2 applies. The next one
  // would be 30 pixels and comes out at 22.
  EXPECT_FLOAT_EQ(coordination_wall_width(0.01, 50), 2);
  EXPECT_FLOAT_EQ(coordination_wall_width(0.3, 100), 22);
  spec.width_mm = 250;
  spec.clearance_mm = 40;
  spec.reserve_mm = 60;
  // The band is the width plus clearance and reserve on both sides: 250 + 2 · (40 + 60) = 450 mm,
  // so 9 pixels at 20 per metre. At 1 per metre the third argument sets the minimum, and at 200
  // the 90 pixels stop at 30.
  EXPECT_FLOAT_EQ(coordination_band_width(spec, 20, 6), 9.0f);
  EXPECT_FLOAT_EQ(coordination_band_width(spec, 1, 6), 6.0f);
  EXPECT_FLOAT_EQ(coordination_band_width(spec, 1, 8), 8.0f);
  EXPECT_FLOAT_EQ(coordination_band_width(spec, 200, 6), 30.0f);
}

}  // namespace
