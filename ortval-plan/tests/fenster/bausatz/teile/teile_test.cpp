// The control groups other windows embed, drawn headless and pressed through the toolkit's activation.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/bindung.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/vergleich.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::analyse;

// Three frames of one window; the item named by `path` (labels inside pushed ids, outermost first) is
// activated in the second.
struct Frames {
  // One window serves all runs of a test, so item ids stay the same and the toolkit's state
  // carries over from run to run.
  plattform::testing::HeadlessWindow headless{ImVec2(900, 600), "Teile", ImVec2(880, 580)};
  // Has to be set before the first run, since calling an empty std::function throws. It is called
  // anew in each pass, so a test may swap it between runs.
  std::function<void()> body;
  void run(std::initializer_list<const char*> path = {}) {
    // The first pass draws the items, the second places the request, and the third lets the item
    // take it, because an activation is handled in the frame after ActivateItem.
    for (int pass = 0; pass < 3; ++pass) {
      headless.frame([&] {
        if (pass == 1 && path.size()) {
          ImGuiID id = ImGui::GetCurrentWindow()->ID;
          // Follows the toolkit's own id rule: the window id seeds the first label's hash, and
          // each result seeds the next. A suffix after ## is hashed too, so it must be part of the
          // label given.
          for (const char* label : path) id = ImHashStr(label, 0, id);
          ImGui::ActivateItem(id);
        }
        body();
      });
    }
  }
};

// The runs build on each other: state left by one press is the starting point of the next, so
// their order matters.
TEST(ReferenceControls, SourceSectionsViewAndUnit) {
  Frames f;
  std::size_t source = 0, tabs_source = 0, section = 0;
  std::optional<std::string> extra = "W-07";
  bool plan = true;
  std::uint8_t display = 0;
  double zoom = 2.5;
  float ox = 12, oy = -4;
  std::uint64_t unit = 0;
  f.body = [&] {
    teile::show_source_switch(source, extra);
    teile::show_comparison_sections(section);
    teile::show_view_switches(plan, display, zoom, ox, oy);
    teile::show_reading_unit(unit);
  };
  f.run({"Quelle A"});
  EXPECT_EQ(extra, std::optional<std::string>("W-07")) << "A was already chosen";
  // Changing the source also clears the extra selection, which pressing the current source had
  // left alone.
  f.run({"Quelle B"});
  EXPECT_EQ(source, 1u);
  EXPECT_FALSE(extra);
  f.run({"IDS"});
  EXPECT_EQ(section, 5u);
  f.run({"3D"});
  EXPECT_FALSE(plan);
  // Pressed while the 3D view from the run before is still shown.
  f.run({"Einpassen"});
  EXPECT_EQ(zoom, 1.0) << "the 3D projection fits like the plan";
  EXPECT_EQ(ox, 0.0f);
  EXPECT_EQ(oy, 0.0f);
  f.run({"B"});
  EXPECT_EQ(display, 2);
  f.run({"m"});
  EXPECT_EQ(unit, 1u);

  // The tabs are drawn on their own because they use the same label at the same level as the
  // switch above; together the two would share one id.
  f.body = [&] { teile::show_source_tabs(tabs_source); };
  f.run({"Quelle B"});
  EXPECT_EQ(tabs_source, 1u);
}

TEST(ReferenceControls, PlacementButtons) {
  Frames f;
  referenzen::Alignment placement;  // every point at the origin: the pairs are too close
  std::string text = "alt";
  f.body = [&] { teile::show_placement_buttons(placement, text); };
  // The default points coincide, so their distance of 0 is below the minimum: the text is replaced
  // by the refusal and the placement stays unregistered.
  f.run({"P1 + P2 ausrichten"});
  EXPECT_EQ(text, "Die zwei Bezugspunkte müssen in der Ebene mindestens 1 cm auseinanderliegen.");
  EXPECT_FALSE(placement.registered);

  // Values away from zero, so that the reset has something visible to undo.
  placement.north_deg = 33;
  placement.origin = {4, 5, 6};
  f.run({"Zurücksetzen"});
  EXPECT_EQ(placement.local, placement.project);
  EXPECT_EQ(placement.local[1], (referenzen::Point{10, 0, 0}));
  EXPECT_EQ(placement.local[2], (referenzen::Point{0, 10, 0}));
  EXPECT_EQ(placement.north_deg, 0.0);
  EXPECT_EQ(placement.origin, (referenzen::Point{0, 0, 0}));
  EXPECT_EQ(text, "") << "the refusal of the old placement goes with it";
  // The same press that was refused before now succeeds, because the reset points P1 and P2 are 10
  // m apart on both sides.
  f.run({"P1 + P2 ausrichten"});
  EXPECT_EQ(text, "") << "10 m on both sides meets the 1 cm minimum";
  EXPECT_TRUE(placement.registered);
}

// Wall 1 along y = 0, wall 2 along y = −2.5, wall 3 across: 1 and 3 cannot be measured.
struct BindingPlan {
  projekt::Book model;
  bindungen::Items items{fixtures::wall(1, {0, 0}, {10, 0}),
                         fixtures::wall(2, {0, -2.5}, {10, -2.5}),
                         fixtures::wall(3, {12, 0}, {12, 6})};
};

TEST(BindingControls, SwapNewAndDimensionLine) {
  BindingPlan plan;
  Frames f;
  bindungen::PendingBinding p;
  p.a_item = 1;
  p.b_item = 3;
  // An arbitrary length that no pair of these walls produces, so an overwritten value would show.
  p.target = 1234;
  bindungen::NextPick next = bindungen::NextPick::b;
  f.body = [&] {
    teile::show_binding_swap(p, next, plan.items, plan.model);
    teile::show_binding_dimension_line(p);
  };
  f.run({"A und B tauschen"});
  EXPECT_EQ(p.a_item, 3u);
  EXPECT_EQ(p.target, 1234) << "walls across each other cannot be measured: the length stays";

  // With b_item now 1 from the swap before, the pair is walls 2 and 1. These are parallel and 2.5
  // m apart, so the swap also measures the length again and sets 2500.
  p.a_item = 2;
  f.run({"A und B tauschen"});
  EXPECT_EQ(p.a_item, 1u);
  EXPECT_NEAR(p.target, 2500, 1e-9);

  p.after = 7;
  p.offset = 300;
  // Separating drops the link to the earlier binding but keeps both walls and the length.
  f.run({"Kette trennen"});
  EXPECT_FALSE(p.after);
  EXPECT_EQ(p.a_item, 1u);
  EXPECT_EQ(p.b_item, 2u);
  EXPECT_NEAR(p.target, 2500, 1e-9);
  EXPECT_EQ(teile::chained_binding_label(7), "B07");

  // Makes the state differ from a fresh one in one more field; the press must bring back the
  // default as a whole and the pick to A.
  p.editing = true;
  f.run({"Neu"});
  EXPECT_EQ(p, bindungen::PendingBinding{});
  EXPECT_EQ(next, bindungen::NextPick::a);
}

TEST(BindingControls, RowsAndAssignmentRelease) {
  BindingPlan plan;
  bindungen::Link stored, square;
  stored.no = 4;
  stored.mode = bindungen::BindingMode::fixed;
  stored.a.id = 1;
  stored.b.id = 2;
  square.no = 5;
  square.mode = bindungen::BindingMode::square;
  square.a.id = 1;
  square.b.id = 3;
  bindungen::PendingBinding p;
  bindungen::NextPick next = bindungen::NextPick::a;
  Frames f;
  f.body = [&] {
    teile::show_binding_row(stored, "B04  Wand 1 → Wand 2", p, next, plan.items, plan.model);
    teile::show_binding_row(square, "B05  Wand 1 ⟂ Wand 3", p, next, plan.items, plan.model);
  };
  // The binding number after ## keeps the row ids apart and is not displayed.
  f.run({"B04  Wand 1 → Wand 2##bindung4"});
  EXPECT_TRUE(p.editing);
  EXPECT_EQ(p.number, 4u);
  EXPECT_EQ(next, bindungen::NextPick::a);
  // The pending binding stays as the row press left it, with number 4.
  f.run({"Fortsetzen##fortsetzen5"});
  EXPECT_EQ(p.number, 4u) << "a direction binding has no chain to continue";
  // A chain goes on from the far end: wall 2, the B side of binding 4, becomes the new A side, and
  // the next pick is B.
  f.run({"Fortsetzen##fortsetzen4"});
  EXPECT_EQ(p.after, std::optional<std::uint32_t>(4));
  EXPECT_EQ(p.a_item, 2u);
  EXPECT_EQ(next, bindungen::NextPick::b);

  gliederung::Structure structure;
  structure.nodes["bt-1"].title = "Haus Nord";
  structure.assignments["element/7"] = "bt-1";
  std::optional<std::string> release = "element/1";
  f.body = [&] {
    teile::show_assignment_release(structure, "element/7", release);
    teile::show_assignment_release(structure, "element/9", release);
  };
  // Both rows carry the button label Lösen, so the element key as the outer id tells them apart.
  f.run({"element/9", "Lösen"});
  EXPECT_EQ(release, std::optional<std::string>("element/9")) << "a waiting key is replaced";
  f.run({"element/7", "Lösen"});
  EXPECT_EQ(release, std::optional<std::string>("element/7"));
}

TEST(HostedControls, TabsChoicesAndButtons) {
  using raeume::kosten::QuantityGroup;
  // Row 0 keeps its default group while rows 1 and 2 are openings, so the first opening is row 1;
  // no row belongs to demolition.
  std::vector<raeume::kosten::Quantity> rows(3);
  rows[1].group = QuantityGroup::Openings;
  rows[2].group = QuantityGroup::Openings;
  QuantityGroup tab = QuantityGroup::WallLayers;
  std::optional<std::size_t> row = 0;
  std::string order = "Meine Eingabe", failure;
  std::optional<agent::Command> proposal = agent::Command{};
  std::uint64_t language = 0;
  std::size_t page = 1;
  int route = 0;
  Frames f;
  f.body = [&] {
    teile::show_cost_view_tabs(tab, row, rows);
    teile::show_joining_model_box(order, failure, proposal);
    teile::show_interface_language_choices(language);
    teile::show_checksum_copy("ab12cd34");
    teile::show_photo_set_tabs(page, teile::PhotoSetCount{0, 8});
    teile::show_route_preference(route);
  };
  row = 2;
  f.run({"Wandschichten"});
  EXPECT_EQ(row, std::optional<std::size_t>(2)) << "the tab did not change";
  // A real tab change selects the first row of the new group, here 1, or none when the group has
  // no rows, as for Rückbau below.
  f.run({"Öffnungen"});
  EXPECT_EQ(row, std::optional<std::size_t>(1));
  f.run({"Rückbau"});
  EXPECT_EQ(tab, QuantityGroup::Demolition);
  EXPECT_FALSE(row);

  // An activation request for an item that is not drawn finds no taker, so the proposal survives.
  f.run({"Manuell fortfahren"});
  EXPECT_TRUE(proposal) << "not shown without a failure";
  f.run({"Beispiel"});
  EXPECT_EQ(order, "Verbinde beide Bauteile zur L-Ecke. Halte jeweils A.");
  // The failure text brings the button into the box, and pressing it clears the failure and the
  // proposal together.
  failure = "Keine Antwort.";
  f.run({"Manuell fortfahren"});
  EXPECT_EQ(failure, "");
  EXPECT_FALSE(proposal);

  f.run({"FR"});
  EXPECT_EQ(language, 3u);
  f.run({"Kopieren"});
  EXPECT_STREQ(ImGui::GetClipboardText(), "ab12cd34");
  f.run({"Bildsatz"});
  EXPECT_EQ(page, 0u);
  f.run({"Wenige Bögen"});
  EXPECT_EQ(route, 1);
  float count_height = 0;
  // The size is read directly after the tabs, so the count must be the last item they submit.
  f.body = [&] {
    teile::show_photo_set_tabs(page, teile::PhotoSetCount{5, 8});
    count_height = ImGui::GetItemRectSize().y;
  };
  f.run();
  EXPECT_FLOAT_EQ(count_height, 12) << "the count of accepted photos is set at 12 points";
}

TEST(HostedControls, TextCells) {
  // Ten points per byte make the cuts easy to follow: 5 bytes fill 50 exactly and are kept whole.
  // With 60 points the ellipsis takes 30, which leaves 3 bytes, and in Maßstab the third is half
  // of the ß and is dropped.
  const auto width = [](std::string_view t) { return 10.0f * static_cast<float>(t.size()); };
  EXPECT_EQ(rahmen::cut_to_width("Bezug", 50, width), "Bezug");
  EXPECT_EQ(rahmen::cut_to_width("Bezug setzen", 60, width), "Bez…") << "… counts 3 bytes here";
  EXPECT_EQ(rahmen::cut_to_width("Maßstab", 60, width), "Ma…") << "no half UTF-8 sequence is left";
  // The text would fit at 90 of 500 points; the line break alone causes the cut.
  EXPECT_EQ(rahmen::cut_to_width("eins\nzwei", 500, width), "eins…");
  EXPECT_EQ(teile::survey_change_cell_widths(455), (std::array<float, 3>{122, 150, 150}));

  Frames f;
  ImVec2 status{}, last_head{}, gap_end{};
  float header_left = 0;
  f.body = [&] {
    teile::show_status_text_cell(12, "Kante antippen", rahmen::kTeal);
    status = ImGui::GetItemRectSize();
    // Taken before the header is drawn, as the left edge from which the column sum below is
    // measured.
    header_left = ImGui::GetCursorScreenPos().x;
    teile::show_offset_list_header(140, 90);
    last_head = ImGui::GetItemRectSize();
    gap_end = ImGui::GetItemRectMax();
    // Drawn after the measurements, since it would otherwise become the last item the getters
    // refer to.
    teile::show_survey_change_header(455);
  };
  f.run();
  EXPECT_EQ(status.x, 45.0f);
  EXPECT_EQ(status.y, 20.0f);
  EXPECT_EQ(last_head.x, 90.0f);
  EXPECT_EQ(last_head.y, 19.0f);
  EXPECT_EQ(gap_end.x - header_left, 28.0f + 83 + 140 + 111 + 90) << "28 px of room before Nummer";

  // The pointer resting on the cut status cell shows the whole hint.
  bool tooltip = false;
  f.body = [&] {
    teile::show_status_text_cell(12, "Kante antippen", rahmen::kTeal);
    const ImVec2 mid((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                     (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    // The position set here counts from the next pass on, because the cell has already been drawn
    // in this one.
    ImGui::GetIO().MousePos = mid;
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    // WasActive tells of the frame before: the pointer is placed in the first pass, the hint opens
    // in the second and is seen in the third. The result is latched across passes.
    tooltip = tooltip || (tip && tip->WasActive);
  };
  f.run();
  EXPECT_TRUE(tooltip);
}

}  // namespace
