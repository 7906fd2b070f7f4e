#pragma once
// The IFC reader's platform interface: the STEP header's schema, the record scanner over the data section,
// the class tables of the schemas IFC2X3 to IFC4X3 (lookup, subtype test, attribute count) and the STEP
// string decoding. The class tables are generated from web-ifc's schemas of IFC2X3, IFC4 and IFC4X3.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plattform::ifc {

enum class Schema : std::uint8_t { ifc2x3, ifc4, ifc4x1, ifc4x2, ifc4x3 };

// The first schema name of FILE_SCHEMA within the first 256 KiB, as written; none without one.
std::optional<std::string> header_schema(std::string_view file);

// "IFC4X3", "IFC4X2", "IFC4X1", "IFC4", "IFC2X3", each optionally followed by "_" and an addendum suffix of
// ASCII letters, digits and underscores, in any letter case.
std::optional<Schema> recognise_schema(std::string_view name);

// One data record: "#" number "=" entity ";"; text holds its bytes from "#" to before ";".
struct Record {
  std::uint64_t number{};
  std::string_view name;  // as written
  std::string_view text;
};

// Records in file order after "DATA;". A record that does not start with "#" number "=" name ends the scan
// as malformed; a record without its closing ";" runs to the end of the file.
class Scanner {
 public:
  explicit Scanner(std::string_view file);
  enum class Step { record, end, malformed };
  Step next(Record& out);
  std::uint64_t last_number() const { return last_; }

 private:
  std::string_view file_;
  std::size_t pos_{};
  std::uint64_t last_{};
};

struct ClassInfo {
  std::string name;  // the schema's spelling, "IfcWall"
  std::size_t attributes{};
  bool product{}, root{}, element{};           // subtype of IfcProduct, IfcRoot, IfcElement
  bool subtraction{};                          // subtype of IfcFeatureElementSubtraction
  std::optional<std::size_t> predefined_type;  // position of the attribute "PredefinedType", if any
};

// The class of an upper-case name in a schema, held for the life of the process; null when the schema does
// not know it. Thread-safe.
const ClassInfo* lookup_class(Schema schema, std::string_view upper_name);

// lookup_class over the records of one file, by their class names as written: most records share a few
// classes, which are found again among the last names met without a lookup.
class ClassLookup {
 public:
  explicit ClassLookup(Schema schema) : schema_(schema) {}
  struct Found {
    const ClassInfo* info = nullptr;
    std::string_view upper;  // the name in upper case, until the next call
  };
  Found find(std::string_view name);

 private:
  struct Recent {
    std::string name, upper;
    const ClassInfo* info = nullptr;
  };
  Schema schema_;
  std::array<Recent, 8> recent_;
  std::size_t next_ = 0;
};

// The raw text between the quotes of a STEP string, doubled quotes already folded, decoded as UTF-8: the
// directives \X\hh, \X2\…\X0\, \X4\…\X0\, \S\c and the \P…\ code pages; "\\" is one backslash. Invalid
// bytes and directives become U+FFFD.
std::string decode_step_string(std::string_view raw);

}  // namespace plattform::ifc
