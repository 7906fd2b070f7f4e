/*
 * Reads one STEP record in a single pass by recursive descent. parse_step_entity takes the number
 * and class name, then leaves the brackets to list, which calls value for each member; value calls
 * list again for nested lists and typed values. They share one cursor and one depth count. Names
 * and raw texts are views into the record, so its bytes must outlive the result.
 */
#include "ortval-plan/src/daten/ifc/check/step_entity.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ortval::ifc {
namespace {

using grundlage::fail;

// The character classes of the "C" locale, without a library call per byte.
bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_alnum(char c) {
  return is_alpha(c) || is_digit(c);
}

struct Parser {
  std::string_view s;
  std::size_t p{};
  int depth = 0;  // brackets open around the present value

  // Skips blanks and comments in any mix; an unclosed comment swallows the rest of the record.
  void space() {
    while (p < s.size()) {
      if (is_space(s[p])) {
        ++p;
      } else if (s[p] == '/' && p + 1 < s.size() && s[p + 1] == '*') {
        auto e = s.find("*/", p + 2);
        p = e == std::string_view::npos ? s.size() : e + 2;
      } else {
        break;
      }
    }
  }
  bool eat(char c) {
    space();
    if (p < s.size() && s[p] == c) {
      ++p;
      return true;
    }
    return false;
  }
  std::string_view name() {
    space();
    std::size_t b = p;
    while (p < s.size() && (is_alnum(s[p]) || s[p] == '_')) ++p;
    return s.substr(b, p - b);
  }

  bool list(std::vector<StepValue>& out) {  // after "("
    // As deep as the file check lets a record go, so that no record takes the stack with it.
    if (++depth > max_step_depth) return false;
    // Gives the level back on each return below, so that lists side by side don't add up: in
    // "((1),(2))" both inner lists stand at depth 2.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth};
    space();
    if (eat(')')) return true;
    while (true) {
      StepValue v;
      if (!value(v)) return false;
      out.push_back(std::move(v));
      // After a comma a value must follow, so "(1,)" fails, while "()" has already returned as an
      // empty list.
      if (eat(',')) continue;
      return eat(')');
    }
  }

  bool value(StepValue& v) {
    space();
    if (p >= s.size()) return false;
    char c = s[p];
    if (c == '$') {
      ++p;
      v.kind = StepValue::Kind::null;
    } else if (c == '*') {
      ++p;
      v.kind = StepValue::Kind::derived;
    } else if (c == '#') {
      ++p;
      std::size_t b = p;
      while (p < s.size() && is_digit(s[p])) ++p;
      if (p == b) return false;
      auto [end, ec] = std::from_chars(s.data() + b, s.data() + p, v.reference);
      // The span holds only digits, so the one possible error is a number beyond 64 bits; the
      // record still parses, with the reference left at 0.
      v.kind = ec == std::errc{} ? StepValue::Kind::reference : StepValue::Kind::unrepresentable;
    } else if (c == '\'') {
      std::size_t b = ++p;
      while (true) {
        if (p >= s.size()) return false;
        if (s[p] == '\'') {
          // Both quotes of a doubled pair are passed at once; otherwise 'a''b' would end after the
          // a.
          if (p + 1 < s.size() && s[p + 1] == '\'') {
            p += 2;
            continue;
          }
          break;
        }
        ++p;
      }
      v.kind = StepValue::Kind::text;
      v.raw = s.substr(b, p - b);
      ++p;
    } else if (c == '"') {
      std::size_t b = ++p;
      while (p < s.size() && s[p] != '"') ++p;
      if (p >= s.size()) return false;
      v.kind = StepValue::Kind::binary;
      v.raw = s.substr(b, p - b);
      ++p;
    } else if (c == '.') {
      std::size_t b = ++p;
      while (p < s.size() && (is_alnum(s[p]) || s[p] == '_')) ++p;
      if (p >= s.size() || s[p] != '.' || p == b) return false;
      v.kind = StepValue::Kind::enumeration;
      v.raw = s.substr(b, p - b);
      ++p;
    } else if (c == '(') {
      ++p;
      v.kind = StepValue::Kind::list;
      return list(v.items);
    } else if (c == '-' || c == '+' || is_digit(c)) {
      std::size_t b = p;
      if (c == '-' || c == '+') ++p;
      bool real = false;
      while (p < s.size()) {
        char d = s[p];
        if (is_digit(d)) {
          ++p;
        } else if (d == '.' || d == 'E' || d == 'e') {
          real = true;
          ++p;
          // A sign inside a number counts only directly after the exponent letter: "1E-3" is read
          // whole, while "1-3" stops after the 1 and the list then misses its comma.
          if ((d == 'E' || d == 'e') && p < s.size() && (s[p] == '-' || s[p] == '+')) ++p;
        } else {
          break;
        }
      }
      std::string_view t = s.substr(b, p - b);
      if (t.empty() || t == "-" || t == "+") return false;
      if (real) {
        // "2." and "2.E3" are STEP reals: a zero after the point. On the stack where it fits, as nearly
        // every number does.
        char buffer[64];
        std::string longer;
        char* copy = buffer;
        std::size_t n = 0;
        // Room for three more characters: a zero before the exponent, a zero at the end and the
        // terminator. Up to 61 characters stay on the stack.
        if (t.size() + 3 > sizeof buffer) {
          longer.resize(t.size() + 3);
          copy = longer.data();
        }
        for (std::size_t k = 0; k < t.size(); ++k) {
          if ((t[k] == 'E' || t[k] == 'e') && k > 0 && t[k - 1] == '.' && t.find_first_of("Ee") == k)
            copy[n++] = '0';
          copy[n++] = t[k];
        }
        if (copy[n - 1] == '.') copy[n++] = '0';
        copy[n] = '\0';
        char* end = nullptr;
        double x = std::strtod(copy, &end);
        // The scan above lets forms such as "1.2.3" through; strtod stops before the second point,
        // and the record fails.
        if (end != copy + n) return false;
        v.kind = std::isfinite(x) ? StepValue::Kind::real : StepValue::Kind::unrepresentable;
        v.real = x;
      } else {
        // from_chars takes a minus but no plus, so "+5" is read as "5".
        std::string_view digits = t[0] == '+' ? t.substr(1) : t;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v.integer);
        if (ec == std::errc::result_out_of_range) {
          v.kind = StepValue::Kind::unrepresentable;
        } else if (ec != std::errc{} || end != digits.data() + digits.size()) {
          return false;
        } else {
          v.kind = StepValue::Kind::integer;
        }
      }
    } else if (is_alpha(c)) {
      v.kind = StepValue::Kind::typed;
      v.raw = name();
      if (!eat('(')) return false;
      return list(v.items);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

grundlage::Result<StepEntity> parse_step_entity(std::string_view record) {
  Parser ps{record};
  StepEntity out;
  if (!ps.eat('#')) return fail("STEP-Eintrag ohne Kennung.");
  std::size_t b = ps.p;
  while (ps.p < record.size() && is_digit(record[ps.p])) ++ps.p;
  auto [end, ec] = std::from_chars(record.data() + b, record.data() + ps.p, out.number);
  // Unlike a reference among the values, a record number beyond 64 bits fails the record, as does
  // a blank between "#" and the digits.
  if (ps.p == b || ec != std::errc{}) return fail("STEP-Kennung ungültig.");
  if (!ps.eat('=')) return fail("STEP-Eintrag ohne Gleichheitszeichen.");
  out.name = ps.name();
  if (out.name.empty() || !ps.eat('(')) return fail("STEP-Klasse fehlt.");
  if (!ps.list(out.attributes)) return fail("STEP-Attribute fehlerhaft.");
  ps.space();
  // Trailing blanks and comments are passed by now; a ";" still counts as surplus.
  if (ps.p != record.size()) return fail("STEP-Eintrag hat überzählige Zeichen.");
  return out;
}

}  // namespace ortval::ifc
