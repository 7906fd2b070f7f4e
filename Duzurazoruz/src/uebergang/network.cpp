/*
 * Places areas outward from the reference and then measures how well shared marks agree. Input is
 * checked first, because later steps rely on unique codes and matching roles. Links are collected
 * once, with `shared` running parallel to net.links by index. Each round fits open areas onto
 * those placed in the round before, keeps the best candidate per area and commits them together.
 * Only after the last round are open areas listed and all links given deviations or a message.
 */
#include "Duzurazoruz/src/uebergang/network.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"

namespace duzurazoruz::uebergang {

namespace {

using passung::Mark;
using passung::Rigid;

constexpr double limit_mm = 20;

// Gives codes a common key regardless of ASCII case. It also fixes the order of deviations: '_'
// sorts after upper-case letters but would sort before lower-case ones.
std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A link under construction: the shared marks as (position in `from`, position in `to`).
struct Shared {
  std::vector<std::pair<std::size_t, std::size_t>> marks;
  // Reason the fit over this link failed. A link is tried in at most one round, the one matching
  // the level of its known area, so no later attempt overwrites it.
  std::optional<std::string> fit_message;
};

Point3 rotate(const std::array<Point3, 3>& r, const Point3& p) {
  return {r[0][0] * p[0] + r[0][1] * p[1] + r[0][2] * p[2],
          r[1][0] * p[0] + r[1][1] * p[1] + r[1][2] * p[2],
          r[2][0] * p[0] + r[2][1] * p[1] + r[2][2] * p[2]};
}

Point3 scaled(const Point3& p, double s) {
  return {p[0] * s, p[1] * s, p[2] * s};
}

// The finite test also catches the infinity or NaN that arises when all source marks coincide and
// the spread divided by is zero.
bool scale_in_range(double s) {
  return std::isfinite(s) && s >= 1e-5 && s <= 1e4;
}

struct Fit {
  double scale{1};
  Rigid pose;
  double max_mm{};
};

// The transition of the new area onto the known one; marks hold the new area's points as sources.
grundlage::Result<Fit> fit_transition(std::vector<Mark> marks, bool relative) {
  Fit fit;
  if (relative) {
    const std::vector<Mark> unscaled = marks;
    Point3 sm{}, tm{};
    for (const Mark& m : marks)
      for (std::size_t k = 0; k < 3; ++k) {
        sm[k] += m.source[k];
        tm[k] += m.target[k];
      }
    const double n = static_cast<double>(marks.size());
    for (std::size_t k = 0; k < 3; ++k) {
      sm[k] /= n;
      tm[k] /= n;
    }
    double ss = 0, tt = 0;
    for (const Mark& m : marks)
      for (std::size_t k = 0; k < 3; ++k) {
        ss += (m.source[k] - sm[k]) * (m.source[k] - sm[k]);
        tt += (m.target[k] - tm[k]) * (m.target[k] - tm[k]);
      }
    // Ratio of the spreads around the two centroids, which needs no rotation. Sources at 1, 2, 3
    // on an axis and targets at 2, 4, 6 give ss = 2, tt = 8 and a scale of 2.
    const double s0 = std::sqrt(tt / ss);
    if (!scale_in_range(s0)) return grundlage::fail("Kein eindeutiger Maßstab aus den Passpunkten.");
    for (Mark& m : marks) m.source = scaled(m.source, s0);
    auto first = passung::check_control_marks(marks);
    if (!first) return std::unexpected(first.error());
    double cross = 0;
    for (const Mark& m : unscaled) {
      const Point3 d{m.source[0] - sm[0], m.source[1] - sm[1], m.source[2] - sm[2]};
      const Point3 r = rotate(first->rotation, d);
      for (std::size_t k = 0; k < 3; ++k) cross += r[k] * (m.target[k] - tm[k]);
    }
    // Least-squares scale for the rotation just found. It cannot exceed s0 beyond rounding,
    // because s0 also counts scatter the rotation does not explain. Poorly matching marks can even
    // make it negative, which the range check refuses.
    fit.scale = cross / ss;
    if (!scale_in_range(fit.scale)) return grundlage::fail("Ungültiger Maßstab der Sichtstrahlen.");
    // Starts again from the unscaled points; otherwise s0 and the final scale would multiply,
    // turning 2 into 4.
    marks = unscaled;
    for (Mark& m : marks) m.source = scaled(m.source, fit.scale);
  }
  auto pose = passung::check_control_marks(marks);
  if (!pose) return std::unexpected(pose.error());
  fit.pose = *pose;
  for (const Mark& m : marks) fit.max_mm = std::max(fit.max_mm, passung::mark_residual_mm(m, fit.pose));
  return fit;
}

}  // namespace

grundlage::Result<TransitionNetwork> check_transition_network(const std::vector<Station>& areas,
                                                              const std::vector<bool>& available) {
  if (auto ok = check_transition_areas(areas); !ok) return std::unexpected(ok.error());
  // The sizes are compared before available[0] is read; the list is known not to be empty from the
  // check above. Without the reference nothing could be placed.
  if (available.size() != areas.size() || !available[0]) return grundlage::fail("Der Projektbezug fehlt.");
  const std::size_t n = areas.size();

  TransitionNetwork net;
  net.transforms.resize(n);
  net.transforms[0].state = AreaState::reference;

  // Codes are unique per area ignoring case, so emplace never drops a mark here.
  std::vector<std::map<std::string, std::size_t>> by_code(n);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t t = 0; t < areas[a].ties.size(); ++t)
      by_code[a].emplace(ascii_upper(areas[a].ties[t].code), t);

  std::vector<Shared> shared;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      Shared s;
      for (const auto& [code, pos] : by_code[i])  // ascending by upper-case code
        if (auto it = by_code[j].find(code); it != by_code[j].end()) s.marks.emplace_back(pos, it->second);
      if (s.marks.empty()) continue;
      LinkCheck link;
      link.from = i;
      link.to = j;
      // The role in the first area stands for both, since differing roles for one code were
      // refused at the start.
      for (const auto& [pi, pj] : s.marks)
        ++(areas[i].ties[pi].role == Role::anchor ? link.anchors : link.checks);
      net.links.push_back(std::move(link));
      shared.push_back(std::move(s));
    }

  // Breadth-first: in each round only areas of exactly this level serve as the known side, so an
  // area is placed over the fewest usable transitions.
  for (std::uint64_t level = 0;; ++level) {
    struct Candidate {
      AreaTransform transform;
      std::uint64_t anchors{};
    };
    // Candidates wait until all links of the round are seen. Written directly into net.transforms,
    // the first fit would close the area to the other links and win over a better one.
    std::vector<std::optional<Candidate>> candidates(n);
    for (std::size_t l = 0; l < net.links.size(); ++l) {
      const LinkCheck& link = net.links[l];
      if (!available[link.from] || !available[link.to] || link.anchors < 3) continue;
      const AreaTransform& a = net.transforms[link.from];
      const AreaTransform& b = net.transforms[link.to];
      const bool a_known = a.state != AreaState::open && a.level == level && b.state == AreaState::open;
      const bool b_known = b.state != AreaState::open && b.level == level && a.state == AreaState::open;
      if (!a_known && !b_known) continue;
      // The known area can be at either end of the link, so the indices of each pair are picked to
      // match.
      const std::size_t known = a_known ? link.from : link.to;
      const std::size_t fresh = a_known ? link.to : link.from;
      std::vector<Mark> marks;
      bool outside = false;
      for (const auto& [pi, pj] : shared[l].marks) {
        if (areas[link.from].ties[pi].role != Role::anchor) continue;
        const std::size_t pk = known == link.from ? pi : pj;
        const std::size_t pf = fresh == link.from ? pi : pj;
        const Tie& tie = areas[fresh].ties[pf];
        // Targets are already in project coordinates, so the fit leads from the new area straight
        // to the project and transforms need not be chained later.
        auto target = apply_transition(net.transforms, known, areas[known].ties[pk].point);
        if (!target) {
          outside = true;
          break;
        }
        marks.push_back(Mark{tie.code, Role::anchor, tie.point, *target});
      }
      if (outside) {
        shared[l].fit_message = "Lage liegt außerhalb des Koordinatenbereichs.";
        continue;
      }
      if (marks.size() < 3) {
        shared[l].fit_message = "Mindestens drei gemeinsame Passpunkte fehlen.";
        continue;
      }
      auto fit = fit_transition(std::move(marks), areas[fresh].relative);
      if (!fit) {
        shared[l].fit_message = fit.error().text;
        continue;
      }
      AreaTransform t;
      t.state = AreaState::placed;
      t.via = known;
      t.scale = fit->scale;
      t.rotation = fit->pose.rotation;
      t.offset = fit->pose.offset;
      t.level = level + 1;
      t.max_mm = fit->max_mm;
      bool inside = true;
      // A one-element list lets apply_transition test the new transform before it is committed.
      // Its state must already be `placed`, because an open one maps nothing.
      std::vector<AreaTransform> probe{t};
      for (const Tie& tie : areas[fresh].ties)
        if (tie.role == Role::anchor && !apply_transition(probe, 0, tie.point)) inside = false;
      if (!inside) {
        shared[l].fit_message = "Lage liegt außerhalb des Koordinatenbereichs.";
        continue;
      }
      auto& c = candidates[fresh];
      // The smaller worst residual wins; within 1e-6 mm the link with more anchors does, and on a
      // full tie the earlier link stays. So 3.1 mm from three anchors beats 3.2 mm from five.
      const bool better = !c || t.max_mm < c->transform.max_mm - 1e-6 ||
                          (std::abs(t.max_mm - c->transform.max_mm) <= 1e-6 && link.anchors > c->anchors);
      if (better) c = Candidate{t, link.anchors};
    }
    bool any = false;
    for (std::size_t a = 0; a < n; ++a)
      if (candidates[a]) {
        net.transforms[a] = candidates[a]->transform;
        any = true;
      }
    // A round that placed nothing leaves no area at the next level to continue from. The second
    // condition bounds the loop, as a chain of n areas has at most n - 1 transitions.
    if (!any || level + 1 >= n) break;
  }

  for (std::size_t a = 0; a < n; ++a)
    if (net.transforms[a].state == AreaState::open) net.open.push_back(a);
  net.placed = n - net.open.size();

  for (std::size_t l = 0; l < net.links.size(); ++l) {
    LinkCheck& link = net.links[l];
    const AreaTransform& a = net.transforms[link.from];
    const AreaTransform& b = net.transforms[link.to];
    // A missing capture is named first, then the failed fit, then too few anchors. The fallback
    // text remains for links that were never tried because neither area was placed.
    if (a.state == AreaState::open || b.state == AreaState::open) {
      if (!available[link.from] || !available[link.to])
        link.message = "Aufnahme fehlt oder wurde verändert.";
      else if (link.anchors >= 3)
        link.message = shared[l].fit_message.value_or("Keine Verbindung zum Projekt.");
      else
        link.message = std::to_string(link.anchors) + " von 3 Passpunkten vorhanden.";
      continue;
    }
    // An empty `via` equals no index, so the reference never counts as placed through a link.
    link.tree = (a.state == AreaState::placed && a.via == link.to) ||
                (b.state == AreaState::placed && b.via == link.from);
    bool anchor_off = false, check_off = false, has_check = false;
    for (const auto& [pi, pj] : shared[l].marks) {
      const Tie& first = areas[link.from].ties[pi];
      const auto p = apply_transition(net.transforms, link.from, first.point);
      const auto q = apply_transition(net.transforms, link.to, areas[link.to].ties[pj].point);
      // Placing an area tested only its anchors, so a shared check mark can still land outside the
      // limit here, and that ends the whole check.
      if (!p || !q) return grundlage::fail("Verknüpfte Marke liegt außerhalb des Koordinatenbereichs.");
      MarkDeviation d{first.code,
                      ((*q)[0] - (*p)[0]) * 1000,
                      ((*q)[1] - (*p)[1]) * 1000,
                      ((*q)[2] - (*p)[2]) * 1000,
                      0,
                      first.role};
      d.distance_mm = std::sqrt(d.dx_mm * d.dx_mm + d.dy_mm * d.dy_mm + d.dz_mm * d.dz_mm);
      if (first.role == Role::check) {
        has_check = true;
        ++net.checks;
        // Exactly 20 mm still passes.
        if (d.distance_mm <= limit_mm)
          ++net.checks_ok;
        else
          check_off = true;
      } else if (d.distance_mm > limit_mm) {
        anchor_off = true;
      }
      link.deviations.push_back(std::move(d));
    }
    // One message per link, the most serious first. On a tree link, anchors over the limit mean a
    // poor fit; on any other link they mean that two routes to the project disagree. Only tree
    // links must have a check mark, since the others already compare two separate routes.
    if (anchor_off)
      link.message = link.tree ? "Passfehler über 20 mm." : "Widerspruch zum zweiten Weg über 20 mm.";
    else if (check_off)
      link.message = "Kontrollabweichung über 20 mm.";
    else if (link.tree && !has_check)
      link.message = "Unabhängige Kontrolle am Übergang fehlt.";
  }
  return net;
}

}  // namespace duzurazoruz::uebergang
