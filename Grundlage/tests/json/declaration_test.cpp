// The declaration shape record authors use, read and written end to end.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace json = grundlage::json;

namespace {
struct Pt {
  double x{}, y{};
};
struct Plate {
  std::vector<Pt> outline;
  double slab{}, finish{};
  std::optional<std::string> note;
};
enum class Kind { wall, door };
}  // namespace

template <>
inline constexpr auto grundlage::json::record<Pt> = fields("Pt", field("x", &Pt::x), field("y", &Pt::y));
template <>
inline constexpr auto grundlage::json::record<Plate> = fields(
    "Plate", field("outline", &Plate::outline, empty_default), field("slab", &Plate::slab),
    field("finish", &Plate::finish, empty_default, omit_if_empty), field("note", &Plate::note, omit_if_none));
template <>
inline constexpr auto grundlage::json::enumeration<Kind> = names<Kind>("Kind", {{Kind::wall, "wall"},
                                                                                {Kind::door, "door"}});

namespace ns {
// A record in another namespace declares itself beside the struct.
struct Tag {
  Kind kind{};
  std::uint32_t n{};
};
constexpr auto json_record(const Tag*) {
  return json::fields("Tag", json::field("kind", &Tag::kind), json::field("n", &Tag::n));
}
}  // namespace ns

// A hand-written form: an angle read from degrees or from {"deg": ...}, written as degrees.
struct Angle {
  double deg{};
  friend bool operator==(const Angle&, const Angle&) = default;
};
constexpr auto json_record(const Angle*) {
  return json::fields("Angle", json::field("deg", &Angle::deg));
}
template <>
struct grundlage::json::codec<Angle> {
  static bool read(Reader& r, Angle& out) {
    r.skip_ws();
    if (r.peek() == '{' || r.peek() == '[') return read_record(r, out);
    return r.read_f64(out.deg);
  }
  static bool write(Writer& w, const Angle& v) { return w.f64(v.deg); }
};
struct Turn {
  std::vector<Angle> angles;
  json::usize count{};
};
constexpr auto json_record(const Turn*) {
  return json::fields("Turn", json::field("angles", &Turn::angles), json::field("count", &Turn::count));
}

TEST(JsonDeclaration, HandWrittenFormsUseTheReaderAndWriter) {
  auto t = json::read<Turn>(R"({"angles":[90,{"deg":45},[30]],"count":3})");
  ASSERT_TRUE(t) << t.error().text;
  EXPECT_EQ(t->angles, (std::vector<Angle>{{90}, {45}, {30}}));
  EXPECT_EQ(json::write(*t).value(), R"({"angles":[90.0,45.0,30.0],"count":3})");
  EXPECT_EQ(json::write(json::to_value(*t)), R"({"angles":[90.0,45.0,30.0],"count":3})");
  EXPECT_EQ(json::read<Turn>(R"({"angles":[{"deg":1,"x":0}],"count":3})").error().text,
            "unknown field `x`, expected `deg` at line 1 column 23");
  EXPECT_EQ(json::read<Turn>(R"({"angles":[],"count":-3})").error().text,
            "invalid value: integer `-3`, expected usize at line 1 column 23");
  EXPECT_EQ(json::debug_text(*t), R"({"angles":[90.0,45.0,30.0],"count":3})");
}

TEST(JsonDeclaration, ReadsAndWritesADeclaredRecord) {
  auto p = json::read<Plate>(R"({"outline": [[1, 2], {"x": 3.5, "y": -1}], "slab": 0.25})");
  ASSERT_TRUE(p) << p.error().text;
  ASSERT_EQ(p->outline.size(), 2u);
  EXPECT_EQ(p->outline[1].x, 3.5);
  EXPECT_EQ(json::write(*p).value(), R"({"outline":[{"x":1.0,"y":2.0},{"x":3.5,"y":-1.0}],"slab":0.25})");
  auto t = json::read<ns::Tag>(R"(["door", 7])");
  ASSERT_TRUE(t) << t.error().text;
  EXPECT_EQ(t->kind, Kind::door);
  EXPECT_EQ(json::write(*t).value(), R"({"kind":"door","n":7})");
}
