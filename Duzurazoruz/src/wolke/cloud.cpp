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
  return 1.0;
}

Result<void> check_cloud_info(const Info& info) {
  bool box = true;
  for (int a = 0; a < 3; ++a)
    box = box && within(info.min[a]) && within(info.max[a]) && info.min[a] <= info.max[a];
  if (info.points < 1 || info.records < info.points || info.records > kMaxRecords || info.bytes < 1 ||
      info.bytes > kMaxSourceBytes || info.colors > info.points || !box)
    return fail("Die Punktanzahl oder der Messbereich stimmt nicht.");
  const bool las_format = info.format >= PointFormat::las;
  if (info.las.has_value() != las_format) return fail("Ungültige LAS-Skalierung.");
  if (info.las) {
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
      const double n = p.q[0] * p.q[0] + p.q[1] * p.q[1] + p.q[2] * p.q[2] + p.q[3] * p.q[3];
      ok = ok && std::abs(n - 1.0) < 1e-6;
      sum += p.count;  // each count is at most 2e9 and there are at most 4096: no overflow
    }
    if (!ok || sum != info.records) return fail("Die E57-Stationslagen sind unvollständig oder ungültig.");
  } else if (!info.poses.empty()) {
    return fail("Unerwartete Stationslagen.");
  }
  return {};
}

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

Result<void> PointBatch::records(StagedRecord* staged, std::size_t n) {
  std::size_t bad = n;  // the first point outside the coordinate range
  {
    // Named scalars rather than arrays keep the box in registers.
    double lx = min_[0], ly = min_[1], lz = min_[2], hx = max_[0], hy = max_[1], hz = max_[2];
    const double f = factor_, limit = kCoordinateLimit;
    for (std::size_t i = 0; i < n; ++i) {
      StagedRecord& r = staged[i];
      if (!r.point) continue;
      const double x = r.x * f, y = r.y * f, z = r.z * f;
      r.x = x, r.y = y, r.z = z;
      lx = x < lx ? x : lx, ly = y < ly ? y : ly, lz = z < lz ? z : lz;
      hx = x > hx ? x : hx, hy = y > hy ? y : hy, hz = z > hz ? z : hz;
      // Written so that NaN is outside too.
      if (!(x <= limit && x >= -limit && y <= limit && y >= -limit && z <= limit && z >= -limit))
          [[unlikely]] {
        bad = i;
        break;
      }
    }
    min_ = {lx, ly, lz};
    max_ = {hx, hy, hz};
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (auto ok = record(); !ok) [[unlikely]]
      return ok;
    if (i == bad) [[unlikely]]
      return outside();
    const StagedRecord& r = staged[i];
    if (!r.point) continue;
    ++points_;
    colors_ += r.colour & 1u;
    if (sink_)
      if (auto ok = (*sink_)(CloudPoint{r.x, r.y, r.z, records_, c_.station, r.colour}); !ok) [[unlikely]]
        return ok;
  }
  return {};
}

Result<void> PointBatch::too_many_records() const {
  return fail("Dieser Scan überschreitet zwei Milliarden Datensätze.");
}

Result<void> PointBatch::outside() const {
  return fail("Punkt " + std::to_string(records_) +
              " liegt außerhalb des Koordinatenbereichs. Bitte die Einheit prüfen.");
}

Result<void> count_cloud_record(CloudReadContext& context) {
  PointBatch batch(context);
  auto ok = batch.record();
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
  void accumulate(std::uint64_t records) {
    if (flag && records >= last) flag->advance(records - last);
    last = std::max(last, records);
  }
};

}  // namespace

ReadProgress accumulating_progress(grundlage::CancelFlag flag) {
  auto state = std::make_shared<ProgressState>(ProgressState{std::move(flag)});
  return [state](std::uint64_t records, std::uint64_t) -> Result<void> {
    state->accumulate(records);
    return grundlage::check_cancelled(state->flag);
  };
}

ReadProgress resetting_progress(grundlage::CancelFlag flag, bool reset_while_empty) {
  auto state = std::make_shared<ProgressState>(ProgressState{std::move(flag)});
  return [state, reset_while_empty](std::uint64_t records, std::uint64_t declared) -> Result<void> {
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
  s.points.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, 262'144)));
  return s;
}

void sample_cloud_point(SampleBuffer& s, const CloudPoint& point) {
  s.offered += 1;
  if (s.points.size() < s.limit) {
    s.points.push_back(point);
    return;
  }
  const std::uint64_t j = splitmix64_finalise(s.offered * 0x9E3779B97F4A7C15ull) % s.offered;
  if (j < s.limit) s.points[j] = point;
}

std::vector<CloudPoint> sort_tile_sample(std::vector<CloudPoint> points) {
  std::stable_sort(points.begin(), points.end(), [](const CloudPoint& a, const CloudPoint& b) {
    return a.record < b.record;
  });
  return points;
}

}  // namespace duzurazoruz::wolke
