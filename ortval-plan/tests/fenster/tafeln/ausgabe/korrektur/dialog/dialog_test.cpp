// The correction window in headless frames: drawn with a valid proposal and with a refused value; its
// discard row's two requests.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/korrektur/dialog/dialog.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::ausgabe {
namespace {

TEST(CorrectionDialog, DrawsWithAProposalAndWithARefusal) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Korrektur", {600, 500}, 0);
  projekt::Book model;
  model.meta.door_mm = 1010;
  gebaeude::Items working = fixtures::four_walls(1);
  working.push_back(fixtures::door(10, {5 - 0.4425, 0}, {5 + 0.4425, 0}, 1));
  ausgabe::CorrectionDialog d{{0, 10, "T-10 885 mm < 1010 mm"}, 900};
  auto frame = [&] {
    auto out = gui.frame([&] { return ausgabe::correction_dialog(d, working, model); });
    return out;
  };
  EXPECT_EQ(frame().action, ausgabe::CorrectionAction::none);
  EXPECT_EQ(frame().action, ausgabe::CorrectionAction::none);
  d.value_mm = 1010;
  EXPECT_EQ(frame().action, ausgabe::CorrectionAction::none);
  EXPECT_EQ(ausgabe::correction_rule(true),
            std::string("Die Türmitte bleibt fest. Beide Laibungen verschieben sich gleich weit."));

  // "Verwerfen" discards; the framed "Öffnung ändern", pressed or clicked at its frame, adopts the computed
  // correction.
  CorrectionFrame seen;
  const auto body = [&] {
    ausgabe::CorrectionFrame out = ausgabe::correction_dialog(d, working, model);
    if (out.action != ausgabe::CorrectionAction::none) seen = std::move(out);
  };
  gui.frame(body);
  gui.activate(gui.id("Verwerfen"));
  gui.frame(body);
  EXPECT_EQ(seen.action, ausgabe::CorrectionAction::discard);
  EXPECT_FALSE(seen.proposal);
  seen = {};
  gui.click_last(body);
  EXPECT_EQ(seen.action, ausgabe::CorrectionAction::adopt);
  ASSERT_TRUE(seen.proposal);
  EXPECT_FALSE(seen.proposal->items.empty());
  seen = {};
  gui.activate(gui.id("Öffnung ändern"));
  gui.frame(body);
  EXPECT_EQ(seen.action, ausgabe::CorrectionAction::adopt);
  EXPECT_TRUE(seen.proposal);
}

}  // namespace
}  // namespace ortval::ausgabe
