// View warnings of a photo series point: written form and value tree.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/bildserie/warnungen.hpp"

namespace {
namespace json = grundlage::json;
using ortval::bildserie::ViewWarnings;

TEST(ViewWarningsForms, TreeSortsKeysAndRoundTrips) {
  ViewWarnings w{true, false, {0, 3}, {}, {2}};
  EXPECT_EQ(json::write(json::to_value(w)),
            R"({"conflict":[2],"edge":[0,3],"hidden":[],"narrow":false,"two_views":true})");
  EXPECT_EQ(json::write(w).value(),
            R"({"two_views":true,"narrow":false,"edge":[0,3],"hidden":[],"conflict":[2]})");
  EXPECT_EQ(json::read<ViewWarnings>(json::write_pretty(w).value()).value(), w);
  EXPECT_EQ(json::read<ViewWarnings>(R"([true, true, [], [-1], []])").error().text,
            "invalid value: integer `-1`, expected u64 at line 1 column 20");
}

}  // namespace
