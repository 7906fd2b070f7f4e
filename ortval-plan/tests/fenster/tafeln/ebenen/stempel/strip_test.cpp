// The detail assistant strip: the running order's label, the floor build-up variant by storey and width,
// and the three forms drawn in headless frames.
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/strip.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::ebenen::stempel;

TEST(DetailStrip, LabelsAndVariant) {
  // One instant serves as both the start's reference and the current time, so the seconds do not
  // depend on how fast the test runs. 12400 ms shows as 12 s.
  const auto now = std::chrono::steady_clock::now();
  // Numbers are padded to two digits, so 7 becomes 07, while 112 keeps its three.
  EXPECT_EQ(running_order_label({"EG", true, 7, now - std::chrono::milliseconds(12400)}, now),
            "EG    ·    Fenster 07    ·    12 s");
  EXPECT_EQ(running_order_label({"1. OG", false, 112, now}, now), "1. OG    ·    Wand 112    ·    0 s");

  // The variant's values are not plain conversions of the plate's: a screed of 0.06 m yields 65 mm
  // and one of 0.1 m yields 95 mm, once above and once below the input.
  gebaeude::Plate plate{.outline = {}, .finish = 0.115, .top = 0.015, .screed = 0.06};
  EXPECT_EQ(floor_variant(plate).impact_mm, 45);
  EXPECT_EQ(floor_variant(plate).screed_mm, 65);
  plate.screed = 0.1;
  EXPECT_EQ(floor_variant(plate).screed_mm, 95);

  auto one = fixtures::house_of(1, 0).model.house;
  EXPECT_EQ(ebenen::stempel::variant_text(*one, 600), "EG  ·  Bodenplatte");
  // The top storey is active and has none above it, so the variant falls back to the storey
  // itself. With storey 0 active, further down, it is the one above, "1. OG".
  auto three = fixtures::house_of(3, 2).model.house;
  EXPECT_EQ(ebenen::stempel::variant_storey(*three), 2u);
  // The text depends on the width available: nothing at 466, the short form at 600 and the full
  // one with both layers at 813.
  EXPECT_EQ(ebenen::stempel::variant_text(*three, 466), "");
  EXPECT_EQ(ebenen::stempel::variant_text(*three, 600), "2. OG  ·  Deckenrand");
  three->active = 0;
  EXPECT_EQ(ebenen::stempel::variant_text(*three, 813),
            "1. OG    /    Variante für Deckenrand    ·    Trittschall " +
                std::to_string(floor_variant(three->levels[1].plate).impact_mm) +
                " mm    ·    Estrich 65 mm");
}

TEST(DetailStrip, DrawsEachForm) {
  plattform::testing::HeadlessWindow gui({1000, 200}, "Detail-KI", {900, 60}, 0);
  auto house = *fixtures::house_of(2, 0).model.house;
  for (const DetailStripReadings& r :
       {DetailStripReadings{},
        DetailStripReadings{std::nullopt, 2},
        DetailStripReadings{RunningDetailOrder{"EG", false, 3, std::chrono::steady_clock::now()}, 0}}) {
    // Drawing without input must not raise a request in any of the three forms.
    const DetailStripRequests asked = gui.frame([&] { return show_detail_assistant_strip(house, r); });
    EXPECT_FALSE(asked.back_to_plan || asked.detail_review_requested);
  }
}

}  // namespace

namespace {

// "Parallel ausarbeiten" queues the slab edge of the storey above the active one, a second press is
// refused in the status line; "Manuell" selects that storey's slab-edge wall.
TEST(DetailStrip, VariantButtonsOrderOrSelectTheSlabEdgeWall) {
  using namespace ortval;
  app::EditorState s;
  auto f = fixtures::house_of(3, 1);
  app::install_project(s, f.working, f.model, "Test");
  // Storey 1 is active, so the slab edge in question belongs to storey 2. The wall is looked up
  // independently of the request and asserted, because it is dereferenced below.
  const auto wall = app::find_slab_edge_wall(s, 2);
  ASSERT_TRUE(wall);
  ebenen::stempel::DetailStripRequests asked;
  asked.parallel_requested = true;
  ebenen::stempel::carry_out_variant_requests(s, app::WindowCalls{}, asked);
  EXPECT_TRUE(s.project_view.detail_orders.jobs.contains(*wall));
  EXPECT_FALSE(s.project_view.status_notice);
  // The flag is still set from the first press, so this repeats the same order. The job already
  // exists for the wall, and the only effect checked is the notice.
  ebenen::stempel::carry_out_variant_requests(s, app::WindowCalls{}, asked);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Wand " + std::to_string(*wall) + " hat bereits einen Auftrag.");

  // Clears the parallel flag first; otherwise the same call would also ask for the order again.
  asked = {};
  asked.manual_requested = true;
  ebenen::stempel::carry_out_variant_requests(s, app::WindowCalls{}, asked);
  EXPECT_EQ(s.project_view.selection.item, wall);
}

}  // namespace
