#include "ortval-plan/src/modell/detail/ui/changes.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"

namespace ortval::detail_ui {
namespace {

// The value's shortest decimal form, written by the common number formatter with its decimal comma: its
// places are those of the shortest fixed notation that reads back as the same float.
std::string shortest(float v) {
  int places = 0;
  if (std::isfinite(v)) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    const std::string_view digits(buf, r.ptr);
    if (const auto point = digits.find('.'); point != std::string_view::npos)
      places = static_cast<int>(digits.size() - point - 1);
  }
  return grundlage::text::decimal_comma(v, places);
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
  if (core_material_code(a) != core_material_code(b))
    out.push_back(std::string(core_material_name(core_material_code(a))) + " → " +
                  std::string(core_material_name(core_material_code(b))));
  for (std::size_t i = 0; i < detail::detail_parameters.size(); ++i) {
    const auto& row = detail::detail_parameters[i];
    const float x = a.*row.member, y = b.*row.member;
    if (x == y && !std::isnan(x)) continue;
    out.push_back(std::string(row.label) + "   " + shortest(x) + " → " + shortest(y) + " " +
                  (i == detail::slope_field ? "°" : "mm"));
  }
  return out;
}

}  // namespace ortval::detail_ui
