/*
 * Checks which inputs enter the fingerprint of each calculation kind. The main test edits one
 * field of a base project and compares all six kinds before and after, so both a missed input and
 * a needless one fail. The others cover values that are derived first: the U value with a strip,
 * the library wall behind the sound reduction, and the edge length counted from windows. There,
 * different inputs that lead to the same derived value have to give the same fingerprint.
 */
#include "ortval-study/src/store/fingerprints.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "Bibliothek/src/library.hpp"
#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::store {
namespace {

using records::CalculationKind;

// Hygro with a given solver digest.
constexpr CalculationKind kinds[] = {CalculationKind::heat,
                                     CalculationKind::bridge,
                                     CalculationKind::energy,
                                     CalculationKind::light,
                                     CalculationKind::sound,
                                     CalculationKind::hygro};

// The case index is fixed at 1, so edits meant to count go to cases[1]. Only Hygro gets a solver
// digest, without which its fingerprint is empty.
std::string fingerprint(CalculationKind k, const records::Project& p, std::uint64_t zone = 0) {
  return calculation_input_fingerprint(
      k, p, 1, zone, k == CalculationKind::hygro ? std::optional<std::string_view>("ab12") : std::nullopt);
}

// A kind that is not listed in changed has to keep its fingerprint; an empty list means that no
// kind may react.
struct Change {
  const char* name;
  std::function<void(records::Project&)> edit;
  std::vector<CalculationKind> changed;
};

// The finish sits on the last layer, where Light and Sound read it. The edits below dereference
// it, so the base project has to carry one.
records::Project with_finish() {
  records::Project p = testing::box_project();
  p.cases[1].fabric.layers.back().finish =
      records::Finish{0.5, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, "Kalkputz"};
  return p;
}

// Each edit changes the fingerprints of exactly the kinds that read it.
TEST(InputFingerprint, EachKindCoversItsOwnInputs) {
  // The lists follow what a kind reads, not where a field is kept. Hygro takes the width of the
  // detail but not its resolution, and psi reaches Heat and Energy but not Bridge. The last two
  // rows change stored fields without effect: a finish on layer 0 is not read, and the wall
  // reflectance is covered by the finish.
  const Change changes[] = {
      {"north", [](auto& p) { p.site.north = 15; }, {CalculationKind::energy, CalculationKind::light}},
      {"weather",
       [](auto& p) { p.weather.digest = std::string(64, 'b'); },
       {CalculationKind::energy, CalculationKind::hygro}},
      {"weather site",
       [](auto& p) { p.site.city = "Bozen"; },
       {CalculationKind::energy, CalculationKind::hygro}},
      {"detail width",
       [](auto& p) { p.cases[1].detail.width = 1.2; },
       {CalculationKind::bridge, CalculationKind::hygro}},
      {"detail resolution", [](auto& p) { p.cases[1].detail.resolution = 24; }, {CalculationKind::bridge}},
      {"moisture", [](auto& p) { p.cases[1].moisture.room_rh = 55; }, {CalculationKind::hygro}},
      {"optics", [](auto& p) { p.cases[1].optics.day = 21; }, {CalculationKind::light}},
      {"layer thickness",
       [](auto& p) { p.cases[1].fabric.layers[0].mm = 240; },
       {CalculationKind::heat, CalculationKind::bridge, CalculationKind::energy, CalculationKind::hygro}},
      {"psi",
       [](auto& p) { p.cases[1].fabric.psi = 0.05; },
       {CalculationKind::heat, CalculationKind::energy}},
      {"other case", [](auto& p) { p.cases[0].fabric.layers[0].mm = 240; }, {}},
      {"finish reflectance",
       [](auto& p) { p.cases[1].fabric.layers.back().finish->reflectance = 0.7; },
       {CalculationKind::light}},
      {"finish absorption",
       [](auto& p) { p.cases[1].fabric.layers.back().finish->alpha[3] = 0.4; },
       {CalculationKind::sound}},
      {"finish source",
       [](auto& p) { p.cases[1].fabric.layers.back().finish->source = "Prüfbericht"; },
       {CalculationKind::light, CalculationKind::sound}},
      {"rays", [](auto& p) { p.cases[1].sound.rays = 128; }, {CalculationKind::sound}},
      {"zone height",
       [](auto& p) { p.cases[1].model.zones[0].height += 0.5; },
       {CalculationKind::heat, CalculationKind::energy, CalculationKind::light, CalculationKind::sound}},
      {"finish on an outer layer",
       [](auto& p) { p.cases[1].fabric.layers[0].finish = p.cases[1].fabric.layers.back().finish; },
       {}},
      {"wall reflectance under a finish", [](auto& p) { p.cases[1].optics.wall = 0.2; }, {}},
  };
  const records::Project base = with_finish();
  for (const Change& c : changes) {
    // Each edit starts from the untouched base, so a difference comes from that edit alone.
    records::Project p = base;
    c.edit(p);
    for (CalculationKind k : kinds) {
      const bool expected = std::find(c.changed.begin(), c.changed.end(), k) != c.changed.end();
      EXPECT_EQ(fingerprint(k, p) != fingerprint(k, base), expected) << c.name << " " << kind_name(k);
    }
  }
}

TEST(InputFingerprint, ZonesCaseRangeAndStrip) {
  records::Project p = testing::box_project();
  // The copy has the same geometry under another id, so the Light fingerprints differ by the
  // choice of zone, which Heat ignores.
  p.cases[1].model.zones.push_back(p.cases[1].model.zones[0]);
  p.cases[1].model.zones[1].id = "zone/1";
  EXPECT_NE(fingerprint(CalculationKind::light, p, 0), fingerprint(CalculationKind::light, p, 1));
  EXPECT_EQ(fingerprint(CalculationKind::heat, p, 0), fingerprint(CalculationKind::heat, p, 1));
  // An empty string stands for an input that cannot be fingerprinted, here a case index past the
  // end. Callers have to tell it from a real value of 64 characters.
  EXPECT_EQ(calculation_input_fingerprint(CalculationKind::heat, p, 2, 0), "");
  EXPECT_EQ(calculation_input_fingerprint(CalculationKind::hygro, p, 1, 0), "");  // no solver digest given
  EXPECT_EQ(fingerprint(CalculationKind::heat, p).size(), 64u);

  const std::string plain = fingerprint(CalculationKind::energy, p);
  p.cases[1].fabric.strip = records::Strip{0, 0.0, 0.13, 500, 1600};
  EXPECT_EQ(envelope_u(p.cases[1].fabric), envelope_u(testing::box_case("B").fabric));
  // The strip is now present, yet the value is equal, so Energy covers the resulting U and not the
  // strip's own fields.
  EXPECT_EQ(fingerprint(CalculationKind::energy, p), plain);  // a strip of share 0 leaves U as it is
  // At share 1 the strip fills layer 0, so U has to equal that of a plain wall whose layer 0 has
  // the strip's conductivity of 0.13. The strip is removed from that wall to keep it out of the
  // comparison.
  p.cases[1].fabric.strip->fraction = 1;
  records::Fabric strip_only = p.cases[1].fabric;
  strip_only.strip.reset();
  strip_only.layers[0].conductivity = 0.13;
  EXPECT_EQ(envelope_u(p.cases[1].fabric), envelope_u(strip_only));
}

// While the case's layers are those of its library wall, the wall enters the Sound fingerprint; once a layer
// is edited the façade has no sound reduction, whatever the kept wall says.
TEST(InputFingerprint, SoundTakesTheLibraryWallOnlyWhileItDescribesTheCase) {
  records::Project p = testing::box_project();
  const records::Entry wall = bibliothek::builtin_library().front();
  auto applied_ok = catalog::apply_wall_type_to_case(p.cases[1], wall);
  ASSERT_TRUE(applied_ok) << applied_ok.error().text;
  const std::string applied = fingerprint(CalculationKind::sound, p);
  // Copied only after the wall is applied, since applying it fills the catalogue entry that the
  // next line dereferences.
  records::Project revised = p;
  revised.cases[1].catalogue->wall.revision = 3;
  EXPECT_NE(fingerprint(CalculationKind::sound, revised), applied);

  // Both projects get the same edit, so they still differ in the wall revision alone. Their equal
  // fingerprints below show that the kept wall no longer counts.
  p.cases[1].fabric.layers[1].mm += 40;
  revised.cases[1].fabric.layers[1].mm += 40;
  const std::string edited = fingerprint(CalculationKind::sound, p);
  EXPECT_NE(edited, applied);
  EXPECT_EQ(fingerprint(CalculationKind::sound, revised), edited);
}

TEST(InputFingerprint, EdgeLengthCountsExteriorWindowsOnly) {
  records::Case c = testing::box_case("B");
  c.fabric.psi_length = 7;
  EXPECT_EQ(psi_edge_length(c), 7);
  c.fabric.edge_auto = true;
  EXPECT_DOUBLE_EQ(psi_edge_length(c), 2 * (1 + 2.0));  // the box's window, 1 m wide and 2 m high
  // With a door the count gives 0 and does not fall back to the typed length of 7.
  c.model.faces[0].openings[0].kind = "door";
  EXPECT_EQ(psi_edge_length(c), 0);

  // No window counts as a typed length of 0 in the energy fingerprint.
  records::Project counted = testing::box_project(), typed = counted;
  counted.cases[1].fabric.edge_auto = true;
  for (records::Face& f : counted.cases[1].model.faces)
    for (records::Opening& o : f.openings) o.kind = "door";
  // The model is shared, so the projects differ only in how they reach length 0. Equal
  // fingerprints mean that the resulting length is covered and the edge_auto switch is not.
  typed.cases[1].model = counted.cases[1].model;
  typed.cases[1].fabric.edge_auto = false;
  typed.cases[1].fabric.psi_length = 0;
  EXPECT_EQ(fingerprint(CalculationKind::energy, counted), fingerprint(CalculationKind::energy, typed));
}

}  // namespace
}  // namespace studie::store
