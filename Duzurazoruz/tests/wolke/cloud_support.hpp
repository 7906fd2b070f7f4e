#pragma once
// Reads a byte string as a point-cloud source and keeps what the sink saw.
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/lesen/read.hpp"

namespace duzurazoruz::testing {

struct CloudRead {
  grundlage::Result<wolke::Info> info;
  std::vector<wolke::CloudPoint> points;
  std::string error() const { return info ? std::string() : info.error().text; }
};

inline CloudRead read_cloud(std::string bytes, wolke::PointFormat format,
                            wolke::PointUnit unit = wolke::PointUnit::metre,
                            wolke::ReadProgress progress = {}) {
  CloudRead out{grundlage::fail("nicht gelesen"), {}};
  out.info = wolke::read_point_cloud(wolke::memory_source(std::move(bytes)),
                                     format,
                                     unit,
                                     std::move(progress),
                                     [&out](const wolke::CloudPoint& p) -> grundlage::Result<void> {
                                       out.points.push_back(p);
                                       return {};
                                     });
  return out;
}

}  // namespace duzurazoruz::testing
