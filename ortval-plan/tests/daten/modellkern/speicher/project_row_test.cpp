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
            "invalid length 0, expected struct Header with 3 elements at line 1 column 2");
  EXPECT_EQ(read_body_house(R"("Haus")").error().text,
            "invalid type: string \"Haus\", expected struct Header at line 1 column 6");

  // The array forms: [book, levels, other] with the house at its place among the 37 sections; the sections
  // before it are passed over for their syntax only.
  std::string before_house;
  for (int i = 0; i < 32; ++i) before_house += R"({"x":[1e999]},)";
  const std::string house_text =
      R"({"active":0,"levels":[],"roof":{"outline":[],"slab":0.3,"finish":0,"top":0,"screed":0}})";
  auto from_array =
      read_body_house("[[" + before_house + house_text + R"(,{},{},{},[]], [[1]], "kein Eintrag"])");
  ASSERT_TRUE(from_array) << from_array.error().text;
  ASSERT_TRUE(*from_array);
  EXPECT_EQ((*from_array)->roof.slab, 0.3);
  EXPECT_FALSE(read_body_house("[[{}, {}], [], []]").value());
  EXPECT_EQ(read_body_house("[[" + before_house + house_text + ",{},{},{},[],1]]").error().text,
            "trailing characters at line 1 column " +
                std::to_string(2 + before_house.size() + house_text.size() + 14));
  EXPECT_EQ(read_body_house("[{}, [], [], 4]").error().text, "trailing characters at line 1 column 14");
  EXPECT_FALSE(read_body_house("[[" + before_house + R"("Haus"]])"));

  auto item = read_body_item(R"({"parameters":{"unbekannt":1},"item":{"kind":"door"}})");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->height, 2.1);
  EXPECT_FALSE(read_body_item(R"({"item":{"kind":"tor"}})"));
}

}  // namespace
