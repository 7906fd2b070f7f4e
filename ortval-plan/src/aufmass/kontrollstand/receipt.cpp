#include "ortval-plan/src/aufmass/kontrollstand/receipt.hpp"

#include <cmath>
#include <string_view>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::aufmass::kontrollstand {
namespace {
namespace json = grundlage::json;
namespace text = grundlage::text;

bool forbidden_character(char32_t cp) {
  return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// Not empty, no white space at either end, at most `limit` characters, no control or bidirectional
// formatting characters. Malformed UTF-8 fails as well.
bool passes_text_rule(std::string_view s, std::size_t limit) {
  if (s.empty() || !text::valid_utf8(s) || text::code_points(s) > limit) return false;
  char32_t first = 0, last = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = text::decode_utf8(s, pos, cp);
    if (n == 0 || forbidden_character(cp)) return false;
    if (pos == 0) first = cp;
    last = cp;
    pos += n;
  }
  return !text::is_white_space(first) && !text::is_white_space(last);
}

bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// YYYY-MM-DD, a real day of the Gregorian calendar.
bool valid_date(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  std::string_view y = s.substr(0, 4), m = s.substr(5, 2), d = s.substr(8, 2);
  if (!digits(y) || !digits(m) || !digits(d)) return false;
  int year = number(y), month = number(m), day = number(d);
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool hex_fingerprint(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool finite_not_negative(const std::optional<double>& v) {
  return !v || (std::isfinite(*v) && *v >= 0);
}

// Rules 3 to 7 of one receipt: what it confirms, not how it is chained.
bool content_sound(const Receipt& r) {
  const Selection& part = r.part;
  if (part.role == Role::scale) return false;
  if (part.group && !passes_text_rule(*part.group, 48)) return false;

  const Counts& c = r.count;
  if (r.scales > max_control_count || c.tests > max_control_count || c.retired > max_control_count)
    return false;
  if (c.matching > c.tests || c.above > c.tests || c.not_ready > c.tests) return false;
  if (c.matching + c.above + c.not_ready != c.tests) return false;
  if (!finite_not_negative(c.p95) || !finite_not_negative(c.largest)) return false;

  if (c.tests == 0 || c.not_ready != 0 || c.retired != 0) return false;
  if (part.role == Role::fabrication ? c.matching != c.tests : c.matching * 100 < c.tests * 95) return false;

  return hex_fingerprint(r.fingerprint) && passes_text_rule(r.name, 96) && passes_text_rule(r.note, 240) &&
         valid_date(r.date);
}

}  // namespace

std::string receipt_proof_text(const Receipt& r) {
  json::Array a;
  a.reserve(10);
  a.emplace_back(std::uint64_t{1});
  a.push_back(json::to_value(r.seq));
  a.push_back(json::to_value(r.previous));
  a.push_back(json::to_value(r.part));
  a.push_back(json::to_value(r.count));
  a.push_back(json::to_value(r.scales));
  a.push_back(json::to_value(r.fingerprint));
  a.push_back(json::to_value(r.name));
  a.push_back(json::to_value(r.date));
  a.push_back(json::to_value(r.note));
  return json::write(json::Value(std::move(a)));
}

std::string receipt_proof(const Receipt& r) {
  return grundlage::hashing::sha256_hex(receipt_proof_text(r));
}

grundlage::Result<void> check_measurement_control_log(const std::vector<Receipt>& log) {
  if (log.size() > max_receipts) return grundlage::fail("Das Prüfprotokoll ist voll.");
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Receipt& r = log[i];
    std::string_view previous = i == 0 ? std::string_view() : std::string_view(log[i - 1].proof);
    bool sound = r.seq == i + 1 && r.previous == previous && content_sound(r) && r.proof == receipt_proof(r);
    if (!sound)
      return grundlage::fail("Prüfprotokoll der Maßkontrolle ab Eintrag " + std::to_string(i + 1) +
                             " beschädigt.");
  }
  return {};
}

}  // namespace ortval::aufmass::kontrollstand
