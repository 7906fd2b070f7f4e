#include "ortval-plan/src/daten/phasen/compare.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/task_group.h>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/phasen/storage.hpp"

namespace ortval::phasen {

namespace {

bool stock_key_ok(std::string_view key) {
  const auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (key.empty() || key.size() > 127 || !alnum(key.front())) return false;
  return std::all_of(
      key.begin(), key.end(), [&](char c) { return alnum(c) || c == '-' || c == '/' || c == '_'; });
}

bool stock_value_ok(double v) {
  return std::isfinite(v) && std::abs(v) <= 100000;
}

}  // namespace

grundlage::Result<void> check_phase_section(const std::vector<Floor>& phases) {
  if (phases.size() > 512) return grundlage::fail("Zu viele Geschosse im Bestand.");
  for (const Floor& floor : phases) {
    for (const gebaeude::Item& item : floor.doc.items)
      if (!floor.keys.contains(item.id))
        return grundlage::fail("Im gespeicherten Bestand fehlt einem Bauteil die Kennung.");
    bool valid = stock_value_ok(floor.z);
    for (const gebaeude::Item& item : floor.doc.items)
      valid = valid && stock_value_ok(item.a.x) && stock_value_ok(item.a.y) && stock_value_ok(item.b.x) &&
              stock_value_ok(item.b.y);
    // Every item has its key (above), so a key is left over exactly when it names no item.
    std::vector<std::uint32_t> ids;
    ids.reserve(floor.doc.items.size());
    for (const gebaeude::Item& item : floor.doc.items) ids.push_back(item.id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    valid = valid && ids.size() == floor.keys.size();
    for (const auto& entry : floor.keys) valid = valid && stock_key_ok(entry.second);
    if (!valid) return grundlage::fail("Der Bestand enthält ungültige Zuordnungen.");
  }
  return {};
}

namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

constexpr double state_tol = 1e-7;

double distance(Pt p, Pt q) {
  return std::hypot(q.x - p.x, q.y - p.y);
}

// NaN fails every comparison and so makes a pair changed.
bool close(double a, double b) {
  return std::abs(a - b) < state_tol;
}

const std::string* token_of(const gebaeude::StoreySnapshot& s, std::uint32_t id) {
  auto it = s.tokens.find(id);
  return it == s.tokens.end() ? nullptr : &it->second;
}

// Closer than the state tolerance; equal finite points (the usual case) without the distance.
bool near(Pt p, Pt q) {
  if (p.x == q.x && p.y == q.y && std::isfinite(p.x) && std::isfinite(p.y)) return true;
  return distance(p, q) < state_tol;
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
    case 0:
      return "Bestand";
    case 1:
      return "Rückbau";
    default:
      return "Neubau";
  }
}

namespace {

template <class T>
std::unique_ptr<T[]> fresh_array(std::size_t n) {
  auto out = std::make_unique_for_overwrite<T[]>(n);
  advise_huge_pages(out.get(), n * sizeof(T));
  return out;
}

// The hash lists are split by the top bits of the hash into pieces that are worked on side by side.
constexpr std::size_t kHashPieces = 256;
constexpr std::size_t kPieceWidth = std::numeric_limits<std::size_t>::max() / kHashPieces + 1;
std::size_t hash_piece(std::size_t hash) {
  return hash / kPieceWidth;
}

// One state flattened for the comparison: every item at its place in the state (storey after storey), its
// token found by walking the storey's token map beside the item list (lists are nearly always in id order),
// the objects of a token that appears again marked as replaced, and each storey's doors and windows chained
// per host in list order. The tokened objects are also listed by the hash of their token, so that the two
// states meet in one merge; an entry carries the other state's object at the same place when that object
// has the same token, which spares the merge a look at either object in the usual case.
struct Flat {
  static constexpr std::uint32_t kNone = 0xffffffffu;
  struct Object {
    const std::string* token;       // none: the item is left out
    const std::string* host_token;  // doors and windows: the token of their host, if it has one
    const Item* item;
    std::size_t hash;
    std::uint32_t storey;
    std::uint32_t first_opening;  // walls: the head of their opening chain, none: kNone
    std::uint32_t next_opening;   // chained openings: the next one of the same host
    std::uint32_t match;          // the other state's object of the same token, kNone for none
    bool live;                    // tokened and not replaced by a later duplicate
    bool wall;                    // of kind wall: spares a look at the item where only that counts
  };
  struct Entry {
    std::size_t hash;
    std::uint32_t object;
    std::uint32_t partner;  // the other state's object at the same place with the same token, or kNone
    friend bool operator<(const Entry& x, const Entry& y) {
      return x.hash != y.hash ? x.hash < y.hash : x.object < y.object;
    }
  };
  const State* state{};
  std::vector<std::size_t> first;                                  // per storey its first place, and the end
  std::vector<std::array<std::size_t, kHashPieces>> piece_counts;  // per storey its tokened objects by piece
  // Left uninitialised until the storeys' tasks fill them, so that their pages are first touched side by
  // side rather than by one thread.
  std::unique_ptr<Object[]> objects;
  std::unique_ptr<Entry[]> by_hash;  // ascending
  std::size_t size() const { return first.back(); }
  std::size_t entries{};
};

// One storey's items into their places.
void flatten_storey(Flat& f, std::size_t n) {
  const gebaeude::StoreySnapshot& s = (*f.state)[n];
  auto cursor = s.tokens.begin();
  std::uint32_t last = 0;
  bool ordered = true;
  // The tokened items by (id, place), and the tokened doors and windows by (host, place).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ids, hosted;
  ids.reserve(s.items.size());
  const std::size_t base = f.first[n];
  auto& counts = f.piece_counts[n];
  counts.fill(0);
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    const Item& it = s.items[i];
    const std::string* token = nullptr;
    if (ordered && it.id >= last) {
      while (cursor != s.tokens.end() && cursor->first < it.id) ++cursor;
      if (cursor != s.tokens.end() && cursor->first == it.id) token = &cursor->second;
      last = it.id;
    } else {
      ordered = false;
      token = token_of(s, it.id);
    }
    const auto k = std::uint32_t(base + i);
    f.objects[k] = {token,
                    nullptr,
                    &it,
                    0,
                    std::uint32_t(n),
                    Flat::kNone,
                    Flat::kNone,
                    Flat::kNone,
                    token != nullptr,
                    it.kind == Kind::wall};
    if (!token) continue;
    f.objects[k].hash = std::hash<std::string_view>{}(*token);
    ++counts[hash_piece(f.objects[k].hash)];
    ids.emplace_back(it.id, k);
    if (it.kind == Kind::door || it.kind == Kind::window) hosted.emplace_back(it.host, k);
  }
  // Both lists are nearly always in order already.
  if (!ordered) std::sort(ids.begin(), ids.end());
  if (!std::is_sorted(hosted.begin(), hosted.end())) std::sort(hosted.begin(), hosted.end());
  // Each host's openings chained in list order; walls of the host's id take the chain's head, the openings
  // the token of their host: that of an item of the host's id, else the storey's token of that id. Both
  // lists rise, so one cursor walks the ids beside the hosts.
  auto at = ids.begin();
  for (std::size_t i = 0; i < hosted.size();) {
    const std::uint32_t host = hosted[i].first;
    std::size_t j = i + 1;
    for (; j < hosted.size() && hosted[j].first == host; ++j)
      f.objects[hosted[j - 1].second].next_opening = hosted[j].second;
    const std::string* host_token = nullptr;
    while (at != ids.end() && at->first < host) ++at;
    for (; at != ids.end() && at->first == host; ++at) {
      Flat::Object& w = f.objects[at->second];
      host_token = w.token;
      if (w.wall) w.first_opening = hosted[i].second;
    }
    if (!host_token) host_token = token_of(s, host);
    for (std::size_t x = i; x < j; ++x) f.objects[hosted[x].second].host_token = host_token;
    i = j;
  }
}

// One piece's entries in their order: dealt by the next eight bits of the hash in place order, then each
// small bucket sorted; the same order a sort of the whole piece gives, at a fraction of its comparisons.
void sort_piece(Flat::Entry* first, Flat::Entry* last) {
  const auto n = std::size_t(last - first);
  if (n < 256) return std::sort(first, last);
  constexpr int shift = std::numeric_limits<std::size_t>::digits - 16;
  auto bucket = [](const Flat::Entry& e) { return (e.hash >> shift) & 0xff; };
  std::array<std::size_t, 257> at{};
  for (const Flat::Entry* e = first; e != last; ++e) ++at[bucket(*e) + 1];
  for (std::size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
  const auto dealt = std::make_unique_for_overwrite<Flat::Entry[]>(n);  // every place is dealt to
  std::array<std::size_t, 256> next;
  std::copy_n(at.begin(), 256, next.begin());
  for (const Flat::Entry* e = first; e != last; ++e) dealt[next[bucket(*e)]++] = *e;
  for (std::size_t b = 0; b < 256; ++b) std::sort(dealt.get() + at[b], dealt.get() + at[b + 1]);
  std::copy_n(dealt.get(), n, first);
}

// The object index of each state: both states flattened storey by storey, side by side, then each state's
// entries listed and sorted. The two are built together so that an entry can note its partner at the same
// place in the other state.
void index_phase_objects(const State& existing, const State& planned, Flat& a, Flat& b) {
  auto places = [](const State& state, Flat& f) {
    f.state = &state;
    f.first.assign(state.size() + 1, 0);
    for (std::size_t n = 0; n < state.size(); ++n) f.first[n + 1] = f.first[n] + state[n].items.size();
    f.objects = fresh_array<Flat::Object>(f.first.back());
    f.piece_counts.resize(state.size());
  };
  places(existing, a);
  places(planned, b);
  tbb::parallel_for(std::size_t{0}, existing.size() + planned.size(), [&](std::size_t n) {
    if (n < existing.size())
      flatten_storey(a, n);
    else
      flatten_storey(b, n - existing.size());
  });
  // The entries are dealt by the top bits of their hash into the pieces the merge works on, each storey's
  // in place order after the storeys below, and each piece is sorted by itself: the same order a sort of
  // the whole list gives.
  auto list = [](Flat& f, const Flat& other) {
    const std::size_t storeys = f.first.size() - 1;
    auto& at = f.piece_counts;  // turned into each storey's next place in each piece
    std::array<std::size_t, kHashPieces + 1> piece_at{};
    std::size_t total = 0;
    for (std::size_t p = 0; p < kHashPieces; ++p) {
      piece_at[p] = total;
      for (std::size_t n = 0; n < storeys; ++n) total += std::exchange(at[n][p], total);
    }
    piece_at[kHashPieces] = total;
    f.entries = total;
    f.by_hash = fresh_array<Flat::Entry>(f.entries);
    tbb::parallel_for(std::size_t{0}, storeys, [&](std::size_t n) {
      for (std::size_t k = f.first[n]; k < f.first[n + 1]; ++k) {
        const Flat::Object& o = f.objects[k];
        if (!o.token) continue;
        std::uint32_t partner = Flat::kNone;
        if (k < other.size()) {
          const Flat::Object& q = other.objects[k];
          if (q.token && q.hash == o.hash && *q.token == *o.token) partner = std::uint32_t(k);
        }
        f.by_hash[at[n][hash_piece(o.hash)]++] = {o.hash, std::uint32_t(k), partner};
      }
    });
    tbb::parallel_for(std::size_t{0}, kHashPieces, [&](std::size_t p) {
      sort_piece(f.by_hash.get() + piece_at[p], f.by_hash.get() + piece_at[p + 1]);
    });
  };
  tbb::parallel_invoke([&] { list(a, b); }, [&] { list(b, a); });
}

// Where a piece begins in a sorted hash list: a run of equal hashes never spans two pieces.
std::size_t hash_piece_start(const Flat& f, std::size_t piece) {
  if (piece >= kHashPieces) return f.entries;
  const std::size_t from = piece == 0 ? 0 : kPieceWidth * piece;
  return std::size_t(std::lower_bound(f.by_hash.get(), f.by_hash.get() + f.entries, Flat::Entry{from, 0, 0}) -
                     f.by_hash.get());
}

// Runs of equal hashes are nearly always one object long; a long run (a token repeated many times in a
// foreign list) goes through a table instead of comparing every pair.
constexpr std::size_t kShortRun = 8;

// Within each run of equal hashes, an object whose token comes again later in the state is replaced.
void mark_replaced(Flat& f, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end;) {
    std::size_t j = i + 1;
    while (j < end && f.by_hash[j].hash == f.by_hash[i].hash) ++j;
    auto object = [&](std::size_t x) -> Flat::Object& { return f.objects[f.by_hash[x].object]; };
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
    const std::size_t h = a.by_hash[i].hash;
    if (h < b.by_hash[j].hash) {
      ++i;
      continue;
    }
    if (b.by_hash[j].hash < h) {
      ++j;
      continue;
    }
    std::size_t i2 = i, j2 = j;
    while (i2 < a_end && a.by_hash[i2].hash == h) ++i2;
    while (j2 < b_end && b.by_hash[j2].hash == h) ++j2;
    auto pair = [&](std::uint32_t x, std::uint32_t y) {
      a.objects[x].match = y;
      b.objects[y].match = x;
    };
    if (i2 - i == 1 && j2 - j == 1 && a.by_hash[i].partner == b.by_hash[j].object) {
      // One object of this hash on each side, at the same place with the same token.
      pair(a.by_hash[i].object, b.by_hash[j].object);
      i = i2;
      j = j2;
      continue;
    }
    if (i2 - i <= kShortRun && j2 - j <= kShortRun) {
      for (std::size_t x = i; x < i2; ++x) {
        const Flat::Object& p = a.objects[a.by_hash[x].object];
        if (!p.live) continue;
        for (std::size_t y = j; y < j2; ++y) {
          const Flat::Object& q = b.objects[b.by_hash[y].object];
          if (q.live && *q.token == *p.token) {
            pair(a.by_hash[x].object, b.by_hash[y].object);
            break;
          }
        }
      }
    } else {
      std::unordered_map<std::string_view, std::uint32_t> live;
      for (std::size_t y = j; y < j2; ++y)
        if (const auto& q = b.objects[b.by_hash[y].object]; q.live)
          live.emplace(*q.token, b.by_hash[y].object);
      for (std::size_t x = i; x < i2; ++x)
        if (const auto& p = a.objects[a.by_hash[x].object]; p.live)
          if (auto at = live.find(*p.token); at != live.end()) pair(a.by_hash[x].object, at->second);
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
  if (!o.wall) return 0.0;
  const Item& w = *o.item;
  double face = distance(w.a, w.b) * w.height;
  for (auto k = o.first_opening; k != Flat::kNone; k = f.objects[k].next_opening)
    face -= distance(f.objects[k].item->a, f.objects[k].item->b) * f.objects[k].item->height;
  return std::max(face, 0.0) * w.thick;
}

// As `unchanged`, with the host tokens found beforehand.
bool flat_unchanged(const Flat& pf, const Flat::Object& p, const Flat& qf, const Flat::Object& q) {
  const Item& a = *p.item;
  const Item& b = *q.item;
  const gebaeude::StoreySnapshot& ps = (*pf.state)[p.storey];
  const gebaeude::StoreySnapshot& qs = (*qf.state)[q.storey];
  if (ps.token != qs.token) return false;
  if (!close(ps.elevation, qs.elevation)) return false;
  if (a.kind != b.kind || a.back_swing != b.back_swing) return false;
  if (!near(a.a, b.a) || !near(a.b, b.b)) return false;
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
  for (auto k = w.first_opening; k != Flat::kNone; k = own.objects[k].next_opening) {
    const Item& o = *own.objects[k].item;
    const double area = distance(o.a, o.b) * o.height;
    const double o_lo = std::min(along(o.a), along(o.b)), o_hi = std::max(along(o.a), along(o.b));
    double covered = 0.0;
    for (auto j = m.first_opening; j != Flat::kNone; j = other.objects[j].next_opening) {
      const Item& p = *other.objects[j].item;
      const double p_lo = std::min(along(p.a), along(p.b)), p_hi = std::max(along(p.a), along(p.b));
      covered +=
          overlap(o_lo, o_hi, p_lo, p_hi) * overlap(o.sill, o.sill + o.height, p.sill, p.sill + p.height);
    }
    const double uncovered = area - covered;
    if (!(uncovered > 1e-8)) continue;
    PhaseRow row;
    row.token = *own.objects[k].token;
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

void flat_row(Buckets& rows, const Flat::Object& o, std::string_view action, double volume,
              std::uint8_t phase, std::uint8_t pass, std::uint8_t seq) {
  rows.add(PhaseRow{*o.token, *o.item, std::string(action), o.storey, volume, o.item->host, false, phase},
           {o.token, pass, seq});
}

}  // namespace

namespace {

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
  PhaseComparison out;
  out.storeys = std::max(existing.size(), planned.size());
  // Sizing the result is one thread's walk over the whole list, so it runs beside the comparison: for one
  // first-phase row per existing item, as a snapshot built from the model gives, with room for the few rows
  // of the other phases; the size is corrected once the rows are counted.
  std::size_t expected = 0;
  for (const auto& s : existing) expected += s.items.size();
  tbb::task_group sizing;
  sizing.run([&] {
    if (expected == 0) return;
    reserve_faulted(out.rows, expected + expected / 16 + 64);
    out.rows.resize(expected);
  });
  Flat before, after;
  index_phase_objects(existing, planned, before, after);
  match(before, after);
  auto first_of = [&](const Flat& f, std::size_t n) { return f.first[std::min(n, f.first.size() - 1)]; };

  // Each existing object gives one row of the first phase, in object order: where a storey's objects are
  // in strictly rising id order, those rows are already sorted and are written straight into the result
  // afterwards, from the verdict kept here; only the few rows of the other phases are gathered first.
  enum Verdict : std::uint8_t { kSame, kMissing, kChanged };
  static constexpr std::string_view kFirstAction[] = {"bleibt", "entfällt", "geändert"};
  const auto verdicts = fresh_array<Verdict>(before.size());
  std::vector<Buckets> storeys(out.storeys);
  std::vector<std::size_t> direct(out.storeys, 0);     // rows of the first phase written straight, per storey
  std::vector<std::uint8_t> straight(out.storeys, 0);  // one byte each: the storeys write side by side
  tbb::parallel_for(std::size_t{0}, out.storeys, [&](std::size_t n) {
    Buckets& rows = storeys[n];
    bool rising = true;
    std::size_t count = 0;
    std::uint32_t last = 0;
    for (std::size_t k = first_of(before, n); k < first_of(before, n + 1); ++k) {
      const auto& o = before.objects[k];
      if (!o.live) continue;
      rising = rising && (count == 0 || o.item->id > last);
      last = o.item->id;
      ++count;
    }
    if (!rising && n < existing.size()) rows.rows[0].reserve(existing[n].items.size());
    for (std::size_t k = first_of(before, n); k < first_of(before, n + 1); ++k) {
      const auto& o = before.objects[k];
      if (!o.live) continue;
      const bool missing = o.match == Flat::kNone;
      const bool same = !missing && flat_unchanged(before, o, after, after.objects[o.match]);
      verdicts[k] = same ? kSame : missing ? kMissing : kChanged;
      // The volume only where a row is gathered here; straight rows take it when they are written.
      if (!rising || !same) {
        const double volume = flat_wall_volume(before, o);
        if (!rising) flat_row(rows, o, kFirstAction[verdicts[k]], volume, 0, 0, 0);
        if (!same) flat_row(rows, o, missing ? "entfernt" : "geändert", volume, 1, 0, 1);
      }
      if (same && o.wall) flat_wall_work(before, o, after, after.objects[o.match], true, 0, rows);
    }
    for (std::size_t k = first_of(after, n); k < first_of(after, n + 1); ++k) {
      const auto& o = after.objects[k];
      if (!o.live) continue;
      const bool missing = o.match == Flat::kNone;
      const bool same = !missing && flat_unchanged(after, o, before, before.objects[o.match]);
      if (!same) flat_row(rows, o, missing ? "neu" : "geändert", flat_wall_volume(after, o), 2, 1, 0);
      if (same && o.wall) flat_wall_work(after, o, before, before.objects[o.match], false, 1, rows);
    }
    for (std::size_t b = 0; b < 3; ++b) order_bucket(rows.rows[b], rows.ties[b]);
    straight[n] = rising;
    direct[n] = rising ? count : 0;
  });

  // Rows by storey and phase: each storey's rows moved or written into their place.
  std::vector<std::size_t> offset(out.storeys + 1, 0);
  for (std::size_t n = 0; n < out.storeys; ++n)
    offset[n + 1] = offset[n] + direct[n] + storeys[n].rows[0].size() + storeys[n].rows[1].size() +
                    storeys[n].rows[2].size();
  sizing.wait();
  if (offset.back() > out.rows.capacity()) reserve_faulted(out.rows, offset.back());
  out.rows.resize(offset.back());
  tbb::parallel_for(std::size_t{0}, out.storeys, [&](std::size_t n) {
    auto at = out.rows.begin() + std::ptrdiff_t(offset[n]);
    if (straight[n]) {
      for (std::size_t k = first_of(before, n); k < first_of(before, n + 1); ++k) {
        const auto& o = before.objects[k];
        if (!o.live) continue;
        PhaseRow& r = *at++;
        r.token = *o.token;
        r.item = *o.item;
        r.action.assign(kFirstAction[verdicts[k]]);
        r.storey = o.storey;
        r.volume = flat_wall_volume(before, o);
        r.wall = o.item->host;
        r.wall_work = false;
        r.phase = 0;
      }
    }
    for (auto& bucket : storeys[n].rows) at = std::move(bucket.begin(), bucket.end(), at);
  });
  // A foreign state of many untokened or repeated items leaves far fewer rows than items.
  if (out.rows.capacity() > 2 * out.rows.size() + 64) out.rows.shrink_to_fit();
  return out;
}

}  // namespace ortval::phasen
