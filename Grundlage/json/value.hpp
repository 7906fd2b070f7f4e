#pragma once
// The JSON value tree: object members ordered by key byte by byte, so that its written bytes (and the
// digests over them) do not depend on declaration order.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace grundlage::json {

class Writer;
class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

class Value {
 public:
  // Integers keep their sign apart: a value >= 0 is always held as std::uint64_t, a negative one as
  // std::int64_t, so that equal numbers compare equal.
  using Data =
      std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>;
  enum class Kind : std::uint8_t {
    null,
    boolean,
    unsigned_integer,
    signed_integer,
    number,
    string,
    array,
    object
  };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data(b) {}
  Value(double d) : data(d) {}
  Value(std::uint64_t u) : data(u) {}
  Value(std::int64_t i) : data(i < 0 ? Data(i) : Data(static_cast<std::uint64_t>(i))) {}
  Value(int i) : Value(static_cast<std::int64_t>(i)) {}
  Value(std::string s) : data(std::move(s)) {}
  Value(std::string_view s) : data(std::string(s)) {}
  Value(const char* s) : data(std::string(s)) {}
  Value(Array a) : data(std::move(a)) {}
  Value(Object o) : data(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(data.index()); }
  bool is_null() const { return kind() == Kind::null; }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&data);
  }
  template <class T>
  T* get() {
    return std::get_if<T>(&data);
  }

  friend bool operator==(const Value&, const Value&) = default;

  Data data;
};

// Compact and pretty text of a tree; a non-finite number is written as null.
std::string write(const Value& v);
std::string write_pretty(const Value& v);
void write_value(Writer& w, const Value& v);
// Reads any JSON text into a tree (the same rules and messages as record reading).
Result<Value> parse_value(std::string_view text);

}  // namespace grundlage::json
