// Build-up change notes: defaults and omissions, skipped keys, strict booleans and the array form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/detail/note.hpp"

namespace {
namespace json = grundlage::json;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::detail::Note;

// The measures are in written form, so the rows can expect exactly the text they pass in.
const std::string kSpec =
    R"({"concrete":false,"wood":false,"core":175.0,"insulation":160.0,"inside":15.0,"outside":10.0,)"
    R"("frame":82.0,"recess":155.0,"gap":12.0,"overlap":28.0,"projection":45.0,"slope":5.0,"glass":44.0,)"
    R"("slab":220.0,"screed":60.0,"impact":35.0,"finish":15.0,"perimeter":140.0,"ground":180.0})";
const std::string kBasis =
    R"({"id":5,"wall":1,"width":1260.0,"height":1500.0,"sill":900.0,"wall_height":2750.0,"thickness":365.0,)"
    R"("length":4000.0,"area":9.11,"members":[]})";
// Everything after `suggested`, in declaration order.
const std::string kTail = R"("index":3,"id":5,"wall":1,"changes":["Dämmung 160 → 200 mm"],"request":"",)"
                          R"("reason":"","check":"Anschluss prüfen","ai":true,"edited":false,"source":)" +
                          kBasis + R"(,"after":)" + kSpec + "}";
// The plain written form: `suggested` appears as null, while an empty `origin` is left out
// altogether.
const std::string kPlain = R"({"suggested":null,)" + kTail;
// The same values as in `kTail`, without keys or brackets. They are eleven elements, and the rows
// put `origin` and `suggested` in front to reach thirteen.
const std::string kTailValues =
    R"(3,5,1,["Dämmung 160 → 200 mm"],"","","Anschluss prüfen",true,false,)" + kBasis + "," + kSpec;

// The row with twelve elements cuts at the last `,{`, which is the start of `after`, because the
// detail text contains no nested object. Adding one to `kSpec` would move that cut. A note skips
// unknown keys, yet refuses a known key given twice. When several fields are absent, the first in
// declaration order is named: `check`, although `ai` and others are absent too. An error inside
// `after` fails the whole note.
const Row rows[] = {
    {"without_origin_and_suggestion", outcome<Note>, "{" + kTail, kPlain},
    {"suggestion_null", outcome<Note>, kPlain, kPlain},
    {"extra_key_skipped", outcome<Note>, R"({"shown":{"at":[1,2]},)" + kTail, kPlain},
    {"origin_and_suggestion_kept",
     outcome<Note>,
     R"({"origin":["KI-Auftrag","Modell m"],"suggested":)" + kSpec + "," + kTail,
     R"({"origin":["KI-Auftrag","Modell m"],"suggested":)" + kSpec + "," + kTail},
    {"array_thirteen", outcome<Note>, R"([[],null,)" + kTailValues + "]", kPlain},
    {"array_twelve",
     outcome<Note>,
     R"([[],null,)" + kTailValues.substr(0, kTailValues.rfind(",{")) + "]",
     "invalid length 12, expected struct Note with 13 elements at line 1 column 222"},
    {"missing_check",
     outcome<Note>,
     R"({"index":1,"id":1,"wall":1,"changes":[],"request":"","reason":""})",
     "missing field `check` at line 1 column 65"},
    {"ai_number",
     outcome<Note>,
     R"({"ai":1})",
     "invalid type: integer `1`, expected a boolean at line 1 column 7"},
    {"ai_text",
     outcome<Note>,
     R"({"ai":"true"})",
     "invalid type: string \"true\", expected a boolean at line 1 column 12"},
    {"index_twice", outcome<Note>, R"({"index":1,"index":2})", "duplicate field `index` at line 1 column 18"},
    {"not_record", outcome<Note>, "null", "invalid type: null, expected struct Note at line 1 column 4"},
    {"bad_after_fails_note",
     outcome<Note>,
     R"({"suggested":null,"after":{"core":"x"}})",
     "invalid type: string \"x\", expected f32 at line 1 column 37"},
};
ORTVAL_RECORD_ROWS(NoteRows, rows);

TEST(NoteForms, HistoryListAndTree) {
  std::vector<Note> history = json::read<std::vector<Note>>("[" + kPlain + "," + kPlain + "]").value();
  ASSERT_EQ(history.size(), 2u);
  // Reading the indented text of the list and comparing it covers both notes and their nested
  // records.
  EXPECT_EQ(json::read<std::vector<Note>>(json::write_pretty(history).value()).value(), history);
  // The value tree sorts its keys, so `after` comes first and `wall` last, unlike the declaration
  // order of the direct writer. The area is stored as a 32-bit float and widened to double in the
  // tree, which is why 9.11 appears as 9.109999656677246. The two cuts of 26 characters match the
  // lengths of the expected pieces.
  std::string tree = json::write(json::to_value(history[0]));
  EXPECT_EQ(tree.substr(0, 26), R"({"after":{"concrete":false)");
  EXPECT_NE(tree.find(R"("request":"","source":{"area":9.109999656677246)"), std::string::npos);
  EXPECT_EQ(tree.substr(tree.size() - 26), R"("suggested":null,"wall":1})");
}

}  // namespace
