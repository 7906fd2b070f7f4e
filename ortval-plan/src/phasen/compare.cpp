#include "ortval-plan/src/phasen/compare.hpp"

#include <algorithm>
#include <cmath>

namespace ortval::phasen {

namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

constexpr double state_tol = 1e-7;

double distance(Pt p, Pt q) { return std::hypot(q.x - p.x, q.y - p.y); }

// NaN fails every comparison and so makes a pair changed.
bool close(double a, double b) { return std::abs(a - b) < state_tol; }

const std::string* token_of(const gebaeude::StoreySnapshot& s, std::uint32_t id) {
  auto it = s.tokens.find(id);
  return it == s.tokens.end() ? nullptr : &it->second;
}

bool same_host(const IndexedObject& p, const IndexedObject& q) {
  const std::string* a = token_of(*p.snapshot, p.item.host);
  const std::string* b = token_of(*q.snapshot, q.item.host);
  if (!a || !b) return !a && !b;
  return *a == *b;
}

bool unchanged(const IndexedObject& p, const IndexedObject& q) {
  const Item& a = p.item;
  const Item& b = q.item;
  if (p.snapshot->token != q.snapshot->token) return false;
  if (!close(p.snapshot->elevation, q.snapshot->elevation)) return false;
  if (a.kind != b.kind || a.back_swing != b.back_swing) return false;
  if (!(distance(a.a, b.a) < state_tol) || !(distance(a.b, b.b) < state_tol)) return false;
  if (!close(a.thick, b.thick) || !close(a.height, b.height) || !close(a.sill, b.sill)) return false;
  if ((a.kind == Kind::door || a.kind == Kind::window) && !same_host(p, q)) return false;
  return true;
}

const std::vector<Item>& openings_of(const PhaseIndex& index, std::size_t storey, std::uint32_t wall) {
  static const std::vector<Item> none;
  auto it = index.openings.find({storey, wall});
  return it == index.openings.end() ? none : it->second;
}

double wall_volume(const PhaseIndex& index, const IndexedObject& o) {
  const Item& w = o.item;
  if (w.kind != Kind::wall) return 0.0;
  double face = distance(w.a, w.b) * w.height;
  for (const Item& op : openings_of(index, o.storey, w.id)) face -= distance(op.a, op.b) * op.height;
  return std::max(face, 0.0) * w.thick;
}

double overlap(double lo1, double hi1, double lo2, double hi2) {
  return std::max(std::min(hi1, hi2) - std::max(lo1, lo2), 0.0);
}

// Rows for the parts of this side's openings in wall `w` that the other side's openings in the matched
// wall do not cover.
void wall_work(const PhaseIndex& own, const IndexedObject& w, const PhaseIndex& other, const IndexedObject& match,
               bool closing, std::vector<PhaseRow>& rows) {
  const Item& wall = w.item;
  const double len = distance(wall.a, wall.b);
  const double ux = (wall.b.x - wall.a.x) / len, uy = (wall.b.y - wall.a.y) / len;
  auto along = [&](Pt p) { return (p.x - wall.a.x) * ux + (p.y - wall.a.y) * uy; };
  const auto& others = openings_of(other, match.storey, match.item.id);
  for (const Item& o : openings_of(own, w.storey, wall.id)) {
    const double area = distance(o.a, o.b) * o.height;
    const double o_lo = std::min(along(o.a), along(o.b)), o_hi = std::max(along(o.a), along(o.b));
    double covered = 0.0;
    for (const Item& p : others) {
      const double p_lo = std::min(along(p.a), along(p.b)), p_hi = std::max(along(p.a), along(p.b));
      covered += overlap(o_lo, o_hi, p_lo, p_hi) * overlap(o.sill, o.sill + o.height, p.sill, p.sill + p.height);
    }
    const double uncovered = area - covered;
    if (!(uncovered > 1e-8)) continue;
    PhaseRow row;
    row.token = *token_of(*w.snapshot, o.id);  // every indexed opening has a token
    row.item = o;
    row.action = closing ? "Schließung" : "Durchbruch";
    row.storey = w.storey;
    row.volume = uncovered * wall.thick;
    row.wall = wall.id;
    row.wall_work = true;
    row.phase = closing ? 2 : 1;
    rows.push_back(std::move(row));
  }
}

PhaseRow object_row(const std::string& token, const IndexedObject& o, const char* action, double volume,
                    std::uint8_t phase) {
  return PhaseRow{token, o.item, action, o.storey, volume, o.item.host, false, phase};
}

}  // namespace

const char* phase_name(std::uint8_t phase) {
  switch (phase) {
    case 0: return "Bestand";
    case 1: return "Rückbau";
    default: return "Neubau";
  }
}

PhaseIndex index_phase_objects(const State& state) {
  PhaseIndex index;
  for (std::size_t n = 0; n < state.size(); ++n) {
    const auto& s = state[n];
    for (const Item& it : s.items) {
      const std::string* token = token_of(s, it.id);
      if (!token) continue;
      index.by_token.insert_or_assign(*token, IndexedObject{&s, n, it});
      if (it.kind == Kind::door || it.kind == Kind::window) index.openings[{n, it.host}].push_back(it);
    }
  }
  return index;
}

PhaseComparison compare_phases(const State& existing, const State& planned) {
  const PhaseIndex before = index_phase_objects(existing);
  const PhaseIndex after = index_phase_objects(planned);
  PhaseComparison out;
  out.storeys = std::max(existing.size(), planned.size());
  auto& rows = out.rows;

  for (const auto& [token, o] : before.by_token) {
    auto m = after.by_token.find(token);
    const bool missing = m == after.by_token.end();
    const bool same = !missing && unchanged(o, m->second);
    const double volume = wall_volume(before, o);
    rows.push_back(object_row(token, o, same ? "bleibt" : missing ? "entfällt" : "geändert", volume, 0));
    if (!same) rows.push_back(object_row(token, o, missing ? "entfernt" : "geändert", volume, 1));
    if (same && o.item.kind == Kind::wall) wall_work(before, o, after, m->second, true, rows);
  }
  for (const auto& [token, o] : after.by_token) {
    auto m = before.by_token.find(token);
    const bool missing = m == before.by_token.end();
    const bool same = !missing && unchanged(o, m->second);
    if (!same) rows.push_back(object_row(token, o, missing ? "neu" : "geändert", wall_volume(after, o), 2));
    if (same && o.item.kind == Kind::wall) wall_work(after, o, before, m->second, false, rows);
  }

  std::stable_sort(rows.begin(), rows.end(), [](const PhaseRow& a, const PhaseRow& b) {
    if (a.storey != b.storey) return a.storey < b.storey;
    if (a.phase != b.phase) return a.phase < b.phase;
    if (a.item.id != b.item.id) return a.item.id < b.item.id;
    return !a.wall_work && b.wall_work;
  });
  return out;
}

}  // namespace ortval::phasen
