// Office commands read by fixed rules: a table of sentences against one small two-storey plan, each with
// its command or its bilingual message, and the pieces the sentences are read with.
#include "ortval-plan/src/modell/buero/befehl/befehl.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::buero;

// Flattens a result into one string, so a single expected text per table row can stand for a
// command or for a refusal. The visitor needs an overload for each command type, or std::visit
// does not compile.
std::string outcome(const grundlage::Result<OfficeCommand>& r) {
  if (!r) return r.error().text;
  struct Show {
    std::string operator()(const Select& s) const { return "wähle " + std::to_string(s.object); }
    std::string operator()(const SetMeasure& s) const {
      // Indexed by the numeric value of the measure, so the order must follow the enum: width,
      // height, sill.
      const char* names[] = {"breite", "höhe", "brüstung"};
      std::ostringstream out;
      // The value is in metres and printed with the stream's default precision, which drops
      // trailing zeros: 1,80 m reads as 1.8 and 2100 mm as 2.1.
      out << names[static_cast<int>(s.measure)] << " " << s.value << " @" << s.object;
      return out.str();
    }
    std::string operator()(const DetailGroup& g) const {
      std::string out = "details";
      // Ids are printed in the order the command holds them, so the table also pins the order of a
      // group.
      for (auto id : g.windows) out += " " + std::to_string(id);
      return out;
    }
    std::string operator()(const Output& o) const {
      // Prints the whole sheet setup and not just what the sentence named, which shows that
      // unnamed settings keep their current value.
      return "ausgabe lang " + std::to_string(o.meta.lang.value) + " format " +
             std::to_string(o.meta.format.value) + " 1:" + std::to_string(o.meta.scale) + " index " +
             o.meta.revision;
    }
  };
  return std::visit(Show{}, *r);
}

// Storey 0 (active): wall 2 with windows 1, 3, 5 and door 4; storey 1: wall 102 with window 105.
struct Plan : ::testing::Test {
  fixtures::HouseFixture house = fixtures::house_of(2, 0);
  void SetUp() override {
    using fixtures::door, fixtures::wall, fixtures::window;
    // Resets the sheet setup to its defaults, which the output rows build on: language 0, format
    // 0, 1:50, index A. "Ausgabe Index b" therefore changes the index alone, and naming German, A3
    // and 1:50 again counts as unchanged.
    house.model.meta = ausgabe::Meta{};
    // Items of the active storey live in the working list, those of the other storey in its stored
    // plan. Window 105 is thus part of the house but outside the list that "im Geschoss" covers.
    house.working = {wall(2, {0, 0}, {8, 0}),
                     window(1, {0.5, 0}, {1.5, 0}, 2),
                     window(3, {2, 0}, {3, 0}, 2),
                     door(4, {4, 0}, {5, 0}, 2),
                     window(5, {6, 0}, {7, 0}, 2)};
    gebaeude::store_plan(house.model.house->levels[1],
                         {wall(102, {0, 0}, {8, 0}), window(105, {2, 0}, {3, 0}, 102)});
  }
  // Parsing returns a command without carrying it out, so every row meets the same plan and the
  // rows may stand in any order.
  std::string read(std::string_view text, std::optional<std::uint32_t> selected = std::nullopt) {
    return outcome(parse_office_command({house.model, house.working, selected}, text));
  }
};

TEST_F(Plan, SentencesAndTheirCommands) {
  const std::string unclear(command_unclear_text), value(command_value_text), object(command_object_text),
      measure(command_measure_text), output(command_output_text), unchanged(command_unchanged_text);
  struct Case {
    const char* text;
    // Id of the object selected in the plan, which "dieses Fenster" refers to; empty when nothing
    // is selected.
    std::optional<std::uint32_t> selected;
    std::string expected;
  };
  // Rows come in pairs around a limit. 100 m passes and 120 m does not; 1,234 m passes and 1,2345
  // m does not. One "nein" replaces the value before it, so 85 cm nein 90 cm gives 0.9, while a
  // second correction is refused. A detail group for all windows spans both storeys and includes
  // 105, unless "im Geschoss" narrows it to 1, 3 and 5.
  const Case cases[] = {
      // Measures by selection or by number, with spoken numbers, commas and corrections.
      {"Dieses Fenster 1,80 m breit", 3, "breite 1.8 @3"},
      {"Dieses Fenster 1,80 m breit", std::nullopt, object},
      {"Dieses Fenster 1,80 m breit", 4, object},  // the selection is a door
      {"Brüstung dieses Fensters auf 85 cm", 5, "brüstung 0.85 @5"},
      {"Fenster 3 Brüstung neunzig Zentimeter", std::nullopt, "brüstung 0.9 @3"},
      {"Fenster 3 Brüstung 85 cm nein 90 cm", std::nullopt, "brüstung 0.9 @3"},
      {"Fenster 3 Brüstung 85 cm nein", std::nullopt, value},
      {"Fenster 3 Brüstung 85 cm nein 90 cm anzi 95 cm", std::nullopt, value},
      {"Wand 2 eins komma zwei Meter hoch", std::nullopt, "höhe 1.2 @2"},
      {"Wand 2 hoch komma", std::nullopt, value},
      {"Wand 2 komma zwei Meter hoch", std::nullopt, object},  // "2.2" is taken for the object number
      {"Wand 2 1 komma Meter hoch", std::nullopt, value},
      {"Imposta l'altezza della porta 4 a 2100 mm", std::nullopt, "höhe 2.1 @4"},
      {"T-3 Breite 1,01 m", std::nullopt, object},  // 3 is a window
      {"T-4 Breite 1,01 m", std::nullopt, "breite 1.01 @4"},
      {"Tür 4 Brüstung 90 cm", std::nullopt, measure},
      {"Wand 2 breit 3 m", std::nullopt, measure},
      {"Fenster 3 90 cm", std::nullopt, measure},
      {"Fenster 3 1,2345 m breit", std::nullopt, value},
      {"Fenster 3 1,234 m breit", std::nullopt, "breite 1.234 @3"},
      {"Fenster 3 120 m breit", std::nullopt, value},
      {"Fenster 3 100 m breit", std::nullopt, "breite 100 @3"},
      {"Fenster 3 1,2 Zoll breit", std::nullopt, value},
      {"Fenster 3 breit höhe 1 m",
       std::nullopt,
       value},  // the second measure word stays and spoils the value
      {"Fenster 9 1 m breit", std::nullopt, object},
      {"Fenster 105 1 m breit", std::nullopt, object},  // not on the active storey
      {"1 m breit", std::nullopt, object},
      {"Fenster 3 im Geschoss Brüstung 90 cm", std::nullopt, unclear},
      {"FENSTER 3 BRÜSTUNG 90 CM", std::nullopt, "brüstung 0.9 @3"},
      // Selections.
      {"Wähle Fenster 5", std::nullopt, "wähle 5"},
      {"Wähle Fenster 5 90 cm", std::nullopt, unclear},
      {"Wähle Fenster 5 breit 90 cm", std::nullopt, unclear},
      {"Seleziona la finestra 1", std::nullopt, "wähle 1"},
      // Detail groups.
      {"Details für alle Fenster", std::nullopt, "details 1 3 5 105"},
      {"Details für alle Fenster im Geschoss", std::nullopt, "details 1 3 5"},
      {"Detailgruppe Fenster 1 und 3 e 105", std::nullopt, "details 1 3 105"},
      {"Detailgruppe Fenster 1 und 3 e 105 im Geschoss", std::nullopt, object},
      {"Detailgruppe Fenster 1 und und 3", std::nullopt, unclear},
      {"Detailgruppe Fenster und 1", std::nullopt, unclear},
      {"Detailgruppe Fenster 1 und", std::nullopt, object},
      {"Detailgruppe Fenster 1 1", std::nullopt, object},
      {"Detailgruppe Fenster 1 4", std::nullopt, object},  // 4 is a door
      {"Detailgruppe Fenster", std::nullopt, object},
      {"Details für dieses Fenster", 3, "details 3"},
      {"Details für dieses Fenster", std::nullopt, object},
      {"Details Tür 4", std::nullopt, unclear},
      {"Details Fenster 3 breit", std::nullopt, unclear},
      // Plan output.
      {"Planausgabe Italienisch A2 1:50", std::nullopt, "ausgabe lang 1 format 1 1:50 index A"},
      {"tavola in tedesco A2 1 a 50", std::nullopt, "ausgabe lang 0 format 1 1:50 index A"},
      {"Planausgabe Deutsch A3 1:50", std::nullopt, unchanged},
      {"Ausgabe Index b", std::nullopt, "ausgabe lang 0 format 0 1:50 index B"},
      {"Ausgabe Index bb", std::nullopt, output},
      {"Ausgabe Index ä", std::nullopt, "ausgabe lang 0 format 0 1:50 index Ä"},  // one letter of any script
      {"Ausgabe Index :", std::nullopt, output},  // the colon is no letter or digit
      {"Ausgabe A1 A2", std::nullopt, output},
      {"Ausgabe Deutsch Italienisch", std::nullopt, output},
      {"Ausgabe A5", std::nullopt, output},
      {"Ausgabe 1:", std::nullopt, output},
      {"PDF Maßstab 1 zu 100 bitte", std::nullopt, "ausgabe lang 0 format 0 1:100 index A"},
      {"Ausgabe 1:75", std::nullopt, "Ausgabesprache, Blattformat oder Maßstab ungültig."},
      // Text that no rule reads.
      {"Fenster 3 + 1 m breit", std::nullopt, unclear},
      {"Fenster #3 1 m breit", std::nullopt, unclear},
      {"   ", std::nullopt, unclear},
      {"\u3000\u00a0", std::nullopt, unclear},
      {"!?", std::nullopt, object},
      {"Bitte", std::nullopt, object},
  };
  // The sentence is streamed into the failure message, since one assertion serves the whole table.
  for (const Case& c : cases) EXPECT_EQ(read(c.text, c.selected), c.expected) << c.text;
  // An unknown word of normal length, such as "Bitte", gets the object message. The unclear
  // message here therefore comes from the length of 2001.
  EXPECT_EQ(read(std::string(2001, 'a')), unclear);
  // Upper end of the accepted length: 1990 spaces plus the 10 bytes of the sentence, where ä takes
  // two in UTF-8, make exactly 2000. The padding does not disturb the reading, and F alone counts
  // as a word for window.
  std::string padded(1990, ' ');
  padded += "Wähle F 5";
  EXPECT_EQ(read(padded), "wähle 5");
}

TEST(OfficeCommandPieces, WordsFormatsAndValues) {
  EXPECT_EQ(number_word_value("dreißig"), "30");
  EXPECT_EQ(number_word_value("duecento"), "200");
  // A word outside the number list comes back unchanged instead of as an error, so the function
  // can be run over any token.
  EXPECT_EQ(number_word_value("elf"), "elf");
  EXPECT_EQ(object_kind_word("finestre"), gebaeude::Kind::window);
  EXPECT_EQ(object_kind_word("tuer"), gebaeude::Kind::door);
  // Kind words must match as a whole; beginning with "fenster" is not enough.
  EXPECT_FALSE(object_kind_word("fensterbank"));
  // The argument is the digit of the A format and the result its index, which runs the other way:
  // A3 is 0, A2 is 1 and A1 is 2.
  EXPECT_EQ(find_paper_format("1"), 2u);
  EXPECT_FALSE(find_paper_format("4"));

  Office office;
  for (const auto& [unit, mm, text] :
       std::initializer_list<std::tuple<std::uint64_t, double, const char*>>{{0, 800, "800 mm"},
                                                                             {1, 885, "88,5 cm"},
                                                                             {1, 885.5, "88,55 cm"},
                                                                             {1, 880, "88 cm"},
                                                                             {2, 950, "0,95 m"},
                                                                             {2, 1000, "1 m"},
                                                                             {7, 1250, "1,25 m"},
                                                                             {0, 0, "0 mm"}}) {
    // The length is given in millimetres whatever the unit, so 885 in unit 1 becomes 88,5 cm.
    // Zeros at the end of the decimals go, and an unknown unit such as 7 is shown in metres.
    office.unit = unit;
    EXPECT_EQ(format_length_mm(office, mm), text) << mm;
  }

  // The slots carry state from token to token: the first kind and the first measure fill them and
  // are consumed. "f" repeats the window kind and is dropped too, but "tür" and "höhe" contradict
  // a filled slot and are kept. Such a leftover is what spoils the value in "Fenster 3 breit höhe
  // 1 m".
  CommandSlots slots;
  std::vector<std::string> kept;
  for (const char* t : {"fenster", "f", "tür", "breite", "höhe", "das", "nein"})
    if (keep_command_token(t, slots)) kept.push_back(t);
  // "das" is a filler and disappears, while "nein" has to survive because the correction of a
  // value depends on it.
  EXPECT_EQ(kept, (std::vector<std::string>{"tür", "höhe", "nein"}));
  EXPECT_EQ(slots.kind, gebaeude::Kind::window);
  EXPECT_EQ(slots.measure, TargetMeasure::width);

  // Tokens arrive here with a decimal point, not the comma of the sentence, and the result is in
  // metres: 12.5 centimetri is 0.125. Zero is accepted.
  for (const auto& [tokens, metres] :
       std::initializer_list<std::pair<std::vector<std::string>, double>>{{{"2100", "mm"}, 2.1},
                                                                          {{"0", "m"}, 0},
                                                                          {{"1.5", "metri"}, 1.5},
                                                                          {{"12.5", "centimetri"}, 0.125}}) {
    auto v = parse_target_value(tokens);
    // Stops the test on a refusal, because the next line dereferences the value.
    ASSERT_TRUE(v) << tokens[0];
    EXPECT_DOUBLE_EQ(*v, metres);
  }
  // A value is exactly one number followed by one unit, so an extra unit, the reverse order and a
  // bare trailing point fail. 10001 cm is 100.01 m, just above the limit of 100 m.
  for (const std::vector<std::string>& bad : std::initializer_list<std::vector<std::string>>{
           {"1", "m", "m"}, {"m", "1"}, {"1.", "m"}, {"10001", "cm"}}) {
    EXPECT_FALSE(parse_target_value(bad)) << bad[0];
  }
}

}  // namespace
