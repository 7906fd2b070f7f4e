// The IFC comparison: the export cache, a snapshot of the unchanged model as reference, the class table
// with its signed differences, and the view drawn in headless frames with and without a reference.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_comparison.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe::ui {
namespace {

// The table joins the classes of both inventories in name order and counts a missing class as 0.
// The difference is model minus reference: IFCROOF gives 0 - 2 = "-2", and equal counts give "+0".
TEST(IfcComparison, ClassTableSignsEveryDifference) {
  ifc::IfcInventory model, reference;
  model.class_counts = {{"IFCWALL", 4}, {"IFCDOOR", 1}};
  reference.class_counts = {{"IFCWALL", 3}, {"IFCDOOR", 1}, {"IFCROOF", 2}};
  const auto table = class_table(model, &reference);
  EXPECT_EQ(table.columns, (std::vector<std::string>{"IFC-Klasse", "Modell", "Referenz", "Differenz"}));
  EXPECT_EQ(table.rows,
            (std::vector<std::vector<std::string>>{
                {"IFCDOOR", "1", "1", "+0"}, {"IFCROOF", "0", "2", "-2"}, {"IFCWALL", "4", "3", "+1"}}));
  // Without a reference a row holds just the class and the model's count, so the columns at index
  // 2 and 3 do not exist.
  EXPECT_EQ(class_table(model, nullptr).rows[0], (std::vector<std::string>{"IFCDOOR", "1"}));
}

TEST(IfcComparison, SnapshotOfTheUnchangedModelMatchesAndTheCacheFollowsTheOutputData) {
  app::EditorState state;
  auto f = fixtures::house_of(1);
  f.model.meta = ausgabe::Meta{};
  app::install_project(state, f.working, f.model, "Test");
  IfcReference reference;
  // True means the export was built anew: an empty cache must build, and the same data straight
  // afterwards must not.
  EXPECT_TRUE(refresh_comparison_cache(
      reference.comparison_cache, state.document.items, state.document.model, state.document.model.meta));
  EXPECT_FALSE(refresh_comparison_cache(
      reference.comparison_cache, state.document.items, state.document.model, state.document.model.meta));
  ausgabe::Meta italian = state.document.model.meta;
  // The language is part of what the cache compares, although the model itself stays the same.
  italian.lang = 1;
  EXPECT_TRUE(refresh_comparison_cache(
      reference.comparison_cache, state.document.items, state.document.model, italian));
  // Going back to the first metadata builds again, so the cache holds one export and not one per
  // language. It also leaves the cache on the data that the view draws below.
  EXPECT_TRUE(refresh_comparison_cache(
      reference.comparison_cache, state.document.items, state.document.model, state.document.model.meta));
  ASSERT_TRUE(reference.comparison_cache->exported) << reference.comparison_cache->exported.error().text;

  plattform::testing::HeadlessWindow gui({1200, 900}, "IFC", {1100, 850}, 0);
  // Both counters are compared at the end: the command callback must run exactly once per frame.
  int frames = 0, commands = 0;
  const auto frame = [&] {
    gui.frame([&] {
      grundlage::job_runner().take_finished();  // as the editor frame does before it draws
      const float title_row = ImGui::GetCursorPosY();
      ++frames;
      // The file commands stand in the title row in every mode, also while the reference loads.
      show_ifc_comparison_view(state, reference, state.document.model.meta, [&] {
        ++commands;
        EXPECT_NEAR(ImGui::GetCursorPosY(), title_row, 0.5f);
      });
    });
  };
  // Draws the view once while no reference is set.
  frame();
  ASSERT_TRUE(take_model_snapshot(reference, state.document.items, state.document.model));
  EXPECT_EQ(reference.reference_name, "Aktuelles Modell · Momentaufnahme");
  EXPECT_TRUE(reference.reference_3d_mode);
  while (reference.view.load) frame();                        // the view polls its load every frame
  ASSERT_TRUE(reference.view.model) << reference.view.error;  // the read bodies, beside the component list
  EXPECT_GE(reference.view.model->bodies.size(), 4u);
  frame();
  reference.reference_3d_mode = false;
  frame();
  // The three tiles are the output panel's: a third of the width each, 49 points high.
  int tiles = 0;
  // Drawn without the `frame` helper because the windows must be inspected inside the frame. The
  // empty callback leaves both counters alone, so they still match at the end.
  gui.frame([&] {
    show_ifc_comparison_view(state, reference, state.document.model.meta, {});
    // ImGui keeps windows from earlier frames in this list; the Active flag limits the count to
    // those drawn in this one.
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (w->Active && std::string_view(w->Name).find("/kachel_") != std::string_view::npos) {
        ++tiles;
        EXPECT_FLOAT_EQ(w->Size.y, 49);
      }
  });
  EXPECT_EQ(tiles, 3);
  const auto& model = reference.comparison_cache->exported->inventory;
  // The snapshot comes from the unchanged model, so each of the model's products must find its
  // equal in the reference.
  EXPECT_EQ(ifc::compare_ifc_products(model, reference.inventory).same, model.products.size());
  EXPECT_EQ(count_class_changes(model, reference.inventory), 0u);
  for (const auto& row : class_table(model, &reference.inventory).rows) EXPECT_EQ(row[3], "+0") << row[0];
  EXPECT_EQ(commands, frames);
}

// 15,001 proxies, each a 1 cm cube, are one more than 3D reads: the message says the list stays, and the
// view shows it below the message.
TEST(IfcComparison, ReferenceTooLargeFor3dStillShowsItsProductList) {
  // The proxies share one placement (#7) and one shape (#12), which keeps each product to a single
  // line. Lengths are in metres, so 0.01 is 1 cm.
  std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
      "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
      "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#4),#2);\n#2=IFCUNITASSIGNMENT((#3));\n"
      "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#6,$)"
      ";\n"
      "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n#7=IFCLOCALPLACEMENT($,#6);\n"
      "#8=IFCDIRECTION((0.,0.,1.));\n#9=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.01,0.01);\n"
      "#10=IFCEXTRUDEDAREASOLID(#9,#6,#8,0.01);\n#11=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#10));\n"
      "#12=IFCPRODUCTDEFINITIONSHAPE($,$,(#11));\n";
  // The 64 characters of an IFC GlobalId in the order of their digit values.
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  constexpr int products = 15001;
  for (int k = 0; k < products; ++k) {
    // "1", 18 letters and the three digits added below make the 22 characters of a GlobalId.
    std::string id = "1" + std::string(18, 'A');
    // Writes k as three base-64 digits, lowest first. For k = 15000 they are 24, 42 and 3, which
    // gives "Og3". Three digits reach 262,144 values, so no two products share an id.
    for (int v = k, d = 0; d < 3; ++d, v /= 64) id += alphabet[static_cast<std::size_t>(v % 64)];
    // Entity numbers start at 100 to stay clear of #1 to #12 above.
    text += "#" + std::to_string(100 + k) + "=IFCBUILDINGELEMENTPROXY('" + id + "',$,'K',$,$,#7,#12,$,$);\n";
  }
  text += "ENDSEC;\nEND-ISO-10303-21;\n";
  // The inventory must accept this many products; the limit under test belongs to the 3D reading
  // alone.
  auto inventory = ifc::check_ifc_file(text);
  ASSERT_TRUE(inventory) << inventory.error().text;

  app::EditorState state;
  auto f = fixtures::house_of(1);
  f.model.meta = ausgabe::Meta{};
  app::install_project(state, f.working, f.model, "Test");
  IfcReference reference;
  // Inventory and text are moved into the reference, so neither local may be read after this call.
  show_reference_in_3d(reference, "gross.ifc", std::move(*inventory), std::move(text));
  plattform::testing::HeadlessWindow gui({1200, 900}, "IFC", {1100, 850}, 0);
  const auto frame = [&] {
    gui.frame([&] {
      grundlage::job_runner().take_finished();
      show_ifc_comparison_view(state, reference, state.document.model.meta, {});
    });
  };
  while (reference.view.load) frame();
  frame();
  EXPECT_EQ(reference.view.error,
            "3D unterstützt maximal 15.000 Produkte mit Darstellung. Die Liste bleibt verfügbar.");
  // The failed load does not switch the mode back: message and list appear within the 3D view.
  EXPECT_TRUE(reference.reference_3d_mode);
  // The list is drawn from the comparison of the model's export with the reference.
  ASSERT_TRUE(reference.comparison_cache && reference.comparison_cache->exported);
  const auto table = class_table(reference.comparison_cache->exported->inventory, &reference.inventory);
  const auto proxies = std::find_if(table.rows.begin(), table.rows.end(), [](const auto& row) {
    return row[0] == "IFCBUILDINGELEMENTPROXY";
  });
  ASSERT_NE(proxies, table.rows.end());
  // Column 2 is the reference's count; the limit must not have shortened it.
  EXPECT_EQ((*proxies)[2], std::to_string(products));
}

TEST(ReferenceComponents, FilterListAndChosenDetail) {
  ifc::IfcModel model;
  // One body per class, so an index below names its class: 2 is the space, 4 the standard-case
  // wall.
  for (const char* c : {"IFCWALL", "IFCSLAB", "IFCSPACE", "IFCCOVERING", "IFCWALLSTANDARDCASE", "IFCDOOR"}) {
    ifc::IfcBody body;
    body.class_ = c;
    body.global_id = std::string("id-") + c;
    model.bodies.push_back(body);
  }
  // Filter 0 lists all but spaces, 1 walls and doors, 2 walls including the standard case, 3
  // spaces only. An unknown value such as 9 acts like 0.
  struct Case {
    unsigned filter;
    std::vector<std::size_t> listed;
  } cases[] = {{0, {0, 1, 3, 4, 5}}, {1, {0, 4, 5}}, {2, {0, 4}}, {3, {2}}, {9, {0, 1, 3, 4, 5}}};
  for (const Case& c : cases) EXPECT_EQ(listed_components(model, c.filter), c.listed) << c.filter;

  plattform::testing::HeadlessWindow gui({900, 700}, "Bauteile", {800, 600}, 0);
  ausgabe::ReferenceViewState view;
  // The callbacks record the indices they receive. These are positions in the model's bodies and
  // not in the filtered list, so filter 2 reports 0 and 4 instead of 0 and 1.
  std::vector<std::size_t> rows, details;
  const auto frame = [&](float height) {
    gui.frame([&] {
      reference_component_area(
          240,
          view,
          height,
          [&](const ifc::IfcBody&, std::size_t index) { rows.push_back(index); },
          [&](ausgabe::ReferenceViewState&, std::size_t index) { details.push_back(index); });
    });
  };
  frame(400);  // no model: the heading and the hint only
  EXPECT_TRUE(rows.empty());
  view.model = model;
  view.camera.filter = 2;
  frame(400);
  EXPECT_EQ(rows, (std::vector<std::size_t>{0, 4}));
  rows.clear();
  frame(90);  // a low area still gives the list 40 points: one row in view, one drawn
  EXPECT_EQ(rows, std::vector<std::size_t>{0});
  rows.clear();
  // Index 2 is the only space, so filter 3 then has nothing to list and the row callback must stay
  // silent.
  view.model->bodies.erase(view.model->bodies.begin() + 2);  // no spaces left
  view.camera.filter = 3;
  frame(400);
  EXPECT_TRUE(rows.empty());
  // A chosen body gets its detail drawn even though the current filter does not list it.
  view.camera.selected = 1;
  frame(400);
  EXPECT_EQ(details, std::vector<std::size_t>{1});
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace ortval::ausgabe::ui
