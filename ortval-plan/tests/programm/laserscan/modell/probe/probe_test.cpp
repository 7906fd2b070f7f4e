// The steps of the as-built end-to-end check on the synthetic apartment: its finding read again from the
// scan source, the two rooms and the fixed recipe derived from it, the gap labels and the searches.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/programm/laserscan/modell/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;

// Derives a recipe from one shared apartment scan and compares it with fixed values, then tries
// the labelling rule and the refusals on small inputs. apartment() supplies the scan and its
// finding to the tests that need them. error_of turns a result into its error text, or into an
// empty string on success, so an unexpected success shows up as a text mismatch.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

struct Apartment {
  ScanWorkspace scan;
  ScanFinding finding;
};
const Apartment& apartment() {
  // The static is initialised on the first call only, so the scan is opened and evaluated once for
  // the whole test program. The finding is computed from the scan, so the scan has to be set
  // first.
  static const Apartment a = [] {
    Apartment r;
    r.scan = open_sample_apartment_scan(nullptr).value();
    r.finding = base_scan_finding(r.scan, 0.008, nullptr).value();
    return r;
  }();
  return a;
}

TEST(ScanModelProbe, ApartmentGivesAtelierAndHallRecipe) {
  const Apartment& a = apartment();
  // The finding must hold as many points as the scan's info states, with none dropped on the way.
  EXPECT_EQ(a.finding.points.size(), a.scan.a->info.points);
  app::EditorState s;
  app::install_project(s, {}, projekt::default_book(), "Bestand");
  auto w = derive_for_test(s, a.scan, a.finding);
  ASSERT_TRUE(w) << w.error().text;
  const Recipe& r = w->recipe;
  EXPECT_EQ(r.transform.angle, 13.0);
  ASSERT_EQ(r.rooms.size(), 2u);
  EXPECT_EQ(r.rooms[0].name, "Atelier");
  EXPECT_EQ(r.rooms[1].name, "Flur");
  EXPECT_TRUE(r.rooms[0].keep && r.rooms[1].keep);
  int windows = 0, doors = 0, blocked = 0, wide = 0;
  for (const Choice& room : r.rooms)
    for (std::size_t k = 0; k < room.walls.size(); ++k) {
      // Wall thickness alternates by index: walls 0 and 2 get 0.2, walls 1 and 3 get 0.31.
      EXPECT_EQ(room.walls[k].thick, k % 2 ? 0.31 : 0.2);
      for (const Cut& c : room.walls[k].cuts) {
        // Each comparison adds 0 or 1. The width 2.1 is compared exactly, as it is a set value:
        // the labelling test below shows a 2.3 wide cut being changed to it.
        windows += c.label == GapLabel::window, doors += c.label == GapLabel::door,
            blocked += c.label == GapLabel::blocked, wide += c.width == 2.1;
      }
    }
  EXPECT_EQ(windows, 2);
  EXPECT_EQ(doors, 1);
  EXPECT_EQ(blocked, 1);
  EXPECT_EQ(wide, 1);
}

// Pins the limits of the rule: sill 0.0 is a door, anything tested from 0.01 to 0.499 is blocked,
// and 0.5 already counts as a window. In the last row the cut is also resized, yet its label
// follows the original sill: 0.3 gives blocked, although the new 0.85 lies in the window range.
TEST(ScanModelProbe, GapLabelsBySill) {
  struct Case {
    double width, sill;
    GapLabel label;
    double width_after, sill_after;
  };
  const Case cases[] = {
      {0.9, 0.0, GapLabel::door, 0.9, 0.0},
      {0.9, 0.01, GapLabel::blocked, 0.9, 0.01},
      {0.9, 0.499, GapLabel::blocked, 0.9, 0.499},
      {0.9, 0.5, GapLabel::window, 0.9, 0.5},
      {1.8, 0.9, GapLabel::window, 1.8, 0.9},
      {2.3, 0.3, GapLabel::blocked, 2.1, 0.85},
  };
  for (const Case& c : cases) {
    Cut cut;
    cut.width = c.width, cut.sill = c.sill, cut.height = 1.0;
    label_test_cut(cut);
    EXPECT_EQ(cut.label, c.label) << c.width << " " << c.sill;
    EXPECT_EQ(cut.width, c.width_after);
    EXPECT_EQ(cut.sill, c.sill_after);
  }
}

TEST(ScanModelProbe, NoBaseScanAndChangedInfo) {
  EXPECT_EQ(error_of(base_scan_finding(ScanWorkspace{}, 0.008, nullptr)), "Kein Basisscan.");
  ScanWorkspace changed = apartment().scan;
  // A count that is one point off from what the source delivers is enough for the refusal.
  changed.a->info.points += 1;
  EXPECT_EQ(error_of(base_scan_finding(changed, 0.008, nullptr)), "Widersprüchliche Punktfolge.");
  app::EditorState s;
  EXPECT_EQ(error_of(derive_for_test(s, ScanWorkspace{}, apartment().finding)), "Bezugsscan öffnen.");
}

}  // namespace
