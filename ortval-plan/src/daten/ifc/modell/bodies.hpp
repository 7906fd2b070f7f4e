#pragma once
// Outside IFC files read into triangulated bodies: one per product with a 3D representation, with the
// project's length unit, a scale warning and an account of what could not be shown.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/ifcprozess/child.hpp"
#include "ortval-plan/src/daten/ifc/check/step_entity.hpp"

namespace ortval::ifc {

using Corner = std::array<double, 3>;
using Triangle = std::array<Corner, 3>;

struct IfcBody {
  std::string class_;  // upper case, "IFCWALLSTANDARDCASE"
  std::string global_id;
  std::string name;
  std::uint32_t step_id{};
  std::vector<Triangle> triangles;  // metres, world coordinates
  Corner min{}, max{};
  std::uint64_t opening_count{};
  // Cubic metres, positive, where the mesh closes (then turned outwards); none for an open mesh.
  std::optional<double> volume;
};

struct IfcModel {
  std::vector<IfcBody> bodies;
  std::vector<std::string> problems;  // at most 8
  std::optional<std::string> scale_warning;
  // Where the evaluation could not have its fixed memory layout: the bodies may differ from reading to
  // reading.
  std::optional<std::string> layout_note;
  std::string unit_label;
  double unit_scale{};
  std::uint64_t triangle_count{};
  std::uint64_t skipped_count{};
};

// The geometry is evaluated in a child process under `limits`: its failure is the refusal "Die IFC-Datei
// ließ sich nicht auswerten. Eigenes Modell bleibt verfügbar." with the reason, and cancelling ends it.
grundlage::Result<IfcModel> build_ifc_reference_bodies(std::string_view bytes,
                                                       const grundlage::CancelFlag& cancel,
                                                       const plattform::ifc::ChildLimits& limits = {});

using IfcModelOutcome = grundlage::Result<IfcModel>;

// A string attribute for display: quotes folded, escapes decoded, control characters dropped, at most 96
// characters. Anything else gives the empty text.
std::string short_attribute_text(const StepValue* value);
// The same for at most limit characters.
std::string clipped_attribute_text(const StepValue* value, std::size_t limit);

void note_missing_geometry(IfcModel& model, std::uint64_t step_id, std::string_view class_name,
                           std::string_view reason);
std::optional<std::string> skipped_summary(const IfcModel& model);

}  // namespace ortval::ifc
