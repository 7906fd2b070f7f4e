#pragma once
// The entity layer of the IFC4 export: one growing STEP text with dense entity numbers, rooted entities with
// derived GlobalIds, the STEP value forms, and the shared geometric, property and presentation pieces of the
// element writers. Plan points have y down; every plan point and direction is written with y negated.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/typen/type_book.hpp"

namespace ortval::ifc {

using Id = std::uint64_t;
using Vec2 = std::array<double, 2>;

struct WallTypeEntry {
  std::string name;
  Id layer_set{};
  std::vector<Id> walls;
};

struct IfcWriter {
  std::string text;
  std::string project_id;
  std::unordered_set<std::string> global_ids;
  Id counter{};
  Id z_direction{}, body_context{}, axis_context{};
  identitaet::Identities identities;
  std::map<std::uint32_t, Id> colour_styles;
  std::map<std::string, Id> materials;
  std::map<std::uint32_t, WallTypeEntry> wall_types;
  std::map<std::string, std::vector<Id>> services_systems;
  bool duplicate{};
};

// Values.
std::string step_real(double x);
std::string step_string(std::string_view text);
std::string step_label(std::string_view text);
std::string step_identifier_value(std::string_view text);
std::string step_measure(std::string_view kind, double x);  // LENGTH, AREA, VOLUME
std::string step_id_list(const std::vector<Id>& numbers);
std::string step_boolean(bool value);
std::string ref(Id number);  // "#" number

// Numbering and rooted entities.
Id append_entity(IfcWriter& writer, std::string_view entity);
Id write_rooted_entity(IfcWriter& writer, std::string_view ifc_class, std::string_view key,
                       std::string_view name, std::string_view rest);

// Geometry. Points come in the IFC frame (y already negated); directions in plan orientation.
Id write_axis_placement(IfcWriter& writer, double x, double y, double z, std::optional<Vec2> direction);
Id write_local_placement(IfcWriter& writer, std::optional<Id> relative_to, double x, double y, double z,
                         std::optional<Vec2> direction);
Id write_polyline(IfcWriter& writer, std::vector<Vec2> points, bool counter_clockwise);
struct Rect {
  double x0{}, y0{}, x1{}, y1{};  // min x, min y, max x, max y
};
Id write_profile_def(IfcWriter& writer, const std::vector<Vec2>& plan_outline, std::optional<Rect> void_rect);
Id write_extruded_solid(IfcWriter& writer, Id profile, Id position, double depth, std::uint32_t colour);
Id write_product_shape(IfcWriter& writer, const std::vector<Id>& items);
// A box spanning corner .. corner + size of the local frame; colour 0: none.
Id write_box_solid(IfcWriter& writer, std::array<double, 3> corner, std::array<double, 3> size,
                   std::uint32_t colour);

// Relations.
using Properties = std::vector<std::pair<std::string, std::string>>;
void write_ifc_id_property_set(IfcWriter& writer, Id product, std::string_view key, std::string_view id_text,
                               const Properties& properties);
std::optional<Id> write_aggregation(IfcWriter& writer, std::string_view key, Id parent,
                                    const std::vector<Id>& children);

// Presentation and classification.
Id write_colour_style(IfcWriter& writer, Id item, std::uint32_t colour);
std::string_view core_category(const detail::Spec& spec);
std::string_view core_label(const detail::Spec& spec);
void write_wall_material_association(IfcWriter& writer, Id wall, std::string_view wall_key,
                                     std::uint32_t wall_id, const detail::Spec& spec, double thickness,
                                     const typen::Link* link, const typen::Definition* definition);
void write_wall_types(IfcWriter& writer);
void write_services_systems(IfcWriter& writer);

// "07" for 7, "123" for 123.
std::string two_digits(std::uint64_t number);

}  // namespace ortval::ifc
