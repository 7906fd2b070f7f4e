// The network dialog in headless frames: its buttons act on the selected point or segment, the drawing
// rows appear only while drawing, and the texts and choices it derives from the network and its check.
#include "ortval-plan/src/fenster/tafeln/netze/dialog/dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;

// Draws the dialog in a window named "Netz" and presses its items by id. The route search state
// lives here, so what one frame writes to it is still there for the next frame and for the test.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 900), "Netz", ImVec2(316, 880)};
  RouteSearchState route;
  void operator()(NetworkEditor& e, const projekt::Book& model) {
    // The check is made anew before each frame. An edit during a frame is therefore drawn against
    // the earlier check until the following frame.
    const NetworkCheck check = validate_network(e.network, {}, model);
    headless.frame([&] { show_network_dialog(e, route, model, check); });
  }
  // The window must have been drawn once, or there is no id to hash with. An item below a PushID
  // with a string needs that string as scope. A label not on show activates nothing.
  void click(NetworkEditor& e, const projekt::Book& model, const char* label, const char* scope = nullptr) {
    ImGuiWindow* win = ImGui::FindWindowByName("Netz");
    ASSERT_NE(win, nullptr);
    const ImGuiID seed = scope ? ImHashStr(scope, 0, win->ID) : win->ID;
    // This frame only records the press. The first frame below lets the item act, and the second
    // draws the dialog in its new state.
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, seed)); });
    (*this)(e, model);
    (*this)(e, model);
  }
};

// A power strand 1 → 2 → {3, 4, 5} on one storey.
NetworkEditor star(const projekt::Book& model) {
  // The shared counter gives the points 1 to 5 and then the links 6 to 9. The connection 1 → 2 is
  // made first and is the one the tests fetch with links.begin().
  NetworkEditor e;
  Network& n = e.network;
  push_network_node(n, Medium::power, 1, PointRole::source, 0, model, 0, 0, 1);
  push_network_node(n, Medium::power, 1, PointRole::junction, 0, model, 2, 0, 1);
  for (double y : {2.0, 4.0, 6.0})
    push_network_node(n, Medium::power, 1, PointRole::socket, 0, model, 2, y, 0.3);
  connect_network_points(n, 1, 2, model);
  for (std::uint32_t p : {3u, 4u, 5u}) connect_network_points(n, 2, p, model);
  return e;
}

// Every press is followed by a look at the network itself, not at the screen. The star is rebuilt
// once its links are gone, because the segment buttons need a segment to act on.
TEST(NetworkDialog, ButtonsActOnThePointAndTheSegment) {
  Frames frame;
  const projekt::Book model;
  NetworkEditor e = star(model);
  frame(e, model);  // nothing selected: only the hint

  e.selection = 2;
  frame(e, model);
  frame.click(e, model, "Verbindungen lösen");
  EXPECT_TRUE(e.network.links.empty()) << "all four segments at the junction go";
  EXPECT_EQ(e.selection, 2u);
  frame.click(e, model, "Verbindungen lösen");  // now the medium and strand row stands there instead
  EXPECT_EQ(e.network.points.size(), 5u);

  e = star(model);
  const std::uint32_t seg = e.network.links.begin()->first;
  e.selection = seg;
  frame(e, model);
  frame.click(e, model, "Richtung umkehren");
  // Reversing swaps the two ends in place: 1 → 2 becomes 2 → 1 under the same number, so the
  // selection still points at the segment.
  EXPECT_EQ(e.network.links.at(seg).a, 2u);
  frame.click(e, model, "Richtung umkehren");
  EXPECT_EQ(e.network.links.at(seg).a, 1u) << "twice restores the direction; the number stays";

  e.drawing = true;
  // Filled beforehand, like the drawing flag, to show that going to the route search clears both.
  frame.route.message = "alt";
  frame.click(e, model, "Trasse prüfen und Wege suchen");
  EXPECT_EQ(e.view, 3);
  EXPECT_FALSE(e.drawing);
  EXPECT_EQ(frame.route.spec.width_mm, 250);
  // The release zone starts as the whole 12 m × 8 m field of a project without a building.
  EXPECT_EQ(frame.route.spec.zone, (ReleaseZone{0, 0, 12, 8}));
  EXPECT_TRUE(frame.route.message.empty());

  e.view = 0;
  frame.click(e, model, "Strecke entfernen");
  EXPECT_FALSE(e.network.links.contains(seg));
  EXPECT_FALSE(e.selection);

  e.selection = 2;
  frame(e, model);
  frame.click(e, model, "Punkt und Strecken entfernen");
  EXPECT_FALSE(e.network.points.contains(2));
  // The segment 1 → 2 was removed above, so the three left, from 2 to 3, 4 and 5, go with their
  // point.
  EXPECT_TRUE(e.network.links.empty());
  EXPECT_FALSE(e.selection);

  // A stale selection shows no block and stays.
  e.selection = 2;
  frame(e, model);
  EXPECT_EQ(e.selection, 2u);
}

// A press on a hidden row must change nothing, so the same labels are tried with drawing off and
// then on.
TEST(NetworkDialog, DrawingRowsAndOptionalValues) {
  Frames frame;
  const projekt::Book model;
  NetworkEditor e = star(model);
  e.selection = 3;
  frame(e, model);
  frame.click(e, model, "Neue Linie beginnen");
  EXPECT_EQ(e.selection, 3u) << "the drawing rows are absent while drawing is off";
  frame.click(e, model, "Ab gewähltem Punkt verbinden");
  EXPECT_FALSE(e.connect_from_selected);
  e.drawing = true;
  // One frame with drawing on, so that the rows are on show before they are pressed.
  frame(e, model);
  frame.click(e, model, "Ab gewähltem Punkt verbinden");
  EXPECT_TRUE(e.connect_from_selected);

  // The checkbox sits in a scope that bears its own label, hence the name twice. Ticking it enters
  // 0.0 and unticking removes the value: a load of zero and no load are different things.
  frame.click(e, model, "Anschlusswert", "Anschlusswert");
  EXPECT_EQ(e.network.points.at(3).load, 0.0);
  frame.click(e, model, "Anschlusswert", "Anschlusswert");
  EXPECT_FALSE(e.network.points.at(3).load);

  frame.click(e, model, "Neue Linie beginnen");
  EXPECT_FALSE(e.selection);
}

TEST(NetworkDialog, TextsOfPointsAndSegments) {
  Node n;
  n.s = Medium::power;
  n.load = 120;
  // A deviation needs both values; without a target there is no text.
  EXPECT_FALSE(point_deviation_text(n));
  n.target = 100;
  // The deviation is load minus target with its sign, 120 − 100 = +20 and further down 50 − 100 =
  // −50. The unit follows the medium.
  EXPECT_EQ(point_deviation_text(n), "Abweichung +20,00 W");
  n.s = Medium::supply;
  n.load = 50;
  EXPECT_EQ(point_deviation_text(n), "Abweichung -50,00 m³/h");

  // The first figure is the sum on show and the last counts the values still open. With none open
  // the addition disappears, as the next line shows.
  EXPECT_EQ(point_sum_text({350, 300, 2}, Medium::power), "Strang    350,0 W + 2 offen");
  EXPECT_EQ(point_sum_text({350, 300, 0}, Medium::power), "Strang    350,0 W");

  // A falling duct on one storey, and a riser between two storeys at one plan position.
  const auto f = fixtures::house_of(2);
  Network net;
  push_network_node(net, Medium::drain, 1, PointRole::source, 0, f.model, 0, 0, 3.0);
  push_network_node(net, Medium::drain, 1, PointRole::junction, 0, f.model, 4, 0, 2.8);
  push_network_node(net, Medium::drain, 1, PointRole::junction, 1, f.model, 4, 0, 0.5);
  // The link is made up on the spot and is not part of the network; its figures come from the two
  // points it names.
  const SegmentFigures flat = segment_figures(net, Link{9, 1, 2, {}}, f.model);
  // Over 4 m in plan the duct drops from 3.0 to 2.8, so the length is √(4² + 0.2²) ≈ 4.005 m. The
  // gradient is 0.2 / 4 = 5 %, written as positive for a fall.
  EXPECT_EQ(segment_length_text(flat), "4,005 m in 3D    ·    Δz -0,200 m");
  ASSERT_TRUE(flat.gradient);
  EXPECT_EQ(segment_gradient_text(*flat.gradient), "Gefälle +5,00 %");
  const SegmentFigures up = segment_figures(net, Link{9, 2, 3, {}}, f.model);
  // The riser has no length in plan, so there is nothing to divide the height by and the gradient
  // stays empty.
  EXPECT_FALSE(up.gradient);
  const double e1 = bezug::storey_elevation(*f.model.house, 1);
  // Heights count from each point's own storey, so the upper storey's elevation is added to 0.5
  // before the lower point's 2.8 is taken off.
  EXPECT_NEAR(up.rise, e1 + 0.5 - 2.8, 1e-12);
  EXPECT_NEAR(up.length_3d, std::abs(up.rise), 1e-12);

  EXPECT_EQ(finding_row_text(7, {"Offenes Ende.", "Wert fehlt."}), "7  ·  Offenes Ende. Wert fehlt.");
}

TEST(NetworkDialog, ChoicesSelectionAndStoreyMove) {
  const std::vector<PointRole> water = choose_network_role(Medium::water);
  EXPECT_NE(std::find(water.begin(), water.end(), PointRole::tap), water.end());
  EXPECT_EQ(std::find(water.begin(), water.end(), PointRole::terminal), water.end());
  EXPECT_EQ(std::find(water.begin(), water.end(), PointRole::socket), water.end());
  const std::vector<PointRole> power = choose_network_role(Medium::power);
  EXPECT_EQ(power,
            (std::vector<PointRole>{PointRole::source,
                                    PointRole::junction,
                                    PointRole::elbow,
                                    PointRole::riser,
                                    PointRole::light,
                                    PointRole::socket,
                                    PointRole::switch_,
                                    PointRole::load,
                                    PointRole::open}));
  // Checked in one direction: each role on offer must be allowed for its medium. A role that is
  // allowed but not offered would pass unnoticed.
  for (Medium m : all_media)
    for (PointRole r : choose_network_role(m))
      EXPECT_TRUE(role_allowed(m, r)) << medium_label(m) << role_label(r);

  const auto f = fixtures::house_of(2);
  NetworkEditor e = star(f.model);
  // A light fits power but not supply air, so the role shows whether a change of medium resets it.
  e.current_role = PointRole::light;
  e.selection = 3;
  choose_network_medium(e, Medium::power);
  EXPECT_EQ(e.selection, 3u) << "the same medium changes nothing";
  choose_network_medium(e, Medium::supply);
  EXPECT_EQ(e.current_role, PointRole::source);
  EXPECT_FALSE(e.selection);
  e.selection = 3;
  set_current_strand(e, 2000);
  // The number is held at the upper limit instead of being refused, and the selection is dropped
  // with the change.
  EXPECT_EQ(e.current_strand, 999);
  EXPECT_FALSE(e.selection);

  // Moved off the 0.3 at which star() sets its sockets, so the height read below must come from
  // this very point.
  e.network.points.at(4).z = 0.8;
  select_network_finding(e, 4);
  // The editor stood on supply air and strand 999. Choosing the finding brings medium, strand and
  // height over from point 4.
  EXPECT_EQ(e.selection, 4u);
  EXPECT_EQ(e.current_medium, Medium::power);
  EXPECT_EQ(e.current_strand, 1);
  EXPECT_EQ(e.current_height, 0.8);
  e.view = 1;
  select_network_finding(e, 1);
  // Choosing a finding in the isometric view leads back to the plan.
  EXPECT_EQ(e.view, 0);
}

// The storey choice of a loose point lists every storey by its label and moves the point's storey
// reference and the editor's storey to the one picked; plan position and height stay.
TEST(NetworkDialog, StoreyChoiceMovesThePoint) {
  auto f = fixtures::house_of(3);
  Frames frame;
  NetworkEditor e;
  push_network_node(e.network, Medium::heat, 1, PointRole::end, 0, f.model, 3, 4, 0.4);
  e.selection = 1;
  // Each press happens inside a frame that also draws the dialog, so the open list stays open.
  ImGuiID press = 0;
  const auto draw = [&] {
    const NetworkCheck check = validate_network(e.network, {}, f.model);
    frame.headless.frame([&] {
      if (press) ImGui::ActivateItem(press);
      // Cleared at once so that a press counts for a single frame.
      press = 0;
      show_network_dialog(e, frame.route, f.model, check);
    });
  };
  draw();
  press = ImHashStr("##network.move", 0, ImGui::FindWindowByName("Netz")->ID);
  draw();
  draw();  // the list is open
  // The entries are scoped by their storey index, an int whose bytes enter the hash between the
  // popup's id and the label.
  const int storey = 2;
  press = ImHashStr(gebaeude::storey_label(f.model, 2).c_str(),
                    0,
                    ImHashData(&storey, sizeof storey, ImHashStr("##Combo_00", 0, 0)));
  draw();
  draw();
  const Node& p = e.network.points.at(1);
  // A point refers to its storey by index and by identity token, and the move has to change both
  // together.
  EXPECT_EQ(p.ix, 2u);
  EXPECT_EQ(p.level, identitaet::identity_token_u64(f.model.identities, "storey", 2));
  EXPECT_TRUE(node_storey_key(p, f.model));
  EXPECT_EQ(e.current_storey, 2u);
  EXPECT_EQ(p.p, (gebaeude::Pt{3, 4}));
  EXPECT_EQ(p.z, 0.4);
}

// One inspector row alone in a window; `activate` presses an item of the window or of the open combo list.
struct RowFrames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 400), "Zeile", ImVec2(500, 300)};
  // Zero means no press is waiting. The next frame uses the id up.
  ImGuiID activate = 0;
  void operator()(const std::function<void()>& draw) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(activate);
      activate = 0;
      draw();
    });
  }
  // The first frame makes sure the window exists and its id can be read. The second records the
  // press and the third lets the item act.
  void press(const std::function<void()>& draw, const char* label) {
    (*this)(draw);
    activate = ImHashStr(label, 0, ImGui::FindWindowByName("Zeile")->ID);
    (*this)(draw);
    (*this)(draw);
  }
  // The entry is requested while the row is being drawn, because a frame without the row would
  // close the list that press() has just opened.
  void pick(const std::function<void()>& draw, const char* box, const char* entry) {
    press(draw, box);  // opens the list
    activate = ImHashStr(entry, 0, ImHashStr("##Combo_00", 0, 0));
    (*this)(draw);
    (*this)(draw);
  }
};

TEST(NetworkDialog, InspectorRowsAct) {
  NetworkEditor e;
  e.current_medium = Medium::power;
  e.current_strand = 4;
  e.current_role = PointRole::light;
  e.selection = 3;
  const auto strand = [&] { show_system_strand_row(e); };
  RowFrames rows;
  // "Elektro" is the medium already set, so role and selection must survive the choice.
  rows.pick(strand, "##network.s", "Elektro");
  EXPECT_EQ(e.current_role, PointRole::light) << "the same medium keeps the role";
  EXPECT_EQ(e.selection, 3u);
  rows.pick(strand, "##network.s", "Zuluft");
  EXPECT_EQ(e.current_medium, Medium::supply);
  EXPECT_EQ(e.current_role, PointRole::source) << "a role the new medium may not offer never remains";
  EXPECT_FALSE(e.selection);

  double height = 0;
  Medium medium = Medium::water;
  PointRole role = PointRole::source;
  const auto role_row = [&] { show_role_height_row(medium, role, height); };
  rows.pick(role_row, "##network.role", "Auslass");
  // The entry is missing from the list, so the press finds no item and the role stays as it was.
  EXPECT_EQ(role, PointRole::source) << "drinking water offers no outlet";
  rows.pick(role_row, "##network.role", "Entnahmestelle");
  EXPECT_EQ(role, PointRole::tap);

  Medium s = Medium::supply;
  const auto air = [&] { show_outlet_assignment_row(s); };
  rows.press(air, "Überströmung");
  EXPECT_EQ(s, Medium::transfer);

  // The strand number and the cross-section stay in range when dragged far. Frames in between keep a
  // second press from counting as a double click, which would start typing.
  const auto pause = [](fixtures::FieldFrames& f) {
    for (int i = 0; i < 25; ++i) f.frame();
  };
  // The change of medium above cleared the selection; it is set again so that the drag can be seen
  // to clear it.
  e.selection = 3;
  // The callback reports whether this frame changed the value, which is how the field's helper
  // learns of a change.
  fixtures::FieldFrames strand_field([&] {
    const std::uint16_t before = e.current_strand;
    show_system_strand_row(e);
    return e.current_strand != before;
  });
  strand_field.drag(-60, 12);
  // From 4 the drag to the left would pass below zero; it stops at 1, the lowest strand number.
  EXPECT_EQ(e.current_strand, 1);
  EXPECT_FALSE(e.selection) << "a new strand number deselects";
  pause(strand_field);
  strand_field.drag(80, 60);
  EXPECT_EQ(e.current_strand, 999);

  // The second side starts 10 below its upper limit, so a short drag already reaches 10000.
  std::array<double, 2> size{200, 9990};
  fixtures::FieldFrames size_field([&] {
    show_segment_size_row(size);
    return false;
  });
  size_field.drag(60, 10);
  EXPECT_EQ(size[1], 10000);
  pause(size_field);
  size_field.drag(-90, 150);
  EXPECT_EQ(size[1], 1);
  // The drags take hold of the second field, and the first side must not move along with it.
  EXPECT_EQ(size[0], 200);

  // One below the limit, so the drag would overshoot if the number were not held at 999.
  std::uint16_t point_group = 998;
  Medium point_medium = Medium::power;
  fixtures::FieldFrames assignment([&] {
    show_point_system_row(point_medium, point_group);
    return false;
  });
  assignment.drag(40, 10);
  EXPECT_EQ(point_group, 999);
  // The row names the medium but offers no other: a light must not become a supply-air point.
  const auto system = [&] { show_point_system_row(point_medium, point_group); };
  // Opens the box and asks for another medium. No such entry is offered, so medium and number both
  // stay.
  rows.pick(system, "##network.point_s", "Trinkwasser");
  EXPECT_EQ(point_medium, Medium::power);
  EXPECT_EQ(point_group, 999);
}

}  // namespace
