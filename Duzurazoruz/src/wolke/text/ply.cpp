/*
 * Parses a PLY point file in text or binary form and hands its vertices to add_cloud_point.
 * read_ply_points first turns the header into a list of properties, each with type and byte
 * offset, and a table that maps roles such as x or red to property indices. It then decodes record
 * after record into one value array, from bytes or from words, and picks coordinates and colour
 * out of it through that table. Last it checks what follows the vertices. The first failure ends
 * the read, and points handed over before it have already reached the context.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/text/text.hpp"

namespace duzurazoruz::wolke {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr const char* kHeaderText =
    "PLY-Kopf prüfen. Die Punktliste muss mit einem vertex-Block und den Feldern x, y, z beginnen.";
constexpr const char* kBadNumber = "Punkt fehlt oder enthält eine ungültige Zahl.";

bool ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Words at runs of ASCII white space, appended to `out` (cleared first).
void split_words(std::string_view s, std::vector<std::string_view>& out) {
  // The words are views into s, so they become stale as soon as the caller's line is changed or
  // read anew.
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && ascii_space(s[i])) ++i;
    if (i == s.size()) break;
    std::size_t j = i;
    while (j < s.size() && !ascii_space(s[j])) ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
}

enum class Encoding { none, ascii, little, big };
// The three colour roles must stay adjacent and in this order, because the reader computes rred +
// ch. kRoles is the table size and has to stay last.
enum Role { rx, ry, rz, rred, rgreen, rblue, kRoles };

// Returns -1 for a field that is not used; it still takes up its place in the record.
int role_of(std::string_view name) {
  if (name == "x") return rx;
  if (name == "y") return ry;
  if (name == "z") return rz;
  if (name == "r" || name == "red" || name == "diffuse_red") return rred;
  if (name == "g" || name == "green" || name == "diffuse_green") return rgreen;
  if (name == "b" || name == "blue" || name == "diffuse_blue") return rblue;
  return -1;
}

// The offset counts bytes from the start of a binary record. Fields float, float, double get 0, 4
// and 8, and the record is 16 bytes long.
struct Property {
  std::uint64_t offset;
  PlyType type;
};

// An unsigned decimal count with an optional plus sign.
std::optional<std::uint64_t> parse_count(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  // Nineteen digits are at most 9,999,999,999,999,999,999, which still fits into 64 bits, so the
  // loop cannot overflow.
  if (s.empty() || s.size() > 19) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::size_t ply_type_size(PlyType t) {
  switch (t) {
    case PlyType::u8:
    case PlyType::i8:
      return 1;
    case PlyType::i16:
    case PlyType::u16:
      return 2;
    case PlyType::i32:
    case PlyType::u32:
    case PlyType::f32:
      return 4;
    case PlyType::f64:
      return 8;
  }
  return 1;
}

// Both the C-like names and the names with a bit width are taken, in lower case only. A list
// property has no scalar type and fails here or earlier by its word count.
Result<PlyType> ply_scalar_type(std::string_view w) {
  if (w == "uchar" || w == "uint8") return PlyType::u8;
  if (w == "char" || w == "int8") return PlyType::i8;
  if (w == "short" || w == "int16") return PlyType::i16;
  if (w == "ushort" || w == "uint16") return PlyType::u16;
  if (w == "int" || w == "int32") return PlyType::i32;
  if (w == "uint" || w == "uint32") return PlyType::u32;
  if (w == "float" || w == "float32") return PlyType::f32;
  if (w == "double" || w == "float64") return PlyType::f64;
  return fail("Unbekanntes PLY-Zahlenformat " + std::string(w) + ".");
}

// Infinity and not-a-number spelled as words, any letter case, with an optional sign; the coordinate
// limit refuses them later with the record's number.
static std::optional<double> special_float_word(std::string_view t) {
  bool negative = false;
  // The sign is dropped before the comparison and applied to infinity afterwards; for not-a-number
  // it has no effect.
  if (t.starts_with('+') || t.starts_with('-')) negative = t.front() == '-', t.remove_prefix(1);
  std::string low(t);
  for (char& ch : low)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (low == "inf" || low == "infinity")
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (low == "nan") return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

// Text counterpart of read_ply_binary_value, but with checks: the whole token must be a number,
// and integers must fit the declared type.
Result<double> parse_ply_text_value(PlyType type, std::string_view token) {
  if (type == PlyType::f32 || type == PlyType::f64) {
    if (const auto word = special_float_word(token)) return *word;
    const auto v = read_decimal_number(token);
    if (!v) return fail(kBadNumber);
    if (type == PlyType::f32) {
      // Read in single precision: the nearest float of the decimal text, infinite beyond the float range.
      float g = 0;
      // std::from_chars does not accept a leading plus. Parsing directly as float avoids rounding
      // twice, first to double and then to float; the cast below serves texts that this call
      // refuses, such as 1e-50, which becomes 0.
      std::string_view t = token.starts_with('+') ? token.substr(1) : token;
      const auto r = std::from_chars(t.data(), t.data() + t.size(), g);
      if (r.ec == std::errc{} && r.ptr == t.data() + t.size()) return static_cast<double>(g);
      return static_cast<double>(static_cast<float>(*v));
    }
    return *v;
  }
  const bool is_signed = type == PlyType::i8 || type == PlyType::i16 || type == PlyType::i32;
  std::string_view t = token;
  bool negative = false;
  // For unsigned types the minus stays in place and fails the digit test, so even "-0" is refused
  // there.
  if (t.starts_with('+') || (is_signed && t.starts_with('-'))) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return fail(kBadNumber);
  std::int64_t v = 0;
  for (char ch : t) {
    if (ch < '0' || ch > '9') return fail(kBadNumber);
    // Past every type's range already; stop growing so that long digit runs cannot overflow.
    if (v <= 100'000'000'000) v = v * 10 + (ch - '0');
  }
  if (negative) v = -v;
  std::int64_t lo = 0, hi = 0;
  switch (type) {
    case PlyType::u8:
      lo = 0, hi = 255;
      break;
    case PlyType::i8:
      lo = -128, hi = 127;
      break;
    case PlyType::i16:
      lo = -32768, hi = 32767;
      break;
    case PlyType::u16:
      lo = 0, hi = 65535;
      break;
    case PlyType::i32:
      lo = INT32_MIN, hi = INT32_MAX;
      break;
    case PlyType::u32:
      lo = 0, hi = UINT32_MAX;
      break;
    default:
      break;
  }
  // The range can be tested only once the sign is applied, since the lower bound reaches one
  // further: for i8, "-128" passes and "128" fails.
  if (v < lo || v > hi) return fail(kBadNumber);
  return static_cast<double>(v);
}

// The caller must provide as many bytes as ply_type_size gives for the type.
double read_ply_binary_value(PlyType type, const std::uint8_t* b, bool big_endian) {
  const std::size_t n = ply_type_size(type);
  std::uint64_t w = 0;
  // Builds the value by significance, independent of the host's byte order. Big-endian 01 02 takes
  // b[1] = 2 first, then b[0] = 1 shifted by 8, giving 258. The casts below restore the sign: 0xFF
  // as i8 becomes -1.
  for (std::size_t i = 0; i < n; ++i) w |= std::uint64_t{b[big_endian ? n - 1 - i : i]} << (8 * i);
  switch (type) {
    case PlyType::u8:
      return static_cast<double>(static_cast<std::uint8_t>(w));
    case PlyType::i8:
      return static_cast<double>(static_cast<std::int8_t>(w));
    case PlyType::i16:
      return static_cast<double>(static_cast<std::int16_t>(w));
    case PlyType::u16:
      return static_cast<double>(static_cast<std::uint16_t>(w));
    case PlyType::i32:
      return static_cast<double>(static_cast<std::int32_t>(w));
    case PlyType::u32:
      return static_cast<double>(static_cast<std::uint32_t>(w));
    case PlyType::f32: {
      const auto u = static_cast<std::uint32_t>(w);
      float f;
      std::memcpy(&f, &u, 4);
      return static_cast<double>(f);
    }
    case PlyType::f64: {
      double d;
      std::memcpy(&d, &w, 8);
      return d;
    }
  }
  return 0;
}

Result<std::uint8_t> ply_colour_channel(PlyType type, double v) {
  double r;
  if (type == PlyType::u16) {
    // 65535 / 257 is exactly 255, so the full 16-bit range maps onto the full 8-bit range.
    r = std::round(v / 257.0);
  } else if ((type == PlyType::f32 || type == PlyType::f64) && v >= 0 && v <= 1) {
    // Floating-point values from 0 to 1 count as fractions: 0.5 gives 127.5 and rounds to 128, and
    // 1.0 gives 255. A larger one such as 2.0 is taken as the level 2 itself.
    r = std::round(v * 255.0);
  } else {
    // Fractions above 1 fail here, and so does not-a-number, which is unequal to itself. Infinity
    // passes and is caught by the range test below.
    if (v != std::floor(v)) return fail("RGB-Farbwert außerhalb 0 bis 255.");
    r = v;
  }
  if (!(r >= 0 && r <= 255)) return fail("RGB-Farbwert außerhalb 0 bis 255.");
  return static_cast<std::uint8_t>(r);
}

// Expects the source at the start of the file and c.info.bytes already set; sets c.declared from
// the header.
Result<void> read_ply_points(BufferedSource& source, CloudReadContext& c) {
  std::string line;
  std::vector<std::string_view> words;
  auto first = read_cloud_line(source, line);
  if (!first) return std::unexpected(first.error());
  if (*first == LineRead::end || trim_ascii(line) != "ply") return fail(kHeaderText);

  Encoding encoding = Encoding::none;
  bool vertex = false, later = false;
  std::vector<Property> properties;
  // Holds the property index for each role, or -1 while the field has not been declared.
  std::array<int, kRoles> roles;
  roles.fill(-1);
  std::uint64_t record_size = 0, header_bytes = 0;
  for (;;) {
    auto got = read_cloud_line(source, line);
    if (!got) return std::unexpected(got.error());
    if (*got == LineRead::end) return fail(kHeaderText);
    header_bytes += line.size();
    // Bounds the work spent on a header that does not end.
    if (header_bytes > 131'072) return fail(kHeaderText);
    split_words(line, words);
    if (words.empty()) continue;
    const std::string_view key = words[0];
    if (key == "comment" || key == "obj_info") continue;
    if (key == "format" && words.size() == 3) {
      // The format line may appear once and must precede the vertex element.
      if (words[2] != "1.0" || encoding != Encoding::none || vertex) return fail(kHeaderText);
      if (words[1] == "ascii")
        encoding = Encoding::ascii;
      else if (words[1] == "binary_little_endian")
        encoding = Encoding::little;
      else if (words[1] == "binary_big_endian")
        encoding = Encoding::big;
      else
        return fail(kHeaderText);
      continue;
    }
    if (key == "element" && words.size() == 3) {
      if (words[1] == "vertex") {
        const auto n = parse_count(words[2]);
        // The vertex block must be the first element, because its records are read directly after
        // the header.
        if (encoding == Encoding::none || vertex || !n || *n < 1 || *n > kMaxRecords)
          return fail(kHeaderText);
        vertex = true;
        c.declared = *n;
        continue;
      }
      if (!vertex) return fail(kHeaderText);
      later = true;
      continue;
    }
    if (key == "property") {
      // Must come before the word count test: a later face element usually has list properties
      // with five words, which would fail it. Within the vertex block a list is refused, as it
      // would make the record length vary.
      if (later) continue;
      // At most 128 fields of at most 8 bytes keep a record within 1,024 bytes.
      if (words.size() != 3 || !vertex || properties.size() >= 128) return fail(kHeaderText);
      auto type = ply_scalar_type(words[1]);
      if (!type) return std::unexpected(type.error());
      const int role = role_of(words[2]);
      if (role >= 0) {
        // Different names can share a role, so "red" together with "diffuse_red" is refused as a
        // duplicate.
        if (roles[role] >= 0) return fail(kHeaderText);
        roles[role] = static_cast<int>(properties.size());
      }
      // The offset is the record size so far, so the field must be added before the size grows.
      properties.push_back({record_size, *type});
      record_size += ply_type_size(*type);
      continue;
    }
    if (key == "end_header" && words.size() == 1) break;
    return fail(kHeaderText);
  }
  if (encoding == Encoding::none || roles[rx] < 0 || roles[ry] < 0 || roles[rz] < 0) return fail(kHeaderText);
  // Counts the channels present; red and green without blue give 2 and are refused.
  const int colour_roles = (roles[rred] >= 0) + (roles[rgreen] >= 0) + (roles[rblue] >= 0);
  if (colour_roles != 0 && colour_roles != 3) return fail("Unvollständige RGB-Felder.");
  const bool has_colour = colour_roles == 3;
  const bool binary = encoding != Encoding::ascii;
  // Refuses a file that is too short before any point is read. A source that ends early all the
  // same is caught by read_exact.
  if (binary && c.info.bytes < header_bytes + record_size * c.declared)
    return fail("Unvollständiger PLY-Datenblock.");

  std::vector<double> values(properties.size());
  std::vector<std::uint8_t> record(record_size);
  for (std::uint64_t k = 0; k < c.declared; ++k) {
    if (binary) {
      if (auto ok = source.read_exact(record.data(), record.size()); !ok) return ok;
      // Decodes just the fields with a role; the other values stay 0 and are not looked at. In
      // text form every field is parsed, so a bad number in an unused field fails the read.
      for (int role = 0; role < kRoles; ++role) {
        if (roles[role] < 0) continue;
        const Property& p = properties[static_cast<std::size_t>(roles[role])];
        values[static_cast<std::size_t>(roles[role])] =
            read_ply_binary_value(p.type, record.data() + p.offset, encoding == Encoding::big);
      }
    } else {
      auto got = read_cloud_line(source, line);
      if (!got) return std::unexpected(got.error());
      if (*got == LineRead::end) return fail(kBadNumber);
      split_words(line, words);
      // One record per line with exactly the declared fields; an empty line between records
      // therefore fails too.
      if (words.size() != properties.size()) return fail(kBadNumber);
      for (std::size_t i = 0; i < properties.size(); ++i) {
        auto v = parse_ply_text_value(properties[i].type, words[i]);
        if (!v) return std::unexpected(v.error());
        values[i] = *v;
      }
    }
    std::uint32_t colour = 0;
    if (has_colour) {
      std::uint32_t rgb[3];
      for (int ch = 0; ch < 3; ++ch) {
        const auto i = static_cast<std::size_t>(roles[rred + ch]);
        auto b = ply_colour_channel(properties[i].type, values[i]);
        if (!b) return std::unexpected(b.error());
        rgb[ch] = *b;
      }
      // The low byte 1 marks a colour as present, so black is 1 and differs from 0, no colour. For
      // (52, 144, 172) the sum is 1 + 13,312 + 9,437,184 + 2,885,681,152 = 2,895,131,649.
      colour = 1u + 256u * rgb[0] + 65536u * rgb[1] + 16777216u * rgb[2];
    }
    if (auto ok = add_cloud_point(c,
                                  values[static_cast<std::size_t>(roles[rx])],
                                  values[static_cast<std::size_t>(roles[ry])],
                                  values[static_cast<std::size_t>(roles[rz])],
                                  colour);
        !ok)
      return ok;
  }
  // The data of later elements follows the vertices and is left unread, so the checks for surplus
  // data apply only when the vertex block stands alone.
  if (later) return {};
  if (binary) {
    // Tries for one byte more; getting none shows that the file ends with the last record.
    std::uint8_t extra;
    auto got = source.read(&extra, 1);
    if (!got) return std::unexpected(got.error());
    if (*got != 0) return fail("Unerwartete zusätzliche PLY-Daten.");
    return {};
  }
  // Blank lines after the last text record are accepted; any other content means more points than
  // declared.
  for (;;) {
    auto got = read_cloud_line(source, line);
    if (!got) return std::unexpected(got.error());
    if (*got == LineRead::end) return {};
    if (!trim_ascii(line).empty()) return fail("Mehr PLY-Punkte als angekündigt.");
  }
}

}  // namespace duzurazoruz::wolke
