// The window "Körper verschneiden" in headless frames: the example from its button, the plan cut, the order
// stage, the review and the adoption from the button row as one undoable step; the narrow layout.
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <limits>
#include <tuple>

#include "Geometriekern/src/verschneiden/prisma.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/teile.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;

app::EditorState house_editor() {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  app::install_project(s, std::move(f.working), std::move(f.model), "Haus");
  return s;
}

struct Frames {
  plattform::testing::HeadlessWindow gui;
  LinkEditorState& e;
  app::EditorState& s;
  const konto::AccountState* account = nullptr;
  bool frame(const char* press = nullptr) {
    return gui.bare([&] {
      if (press)
        if (ImGuiWindow* w = ImGui::FindWindowByName(kLinkWindowTitle)) ImGui::ActivateItem(w->GetID(press));
      poll_link_dialog(e, s, account);
      return show_body_link_frame(e, s, app::WindowCalls{}, nullptr, account);
    });
  }
  // The petrol glyph corners drawn in the right half of the header's two rows: only the net volume.
  int net_volume_corners() const {
    ImGuiWindow* w = ImGui::FindWindowByName(kLinkWindowTitle);
    if (!w) return -1;
    int n = 0;
    for (const ImVec2& p : plattform::testing::HeadlessWindow::vertices(*w->DrawList, profilbau::kPetrolU))
      n += p.x > w->Pos.x + w->Size.x / 2 && p.y < w->Pos.y + 100;
    return n;
  }
  // A press lands in the frame after the one that activates the item.
  bool press(const char* label) {
    frame(label);
    return frame();
  }
};

TEST(LinkWindowFrames, ExampleOrderReviewAndAdoption) {
  app::EditorState s = house_editor();
  const projekt::Book before = gebaeude::clone_model(s.document.model);
  LinkEditorState e = *open_link_editor(s, std::nullopt, false);
  Frames f{plattform::testing::HeadlessWindow({1200, 800}), e, s};
  EXPECT_TRUE(f.frame());
  ASSERT_TRUE(e.preview.evaluation);
  EXPECT_EQ(e.preview.evaluation->error().text, "Einen Profilkörper als Werkzeug auswählen.");
  EXPECT_EQ(f.net_volume_corners(), 0);

  ASSERT_TRUE(f.press("Zwei Decken"));
  ASSERT_EQ(e.added.bodies.size(), 3u);
  e.preview.mode = 1;  // the plan section
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(f.frame());
  ASSERT_TRUE(e.preview.plan_cut);
  EXPECT_EQ(e.preview.plan_cut->message, "");
  EXPECT_FALSE(e.preview.plan_cut->shown.empty());
  EXPECT_FALSE(e.preview.plan_cut->tool.empty());
  ASSERT_TRUE(e.page.evaluation && *e.page.evaluation);
  // The second header row ends with the evaluated net volume; before the example there was none.
  ASSERT_TRUE(e.preview.evaluation && *e.preview.evaluation);
  EXPECT_GT(f.net_volume_corners(), 0);
  // The vertical section through the tool's axis cuts the slab and the tool.
  e.preview.mode = 2;
  EXPECT_TRUE(f.frame());
  ASSERT_TRUE(e.preview.plan_cut);
  EXPECT_EQ(e.preview.plan_cut->mode, 2);
  EXPECT_EQ(e.preview.plan_cut->message, "");
  EXPECT_FALSE(e.preview.plan_cut->tool.empty());
  EXPECT_TRUE(e.preview.plan_cut->caption.starts_with("Werkzeugachse · ")) << e.preview.plan_cut->caption;
  ASSERT_EQ(e.preview.plan_cut->levels.size(), 2u);  // both slabs, labelled by storey and top height
  EXPECT_NEAR(e.preview.plan_cut->levels[0].top, 0, 1e-9);
  EXPECT_NEAR(e.preview.plan_cut->levels[1].top - e.preview.plan_cut->levels[1].bottom, 0.22, 1e-9);
  e.preview.mode = 1;

  // The order stage from the header, the typed order from the button row.
  ASSERT_TRUE(f.press("Auftrag eingeben"));
  ASSERT_TRUE(e.order_stage);
  e.task = "Schacht abziehen, X 240 mm, Y -80 mm, Z 0 mm";
  ASSERT_TRUE(f.press("Auftrag prüfen"));
  ASSERT_TRUE(e.pending_order) << e.status;
  EXPECT_TRUE(f.frame());
  ASSERT_TRUE(f.press("In den Entwurf"));
  EXPECT_FALSE(e.order_stage);
  EXPECT_EQ(e.offset_texts[0], "240");

  ASSERT_TRUE(f.press("Form prüfen"));
  ASSERT_TRUE(e.proposal) << e.status;
  EXPECT_TRUE(f.frame());
  EXPECT_TRUE(grundlage::json::equal(s.document.model, before));
  f.frame("Form übernehmen");
  EXPECT_FALSE(f.frame());
  EXPECT_EQ(s.document.model.cuts.size(), 1u);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(grundlage::json::equal(s.document.model, before));
}

// "Werkzeug" on the page: the drop-down lists the bodies; the one picked becomes the tool and leaves the
// targets in the same frame.
TEST(LinkWindowFrames, ToolPickedFromTheDropDownLeavesTheTargets) {
  app::EditorState s = house_editor();
  LinkEditorState e = *open_link_editor(s, std::nullopt, false);
  Frames f{plattform::testing::HeadlessWindow({1200, 800}), e, s};
  EXPECT_TRUE(f.frame());
  ASSERT_TRUE(f.press("Zwei Decken"));
  const std::vector<BodyCandidate> candidates = link_candidates(e);
  ASSERT_GE(candidates.size(), 2u);
  e.link.tool.clear();
  e.link.targets = {candidates[0].key, candidates[1].key};
  EXPECT_TRUE(f.frame());
  const ImGuiWindow* page = f.gui.holding("##Seite");
  ASSERT_NE(page, nullptr);
  f.gui.activate(ImHashStr("##Schnittwerkzeug", 0, page->ID));
  EXPECT_TRUE(f.frame());
  EXPECT_TRUE(f.frame());
  const ImGuiWindow* list = f.gui.named("##Combo_00");
  ASSERT_NE(list, nullptr) << "the drop-down is open";
  f.gui.activate(
      ImHashStr(candidates[0].label.c_str(), 0, ImHashStr(candidates[0].key.c_str(), 0, list->ID)));
  f.frame();
  f.frame();
  EXPECT_EQ(e.link.tool, candidates[0].key);
  EXPECT_EQ(e.link.targets, std::vector<std::string>{candidates[1].key});
}

// A remembered edge that no longer matches its sources fails the evaluation; the page still offers
// "Bezug lösen", which the evaluation's message asks for.
TEST(LinkWindowFrames, AStaleRememberedEdgeCanBeReleased) {
  app::EditorState s = house_editor();
  LinkEditorState e = *open_link_editor(s, std::nullopt, true);
  Frames f{plattform::testing::HeadlessWindow({1200, 800}), e, s};
  EXPECT_TRUE(f.frame());
  ASSERT_TRUE(e.page.evaluation && *e.page.evaluation);
  const auto& edges = (*e.page.evaluation)->targets[0].solid.edges;
  ASSERT_FALSE(edges.empty());
  ASSERT_TRUE(remember_link_edge(e, edges.front().key));
  e.link.reference->layout[0].push_back(3);  // a ring its sketch does not have
  EXPECT_TRUE(f.frame());
  ASSERT_TRUE(e.page.evaluation && !*e.page.evaluation);
  const ImGuiWindow* page = f.gui.holding("##Seite");
  ASSERT_NE(page, nullptr);
  f.gui.activate(ImHashStr("Bezug lösen", 0, page->ID));
  f.frame();
  f.frame();
  EXPECT_FALSE(e.link.reference);
}

TEST(LinkWindowFrames, OutsideCheckPanel) {
  app::EditorState s = house_editor();
  LinkEditorState e = *open_link_editor(s, std::nullopt, true);
  konto::AccountState account;
  account.accounts = {konto::AccountSummary{{"client-1", "g1"}, "Büro", true, true}};
  account.models = {{"gpt-test", "GPT Test"}};
  account.chatgpt_chosen = true;
  account.passed_test = konto::PassedTest{{"client-1", "g1"}, "gpt-test"};
  Frames f{plattform::testing::HeadlessWindow({1200, 800}), e, s, &account};
  e.order_stage = true;
  e.task = "Schacht abziehen, X 240 mm, Y 80 mm und Z 0 mm";
  EXPECT_TRUE(f.frame());
  ASSERT_TRUE(start_outside_check(e, s, account));  // what "ChatGPT-Freigabe prüfen" on the page calls
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(f.frame());
  EXPECT_TRUE(outside_check_open(e)) << e.status;
  ASSERT_TRUE(f.press("Nicht senden"));
  EXPECT_FALSE(outside_check_open(e));
  EXPECT_EQ(e.hint, "Freigabe verworfen. Nichts gesendet.");
}

TEST(LinkWindowFrames, NarrowLayoutAndClosing) {
  app::EditorState s = house_editor();
  LinkEditorState e = *open_link_editor(s, std::nullopt, true);
  Frames f{plattform::testing::HeadlessWindow({900, 700}), e, s};
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(f.frame());
  EXPECT_TRUE(e.narrow);
  // The header's right end switches the page: "Maße" while editing, "Auftrag" in the order stage.
  e.narrow_page = false;
  ASSERT_TRUE(f.press("Maße"));
  EXPECT_TRUE(e.narrow_page);
  ASSERT_TRUE(f.press("Ansicht"));
  EXPECT_FALSE(e.narrow_page);
  e.order_stage = true;
  ASSERT_TRUE(f.press("Auftrag"));
  EXPECT_TRUE(e.narrow_page);
  ASSERT_TRUE(f.press("Ansicht"));
  EXPECT_FALSE(e.narrow_page);
  e.order_stage = false;
  EXPECT_TRUE(f.frame());
  // The example is work to keep: closing asks first, "Entwurf verwerfen" closes.
  EXPECT_TRUE(f.press("Schließen"));
  ASSERT_TRUE(e.pending_action);
  f.frame("Entwurf verwerfen");
  EXPECT_FALSE(f.frame());
  EXPECT_TRUE(s.document.model.solids.empty());
}

}  // namespace

namespace {

// The 3D cut view of the example: one scene per content, rebuilt only when the content changes, the tool's
// rings at the cut height, and the target that holds an edge.
TEST(LinkWindowFrames, CutViewIn3D) {
  app::EditorState s = house_editor();
  LinkEditorState e = *open_link_editor(s, std::nullopt, true);
  Frames f{plattform::testing::HeadlessWindow({1200, 800}), e, s};
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(f.frame());
  const LinkResult* result =
      e.preview.evaluation && *e.preview.evaluation ? &**e.preview.evaluation : nullptr;
  ASSERT_TRUE(result);
  ASSERT_EQ(result->targets.size(), 2u);

  e.preview.mode = 0;
  e.preview.tool_trace = true;
  ASSERT_TRUE(f.frame());
  ASSERT_TRUE(e.preview.scene && e.preview.scene->preview);
  const auto first = e.preview.scene;
  EXPECT_EQ(first->display, 1);
  EXPECT_FALSE(first->preview->cpu_scene.triangles.empty());
  EXPECT_GT(e.preview.scale, 0);
  ASSERT_TRUE(f.frame());
  EXPECT_EQ(e.preview.scene, first) << "kept while the content stays";
  for (std::uint8_t display : {0, 2}) {
    e.preview.display = display;
    ASSERT_TRUE(f.frame());
    ASSERT_TRUE(e.preview.scene && e.preview.scene->preview) << int(display);
    EXPECT_EQ(e.preview.scene->display, display);
  }

  // The edge of the second target picks it alone; an edge nobody holds picks none.
  const geometriekern::Segment edge = result->targets[1].solid.edges.at(0);
  EXPECT_EQ(find_target_with_edge(result->targets, edge), 1u);
  geometriekern::Segment moved = edge;
  moved.end.z += 1e-9;
  EXPECT_FALSE(find_target_with_edge(result->targets, moved));
  e.preview.display = 1;
  e.preview.shown_edge = edge;
  ASSERT_TRUE(f.frame());
  ASSERT_TRUE(e.preview.scene);
  EXPECT_EQ(e.preview.scene->single, 1u);

  // The tool's rings: one closed ring at the first slab's middle height, none far above.
  auto tool = place_link_tool(*e.preview.link, e.model);
  ASSERT_TRUE(tool) << tool.error().text;
  const auto& slab = result->targets[0].solid.points;
  ASSERT_FALSE(slab.empty());
  double zmin = slab[0].z, zmax = slab[0].z;
  for (const auto& q : slab) zmin = std::min(zmin, q.z), zmax = std::max(zmax, q.z);
  auto built =
      geometriekern::verschneiden::build_solid_from_form({{tool->base, tool->motion}, tool->profile});
  ASSERT_TRUE(built);
  const geometriekern::Solid tool_solid = *built;
  const auto rings = tool_contours_at_height(tool_solid, (zmin + zmax) / 2);
  ASSERT_FALSE(rings.empty());
  EXPECT_EQ(rings[0].front().x, rings[0].back().x) << "closed";
  EXPECT_EQ(rings[0].front().z, (zmin + zmax) / 2);
  EXPECT_TRUE(tool_contours_at_height(tool_solid, 1e4).empty());
}

}  // namespace

namespace {

TEST(LinkCutViewPieces, EdgeMatchStoreyPrefixAndRingBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  geometriekern::Segment edge;
  edge.key.piece = 1;
  edge.start = {0, 0, 1};
  edge.end = {1, 0, 1};
  geometriekern::Segment other_piece = edge, moved = edge, not_a_number = edge;
  other_piece.key.piece = 2;
  moved.end.x = 1.0000000001;
  not_a_number.start.x = nan;
  struct Case {
    std::vector<geometriekern::Segment> list;
    geometriekern::Segment wanted;
    bool found;
  };
  const Case cases[] = {{{other_piece, edge}, edge, true},
                        {{other_piece}, edge, false},
                        {{moved}, edge, false},
                        {{not_a_number}, not_a_number, false},
                        {{}, edge, false}};
  for (const Case& c : cases) EXPECT_EQ(edge_list_contains(c.list, c.wanted), c.found);

  TargetResult t;
  t.storey = "OG 1";
  EXPECT_EQ(format_target_storey_prefix(t), "OG 1 · ");

  EXPECT_FALSE(section_ring_bounds({}, {}));
  const geometriekern::Profile a{
      {{1, 2}, {geometriekern::Line{{3, 2}}, geometriekern::Line{{3, 5}}, geometriekern::Line{{1, 2}}}}, {}};
  const geometriekern::Profile b{{{-1, 4}, {geometriekern::Line{{0, 7}}, geometriekern::Line{{-1, 4}}}}, {}};
  const auto box = section_ring_bounds({a}, {b});
  ASSERT_TRUE(box);
  EXPECT_EQ(std::tuple(box->min_x, box->min_y, box->max_x, box->max_y), std::tuple(-1.0, 2.0, 3.0, 7.0));
  EXPECT_EQ(section_ring_bounds({}, {b})->max_y, 7.0);
}

}  // namespace

namespace {
using namespace ortval;
using namespace ortval::profilbau;

TEST(LinkNetVolume, NoEvaluationFailureAndSumOfResultBodies) {
  using profilbau::boolean_net_volume_text;
  EXPECT_EQ(boolean_net_volume_text(std::nullopt), "Bitte die Eingaben prüfen.");
  const std::optional<grundlage::Result<LinkResult>> failed = grundlage::fail("Der Schnitt ist leer.");
  EXPECT_EQ(boolean_net_volume_text(failed), "Der Schnitt ist leer.");
  LinkResult r;
  r.targets.resize(2);
  r.targets[0].volume_after = 1.25;
  r.targets[1].volume_after = 0.5;
  r.tool_volume = 9;  // the tool body is no result body
  EXPECT_EQ(boolean_net_volume_text(grundlage::Result<LinkResult>(r)), format_cubic_metres(1.75) + " netto");

  // The link window's header shows the figure only for an evaluation, never the page's messages.
  plattform::testing::HeadlessWindow gui({800, 200});
  auto drawn = [&](const std::optional<grundlage::Result<LinkResult>>& evaluation) {
    return gui.frame([&] {
      ImGui::TextUnformatted("Zwei Decken");
      const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      profilbau::show_link_net_volume(evaluation);
      return ImGui::GetWindowDrawList()->VtxBuffer.Size > before;
    });
  };
  EXPECT_FALSE(drawn(std::nullopt));
  EXPECT_FALSE(drawn(failed));
  EXPECT_TRUE(drawn(grundlage::Result<LinkResult>(r)));
}

}  // namespace

namespace {

// The section drawings fit their rings into the area less the margins; a wide vertical section keeps room
// for the height labels, and a section without rings has no scale (no drag, no scale bar).
TEST(LinkCutView, SectionFit) {
  const plan::ScreenRect area{0, 0, 600, 400};
  const geometriekern::Bounds box{0, 0, 10, 2};
  EXPECT_DOUBLE_EQ(cut_view_scale(area, box, 1, 1, 600), (600.0 - 46) / 10);
  EXPECT_DOUBLE_EQ(cut_view_scale(area, box, 2, 2, 600), 2 * (600.0 - 112) / 10);
  EXPECT_DOUBLE_EQ(cut_view_scale(area, box, 1, 2, 500), (600.0 - 46) / 10);
  EXPECT_DOUBLE_EQ(cut_view_scale({0, 0, 60, 100}, {0, 0, 1, 1}, 1, 1, 60), 32.0);  // at least 56 × 32 px
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(cut_view_scale(area, {inf, inf, -inf, -inf}, 1, 1, 600), 0);
}

}  // namespace

namespace {

// A value row's 13.3-point value is right-aligned: it ends at the row's right edge.
TEST(LinkValueRow, ValueEndsAtTheRightEdge) {
  plattform::testing::HeadlessWindow gui({900, 600}, "Zeile", {500, 300}, 0);
  float right = 0, edge = 0;
  gui.frame([&] {
    ortval::profilbau::show_value_row("Volumen", "12,345678 m³", 0xff000000);
    right = ImGui::GetItemRectMax().x;
    edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  });
  EXPECT_NEAR(right, edge, 0.5);
}

}  // namespace
