// The detail editor headless: dimensions of the drawing pane dragged and typed into the component's order,
// a read-only view that only pans, zoom and reset; the bottom row's review and adoption as one journal
// step that undo takes back.
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <variant>

#include "Plattform/gui/wheel.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/drawing_pane.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/fenster/tafeln/detail/ui/bild/editor_layout.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using detail_ui::DetailWork;

struct DetailEditor {
  plattform::testing::HeadlessWindow headless{ImVec2(1400, 900),
                                              "Detail",
                                              ImVec2(1400, 900),
                                              ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove};
  app::EditorState s;
  detail::Basis target;
  DetailWork work;

  explicit DetailEditor(std::uint8_t junction) {
    auto f = fixtures::house_of(2, 0);
    s.document.model = std::move(f.model);
    s.document.items = std::move(f.working);
    target = *gebaeude::wall_figures(s.document.items, 1);
    work.junction = junction;
    s.project_view.detail_focus.id = target.id;
    s.project_view.detail_focus.junction = junction;
  }
  detail::Spec shown() const {
    return detail_ui::shown_detail_spec(work, target, detail::lookup_detail_record(s.document.model, target));
  }
  void frame(ImVec2 mouse, bool down, float wheel = 0) {
    headless.pointer(mouse, down);
    headless.wheel(wheel);
    headless.frame([&] { fixtures::show_detail_columns(work, s); });
  }
  void drag(ImVec2 from, ImVec2 to) {
    frame(from, false);
    frame(from, true);
    frame({(from.x + to.x) / 2, from.y}, true);
    frame(to, true);
    frame(to, false);
  }
  // One frame with the key held, as the platform layer maps it.
  void press(ImGuiKey key, ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[key] = 300 + key;
    io.KeysDown[300 + key] = true;
    frame(at, false);
    io.KeysDown[300 + key] = false;
    frame(at, false);
  }
  void click(ImVec2 at) {
    frame(at, false);
    frame(at, true);
    frame(at, false);
  }
  // The centre of a dimension's hit box as the pane lays it out now (half a pixel in: the toolkit floors
  // the pointer).
  ImVec2 dimension(std::uint8_t field) {
    detail_ui::DetailView view = work.pane.view;
    const detail_ui::PaneRect drawing = detail_ui::detail_drawing_rect(view, work.pane.last_pane);
    detail_ui::DetailPicture picture;
    if (work.junction <= 2)
      detail_ui::draw_wall_detail(picture, work.junction, shown(), target);
    else
      detail_ui::draw_base_detail(picture, work.junction, shown(), target);
    const auto boxes = detail::detail_pane_hit_boxes(picture, drawing);
    // The smallest box of the field, so that no other box wins the hit test there.
    std::optional<detail_ui::PaneRect> best;
    for (const auto& b : boxes)
      if (b.field == field && (!best || b.box.width() * b.box.height() < best->width() * best->height()))
        best = b.box;
    EXPECT_TRUE(best) << "no dimension for field " << int(field);
    if (!best) return {};
    return {std::floor((best->x0 + best->x1) / 2) + 0.5f, std::floor((best->y0 + best->y1) / 2) + 0.5f};
  }
};

constexpr std::uint8_t insulation = 1, core = 2, slope = 10;

TEST(DetailDrawingPane, DraggedDimensionsBecomeHandEditsWithinTheirRange) {
  struct Case {
    std::uint8_t junction, field;
    float dx, expected_change;
  };
  // One millimetre per two points, 0.1° per three; the range stops the drag at its minimum.
  const Case cases[] = {{3, insulation, 40, 20}, {0, slope, 9, 0.3f}, {3, core, -800, 100 - 175}};
  for (const Case& c : cases) {
    DetailEditor e(c.junction);
    e.frame({5, 5}, false);
    const float before = detail::detail_value_by_field(e.shown(), c.field);
    const ImVec2 at = e.dimension(c.field);
    e.drag(at, {at.x + c.dx, at.y});
    ASSERT_TRUE(e.work.orders.contains(e.target.id)) << int(c.field);
    const auto& order = e.work.orders.at(e.target.id);
    EXPECT_NEAR(detail::detail_value_by_field(order.spec, c.field), before + c.expected_change, 1e-4)
        << int(c.field);
    EXPECT_TRUE(order.edited);
    EXPECT_FALSE(order.ai);
    EXPECT_EQ(e.work.pane.view.pan_x, 0) << "a value drag does not pan";
    EXPECT_FALSE(e.work.pane.drag) << "released";
  }
}

TEST(DetailDrawingPane, ReadOnlyPansZoomAndDoubleClickReset) {
  DetailEditor e(3);
  e.work.read_only = true;
  e.frame({5, 5}, false);
  const ImVec2 at = e.dimension(insulation);
  e.drag(at, {at.x + 60, at.y});
  EXPECT_TRUE(e.work.orders.empty());
  EXPECT_NEAR(e.work.pane.view.pan_x, 60, 1e-3);
  // Far to the right the pan stops at 0.55 drawing widths.
  for (int i = 0; i < 6; ++i) e.drag(at, {at.x + 400, at.y});
  const float k = detail_ui::detail_view_scale(e.work.pane.view, e.work.pane.last_pane);
  EXPECT_NEAR(e.work.pane.view.pan_x, 0.55f * 1000 * k, 1e-2);

  const detail_ui::PaneRect& pane = e.work.pane.last_pane;
  const ImVec2 middle{(pane.x0 + pane.x1) / 2 + 0.5f, (pane.y0 + pane.y1) / 2 + 0.5f};
  // One wheel notch is one step of the pane's zoom, as in every other view: the toolkit's notch in points.
  e.frame(middle, false, 1);
  EXPECT_NEAR(e.work.pane.view.zoom, std::exp(0.0045f * plattform::gui::points_per_wheel_notch), 1e-4);
  for (int i = 0; i < 30; ++i) e.frame(middle, false, 1);
  EXPECT_FLOAT_EQ(e.work.pane.view.zoom, 5.0f);
  e.frame(middle, false);
  e.frame(middle, true);
  e.frame(middle, false);
  e.frame(middle, true);
  e.frame(middle, false);
  EXPECT_FLOAT_EQ(e.work.pane.view.zoom, 1.0f);
  EXPECT_EQ(e.work.pane.view.pan_x, 0);
  EXPECT_EQ(e.work.pane.view.pan_y, 0);
}

TEST(DetailDrawingPane, ClickOpensTheTypingPopupAndEnterSetsTheValue) {
  DetailEditor e(3);
  e.frame({5, 5}, false);
  const ImVec2 at = e.dimension(insulation);
  e.click(at);
  ASSERT_TRUE(e.work.pane.popup);
  EXPECT_EQ(e.work.pane.popup->field, insulation);
  EXPECT_EQ(e.work.pane.popup->text, "40") << "the template's insulation of a 24 cm wall";
  EXPECT_TRUE(e.work.orders.empty()) << "a click changes no value";
  // Shown and focused over two frames, then typed over its selected text.
  e.frame(at, false);
  e.frame(at, false);
  ImGui::GetIO().AddInputCharactersUTF8("212,5");
  e.frame(at, false);
  EXPECT_EQ(e.work.pane.popup->text, "212,5");
  e.press(ImGuiKey_Enter, at);
  EXPECT_FALSE(e.work.pane.popup);
  ASSERT_TRUE(e.work.orders.contains(e.target.id));
  EXPECT_FLOAT_EQ(e.work.orders.at(e.target.id).spec.insulation, 212.5f);

  // Escape closes a popup without a change; a value outside the range is not set.
  e.click(e.dimension(core));
  ASSERT_TRUE(e.work.pane.popup);
  e.work.pane.popup->text = "90";
  e.frame(at, false);
  e.frame(at, false);
  e.press(ImGuiKey_Enter, at);
  EXPECT_TRUE(e.work.pane.popup) << "90 lies outside 100 … 320";
  e.press(ImGuiKey_Escape, at);
  EXPECT_FALSE(e.work.pane.popup);
  EXPECT_FLOAT_EQ(e.work.orders.at(e.target.id).spec.core, e.shown().core);
  EXPECT_NE(e.work.orders.at(e.target.id).spec.core, 90);
}

TEST(DetailEditor, ReviewedOrderAdoptedAsOneUndoableStep) {
  DetailEditor e(3);
  e.s.project_view.detail_orders.queue = {e.target.id, 5};
  e.frame({5, 5}, false);
  const ImVec2 at = e.dimension(insulation);
  e.drag(at, {at.x + 40, at.y});
  ASSERT_TRUE(e.work.orders.contains(e.target.id));
  EXPECT_EQ(e.s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{5}))
      << "the hand edit leaves the order queue";
  const detail::Spec adopted = e.work.orders.at(e.target.id).spec;
  const double thickness = detail_ui::wall_layer_sum(adopted) / 1000.0;
  for (std::uint8_t tab : {0, 1, 2}) {  // every tab draws with the order open
    e.work.tab = tab;
    e.frame({5, 5}, false);
  }

  const std::size_t steps = e.s.document.history.undo.size();
  e.work.review = true;
  ASSERT_TRUE(detail::adopt_construction_state(e.work, e.s, e.target.id));
  ASSERT_TRUE(e.s.project_view.status_notice);
  EXPECT_EQ(e.s.project_view.status_notice->text,
            "Konstruktionsstand übernommen. Strg+Z nimmt die Änderung zurück.");
  EXPECT_FALSE(e.work.orders.contains(e.target.id));
  EXPECT_EQ(e.s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(e.s.document.model.walls.at(e.target.wall).insulation, adopted.insulation);
  ASSERT_EQ(e.s.document.model.history.size(), 1u);
  EXPECT_EQ(e.s.document.model.history[0].index, 1u);
  EXPECT_EQ(e.s.document.model.history[0].after, adopted);
  EXPECT_FALSE(e.s.document.model.history[0].changes.empty());
  double wall_thick = 0;
  for (const auto& it : e.s.document.items)
    if (it.id == e.target.wall) wall_thick = it.thick;
  EXPECT_NEAR(wall_thick, thickness, 1e-9);
  e.work.tab = 2;
  e.frame({5, 5}, false);  // the history lists the adopted state

  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(e.s, false)));
  EXPECT_FALSE(e.s.document.model.walls.contains(e.target.wall));
  EXPECT_TRUE(e.s.document.model.history.empty());

  // An order whose wall changed since is refused and stays.
  e.target = *gebaeude::wall_figures(e.s.document.items, 1);
  detail_ui::store_hand_edit(e.work, e.s.document.model, e.target, adopted);
  for (auto& it : e.s.document.items)
    if (it.id == e.target.wall) it.thick += 0.01;
  EXPECT_FALSE(detail::adopt_construction_state(e.work, e.s, e.target.id));
  EXPECT_EQ(e.s.project_view.status_notice->text,
            "Bauteil oder Wandgruppe inzwischen geändert. Bitte neu erstellen.");
  EXPECT_TRUE(e.work.orders.contains(e.target.id));
  EXPECT_EQ(e.s.document.history.undo.size(), steps);
}

// The whole road of an assistant's detail: the order answered by the model server becomes the draft the
// editor shows, a dragged dimension corrects it by hand, and the bottom row reviews and adopts it.
TEST(DetailEditor, AnsweredOrderCorrectedInThePaneAndAdoptedFromTheBottomRow) {
  fixtures::StandIn standin{"detailweg"};
  ::setenv("STANDIN_MODELS", R"({"data":[{"id":"qwen"}]})", 1);
  standin.answer({R"({"set":{"insulation":200},"reason":"Dicker gedämmt.","check":"Sockelabdichtung?"})"});
  DetailEditor e(3);
  detail::DetailOrderRun run;
  ASSERT_EQ(detail::queue_detail_order(e.work, run, e.s, e.target.id, "Dämmung 200 mm"), std::nullopt);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (run.running && std::chrono::steady_clock::now() < give_up) {
    grundlage::job_runner().take_finished();  // as the editor frame does
    detail::poll_detail_order(e.work, run, e.s);
    std::this_thread::yield();
  }
  ::unsetenv("STANDIN_MODELS");
  ASSERT_TRUE(e.work.orders.contains(e.target.id));
  EXPECT_EQ(e.shown().insulation, 200) << "the editor shows the proposal";

  e.frame({5, 5}, false);
  const ImVec2 at = e.dimension(insulation);
  e.drag(at, {at.x + 40, at.y});
  const auto& order = e.work.orders.at(e.target.id);
  EXPECT_NEAR(order.spec.insulation, 220, 1e-4);
  ASSERT_TRUE(order.suggested);
  EXPECT_EQ(order.suggested->insulation, 200);

  // "Änderung prüfen", then "Übernehmen" in its place, at the foot of the side column.
  ImVec2 button{250.5f, 0};
  for (float y = 898.5f; y > 820 && !e.work.review; y -= 3) {
    button.y = y;
    e.click(button);
  }
  ASSERT_TRUE(e.work.review);
  const std::size_t steps = e.s.document.history.undo.size();
  e.click(button);
  EXPECT_FALSE(e.work.orders.contains(e.target.id));
  EXPECT_EQ(e.s.document.history.undo.size(), steps + 1);
  EXPECT_NEAR(e.s.document.model.walls.at(e.target.wall).insulation, 220, 1e-4);
  ASSERT_FALSE(e.s.document.model.history.empty());
  EXPECT_TRUE(e.s.document.model.history.back().ai);
  EXPECT_TRUE(e.s.document.model.history.back().edited);
  EXPECT_EQ(e.s.project_view.status_notice->text,
            "Konstruktionsstand übernommen. Strg+Z nimmt die Änderung zurück.");
}

}  // namespace
