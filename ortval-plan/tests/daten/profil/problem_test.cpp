// The stored form of the kernel's profile check result: the thirteen names in code order and the tree.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/profil/problem.hpp"

namespace {
namespace json = grundlage::json;
using geometriekern::EdgeRef;
using geometriekern::ProfileError;
using geometriekern::ProfileErrorCode;

// The stored name depends on the numeric code, so reordering the enumeration would change what
// stored results mean.
TEST(ProfileProblemForms, NamesInCodeOrder) {
  // The position in this table is the code: index 3 is too_short, index 6 is crossing.
  const char* names[] = {"coordinate",
                         "empty",
                         "open",
                         "too_short",
                         "arc",
                         "cusp",
                         "crossing",
                         "touch",
                         "unresolved",
                         "degenerate",
                         "outside",
                         "nested",
                         "budget"};
  for (int code = 0; code < 13; ++code) {
    ProfileError e{std::nullopt, std::nullopt, static_cast<ProfileErrorCode>(code)};
    // Absent places are written as null, not left out.
    EXPECT_EQ(json::write(json::to_value(e)),
              std::string(R"({"at":null,"other":null,"why":")") + names[code] + "\"}");
  }
}

TEST(ProfileProblemForms, PlacesAndReadBack) {
  // An edge reference is ring first, then edge: {0, 3} is edge 3 of ring 0. The tree sorts edge
  // before ring, while the direct write below keeps the field order and starts with why.
  ProfileError crossing{EdgeRef{0, 3}, EdgeRef{2, 0}, ProfileErrorCode::Crossing};
  EXPECT_EQ(json::write(json::to_value(crossing)),
            R"({"at":{"edge":3,"ring":0},"other":{"edge":0,"ring":2},"why":"crossing"})");
  EXPECT_EQ(json::write(crossing).value(),
            R"({"why":"crossing","at":{"ring":0,"edge":3},"other":{"ring":2,"edge":0}})");
  ProfileError one{EdgeRef{1, 7}, std::nullopt, ProfileErrorCode::TooShort};
  EXPECT_EQ(json::write(json::to_value(one)), R"({"at":{"edge":7,"ring":1},"other":null,"why":"too_short"})");
  EXPECT_EQ(json::read<ProfileError>(json::write(one).value()).value(), one);
  // An unknown name is refused, not mapped to a default. The comparison stops after 24 characters,
  // before the rest of the message.
  EXPECT_EQ(
      json::read<ProfileError>(R"({"why": "short", "at": null, "other": null})").error().text.substr(0, 24),
      "unknown variant `short`,");
}

}  // namespace
