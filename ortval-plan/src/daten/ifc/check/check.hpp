#pragma once
// The local inventory of an IFC STEP file in memory: schema, warnings, project name, entity count, products
// by GlobalId and counts by class, refusing malformed or ambiguous files with one sentence; and the
// project's length unit.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/ifc/ifc.hpp"
#include "ortval-plan/src/daten/ifc/check/step_entity.hpp"

namespace ortval::ifc {

struct LengthUnit {
  std::string label;  // "m", "mm", "cm", "dm", "km"
  double scale{};     // to metres
  friend bool operator==(const LengthUnit&, const LengthUnit&) = default;
};

struct IfcInventory {
  std::string schema;
  std::vector<std::string> warnings;
  std::string project_name;
  std::uint64_t entity_count{};
  std::map<std::string, std::string> products;  // GlobalId → class name
  std::map<std::string, std::uint64_t> class_counts;
  std::optional<LengthUnit> length_unit;  // none when its reading gave a warning
};

struct UnitScan {
  std::optional<std::uint64_t> project_units;
  std::map<std::uint64_t, std::vector<std::uint64_t>> unit_assignments;
  std::map<std::uint64_t, std::optional<LengthUnit>> length_units;  // none: not supported
  std::set<std::uint64_t> containers;
  std::map<std::uint64_t, std::string> without_representation;
};

inline constexpr std::size_t max_inventory_bytes = 67108864;

grundlage::Result<IfcInventory> check_ifc_file(std::string_view bytes);

// Products of the new inventory whose GlobalId the old one holds with the same class, and the rest of each.
struct ProductComparison {
  std::size_t same{}, new_rest{}, old_rest{};
  friend bool operator==(const ProductComparison&, const ProductComparison&) = default;
};
ProductComparison compare_ifc_products(const IfcInventory& fresh, const IfcInventory& old);

bool is_unit_or_structure_entity(std::string_view upper_name);
void collect_unit_and_structure(UnitScan& scan, plattform::ifc::Schema schema, std::uint64_t number,
                                std::string_view upper_name, const std::vector<StepValue>& attributes);
grundlage::Result<LengthUnit> resolve_length_unit(const UnitScan& scan);

// The decoded text of a text attribute; empty for every other kind and for none.
std::string attribute_text(const StepValue* value);

// Records every referenced STEP number, lists and typed values depth-first; stops at too many distinct
// references or at a number that cannot be represented.
grundlage::Result<void> walk_attribute_references(const std::vector<StepValue>& values,
                                                  std::unordered_set<std::uint64_t>& referenced);

void push_warning(std::vector<std::string>& warnings, std::string text);
void insert_warning_first(std::vector<std::string>& warnings, std::string text);

std::size_t count_elements_without_geometry(const UnitScan& scan);
std::optional<std::pair<std::uint64_t, std::string>> first_element_without_geometry(const UnitScan& scan);

}  // namespace ortval::ifc
