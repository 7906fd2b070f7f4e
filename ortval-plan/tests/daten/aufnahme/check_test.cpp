// The rules of a capture manifest: each rule group at its limits, the first failing group's message.
#include "ortval-plan/src/daten/aufnahme/check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"

namespace {
using namespace ortval::aufnahme;
using ortval::aufnahme::testing::hex32;
using ortval::aufnahme::testing::sample_manifest;

// Each row applies one change to a fresh sample manifest, runs check_capture_manifest on it and
// compares the outcome with one expected text. An empty expected text means the manifest has to be
// accepted; the others are the messages the check returns, compared character for character. Since
// the check returns a single message, the text also shows which group of rules refused the
// manifest. Rows therefore repair whatever else their change would upset, so that the tested rule
// alone decides. A second, separate test covers the name folding.
constexpr const char* ok = "";
constexpr const char* header = "Ungültige Angaben im Aufnahmeprojekt.";
constexpr const char* ids = "Kennungen im Aufnahmeprojekt müssen eindeutig sein.";
constexpr const char* places = "Ein Ort oder der Verweis auf einen anderen Ort ist ungültig.";
constexpr const char* captures = "Datei, Dateityp oder Prüfsumme der Aufnahme ist ungültig.";
constexpr const char* motion = "Die Zeitfolge der Sensordaten ist ungültig.";
constexpr const char* controls = "Messstrecken, Unsicherheit und Zuordnung der Belege prüfen.";

// Leaves the last field, the link target, empty, because a room that carries one is refused (row
// room_with_to).
Place room(int n, std::string name, std::optional<std::string> parent) {
  return Place{hex32(n), std::move(name), PlaceKind::room, std::move(parent), std::nullopt};
}

// A chain of `depth` places, each below the previous one, after the sample's two.
void chain(Manifest& m, int depth) {
  // Starts below the sample's inner place, which has one ancestor itself. With depth 11 the last
  // place has ten new places and the sample's two above it, 12 in all, which is still accepted;
  // depth 12 gives 13.
  std::string parent = hex32('c');
  for (int i = 0; i < depth; ++i) {
    m.areas.push_back(room(100 + i, "Ebene", parent));
    parent = hex32(100 + i);
  }
}

// The first entry is the time. Passing nullopt leaves it out, and such a row is reported with the
// header message, not with the one for the time sequence.
SensorRow sample(std::optional<double> t) {
  return SensorRow{t, 1.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

struct Row {
  const char* name;
  std::function<void(Manifest&)> change;
  const char* message;
};

// Limits come in pairs where possible, the last accepted value next to the first refused one:
// revision 2^53 - 1 passes and 2^53 does not, 128 GiB (2^37 bytes) passes and one byte more does
// not.
const Row rows[] = {
    {"valid", [](Manifest&) {}, ok},
    {"version_2", [](Manifest& m) { m.version = 2; }, header},
    {"revision_0", [](Manifest& m) { m.revision = 0; }, header},
    {"revision_max", [](Manifest& m) { m.revision = 9007199254740991ULL; }, ok},
    {"revision_past_max", [](Manifest& m) { m.revision = 9007199254740992ULL; }, header},
    {"changed_past_max", [](Manifest& m) { m.changed = 8640000000000001ULL; }, header},
    {"name_blank_end", [](Manifest& m) { m.name = "Haus "; }, header},
    {"no_areas",
     [](Manifest& m) {
       // Captures and controls go too, since they refer to places; otherwise the row would also
       // contain dangling references.
       m.areas.clear();
       m.captures.clear();
       m.controls.clear();
     },
     header},
    {"total_128_gib", [](Manifest& m) { m.captures[0].bytes = 137438953472ULL; }, ok},
    {"total_past_128_gib", [](Manifest& m) { m.captures[0].bytes = 137438953473ULL; }, header},
    {"total_saturates",
     [](Manifest& m) {
       m.captures.push_back(m.captures[0]);
       m.captures[1].id = hex32('f');
       m.captures[1].checksum = std::string(64, '2');
       // Each size becomes 2^63 + 1, so a plain 64-bit sum would wrap round to 2 and look far
       // below the limit. The new id and checksum above keep the copy from being a duplicate.
       m.captures[0].bytes = m.captures[1].bytes = UINT64_MAX / 2 + 2;
     },
     header},
    {"capture_id_equals_place_id",
     [](Manifest& m) {
       m.captures[0].id = hex32('c');
       // The control follows the renamed capture, so its reference still resolves and the id
       // shared by a capture and a place is the fault under test.
       m.controls[0].image = hex32('c');
     },
     ids},
    {"uppercase_id", [](Manifest& m) { m.id = std::string(32, 'A'); }, ids},
    {"short_id", [](Manifest& m) { m.id = std::string(31, 'a'); }, ids},
    {"same_name_same_parent",
     [](Manifest& m) { m.areas.push_back(room(7, "  küche ", hex32('b'))); },
     places},
    {"same_name_other_parent", [](Manifest& m) { m.areas.push_back(room(7, "Küche", hex32('c'))); }, ok},
    {"chain_12", [](Manifest& m) { chain(m, 11); }, ok},  // the last place has 12 ancestors
    {"chain_13", [](Manifest& m) { chain(m, 12); }, places},
    {"parent_cycle", [](Manifest& m) { m.areas[0].parent = hex32('c'); }, places},
    {"parent_missing", [](Manifest& m) { m.areas[1].parent = hex32(9); }, places},
    {"link_ok",
     [](Manifest& m) {
       // The link's target is a room elsewhere in the tree; pointing a link at its own parent is
       // refused in the next row.
       m.areas.push_back(room(7, "Flur", hex32('b')));
       m.areas.push_back(Place{hex32(8), "Tür", PlaceKind::link, hex32('c'), hex32(7)});
     },
     ok},
    {"link_to_parent",
     [](Manifest& m) {
       m.areas.push_back(Place{hex32(8), "Tür", PlaceKind::link, hex32('c'), hex32('c')});
     },
     places},
    {"link_without_parent",
     [](Manifest& m) {
       m.areas.push_back(Place{hex32(8), "Tür", PlaceKind::link, std::nullopt, hex32('c')});
     },
     places},
    {"below_link",
     [](Manifest& m) {
       m.areas.push_back(room(7, "Flur", hex32('b')));
       m.areas.push_back(Place{hex32(8), "Tür", PlaceKind::link, hex32('c'), hex32(7)});
       // The link itself is built as in link_ok, so the refusal comes from the place hung below
       // it.
       m.areas.push_back(room(9, "Nische", hex32(8)));
     },
     places},
    {"room_with_to", [](Manifest& m) { m.areas[1].to = hex32('b'); }, places},
    {"ext_uppercase", [](Manifest& m) { m.captures[0].ext = "JPG"; }, captures},
    {"bytes_0", [](Manifest& m) { m.captures[0].bytes = 0; }, captures},
    {"checksum_upper", [](Manifest& m) { m.captures[0].checksum = std::string(64, 'A'); }, captures},
    {"checksum_twice",
     [](Manifest& m) {
       m.captures.push_back(m.captures[0]);
       // With its own id the copy repeats nothing but the checksum.
       m.captures[1].id = hex32('f');
     },
     captures},
    {"width_past_max", [](Manifest& m) { m.captures[0].width = 250001; }, captures},
    {"sharpness_nan", [](Manifest& m) { m.captures[0].sharpness = std::nan(""); }, captures},
    {"capture_area_unknown", [](Manifest& m) { m.captures[0].area = hex32(9); }, captures},
    {"motion_0_0_5",
     [](Manifest& m) {
       // Times may repeat but not fall: 0, 0, 5 passes, while 5, 3 is refused.
       m.captures[0].motion = {sample(0), sample(0), sample(5)};
     },
     ok},
    {"motion_5_3",
     [](Manifest& m) {
       m.captures[0].motion = {sample(5), sample(3)};
     },
     motion},
    {"motion_fraction", [](Manifest& m) { m.captures[0].motion = {sample(2.5)}; }, motion},
    {"motion_negative", [](Manifest& m) { m.captures[0].motion = {sample(-1)}; }, motion},
    {"motion_value_1e9",
     [](Manifest& m) {
       m.captures[0].motion = {sample(0)};
       m.captures[0].motion[0][3] = 1e9;
     },
     motion},
    {"motion_without_time", [](Manifest& m) { m.captures[0].motion = {sample(std::nullopt)}; }, header},
    {"control_same_point", [](Manifest& m) { m.controls[0].b = "p1"; }, controls},
    {"control_reversed_twice",
     [](Manifest& m) {
       m.controls.push_back(m.controls[0]);
       m.controls[1].id = hex32('f');
       // Swapping the ends does not make a new control: the same two points in the same place
       // count as one pair in either direction.
       std::swap(m.controls[1].a, m.controls[1].b);
     },
     controls},
    {"control_reversed_other_place",
     [](Manifest& m) {
       m.controls.push_back(m.controls[0]);
       m.controls[1].id = hex32('f');
       m.controls[1].area = hex32('b');
       // The photo belongs to the sample's other place, and a control may not cite an image from a
       // different place, so the reference is dropped.
       m.controls[1].image.reset();
       std::swap(m.controls[1].a, m.controls[1].b);
     },
     ok},
    {"sigma_equals_mm", [](Manifest& m) { m.controls[0].sigma = m.controls[0].mm = 5; }, ok},
    {"sigma_above_mm",
     [](Manifest& m) {
       m.controls[0].mm = 5;
       m.controls[0].sigma = 5.5;
     },
     controls},
    {"mm_below_0_1",
     [](Manifest& m) {
       m.controls[0].mm = 0.09;
       // Sigma is lowered as well, so that it stays below 0.09 and the length itself is what gets
       // refused.
       m.controls[0].sigma = 0.01;
     },
     controls},
    {"image_other_place", [](Manifest& m) { m.controls[0].area = hex32('b'); }, controls},
    {"image_unknown", [](Manifest& m) { m.controls[0].image = hex32(9); }, controls},
};

class ManifestRules : public ::testing::TestWithParam<Row> {};

TEST_P(ManifestRules, FirstBrokenGroupWins) {
  Manifest m = sample_manifest();
  GetParam().change(m);
  auto r = check_capture_manifest(m);
  // The error text is streamed only when the expectation fails, so error() is not called on an
  // accepted manifest. The other branch puts "ok" in place of the text for the same reason; that
  // word matches none of the messages.
  if (*GetParam().message == '\0')
    EXPECT_TRUE(r) << r.error().text;
  else
    EXPECT_EQ(r ? std::string("ok") : r.error().text, GetParam().message);
}

// Row names become part of the test names, so they must be unique and consist of ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ManifestRules, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

// Blanks at both ends go and a run of blanks and tabs inside becomes one space. This is why "
// küche " collides with the sample's place of that name.
TEST(FoldName, BlanksJoinedAndLowerCase) {
  EXPECT_EQ(fold_name("  Küche \t Nord "), "küche nord");
}

}  // namespace
