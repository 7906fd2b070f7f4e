// The earthworks target: both variants, refused forms, and its value tree.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/gelaende/target.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::gelaende;

// Reads a Target from JSON in its plane and points forms, and checks the refusals. Each accepted
// input is written as a record in field order and as a value tree with sorted keys, then read back
// from its pretty form. Objects and arrays may be mixed in one input: P1 is given with [0, 0] and
// P2 with {"x": 5, "y": 0}, yet both are written as objects.
TEST(TargetForms, ReadWriteAndTree) {
  struct Row {
    const char* input;
    const char* written;
    const char* tree;
  } rows[] = {
      {R"({"plane": [1, 2, 262.5, 2, -1]})",
       R"({"plane":{"x":1.0,"y":2.0,"z":262.5,"sx":2.0,"sy":-1.0}})",
       R"({"plane":{"sx":2.0,"sy":-1.0,"x":1.0,"y":2.0,"z":262.5}})"},
      {R"({"points": {"source": "b.csv", "points": [["P1", [0, 0], 1], ["P2", {"x": 5, "y": 0}, 1.5]],)"
       R"( "limits": [0, 1], "breaks": [[0, 1]]}})",
       R"({"points":{"points":[{"code":"P1","p":{"x":0.0,"y":0.0},"z":1.0},{"code":"P2","p":{"x":5.0,"y":0.0},"z":1.5}],)"
       R"("limits":[0,1],"breaks":[[0,1]],"source":"b.csv"}})",
       R"({"points":{"breaks":[[0,1]],"limits":[0,1],"points":[{"code":"P1","p":{"x":0.0,"y":0.0},"z":1.0},)"
       R"({"code":"P2","p":{"x":5.0,"y":0.0},"z":1.5}],"source":"b.csv"}})"},
  };
  for (const auto& r : rows) {
    auto t = json::read<Target>(r.input);
    ASSERT_TRUE(t) << t.error().text;
    EXPECT_EQ(json::write(*t).value(), r.written);
    EXPECT_EQ(json::write(json::to_value(*t)), r.tree);
    EXPECT_EQ(json::read<Target>(json::write_pretty(*t).value()).value(), *t);
  }
}

// A target is an object with exactly one known key. With two keys the error is reported at column
// 25, before the second key, so the content of "points" plays no part. Errors inside a variant
// keep the position in the whole input.
TEST(TargetForms, Refusals) {
  struct Row {
    const char* input;
    const char* error;
  } rows[] = {
      {R"("plane")", "invalid type: unit variant, expected newtype variant at line 1 column 7"},
      {R"({"plane": [0, 0, 0, 0, 0], "points": []})", "expected value at line 1 column 25"},
      {R"({"grade": {}})", "unknown variant `grade`, expected `plane` or `points` at line 1 column 8"},
      {R"({"plane": [0, 0, 0, 0]})",
       "invalid length 4, expected struct Grade with 5 elements at line 1 column 22"},
      {R"({"points": {"points": [], "limits": [], "breaks": [[0]], "source": ""}})",
       "invalid length 1, expected an array of length 2 at line 1 column 54"},
  };
  for (const auto& r : rows) EXPECT_EQ(json::read<Target>(r.input).error().text, r.error) << r.input;
}

}  // namespace
