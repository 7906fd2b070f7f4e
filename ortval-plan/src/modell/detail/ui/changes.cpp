/*
 * Compares two build-ups and writes each difference as a line of text. The materials are compared
 * through derived names and codes, the measures by walking the field table, whose order is also
 * the order of the lines. Equal build-ups give an empty list.
 */
#include "ortval-plan/src/modell/detail/ui/changes.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"

namespace ortval::detail_ui {
namespace {

std::string shortest(float v) {
  return grundlage::text::shortest_comma(v);
}

}  // namespace

std::uint8_t core_material_code(const detail::Spec& spec) {
  return static_cast<std::uint8_t>(detail::core_system(spec));
}

std::string_view core_material_name(std::uint8_t code) {
  return typen::aufbau::core_label(static_cast<detail::CoreSystem>(code));
}

std::vector<std::string> describe_spec_changes(const detail::Spec& a, const detail::Spec& b) {
  std::vector<std::string> out;
  if (a.wood != b.wood)
    out.push_back(std::string(detail::insulation_material_name(a)) + " → " +
                  std::string(detail::insulation_material_name(b)));
  // Comparing the derived code means that two specs reaching the same core by different fields
  // give no line.
  if (core_material_code(a) != core_material_code(b))
    out.push_back(std::string(core_material_name(core_material_code(a))) + " → " +
                  std::string(core_material_name(core_material_code(b))));
  for (std::size_t i = 0; i < detail::detail_parameters.size(); ++i) {
    const auto& row = detail::detail_parameters[i];
    // Each row carries a pointer to a Spec member, so the table alone decides which measures are
    // compared.
    const float x = a.*row.member, y = b.*row.member;
    // The comparison is exact, without a tolerance.
    if (x == y && !std::isnan(x)) continue;
    out.push_back(std::string(row.label) + "   " + shortest(x) + " → " + shortest(y) + " " +
                  (i == detail::slope_field ? "°" : "mm"));
  }
  return out;
}

}  // namespace ortval::detail_ui
