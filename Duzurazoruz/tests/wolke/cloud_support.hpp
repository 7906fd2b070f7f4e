/*
 * Runs the point-cloud reader on bytes held in memory and gathers its summary or error together
 * with the delivered points. The reader hands points on in runs, which are appended in order; when
 * it starts over, the sink drops what it has, so the points left belong to the last pass. Points
 * delivered before a failed read stay in the result, which lets tests see how far it got.
 */
#pragma once
// Reads a byte string as a point-cloud source and keeps what the sink saw.
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/lesen/read.hpp"

namespace duzurazoruz::testing {

struct CloudRead {
  grundlage::Result<wolke::Info> info;
  std::vector<wolke::CloudPoint> points;
  int restarts = 0;
  std::string error() const { return info ? std::string() : info.error().text; }
};

inline CloudRead read_cloud(std::string bytes, wolke::PointFormat format,
                            wolke::PointUnit unit = wolke::PointUnit::metre,
                            wolke::ReadProgress progress = {}) {
  // The result needs a value before the read has one; this error is overwritten by whatever the
  // reader returns.
  CloudRead out{grundlage::fail("nicht gelesen"), {}};
  out.info =
      wolke::read_point_cloud(wolke::memory_source(std::move(bytes)),
                              format,
                              unit,
                              std::move(progress),
                              {[&out](std::span<const wolke::CloudPoint> run) -> grundlage::Result<void> {
                                 out.points.insert(out.points.end(), run.begin(), run.end());
                                 return {};
                               },
                               [&out]() -> grundlage::Result<void> {
                                 // Without this, points of the abandoned pass would appear twice.
                                 out.points.clear();
                                 ++out.restarts;
                                 return {};
                               }});
  return out;
}

}  // namespace duzurazoruz::testing
