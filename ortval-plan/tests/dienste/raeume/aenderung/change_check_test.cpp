// The model change check: sections checked always, and sections checked only when the change touched them.
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/measured_series.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;

// Each case hands the check a book before and a book after, with the same items on both sides, so
// a refusal comes from the book alone. Passing one damaged book on both sides separates the two
// kinds of section: the log and the scans pass when the damage was there before, the structure is
// refused all the same.
TEST(ModelChangeCheck, AlwaysAndWhenChanged) {
  const auto f = fixtures::house_of(2);
  projekt::Book damaged_log = f.model;
  damaged_log.inspections.push_back({});  // seq 0 where 1 belongs
  projekt::Book bad_structure = f.model;
  bad_structure.structure.assignments["item/1"] = "missing";
  projekt::Book lost_storey = f.model;
  baukoerper::Body wing;
  wing.id = "K-wing";
  wing.label = "Flügel";
  wing.level = "9";  // no such storey
  lost_storey.volumes.bodies.push_back(wing);
  projekt::Book bad_capture = f.model;
  // An empty study, with nothing filled in, is enough for the refusal, since the book before held
  // no such capture.
  bad_capture.media.push_back(std::make_shared<const aufnahme::Study>());
  // A measure taken over from a capture that the project does not hold.
  projekt::Book orphan_measure = f.model;
  // This one observation serves two books: here as a measure taken from a capture, further down as
  // a hand measure once its link is cleared. Its other fields are filled in so that the refusal is
  // about the missing capture and not about the measure itself.
  aufmass::SurveyObservation o;
  o.id = "m1";
  o.role = aufmass::ObservationRole::building;
  o.source = aufmass::Source::mobile;
  o.evidence = "Beleg m1";
  o.location = "Flur";
  o.frame = "Projekt";
  o.segment = aufmass::Element{.id = 1, .key = "item/1", .initial_mm = 1000, .position = {}};
  o.measured_mm = 1000;
  o.sigma_mm = 1;
  o.mobile = aufmass::Link{.project = std::string(32, 'a'), .revision = 1, .measure = std::string(32, 'b')};
  orphan_measure.survey.observations.push_back(o);

  // Scan receipts and comparisons a change could break.
  projekt::Book broken_receipt = f.model;
  // A null receipt has to end in the refusal text, so the check must look at the pointer before it
  // reads through it.
  broken_receipt.stock.push_back(nullptr);
  projekt::Book too_many_scans = f.model;
  too_many_scans.scans.resize(129);

  // The field book's image measures must stay those its photo series give.
  projekt::Book measured = f.model;
  measured.images = {fixtures::measured_series(std::string(64, 'a'))};
  // The rebuild fills the survey from the photo series and must run before the two copies below
  // are made, because both start from these measures.
  ASSERT_TRUE(aufmass::rebuild_image_measures(measured.images, measured.survey.observations));
  ASSERT_FALSE(measured.survey.observations.empty());
  projekt::Book hand_measure_added = measured;
  hand_measure_added.survey.observations.push_back(o);
  // Without its link and with tape as its source the copy counts as a hand measure. Left as it
  // was, it would call for a capture, as in the orphan case.
  hand_measure_added.survey.observations.back().mobile.reset();
  hand_measure_added.survey.observations.back().source = aufmass::Source::tape;
  projekt::Book edited_measure = measured;
  // A tenth of a millimetre is enough to make the field book differ from what the series gives.
  edited_measure.survey.observations[0].measured_mm += 0.1;

  // The books are held by reference, so they have to outlive the table, and the same book can
  // stand on both sides of a case.
  struct Case {
    const char* name;
    const projekt::Book& before;
    const projekt::Book& after;
    std::string text;
  };
  const Case cases[] = {
      {"unchanged", f.model, f.model, "ok"},
      {"log damaged by the change",
       f.model,
       damaged_log,
       "Prüfprotokoll der Maßkontrolle ab Eintrag 1 beschädigt."},
      {"log already damaged before", damaged_log, damaged_log, "ok"},
      {"structure always checked",
       bad_structure,
       bad_structure,
       "Ungültige Zuordnung in der Projektstruktur."},
      {"bodies resolved against the storeys",
       f.model,
       lost_storey,
       "Flügel verweist auf ein fehlendes Geschoss. In Baukörper den Höhenbezug wechseln."},
      {"capture projects checked when changed",
       f.model,
       bad_capture,
       "Ungültige Angaben im Aufnahmeprojekt."},
      {"captured measures need their capture",
       f.model,
       orphan_measure,
       "Das ursprüngliche mobile Maß fehlt."},
      {"scan receipts checked when changed",
       f.model,
       broken_receipt,
       "Prüfsumme oder Kennung im Bestandsbeleg prüfen."},
      {"scan comparisons checked when changed",
       f.model,
       too_many_scans,
       "Zu viele Scanvergleiche in einem Modell."},
      {"scan comparisons unchanged", too_many_scans, too_many_scans, "ok"},
      {"image measures kept beside a new hand measure", measured, hand_measure_added, "ok"},
      {"image measures edited by hand",
       measured,
       edited_measure,
       "Bildstrecken im Feldbuch und in der Rekonstruktion stimmen nicht überein."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        message(raeume::check_model_change(f.working, c.before, f.working, gebaeude::clone_model(c.after))),
        c.text)
        << c.name;
}

// A network point bound to a light follows the light the change moved.
TEST(ModelChangeCheck, BoundNetworkPointsFollowTheirItems) {
  auto f = fixtures::house_of(1);
  // The light goes into the working items before they are copied, so the items before and after
  // both hold it under id 60 and differ only in where it lies.
  f.working.push_back({.a = {2, 2}, .b = {2.2, 2}, .id = 60, .kind = gebaeude::Kind::light});
  projekt::Book before = gebaeude::clone_model(f.model);
  // The node starts at (2, 2), the light's first point. The returned index is used again on the
  // checked book, so the check has to keep the order of the points.
  const auto point = netze::push_network_node(
      before.network, netze::Medium::power, 1, netze::PointRole::light, 0, before, 2, 2, 2.5);
  before.network.points.at(point).anchor = {{60, "60"}};
  gebaeude::Items moved = f.working;
  // Only the first point moves, from (2, 2) to (3.5, 1.5). The book handed over still has the node
  // at the old place, so the new position can only come from the check.
  moved.back().a = {3.5, 1.5};
  auto after = raeume::check_model_change(f.working, before, moved, gebaeude::clone_model(before));
  ASSERT_TRUE(after) << after.error().text;
  EXPECT_EQ(after->network.points.at(point).p, (gebaeude::Pt{3.5, 1.5}));
}

// The first step: adopted reference members that lack their item's token get it from the new identities.
TEST(ModelChangeCheck, ResolvesLocalObjectReferencesFirst) {
  const auto f = fixtures::house_of(1);
  projekt::Book after = gebaeude::clone_model(f.model);
  after.references.links.resize(1);
  after.references.links[0].members.resize(1);
  // The item id is the one field set here; the member's token stays empty until the check fills it
  // in.
  after.references.links[0].members[0].initial.id = 1;
  auto checked = raeume::check_model_change(f.working, f.model, f.working, std::move(after));
  ASSERT_TRUE(checked) << checked.error().text;
  const std::string token = identitaet::identity_token_u32(f.model.identities, "item", 1);
  // Two empty tokens would compare equal, so the expected one must be shown to hold something
  // first.
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(checked->references.links[0].members[0].token, token);
}

// The room book is brought in step last: a moved wall gives its room's record the new area.
TEST(ModelChangeCheck, SynchronisesTheRoomBookLast) {
  const auto f = fixtures::house_of(1);
  projekt::Book before = gebaeude::clone_model(f.model);
  const auto rooms = raeume::storey_rooms(f.working, &*before.house, 0);
  ASSERT_EQ(rooms.size(), 1u);
  const std::string key = raeume::room_keys(before, 0, rooms)[0];
  // The record starts with the area of the room as it is now, which the check has to replace.
  before.rooms.records.push_back(
      {key, key, 0, {"1", "", "", 0, 0, ""}, raeume::RecordState::linked, rooms[0].area});
  gebaeude::Items moved = f.working;
  // The wall and the ends of its two neighbours go to x = 12 together. If the neighbours stayed
  // behind, the corners would open and the room would no longer be enclosed.
  moved[1].a.x = moved[1].b.x = 12;
  moved[0].b.x = moved[2].a.x = 12;
  auto after = raeume::check_model_change(f.working, before, moved, gebaeude::clone_model(before));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->rooms.records[0].key, key);
  // Half of each 0.24 m wall lies inside the axes, so the clear area is 11.76 × 9.76 = 114.7776
  // m².
  EXPECT_NEAR(after->rooms.records[0].last_area, (12 - 0.24) * (10 - 0.24), 1e-9);
}

}  // namespace
