#include "ortval-plan/src/phasen/compare.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>

#include "ortval-plan/src/gebaeude/names.hpp"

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

std::string phase_row_title(const PhaseRow& r) {
  if (r.wall_work) return r.action + " · W" + std::to_string(r.wall) + " / Nr. " + std::to_string(r.item.id);
  return std::string(gebaeude::kind_word(r.item.kind)) + " " + std::to_string(r.item.id) + " · " + r.action;
}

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
// appears again marked as replaced, and each storey's doors and windows chained per host in list order. The
// objects are also listed by the hash of their token, so that the two states meet in one merge.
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
  };
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::vector<Object> objects;
  std::vector<const Item*> openings;          // the chained openings
  std::vector<std::uint32_t> next_opening;    // per chained opening
  std::vector<std::pair<std::size_t, std::uint32_t>> by_hash;  // (token hash, object index), ascending
};

// One storey's objects and opening chains, chain indices counted from the storey's first opening.
struct StoreyFlat {
  std::vector<Flat::Object> objects;
  std::vector<const Item*> openings;
  std::vector<std::uint32_t> next_opening;
};

StoreyFlat flatten_storey(const gebaeude::StoreySnapshot& s, std::size_t n) {
  StoreyFlat f;
  f.objects.reserve(s.items.size());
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
    f.objects.push_back({token, &s, &it, std::uint32_t(n), Flat::kNone, Flat::kNone, true, nullptr});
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
  // Walls take their chain's head; doors and windows the token of their host.
  for (auto& o : f.objects) {
    if (o.item->kind == Kind::door || o.item->kind == Kind::window) o.host_token = token_of(s, o.item->host);
    if (o.item->kind != Kind::wall) continue;
    if (auto c = chains.find(o.item->id); c != chains.end()) o.first_opening = c->second.first;
  }
  return f;
}

Flat flatten(const State& state) {
  // The storeys by themselves, side by side, then joined with their chain indices moved past the openings
  // of the storeys below.
  std::vector<StoreyFlat> parts(state.size());
  tbb::parallel_for(std::size_t{0}, state.size(), [&](std::size_t n) { parts[n] = flatten_storey(state[n], n); });
  std::vector<std::size_t> object_at(parts.size() + 1, 0), opening_at(parts.size() + 1, 0);
  for (std::size_t n = 0; n < parts.size(); ++n) {
    object_at[n + 1] = object_at[n] + parts[n].objects.size();
    opening_at[n + 1] = opening_at[n] + parts[n].openings.size();
  }
  Flat f;
  f.objects.resize(object_at.back());
  f.openings.resize(opening_at.back());
  f.next_opening.resize(opening_at.back());
  tbb::parallel_for(std::size_t{0}, parts.size(), [&](std::size_t n) {
    const auto shift = std::uint32_t(opening_at[n]);
    auto moved = [shift](std::uint32_t k) { return k == Flat::kNone ? k : k + shift; };
    for (std::size_t k = 0; k < parts[n].objects.size(); ++k) {
      Flat::Object o = parts[n].objects[k];
      o.first_opening = moved(o.first_opening);
      f.objects[object_at[n] + k] = o;
    }
    for (std::size_t k = 0; k < parts[n].openings.size(); ++k) {
      f.openings[opening_at[n] + k] = parts[n].openings[k];
      f.next_opening[opening_at[n] + k] = moved(parts[n].next_opening[k]);
    }
  });
  f.by_hash.resize(f.objects.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, f.objects.size()), [&](const auto& r) {
    for (std::size_t k = r.begin(); k != r.end(); ++k)
      f.by_hash[k] = {std::hash<std::string_view>{}(*f.objects[k].token), std::uint32_t(k)};
  });
  tbb::parallel_sort(f.by_hash.begin(), f.by_hash.end());
  return f;
}

// The hash lists split at hash values into pieces that are worked on side by side: a run of equal hashes
// never spans two pieces.
constexpr std::size_t kHashPieces = 256;
std::size_t hash_piece_start(const Flat& f, std::size_t piece) {
  if (piece >= kHashPieces) return f.by_hash.size();
  const std::size_t from = piece == 0 ? 0 : (std::numeric_limits<std::size_t>::max() / kHashPieces + 1) * piece;
  return std::size_t(std::lower_bound(f.by_hash.begin(), f.by_hash.end(), std::pair(from, std::uint32_t{0})) -
                     f.by_hash.begin());
}

// Runs of equal hashes are nearly always one object long; a long run (a token repeated many times in a
// foreign list) goes through a table instead of comparing every pair.
constexpr std::size_t kShortRun = 8;

// Within each run of equal hashes, an object whose token comes again later in the state is replaced.
void mark_replaced(Flat& f, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end;) {
    std::size_t j = i + 1;
    while (j < end && f.by_hash[j].first == f.by_hash[i].first) ++j;
    auto object = [&](std::size_t x) -> Flat::Object& { return f.objects[f.by_hash[x].second]; };
    if (j - i <= kShortRun) {
      for (std::size_t x = i; x + 1 < j; ++x)
        for (std::size_t y = x + 1; y < j; ++y)
          if (*object(x).token == *object(y).token) {
            object(x).live = false;  // a later duplicate replaces an earlier one
            break;
          }
    } else {
      std::unordered_map<std::string_view, std::size_t> last;
      for (std::size_t x = i; x < j; ++x) {
        auto [at, fresh] = last.try_emplace(*object(x).token, x);
        if (!fresh) {
          object(at->second).live = false;
          at->second = x;
        }
      }
    }
    i = j;
  }
}

// Each live object of one state takes the live object of the same token of the other, both ways at once.
void match_range(Flat& a, std::size_t i, std::size_t a_end, Flat& b, std::size_t j, std::size_t b_end) {
  while (i < a_end && j < b_end) {
    const std::size_t h = a.by_hash[i].first;
    if (h < b.by_hash[j].first) {
      ++i;
      continue;
    }
    if (b.by_hash[j].first < h) {
      ++j;
      continue;
    }
    std::size_t i2 = i, j2 = j;
    while (i2 < a_end && a.by_hash[i2].first == h) ++i2;
    while (j2 < b_end && b.by_hash[j2].first == h) ++j2;
    auto pair = [&](std::uint32_t x, std::uint32_t y) {
      a.objects[x].match = y;
      b.objects[y].match = x;
    };
    if (i2 - i <= kShortRun && j2 - j <= kShortRun) {
      for (std::size_t x = i; x < i2; ++x) {
        const Flat::Object& p = a.objects[a.by_hash[x].second];
        if (!p.live) continue;
        for (std::size_t y = j; y < j2; ++y) {
          const Flat::Object& q = b.objects[b.by_hash[y].second];
          if (q.live && *q.token == *p.token) {
            pair(a.by_hash[x].second, b.by_hash[y].second);
            break;
          }
        }
      }
    } else {
      std::unordered_map<std::string_view, std::uint32_t> live;
      for (std::size_t y = j; y < j2; ++y)
        if (const auto& q = b.objects[b.by_hash[y].second]; q.live) live.emplace(*q.token, b.by_hash[y].second);
      for (std::size_t x = i; x < i2; ++x)
        if (const auto& p = a.objects[a.by_hash[x].second]; p.live)
          if (auto at = live.find(*p.token); at != live.end()) pair(a.by_hash[x].second, at->second);
    }
    i = i2;
    j = j2;
  }
}

void match(Flat& a, Flat& b) {
  tbb::parallel_for(std::size_t{0}, kHashPieces, [&](std::size_t piece) {
    const std::size_t a0 = hash_piece_start(a, piece), a1 = hash_piece_start(a, piece + 1);
    const std::size_t b0 = hash_piece_start(b, piece), b1 = hash_piece_start(b, piece + 1);
    mark_replaced(a, a0, a1);
    mark_replaced(b, b0, b1);
    match_range(a, a0, a1, b, b0, b1);
  });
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
  match(before, after);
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
