/*
 * Tests IDS rules against a model one after another and collects the findings as text. A rule must
 * first name the model's schema; otherwise it yields one finding and its elements are not looked
 * at. Then each need is checked on the elements of the rule's class, and a required class that did
 * not occur is reported last. Reaching the cap on findings ends the whole run, not just the
 * current rule.
 */
#include <charconv>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/referenzen/vergleich/comparison.hpp"

namespace ortval::referenzen {
namespace {

constexpr std::size_t max_findings = 5000;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// A decimal number with a point, as a whole text.
std::optional<double> parse_decimal(std::string_view text) {
  double v{};
  // from_chars accepts no leading blank or plus sign, and the end test refuses any rest: "2.5" is
  // read, "2,5" and "2.5 mm" are not.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// A stored "T" or "F" also meets "true" or "false" in any case. Lengths compare in metres as
// stored, although the finding shows millimetres.
bool value_matches(const PropertyValue& v, const std::string& expected) {
  if (v.kind == PropertyValue::Kind::text)
    return v.text == expected || (v.text == "T" && equal_nocase(expected, "true")) ||
           (v.text == "F" && equal_nocase(expected, "false"));
  auto x = parse_decimal(expected);
  return x && std::fabs(v.number - *x) < 1e-8;
}

}  // namespace

IdsCheckResult check_rules_against_model(const ReferenceModel& model, const std::vector<Rule>& rules) {
  IdsCheckResult result;
  for (const Rule& rule : rules) {
    // One matching name is enough: "IFC2X3 IFC4" accepts a model with schema "ifc4". An empty
    // version matches nothing.
    bool version_ok = false;
    std::string_view rest = rule.version;
    while (!rest.empty()) {
      std::size_t start = rest.find_first_not_of(" \t\r\n");
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      std::size_t end = rest.find_first_of(" \t\r\n");
      version_ok = version_ok || equal_nocase(rest.substr(0, end), model.schema);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
    if (!version_ok) {
      result.findings.push_back(
          {"", rule.name + " · erwartet " + rule.version + ", geladen " + model.schema});
      if (result.findings.size() >= max_findings) return result;
      continue;
    }
    bool found = false;
    for (const auto& [gid, e] : model.elements) {
      if (e.ifc_class != rule.class_) continue;
      found = true;
      for (const Need& need : rule.needs) {
        std::string key = need.set + "." + need.name;
        std::string problem;
        auto p = e.properties.find(key);
        // The first problem found is the one reported, so each need gives at most one finding per
        // element. A missing measure type counts as a wrong data type.
        if (p == e.properties.end()) {
          problem = "fehlt oder ist nicht lesbar";
        } else if (p->second.kind == PropertyValue::Kind::text &&
                   grundlage::text::trim_white_space(p->second.text).empty()) {
          problem = "ist leer";
        } else if (auto m = e.measure_types.find(key);
                   !need.data_type.empty() && (m == e.measure_types.end() || m->second != need.data_type)) {
          problem = "erwartet " + need.data_type;
        } else if (need.value && !value_matches(p->second, *need.value)) {
          problem = property_value_text(&p->second) + " statt " + *need.value;
        }
        // Counts passed and failed needs alike: two walls with three needs make six checks.
        ++result.checks;
        if (!problem.empty()) result.findings.push_back({gid, key + " · " + problem});
        if (result.findings.size() >= max_findings) return result;
      }
    }
    if (!found && rule.required) {
      result.findings.push_back({"", "Klasse " + rule.class_ + " fehlt."});
      if (result.findings.size() >= max_findings) return result;
    }
  }
  return result;
}

}  // namespace ortval::referenzen
