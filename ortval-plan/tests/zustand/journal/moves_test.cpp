// Opening moves over several storeys: rows, bounds, the previewed step and the order texts.
#include "ortval-plan/src/zustand/journal/versatz/moves.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/journal/versatz/sprache/order.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;
using fixtures::message;

// Three storeys: window 57 on wall 1 (storey 0, active), window 126 on wall 101 (storey 1), door 58 on
// wall 201 and window 125 on wall 201 (storey 2). With `duplicate` the window on storey 1 is a second 125.
app::EditorState house(bool duplicate = false) {
  auto f = fixtures::house_of(3, 0);
  f.working.push_back(fixtures::window(57, {2, 0}, {3, 0}, 1));
  // Storey 0 is edited in the working list, the upper storeys in their stored plans. Their items
  // are copied out, extended and written back with store_plan; without that call the new openings
  // would be missing from the model.
  Items s1 = f.model.house->levels[1].plan->items;
  s1.push_back(fixtures::window(duplicate ? 125 : 126, {4, 0}, {5.5, 0}, 101));
  gebaeude::store_plan(f.model.house->levels[1], s1);
  Items s2 = f.model.house->levels[2].plan->items;
  s2.push_back(fixtures::door(58, {6, 0}, {7, 0}, 201));
  s2.push_back(fixtures::window(125, {1, 0}, {2, 0}, 201));
  gebaeude::store_plan(f.model.house->levels[2], s2);
  // The store image needs a project identifier. Without one every move is refused, as the nameless
  // house in the refusal test shows.
  f.model.meta.uid = "ORTVAL-TEST-HOF";
  app::EditorState s;
  app::install_project(s, f.working, f.model, "Haus");
  return s;
}

std::vector<MoveRow> rows(std::initializer_list<MoveRow> r) {
  return r;
}

TEST(MoveRows, NumbersAndOffsets) {
  // Surrounding blanks and one leading "#" or "+" are accepted, but a blank after the "#" is not.
  for (const char* ok : {" 57 ", "#57", "+57"}) EXPECT_EQ(parse_opening_number({ok, "", true}), 57u) << ok;
  // The last entry is 2^32, one more than a 32-bit number holds. It has to be refused, since
  // wrapping would turn it into opening 0.
  for (const char* bad : {"# 57", "57a", "-3", "", "+", "4294967296"})
    EXPECT_FALSE(parse_opening_number({bad, "", true})) << bad;
  EXPECT_EQ(parse_opening_number({"4294967295", "", true}), 4294967295u);

  // Comma decimals and the typographic minus U+2212 are read. Exponents and units fail as wrong
  // format, while "inf" gets the message about size. The lower limit applies to the magnitude, so
  // "-0,001" passes and "0,0009" does not.
  const std::pair<const char*, const char*> offsets[] = {
      {"12,5", "ok"},
      {"\u221212", "ok"},
      {"-0,001", "ok"},
      {".5", "ok"},
      {"1e3", "Versatz in mm eingeben, bei Bedarf mit Minuszeichen."},
      {"2E1", "Versatz in mm eingeben, bei Bedarf mit Minuszeichen."},
      {"12 mm", "Versatz in mm eingeben, bei Bedarf mit Minuszeichen."},
      {"0,0009", "Ein Versatz von mindestens 0,001 mm ist nötig."},
      {"inf", "Ein Versatz von mindestens 0,001 mm ist nötig."},
      {"100000001", "Ein Versatz von mindestens 0,001 mm ist nötig."},
  };
  for (auto [text, outcome] : offsets)
    EXPECT_EQ(message(parse_offset_mm({"1", text, true})), outcome) << text;
  // The input is in millimetres, the result in metres.
  EXPECT_EQ(*parse_offset_mm({"1", "\u221212", true}), -0.012);
}

TEST(MoveCheck, RefusalsInOrder) {
  // The table keeps the higher storey's opening; the store image refuses a repeated number.
  auto twice = make_move_snapshot(house(true).document);
  EXPECT_EQ(twice->openings.at(125).storey, 2u);
  // The row moves 57, yet the repeated 125 stops it: the whole model is checked, not just the
  // openings named in the rows.
  EXPECT_EQ(message(check_opening_moves(*twice, rows({{"57", "10", true}}))), "Doppelte Gebäudekennung 125.");
  app::EditorState nameless = house();
  nameless.document.model.meta.uid.clear();
  EXPECT_EQ(message(check_opening_moves(*make_move_snapshot(nameless.document), rows({{"57", "10", true}}))),
            "Projekt-ID hat keinen gültigen Eintrag.");

  app::EditorState s = house();
  auto snap = make_move_snapshot(s.document);
  // Only one of the 81 rows is marked, so unmarked rows count towards the limit of 80 too.
  std::vector<MoveRow> many(81, MoveRow{"57", "10", false});
  many[0].marked = true;
  struct Case {
    std::vector<MoveRow> rows;
    std::string text;
  };
  // An unmarked row is not parsed, so "x" passes, but it still counts in the row number: the empty
  // one is reported as row 3. "57" and "#57" are the same opening. Window 57 spans 2 to 3 m on a
  // 10 m wall, so it can move 2000 mm back and 7000 mm forward, and -2000,01 is just outside.
  // Window 125 spans 1 to 2 m; 4500 mm brings it to 5.5 to 6.5 m, into door 58 at 6 to 7 m.
  const Case cases[] = {
      {many, "Höchstens 80 Zeilen gemeinsam prüfen."},
      {rows({{"x", "", false}, {"57", "10", true}, {"", "5", true}}),
       "Zeile 3   ·   Öffnungsnummer angeben."},
      {rows({{"57", "1e2", true}}), "#57   ·   Versatz in mm eingeben, bei Bedarf mit Minuszeichen."},
      {rows({{"99", "10", true}}), "#99 ist keine Öffnung im Modell."},
      {rows({{"57", "10", true}, {"#57", "20", true}}), "#57 nur einmal angeben."},
      {rows({{"57", "-2000,01", true}}),
       "#57 ragt über Wand #1 hinaus. Versatz zwischen -2000,0 und 7000,0 mm wählen."},
      {rows({{"57", "10", false}}), "Mindestens eine Zeile auswählen."},
      // Within the wall but onto door 58: the transaction's store image refuses it.
      {rows({{"125", "4500", true}}), "2. OG · Die Öffnungen 125 und 58 überlappen sich auf Wand 201."},
  };
  for (const Case& c : cases) EXPECT_EQ(message(check_opening_moves(*snap, c.rows)), c.text) << c.text;
  // Exactly at half width from the wall start passes the bound; the moved window's reveal then cuts the
  // corner wall, which the check of the opening on its wall reports.
  EXPECT_EQ(message(check_opening_moves(*snap, rows({{"57", "-2000", true}}))),
            "#57   ·   Laibung schneidet Wand W-04.");
}

TEST(MoveCheck, SeveralStoreysAsOneUndoableStep) {
  app::EditorState s = house();
  // Model and working list are kept separately because the undo has to restore both.
  const projekt::Book start = s.document.model;
  const Items start_items = s.document.items;
  auto snap = make_move_snapshot(s.document);
  auto preview = check_opening_moves(*snap, rows({{"57", "500", true}, {"58", "-250", true}}));
  ASSERT_TRUE(preview) << preview.error().text;
  const JournalStep& step = (*preview)->step;
  EXPECT_EQ(step.title, "Versatz");
  EXPECT_EQ(changed_item_count(step), 2u);
  // One entry for each storey touched, in rising order: storey 0 with window 57, then storey 2
  // with door 58.
  ASSERT_EQ(step.storey_changes.size(), 2u);
  EXPECT_EQ(step.storey_changes[1].level, 2u);
  // Window 57 was appended last on storey 0 and started at 2 m; 500 mm make it 2.5.
  EXPECT_EQ((*preview)->items.back().a.x, 2.5);
  // Index 4 follows the storey's four walls. The door started at 6 m and moves 250 mm towards the
  // wall start.
  EXPECT_EQ((*preview)->model.house->levels[2].plan->items[4].a.x, 5.75);  // door 58
  EXPECT_EQ(s.document.stamp.state, 0u);  // the editor is untouched by the check
  EXPECT_TRUE(gebaeude::models_equal(s.document.model, start));

  // Must be asked before the preview is installed: adopting it moves the state, and the same
  // snapshot is then out of date. A preview can therefore not be adopted twice.
  ASSERT_TRUE(snapshot_is_current(*snap, s));
  app::install_model_change(s, (*preview)->items, (*preview)->model, false, true);
  EXPECT_EQ(message(snapshot_is_current(*snap, s)),
            "Der Plan hat sich geändert. Versatz neu öffnen und prüfen.");
  // A single undo takes back the moves on both storeys, since they were recorded as one step.
  ASSERT_TRUE(std::holds_alternative<Done>(step_journal(s, false)));
  EXPECT_TRUE(grundlage::json::equal(s.document.model, start));
  EXPECT_TRUE(gebaeude::same_items(s.document.items, start_items));
  ASSERT_TRUE(std::holds_alternative<Done>(step_journal(s, true)));
  EXPECT_TRUE(grundlage::json::equal(s.document.model, (*preview)->model));
  EXPECT_TRUE(gebaeude::same_items(s.document.items, (*preview)->items));
  // The redone state is what the store image reads back.
  auto image = modellkern::abbild::roundtrip_model_image(s.document.items, s.document.model);
  ASSERT_TRUE(image) << image.error().text;
  EXPECT_TRUE(grundlage::json::equal(image->model, s.document.model));
  EXPECT_TRUE(gebaeude::same_items(image->working, s.document.items));
}

TEST(MoveOrder, TextsToRows) {
  app::EditorState s = house();
  auto snap = make_move_snapshot(s.document);
  // 57 a window, 58 a door; 125 (storey 2) is a window.
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> rows;  // empty: expect the message
    std::string message;
  };
  const std::string general =
      "Pro Öffnung Nummer, Abstand, Einheit und Richtung nennen. Zum Beispiel „Fenster 125 um 125 mm zum "
      "Wandende“.";
  // The rows carry millimetres as text, so 12,5 cm becomes "125" and 10 cm becomes "100". Towards
  // the wall start the offset is negative. A spoken minus together with the wall start stays
  // negative and is not turned round, while minus with the wall end is contradictory and refused.
  // Minus can also stand without a direction, as in the Italian order, but a plain distance
  // cannot. "Öffnung" fits either kind, whereas "Tür" must match the opening. A trailing comma or
  // an unknown last word spoils the whole order.
  const Case cases[] = {
      {"Versetze Fenster 125 um 125 mm zum Wandende und Fenster 57 um 175 mm zum Wandende.",
       {{"125", "125"}, {"57", "175"}},
       ""},
      {"Fenster 57 um 175 mm", {}, general},
      {"Fenster 57 um minus 175 mm zum Wandende", {}, general},
      {"Fenster 57 um minus 175 mm zum Wandanfang", {{"57", "-175"}}, ""},
      {"Tür 57 um 10 mm zum Wandende", {}, "Die genannte Art stimmt bei #57 nicht."},
      {"Öffnung 57 um 10 mm zum Wandende", {{"57", "10"}}, ""},
      {"Fenster 57 um 12,5 cm zum Wandende", {{"57", "125"}}, ""},
      {"Fenster 57 um 0,0004 mm zum Wandende", {}, general},
      {"Fenster 57 um 0 mm zum Wandende", {}, "Ein Versatz von mindestens 0,001 mm ist nötig."},
      {"Fenster 57 um 10 mm zum Wandende, Tür 58 um 10 mm zum Wandende", {{"57", "10"}, {"58", "10"}}, ""},
      {"Fenster 57 um 10 mm zum Wandende,", {}, general},
      {"sposta la finestra 57 di 10 cm verso fine parete e porta 58 di meno 5 mm",
       {{"57", "100"}, {"58", "-5"}},
       ""},
      {"Fenster 57 um 10 mm zum Wandende versetzen", {{"57", "10"}}, ""},
      {"Fenster 57 um 10 mm zum Wandende bitte", {}, general},
      {"Fenster 99 um 10 mm zum Wandende", {}, "#99 ist keine vorhandene Öffnung."},
      {"Fenster 57 um 1 mm zum Wandende und Fenster 57 um 2 mm zum Wandende",
       {},
       "Bis zu 80 verschiedene Öffnungen angeben."},
      {"", {}, general},
  };
  for (const Case& c : cases) {
    auto out = parse_move_order(c.text, *snap);
    // An empty row list marks a refusal, so the case is done once the message matches.
    if (c.rows.empty()) {
      EXPECT_EQ(message(out), c.message) << c.text;
      continue;
    }
    ASSERT_TRUE(out) << c.text << ": " << out.error().text;
    ASSERT_EQ(out->size(), c.rows.size()) << c.text;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ((*out)[i].number, c.rows[i].first) << c.text;
      EXPECT_EQ((*out)[i].offset, c.rows[i].second) << c.text;
      // Rows from an order arrive marked; the move check would otherwise pass over them.
      EXPECT_TRUE((*out)[i].marked);
    }
  }
  EXPECT_EQ(message(parse_move_order(std::string(8001, 'x'), *snap)), "Auftrag bitte kürzen.");
  // Measured as given: "ẞ" shrinks and "İ" grows when lower-cased.
  std::string sharp, dotted;
  // "ẞ" takes three bytes in UTF-8, so 2700 of them make 8100 and exceed the limit of 8000.
  // Lower-cased to "ß" they would be 5400 and slip through.
  for (int i = 0; i < 2700; ++i) sharp += "ẞ";
  // "İ" takes two bytes, so 4000 of them are exactly 8000. The blanks and line break added around
  // them below do not count, and neither does the growth from lower-casing.
  for (int i = 0; i < 4000; ++i) dotted += "İ";
  EXPECT_EQ(message(parse_move_order(sharp, *snap)), "Auftrag bitte kürzen.");
  EXPECT_NE(message(parse_move_order("  " + dotted + "\n", *snap)), "Auftrag bitte kürzen.");
  // Number and unit are separated even when written together, a semicolon becomes the joining word
  // "und", and a comma between digits becomes a decimal point.
  EXPECT_EQ(split_order_words("125mm; 12,5 #3"),
            (std::vector<std::string>{"125", "mm", "und", "12.5", "#", "3"}));
  // Full lower-casing, which knows the final sigma.
  EXPECT_EQ(split_order_words("ΟΔΟΣ 5"), (std::vector<std::string>{"οδος", "5"}));
  // One complete move is not enough here, although parse_move_order accepts a single one; it takes
  // at least two.
  EXPECT_TRUE(is_opening_move_order("Fenster 1 um 5 mm zum Wandende und Fenster 2 um 5 mm zum Wandende"));
  EXPECT_FALSE(is_opening_move_order("Fenster 1 um 5 mm zum Wandende"));

  // The dictated order goes through the same check as typed rows.
  auto ordered =
      parse_move_order("Fenster 57 um 500 mm zum Wandende und Tür 58 um 250 mm zum Wandanfang", *snap);
  ASSERT_TRUE(ordered);
  // "250 mm zum Wandanfang" arrives as -250, so these are the same two moves as in the undo test
  // above.
  auto preview = check_opening_moves(*snap, *ordered);
  ASSERT_TRUE(preview) << preview.error().text;
  EXPECT_EQ(changed_item_count((*preview)->step), 2u);
}

// The window tour's order on the sample house goes through the whole check.
TEST(MoveCheck, SampleOrderOnTheSampleHouse) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  // The store image needs a project identifier, which the sample does not set yet.
  if (sample->model.meta.uid.empty()) sample->model.meta.uid = ausgabe::Meta{}.uid;
  app::EditorState s;
  app::install_project(s, sample->working, sample->model, "Wohnhaus mit Anbau");
  // Taken after the project is installed, because the order parser looks up numbers and kinds in
  // the snapshot and the move check works on the same one.
  auto snap = make_move_snapshot(s.document);
  auto order = parse_move_order(
      "Versetze Fenster 125 um 125 mm zum Wandende und Fenster 57 um 175 mm zum Wandende.", *snap);
  ASSERT_TRUE(order) << order.error().text;
  auto preview = check_opening_moves(*snap, *order);
  // Passing means that both windows of the sample exist, stay on their walls after the move and
  // give a model the store image accepts. A change to the sample house that breaks one of these
  // fails here.
  ASSERT_TRUE(preview) << preview.error().text;
  EXPECT_EQ(changed_item_count((*preview)->step), 2u);
}

}  // namespace
