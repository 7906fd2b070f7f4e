// The cost view's position panel: opening lines, billed quantity and the texts as tables, copying a price
// to the same material with the thresholds kept, and in headless frames that showing a position stores
// nothing, that "Preis ansetzen" starts again at 0, and that the copy button sets the count message.
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/position_panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval;
using namespace ortval::raeume::kosten;

// Positions built here feed both the plain text and price checks and the headless frames. The
// tests vary only key, material label, thickness and openings; the quantity stays at 10 so that
// billed amounts can be worked out by hand. In the frame test one CostView carries the draft from
// step to step, so each press builds on the rates the one before left behind.
Quantity layer(std::string key, std::string label, double thickness, std::vector<OpeningArea> openings = {}) {
  Quantity q;
  q.key = std::move(key);
  q.label = std::move(label);
  q.openings = std::move(openings);
  q.basis = "Wandachse × Höhe abzüglich Öffnungen";
  q.unit = "m³";
  q.quantity = 10;
  q.thickness = thickness;
  q.nr = 3;
  return q;
}

TEST(CostPositionPanel, LinesBillingAndTexts) {
  const Quantity q = layer("layer/1", "Ziegel", 0.25, {{4, 1.8}, {5, 3.0}, {6, 2.5}});
  Rate rate = default_rate();
  rate.threshold = 2.5;
  struct Line {
    OpeningArea opening;
    std::string text;
  };
  // The threshold 2.5 itself still counts as measured over: 2.5 m² is not deducted, 3.0 m² is.
  const Line lines[] = {{{4, 1.8}, "Nr. 4   ·   1,800 m²    übermessen"},
                        {{5, 3.0}, "Nr. 5   ·   3,000 m²    abgezogen"},
                        {{6, 2.5}, "Nr. 6   ·   2,500 m²    übermessen"}};
  for (const Line& l : lines) EXPECT_EQ(cost_opening_line(l.opening, rate.threshold), l.text);
  EXPECT_EQ(cost_billed_text(q, rate), "Abrechnung   11,075 m³") << "10 + 0.25 × (1.8 + 2.5)";
  rate.threshold = 0;
  // With a threshold of 0 no opening is added back, so the bare quantity is billed.
  EXPECT_EQ(cost_billed_text(q, rate), "Abrechnung   10,000 m³");

  EXPECT_EQ(cost_panel_empty_text(QuantityGroup::Demolition),
            "Einen Bestand festhalten und den Entwurf ändern.");
  EXPECT_EQ(cost_panel_empty_text(QuantityGroup::WallLayers), "Keine Positionen.");
  EXPECT_EQ(open_prices_text(0), "0 offene Preise");
}

TEST(CostPositionPanel, CopyKeepsEachThreshold) {
  std::vector<Quantity> positions{layer("a", "Ziegel", 0.25),
                                  layer("b", "Ziegel", 0.25),
                                  layer("c", "Ziegel", 0.25),
                                  layer("d", "Ziegel", 0.30),
                                  layer("e", "Beton", 0.25)};
  Costs costs;
  // Only "b" has a rate beforehand, so only its threshold can survive the copy.
  costs.rates["b"] = default_rate();
  costs.rates["b"].threshold = 1.5;
  Rate edited{12.5, "CHF", "2026-03-01", "Angebot 7", 2.0};
  // The count includes the source position itself: a, b and c.
  EXPECT_EQ(copy_price_to_same_material(positions, 0, edited, costs), 3u);
  // The edited rate's threshold 2.0 is not copied, not even to the source: "a" had no stored rate
  // and ends with 0.
  EXPECT_EQ(costs.rates.at("a"), (Rate{12.5, "CHF", "2026-03-01", "Angebot 7", 0}));
  EXPECT_EQ(costs.rates.at("b").threshold, 1.5);
  EXPECT_EQ(costs.rates.at("b").unit, 12.5);
  EXPECT_EQ(costs.rates.at("c").currency, "CHF");
  EXPECT_FALSE(costs.rates.contains("d")) << "another thickness";
  EXPECT_FALSE(costs.rates.contains("e")) << "another material";
  EXPECT_EQ(copied_price_message(3),
            "3 Positionen im Entwurf. Die Regeln für Öffnungen bleiben einzeln erhalten.");
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1000, 800), "Position", ImVec2(380, 760)};
  ImGuiID window{};
  void operator()(const std::function<void()>& draw, const char* activate = nullptr) {
    headless.frame([&] {
      window = ImGui::GetCurrentWindow()->ID;
      // The ID is formed from the window's own ID stack, so this reaches only items drawn outside
      // any pushed ID; the currency field in "price_row" is therefore looked up separately.
      if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
      draw();
    });
  }
  // The first frame requests the activation, the second lets the button see it.
  void click(const std::function<void()>& draw, const char* label) {
    (*this)(draw, label);
    (*this)(draw);
  }
};

TEST(CostPositionPanel, PanelInFrames) {
  CostView v;
  v.quantities = {
      layer("a", "Ziegel", 0.25, {{4, 1.8}}), layer("b", "Ziegel", 0.25), layer("c", "Ziegel", 0.25)};
  v.row = 0;
  const projekt::Book model;
  Frames f;
  const auto panel = [&] { show_cost_position_panel(v, model); };
  f(panel);
  EXPECT_TRUE(v.working.rates.empty()) << "showing a position stores nothing";

  f.click(panel, "Preis ansetzen");
  ASSERT_TRUE(v.working.rates.contains("a"));
  EXPECT_EQ(v.working.rates.at("a"), (Rate{0.0, "EUR", "", "", 0}));
  EXPECT_FALSE(check_cost_rate(v.working.rates.at("a"))) << "a price without source and date is still stored";
  v.working.rates.at("a").unit = 40;
  // The button works as a switch: this press removes the price of 40, and the next one sets a
  // price again without bringing the 40 back.
  f.click(panel, "Preis ansetzen");
  EXPECT_FALSE(v.working.rates.at("a").unit);
  f.click(panel, "Preis ansetzen");
  EXPECT_EQ(v.working.rates.at("a").unit, 0.0) << "starts again at 0";

  // The price row's currency field, found by pointing: it keeps three characters of what is typed.
  const ImGuiID currency = f.headless.id("##waehrung", {"price_row"});
  // Emptied first, so that the three characters kept can only come from the typing below.
  v.working.rates.at("a").currency.clear();
  bool found = false;
  // Hovering is worked out while the item is drawn, so each pointer position needs its own frame.
  // Both loops stop on the hit and leave the pointer on the field for the click that follows.
  for (float y = 0; y < 760 && !found; y += 4)
    for (float x = 200; x < 380 && !found; x += 12) {
      f.headless.pointer(ImVec2(x, y));
      f(panel);
      found = f.headless.context()->HoveredId == currency;
    }
  ASSERT_TRUE(found) << "the panel shows the price row";
  // Press and release go into separate frames, then one more frame runs before the characters are
  // queued.
  for (bool down : {true, false}) {
    f.headless.pointer(ImGui::GetIO().MousePos, down);
    f(panel);
  }
  f(panel);
  ImGui::GetIO().AddInputCharactersUTF8("CHFX");
  f(panel);
  f.headless.pointer_away();
  EXPECT_EQ(v.working.rates.at("a").currency, "CHF");

  f.click(panel, "Preis für gleiches Material übernehmen");
  EXPECT_EQ(v.note, copied_price_message(3));
  // "c" had no rate until the copy, so at() also proves that one was stored; 0 is the price "a"
  // holds since the last press.
  EXPECT_EQ(v.working.rates.at("c").unit, 0.0);

  // Row 0 stays selected although the quantities hold no demolition position.
  v.group = QuantityGroup::Demolition;
  f(panel);  // a selection of another tab shows the note only
  f([&] { show_cost_columns(v, model, 900, 500); });
}

}  // namespace
