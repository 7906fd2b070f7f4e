// The check of a dimension order's origin: numbers permuted by a model, numbers added, dropped or
// changed, typed commands that must read back exactly, turned extensions and bad sources.
#include "ortval-plan/src/daten/profil/auftrag/ursprung.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"

namespace {
using namespace ortval::profil;
using skizze::Origin;

// Holds the same seven numbers in the same order as the strict command below, but in free
// sentences that the command parser refuses. Such a text needs a model's answer.
constexpr const char* kFree =
    "Alle Maße in mm. Zeichne ein Rechteck mit 6000 Breite und 5000 Tiefe. Anfang bei X 0 Y 0. Der runde "
    "Schacht hat 1300 Durchmesser. Sein Mittelpunkt liegt bei X 2000 Y 2000.";
constexpr const char* kExact = "Rechteck 6000 x 5000 mm ab X 0 Y 0, Schacht 1300 mm bei X 2000 Y 2000";
constexpr const char* kExtension = "Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 1120 mm";
constexpr const char* kNumbers = "Maße stimmen nicht mit dem Auftrag überein. Kein Entwurf übernommen.";
constexpr const char* kSource = "Ungültige Auftragsquelle.";
constexpr const char* kPlacement = "Lage oder Winkel weichen vom Maßauftrag ab.";

std::string error_of(const grundlage::Result<void>& r) {
  return r ? std::string() : r.error().text;
}

TEST(OrderOrigin, RecipeNumbers) {
  // With a diameter of 0 there is no shaft, so the centre 7, 8 is left out and four numbers remain
  // to compare with the text.
  EXPECT_EQ(recipe_numbers({6000, 5000, 1, 2, 0, 7, 8, std::nullopt}),
            (std::vector<double>{6000, 5000, 1, 2}));
  EXPECT_EQ(recipe_numbers({6000, 5000, 1, 2, 1300, 7, 8, std::nullopt}).size(), 7u);
  // NaN is not equal to 0 and therefore counts as a shaft. Its numbers stay in the list and are
  // not silently dropped.
  EXPECT_EQ(recipe_numbers({6000, 5000, 1, 2, NAN, 7, 8, std::nullopt}).size(), 7u);
}

TEST(OrderOrigin, ModelAnswersAndTypedCommands) {
  const Recipe right{6000, 5000, 0, 0, 1300, 2000, 2000, std::nullopt};
  // The same numbers with width and depth exchanged: accepted from a model, refused for a typed
  // command.
  const Recipe swapped{5000, 6000, 0, 0, 1300, 2000, 2000, std::nullopt};
  const std::string model = "qwen-lokal";
  const Recipe extension = *parse_profile_command(kExtension);
  Recipe moved = extension;
  // Raises the base by one millimetre, a change that must be noticed.
  moved.placement->z += 0.001;
  struct Case {
    const char* name;
    Origin origin;
    std::string message;
  };
  // With a model name, the text's numbers and the recipe's must agree in any order, within a small
  // tolerance. Without one, the text is parsed again and has to give this very recipe, and a
  // parser error is handed on. In the last row the four zeros match the text, so the refusal comes
  // from building the profile. The umlaut name is split into two literals because the hex escape
  // would otherwise swallow the digit 1.
  const Case cases[] = {
      {"model, roles right", {kFree, model, right}, ""},
      {"model, roles permuted", {kFree, model, swapped}, ""},
      {"model, all zero", {kFree, model, Recipe{}}, kNumbers},
      {"model, shaft left out", {kFree, model, {6000, 5000, 0, 0, 0, 0, 0, std::nullopt}}, kNumbers},
      {"model, number changed",
       {kFree, model, {6000, 5000.01, 0, 0, 1300, 2000, 2000, std::nullopt}},
       kNumbers},
      {"model, within 1e-6", {kFree, model, {6000, 5000.0000005, 0, 0, 1300, 2000, 2000, std::nullopt}}, ""},
      {"model, placement", {kFree, model, extension}, kPlacement},
      {"model, blank name", {kFree, std::string(" \t"), right}, kSource},
      {"model, control character", {kFree, std::string("m\x01"), right}, kSource},
      {"model, C1 control", {kFree, std::string("m\xc2\x85"), right}, kSource},
      {"model, long name", {kFree, std::string(201, 'm'), right}, kSource},
      {"model, umlaut name",
       {kFree,
        std::string("Größe\xc2\xa0"
                    "1"),
        right},
       ""},
      {"task too long", {std::string(2049, '1'), std::nullopt, right}, kSource},
      {"typed, exact", {kExact, std::nullopt, right}, ""},
      {"typed, permuted", {kExact, std::nullopt, swapped}, "Maßfolge stimmt nicht mit dem Auftrag überein."},
      {"typed, free text", {kFree, std::nullopt, right}, parse_profile_command(kFree).error().text},
      {"extension, exact", {kExtension, std::nullopt, extension}, ""},
      {"extension, moved", {kExtension, std::nullopt, moved}, kPlacement},
      {"four zeros reach the builder",
       {"Rechteck 0 x 0 mm ab X 0 Y 0", model, Recipe{}},
       "Breite, Tiefe, Position oder Schachtmaß ungültig."},
  };
  for (const Case& c : cases) {
    const std::string got = error_of(check_order_origin(c.origin));
    if (c.message.empty())
      EXPECT_EQ(got, "") << c.name;
    else
      EXPECT_EQ(got, c.message) << c.name;
  }
}

}  // namespace
