// The opening phrase reader: German question and command forms, Italian forms, units, numbers, and the
// refusal when the order speaks of the other kind of opening.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "ortval-plan/src/modell/agent/kontext/phrasen.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

using namespace ortval::agent;

// Folds the three outcomes of read_opening_order into one string, so that a test can compare whole
// readings: a dash for an order that is not recognised, the message text for a refusal, and
// otherwise direction, number, unit and opening id joined by bars. The table runs phrases through
// it for a selected window and a selected door. Two further tests change the process locale and
// the length of the order.
std::string reading(const ortval::gebaeude::Item& selected, std::string_view text) {
  OpeningOrderReading r = read_opening_order(selected, text);
  if (std::holds_alternative<NotRecognised>(r)) return "-";
  if (auto* m = std::get_if<grundlage::Message>(&r)) return m->text;
  const auto& o = std::get<OpeningMoveOrder>(r);
  // The number is kept as text and the unit unconverted: 0,5 m reads as 0.5 and m, and 125 mm
  // stays 125 and mm.
  return o.direction + "|" + o.number + "|" + o.unit + "|" + std::to_string(o.opening_id);
}

TEST(OpeningPhrases, Table) {
  const auto win = ortval::fixtures::window(21, {1, 0}, {2, 0}, 1);
  const auto door = ortval::fixtures::door(22, {3, 0}, {4, 0}, 1);
  const std::string refused(opening_mismatch_text);
  // A row holds the selected item, the order and the expected reading. An order must point at the
  // selection: "diese Tür" is read, "die Tür" is not. Unit words shrink to their short form, as
  // Zentimeter to cm, while the direction keeps its wording in lower case. Malformed numbers such
  // as 1.2.3 or .5, unknown units and a missing measure give a dash. The closing "Nutze move." is
  // accepted after a full stop but not after a question mark.
  const std::tuple<const ortval::gebaeude::Item*, std::string, std::string> cases[] = {
      {&win, "Kannst du das markierte Fenster bitte 125 mm nach rechts schieben?", "nach rechts|125|mm|21"},
      {&door, "Kannst du das markierte Fenster bitte 125 mm nach rechts schieben?", refused},
      {&door, "Schieb die Tür um 0,5 m nach links", "-"},
      {&door, "Schieb diese Tür um 0,5 m nach links", "nach links|0.5|m|22"},
      {&door, "Potresti spostare questa porta di 12 centimetri a destra, per favore?", "a destra|12|cm|22"},
      {&win, "Verschiebe dieses Fenster um 1.2.3 cm nach oben", "-"},
      {&win, "Verschiebe dieses Fenster um 125mm nach rechts", "nach rechts|125|mm|21"},
      {&win, "  VERSCHIEBE   dieses   Fenster um 20 Zentimeter nach unten!!", "nach unten|20|cm|21"},
      {&win, "Bitte, verschiebe nur das gewählte Fenster um 3 Meter nach links.", "nach links|3|m|21"},
      {&win, "Könntest du dieses Fenster um 40 cm nach oben verschieben, bitte?", "nach oben|40|cm|21"},
      {&win, "Kannst du dieses Fenster um 40 cm nach oben verschieben. Nutze move.", "nach oben|40|cm|21"},
      {&win, "Sposta questa finestra di 12 cm verso sinistra", "verso sinistra|12|cm|21"},
      {&win,
       "Per favore sposta la finestra evidenziata di 0,25 metri in basso. Usa move.",
       "in basso|0.25|m|21"},
      {&win, "Sposta questa finestra di 12 pollici a destra", "-"},
      {&win, "Verschiebe dieses Fenster um .5 m nach links", "-"},
      {&win, "Verschiebe dieses Fenster um 5 m nach hinten", "-"},
      {&win, "Verschiebe dieses Fenster nach links", "-"},
      {&win, "Kannst du dieses Fenster um 40 cm nach oben verschieben? Nutze move.", "-"},
  };
  for (const auto& [selected, text, expected] : cases) EXPECT_EQ(reading(*selected, text), expected) << text;
}

TEST(OpeningPhrases, CapitalsReadTheSameUnderATurkishDefaultLocale) {
  const auto win = ortval::fixtures::window(21, {1, 0}, {2, 0}, 1);
  UErrorCode status = U_ZERO_ERROR;
  // The default locale belongs to the whole process, so it is saved here and put back before the
  // result is compared.
  const icu::Locale before = icu::Locale::getDefault();
  icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  const std::string got = reading(win, "VERSCHIEBE DIESES FENSTER UM 20 CM NACH LINKS");
  icu::Locale::setDefault(before, status);
  EXPECT_EQ(got, "nach links|20|cm|21");
}

TEST(OpeningPhrases, LongOrdersAreNotRead) {
  const auto win = ortval::fixtures::window(21, {1, 0}, {2, 0}, 1);
  std::string text = "Verschiebe dieses Fenster um 125 mm nach rechts";
  // The blanks go in after "um ", the first 29 bytes. The phrase has 47 bytes, so 274 blanks bring
  // it to 321.
  std::string padded = text.substr(0, 29) + std::string(321 - text.size(), ' ') + text.substr(29);
  ASSERT_EQ(padded.size(), 321u);
  EXPECT_EQ(reading(win, padded), "-");
  // Removing one blank leaves 320 bytes, the longest order still read. The remaining run of blanks
  // counts as a single gap.
  EXPECT_EQ(reading(win, padded.erase(29, 1)), "nach rechts|125|mm|21");
}

}  // namespace
