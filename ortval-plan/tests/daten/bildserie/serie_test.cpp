// Clip and rejection reason of a photo series: read forms, spellings and written bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/bildserie/serie.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::bildserie;
using Reason = std::optional<Rejection>;

using grundlage::testing::outcome;
using grundlage::testing::Row;

const Row rows[] = {
    {"clip_object", outcome<Clip>, R"({"fps": 2, "start": 120})", R"({"start":120,"fps":2})"},
    {"clip_array", outcome<Clip>, "[0, 30]", R"({"start":0,"fps":30})"},
    {"clip_missing_fps", outcome<Clip>, R"({"start": 1})", "missing field `fps` at line 1 column 12"},
    {"clip_unknown_key",
     outcome<Clip>,
     R"({"start": 1, "fps": 2, "end": 3})",
     "unknown field `end`, expected `start` or `fps` at line 1 column 28"},
    {"clip_negative",
     outcome<Clip>,
     "[-1, 2]",
     "invalid value: integer `-1`, expected u32 at line 1 column 3"},
    {"kept_photo", outcome<Reason>, "null", "null"},
    {"blurred_photo", outcome<Reason>, R"("Blur")", R"("Blur")"},
    {"unit_object", outcome<Reason>, R"({"Overlap": null})", R"("Overlap")"},
    {"lower_case",
     outcome<Reason>,
     R"("blur")",
     "unknown variant `blur`, expected one of `Manual`, `Blur`, `Contrast`, `Few`, `Same`, `Overlap` at line "
     "1 "
     "column 6"},
    {"object_with_value",
     outcome<Reason>,
     R"({"Few": 3})",
     "invalid type: integer `3`, expected unit at line 1 column 9"},
    {"number", outcome<Reason>, "2", "expected value at line 1 column 1"},
    {"second_member",
     outcome<Reason>,
     R"({"Same": null, "Few": null})",
     "expected value at line 1 column 13"},
};
ORTVAL_RECORD_ROWS(SeriesForms, rows);

TEST(SeriesWriting, PrettyAndEveryReason) {
  EXPECT_EQ(json::write_pretty(Clip{7, 25}).value(), "{\n  \"start\": 7,\n  \"fps\": 25\n}");
  const char* names[] = {"\"Manual\"", "\"Blur\"", "\"Contrast\"", "\"Few\"", "\"Same\"", "\"Overlap\""};
  for (int code = 0; code < 6; ++code) {
    Reason r = static_cast<Rejection>(code);
    EXPECT_EQ(json::write(r).value(), names[code]);
    EXPECT_EQ(json::write_pretty(r).value(), names[code]);
    EXPECT_EQ(json::read<Reason>(names[code]).value(), r);
  }
}

}  // namespace
