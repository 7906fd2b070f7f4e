#pragma once
// One outside IFC file read into reference elements keyed by GlobalId: resolved placement, a box where the
// file extrudes a rectangle upwards, class, name and type, the triangulated body with its shape figures,
// relations and single-value properties. Everything stays in the file's own coordinates.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"

namespace ortval::referenzen {

using Vec3 = std::array<double, 3>;
using ifc::Triangle;

struct ElementFrame {
  Vec3 origin{0, 0, 0};
  Vec3 x_axis{1, 0, 0}, y_axis{0, 1, 0}, z_axis{0, 0, 1};
  friend bool operator==(const ElementFrame&, const ElementFrame&) = default;
};

struct ExtrudedBox {
  ElementFrame frame;  // the rectangle is centred on its origin; the solid runs along +z_axis
  double size_x{}, size_y{}, height{};
  friend bool operator==(const ExtrudedBox&, const ExtrudedBox&) = default;
};

struct PropertyValue {
  enum class Kind : std::uint8_t { length, number, text };
  Kind kind{Kind::text};
  double number{};  // metres for a length
  std::string text;
  friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

struct ReferenceElement {
  std::optional<ElementFrame> placement;
  std::optional<ExtrudedBox> box;
  std::string ifc_class;  // upper case as written
  std::string name;
  std::string predefined_type;  // with " · " and the type label when typed
  std::vector<Triangle> triangles;
  std::vector<Vec3> vertices;  // local frame, relative to the centre, sorted, distinct
  std::vector<std::string> related;
  std::vector<std::string> containers;
  std::map<std::string, PropertyValue> properties;  // "Set.Name"
  std::map<std::string, std::string> measure_types;
  Vec3 centre{};
  Vec3 size{};
  double area{};
  std::optional<double> volume;  // none where the body does not close
};

struct ReferenceModel {
  std::string fingerprint;
  std::string length_unit;
  std::string schema;
  std::vector<std::string> notes;
  std::map<std::string, ReferenceElement> elements;
};

// The element when its class is exactly one of the three wall classes ("IFCWALL", "IFCWALLSTANDARDCASE",
// "IFCWALLELEMENTEDCASE"); null otherwise and for null.
const ReferenceElement* is_wall_class(const ReferenceElement* element);

grundlage::Result<ReferenceModel> read_reference_ifc(std::string_view bytes,
                                                     const grundlage::CancelFlag& cancel);

// A local, plain STEP file (".ifc") read whole, at most 64 MiB + 1 byte, and then as above.
inline constexpr std::size_t reference_read_bound = 67108865;
grundlage::Result<ReferenceModel> load_reference_file(const std::string& path,
                                                      const grundlage::CancelFlag& cancel);

using ReferenceOutcome = grundlage::Result<ReferenceModel>;

}  // namespace ortval::referenzen
