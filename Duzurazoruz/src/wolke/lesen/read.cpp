/*
 * Runs one read from source to checked summary: measure, buffer, let the format's reader push
 * points into the sink, then compare counts and check the result. Both read_source_points
 * overloads end in read_point_cloud with a sink that collects into a vector. Errors from any stage
 * are passed on unchanged.
 */
#include "Duzurazoruz/src/wolke/lesen/read.hpp"

#include <limits>
#include <utility>

#include "Duzurazoruz/src/wolke/text/text.hpp"

namespace duzurazoruz::wolke {
namespace {

using grundlage::fail;
using grundlage::Result;

}  // namespace

Result<Info> read_point_cloud(std::unique_ptr<ByteSource> source, PointFormat format, PointUnit unit,
                              ReadProgress progress, PointSink sink) {
  // Measured before the source is moved into the buffer, which starts again from byte 0.
  auto length = source->seek_end();
  if (!length) return std::unexpected(length.error());
  if (*length == 0 || *length > kMaxSourceBytes) return fail("Unbekannte oder nicht lesbare Punktdatei.");
  BufferedSource buffered(std::move(source));
  if (auto ok = buffered.seek(0); !ok) return std::unexpected(ok.error());
  constexpr double inf = std::numeric_limits<double>::infinity();
  CloudReadContext c;
  c.info.format = format;
  c.info.unit = unit;
  c.info.bytes = *length;
  // Inverted bounds, so that taking the minimum and maximum with a first point sets both.
  c.info.min = {inf, inf, inf};
  c.info.max = {-inf, -inf, -inf};
  c.sink = std::move(sink);
  c.progress = std::move(progress);
  // A first call with zeros lets the callback end the read before the format's reader starts.
  if (c.progress)
    if (auto ok = c.progress(0, 0); !ok) return std::unexpected(ok.error());
  Result<void> read;
  switch (format) {
    case PointFormat::xyz:
      read = read_xyz_points(buffered, c);
      break;
    case PointFormat::ply:
      read = read_ply_points(buffered, c);
      break;
    case PointFormat::e57:
      read = read_e57_points(buffered, c);
      break;
    case PointFormat::las:
    case PointFormat::laz:
      read = read_las_points(buffered, c);
      break;
  }
  if (!read) return std::unexpected(read.error());
  // A declared count of 0 means there is nothing to compare with.
  if (c.declared != 0 && c.declared != c.info.records)
    return fail("Die Anzahl der Punkte weicht von der Dateiangabe ab.");
  if (auto ok = check_cloud_info(c.info); !ok) return std::unexpected(ok.error());
  if (c.progress)
    if (auto ok = c.progress(c.info.records, c.info.records); !ok) return std::unexpected(ok.error());
  // info is a member of c, so it would be copied without the explicit move.
  return std::move(c.info);
}

Result<SourcePoints> read_source_points(std::unique_ptr<ByteSource> source, PointFormat format,
                                        PointUnit unit, const grundlage::CancelFlag& flag) {
  return read_source_points(std::move(source), format, unit, accumulating_progress(flag));
}

Result<SourcePoints> read_source_points(std::unique_ptr<ByteSource> source, PointFormat format,
                                        PointUnit unit, ReadProgress progress) {
  SourcePoints out;
  PointSink sink{[&out](std::span<const CloudPoint> run) -> Result<void> {
                   out.points.insert(out.points.end(), run.begin(), run.end());
                   return {};
                 },
                 [&out]() -> Result<void> {
                   // Drops the points collected so far, so a reader that starts over does not
                   // leave them in twice.
                   out.points.clear();
                   return {};
                 }};
  auto info = read_point_cloud(std::move(source), format, unit, std::move(progress), std::move(sink));
  if (!info) return std::unexpected(info.error());
  out.info = std::move(*info);
  return out;
}

}  // namespace duzurazoruz::wolke
