#pragma once
// Reading a point-cloud source of any format through the format readers below.
#include <memory>

#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::wolke {

// Measures and buffers the source, runs the format's reader and returns the checked summary. The source is
// released before returning; sink and progress are called on this thread only.
grundlage::Result<Info> read_point_cloud(std::unique_ptr<ByteSource> source, Format format, Unit unit,
                                         ReadProgress progress, PointSink sink);

}  // namespace duzurazoruz::wolke
