// Clip and rejection reason of a photo series: read forms, spellings and written bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ortval-plan/src/bildserie/serie.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::bildserie;
using Reason = std::optional<Rejection>;

// Gives back either the rewritten text or the error message, so one expected string per row covers
// both outcomes. The rewritten text shows the normal form, whatever spelling was read.
template <class T>
std::string reread(std::string_view text) {
  auto r = json::read<T>(text);
  if (!r) return r.error().text;
  return json::write(*r).value();
}

// `run` is a plain function pointer: each row picks its type through an instance of `reread`, and
// clips and reasons share one table.
struct Row {
  const char* name;
  std::string (*run)(std::string_view);
  const char* input;
  const char* expected;
};
// GoogleTest finds this function by the argument's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

class SeriesForms : public ::testing::TestWithParam<Row> {};
TEST_P(SeriesForms, ReadThenWritten) {
  const Row& r = GetParam();
  EXPECT_EQ(r.run(r.input), r.expected) << "input: " << r.input;
}

// Columns count from 1 and point to where reading stopped: for `{"start": 1}` the missing field is
// noticed at the closing brace, column 12. Object keys may come in any order and are written with
// `start` first; an array is read in that same order.
const Row rows[] = {
    {"clip_object", reread<Clip>, R"({"fps": 2, "start": 120})", R"({"start":120,"fps":2})"},
    {"clip_array", reread<Clip>, "[0, 30]", R"({"start":0,"fps":30})"},
    {"clip_missing_fps", reread<Clip>, R"({"start": 1})", "missing field `fps` at line 1 column 12"},
    {"clip_unknown_key",
     reread<Clip>,
     R"({"start": 1, "fps": 2, "end": 3})",
     "unknown field `end`, expected `start` or `fps` at line 1 column 28"},
    {"clip_negative",
     reread<Clip>,
     "[-1, 2]",
     "invalid value: integer `-1`, expected u32 at line 1 column 3"},
    {"kept_photo", reread<Reason>, "null", "null"},
    {"blurred_photo", reread<Reason>, R"("Blur")", R"("Blur")"},
    {"unit_object", reread<Reason>, R"({"Overlap": null})", R"("Overlap")"},
    {"lower_case",
     reread<Reason>,
     R"("blur")",
     "unknown variant `blur`, expected one of `Manual`, `Blur`, `Contrast`, `Few`, `Same`, `Overlap` at line "
     "1 "
     "column 6"},
    {"object_with_value",
     reread<Reason>,
     R"({"Few": 3})",
     "invalid type: integer `3`, expected unit at line 1 column 9"},
    {"number", reread<Reason>, "2", "expected value at line 1 column 1"},
    {"second_member", reread<Reason>, R"({"Same": null, "Few": null})", "expected value at line 1 column 14"},
};
// The names become parts of the test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, SeriesForms, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SeriesWriting, PrettyAndEveryReason) {
  EXPECT_EQ(json::write_pretty(Clip{7, 25}).value(), "{\n  \"start\": 7,\n  \"fps\": 25\n}");
  const char* names[] = {"\"Manual\"", "\"Blur\"", "\"Contrast\"", "\"Few\"", "\"Same\"", "\"Overlap\""};
  // The codes 0 to 5 index the list of names, which pins the numeric order of the reasons along
  // with their spelling.
  for (int code = 0; code < 6; ++code) {
    Reason r = static_cast<Rejection>(code);
    EXPECT_EQ(json::write(r).value(), names[code]);
    // A reason is a bare string, so the indented form adds nothing.
    EXPECT_EQ(json::write_pretty(r).value(), names[code]);
    EXPECT_EQ(json::read<Reason>(names[code]).value(), r);
  }
}

}  // namespace
