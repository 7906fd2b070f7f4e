// Created-item records of an adoption: read forms, the omitted span, and the value tree with its sorted keys.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/laserscan/modell/adoption.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::laserscan::modell;

// A failed read returns its error text in place of the written JSON, so a row can expect either
// outcome with one string comparison.
template <class T>
std::string reread(std::string_view text) {
  auto r = json::read<T>(text);
  if (!r) return r.error().text;
  return json::write(*r).value();
}
// Takes the way through json::to_value, where keys come out sorted: the wall starts with "a" here,
// while reread starts with "id" as declared.
template <class T>
std::string tree(std::string_view text) {
  auto r = json::read<T>(text);
  if (!r) return r.error().text;
  return json::write(json::to_value(*r));
}

struct Row {
  const char* name;
  std::string (*run)(std::string_view);
  const char* input;
  const char* expected;
};
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

class AdoptionForms : public ::testing::TestWithParam<Row> {};
TEST_P(AdoptionForms, ReadThenWritten) {
  const Row& r = GetParam();
  EXPECT_EQ(r.run(r.input), r.expected) << "input: " << r.input;
}

// Gives just id and b; the remaining fields fall back to their defaults, such as thick 0.24 and
// height 3.0, which the two expected texts below spell out.
#define WALL_IN R"({"id": 3, "b": [4, 0]})"
#define WALL_OUT \
  R"({"id":3,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":4.0,"y":0.0},"thick":0.24,"height":3.0,"sill":0.0,"host":0})"
#define WALL_TREE \
  R"({"a":{"x":0.0,"y":0.0},"b":{"x":4.0,"y":0.0},"height":3.0,"host":0,"id":3,"kind":"wall","sill":0.0,"thick":0.24})"

// An absent cut is written as null, but an absent span leaves its key out. The array form is
// positional: five elements pass without a span, while four are refused at the closing bracket,
// column 16.
const Row rows[] = {
    {"recorded_without_cut_and_span",
     reread<Recorded>,
     R"({"room": 0, "wall": 2, "item": )" WALL_IN R"(, "key": "3"})",
     R"({"room":0,"wall":2,"cut":null,"item":)" WALL_OUT R"(,"key":"3"})"},
    {"recorded_tree_five_keys",
     tree<Recorded>,
     R"([1, 2, null, )" WALL_IN R"(, "k"])",
     R"({"cut":null,"item":)" WALL_TREE R"(,"key":"k","room":1,"wall":2})"},
    {"recorded_with_span",
     tree<Recorded>,
     R"([1, 2, 0, )" WALL_IN R"(, "k", [0.25, 3]])",
     R"({"cut":0,"item":)" WALL_TREE R"(,"key":"k","room":1,"span":[0.25,3.0],"wall":2})"},
    {"recorded_span_written_last",
     reread<Recorded>,
     R"({"span": [1, 2], "room": 0, "wall": 0, "cut": 4, "item": {}, "key": ""})",
     R"({"room":0,"wall":0,"cut":4,"item":{"id":0,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},)"
     R"("thick":0.24,"height":3.0,"sill":0.0,"host":0},"key":"","span":[1.0,2.0]})"},
    {"recorded_four_elements",
     reread<Recorded>,
     R"([1, 2, null, {}])",
     "invalid length 4, expected struct Recorded with 6 elements at line 1 column 16"},
    {"recorded_span_one_number",
     reread<Recorded>,
     R"([1, 2, null, {}, "k", [1]])",
     "invalid length 1, expected an array of length 2 at line 1 column 25"},
};
// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, AdoptionForms, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdoptionRoundTrip, FilledRecords) {
  ortval::gebaeude::Item door{{1, 2}, {1.9, 2}, 0.2, 2.1, 0, 9, 3, ortval::gebaeude::Kind::door, true};
  // The door's 1.9 and 2.1 have no exact binary form, so equality after reading back needs the
  // writer to keep enough digits.
  Recorded r{4, 1, 2, door, "k00", std::array<double, 2>{0.5, 1.75}};
  for (bool pretty : {false, true}) {
    std::string a;
    ASSERT_TRUE(json::write_into(a, r, pretty));
    EXPECT_EQ(json::read<Recorded>(a).value(), r) << a;
  }
}

}  // namespace
