// Local capture projects: one project's depot references, the list's limits, adding an identical or a
// conflicting revision, and the short ids of projects assembled by other parts.
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"

#include <gtest/gtest.h>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"
#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"

namespace {
using namespace ortval::aufnahme;
using ortval::aufnahme::testing::hex32;
using ortval::aufnahme::testing::sample_manifest;

// Local projects are built from the sample manifest with a chosen revision and one digest for its
// capture, then passed to the checks for a single project and for a list. Adding returns a new
// list together with the index of the project in it, and later steps go on from earlier results.
// The default digest is valid, so a test states just the part it wants to break. The last test
// covers place paths and shortened ids.
std::shared_ptr<const Study> study(std::uint64_t revision, std::string digest = std::string(64, '9')) {
  Study s{sample_manifest(), {}};
  s.data.revision = revision;
  s.hashes[s.data.captures[0].id] = std::move(digest);
  return std::make_shared<const Study>(std::move(s));
}

TEST(LocalCapture, EveryCaptureNeedsADigest) {
  const char* no_ref = "Mindestens eine Aufnahme hat keinen gültigen Depotverweis.";
  EXPECT_TRUE(check_local_capture(*study(1)));
  // A digest in capitals counts as no valid reference.
  EXPECT_EQ(check_local_capture(*study(1, std::string(64, 'F'))).error().text, no_ref);
  Study extra = *study(1);
  // The digests must match the captures in both directions: an entry for an id that no capture has
  // is refused with the same message as a bad digest.
  extra.hashes[hex32('f')] = std::string(64, '9');
  EXPECT_EQ(check_local_capture(extra).error().text, no_ref);
  Study empty{sample_manifest(), {}};
  empty.data.captures.clear();
  // The sample's control cites the photo, so it has to go with it. Without captures, an empty
  // digest map is complete.
  empty.data.controls.clear();
  EXPECT_TRUE(check_local_capture(empty));
  Study bad = *study(1);
  bad.data.version = 2;
  EXPECT_EQ(check_local_capture(bad).error().text, "Ungültige Angaben im Aufnahmeprojekt.");
}

TEST(CaptureProjects, AddingKeepsOneRevisionOnceAndDigestsConsistent) {
  auto first = add_capture_project({}, study(1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->second, 0u);

  // The same file adopted again: nothing added.
  auto again = add_capture_project(first->first, study(1));
  // The second study is a separate object with equal content, so projects are compared by value
  // and not by pointer.
  ASSERT_TRUE(again);
  EXPECT_EQ(again->first.size(), 1u);
  EXPECT_EQ(again->second, 0u);

  Study changed = *study(1);
  changed.data.controls[0].mm = 1251;
  auto conflict = add_capture_project(first->first, std::make_shared<const Study>(changed));
  EXPECT_EQ(conflict.error().text, "Ein anderer Belegsatz hat bereits dieselbe Projektrevision.");

  // A second revision sharing the photo: same size and checksum pass, another size is refused.
  auto second = add_capture_project(first->first, study(2));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->second, 1u);
  Study resized = *study(3);
  // Revision 3 is new to the list, so the differing size of the shared photo is the reason for the
  // refusal.
  resized.data.captures[0].bytes = 11;
  EXPECT_EQ(add_capture_project(second->first, std::make_shared<const Study>(resized)).error().text,
            "Widersprüchliche Beleggrößen oder Prüfsummen.");

  // Unlike adding, which quietly returns the existing entry, the list check refuses a revision
  // that is already there twice.
  Media twice{study(1), study(1)};
  EXPECT_EQ(check_capture_projects(twice).error().text, "Doppelte Aufnahmerevision.");
}

TEST(CaptureProjects, AtMost512) {
  Media list;
  for (std::uint64_t r = 1; r <= 512; ++r) list.push_back(study(r));
  EXPECT_TRUE(check_capture_projects(list));
  // Back to 511 entries, so that adding the last permitted one is tested as well as the full list.
  list.pop_back();
  EXPECT_TRUE(add_capture_project(list, study(512)));
  list.push_back(study(512));
  EXPECT_EQ(add_capture_project(list, study(513)).error().text, "Zu viele Aufnahmestände in diesem Projekt.");
}

TEST(CaptureProjects, PlacePathAndShortId) {
  Manifest m = sample_manifest();
  m.areas.push_back(Place{hex32(1), "EG", PlaceKind::level, hex32('c'), std::nullopt});
  m.areas.push_back(Place{hex32(2), "Nische", PlaceKind::room, hex32(1), std::nullopt});
  EXPECT_EQ(place_path(m, hex32(2)), "Haus / Küche / EG / Nische");
  // Index 2 is "EG", after the sample's two places. With its parent unknown the path starts there
  // instead of failing.
  m.areas[2].parent = hex32(9);
  EXPECT_EQ(place_path(m, hex32(2)), "EG / Nische");

  std::string id = short_capture_id("aufnahme:" + std::string(64, '0'));
  EXPECT_EQ(id, grundlage::hashing::sha256_hex("aufnahme:" + std::string(64, '0')).substr(0, 32));
  EXPECT_TRUE(is_capture_id(id));
}

}  // namespace
