/*
 * Reads the text layer of a STEP file: the schema named in the header, the records of the data
 * section, the classes of a schema and the escapes inside strings. The scanner finds the start of
 * the data once and then hands out one record per call as views into the text, without parsing its
 * attributes. Strings and comments are skipped by shared helpers, so that a ";" or a keyword
 * inside them does not count. Class names are looked up in tables built on first use, through a
 * small cache of recent names.
 */
#include "Plattform/ifc/ifc.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Grundlage/text/utf8.hpp"

namespace plattform::ifc {
namespace {

bool equal_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: toupper is undefined for the negative values a plain char may have
           // for bytes from 0x80.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::size_t find_nocase(std::string_view hay, std::string_view needle, std::size_t from = 0) {
  for (std::size_t i = from; i + needle.size() <= hay.size(); ++i)
    if (equal_nocase(hay.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

// The C locale's classes, without a library call per byte: the scanner visits every byte of the file.
constexpr bool is_space(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_name_char(unsigned char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Leaves `pos` at the first byte that is neither space nor comment. An unclosed comment runs to
// the end of the text; a "/" without "*" stops the skipping.
void skip_space_and_comments(std::string_view s, std::size_t& pos) {
  while (pos < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (is_space(c)) {
      ++pos;
    } else if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '*') {
      auto end = s.find("*/", pos + 2);
      pos = end == std::string_view::npos ? s.size() : end + 2;
    } else {
      break;
    }
  }
}

// A decoded scalar as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void append_utf8(std::string& out, std::uint32_t cp) {
  grundlage::text::append_utf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Needs exactly `digits` hex digits from `pos`, so "00E4" gives 0xE4, while a run cut short by the
// end or another character gives none. More than 8 digits would not fit the result.
std::optional<std::uint32_t> hex_run(std::string_view s, std::size_t pos, std::size_t digits) {
  if (pos + digits > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    int h = hex_value(s[pos + i]);
    if (h < 0) return std::nullopt;
    v = (v << 4) | static_cast<std::uint32_t>(h);
  }
  return v;
}

// A high byte of ISO 8859-part as a scalar; part 1 maps directly.
std::uint32_t code_page_scalar(int part, unsigned char byte) {
  if (part <= 1) return byte;
  std::string charset = "ISO-8859-" + std::to_string(part);
  // The big-endian form is named outright so that iconv writes no byte order mark and the four
  // bytes can be joined the same way on any machine.
  iconv_t cd = iconv_open("UTF-32BE", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFD;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  std::size_t il = 1, ol = 4;
  std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // Output space left over means the byte did not give one whole scalar.
  if (r == static_cast<std::size_t>(-1) || ol != 0) return 0xFFFD;
  return (std::uint32_t{out[0]} << 24) | (std::uint32_t{out[1]} << 16) | (std::uint32_t{out[2]} << 8) |
         out[3];
}

// The schemas' classes as web-ifc's module lists them (scripts/ifc-schema-tables writes the file).
struct GeneratedClass {
  const char* upper;
  const char* name;
  std::size_t attributes;
  int predefined;  // position of PredefinedType, -1 without
  bool root, product, element, subtraction;
};
#include "Plattform/ifc/schema_tables.inc"

using ClassTable = std::map<std::string_view, ClassInfo, std::less<>>;

// The first entry wins where a name comes twice, as emplace does not replace. A `predefined` below
// 0 becomes an empty optional.
ClassTable table_of(std::span<const GeneratedClass> classes) {
  ClassTable out;
  for (const auto& c : classes)
    out.emplace(
        c.upper,
        ClassInfo{c.name,
                  c.attributes,
                  c.product,
                  c.root,
                  c.element,
                  c.subtraction,
                  c.predefined < 0 ? std::nullopt
                                   : std::optional<std::size_t>(static_cast<std::size_t>(c.predefined))});
  return out;
}

}  // namespace

// Takes the first quoted text after the keyword, so FILE_SCHEMA(('IFC4X3_ADD2')) gives
// IFC4X3_ADD2. Only the first 256 KiB are searched; a missing keyword, an unclosed quote or an
// empty name gives none.
std::optional<std::string> header_schema(std::string_view file) {
  std::string_view head = file.substr(0, std::min<std::size_t>(file.size(), 262144));
  std::size_t at = find_nocase(head, "FILE_SCHEMA");
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t q = head.find('\'', at);
  if (q == std::string_view::npos) return std::nullopt;
  std::size_t e = head.find('\'', q + 1);
  if (e == std::string_view::npos || e == q + 1) return std::nullopt;
  return std::string(head.substr(q + 1, e - q - 1));
}

// The name must equal a known one or go on with an underscore and at least one more character:
// "IFC4_ADD2" gives ifc4. "IFC4X3" is not taken for IFC4, because the rest "X3" does not start
// with an underscore.
std::optional<Schema> recognise_schema(std::string_view name) {
  static constexpr std::pair<const char*, Schema> known[] = {{"IFC4X3", Schema::ifc4x3},
                                                             {"IFC4X2", Schema::ifc4x2},
                                                             {"IFC4X1", Schema::ifc4x1},
                                                             {"IFC4", Schema::ifc4},
                                                             {"IFC2X3", Schema::ifc2x3}};
  for (auto [text, schema] : known) {
    std::string_view t = text;
    if (name.size() < t.size() || !equal_nocase(name.substr(0, t.size()), t)) continue;
    if (name.size() == t.size()) return schema;
    // An addendum suffix is letters, digits and underscores: "_ADD2", "_TC1".
    std::string_view suffix = name.substr(t.size());
    if (suffix.size() > 1 && suffix[0] == '_' && std::all_of(suffix.begin(), suffix.end(), [](char c) {
          return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        }))
      return schema;
  }
  return std::nullopt;
}

namespace {

// Just after the string opened by the quote at `open` ('' inside '…' stands for one quote); the end of the
// text when it is not closed.
std::size_t past_step_string(std::string_view s, std::size_t open) {
  const char quote = s[open];
  std::size_t q = open + 1;
  while (q < s.size()) {
    const void* at = std::memchr(s.data() + q, quote, s.size() - q);
    if (!at) break;
    q = static_cast<std::size_t>(static_cast<const char*>(at) - s.data());
    if (quote == '\'' && q + 1 < s.size() && s[q + 1] == '\'') {
      q += 2;
      continue;
    }
    return q + 1;
  }
  return s.size();
}

// Just after the first keyword DATA with its ";" that stands outside strings and comments, or npos. So
// "ENDSEC" or "DATA;" inside a header string do not move the start, and a header whose HEADER and ENDSEC
// lines are missing (as IFC++ writes a model it read without a header of its own) still finds its data.
std::size_t data_section_start(std::string_view file) {
  std::size_t p = 0;
  while (p < file.size()) {
    const char c = file[p];
    if (c == '\'' || c == '"') {
      p = past_step_string(file, p);
    } else if (c == '/' && p + 1 < file.size() && file[p + 1] == '*') {
      skip_space_and_comments(file, p);
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      // The word is read whole before it is compared, so that DATA at the end of a longer word
      // such as METADATA does not match.
      const std::size_t start = p;
      while (p < file.size() &&
             (std::isalnum(static_cast<unsigned char>(file[p])) || file[p] == '_' || file[p] == '-'))
        ++p;
      if (equal_nocase(file.substr(start, p - start), "DATA")) {
        // Looks ahead with a position of its own: without a ";" the search goes on right after the
        // word.
        std::size_t q = p;
        skip_space_and_comments(file, q);
        if (q < file.size() && file[q] == ';') return q + 1;
      }
    } else {
      ++p;
    }
  }
  return std::string_view::npos;
}

}  // namespace

Scanner::Scanner(std::string_view file) : file_(file) {
  const std::size_t data = data_section_start(file);
  // Without a data section the scanner stands at the end, and the first call of `next` reports the
  // end.
  pos_ = data == std::string_view::npos ? file.size() : data;
}

// `pos_` moves past a record only once it has been read in full. On malformed input it stays at
// the offending place and `out` is untouched, so calling again gives the same answer. The views in
// `out` point into the scanned text, which must outlive them.
Scanner::Step Scanner::next(Record& out) {
  skip_space_and_comments(file_, pos_);
  if (pos_ >= file_.size()) return Step::end;
  if (file_.substr(pos_, 6).size() == 6 && equal_nocase(file_.substr(pos_, 6), "ENDSEC")) return Step::end;
  if (file_[pos_] != '#') return Step::malformed;
  std::size_t start = pos_;
  std::size_t p = pos_ + 1;
  std::uint64_t number = 0;
  std::size_t digits = 0;
  while (p < file_.size() && is_digit(static_cast<unsigned char>(file_[p]))) {
    // Checked before multiplying: up to this limit, ten times the number plus 9 still fits in 64
    // bits.
    if (number > (UINT64_MAX - 9) / 10) return Step::malformed;
    number = number * 10 + static_cast<std::uint64_t>(file_[p] - '0');
    ++p;
    ++digits;
  }
  if (digits == 0) return Step::malformed;
  skip_space_and_comments(file_, p);
  if (p >= file_.size() || file_[p] != '=') return Step::malformed;
  ++p;
  skip_space_and_comments(file_, p);
  std::size_t name_start = p;
  while (p < file_.size() && is_name_char(static_cast<unsigned char>(file_[p]))) ++p;
  // A class name must follow the "=", so "#5=(" is malformed.
  if (p == name_start) return Step::malformed;
  std::string_view name = file_.substr(name_start, p - name_start);
  // The record ends at the first ";" outside strings and comments.
  static constexpr auto stops = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'\'', '"', '/', ';'}) t[c] = true;
    return t;
  }();
  while (p < file_.size()) {
    while (p < file_.size() && !stops[static_cast<unsigned char>(file_[p])]) ++p;
    if (p >= file_.size()) break;
    char c = file_[p];
    if (c == '\'' || c == '"') {
      p = past_step_string(file_, p);
    } else if (c == '/' && p + 1 < file_.size() && file_[p + 1] == '*') {
      auto end = file_.find("*/", p + 2);
      p = end == std::string_view::npos ? file_.size() : end + 2;
    } else if (c == ';') {
      break;
    } else {
      ++p;
    }
  }
  out.number = number;
  out.name = name;
  // Runs from the "#" up to but without the ";". A last record that lacks its ";" extends to the
  // end of the text and still counts as a record.
  out.text = file_.substr(start, p - start);
  last_ = number;
  pos_ = p < file_.size() ? p + 1 : file_.size();
  return Step::record;
}

// The name must already be in upper case, since the tables compare exactly. Returned pointers stay
// valid for the life of the program; null means the schema has no such class.
const ClassInfo* lookup_class(Schema schema, std::string_view upper_name) {
  // The tables are never destroyed: a reader on a worker thread may still look a class up while the program
  // ends. IFC4X1 and IFC4X2 keep IFC4's classes, as the geometry reading takes them, and take those they
  // added on the way to IFC4X3 from IFC4X3.
  static const auto& ifc2x3 = *new ClassTable(table_of(ifc2x3_classes));
  static const auto& ifc4 = *new ClassTable(table_of(ifc4_classes));
  static const auto& ifc4x3 = *new ClassTable(table_of(ifc4x3_classes));
  const ClassTable& table = schema == Schema::ifc2x3 ? ifc2x3 : schema == Schema::ifc4x3 ? ifc4x3 : ifc4;
  if (const auto found = table.find(upper_name); found != table.end()) return &found->second;
  // Reached only when IFC4 lacks the name, so IFC4's entry wins where both tables have one.
  if (schema == Schema::ifc4x1 || schema == Schema::ifc4x2)
    if (const auto found = ifc4x3.find(upper_name); found != ifc4x3.end()) return &found->second;
  return nullptr;
}

// Compares the name as written in the file, which spares the conversion to upper case and the
// table search on a hit; two spellings of one class take two entries. Unknown classes are kept
// too, with a null info.
ClassLookup::Found ClassLookup::find(std::string_view name) {
  for (const Recent& r : recent_)
    if (r.name == name && !r.upper.empty()) return {r.info, r.upper};
  Recent& r = recent_[next_];
  // Entries are replaced in turn, regardless of when they were last used.
  next_ = (next_ + 1) % recent_.size();
  r.name.assign(name);
  r.upper.assign(name);
  for (char& c : r.upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  r.info = lookup_class(schema_, r.upper);
  return {r.info, r.upper};
}

// Turns the escapes of a STEP string into UTF-8. Broken input does not stop it: what cannot be
// decoded becomes U+FFFD and reading goes on. Doubled apostrophes pass through as they are.
std::string decode_step_string(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  int page = 1;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c != '\\') {
      auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        out.push_back(c);
        ++i;
        continue;
      }
      // Pass valid UTF-8 through; a stray byte becomes U+FFFD.
      int len = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
      bool ok = len > 0 && i + len <= s.size();
      for (int k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
      if (ok && len == 3) {
        // The last byte's six bits are left out, as they cannot carry the value across any of the
        // limits tested: E0 80 gives 0 and is refused as overlong, ED A0 gives 0xD800 and is
        // refused as a surrogate.
        std::uint32_t cp = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6);
        ok = cp >= 0x800 && !(cp >= 0xD800 && cp <= 0xDFFF);
      }
      if (ok && len == 4) {
        std::uint32_t cp = ((b & 0x07) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 12);
        ok = cp >= 0x10000 && cp <= 0x10FFFF;
      }
      if (ok) {
        out.append(s.substr(i, len));
        i += len;
      } else {
        append_utf8(out, 0xFFFD);
        // Only one byte is dropped, so a valid sequence starting right after it is still read.
        ++i;
      }
      continue;
    }
    std::string_view rest = s.substr(i);
    if (rest.starts_with("\\\\")) {
      out.push_back('\\');
      i += 2;
    } else if (rest.starts_with("\\X2\\") || rest.starts_with("\\X4\\")) {
      std::size_t digits = rest[2] == '2' ? 4 : 8;
      std::size_t p = i + 4;
      while (true) {
        if (s.substr(p, 4) == "\\X0\\") {
          p += 4;
          break;
        }
        auto v = hex_run(s, p, digits);
        if (!v) {
          // A broken group spoils the whole directive up to its end marker.
          append_utf8(out, 0xFFFD);
          auto end = s.find("\\X0\\", p);
          p = end == std::string_view::npos ? s.size() : end + 4;
          break;
        }
        append_utf8(out, *v);
        p += digits;
      }
      i = p;
    } else if (rest.starts_with("\\X\\")) {
      auto v = hex_run(s, i + 3, 2);
      append_utf8(out, v ? *v : 0xFFFD);
      // When the two digits are bad only the "\X\" is consumed, and what follows is read as
      // ordinary text.
      i += v ? 5 : 3;
    } else if (rest.starts_with("\\S\\") && rest.size() >= 4) {
      // Setting the high bit picks the upper half of the current page: on page 1 "\S\D" turns 0x44
      // into 0xC4, which is Ä.
      append_utf8(out, code_page_scalar(page, static_cast<unsigned char>(rest[3]) | 0x80));
      i += 4;
    } else if (rest.size() >= 4 && rest[1] == 'P' && rest[2] >= 'A' && rest[2] <= 'I' && rest[3] == '\\') {
      page = rest[2] - 'A' + 1;
      i += 4;
    } else {
      // A backslash that opens no known directive is kept as text.
      out.push_back('\\');
      ++i;
    }
  }
  return out;
}

}  // namespace plattform::ifc
