// Opening change check records: the value tree of the evidence, read forms of the order, round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ortval-plan/src/modell/greifen/pruefung.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::greifen;
namespace g = ortval::gebaeude;

OpeningCheck sample_check() {
  g::Item wall{{0, 0}, {6, 0}, 0.36, 2.75, 0, 1, 0, g::Kind::wall, false};
  g::Item window{{2, 0}, {3.5, 0}, 0.36, 1.5, 0.9, 2, 1, g::Kind::window, false};
  g::Item door{{4.5, 0}, {5.5, 0}, 0.36, 2.1, 0, 3, 1, g::Kind::door, true};
  g::Item wider = window;
  wider.b.x = 3.75;
  WallContext basis{window,
                    wall,
                    0,
                    "EG",
                    0.0,
                    "element/k1",
                    Size{2, 1.5, 0.9, 1.5},
                    6,
                    {1, 0},
                    {-0.0, 1},
                    false,
                    {door},
                    0.01,
                    0.05,
                    0.055,
                    "ORTVAL-MUSTER-HOF",
                    41,
                    7};
  OpeningChange change{wider,
                       Size{2, 1.75, 0.9, 1.5},
                       2.625,
                       0.375,
                       {LayerRow{"Ziegel", 240, 4.5, true, false}},
                       {LayerRow{"Ziegel", 240, 4.41, true, false}},
                       -0.09};
  return OpeningCheck{basis, change, std::nullopt, Anchor::start, Hold::head, std::nullopt};
}

TEST(OpeningCheckTree, KeysSortedAbsentValuesNull) {
  OpeningCheck c = sample_check();
  // The walls joining the host serve the fit check only and are no part of the evidence.
  c.basis.joining = {c.basis.wall};
  std::string tree = json::write(json::to_value(c));
  EXPECT_EQ(tree.find("joining"), std::string::npos) << tree;
  EXPECT_EQ(
      tree.rfind(R"({"basis":{"axis":{"x":1.0,"y":0.0},"epoch":7,"floor":0,"frame":0.055,"gap":0.01,)", 0),
      0u)
      << tree;
  EXPECT_TRUE(tree.ends_with(R"(,"hold":"head","label":null,"order":null,"station":"start"})")) << tree;
  EXPECT_NE(
      tree.find(
          R"("after":[{"confirmed":true,"edge_band":false,"material":"Ziegel","thickness_mm":240.0,"volume":4.41}])"),
      std::string::npos)
      << tree;
  EXPECT_NE(tree.find(R"("prior":{"height":1.5,"left":2.0,"sill":0.9,"width":1.5})"), std::string::npos)
      << tree;
}

// A layer whose volume is not finite becomes null in the tree; the text writer refuses it instead, since
// that text could not be read back.
TEST(OpeningCheckTree, NonFiniteVolume) {
  OpeningCheck c = sample_check();
  c.change.after[0].volume = NAN;
  std::string tree = json::write(json::to_value(c.change.after[0]));
  EXPECT_EQ(tree,
            R"({"confirmed":true,"edge_band":false,"material":"Ziegel","thickness_mm":240.0,"volume":null})");
  EXPECT_FALSE(json::write(c).has_value());
}

TEST(OpeningCheckForms, OrderWrittenAndReadBack) {
  OpeningCheck c = sample_check();
  c.label = "F-01";
  c.order = OpeningOrder{"Fenster 1,75 breit",
                         "ChatGPT · m",
                         Size{2, 1.5, 0.9, 1.5},
                         Anchor::center,
                         Hold::height,
                         {175, 0, 0, 0, 0},
                         Size{1.875, 1.75, 0.9, 1.5}};
  EXPECT_EQ(
      json::write(*c.order).value(),
      R"({"task":"Fenster 1,75 breit","source":"ChatGPT · m","prior":{"left":2.0,"width":1.5,"sill":0.9,)"
      R"("height":1.5},"station":"center","hold":"height","numbers":[175,0,0,0,0],"size":{"left":1.875,)"
      R"("width":1.75,"sill":0.9,"height":1.5}})");
  for (bool pretty : {false, true}) {
    std::string text;
    ASSERT_TRUE(json::write_into(text, c, pretty));
    auto back = json::read<OpeningCheck>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, c);
  }
  struct Row {
    const char* input;
    const char* error;
  } rows[] = {
      {R"(["t", null, [0, 1, 0, 1], "middle", "head", [0, 0, 0, 0, 0], [0, 1, 0, 1]])",
       "unknown variant `middle`, expected one of `start`, `center`, `end` at line 1 column 34"},
      {R"(["t", null, [0, 1, 0, 1], "end", "Head", [0, 0, 0, 0, 0], [0, 1, 0, 1]])",
       "unknown variant `Head`, expected `height` or `head` at line 1 column 39"},
      {R"(["t", null, [0, 1, 0, 1], "end", "head", [0, 0, 0, 0, 256], [0, 1, 0, 1]])",
       "invalid value: integer `256`, expected u8 at line 1 column 57"},
      {R"(["t", null, [0, 1, 0, 1], "end", "head", [0, 0, 0, 0], [0, 1, 0, 1]])",
       "invalid length 4, expected an array of length 5 at line 1 column 53"},
  };
  for (const auto& r : rows) EXPECT_EQ(json::read<OpeningOrder>(r.input).error().text, r.error) << r.input;
}

}  // namespace
