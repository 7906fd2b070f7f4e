#pragma once
// Reading a point-cloud source of any format through the format readers below.
#include <memory>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::wolke {

// Measures and buffers the source, runs the format's reader and returns the checked summary. The source is
// released before returning; sink and progress are called on this thread only.
grundlage::Result<Info> read_point_cloud(std::unique_ptr<ByteSource> source, PointFormat format,
                                         PointUnit unit, ReadProgress progress, PointSink sink);

struct SourcePoints {
  std::vector<CloudPoint> points;  // in reading order
  Info info;
};
// Every point of the source kept in memory. The flag's done count grows by the records read on top of what
// the caller set (the total the caller gave stays), and its cancel ends the read.
grundlage::Result<SourcePoints> read_source_points(std::unique_ptr<ByteSource> source, PointFormat format,
                                                   PointUnit unit, const grundlage::CancelFlag& flag);
// The same with a progress callback of the caller's choice.
grundlage::Result<SourcePoints> read_source_points(std::unique_ptr<ByteSource> source, PointFormat format,
                                                   PointUnit unit, ReadProgress progress);

}  // namespace duzurazoruz::wolke
