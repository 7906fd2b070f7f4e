/*
 * Validates capture areas before they are solved, maps points into project coordinates and judges
 * a finished network. check_transition_areas stops at the first failure and relies on
 * valid_cell_text for labels and on valid_mark_code for codes, which itself starts from the cell
 * rule. apply_transition reads one solved transform, while network_is_complete trusts the states
 * and messages already stored and recomputes nothing. No state is kept between calls.
 */
#include "Duzurazoruz/src/uebergang/areas.hpp"

#include <cmath>
#include <map>
#include <set>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"

namespace duzurazoruz::uebergang {

namespace {

constexpr std::size_t max_areas = 48;
constexpr std::size_t max_ties_per_area = 128;
constexpr std::size_t max_ties = 4096;

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool ascii_code_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

}  // namespace

bool valid_cell_text(std::string_view text) {
  if (text.empty() || text.size() > 92 || !grundlage::text::valid_utf8(text)) return false;
  const char first = text.front();
  // Spreadsheets may take a cell that starts with one of these as a formula, so "-1" is refused
  // while "K-1" passes.
  if (first == '-' || first == '=' || first == '+' || first == '@') return false;
  bool first_cp = true;
  char32_t last = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += grundlage::text::decode_utf8(text, pos, cp);
    if (first_cp && grundlage::text::is_white_space(cp)) return false;
    // A quote or semicolon would need CSV quoting, and a control character such as a line break
    // would split the row.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == U'"' || cp == U';') return false;
    first_cp = false;
    last = cp;
  }
  return !grundlage::text::is_white_space(last);
}

bool valid_mark_code(std::string_view text) {
  if (!valid_cell_text(text) || text.size() > 40) return false;
  for (char c : text)
    if (!ascii_code_char(c)) return false;
  return true;
}

grundlage::Result<void> check_transition_areas(const std::vector<Station>& areas) {
  std::size_t total = 0;
  for (const Station& s : areas) total += s.ties.size();
  // The empty test comes before areas[0] is read. The first area is the metric reference, which
  // leaves 47 of the 48 places for others.
  if (areas.empty() || areas.size() > max_areas || areas[0].relative || total > max_ties)
    return grundlage::fail(
        "Ein metrischer Projektbezug und höchstens 47 weitere Bereiche mit insgesamt 4.096 Punkten sind "
        "möglich.");
  std::set<std::string> labels;
  std::map<std::string, Role> roles;  // lower-cased code -> role of its first area
  for (const Station& area : areas) {
    if (!valid_cell_text(area.label) || !labels.insert(grundlage::text::trimmed_lower(area.label)).second ||
        area.ties.size() > max_ties_per_area)
      return grundlage::fail("Eindeutige Bereichsnamen und höchstens 128 Punkte je Bereich verwenden.");
    // Metric areas need 1 mm between marks. Relative units have no known size, so there the bound
    // only catches practically identical points.
    const double min_spacing = area.relative ? 1e-8 : 0.001;
    std::set<std::string> codes;
    std::set<std::uint32_t> numbers;
    std::map<std::string, Role> seen_here;
    for (std::size_t i = 0; i < area.ties.size(); ++i) {
      const Tie& tie = area.ties[i];
      const std::string code = ascii_lower(tie.code);
      // A missing number is fine, but zero or a number already used in this area is not. The
      // dereference depends on the test for an empty `at` coming first.
      const bool number_ok = !tie.at || (*tie.at != 0 && numbers.insert(*tie.at).second);
      if (!valid_mark_code(tie.code) || !codes.insert(code).second ||
          !passung::coords_within_limit(tie.point) || !number_ok)
        return grundlage::fail(area.label +
                               " · Je Marke genau eine gültige Nummer, Aufnahme und Koordinate verwenden.");
      // `roles` holds earlier areas only, since codes within one area are already unique. If F01
      // is an anchor in one area, f01 as a check in a later one fails here.
      if (auto it = roles.find(code); it != roles.end() && it->second != tie.role)
        return grundlage::fail(
            tie.code + " ist bereits mit einer anderen Rolle belegt. Pass- und Kontrollpunkte trennen.");
      seen_here.emplace(code, tie.role);
      for (std::size_t j = 0; j < i; ++j)
        if (passung::distance_3d(tie.point, area.ties[j].point) < min_spacing)
          return grundlage::fail(area.label + " · " + tie.code + " belegt einen bereits verwendeten Ort.");
    }
    roles.merge(seen_here);
  }
  return {};
}

std::optional<Point3> apply_transition(const std::vector<AreaTransform>& transforms, std::uint64_t area,
                                       const Point3& point) {
  if (area >= transforms.size()) return std::nullopt;
  const AreaTransform& t = transforms[area];
  if (t.state == AreaState::open) return std::nullopt;
  Point3 out{};
  for (std::size_t r = 0; r < 3; ++r) {
    double v = t.offset[r];
    // Scale acts before rotation, and the offset is added unscaled. With scale 2, no rotation and
    // offset 1, a coordinate of 3 becomes 2 · 3 + 1 = 7.
    for (std::size_t c = 0; c < 3; ++c) v += t.rotation[r][c] * (t.scale * point[c]);
    out[r] = v;
  }
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2]) ||
      !passung::coords_within_limit(out))
    return std::nullopt;
  return out;
}

bool network_is_complete(const TransitionNetwork& network) {
  if (network.transforms.size() < 2 || !network.open.empty()) return false;
  for (const AreaTransform& t : network.transforms)
    if (t.state == AreaState::open) return false;
  for (const LinkCheck& link : network.links)
    if (link.message) return false;
  return true;
}

}  // namespace duzurazoruz::uebergang
