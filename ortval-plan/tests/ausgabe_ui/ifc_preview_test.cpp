// The IFC output preview: the exported model read back on the worker thread and polled, a second start
// cancelling the first, the reader's failure kept as the message, the zoom steps and the class changes.
#include "ortval-plan/src/ausgabe_ui/ifc_preview.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "ortval-plan/src/export/package.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe_ui {
namespace {

void wait_for(IfcPreviewState& state) {
  while (!poll_ifc_preview_load(state)) std::this_thread::yield();
}

TEST(IfcPreview, ReadsTheExportedModelBackAndASecondStartCancelsTheFirst) {
  auto house = fixtures::house_of(1);
  house.model.meta = ausgabe::Meta{};
  auto ifc = ausgabe_export::export_checked_ifc4(house.working, house.model, house.model.meta);
  ASSERT_TRUE(ifc) << ifc.error().text;
  IfcPreviewState state;
  state.zoom = 3;
  start_ifc_preview_load(state, ifc->text);
  EXPECT_FLOAT_EQ(state.zoom, 1.0f);
  const grundlage::CancelFlag first = state.cancel;
  start_ifc_preview_load(state, ifc->text);
  EXPECT_TRUE(first->cancelled.load());
  EXPECT_FALSE(state.cancel->cancelled.load());
  wait_for(state);
  ASSERT_TRUE(state.geometry) << state.message.value_or("");
  EXPECT_FALSE(state.message);
  EXPECT_GE(state.geometry->bodies.size(), 4u);
  EXPECT_EQ(state.view_mode, 0);  // walls: the whole building
  EXPECT_TRUE(poll_ifc_preview_load(state));

  start_ifc_preview_load(state, "kein IFC");
  EXPECT_FALSE(state.geometry);
  wait_for(state);
  EXPECT_FALSE(state.geometry);
  ASSERT_TRUE(state.message);
  EXPECT_FALSE(state.message->empty());
}

TEST(IfcPreview, ZoomStepsAndClassChanges) {
  float z = 1;
  for (int i = 0; i < 10; ++i) z = ifc_zoom_in(z);
  EXPECT_NEAR(z, std::pow(1.22f, 10.0f), 1e-3);
  EXPECT_NEAR(z, 7.3, 0.01);
  EXPECT_FLOAT_EQ(ifc_zoom_in(z), 8.0f);
  z = 1;
  for (int i = 0; i < 7; ++i) z = ifc_zoom_out(z);
  EXPECT_FLOAT_EQ(z, 0.25f);

  ifc::IfcInventory a, b;
  a.products = {{"g1", "IFCWALL"}, {"g2", "IFCDOOR"}, {"g3", "IFCSLAB"}};
  b.products = {{"g1", "IFCWALLSTANDARDCASE"}, {"g2", "IFCDOOR"}, {"g4", "IFCROOF"}};
  EXPECT_EQ(count_class_changes(a, b), 1u);
  EXPECT_EQ(count_class_changes(b, a), 1u);
}

}  // namespace
}  // namespace ortval::ausgabe_ui
