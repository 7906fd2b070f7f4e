// Profile properties and plan transforms as value trees: the box as two corners, the tag "art".
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/profil/eigenschaften.hpp"

namespace {
namespace json = grundlage::json;

// The value tree prints its keys in sorted order, while a direct write keeps the field order. That
// is why bounds comes first here and signed_area first in the direct write below.
TEST(PropertyValues, RingStatsAndBounds) {
  geometriekern::profil::RingStats ring{-2.5, {1, 0.5}, 7, {0, -1, 2, 1.5}};
  EXPECT_EQ(json::write(json::to_value(ring)),
            R"({"bounds":{"hi":{"x":2.0,"y":1.5},"lo":{"x":0.0,"y":-1.0}},"center":{"x":1.0,"y":0.5},)"
            R"("length":7.0,"signed_area":-2.5})");
  // Only the first 30 characters are compared, enough to show that rings leads the object and
  // signed_area leads each ring.
  geometriekern::profil::Properties p{{ring}, 3, 0.5, 2.5, {1, 1}, 9, {0, 0, 3, 2}};
  EXPECT_EQ(json::write(p).value().substr(0, 30), R"({"rings":[{"signed_area":-2.5,)");
  // Corners may also be read as two-element arrays, although they are written as objects with x
  // and y.
  EXPECT_EQ(json::read<geometriekern::Bounds>(R"({"lo":[0,-1],"hi":[2,1.5]})").value(),
            (geometriekern::Bounds{0, -1, 2, 1.5}));
}

// In the tree the tag is sorted among the other keys, as in angle, art, center. A direct write
// puts it first.
TEST(ChangeValues, TaggedByArt) {
  EXPECT_EQ(json::write(json::to_value(geometriekern::Change{geometriekern::Rotate{{1, 2}, 0.5}})),
            R"({"angle":0.5,"art":"rotate","center":{"x":1.0,"y":2.0}})");
  EXPECT_EQ(
      json::write(json::to_value(geometriekern::Change{geometriekern::Stretch{{0, 0}, {1, 1}, {0.5, 0}}})),
      R"({"a":{"x":0.0,"y":0.0},"art":"stretch","b":{"x":1.0,"y":1.0},"delta":{"x":0.5,"y":0.0}})");
  EXPECT_EQ(json::write(geometriekern::Change{geometriekern::Reflect{{0, 1}, 1.5}}).value(),
            R"({"art":"reflect","through":{"x":0.0,"y":1.0},"bearing":1.5})");
}

}  // namespace
