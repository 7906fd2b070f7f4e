// Changed-item lines and the change preview of a step.
#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/journal/dialog/preview.hpp"
#include "ortval-plan/src/zustand/journal/dialog/texts.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;
using gebaeude::Item;
using gebaeude::Kind;

// Metres become millimetres with a decimal comma, at most two decimals and no trailing zeros.
// 0.000004 m is 0.004 mm and rounds to 0, while -0.00001 m is -0.01 mm and keeps its sign.
TEST(FormatMm, Table) {
  const std::pair<double, const char*> rows[] = {
      {1.25, "1250"}, {0.0175, "17,5"}, {0.000004, "0"}, {-0.0, "0"}, {-0.00001, "-0,01"}, {0.0125, "12,5"}};
  for (auto [m, text] : rows) EXPECT_EQ(format_mm(m), text) << m;
}

TEST(ItemChangeText, Table) {
  Item w = fixtures::wall(1, {1, 2}, {5, 2});
  // Takes the item by value, so the base items stay unchanged from row to row.
  auto with = [](Item it, auto f) {
    f(it);
    return it;
  };
  Item win{.a = {0, 0},
           .b = {1.01, 0},
           .thick = 0.24,
           .height = 1.4,
           .sill = 0.9,
           .id = 5,
           .host = 1,
           .kind = Kind::window};
  Item door = fixtures::door(6, {1, 0}, {2, 0}, 1);
  // No item before means it is new, no item after means it was removed, and neither gives an empty
  // text.
  struct Row {
    std::optional<Item> before, after;
    std::string text;
  };
  // When both ends move alike, the text gives the shift; when one end moves, it names that end and
  // the new length, called Breite for a window. A thickness change of 1e-10 m disappears in the
  // rounding, so the general sentence about order or identity is used.
  const Row rows[] = {
      {w,
       with(w, [](Item& i) { i.a.x = 1.25, i.b.x = 5.25; }),
       "X    1000  →  1250     ·     Versatz 250 mm"},
      {w,
       with(w,
            [](Item& i) {
              // Both ends move by 0.3 and 0.4 m, so the shift is the root of 0.09 + 0.16 = 0.25,
              // which is 500 mm.
              i.a = {1.3, 2.4}, i.b = {5.3, 2.4};
            }),
       "A    1000 / 2000  →  1300 / 2400     ·     Versatz 500 mm"},
      {w,
       with(w, [](Item& i) { i.b.x = 6; }),
       "B    5000 / 2000  →  6000 / 2000    ·    Länge    4000  →  5000 mm"},
      {win,
       with(win, [](Item& i) { i.b.x = 1.26, i.sill = 0.85; }),
       "B    1010 / 0  →  1260 / 0    ·    Breite    1010  →  1260 mm    ·    Brüstung    900  →  850 mm"},
      {door, with(door, [](Item& i) { i.back_swing = true; }), "Öffnungsrichtung am Bandpunkt gewechselt"},
      {door,
       with(door, [](Item& i) { i.a.y = 3, i.b.y = 3, i.host = 4; }),
       "Y    0  →  3000     ·     Versatz 3000 mm    ·    Wand    #1  →  #4"},
      {with(w, [](Item& i) { i.kind = Kind::line; }), w, "Art    Linie  →  Wand"},
      {w, w, "Reihenfolge oder Kennung geändert"},
      {w, with(w, [](Item& i) { i.thick += 1e-10; }), "Reihenfolge oder Kennung geändert"},
      {std::nullopt, fixtures::wall(2, {0, 0}, {4.5, 0.0125}), "Neu    ·    A  0 / 0    ·    B  4500 / 12,5"},
      {w, std::nullopt, "Entfernt    ·    A  1000 / 2000    ·    B  5000 / 2000"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(describe_item_change(r.before, r.after), r.text);
}

TEST(ChangePreview, BuildUpsStoreysRatesBodies) {
  JournalStep items_only;
  // Item changes alone give no preview lines.
  items_only.storey_changes.push_back(StoreyChange{});
  EXPECT_TRUE(build_change_preview(items_only).empty());

  JournalStep s;
  detail::Spec spec;
  s.walls.push_back({{std::nullopt, spec}, 3});
  detail::Spec thicker = spec;
  thicker.outside = 12.5f;
  // Two changed fields of one wall give two lines under the same label.
  thicker.slope = 7.5f;
  s.walls.push_back({{spec, thicker}, 4});
  detail::Spec clt = spec, flagged = spec;  // the flag is not read while a system is set
  // Both sides have the same system and differ in the flag alone. The change still has to show, so
  // the line describes the connection and adds that further fields changed.
  clt.system = flagged.system = detail::CoreSystem::clt;
  flagged.concrete = true;
  s.windows.push_back({{clt, flagged}, 5});
  auto house = fixtures::house_of(2, 0).model.house;
  auto taller = *house;
  // The copy lands at index 2, hence "Position 3" and the name "2. OG". Its floor level of 5,660 m
  // is twice 2500 + 220 + 110 = 2830 mm.
  taller.levels.push_back(taller.levels[1]);
  s.house = Sides<std::optional<gebaeude::House>>{house_frame(house), house_frame(taller)};
  projekt::Book before, after;
  raeume::kosten::Rate rate;
  rate.currency = "EUR";
  rate.date = "2026-01-02";
  rate.source = "Liste";
  // No amount was set on the rate, so the price reads "offen" in front of the currency.
  after.costs.rates["open/fenster"] = rate;
  baukoerper::Body roof;
  roof.id = "D1";
  roof.kind = baukoerper::BodyKind::roof;
  roof.pitch = 30;
  roof.depth = 0.2;
  // The ring covers 5 x 2 = 10 m² in plan. At a pitch of 30 degrees the sloped area is 10 / cos
  // 30° = 11,547 m².
  roof.ring = {{0, 0}, {5, 0}, {5, 2}, {0, 2}};
  after.volumes.bodies.push_back(roof);
  s.section_changes = record_section_changes(before, after);
  auto p = build_change_preview(s);
  // One line for wall 3, two for wall 4, and one each for the window, the storey, the price and
  // the body.
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(
      p[0],
      (PreviewEntry{"Wandaufbau  #3", "—  →  Mauerwerk 175 mm  ·  Mineralwolle 160 mm  ·  gesamt 360 mm"}));
  EXPECT_EQ(p[1], (PreviewEntry{"Wandaufbau  #4", "Außenputz   10 → 12,5 mm"}));
  EXPECT_EQ(p[2], (PreviewEntry{"Wandaufbau  #4", "Neigung   5 → 7,5 °"}));
  EXPECT_EQ(
      p[3],
      (PreviewEntry{"Fensteranschluss  #5",
                    "Rahmen 82 mm   ·   Rücksprung 155 mm   ·   Fuge 12 mm  ·  weitere Felder geändert"}));
  // Drops the three entries already checked, so the storey, price and body lines move to positions
  // 1 to 3.
  p.erase(p.begin() + 1, p.begin() + 4);
  EXPECT_EQ(p[1].label, "Geschoss an Position 3");
  EXPECT_EQ(
      p[1].text,
      "—  →  2. OG   ·   OK FFB +5,660 m   ·   lichte Höhe 2500 mm   ·   Platte 220 mm   ·   Aufbau 110 mm");
  EXPECT_EQ(p[2],
            (PreviewEntry{"Preis  ·  open/fenster",
                          "—  →  offen EUR  ·  Grenzfläche 0,00 m²  ·  2026-01-02  ·  Liste"}));
  EXPECT_EQ(p[3],
            (PreviewEntry{"Baukörper  ·  D1",
                          "—  →  Versatz 0 mm  ·  Dicke 200 mm  ·  Fläche 11,547 m²  ·  0 Aussparungen"}));
}

TEST(ChangePreview, ProfilesBodiesAndLinksByTheirCaptions) {
  JournalStep s;
  profil::Drawing niche;
  niche.title = "Nische";
  using geometriekern::Line;
  // A start point followed by four lines, the last one back to the start, which makes the four
  // edges in the text.
  niche.shape.outside = {{0, 0}, {Line{{2, 0}}, Line{{2, 1}}, Line{{0, 1}}, Line{{0, 0}}}};
  s.sketches.push_back({{std::nullopt, niche}, "K-1"});
  s.sketches.push_back({{niche, niche}, "K-2"});  // unchanged: no line
  profil::Link cut, other_tool;
  cut.name = "Durchbruch";
  cut.tool = "K-3";
  other_tool = cut;
  // The caption does not show the tool, so this change appears as the unchanged caption with the
  // note that further fields changed.
  other_tool.tool = "K-4";
  s.cuts.push_back({{cut, other_tool}, "V-1"});
  auto p = build_change_preview(s);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].label, "Profil");
  // Compares just the beginning, leaving the rest of the caption open.
  EXPECT_TRUE(p[0].text.starts_with("—  →  Nische · 4 Kanten · UK 0 mm · ")) << p[0].text;
  EXPECT_EQ(
      p[1],
      (PreviewEntry{"Verschneidung",
                    "Durchbruch · Abziehen · 0 Zielkörper · Δ 0 / 0 / 0 m  ·  weitere Felder geändert"}));
}

TEST(ChangePreview, CappedAt512Lines) {
  JournalStep s;
  detail::Spec a, b;
  b.frame = 90;
  // Each of the 600 windows differs in its frame depth alone and would give one line.
  for (std::uint32_t k = 0; k < 600; ++k) s.windows.push_back({{a, b}, k});
  auto p = build_change_preview(s);
  // 512 lines are kept and one closing line stands for the rest, so the result has 513 entries.
  ASSERT_EQ(p.size(), 513u);
  EXPECT_EQ(p[0].text, "Rahmentiefe   82 → 90 mm");
  EXPECT_EQ(p[511].label, "Fensteranschluss  #511");
  EXPECT_EQ(p[512].label, "Weitere Fachdaten");
  // Exactly 512 lines fit, and the closing line is left out.
  s.windows.resize(512);
  EXPECT_EQ(build_change_preview(s).size(), 512u);
}

}  // namespace
