// The project row body: the three required keys, the storey structure's integer kind, exact bytes.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/modellkern/speicher/object_row.hpp"

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/project_row.hpp"
#include "ortval-plan/tests/daten/projekt/book_text.hpp"

namespace {
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::modellkern::speicher::Header;

const Row rows[] = {
    {"default_document_one_empty_storey",
     outcome<Header>,
     R"({"book": {}, "levels": [[]], "other": []})",
     R"({"book":)" ORTVAL_DEFAULT_BOOK R"(,"levels":[[]],"other":[]})"},
    {"array_form",
     outcome<Header>,
     R"([{}, [[1, 2], [3]], [{"slot": "item/1", "kind": "WALL", "token": "item/1"}]])",
     R"({"book":)" ORTVAL_DEFAULT_BOOK
     R"(,"levels":[[1,2],[3]],"other":[{"slot":"item/1","kind":"WALL","token":"item/1"}]})"},
    {"unknown_key",
     outcome<Header>,
     R"({"book": {}, "levels": [], "other": [], "note": 1})",
     "unknown field `note`, expected one of `book`, `levels`, `other` at line 1 column 46"},
    {"missing_other",
     outcome<Header>,
     R"({"book": {}, "levels": []})",
     "missing field `other` at line 1 column 26"},
    {"missing_book",
     outcome<Header>,
     R"({"levels": [], "other": []})",
     "missing field `book` at line 1 column 27"},
    {"fractional_id",
     outcome<Header>,
     R"({"book": {}, "levels": [[1, 2.5]], "other": []})",
     "invalid type: floating point `2.5`, expected u32 at line 1 column 31"},
    {"two_elements",
     outcome<Header>,
     "[{}, []]",
     "invalid length 2, expected struct Header with 3 elements at line 1 column 8"},
};
ORTVAL_RECORD_ROWS(ProjectRowForms, rows);

// The background open's preview reads only the house of a project body and only the item of an object body:
// anything else at either level is skipped, even what the full readers would refuse.
TEST(BodyPreview, HouseAndItemAlone) {
  using namespace ortval::modellkern::speicher;
  auto house =
      read_body_house(R"({"note":1,"book":{"walls":"kein Abschnitt","house":{"active":0,"levels":[],"roof":)"
                      R"({"outline":[],"slab":0.25,"finish":0,"top":0,"screed":0}}},"levels":7})");
  ASSERT_TRUE(house);
  ASSERT_TRUE(*house);
  EXPECT_EQ((*house)->roof.slab, 0.25);
  EXPECT_FALSE(read_body_house(R"({"book":{}})").value());
  EXPECT_EQ(read_body_house("[]").error().text,
            "invalid length 0, expected struct Header with 1 element at line 1 column 2");
  EXPECT_EQ(read_body_house(R"("Haus")").error().text,
            "invalid type: string \"Haus\", expected struct Header at line 1 column 6");
  auto item = read_body_item(R"({"parameters":{"unbekannt":1},"item":{"kind":"door"}})");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->height, 2.1);
  EXPECT_FALSE(read_body_item(R"({"item":{"kind":"tor"}})"));
}

}  // namespace
