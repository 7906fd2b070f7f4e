// The services workspace's top strip: the default fixture of a kind, the system badge, and the row in
// headless frames: switching the network, placing, fitting, the controls that fall away in a narrow
// row, and what an open preview disables.
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/tafeln/technik/dialog/toolbar.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::technik;
using gebaeude::Kind;
using History = NetworkToolBarRequests::History;

gebaeude::Item item(std::uint32_t id, Kind kind) {
  return {.a = {1, 1}, .b = {1, 1}, .id = id, .kind = kind};
}

TEST(NetworkToolBar, DefaultFixtureAndBadge) {
  struct Case {
    const char* name;
    std::vector<gebaeude::Item> items;
    std::optional<std::uint32_t> fixture;
    std::uint8_t group;
  };
  const std::vector<Node> nodes = {{.id = 2, .air = false, .group = 4}};
  const Case cases[] = {
      {"three lights take the second",
       {item(1, Kind::light), item(7, Kind::air), item(2, Kind::light), item(3, Kind::light)},
       2,
       4},
      {"one light", {item(3, Kind::light), item(7, Kind::air)}, 3, 1},
      {"no light", {item(7, Kind::air)}, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServicesViewState v;
    v.placing = v.dragging_via = true;
    v.selected_item = 99;
    v.current_group = 9;
    select_fixture_of_kind(v, c.items, nodes, false);
    EXPECT_EQ(v.selected_item, c.fixture);
    EXPECT_EQ(v.current_group, c.group);
    EXPECT_FALSE(v.placing);
    EXPECT_FALSE(v.dragging_via);
  }
  EXPECT_EQ(network_system_badge_text(true, 4), "L-04");
  EXPECT_EQ(network_system_badge_text(false, 12), "E-12");
}

struct Row {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1500, 200), "Leiste", {}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar};
  ServicesViewState view;
  ServicesWorkState work;
  projekt::Book model;
  NetworkToolBarFlags flags{.can_undo = true, .can_redo = true};
  NetworkToolBarRequests requests;
  float width = 1400;
  void frame() {
    headless.size = ImVec2(width, 120);
    headless.frame([&] { show_network_tool_bar(view, work, model, flags, requests); });
  }
  void press(const char* id) {
    requests = {};
    frame();
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(id, 0, ImGui::FindWindowByName("Leiste")->ID)); });
    frame();
    frame();
  }
};

TEST(NetworkToolBar, RowInHeadlessFrames) {
  Row r;
  r.work.items = {item(5, Kind::air), item(6, Kind::air)};
  r.press("##toolairLuft");
  EXPECT_TRUE(r.view.air);
  EXPECT_EQ(r.view.selected_item, 6u);
  r.press("##toolplusSetzen");
  EXPECT_TRUE(r.view.placing);
  r.press("##toolairLuft");
  EXPECT_TRUE(r.view.placing) << "the network already shown changes nothing";
  r.view.zoom = 3;
  r.view.pan = {4, 5};
  r.press("##toolfit");
  EXPECT_EQ(r.view.zoom, 1.0f);
  EXPECT_EQ(r.view.pan, (std::array<float, 2>{0, 0}));
  r.flags.wide = true;
  r.press("##toolplusAuslass setzen");
  EXPECT_FALSE(r.view.placing);
  r.flags.wide = false;

  r.press("##toolundo");
  EXPECT_EQ(r.requests.history, History::undo);
  r.press("##toolredo");
  EXPECT_EQ(r.requests.history, History::redo);
  r.press("3D-Netz");
  EXPECT_TRUE(r.requests.open_networks);
  r.press("Übernehmen");
  EXPECT_FALSE(r.requests.adopt) << "nothing to adopt without a preview";

  // A narrow row keeps "3D-Netz" but drops undo and redo.
  r.width = 780;
  r.press("##toolundo");
  EXPECT_EQ(r.requests.history, History::none);
  r.press("3D-Netz");
  EXPECT_TRUE(r.requests.open_networks);

  // An open preview: adopting and discarding, placing still works; the rest is disabled.
  r.width = 1400;
  r.flags.preview_open = true;
  r.press("##toolundo");
  EXPECT_EQ(r.requests.history, History::none);
  r.press("3D-Netz");
  EXPECT_FALSE(r.requests.open_networks);
  r.press("##toolplusSetzen");
  EXPECT_TRUE(r.view.placing);
  r.press("Übernehmen");
  EXPECT_TRUE(r.requests.adopt);
  r.press("Verwerfen");
  EXPECT_TRUE(r.requests.discard);
}

TEST(NetworkToolBar, StoreyChooserAsksForAnotherStoreyOnly) {
  Row r;
  r.model = fixtures::house_of(2).model;
  const auto choose = [&](int entry) {
    r.press("##technik_stock");
    r.requests = {};
    const std::string label = gebaeude::storey_label(r.model, std::size_t(entry));
    r.headless.frame([&] {
      show_network_tool_bar(r.view, r.work, r.model, r.flags, r.requests);
      ImGui::ActivateItem(
          ImHashStr(label.c_str(), 0, ImHashData(&entry, sizeof entry, ImHashStr("##Combo_00"))));
    });
    r.frame();
    r.frame();
  };
  r.flags.preview_open = true;
  choose(1);
  EXPECT_FALSE(r.requests.storey) << "disabled while a proposal is open";
  r.flags.preview_open = false;
  choose(1);
  EXPECT_EQ(r.requests.storey, 1u);
  choose(0);
  EXPECT_FALSE(r.requests.storey) << "the shown storey is no new choice";
}

}  // namespace
