/*
 * Starts the reading of IFC bytes as a background job that owns them, so it needs nothing from the
 * caller.
 */
#include "ortval-plan/src/dienste/ifc/modell/lesen.hpp"

#include <utility>

namespace ortval::ifc {

grundlage::Result<IfcReading> start_ifc_reading(grundlage::JobRunner& runner, std::string bytes) {
  return runner.start("IFC-Geometrie", [bytes = std::move(bytes)](const grundlage::CancelFlag& flag) {
    return build_ifc_reference_bodies(bytes, flag);
  });
}

}  // namespace ortval::ifc
