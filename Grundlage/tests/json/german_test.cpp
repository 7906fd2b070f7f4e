// The reader's error texts as German reasons: real reader outcomes, the position kept, and texts that are
// not the reader's left alone.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/german.hpp"
#include "Grundlage/tests/json/fixtures.hpp"

namespace {
using namespace jt;
using grundlage::json::reader_text_in_german;

struct Case {
  const char* name;
  // Owned as a string because outcome returns a temporary; a pointer into it would dangle once the
  // table is built. The other two members point to literals.
  std::string reader_text;
  const char* german;
};

TEST(ReaderTextInGerman, ReasonsOfRealReadingsKeepTheirPosition) {
  const Case cases[] = {
      {"not json", outcome<Cut>("Grundriss EG"), "Zeile 1, Spalte 1: Hier muss ein Wert stehen."},
      {"byte order mark", outcome<Cut>("\xEF\xBB\xBF{}"), "Zeile 1, Spalte 1: Hier muss ein Wert stehen."},
      {"cut off", outcome<Two>("{\n\"a\":1,"), "Zeile 2, Spalte 6: Die Datei endet mitten in einem Objekt."},
      {"missing comma",
       outcome<Two>(R"({"a":1 "b":2})"),
       "Zeile 1, Spalte 8: Hier fehlt ein Komma oder eine schließende geschweifte Klammer."},
      {"second value",
       outcome<Two>(R"({"a":1,"b":2} {})"),
       "Zeile 1, Spalte 15: Nach dem Ende der Daten folgen weitere Zeichen."},
      {"missing field", outcome<Two>(R"({"a":1})"), "Zeile 1, Spalte 7: Ein Pflichtfeld fehlt: „b“."},
      {"unknown field", outcome<Two>(R"({"a":1,"c":2})"), "Zeile 1, Spalte 10: Unbekanntes Feld: „c“."},
      {"wrong type", outcome<Cut>("5"), "Zeile 1, Spalte 1: Ein Wert hat den falschen Typ."},
      {"short array",
       outcome<Cut>("[1,2]"),
       "Zeile 1, Spalte 5: Eine Liste hat die falsche Anzahl von Einträgen."},
  };
  for (const Case& c : cases) EXPECT_EQ(reader_text_in_german(c.reader_text), c.german) << c.name;
}

TEST(ReaderTextInGerman, TextsTheReaderDoesNotWriteStayAsTheyAre) {
  // The second text ends in a valid position but has an unknown reason; the third has a known
  // reason but a letter for the line number. Both must come back unchanged, as must the empty
  // text.
  for (const char* text : {"Die Datei wurde nicht gefunden.",
                           "something else at line 3 column 4",
                           "expected value at line x column 1",
                           ""})
    EXPECT_EQ(reader_text_in_german(text), text);
  // A known reason is translated without a position too, and then no "Zeile" prefix is added.
  EXPECT_EQ(reader_text_in_german("expected value"), "Hier muss ein Wert stehen.");
}

}  // namespace
