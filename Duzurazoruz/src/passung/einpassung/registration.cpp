/*
 * Finds the rigid pose that lays a source scan onto a target scan. The control marks are screened
 * and fitted first; that pose then starts a loop which pairs nearby points, records a sweep and
 * refits with weights that damp distant pairs. The finished report must pass the same consistency
 * proof as a stored one, which repeats the fit on the marks and compares it with the first sweep.
 * The verdict on usability is a separate step that reads the last sweep and doesn't run that proof
 * itself. Errors travel as results carrying German text for the user.
 */
#include "Duzurazoruz/src/passung/einpassung/registration.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <string>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"

namespace duzurazoruz::passung {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr const char* kNoPlacement =
    "Keine eindeutige Lage. Drei gut verteilte Passpunkte abseits einer Geraden wählen.";
constexpr const char* kInconsistent = "Der Einpassungsnachweis ist unvollständig oder widersprüchlich.";
constexpr std::size_t kMaxPoints = 131'072;

Rigid identity() {
  return Rigid{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}};
}

// Returns a reference into the report or to the fallback, so both must outlive its use. Callers
// therefore hold the identity in a named local.
const Rigid& final_pose(const Report& r, const Rigid& fallback) {
  return r.sweeps.empty() ? fallback : r.sweeps.back().pose;
}

double largest_anchor_residual(const std::vector<Mark>& marks, const Rigid& pose) {
  return mark_statistics(marks, pose, Role::anchor).max_mm;
}

// Accepts 1 to 96 bytes, not characters, of valid UTF-8 without control characters, quotes,
// semicolons or equals signs, and without white space at either end.
bool valid_mark_name(const std::string& id) {
  namespace t = grundlage::text;
  if (id.empty() || id.size() > 96 || !t::valid_utf8(id)) return false;
  std::size_t pos = 0;
  bool first = true;
  char32_t last = 0;
  while (pos < id.size()) {
    char32_t cp;
    const std::size_t n = t::decode_utf8(id, pos, cp);
    // A decoder step of zero would leave pos where it is and loop forever.
    if (n == 0) return false;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == '"' || cp == ';' || cp == '=') return false;
    if (first && t::is_white_space(cp)) return false;
    first = false;
    last = cp;
    pos += n;
  }
  return !t::is_white_space(last);
}

}  // namespace

// The limits are inclusive, and NaN fails the comparisons, so non-finite coordinates are refused
// as well.
bool coords_within_limit(const Point3& p) {
  return std::abs(p[0]) <= 1e8 && std::abs(p[1]) <= 1e8 && std::abs(p[2]) <= 1e8;
}

double distance_3d(const Point3& a, const Point3& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Point3 mark_offset(const Mark& mark, const Rigid& pose) {
  const Point3 moved = transform_point(pose, mark.source);
  return {moved[0] - mark.target[0], moved[1] - mark.target[1], moved[2] - mark.target[2]};
}

// Coordinates are in metres, so an offset of (0.003, 0.004, 0) yields 5 mm.
double mark_residual_mm(const Mark& mark, const Rigid& pose) {
  const Point3 d = mark_offset(mark, pose);
  return 1000.0 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

MarkStatistics mark_statistics(const std::vector<Mark>& marks, const Rigid& pose, Role role) {
  MarkStatistics s;
  double sum = 0;
  for (const Mark& m : marks) {
    if (m.role != role) continue;
    const double r = mark_residual_mm(m, pose);
    s.count += 1;
    sum += r * r;
    if (r > s.max_mm) s.max_mm = r;  // NaN never wins
    // The small margin keeps a residual of 20 mm from being counted because of rounding.
    if (r > 20.000001) s.over_20 += 1;
  }
  // The divisor is at least 1, so a role without marks reports zero instead of dividing by zero.
  s.rms_mm = std::sqrt(sum / static_cast<double>(std::max<std::uint64_t>(s.count, 1)));
  return s;
}

Result<void> validate_rigid(const Rigid& pose) {
  bool ok = true;
  for (double v : pose.offset) ok = ok && std::abs(v) <= 1e8;
  for (const auto& row : pose.rotation)
    for (double v : row) ok = ok && std::abs(v) <= 1e8;
  // The matrix tests run on bounded, finite numbers only, because the range test above has already
  // turned NaN and infinity away.
  if (ok) {
    Eigen::Matrix3d r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r(i, j) = pose.rotation[i][j];
    // The first test catches scaling and shear: a scale of 1.001 leaves a norm of about 0.0035. A
    // mirror image passes it, and is caught by its determinant of -1.
    ok = (r.transpose() * r - Eigen::Matrix3d::Identity()).norm() <= 1e-8 &&
         std::abs(r.determinant() - 1) <= 1e-8;
  }
  if (!ok) return fail("Die Zuordnung enthält eine Skalierung, Spiegelung oder nicht zulässige Koordinaten.");
  return {};
}

// Moves both point sets to their weighted centroids, sums their cross-covariance and takes the
// rotation from its singular value decomposition. The offset then carries one centroid onto the
// other.
Result<Rigid> fit_rigid(const std::vector<FitPair>& pairs) {
  if (pairs.size() < 3) return fail(kNoPlacement);
  // Every sum runs through the list in order, so the fit is the same to the last bit however it is split:
  // for long lists the three coordinates (rows of h) are summed side by side.
  const auto per_coordinate = [&pairs](const auto& sum) {
    if (pairs.size() < 16384) {
      for (int c = 0; c < 3; ++c) sum(c);
    } else {
      tbb::parallel_invoke([&] { sum(0); }, [&] { sum(1); }, [&] { sum(2); });
    }
  };
  double w = 0;
  // Summing differences from the first pair keeps digits that would be lost when adding up
  // coordinates of many millions of metres.
  const Point3 s0 = pairs[0].source, t0 = pairs[0].target;
  Point3 ds{}, dt{};
  per_coordinate([&](int c) {
    double a = 0, b = 0, weights = 0;
    for (const FitPair& p : pairs) {
      a += p.weight * (p.source[c] - s0[c]);
      b += p.weight * (p.target[c] - t0[c]);
      // The total weight is summed by coordinate 0 alone, so a single task writes w when the three
      // run in parallel.
      if (c == 0) weights += p.weight;
    }
    ds[c] = a, dt[c] = b;
    if (c == 0) w = weights;
  });
  // Written as a negation so that a NaN weight sum is refused too.
  if (!(w > 0) || !std::isfinite(w)) return fail(kNoPlacement);
  const Eigen::Vector3d sbar = Eigen::Vector3d(s0.data()) + Eigen::Vector3d(ds.data()) / w,
                        tbar = Eigen::Vector3d(t0.data()) + Eigen::Vector3d(dt.data()) / w;
  // h(i, j) = Σ (w·(s_i − s̄_i))·(t_j − t̄_j)
  Eigen::Matrix3d h;
  per_coordinate([&](int i) {
    double row[3] = {0, 0, 0};
    for (const FitPair& p : pairs) {
      const double a = p.weight * (p.source[i] - sbar(i));
      for (int j = 0; j < 3; ++j) row[j] += a * (p.target[j] - tbar(j));
    }
    for (int j = 0; j < 3; ++j) h(i, j) = row[j];
  });
  if (!h.allFinite()) return fail(kNoPlacement);
  Eigen::JacobiSVD<Eigen::Matrix3d> svd;
  svd.setThreshold(1e-13);
  svd.compute(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const Eigen::Vector3d sigma = svd.singularValues();
  // The second singular value shows the spread across the main direction and falls to zero for
  // points on a line, where the turn about that line is undetermined. It must reach both a share
  // of the largest value and 1e-4 square metres per unit of weight, roughly 1 cm of spread. The
  // third may be zero, so marks in one plane are enough.
  if (!sigma.allFinite() || !(sigma(1) >= std::max(1e-5 * sigma(0), 1e-4 * w))) return fail(kNoPlacement);
  const Eigen::Matrix3d u = svd.matrixU(), v = svd.matrixV();
  Eigen::Matrix3d d = Eigen::Matrix3d::Identity();
  // The plain product can be a reflection, notably for flat point sets. Flipping the direction
  // with the smallest singular value gives the best proper rotation.
  if ((v * u.transpose()).determinant() < 0) d(2, 2) = -1;
  const Eigen::Matrix3d r = v * d * u.transpose();
  const Eigen::Vector3d t = tbar - r * sbar;
  Rigid out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.rotation[i][j] = r(i, j);
    out.offset[i] = t(i);
  }
  // The offset can exceed the coordinate limit even when all points keep it: a half turn about the
  // origin with centroids near 1e8 needs about 2e8.
  if (auto ok = validate_rigid(out); !ok) return std::unexpected(ok.error());
  return out;
}

// Screens the marks and returns the fit on the anchors, which serves both as the start of a
// registration and as the reference for checking a stored report.
Result<Rigid> check_control_marks(const std::vector<Mark>& marks) {
  const auto anchors =
      std::count_if(marks.begin(), marks.end(), [](const Mark& m) { return m.role == Role::anchor; });
  // The cap of 256 also bounds the pairwise comparisons below.
  if (marks.empty() || marks.size() > 256 || anchors < 3) return fail(kNoPlacement);
  std::vector<std::string> lowered;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Mark& m = marks[i];
    // Names are compared trimmed and in lower case, so P1 and p1 count as duplicates.
    std::string low = grundlage::text::trimmed_lower(m.id);
    if (!valid_mark_name(m.id) || std::find(lowered.begin(), lowered.end(), low) != lowered.end())
      return fail("Eindeutige Namen für die Einpasspunkte verwenden.");
    lowered.push_back(std::move(low));
    if (!coords_within_limit(m.source) || !coords_within_limit(m.target))
      return fail("Punkt liegt außerhalb des Koordinatenbereichs.");
    // Marks of both roles are compared, because a check mark within 1 mm of an anchor would prove
    // nothing independent. Being close in one of the scans is enough to refuse the pair. The range
    // test comes first, as a NaN distance would slip through this comparison.
    for (std::size_t j = 0; j < i; ++j)
      if (distance_3d(m.source, marks[j].source) < 0.001 || distance_3d(m.target, marks[j].target) < 0.001)
        return fail(m.id + " und " + marks[j].id +
                    " belegen denselben Punkt. Kontrollpunkte separat messen.");
  }
  std::vector<FitPair> pairs;
  // Check marks stay out of the fit, so their residuals remain an independent test of it.
  for (const Mark& m : marks)
    if (m.role == Role::anchor) pairs.push_back({m.source, m.target, 1.0});
  auto fit = fit_rigid(pairs);
  if (!fit) return fit;
  const double worst = largest_anchor_residual(marks, *fit);
  if (worst > 50)
    // The sentence reaches the dialogs' status lines, which write numbers with a decimal comma.
    return fail("Die Passpunkte widersprechen sich um bis zu " + grundlage::text::decimal_comma(worst, 1) +
                " mm. Reihenfolge und Einheiten prüfen.");
  return fit;
}

// Runs up to 25 sweeps and returns the accepted ones in a report. Bad input, a failed mark fit, a
// matching error or cancellation gives an error; a refinement that stops helping merely ends the
// loop.
Result<Report> register_scan(const std::vector<Point3>& source, const std::vector<Point3>& target,
                             const std::vector<Mark>& marks, bool refine, RegistrationProgress& progress) {
  auto points_ok = [](const std::vector<Point3>& pts) {
    return !pts.empty() && pts.size() <= kMaxPoints &&
           std::all_of(pts.begin(), pts.end(), coords_within_limit);
  };
  if (!points_ok(source) || !points_ok(target))
    return fail("Eine gültige Auswahl beider Stationen ist erforderlich.");
  if (auto ok = grundlage::check_cancelled(progress.flag); !ok) return std::unexpected(ok.error());
  auto fit = check_control_marks(marks);
  if (!fit) return std::unexpected(fit.error());
  Rigid pose = *fit;
  PointIndex index;
  MatchMemory memory;  // each sweep's hits, the next one's hints
  // The two tasks write different objects, the index and the memory, and both are finished before
  // the first sweep reads them.
  tbb::parallel_invoke([&] { index = build_point_index(target); },
                       [&] { order_source_points(source, memory); });
  // The anchor error of the mark fit is the yardstick: refinement may raise it by at most 4 mm.
  const double base = mark_statistics(marks, pose, Role::anchor).rms_mm;
  std::vector<Sweep> sweeps;
  const auto check = [&progress]() { return grundlage::check_cancelled(progress.flag); };
  for (std::uint64_t k = 0; k < 25; ++k) {
    // Progress moves only past the highest sweep already reported, so reusing the same progress
    // object doesn't count sweeps twice.
    if (k > progress.last) {
      if (progress.flag) progress.flag->advance(k - progress.last);
      progress.last = k;
    }
    if (auto ok = check(); !ok) return std::unexpected(ok.error());
    auto matched = match_points(index, source, pose, check, &memory);
    if (!matched) return std::unexpected(matched.error());
    std::vector<FitPair>& pairs = *matched;
    const std::size_t m = pairs.size();
    // From 20 pairs on, the last fifth is dropped: 24 pairs keep 19, while 19 pairs keep all 19.
    // This relies on the list being in ascending order of weight, which at this point holds the
    // squared distance in square metres.
    const std::size_t kept = m < 20 ? m : 4 * m / 5;
    double rms = 0, p95 = 0;
    if (m > 0) {
      // Nearest-rank percentile over all matched pairs, while the RMS covers the kept ones. With m
      // = 24, 22.8 rounds up to 23, which is index 22.
      const auto at = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(m))) - 1;
      p95 = 1000.0 * std::sqrt(pairs[at].weight);
      double sum = 0;
      for (std::size_t i = 0; i < kept; ++i) sum += pairs[i].weight;
      rms = 1000.0 * std::sqrt(sum / static_cast<double>(kept));
    }
    bool converged = false;
    if (!sweeps.empty()) {
      const Sweep& previous = sweeps.back();
      const MarkStatistics a = mark_statistics(marks, pose, Role::anchor);
      // These tests come before the sweep is stored, so a pose that loses over a tenth of the
      // matches, raises the error or drifts off the anchors is discarded and the previous sweep
      // stays last. After 1000 matches, 899 stop the loop.
      if (kept < 12 || 10 * m < 9 * std::size_t{previous.matched} || rms > previous.rms_mm + 1e-9 ||
          a.max_mm > 50 || a.rms_mm > base + 4)
        break;
      // A gain below 0.0001 mm counts as converged; this sweep is still recorded.
      converged = previous.rms_mm - rms < 1e-4;
    }
    sweeps.push_back(
        Sweep{pose, 100.0, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(kept), rms, p95});
    // The first sweep is recorded whatever its quality, and without refinement it is the only one.
    if (rms < 1e-6 || kept < 12 || converged || !refine || k == 24) break;
    // The limit c follows the current error but stays between 1 and 30 mm: an RMS of 4 mm gives 6
    // mm.
    const double c = std::clamp(1.5 * rms / 1000.0, 0.001, 0.03);
    pairs.resize(kept);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, kept, 8192), [&](const auto& range) {
      // Replaces the squared distance by a fit weight: 1 up to c, then falling with distance. With
      // c = 6 mm, a pair 12 mm apart weighs 0.5.
      for (std::size_t i = range.begin(); i != range.end(); ++i)
        pairs[i].weight = c / std::max(std::sqrt(pairs[i].weight), c);
    });
    auto next = fit_rigid(pairs);
    // The buffer may be handed over only after the fit has read it.
    memory.spare = std::move(pairs);  // the next sweep fills it again
    // A failed refit isn't an error, since the sweeps recorded so far still stand.
    if (!next) break;
    pose = *next;
  }
  Report report{1,
                marks,
                static_cast<std::uint32_t>(source.size()),
                static_cast<std::uint32_t>(target.size()),
                std::move(sweeps),
                refine};
  if (auto ok = validate_registration_report(report); !ok) return std::unexpected(ok.error());
  return report;
}

// Proves that a report agrees with itself by repeating the mark fit and the rules of the sweep
// loop that can be tested without the scan points.
Result<void> validate_registration_report(const Report& r) {
  auto fit = check_control_marks(r.marks);
  if (!fit) return std::unexpected(fit.error());
  if (r.version != 1 || r.sweeps.empty() || r.sweeps.size() > 25 || (r.sweeps.size() > 1 && !r.refine) ||
      std::min(r.source, r.target) < 1 || std::max(r.source, r.target) > kMaxPoints)
    return fail(kInconsistent);
  for (std::size_t i = 0; i < r.sweeps.size(); ++i) {
    const Sweep& s = r.sweeps[i];
    if (auto ok = validate_rigid(s.pose); !ok) return ok;
    // The first sweep must carry the pose of the mark fit, within 1e-6 m in offset and 1e-10 per
    // rotation row. The negated comparisons also refuse NaN.
    if (i == 0) {
      if (!(distance_3d(s.pose.offset, fit->offset) < 1e-6)) return fail(kInconsistent);
      for (int row = 0; row < 3; ++row)
        if (!(distance_3d(s.pose.rotation[row], fit->rotation[row]) < 1e-10)) return fail(kInconsistent);
    }
    // Must match the share used in register_scan. The 64-bit factor avoids overflow, since matched
    // hasn't been bounded yet.
    const std::uint32_t expected_kept =
        s.matched < 20 ? s.matched : static_cast<std::uint32_t>(4ull * s.matched / 5);
    if (s.matched > std::min(r.source, r.target) || s.kept != expected_kept || s.max_mm != 100.0 ||
        !(s.p95_mm >= 0 && s.p95_mm <= 100.000001) || !(s.rms_mm >= 0 && s.rms_mm <= 100.000001))
      return fail(kInconsistent);
    // The RMS tolerance is wider than the 1e-9 of the sweep loop, so sweeps accepted there pass
    // here too.
    if (i > 0 && (s.kept < 12 || !(s.rms_mm <= r.sweeps[i - 1].rms_mm + 1e-6) ||
                  !(largest_anchor_residual(r.marks, s.pose) <= 50)))
      return fail(kInconsistent);
  }
  return {};
}

Rigid final_pose(const Report& r) {
  return r.sweeps.empty() ? identity() : r.sweeps.back().pose;
}

// Takes the direction of the turned x axis in the horizontal plane: a first column starting 0.8,
// 0.6 gives about 36.87 degrees. Tilt isn't reported.
double rotation_angle_deg(const Rigid& pose) {
  return std::atan2(pose.rotation[1][0], pose.rotation[0][0]) * 57.29577951308232;
}

MarkStatistics final_check_statistics(const Report& r) {
  const Rigid id = identity();
  return mark_statistics(r.marks, final_pose(r, id), Role::check);
}

MarkStatistics final_anchor_statistics(const Report& r) {
  const Rigid id = identity();
  return mark_statistics(r.marks, final_pose(r, id), Role::anchor);
}

double matched_fraction(const Report& r) {
  if (r.sweeps.empty()) return 0;
  // Measured against the smaller sample, which bounds the matches in a validated report. The floor
  // of 1 prevents division by zero.
  return static_cast<double>(r.sweeps.back().matched) /
         std::max(1.0, static_cast<double>(std::min(r.source, r.target)));
}

// The first failing test decides the message: anchors, then the number and size of check
// residuals, then overlap. Overlap needs 24 matches and a tenth of the smaller sample, so 1000
// points need 100.
Result<void> assess_registration(const Report& r) {
  const MarkStatistics anchors = final_anchor_statistics(r);
  if (anchors.over_20 > 0) return fail("Passpunkt über 20 mm. Lage erneut prüfen.");
  const MarkStatistics checks = final_check_statistics(r);
  if (checks.count < 2) return fail("Für die Lageprüfung zwei unabhängige Kontrollpunkte ergänzen.");
  if (checks.over_20 > 0)
    return fail(std::to_string(checks.over_20) + " von " + std::to_string(checks.count) +
                " Kontrollen über 20 mm. Nachmessen.");
  if (r.sweeps.empty() || r.sweeps.back().matched < 24 || matched_fraction(r) < 0.1)
    return fail("Zu wenig gemeinsame Scanfläche. Übergang nachmessen.");
  return {};
}

Result<std::string> report_fingerprint(const Report& report) {
  // The digest looks at form alone, so an inconsistent report has to be stopped here.
  if (auto ok = validate_registration_report(report); !ok) return std::unexpected(ok.error());
  return report_digest(report);
}

Result<wolke::PointFormat> format_from_extension(std::string_view e) {
  while (e.starts_with('.')) e.remove_prefix(1);
  std::string low(e);
  // Lowers ASCII letters only, independent of the locale; ".LAZ" and "laz" give the same format.
  for (char& ch : low)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  constexpr std::pair<const char*, wolke::PointFormat> names[] = {{"xyz", wolke::PointFormat::xyz},
                                                                  {"ply", wolke::PointFormat::ply},
                                                                  {"e57", wolke::PointFormat::e57},
                                                                  {"las", wolke::PointFormat::las},
                                                                  {"laz", wolke::PointFormat::laz}};
  for (const auto& [name, format] : names)
    if (low == name) return format;
  return fail("Bitte eine E57-, LAS-, LAZ-, PLY- oder XYZ-Datei auswählen.");
}

}  // namespace duzurazoruz::passung
