#pragma once
// What the point-cloud format readers share: the points handed to a sink, the summary built on the way, the
// per-record bookkeeping, the progress callbacks and the bounded point sample.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Duzurazoruz/src/wolke/info.hpp"
#include "Duzurazoruz/src/wolke/source.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::wolke {

// One delivered point, in metres after the unit factor.
struct CloudPoint {
  double x{}, y{}, z{};
  std::uint64_t record{};  // 1-based over all records of the source, also those without a point
  std::uint16_t station{};
  std::uint32_t colour{};  // bit 0 has colour; red bits 8-15, green 16-23, blue 24-31
  friend bool operator==(const CloudPoint&, const CloudPoint&) = default;
};

// Takes the points in runs, in reading order. A reader that learns only late how a file's colours are to be
// read starts over at the first record once: it calls `restart`, and the sink drops what `take` got so far.
// A sink with `take` needs `restart` too.
struct PointSink {
  std::function<grundlage::Result<void>(std::span<const CloudPoint>)> take;
  std::function<grundlage::Result<void>()> restart;
  explicit operator bool() const { return static_cast<bool>(take); }
};
// (records so far, records the source announced or 0)
using ReadProgress = std::function<grundlage::Result<void>(std::uint64_t, std::uint64_t)>;

struct CloudReadContext {
  Info info;
  PointSink sink;
  ReadProgress progress;
  std::uint64_t declared{};  // records announced by the source; 0 while unknown
  std::uint16_t station{};
};

inline constexpr std::uint64_t kMaxRecords = 2'000'000'000;
inline constexpr std::uint64_t kMaxSourceBytes = std::uint64_t{1} << 37;
inline constexpr double kCoordinateLimit = 1e8;

double unit_factor(PointUnit unit);

// The invariants of a summary that may be handed out; the first broken group decides the message.
grundlage::Result<void> check_cloud_info(const Info& info);
// One record that yields a point (coordinates in source units).
grundlage::Result<void> add_cloud_point(CloudReadContext& context, double x, double y, double z,
                                        std::uint32_t colour);
// One record that yields no point.
grundlage::Result<void> count_cloud_record(CloudReadContext& context);

// A run of records decoded ahead, as a reader hands it to `PointBatch::run`: how many records it spans and
// the bounds and colour count of its points. The box does not see NaN, so only readers whose arithmetic
// cannot make one use runs (scaled integers).
struct RunSummary {
  std::size_t records{};
  std::uint64_t colours{};
  std::array<double, 3> low{}, high{};
};

// The per-record bookkeeping of add_cloud_point and count_cloud_record for a reader's inner loop: counts and
// box stay in locals and go back to the summary by `store`, which must follow before the summary is used.
class PointBatch {
 public:
  explicit PointBatch(CloudReadContext& context);
  void store();
  std::uint64_t records() const { return records_; }
  std::uint64_t points() const { return points_; }
  double factor() const { return factor_; }
  // How many records the next run may span: a record number that is a multiple of 4,096 (where progress is
  // reported) only ever starts a run.
  std::size_t run_room() const { return 4096 - static_cast<std::size_t>((records_ + 1) & 4095); }
  // The records records()+1 … records()+summary.records, at most run_room() of them, whose points are
  // `points` in order (record numbers set, coordinates in metres). Same results, messages and order of
  // progress and sink calls as one `record` or `point` call per record.
  grundlage::Result<void> run(std::span<const CloudPoint> points, const RunSummary& summary);
  grundlage::Result<void> record() {
    if (records_ >= kMaxRecords) [[unlikely]]
      return too_many_records();
    ++records_;
    if ((records_ & 4095) == 0 && c_.progress) [[unlikely]]
      return c_.progress(records_, c_.declared);
    return {};
  }
  grundlage::Result<void> point(double x, double y, double z, std::uint32_t colour) {
    if (auto ok = record(); !ok) [[unlikely]]
      return ok;
    const CloudPoint p{x * factor_, y * factor_, z * factor_, records_, c_.station, colour};
    if (auto ok = count(p); !ok) [[unlikely]]
      return ok;
    if (!sink_) return {};
    return sink_->take(std::span(&p, 1));
  }

 private:
  // The box and counts of one point already counted as a record.
  grundlage::Result<void> count(const CloudPoint& p) {
    const double xyz[3] = {p.x, p.y, p.z};
    // All three are checked first: a refused point widens no bound.
    for (int a = 0; a < 3; ++a)
      if (!(xyz[a] <= kCoordinateLimit && xyz[a] >= -kCoordinateLimit)) [[unlikely]]
        return outside();  // NaN included
    for (int a = 0; a < 3; ++a) {
      min_[a] = xyz[a] < min_[a] ? xyz[a] : min_[a];
      max_[a] = xyz[a] > max_[a] ? xyz[a] : max_[a];
    }
    ++points_;
    colors_ += p.colour & 1u;
    return {};
  }
  grundlage::Result<void> run_by_record(std::span<const CloudPoint> points, std::size_t records);
  grundlage::Result<void> too_many_records() const;
  grundlage::Result<void> outside() const;
  CloudReadContext& c_;
  double factor_;
  std::uint64_t records_, points_, colors_;
  std::array<double, 3> min_, max_;
  const PointSink* sink_;
};

// The binary format readers behind read_point_cloud; the text ones are in text/.
grundlage::Result<void> read_las_points(BufferedSource& source, CloudReadContext& context);
grundlage::Result<void> read_e57_points(BufferedSource& source, CloudReadContext& context);

// Progress callbacks over a shared flag. Accumulating adds the growth of the record count to `done`;
// resetting starts over when a new read begins or the announced count changes (also while nothing was
// counted yet when `reset_while_empty`); cancel-only just watches the flag.
ReadProgress accumulating_progress(grundlage::CancelFlag flag);
ReadProgress resetting_progress(grundlage::CancelFlag flag, bool reset_while_empty);
ReadProgress cancel_only_progress(grundlage::CancelFlag flag);

// A bounded sample of the offered points; replacement slots come from the SplitMix64 finaliser of the
// offer count, so the sample depends on the point sequence alone.
struct SampleBuffer {
  std::vector<CloudPoint> points;
  std::uint64_t limit{};
  std::uint64_t offered{};
};
SampleBuffer point_buffer_with_capacity(std::uint64_t limit);
void sample_cloud_point(SampleBuffer& sample, const CloudPoint& point);
// Empty again, as when made, for a read that starts over.
void clear_sample(SampleBuffer& sample);
// Stable, by record number.
std::vector<CloudPoint> sort_tile_sample(std::vector<CloudPoint> points);
std::uint64_t splitmix64_finalise(std::uint64_t z);

}  // namespace duzurazoruz::wolke
