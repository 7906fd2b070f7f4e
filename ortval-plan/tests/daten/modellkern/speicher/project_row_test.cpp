// The project row body: the three required keys, the storey structure's integer kind, exact bytes.
#include <gtest/gtest.h>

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

}  // namespace
