// Profile bodies against their drawings: number texts, every body fault's sentence, the caption, the
// solid's refusals, the body rules, and the consequences of a changed or removed drawing.
#include "ortval-plan/src/daten/profilbau/modell.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/profilbau/texte.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;
using geometriekern::Arc;
using geometriekern::BodyError;
using geometriekern::BodyErrorCode;
using geometriekern::Extrude;
using geometriekern::Line;
using geometriekern::Revolve;
using geometriekern::Sweep;

// A closed rectangle with one corner at the origin and area w · h. The fourth line returns to the
// start, so the tests get an open contour by removing the last edge.
profil::Drawing rect(double w, double h, std::string floor = "storey-0") {
  profil::Drawing d;
  d.title = "Platte";
  d.floor = std::move(floor);
  d.shape.outside = {{0, 0}, {Line{{w, 0}}, Line{{w, h}}, Line{{0, h}}, Line{{0, 0}}}};
  return d;
}

// Lower edge 0 and no sideways shift, so the volume is simply the sketch's area times the height.
profil::Body extrusion(std::string sketch, double height) {
  profil::Body b;
  b.name = "Terrasse";
  b.sketch = std::move(sketch);
  b.form = {0, Extrude{height, {}}};
  return b;
}

std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(BodyTexts, NumbersAndMotions) {
  // Lengths are rounded to five decimals and lose their trailing zeros: 0.00001 still shows,
  // 0.000004 becomes 0.
  EXPECT_EQ(format_metres(0.00001), "0,00001 m");
  EXPECT_EQ(format_metres(0.000004), "0 m");
  // A negative zero must not show up as "-0".
  EXPECT_EQ(format_cubic_metres(-0.0), "0 m³");
  EXPECT_EQ(format_square_metres(3.0), "3 m²");
  // Volumes and areas keep six decimals: 7.3541234 becomes 7,354123 and 12.3456789 becomes
  // 12,345679.
  EXPECT_EQ(format_cubic_metres(7.3541234), "7,354123 m³");
  EXPECT_EQ(format_square_metres(12.3456789), "12,345679 m²");
  // Angles are stored in radians and shown in degrees: 0.75 · 180/π = 42.97183 and 3π/2 = 270.
  EXPECT_EQ(format_body_motion_summary({0.1, Revolve{{-2, 4}, 1.55, 0.75, 3 * M_PI / 2}}),
            "Achse -2 m / 4 m · innen 1,55 m · Start 42,97183° · Bogen 270° · UK 0,1 m");
  EXPECT_EQ(format_body_motion_summary({0, Extrude{0.24, {0.1, 0}}}),
            "Höhe 0,24 m · seitlich X 0,1 m / Y 0 m · UK 0 m");
  EXPECT_EQ(format_body_motion_summary({0.15, Sweep{0}}), "Versatz 0 m · UK 0,15 m");
  // The caption puts name, purpose and process in front of the same motion summary that is tested
  // above.
  profil::Body slab = extrusion("s", 0.24);
  slab.purpose = profil::Purpose::floor;
  EXPECT_EQ(format_profile_body_caption(slab),
            "Terrasse · Geschossdecke · Extrusion · Höhe 0,24 m · seitlich X 0 m / Y 0 m · UK 0 m");
}

TEST(BodyTexts, EveryFaultHasItsSentence) {
  using geometriekern::ProfileError;
  using geometriekern::ProfileErrorCode;
  struct Case {
    BodyError error;
    const char* text;
  };
  // The number in an error is an index from 0, and the sentence shows it plus one: index 2 reads
  // "Kante 3", index 1 "Bogen 2". Errors without a place leave it empty.
  const Case cases[] = {
      {{BodyErrorCode::Profile,
        std::nullopt,
        ProfileError{std::nullopt, std::nullopt, ProfileErrorCode::NoArea}},
       "Profil prüfen. Geschlossene Kontur ohne ausreichende Fläche."},
      {{BodyErrorCode::Dimensions, {}, {}},
       "Die Maße liegen außerhalb des gültigen Bereichs. Höhe und Weg müssen positiv sein. Den Drehwinkel "
       "zwischen −360° und 360° wählen."},
      {{BodyErrorCode::Axis, {}, {}},
       "Einen positiven Innenradius und eine gültige Achse verwenden. Das Profil muss außerhalb der Achse "
       "liegen."},
      {{BodyErrorCode::GuideMissing, {}, {}},
       "Für eine Führung braucht es einen offenen Leitweg aus Linien und Kreisbögen."},
      {{BodyErrorCode::GuideUnused, {}, {}}, "Nur die Profilführung verwendet einen Leitweg."},
      {{BodyErrorCode::GuideClosed, {}, {}}, "Der Leitweg muss offen sein."},
      {{BodyErrorCode::GuideEdge, 2, {}},
       "Kante 3 im Leitweg ersetzen. Hier sind Linien und Kreisbögen möglich."},
      {{BodyErrorCode::GuideKink, 0, {}},
       "Vor Kante 1 fehlt ein tangentialer Anschluss. Den Übergang abrunden."},
      {{BodyErrorCode::GuideArc, 1, {}},
       "Im Bogen 2 reicht der Innenradius für diesen Querschnitt und Versatz nicht aus."},
      {{BodyErrorCode::GuideOverlap, {}, {}},
       "Das Profil würde sich entlang der Führung überschneiden. Breite und Lage des Wegs prüfen."},
      {{BodyErrorCode::GuideEmpty, {}, {}}, "Ein vollständiges Profil und einen Weg mit Länge angeben."},
      {{BodyErrorCode::TooManyPieces, {}, {}},
       "Für die gewählte Auflösung entsteht eine zu umfangreiche Oberfläche. Auflösung oder Querschnitt "
       "anpassen."},
      {{BodyErrorCode::Ambiguous, {}, {}},
       "Schnitt an dieser Stelle nicht eindeutig. Lage geringfügig ändern und das Profil prüfen."},
      {{BodyErrorCode::NotClosed, {}, {}},
       "Die Oberfläche konnte nicht geschlossen werden. Feinere Auflösung wählen oder die Kontur prüfen."},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_geometry_error(c.error), c.text) << int(c.error.code);
}

TEST(BodySolid, RefusalsBeforeTheKernel) {
  // "q" and "other" have the same shape and differ only in storey, which isolates the rule that
  // section and guide share one.
  Sketches sketches{{"q", rect(2, 1)}, {"other", rect(2, 1, "storey-1")}};
  profil::Drawing open = rect(4, 1);
  // Without the closing line three edges remain, an open curve that can serve as a guide but not
  // as a cross-section. The same shape is stored under "weg" and "offen" for these two uses.
  open.shape.outside.edges.pop_back();
  sketches["weg"] = open;
  profil::Drawing holed = open;
  // Still open, but with a second contour, so it is no longer a single curve.
  holed.shape.holes.push_back(rect(0.2, 0.2).shape.outside);
  sketches["loch"] = holed;
  sketches["offen"] = open;

  // Starts from an extrusion and replaces its motion, so the height passed there has no effect.
  auto sweep = [](std::string sketch, std::string guide) {
    profil::Body b = extrusion(std::move(sketch), 1);
    b.form.motion = Sweep{0};
    b.guide = std::move(guide);
    return b;
  };
  struct Case {
    profil::Body body;
    const char* text;
  };
  // The sentences also fix the order of the checks: using "q" for both roles is refused as a
  // shared drawing, although "q" is closed and would fail as a guide too. The last row has a sound
  // sketch and gets the geometry error for its negative height.
  const Case cases[] = {
      {extrusion("fehlt", 1), "Das Quellprofil fehlt."},
      {extrusion("offen", 1), "Die Außenkontur des Querschnitts schließen."},
      {sweep("q", "q"), "Querschnitt und Leitweg getrennt zeichnen."},
      {sweep("q", "nichts"), "Der Leitweg fehlt."},
      {sweep("other", "weg"), "Querschnitt und Leitweg müssen im selben Geschoss liegen."},
      {sweep("q", "loch"), "Der Leitweg muss eine einzelne offene Kurve sein."},
      {extrusion("q", -1),
       "Die Maße liegen außerhalb des gültigen Bereichs. Höhe und Weg müssen positiv sein. Den "
       "Drehwinkel zwischen −360° und 360° wählen."},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(build_body_solid(c.body, sketches)), c.text) << c.text;

  // 2 · 1 · 0.5 = 1 m³.
  auto q = body_quantities(extrusion("q", 0.5), sketches);
  ASSERT_TRUE(q);
  EXPECT_NEAR(q->volume, 1, 1e-12);
}

TEST(BodyRules, SlabNameAndMesh) {
  const Sketches sketches{{"q", rect(2, 1)}};
  profil::Body slab = extrusion("q", 0.2);
  slab.purpose = profil::Purpose::floor;
  // Only a floor slab is tied to extrusion. The purpose set above turns this revolution into a
  // refusal.
  slab.form.motion = Revolve{{-1, 0}, 1, 0, 1};
  EXPECT_EQ(error_of(mesh_profile_body(slab, sketches, kBodyPieceBudget)),
            "Eine Geschossdecke benötigt eine Extrusion. Für andere Formen „Freier Körper“ wählen.");
  // Eighty "ü" take 160 bytes in UTF-8, so this row passes only if the limit counts characters and
  // not bytes. One more letter exceeds it; a blank name and one with a tab are refused as well.
  std::string umlauts;
  for (int i = 0; i < 80; ++i) umlauts += "ü";
  for (const auto& [name, ok] : std::vector<std::pair<std::string, bool>>{
           {umlauts, true}, {umlauts + "x", false}, {"  ", false}, {"a\tb", false}}) {
    profil::Body b = extrusion("q", 0.2);
    b.name = name;
    EXPECT_EQ(error_of(mesh_profile_body(b, sketches, kBodyPieceBudget)),
              ok ? "" : "Einen Bauteilnamen mit bis zu 80 Zeichen wählen.")
        << name;
  }
  auto meshed = mesh_profile_body(extrusion("q", 0.2), sketches, kBodyPieceBudget);
  ASSERT_TRUE(meshed);
  // Six rectangular sides of two triangles each.
  EXPECT_EQ(meshed->triangles, 12u);  // a box
  EXPECT_NEAR(meshed->quantities.volume, 0.4, 1e-12);
}

TEST(ProfileChangeConsequences, LinesRemovalAndStorey) {
  // Two sketches with one body each, so a change to "q" must leave the body on "r" out of the
  // answer.
  const Sketches sketches{{"q", rect(2, 1)}, {"r", rect(1, 1)}};
  Solids solids{{"K-a", extrusion("q", 0.5)}, {"K-b", extrusion("r", 1)}};
  solids["K-a"].name = "Sockel";

  // The area grows from 2 to 4 m² at a height of 0.5 m, hence 1 m³ to 2 m³. The line begins with
  // the body's name, not its key, and "K-b" gets no line.
  auto lines = check_profile_change_against_bodies(solids, sketches, "q", rect(4, 1));
  ASSERT_TRUE(lines) << lines.error().text;
  EXPECT_EQ(*lines, std::vector<std::string>{"Sockel · 1 m³ → 2 m³ · Änderung 1 m³"});

  // An empty new drawing stands for removal, which is refused while a body still uses the sketch.
  EXPECT_EQ(error_of(check_profile_change_against_bodies(solids, sketches, "q", std::nullopt)),
            "Sockel · Dieses Profil wird noch verwendet. Zuerst den Körper ändern oder entfernen.");
  EXPECT_EQ(error_of(check_profile_change_against_bodies(solids, sketches, "q", rect(4, 1, "storey-2"))),
            "Sockel · Ein verwendetes Profil bleibt im Geschoss des Körpers.");
  // A changed drawing is tried out on the bodies that use it. The body's own fault comes back with
  // its name in front.
  profil::Drawing open = rect(4, 1);
  open.shape.outside.edges.pop_back();
  EXPECT_EQ(error_of(check_profile_change_against_bodies(solids, sketches, "q", open)),
            "Sockel · Die Außenkontur des Querschnitts schließen.");
  // No body uses "frei", so the answer is an empty list and not an error, even though the map
  // holds no such sketch.
  auto unused = check_profile_change_against_bodies(solids, sketches, "frei", std::nullopt);
  ASSERT_TRUE(unused);
  EXPECT_TRUE(unused->empty());
}

TEST(WholeModelBodies, CountKeysAndMeshes) {
  const Sketches sketches{{"K-q", rect(2, 1)}};
  auto body_on = [](std::string sketch) { return extrusion(std::move(sketch), 0.2); };
  struct Case {
    const char* name;
    Solids solids;
    const char* text;
  };
  // One body above the limit of 2,048. The keys run from K-1000 to K-3048 and the bodies are
  // sound, so the count is the only fault.
  Solids many;
  for (int i = 0; i < 2049; ++i) many.emplace("K-" + std::to_string(1000 + i), body_on("K-q"));
  // Bodies and drawings may not share a key, as the "K-q" row shows. Faults of a body are prefixed
  // here with its key, unlike the name used for changed drawings.
  const Case cases[] = {
      {"valid", {{"K-a", body_on("K-q")}}, ""},
      {"short key", {{"Ka", body_on("K-q")}}, "Ungültige Kennung des Profilkörpers."},
      {"underscore", {{"K_a", body_on("K-q")}}, "Ungültige Kennung des Profilkörpers."},
      {"73 characters", {{std::string(73, 'K'), body_on("K-q")}}, "Ungültige Kennung des Profilkörpers."},
      {"a drawing's key", {{"K-q", body_on("K-q")}}, "Ungültige Kennung des Profilkörpers."},
      {"broken body", {{"K-a", body_on("K-fehlt")}}, "K-a · Das Quellprofil fehlt."},
      // Key order decides which fault is told: a broken body before a bad key.
      {"broken before bad key",
       {{"K-a", body_on("K-fehlt")}, {"K_b", body_on("K-q")}},
       "K-a · Das Quellprofil fehlt."},
      {"2049 bodies", many, "Mehr als 2.048 Profilkörper im Projekt."},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(check_profile_bodies(c.solids, sketches)), c.text) << c.name;
}

}  // namespace

// Stands outside the unnamed namespace, whose helpers and using declarations stay visible to the
// end of the file.
TEST(BodyRules, FormVolumeDeductsHolesAndNamesKernelFaults) {
  profil::Drawing d = rect(2, 1);
  // A hole of 1 · 0.5 m², drawn in the same direction as the outer contour. It must be deducted
  // all the same.
  d.shape.holes.push_back(
      {{0.5, 0.25}, {Line{{1.5, 0.25}}, Line{{1.5, 0.75}}, Line{{0.5, 0.75}}, Line{{0.5, 0.25}}}});
  auto volume = form_volume(d.shape, {0.3, Extrude{0.5, {}}});
  ASSERT_TRUE(volume) << volume.error().text;
  // (2 - 0.5) · 0.5 = 0.75 m³; the lower edge of 0.3 m has no influence.
  EXPECT_NEAR(*volume, (2.0 - 0.5) * 0.5, 1e-12);
  // form_volume takes the bare shape without a drawing or a body, and an open contour must still
  // come back as an error with a text.
  geometriekern::Profile open = rect(2, 1).shape;
  open.outside.edges.pop_back();
  auto refused = form_volume(open, {0, Extrude{0.5, {}}});
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().text.empty());
}
