#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::wolke {

grundlage::Result<void> read_e57_points(BufferedSource&, CloudReadContext& c) {
  if (c.info.unit != Unit::metre) return grundlage::fail("Für E57 gilt die Einheit Meter.");
  return std::unexpected(read_failure("E57-Leser ist in dieser Ausgabe nicht verfügbar"));
}

}  // namespace duzurazoruz::wolke
