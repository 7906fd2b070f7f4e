/*
 * Checks the figures describing a point cloud, counts records and points during a read, reports
 * progress and keeps a bounded sample. PointBatch works on copies of the context's counters and
 * box, and the context sees them only after store(). Whole runs take a fast path that trusts their
 * summary and fall back to single records when a limit is broken. The progress callbacks turn
 * running totals into steps for a cancel flag. The sampling functions share a SampleBuffer, whose
 * `offered` count drives the choice.
 */
#include "Duzurazoruz/src/wolke/cloud.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace duzurazoruz::wolke {
namespace {

using grundlage::fail;
using grundlage::Result;

bool within(double v) {
  return std::isfinite(v) && std::abs(v) <= kCoordinateLimit;
}

}  // namespace

double unit_factor(PointUnit unit) {
  switch (unit) {
    case PointUnit::metre:
      return 1.0;
    case PointUnit::centimetre:
      return 0.01;
    case PointUnit::millimetre:
      return 0.001;
    case PointUnit::foot:
      return 0.3048;
  }
  // Reached only by a value that is none of the enumerators, which then counts as metres.
  return 1.0;
}

Result<void> check_cloud_info(const Info& info) {
  bool box = true;
  for (int a = 0; a < 3; ++a)
    box = box && within(info.min[a]) && within(info.max[a]) && info.min[a] <= info.max[a];
  // Records may exceed points, since a record need not yield a point, but never the reverse. A
  // cloud without points is refused.
  if (info.points < 1 || info.records < info.points || info.records > kMaxRecords || info.bytes < 1 ||
      info.bytes > kMaxSourceBytes || info.colors > info.points || !box)
    return fail("Die Punktanzahl oder der Messbereich stimmt nicht.");
  // Relies on the order of the enumerators: formats from `las` onward must carry the scaling block
  // and earlier ones must not, so the position of a new format matters.
  const bool las_format = info.format >= PointFormat::las;
  if (info.las.has_value() != las_format) return fail("Ungültige LAS-Skalierung.");
  if (info.las) {
    // The first triple must be above zero; the second may be zero or negative.
    for (int a = 0; a < 3; ++a)
      if (!within((*info.las)[0][a]) || !within((*info.las)[1][a]) || !((*info.las)[0][a] > 0))
        return fail("Ungültige LAS-Skalierung.");
  }
  if (info.format == PointFormat::e57) {
    bool ok = info.unit == PointUnit::metre && !info.poses.empty() && info.poses.size() <= 4096;
    std::uint64_t sum = 0;
    for (const Pose& p : info.poses) {
      ok = ok && p.count <= kMaxRecords;
      for (double t : p.t) ok = ok && within(t);
      // Squared length of the rotation quaternion, which must be 1 for a pure rotation: (1, 0, 0,
      // 0) passes, (1, 1, 0, 0) gives 2 and fails. A NaN fails as well.
      const double n = p.q[0] * p.q[0] + p.q[1] * p.q[1] + p.q[2] * p.q[2] + p.q[3] * p.q[3];
      ok = ok && std::abs(n - 1.0) < 1e-6;
      sum += p.count;  // each count is at most 2e9 and there are at most 4096: no overflow
    }
    // The stations together must account for every record. `ok` is tested first, so a sum built
    // from oversized counts is never relied on.
    if (!ok || sum != info.records) return fail("Die E57-Stationslagen sind unvollständig oder ungültig.");
  } else if (!info.poses.empty()) {
    return fail("Unerwartete Stationslagen.");
  }
  return {};
}

// Keeps a reference to the context and a pointer to its sink, so the context must outlive the
// batch. Without a sink the pointer is null and points are only counted.
PointBatch::PointBatch(CloudReadContext& context)
    : c_(context),
      factor_(unit_factor(context.info.unit)),
      records_(context.info.records),
      points_(context.info.points),
      colors_(context.info.colors),
      min_(context.info.min),
      max_(context.info.max),
      sink_(context.sink ? &context.sink : nullptr) {}

void PointBatch::store() {
  c_.info.records = records_;
  c_.info.points = points_;
  c_.info.colors = colors_;
  c_.info.min = min_;
  c_.info.max = max_;
}

Result<void> PointBatch::run(std::span<const CloudPoint> points, const RunSummary& summary) {
  const double limit = kCoordinateLimit;
  const auto& low = summary.low;
  const auto& high = summary.high;
  bool inside = true;
  // Written so that a NaN bound makes the test false and takes the slow path.
  for (int a = 0; a < 3; ++a) inside = inside && low[a] >= -limit && high[a] <= limit;
  // A run that breaks a limit goes record by record for the exact message.
  if (!inside || records_ + summary.records > kMaxRecords) [[unlikely]]
    return run_by_record(points, summary.records);
  for (int a = 0; a < 3; ++a) {
    min_[a] = low[a] < min_[a] ? low[a] : min_[a];
    max_[a] = high[a] > max_[a] ? high[a] : max_[a];
  }
  records_ += summary.records;
  points_ += points.size();
  colors_ += summary.colours;
  // Number of the run's first record, counted from 1. Progress is reported only if a run starts on
  // a multiple of 4096: after 4095 records the next run reports, while a run from 4000 that passes
  // 4096 does not.
  const std::uint64_t first = records_ - summary.records + 1;
  if ((first & 4095) == 0 && c_.progress) [[unlikely]]
    if (auto ok = c_.progress(first, c_.declared); !ok) return ok;
  if (sink_ && !points.empty()) return sink_->take(points);
  return {};
}

// Walks records and points side by side, so points must be in ascending record order. With 10
// records counted and points at 11 and 13, three steps count both points, while 12 counts as a
// record only.
Result<void> PointBatch::run_by_record(std::span<const CloudPoint> points, std::size_t records) {
  std::size_t next = 0, taken = 0;  // points counted; points handed on
  auto hand_on = [&]() -> Result<void> {
    if (!sink_ || taken == next) return {};
    auto ok = sink_->take(points.subspan(taken, next - taken));
    taken = next;
    return ok;
  };
  for (std::size_t i = 0; i < records; ++i) {
    // Points accepted before the failure still reach the sink, and an error from the sink takes
    // precedence over the one found here.
    if (auto ok = record(); !ok) [[unlikely]] {
      if (auto sunk = hand_on(); !sunk) return sunk;
      return ok;
    }
    if (next < points.size() && points[next].record == records_) {
      if (auto ok = count(points[next]); !ok) [[unlikely]] {
        if (auto sunk = hand_on(); !sunk) return sunk;
        return ok;
      }
      ++next;
    }
  }
  return hand_on();
}

Result<void> PointBatch::too_many_records() const {
  return fail("Dieser Scan überschreitet zwei Milliarden Datensätze.");
}

Result<void> PointBatch::outside() const {
  // Names the record number, which can be higher than the number of points so far.
  return fail("Punkt " + std::to_string(records_) +
              " liegt außerhalb des Koordinatenbereichs. Bitte die Einheit prüfen.");
}

Result<void> count_cloud_record(CloudReadContext& context) {
  PointBatch batch(context);
  auto ok = batch.record();
  // Stored on failure too, so the context keeps what the batch has counted.
  batch.store();
  return ok;
}

Result<void> add_cloud_point(CloudReadContext& c, double x, double y, double z, std::uint32_t colour) {
  PointBatch batch(c);
  auto ok = batch.point(x, y, z, colour);
  batch.store();
  return ok;
}

namespace {

struct ProgressState {
  grundlage::CancelFlag flag;
  std::uint64_t last{0};
  // Turns a running total into steps: reports of 4096 and 8192 advance the flag by 4096 each. The
  // comparison keeps the unsigned difference from wrapping when the total drops.
  void accumulate(std::uint64_t records) {
    if (flag && records >= last) flag->advance(records - last);
    // A callback handed to a second read starts again from that read's first record.
    last = records;
  }
};

}  // namespace

ReadProgress accumulating_progress(grundlage::CancelFlag flag) {
  // The state is held by shared pointer, so copies of the callback continue from the same `last`.
  auto state = std::make_shared<ProgressState>(ProgressState{std::move(flag)});
  return [state](std::uint64_t records, std::uint64_t) -> Result<void> {
    state->accumulate(records);
    return grundlage::check_cancelled(state->flag);
  };
}

ReadProgress resetting_progress(grundlage::CancelFlag flag, bool reset_while_empty) {
  auto state = std::make_shared<ProgressState>(ProgressState{std::move(flag)});
  return [state, reset_while_empty](std::uint64_t records, std::uint64_t declared) -> Result<void> {
    // Starts the flag over at a report of zero, when the declared total changes or, if asked for,
    // while nothing has been counted. Clearing `last` first lets the current report count in full
    // towards the new total.
    if (state->flag && (records == 0 || declared != state->flag->total.load(std::memory_order_relaxed) ||
                        (reset_while_empty && state->last == 0))) {
      state->last = 0;
      state->flag->start(declared);
    }
    state->accumulate(records);
    return grundlage::check_cancelled(state->flag);
  };
}

ReadProgress cancel_only_progress(grundlage::CancelFlag flag) {
  return [flag](std::uint64_t, std::uint64_t) { return grundlage::check_cancelled(flag); };
}

// Each step is reversible modulo 2^64, so different inputs give different results; zero stays
// zero.
std::uint64_t splitmix64_finalise(std::uint64_t z) {
  z ^= z >> 30;
  z *= 0xBF58476D1CE4E5B9ull;
  z ^= z >> 27;
  z *= 0x94D049BB133111EBull;
  z ^= z >> 31;
  return z;
}

SampleBuffer point_buffer_with_capacity(std::uint64_t limit) {
  SampleBuffer s;
  s.limit = limit;
  // Caps only the memory reserved up front. A larger sample still grows up to its limit.
  s.points.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, 262'144)));
  return s;
}

void sample_cloud_point(SampleBuffer& s, const CloudPoint& point) {
  s.offered += 1;
  if (s.points.size() < s.limit) {
    s.points.push_back(point);
    return;
  }
  // Reservoir sampling with a hash of the running count instead of a random generator, so the same
  // points in the same order give the same sample. With a limit of 100, the 400th point gets j
  // from 0 to 399 and replaces an entry if j is below 100, about one time in four. Counting first
  // keeps the divisor above zero.
  const std::uint64_t j = splitmix64_finalise(s.offered * 0x9E3779B97F4A7C15ull) % s.offered;
  if (j < s.limit) s.points[j] = point;
}

void clear_sample(SampleBuffer& s) {
  s.points.clear();
  // Resetting the count makes the next sample repeat the same sequence of slots; the limit stays.
  s.offered = 0;
}

std::vector<CloudPoint> sort_tile_sample(std::vector<CloudPoint> points) {
  // Replacement leaves the sample out of file order. Sorting by record restores it, and points
  // with equal record numbers keep their relative order.
  std::stable_sort(points.begin(), points.end(), [](const CloudPoint& a, const CloudPoint& b) {
    return a.record < b.record;
  });
  return points;
}

}  // namespace duzurazoruz::wolke
