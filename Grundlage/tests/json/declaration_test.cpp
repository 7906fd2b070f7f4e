// The declaration shape record authors use, read and written end to end.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace json = grundlage::json;

namespace {
// Read from an object or from an array of its two numbers.
struct Pt {
  double x{}, y{};
};
// Has one field for each way of being absent: outline may be missing when read, finish is also
// left out when written empty, and note is left out when it has no value.
struct Plate {
  std::vector<Pt> outline;
  double slab{}, finish{};
  std::optional<std::string> note;
};
enum class Kind { wall, door };
}  // namespace

// The order of the fields is the order of the written keys and of the elements in the array form.
// After the qualified name, the initializer is looked up inside grundlage::json, so fields and
// field need no prefix.
template <>
inline constexpr auto grundlage::json::record<Pt> = fields("Pt", field("x", &Pt::x), field("y", &Pt::y));
// Slab has no option and so must be given. Finish needs both of its options: empty_default accepts
// text without it, omit_if_empty keeps a zero out of the output.
template <>
inline constexpr auto grundlage::json::record<Plate> = fields(
    "Plate", field("outline", &Plate::outline, empty_default), field("slab", &Plate::slab),
    field("finish", &Plate::finish, empty_default, omit_if_empty), field("note", &Plate::note, omit_if_none));
// Enum values travel as these names, not as numbers.
template <>
inline constexpr auto grundlage::json::enumeration<Kind> = names<Kind>("Kind", {{Kind::wall, "wall"},
                                                                                {Kind::door, "door"}});

namespace ns {
// A record in another namespace declares itself beside the struct.
struct Tag {
  Kind kind{};
  std::uint32_t n{};
};
// The pointer is never read; its type alone selects the overload. The function stands in ns so
// that argument-dependent lookup finds it through Tag.
constexpr auto json_record(const Tag*) {
  return json::fields("Tag", json::field("kind", &Tag::kind), json::field("n", &Tag::n));
}
}  // namespace ns

// A hand-written form: an angle read from degrees or from {"deg": ...}, written as degrees.
struct Angle {
  // The comparison is there for the vectors of angles the test compares.
  double deg{};
  friend bool operator==(const Angle&, const Angle&) = default;
};
// Still needed beside the codec below: read_record uses it for the object and array forms, and it
// supplies the names in error messages and debug text.
constexpr auto json_record(const Angle*) {
  return json::fields("Angle", json::field("deg", &Angle::deg));
}
// Replaces the record form of Angle in both directions. The specialization must stand before the
// first use that would instantiate codec<Angle>, so it comes ahead of Turn and the tests.
template <>
struct grundlage::json::codec<Angle> {
  // Chooses the form by the first character: {"deg":45} and [30] go to the record reader, 90 is
  // read as a plain number. A failed read returns false and leaves its error with the reader.
  static bool read(Reader& r, Angle& out) {
    // Without this, a blank before a brace would be what peek sees, and the object would be read
    // as a number.
    r.skip_ws();
    if (r.peek() == '{' || r.peek() == '[') return read_record(r, out);
    return r.read_f64(out.deg);
  }
  static bool write(Writer& w, const Angle& v) { return w.f64(v.deg); }
};
// Holds angles inside a vector, so the test shows that the codec is also used for elements.
struct Turn {
  std::vector<Angle> angles;
  // A size, so negative input is refused instead of wrapping to a huge number.
  json::usize count{};
};
constexpr auto json_record(const Turn*) {
  return json::fields("Turn", json::field("angles", &Turn::angles), json::field("count", &Turn::count));
}

TEST(JsonDeclaration, HandWrittenFormsUseTheReaderAndWriter) {
  // One element for each accepted form: plain number, object and one-element array.
  auto t = json::read<Turn>(R"({"angles":[90,{"deg":45},[30]],"count":3})");
  ASSERT_TRUE(t) << t.error().text;
  EXPECT_EQ(t->angles, (std::vector<Angle>{{90}, {45}, {30}}));
  EXPECT_EQ(json::write(*t).value(), R"({"angles":[90.0,45.0,30.0],"count":3})");
  // Going through a value tree must give the same text, so the hand-written form applies there
  // too.
  EXPECT_EQ(json::write(json::to_value(*t)), R"({"angles":[90.0,45.0,30.0],"count":3})");
  // An unknown key is reported at its closing quote, here the 23rd character.
  EXPECT_EQ(json::read<Turn>(R"({"angles":[{"deg":1,"x":0}],"count":3})").error().text,
            "unknown field `x`, expected `deg` at line 1 column 23");
  EXPECT_EQ(json::read<Turn>(R"({"angles":[],"count":-3})").error().text,
            "invalid value: integer `-3`, expected usize at line 1 column 23");
  // Debug text follows the declaration, not the codec: it shows Angle with its field although JSON
  // holds only the number.
  EXPECT_EQ(json::debug_text(*t),
            "Turn { angles: [Angle { deg: 90.0 }, Angle { deg: 45.0 }, Angle { deg: 30.0 }], count: 3 }");
}

// A usize compares with every integer type as the plain size would, literals and negative numbers included,
// on both sides of the operator.
TEST(JsonDeclaration, UsizeComparesWithIntegersAsTheSizeWould) {
  // Being constexpr, it lets every comparison below be checked while compiling; a wrong one stops
  // the build.
  constexpr json::usize three{3};
  static_assert(three == 3 && 3 == three && three != 4 && three <= 3 && three < 4u && 2 < three);
  static_assert(three == std::size_t{3} && three > std::uint8_t{2} && three >= std::int64_t{3});
  // -1 converts to the largest size, as with std::size_t.
  static_assert(three < -1 && json::usize{SIZE_MAX} == -1);
  // Two sizes must also compare with each other without becoming ambiguous beside the integer
  // overloads.
  static_assert(three == json::usize{3} && json::usize{2} < three);
  SUCCEED();
}

TEST(JsonDeclaration, ReadsAndWritesADeclaredRecord) {
  // The first point is in array form, the second in object form; finish and note are missing,
  // which must not fail.
  auto p = json::read<Plate>(R"({"outline": [[1, 2], {"x": 3.5, "y": -1}], "slab": 0.25})");
  ASSERT_TRUE(p) << p.error().text;
  ASSERT_EQ(p->outline.size(), 2u);
  EXPECT_EQ(p->outline[1].x, 3.5);
  // Both points are written as objects whatever form they were read from, whole doubles get .0,
  // and the empty finish and note are gone.
  EXPECT_EQ(json::write(*p).value(), R"({"outline":[{"x":1.0,"y":2.0},{"x":3.5,"y":-1.0}],"slab":0.25})");
  // The array form fills the fields in declared order: door goes to kind, 7 to n.
  auto t = json::read<ns::Tag>(R"(["door", 7])");
  ASSERT_TRUE(t) << t.error().text;
  EXPECT_EQ(t->kind, Kind::door);
  EXPECT_EQ(json::write(*t).value(), R"({"kind":"door","n":7})");
}

// Read through another record: a size given or not, and the record in memory with the size filled in.
struct GivenSize {
  // Optional so that a missing or null size can be told from a given 0.
  std::optional<double> w;
  std::string name;
};
// With record_default a missing name is no error and stays empty, as the item {"w":null} shows.
constexpr auto json_record(const GivenSize*) {
  return json::fields("GivenSize",
                      json::record_default,
                      json::field("w", &GivenSize::w),
                      json::field("name", &GivenSize::name));
}
// The form the program works with: here the size always has a value, so it is written every time.
struct Sized {
  double w{};
  std::string name;
  friend bool operator==(const Sized&, const Sized&) = default;
};
// Fills in 1.5 only where no size was given; a given 0 stays 0.
Sized sized_from_given(const GivenSize& g) {
  return {g.w.value_or(1.5), g.name};
}
// Reading parses a GivenSize and converts it with the function; the fields listed here serve the
// writing. Both records must use the same keys, or written text could not be read back.
constexpr auto json_record(const Sized*) {
  return json::fields("Sized",
                      json::read_through<GivenSize>(sized_from_given),
                      json::field("w", &Sized::w),
                      json::field("name", &Sized::name));
}
// Puts Sized into a vector and an optional, so that reading through is tested below the top level
// as well.
struct Shelf {
  std::vector<Sized> items;
  std::optional<Sized> top;
};
constexpr auto json_record(const Shelf*) {
  return json::fields("Shelf", json::field("items", &Shelf::items), json::field("top", &Shelf::top));
}

TEST(JsonDeclaration, ReadThroughAnotherRecordWritesByItsOwn) {
  // The items lack a size, give both values as an array, and give null; top gives 0, which must
  // not turn into 1.5.
  auto s = json::read<Shelf>(R"({"items":[{"name":"a"},[2,"b"],{"w":null}],"top":{"w":0}})");
  ASSERT_TRUE(s) << s.error().text;
  EXPECT_EQ(s->items, (std::vector<Sized>{{1.5, "a"}, {2, "b"}, {1.5, ""}}));
  EXPECT_EQ(s->top, (Sized{0, ""}));
  std::string text = json::write(*s).value();
  EXPECT_EQ(text,
            R"({"items":[{"w":1.5,"name":"a"},{"w":2.0,"name":"b"},{"w":1.5,"name":""}],"top":)"
            R"({"w":0.0,"name":""}})");
  // After the first write the sizes are explicit, so reading and writing again changes nothing.
  EXPECT_EQ(json::write(json::read<Shelf>(text).value()).value(), text);
  // The messages are those of the reading form.
  EXPECT_EQ(json::read<Sized>(R"({"x":1})").error().text,
            "unknown field `x`, expected `w` or `name` at line 1 column 4");
  // The message names GivenSize, the record that is parsed, although the caller asked for a Shelf
  // of Sized.
  EXPECT_EQ(json::read<Shelf>(R"({"items":[5]})").error().text,
            "invalid type: integer `5`, expected struct GivenSize at line 1 column 11");
  // Two fields take two elements, so the third, at column 8, is refused.
  EXPECT_EQ(json::read<Sized>(R"([1,"a",3])").error().text, "trailing characters at line 1 column 8");
  // The public piece reads through as well, and leaves its target as it was when the read fails.
  Sized kept{7, "k"};
  json::Reader bad(R"({"w":"x"})");
  EXPECT_FALSE(json::read_value(bad, kept));
  EXPECT_EQ(kept, (Sized{7, "k"}));
  // Reading replaces the target as a whole: the missing size becomes 1.5 and does not keep the old
  // 7.
  json::Reader good(R"({"name":"g"})");
  ASSERT_TRUE(json::read_record(good, kept));
  EXPECT_EQ(kept, (Sized{1.5, "g"}));
}

// More fields than one 64-bit word of seen flags.
struct Wide {
  // Fields f0 to f63 fill the first word of flags; f64 to f69 need a second one.
  int f0{};
  int f1{};
  int f2{};
  int f3{};
  int f4{};
  int f5{};
  int f6{};
  int f7{};
  int f8{};
  int f9{};
  int f10{};
  int f11{};
  int f12{};
  int f13{};
  int f14{};
  int f15{};
  int f16{};
  int f17{};
  int f18{};
  int f19{};
  int f20{};
  int f21{};
  int f22{};
  int f23{};
  int f24{};
  int f25{};
  int f26{};
  int f27{};
  int f28{};
  int f29{};
  int f30{};
  int f31{};
  int f32{};
  int f33{};
  int f34{};
  int f35{};
  int f36{};
  int f37{};
  int f38{};
  int f39{};
  int f40{};
  int f41{};
  int f42{};
  int f43{};
  int f44{};
  int f45{};
  int f46{};
  int f47{};
  int f48{};
  int f49{};
  int f50{};
  int f51{};
  int f52{};
  int f53{};
  int f54{};
  int f55{};
  int f56{};
  int f57{};
  int f58{};
  int f59{};
  int f60{};
  int f61{};
  int f62{};
  int f63{};
  int f64{};
  int f65{};
  int f66{};
  int f67{};
  int f68{};
  int f69{};
};
// Only f69 lacks empty_default, so the one required field has its flag in the second word.
constexpr auto json_record(const Wide*) {
  return json::fields("Wide",
                      json::field("f0", &Wide::f0, json::empty_default),
                      json::field("f1", &Wide::f1, json::empty_default),
                      json::field("f2", &Wide::f2, json::empty_default),
                      json::field("f3", &Wide::f3, json::empty_default),
                      json::field("f4", &Wide::f4, json::empty_default),
                      json::field("f5", &Wide::f5, json::empty_default),
                      json::field("f6", &Wide::f6, json::empty_default),
                      json::field("f7", &Wide::f7, json::empty_default),
                      json::field("f8", &Wide::f8, json::empty_default),
                      json::field("f9", &Wide::f9, json::empty_default),
                      json::field("f10", &Wide::f10, json::empty_default),
                      json::field("f11", &Wide::f11, json::empty_default),
                      json::field("f12", &Wide::f12, json::empty_default),
                      json::field("f13", &Wide::f13, json::empty_default),
                      json::field("f14", &Wide::f14, json::empty_default),
                      json::field("f15", &Wide::f15, json::empty_default),
                      json::field("f16", &Wide::f16, json::empty_default),
                      json::field("f17", &Wide::f17, json::empty_default),
                      json::field("f18", &Wide::f18, json::empty_default),
                      json::field("f19", &Wide::f19, json::empty_default),
                      json::field("f20", &Wide::f20, json::empty_default),
                      json::field("f21", &Wide::f21, json::empty_default),
                      json::field("f22", &Wide::f22, json::empty_default),
                      json::field("f23", &Wide::f23, json::empty_default),
                      json::field("f24", &Wide::f24, json::empty_default),
                      json::field("f25", &Wide::f25, json::empty_default),
                      json::field("f26", &Wide::f26, json::empty_default),
                      json::field("f27", &Wide::f27, json::empty_default),
                      json::field("f28", &Wide::f28, json::empty_default),
                      json::field("f29", &Wide::f29, json::empty_default),
                      json::field("f30", &Wide::f30, json::empty_default),
                      json::field("f31", &Wide::f31, json::empty_default),
                      json::field("f32", &Wide::f32, json::empty_default),
                      json::field("f33", &Wide::f33, json::empty_default),
                      json::field("f34", &Wide::f34, json::empty_default),
                      json::field("f35", &Wide::f35, json::empty_default),
                      json::field("f36", &Wide::f36, json::empty_default),
                      json::field("f37", &Wide::f37, json::empty_default),
                      json::field("f38", &Wide::f38, json::empty_default),
                      json::field("f39", &Wide::f39, json::empty_default),
                      json::field("f40", &Wide::f40, json::empty_default),
                      json::field("f41", &Wide::f41, json::empty_default),
                      json::field("f42", &Wide::f42, json::empty_default),
                      json::field("f43", &Wide::f43, json::empty_default),
                      json::field("f44", &Wide::f44, json::empty_default),
                      json::field("f45", &Wide::f45, json::empty_default),
                      json::field("f46", &Wide::f46, json::empty_default),
                      json::field("f47", &Wide::f47, json::empty_default),
                      json::field("f48", &Wide::f48, json::empty_default),
                      json::field("f49", &Wide::f49, json::empty_default),
                      json::field("f50", &Wide::f50, json::empty_default),
                      json::field("f51", &Wide::f51, json::empty_default),
                      json::field("f52", &Wide::f52, json::empty_default),
                      json::field("f53", &Wide::f53, json::empty_default),
                      json::field("f54", &Wide::f54, json::empty_default),
                      json::field("f55", &Wide::f55, json::empty_default),
                      json::field("f56", &Wide::f56, json::empty_default),
                      json::field("f57", &Wide::f57, json::empty_default),
                      json::field("f58", &Wide::f58, json::empty_default),
                      json::field("f59", &Wide::f59, json::empty_default),
                      json::field("f60", &Wide::f60, json::empty_default),
                      json::field("f61", &Wide::f61, json::empty_default),
                      json::field("f62", &Wide::f62, json::empty_default),
                      json::field("f63", &Wide::f63, json::empty_default),
                      json::field("f64", &Wide::f64, json::empty_default),
                      json::field("f65", &Wide::f65, json::empty_default),
                      json::field("f66", &Wide::f66, json::empty_default),
                      json::field("f67", &Wide::f67, json::empty_default),
                      json::field("f68", &Wide::f68, json::empty_default),
                      json::field("f69", &Wide::f69));
}

TEST(JsonDeclaration, RecordsBeyondSixtyFourFields) {
  // Out of declared order and from both words: 1 + 3 + 7 gives 11.
  auto w = json::read<Wide>(R"({"f69":7,"f0":1,"f65":3})");
  ASSERT_TRUE(w) << w.error().text;
  EXPECT_EQ(w->f0 + w->f65 + w->f69, 11);
  // The repeated key must be noticed through the second word as well; column 14 is its closing
  // quote.
  EXPECT_EQ(json::read<Wide>(R"({"f66":1,"f66":2})").error().text,
            "duplicate field `f66` at line 1 column 14");
  EXPECT_EQ(json::read<Wide>(R"({"f0":1})").error().text, "missing field `f69` at line 1 column 8");
  // The array ends after two elements, but f2 to f68 may be missing. The first field that may not
  // is f69, so the message says length 69, not 2.
  EXPECT_EQ(json::read<Wide>("[1,2]").error().text,
            "invalid length 69, expected struct Wide with 70 elements at line 1 column 5");
  // Wide has no comparison operator of its own, so json::equal compares the record with its copy
  // read back from text.
  EXPECT_TRUE(json::equal(json::read<Wide>(json::write(*w).value()).value(), *w));
}
