// The profile-order placement: read forms, written bytes and its value tree.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ortval-plan/src/daten/profil/platzierung.hpp"

namespace {
namespace json = grundlage::json;
using ortval::profil::Placement;

TEST(PlacementForms, ReadWriteAndTree) {
  struct Row {
    const char* input;
    const char* expected;
  } rows[] = {
      {R"({"z": 2.75, "radians": 0.5})", R"({"radians":0.5,"z":2.75})"},
      {"[-1.5707963267948966, 0]", R"({"radians":-1.5707963267948966,"z":0.0})"},
      {"[0.5]", "invalid length 1, expected struct Placement with 2 elements at line 1 column 5"},
      {"[0, 0, 0]", "trailing characters at line 1 column 8"},
      {R"({"radians": 1})", "missing field `z` at line 1 column 14"},
      {R"({"radians": 1, "z": null})", "invalid type: null, expected f64 at line 1 column 24"},
      {R"({"angle": 1})", "unknown field `angle`, expected `radians` or `z` at line 1 column 8"},
  };
  for (const auto& r : rows) {
    auto p = json::read<Placement>(r.input);
    EXPECT_EQ(p ? json::write(*p).value() : p.error().text, r.expected) << r.input;
  }
  EXPECT_EQ(json::write_pretty(Placement{0.25, 3}).value(), "{\n  \"radians\": 0.25,\n  \"z\": 3.0\n}");
  // The tree sorts its keys; z before radians would show an unsorted tree.
  EXPECT_EQ(json::write(json::to_value(Placement{1e-7, 1e16})), R"({"radians":1e-7,"z":1e16})");
}

// A non-finite angle would be written as null and could not be read back: the core refuses the write.
TEST(PlacementForms, NonFiniteRefused) {
  EXPECT_FALSE(json::write(Placement{NAN, 0}).has_value());
  EXPECT_EQ(json::write(json::to_value(Placement{INFINITY, 1})), R"({"radians":null,"z":1.0})");
}

}  // namespace
