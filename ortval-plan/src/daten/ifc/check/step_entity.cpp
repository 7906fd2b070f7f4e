#include "ortval-plan/src/daten/ifc/check/step_entity.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ortval::ifc {
namespace {

using grundlage::fail;

struct Parser {
  std::string_view s;
  std::size_t p{};
  int depth = 0;  // brackets open around the present value

  void space() {
    while (p < s.size()) {
      if (std::isspace(static_cast<unsigned char>(s[p]))) {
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
    while (p < s.size() && (std::isalnum(static_cast<unsigned char>(s[p])) || s[p] == '_')) ++p;
    return s.substr(b, p - b);
  }

  bool list(std::vector<StepValue>& out) {  // after "("
    // As deep as the file check lets a record go, so that no record takes the stack with it.
    if (++depth > max_step_depth) return false;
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
      while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) ++p;
      if (p == b) return false;
      auto [end, ec] = std::from_chars(s.data() + b, s.data() + p, v.reference);
      v.kind = ec == std::errc{} ? StepValue::Kind::reference : StepValue::Kind::unrepresentable;
    } else if (c == '\'') {
      std::size_t b = ++p;
      while (true) {
        if (p >= s.size()) return false;
        if (s[p] == '\'') {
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
      while (p < s.size() && (std::isalnum(static_cast<unsigned char>(s[p])) || s[p] == '_')) ++p;
      if (p >= s.size() || s[p] != '.' || p == b) return false;
      v.kind = StepValue::Kind::enumeration;
      v.raw = s.substr(b, p - b);
      ++p;
    } else if (c == '(') {
      ++p;
      v.kind = StepValue::Kind::list;
      return list(v.items);
    } else if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t b = p;
      if (c == '-' || c == '+') ++p;
      bool real = false;
      while (p < s.size()) {
        char d = s[p];
        if (std::isdigit(static_cast<unsigned char>(d))) {
          ++p;
        } else if (d == '.' || d == 'E' || d == 'e') {
          real = true;
          ++p;
          if ((d == 'E' || d == 'e') && p < s.size() && (s[p] == '-' || s[p] == '+')) ++p;
        } else {
          break;
        }
      }
      std::string_view t = s.substr(b, p - b);
      if (t.empty() || t == "-" || t == "+") return false;
      if (real) {
        std::string copy(t);
        if (copy.back() == '.') copy.push_back('0');  // "2." is a STEP real
        if (auto e = copy.find_first_of("Ee"); e != std::string::npos && e > 0 && copy[e - 1] == '.')
          copy.insert(e, 1, '0');
        char* end = nullptr;
        double x = std::strtod(copy.c_str(), &end);
        if (end != copy.c_str() + copy.size()) return false;
        v.kind = std::isfinite(x) ? StepValue::Kind::real : StepValue::Kind::unrepresentable;
        v.real = x;
      } else {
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
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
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
  while (ps.p < record.size() && std::isdigit(static_cast<unsigned char>(record[ps.p]))) ++ps.p;
  auto [end, ec] = std::from_chars(record.data() + b, record.data() + ps.p, out.number);
  if (ps.p == b || ec != std::errc{}) return fail("STEP-Kennung ungültig.");
  if (!ps.eat('=')) return fail("STEP-Eintrag ohne Gleichheitszeichen.");
  out.name = ps.name();
  if (out.name.empty() || !ps.eat('(')) return fail("STEP-Klasse fehlt.");
  if (!ps.list(out.attributes)) return fail("STEP-Attribute fehlerhaft.");
  ps.space();
  if (ps.p != record.size()) return fail("STEP-Eintrag hat überzählige Zeichen.");
  return out;
}

}  // namespace ortval::ifc
