// The network point medium: every spelling in code order, both read forms, the unknown-variant message.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/netze/medium.hpp"

namespace {
namespace json = grundlage::json;
using ortval::netze::Medium;

// The position in the list is the numeric code of the medium, so reordering the enum fails here
// even if every spelling stays the same.
TEST(MediumForms, SpellingsInCodeOrder) {
  const char* names[] = {
      "power", "supply", "extract", "transfer", "heat", "return", "cold", "cooling_return", "water", "drain"};
  for (int code = 0; code < 10; ++code) {
    auto m = static_cast<Medium>(code);
    std::string quoted = std::string("\"") + names[code] + "\"";
    EXPECT_EQ(json::write(m).value(), quoted);
    EXPECT_EQ(json::write_pretty(m).value(), quoted);
    EXPECT_EQ(json::read<Medium>(quoted).value(), m);
    // A variant without content may also come as an object with a null member, but it is written
    // back as a plain string.
    EXPECT_EQ(json::read<Medium>("{" + quoted + ": null}").value(), m);
  }
}

TEST(MediumForms, Refusals) {
  EXPECT_EQ(
      json::read<Medium>(R"("Power")").error().text,
      "unknown variant `Power`, expected one of `power`, `supply`, `extract`, `transfer`, `heat`, `return`, "
      "`cold`, `cooling_return`, `water`, `drain` at line 1 column 7");
  // The first 33 characters end just after the refused name and its comma. The list of allowed
  // names is already compared in full above.
  EXPECT_EQ(json::read<Medium>(R"("cooling-return")").error().text.substr(0, 33),
            "unknown variant `cooling-return`,");
  EXPECT_EQ(json::read<Medium>("7").error().text, "expected value at line 1 column 1");
}

}  // namespace
