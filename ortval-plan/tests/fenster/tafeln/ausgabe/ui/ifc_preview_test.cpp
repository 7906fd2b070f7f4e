// The IFC output preview: the exported model read back into the reference view on the job runner and
// polled, a second start cancelling the first, the reader's failure kept as the error, the zoom steps and the
// class changes.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_preview.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_comparison.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe::ui {
namespace {

void wait_for(IfcReference& reference) {
  while (!ausgabe::poll_ifc_preview_load(reference.view)) {
    grundlage::job_runner().take_finished();
    std::this_thread::yield();
  }
}

TEST(IfcPreview, ReadsTheExportedModelBackAndASecondStartCancelsTheFirst) {
  auto house = fixtures::house_of(1);
  house.model.meta = ausgabe::Meta{};
  auto ifc = ausgabe_export::export_checked_ifc4(house.working, house.model, house.model.meta);
  ASSERT_TRUE(ifc) << ifc.error().text;
  IfcReference reference;
  reference.view.camera.zoom = 3;
  reference.view.camera.selected = 2;
  start_reference_load(reference, ifc->text);
  EXPECT_DOUBLE_EQ(reference.view.camera.zoom, 1.0);
  EXPECT_FALSE(reference.view.camera.selected);
  const grundlage::CancelFlag first = reference.view.load.cancel_flag();
  ASSERT_TRUE(first);
  start_reference_load(reference, ifc->text);
  EXPECT_TRUE(first->cancelled.load());
  ASSERT_TRUE(reference.view.load);
  EXPECT_FALSE(reference.view.load.cancel_flag()->cancelled.load());
  wait_for(reference);
  ASSERT_TRUE(reference.view.model) << reference.view.error;
  EXPECT_TRUE(reference.view.error.empty());
  EXPECT_GE(reference.view.model->bodies.size(), 4u);
  EXPECT_EQ(reference.view.camera.filter, 0u);  // walls: the whole building
  EXPECT_TRUE(ausgabe::poll_ifc_preview_load(reference.view));

  start_reference_load(reference, "kein IFC");
  EXPECT_FALSE(reference.view.model);
  wait_for(reference);
  EXPECT_FALSE(reference.view.model);
  EXPECT_FALSE(reference.view.error.empty());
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

  // "Einpassen" keeps the picked body and the mode; a mode button drops the pick, which it may hide.
  ifc::ReferenceCamera camera{
      .selected = 3, .yaw = 1, .pitch = 0.2, .zoom = 4, .pan_x = 9, .pan_y = -2, .filter = 0};
  reset_ifc_camera(camera);
  EXPECT_EQ(camera.selected, 3u);
  EXPECT_EQ(camera.zoom, 1.0);
  choose_ifc_view_mode(camera, 2);
  EXPECT_EQ(camera, (ifc::ReferenceCamera{.filter = 2}));

  ifc::IfcInventory a, b;
  a.products = {{"g1", "IFCWALL"}, {"g2", "IFCDOOR"}, {"g3", "IFCSLAB"}};
  b.products = {{"g1", "IFCWALLSTANDARDCASE"}, {"g2", "IFCDOOR"}, {"g4", "IFCROOF"}};
  EXPECT_EQ(count_class_changes(a, b), 1u);
  EXPECT_EQ(count_class_changes(b, a), 1u);
}

}  // namespace
}  // namespace ortval::ausgabe::ui