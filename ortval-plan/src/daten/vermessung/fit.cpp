/*
 * Checks point lists and computes the placement that carries local plan coordinates into the grid.
 * The fit checks the pairs, takes the pass points alone, reduces both sides to their centroids and
 * solves turn and scale in closed form, without iteration. normalize_survey_system changes nothing
 * despite its name: it validates a system and, when its source is ties, repeats the fit and
 * compares. A change to the fit's arithmetic can therefore make stored systems fail that
 * comparison.
 */
#include "ortval-plan/src/daten/vermessung/fit.hpp"

#include <cmath>
#include <set>
#include <string>

namespace ortval::vermessung {
namespace {

using grundlage::fail;

using MillimetreTriple = std::array<long long, 3>;

// Rounding makes near positions equal: 1.2341 and 1.2344 both become 1234. Values must have passed
// in_range first, since llround has no defined result for NaN or huge numbers.
MillimetreTriple to_mm(const Triple& t) {
  return {std::llround(t[0] * 1000), std::llround(t[1] * 1000), std::llround(t[2] * 1000)};
}

bool in_range(const Pair& p) {
  // A comparison with NaN is false, so NaN counts as out of range.
  auto within = [](double v, double limit) { return std::fabs(v) <= limit; };
  return within(p.local[0], 1e7) && within(p.local[1], 1e7) && within(p.local[2], 1e5) &&
         within(p.grid[0], 1e8) && within(p.grid[1], 1e8) && within(p.grid[2], 1e5);
}

// The first value plus the mean difference to it, which keeps large grid values exact.
Triple centroid(const std::vector<const Pair*>& ties, Triple Pair::*field) {
  // Needs at least one tie. For the values 5160000, 5160000 and 5160010 only 0, 0 and 10 are
  // summed, and 10 / 3 is added to the first.
  Triple first = ties[0]->*field, sum{};
  for (const Pair* p : ties)
    for (int i = 0; i < 3; ++i) sum[i] += (p->*field)[i] - first[i];
  double n = double(ties.size());
  return {first[0] + sum[0] / n, first[1] + sum[1] / n, first[2] + sum[2] / n};
}

}  // namespace

grundlage::Result<void> check_survey_pairs(const std::vector<Pair>& pairs) {
  if (pairs.size() > max_survey_pairs) return fail("Höchstens 2.048 Vermessungspunkte je Gebäude verwenden.");
  std::set<std::string_view> names;
  for (const Pair& p : pairs) {
    if (!check_survey_text(p.name, 64) || !names.insert(p.name).second)
      return fail("Für jeden Punkt eine eigene Nummer oder Bezeichnung verwenden.");
    if (!in_range(p)) return fail("Koordinaten von „" + p.name + "“ in Metern prüfen.");
  }
  // A separate pass, so every coordinate is known to be in range before to_mm rounds it. Local and
  // grid positions have their own sets: a repeat on either side is enough to refuse the list, also
  // between a pass and a control point.
  std::set<MillimetreTriple> locals, grids;
  for (const Pair& p : pairs)
    if (!locals.insert(to_mm(p.local)).second || !grids.insert(to_mm(p.grid)).second)
      return fail(
          "„" + p.name +
          "“ verwendet eine bereits belegte Koordinate. Für die Kontrolle einen eigenen Punkt wählen.");
  return {};
}

grundlage::Result<Placement> fit_survey_placement(const std::vector<Pair>& pairs) {
  if (auto r = check_survey_pairs(pairs); !r) return std::unexpected(r.error());
  std::vector<const Pair*> ties;
  for (const Pair& p : pairs)
    if (p.role == PairRole::tie) ties.push_back(&p);
  if (ties.size() < 2)
    return fail(
        "Mindestens zwei getrennte Passpunkte eintragen. Kontrollpunkte bleiben außerhalb der Anpassung.");
  Triple m = centroid(ties, &Pair::local), g = centroid(ties, &Pair::grid);
  // With k as scale and c, s as cosine and sine of the turn, an exact match has de = k(c·dx +
  // s·dy) and dn = k(s·dx - c·dy). The mixed terms then cancel, so a sums to k·c·q and b to k·s·q.
  // r keeps the largest plan distance from the centroid.
  double a = 0, b = 0, q = 0, r = 0;
  for (const Pair* p : ties) {
    double dx = p->local[0] - m[0], dy = p->local[1] - m[1];
    double de = p->grid[0] - g[0], dn = p->grid[1] - g[1];
    a += dx * de - dy * dn;
    b += dy * de + dx * dn;
    q += dx * dx + dy * dy;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d > r) r = d;
  }
  // r is measured from the centroid, so two pass points must lie at least 0.5 m apart. This also
  // keeps the division by q below away from zero.
  if (r < 0.25 || q <= 1e-10)
    return fail("Die Passpunkte liegen zu eng beieinander. Eine längere Basis verwenden.");
  // The factor turns radians into degrees. For the local step (8, 6) against the grid step (10,
  // 0), two points give a = 40, b = 30 and q = 50: about 36.87 degrees and scale 50 / 50 = 1.
  Placement placement{m, g, std::atan2(b, a) * 57.29577951308232, std::sqrt(a * a + b * b) / q};
  // Rejects a scale outside 0.9 to 1.1, as when one side was entered in feet.
  if (auto c = check_survey_placement(placement); !c) return std::unexpected(c.error());
  return placement;
}

grundlage::Result<void> apply_fitted_placement(System& system) {
  auto fitted = fit_survey_placement(system.pairs);
  if (!fitted) return std::unexpected(fitted.error());
  system.placement = *fitted;
  system.source = SystemSource::ties;
  return {};
}

double horizontal_residual_mm(const Triple& d) {
  return std::sqrt(d[0] * d[0] + d[1] * d[1]);
}

grundlage::Result<void> normalize_survey_system(const System& s) {
  if (!check_survey_text(s.crs, 96) || !check_survey_text(s.height, 96) ||
      !check_survey_text(s.evidence, 180))
    return fail("Koordinatensystem, Höhenbezug und Quelle der Vermessung angeben.");
  if (auto r = check_survey_crs(s.crs); !r) return r;
  // Written as a negated comparison so that NaN fails too; a missing convergence is accepted.
  if (s.convergence && !(std::fabs(*s.convergence) <= 180))
    return fail("Nordabweichung als Winkel zwischen −180° und +180° angeben.");
  if (auto r = check_survey_placement(s.placement); !r) return r;
  if (auto r = check_survey_pairs(s.pairs); !r) return r;
  // A placement from another source has no fit to agree with, so it ends here and may have no pass
  // points at all.
  if (s.source != SystemSource::ties) return {};
  auto fitted = fit_survey_placement(s.pairs);
  if (!fitted) return std::unexpected(fitted.error());
  const Placement& p = s.placement;
  // The tolerances allow for rounding only: 1e-7 m on the centroids is a ten-thousandth of a
  // millimetre, so moving a pass point by a millimetre shows up.
  bool same = std::fabs(p.scale - fitted->scale) <= 1e-10 && std::fabs(p.angle - fitted->angle) <= 1e-8;
  for (int i = 0; i < 3; ++i)
    same = same && std::fabs(p.local[i] - fitted->local[i]) <= 1e-7 &&
           std::fabs(p.grid[i] - fitted->grid[i]) <= 1e-7;
  if (!same)
    return fail(
        "Passpunkte oder Transformation geändert. Bezug neu berechnen oder auf manuelle Eingabe wechseln.");
  return {};
}

}  // namespace ortval::vermessung
