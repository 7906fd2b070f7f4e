#include "ortval-plan/src/phasen/compare.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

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

double overlap(double lo1, double hi1, double lo2, double hi2) {
  return std::max(std::min(hi1, hi2) - std::max(lo1, lo2), 0.0);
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

namespace {

// One state flattened for the comparison: every tokened object in state order, its token found by walking the
// storey's token map beside the item list (lists are nearly always in id order), the objects of a token that
// appears again marked as replaced, and each storey's doors and windows chained per host in list order.
struct Flat {
  struct Object {
    const std::string* token;
    const gebaeude::StoreySnapshot* snapshot;
    const Item* item;
    std::uint32_t storey;
    std::uint32_t first_opening;  // walls: the head of their opening chain, none: kNone
    std::uint32_t match;          // the other state's object of the same token, kNone for none
    bool live;
    const std::string* host_token;  // doors and windows: the token of their host, if it has one
    std::size_t hash;               // of the token
  };
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::vector<Object> objects;
  std::vector<const Item*> openings;          // the chained openings
  std::vector<std::uint32_t> next_opening;    // per chained opening
  std::vector<std::uint32_t> slot;            // open addressing: object index + 1, 0 empty
  std::vector<std::size_t> slot_hash;

  std::uint32_t find(std::string_view token, std::size_t h) const {
    const std::size_t mask = slot.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      if (slot[i] == 0) return kNone;
      if (slot_hash[i] == h && *objects[slot[i] - 1].token == token) return slot[i] - 1;
    }
  }
};

Flat flatten(const State& state) {
  Flat f;
  std::size_t total = 0;
  for (const auto& s : state) total += s.items.size();
  f.objects.reserve(total);
  for (std::size_t n = 0; n < state.size(); ++n) {
    const auto& s = state[n];
    auto cursor = s.tokens.begin();
    std::uint32_t last = 0;
    bool ordered = true;
    // Openings of this storey by host: the chain head and tail of each host, found by a small hash map.
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> chains;
    for (const Item& it : s.items) {
      const std::string* token = nullptr;
      if (ordered && it.id >= last) {
        while (cursor != s.tokens.end() && cursor->first < it.id) ++cursor;
        if (cursor != s.tokens.end() && cursor->first == it.id) token = &cursor->second;
        last = it.id;
      } else {
        ordered = false;
        token = token_of(s, it.id);
      }
      if (!token) continue;
      f.objects.push_back({token, &s, &it, std::uint32_t(n), Flat::kNone, Flat::kNone, true, nullptr, 0});
      if (it.kind == Kind::door || it.kind == Kind::window) {
        const auto k = std::uint32_t(f.openings.size());
        f.openings.push_back(&it);
        f.next_opening.push_back(Flat::kNone);
        auto [c, fresh] = chains.try_emplace(it.host, k, k);
        if (!fresh) {
          f.next_opening[c->second.second] = k;
          c->second.second = k;
        }
      }
    }
    // Walls of this storey take their chain's head; doors and windows the token of their host.
    for (std::size_t i = f.objects.size(); i-- > 0 && f.objects[i].storey == n;) {
      auto& o = f.objects[i];
      if (o.item->kind == Kind::door || o.item->kind == Kind::window) o.host_token = token_of(s, o.item->host);
      if (o.item->kind != Kind::wall) continue;
      if (auto c = chains.find(o.item->id); c != chains.end()) o.first_opening = c->second.first;
    }
  }
  std::size_t cap = 16;
  while (cap < f.objects.size() * 2) cap *= 2;
  f.slot.assign(cap, 0);
  f.slot_hash.assign(cap, 0);
  const std::size_t mask = cap - 1;
  for (std::uint32_t k = 0; k < f.objects.size(); ++k) {
    const std::size_t h = f.objects[k].hash = std::hash<std::string_view>{}(*f.objects[k].token);
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      if (f.slot[i] == 0) {
        f.slot[i] = k + 1;
        f.slot_hash[i] = h;
        break;
      }
      if (f.slot_hash[i] == h && *f.objects[f.slot[i] - 1].token == *f.objects[k].token) {
        f.objects[f.slot[i] - 1].live = false;  // a later duplicate replaces an earlier one
        f.slot[i] = k + 1;
        break;
      }
    }
  }
  return f;
}

void match(Flat& a, Flat& b) {
  for (auto& o : a.objects) {
    if (!o.live) continue;
    o.match = b.find(*o.token, o.hash);
  }
}

double flat_wall_volume(const Flat& f, const Flat::Object& o) {
  const Item& w = *o.item;
  if (w.kind != Kind::wall) return 0.0;
  double face = distance(w.a, w.b) * w.height;
  for (auto k = o.first_opening; k != Flat::kNone; k = f.next_opening[k])
    face -= distance(f.openings[k]->a, f.openings[k]->b) * f.openings[k]->height;
  return std::max(face, 0.0) * w.thick;
}

// As `unchanged`, with the host tokens found beforehand.
bool flat_unchanged(const Flat::Object& p, const Flat::Object& q) {
  const Item& a = *p.item;
  const Item& b = *q.item;
  if (p.snapshot->token != q.snapshot->token) return false;
  if (!close(p.snapshot->elevation, q.snapshot->elevation)) return false;
  if (a.kind != b.kind || a.back_swing != b.back_swing) return false;
  if (!(distance(a.a, b.a) < state_tol) || !(distance(a.b, b.b) < state_tol)) return false;
  if (!close(a.thick, b.thick) || !close(a.height, b.height) || !close(a.sill, b.sill)) return false;
  if (a.kind == Kind::door || a.kind == Kind::window) {
    if (!p.host_token || !q.host_token) return !p.host_token && !q.host_token;
    return *p.host_token == *q.host_token;
  }
  return true;
}

// Where a row came from, for the order of equal rows: the state (0 existing, 1 planned), the token of the
// object that gave it and its place among that object's rows.
struct Tie {
  const std::string* source;
  std::uint8_t pass, seq;
};

// The rows of one storey by phase, with their ties. Every row an object gives lies on the object's own
// storey, so each storey's rows can be gathered by themselves.
struct Buckets {
  std::array<std::vector<PhaseRow>, 3> rows;
  std::array<std::vector<Tie>, 3> ties;
  void add(PhaseRow row, Tie tie) {
    const std::size_t b = row.phase;
    rows[b].push_back(std::move(row));
    ties[b].push_back(tie);
  }
};

void flat_wall_work(const Flat& own, const Flat::Object& w, const Flat& other, const Flat::Object& m,
                    bool closing, std::uint8_t pass, Buckets& rows) {
  const Item& wall = *w.item;
  const double len = distance(wall.a, wall.b);
  const double ux = (wall.b.x - wall.a.x) / len, uy = (wall.b.y - wall.a.y) / len;
  auto along = [&](Pt p) { return (p.x - wall.a.x) * ux + (p.y - wall.a.y) * uy; };
  std::uint8_t seq = 2;
  for (auto k = w.first_opening; k != Flat::kNone; k = own.next_opening[k]) {
    const Item& o = *own.openings[k];
    const double area = distance(o.a, o.b) * o.height;
    const double o_lo = std::min(along(o.a), along(o.b)), o_hi = std::max(along(o.a), along(o.b));
    double covered = 0.0;
    for (auto j = m.first_opening; j != Flat::kNone; j = other.next_opening[j]) {
      const Item& p = *other.openings[j];
      const double p_lo = std::min(along(p.a), along(p.b)), p_hi = std::max(along(p.a), along(p.b));
      covered += overlap(o_lo, o_hi, p_lo, p_hi) * overlap(o.sill, o.sill + o.height, p.sill, p.sill + p.height);
    }
    const double uncovered = area - covered;
    if (!(uncovered > 1e-8)) continue;
    PhaseRow row;
    row.token = *token_of(*w.snapshot, o.id);  // every chained opening has a token
    row.item = o;
    row.action = closing ? "Schließung" : "Durchbruch";
    row.storey = w.storey;
    row.volume = uncovered * wall.thick;
    row.wall = wall.id;
    row.wall_work = true;
    row.phase = closing ? 2 : 1;
    rows.add(std::move(row), {w.token, pass, seq});
    seq = std::uint8_t(std::min(seq + 1, 255));
  }
}

void flat_row(Buckets& rows, const Flat::Object& o, const char* action, double volume, std::uint8_t phase,
              std::uint8_t pass, std::uint8_t seq) {
  rows.add(PhaseRow{*o.token, *o.item, action, o.storey, volume, o.item->host, false, phase}, {o.token, pass, seq});
}

}  // namespace

namespace {

// The first object of each storey and the end of the last: objects are in storey order.
std::vector<std::size_t> storey_starts(const Flat& f, std::size_t storeys) {
  std::vector<std::size_t> first(storeys + 1, f.objects.size());
  for (std::size_t k = f.objects.size(); k-- > 0;) first[f.objects[k].storey] = k;
  for (std::size_t n = storeys; n-- > 0;) first[n] = std::min(first[n], first[n + 1]);
  return first;
}

// Rows by id and wall work, ties in the order the comparison by token found them. A bucket is mostly in
// order already and is sorted only where it is not.
void order_bucket(std::vector<PhaseRow>& r, const std::vector<Tie>& t) {
  auto less = [&](std::size_t x, std::size_t y) {
    if (r[x].item.id != r[y].item.id) return r[x].item.id < r[y].item.id;
    if (r[x].wall_work != r[y].wall_work) return !r[x].wall_work;
    if (t[x].pass != t[y].pass) return t[x].pass < t[y].pass;
    if (*t[x].source != *t[y].source) return *t[x].source < *t[y].source;
    return t[x].seq < t[y].seq;
  };
  bool sorted = true;
  for (std::size_t i = 1; i < r.size() && sorted; ++i) sorted = !less(i, i - 1);
  if (sorted) return;
  std::vector<std::size_t> order(r.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), less);
  std::vector<PhaseRow> out;
  out.reserve(r.size());
  for (std::size_t i : order) out.push_back(std::move(r[i]));
  r = std::move(out);
}

}  // namespace

PhaseComparison compare_phases(const State& existing, const State& planned) {
  // The two states are flattened and matched side by side, then the storeys' rows gathered side by side;
  // the rows come out exactly as one walk over the existing and then the planned objects gives them.
  Flat before, after;
  tbb::parallel_invoke([&] { before = flatten(existing); }, [&] { after = flatten(planned); });
  tbb::parallel_invoke([&] { match(before, after); }, [&] { match(after, before); });
  PhaseComparison out;
  out.storeys = std::max(existing.size(), planned.size());
  const auto first_before = storey_starts(before, out.storeys), first_after = storey_starts(after, out.storeys);

  std::vector<Buckets> storeys(out.storeys);
  tbb::parallel_for(std::size_t{0}, out.storeys, [&](std::size_t n) {
    Buckets& rows = storeys[n];
    if (n < existing.size()) rows.rows[0].reserve(existing[n].items.size());
    for (std::size_t k = first_before[n]; k < first_before[n + 1]; ++k) {
      const auto& o = before.objects[k];
      if (!o.live) continue;
      const bool missing = o.match == Flat::kNone;
      const bool same = !missing && flat_unchanged(o, after.objects[o.match]);
      const double volume = flat_wall_volume(before, o);
      flat_row(rows, o, same ? "bleibt" : missing ? "entfällt" : "geändert", volume, 0, 0, 0);
      if (!same) flat_row(rows, o, missing ? "entfernt" : "geändert", volume, 1, 0, 1);
      if (same && o.item->kind == Kind::wall)
        flat_wall_work(before, o, after, after.objects[o.match], true, 0, rows);
    }
    for (std::size_t k = first_after[n]; k < first_after[n + 1]; ++k) {
      const auto& o = after.objects[k];
      if (!o.live) continue;
      const bool missing = o.match == Flat::kNone;
      const bool same = !missing && flat_unchanged(o, before.objects[o.match]);
      if (!same) flat_row(rows, o, missing ? "neu" : "geändert", flat_wall_volume(after, o), 2, 1, 0);
      if (same && o.item->kind == Kind::wall)
        flat_wall_work(after, o, before, before.objects[o.match], false, 1, rows);
    }
    for (std::size_t b = 0; b < 3; ++b) order_bucket(rows.rows[b], rows.ties[b]);
  });

  // Rows by storey and phase: each storey's rows moved into their place.
  std::vector<std::size_t> offset(out.storeys + 1, 0);
  for (std::size_t n = 0; n < out.storeys; ++n)
    offset[n + 1] = offset[n] + storeys[n].rows[0].size() + storeys[n].rows[1].size() + storeys[n].rows[2].size();
  out.rows.resize(offset.back());
  tbb::parallel_for(std::size_t{0}, out.storeys, [&](std::size_t n) {
    auto at = out.rows.begin() + std::ptrdiff_t(offset[n]);
    for (auto& bucket : storeys[n].rows) at = std::move(bucket.begin(), bucket.end(), at);
  });
  return out;
}

}  // namespace ortval::phasen
