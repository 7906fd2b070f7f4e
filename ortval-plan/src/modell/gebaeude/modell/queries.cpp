/*
 * Answers read-only questions about a model and its working list: lengths and normals, fixtures,
 * storey lists for other consumers, and display texts. Functions that take a storey range treat it
 * as half open and fetch each list through model_storey_items, so the active storey is read from
 * the working list. They differ at an index without a list: the fixture functions pass over it,
 * while build_phase_floors stops there.
 */
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Grundlage/numbers/total_order.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {

namespace {

// Counting and collecting both use this test, so they agree on what a fixture is.
bool is_fixture(const Item& it) {
  return it.kind == Kind::light || it.kind == Kind::air;
}

// Measures to the two end points, not to the segment: a point beside the middle of an item 10 long
// is at least 5 away.
double nearest_end(Pt p, const Item& it) {
  return std::min(std::hypot(it.a.x - p.x, it.a.y - p.y), std::hypot(it.b.x - p.x, it.b.y - p.y));
}

}  // namespace

// The empty house is caught first because size() - 1 would wrap around. An active index past the
// end reads the top storey.
double active_clear_height(const projekt::Book& model) {
  if (!model.house || model.house->levels.empty()) return 3.0;
  return model.house->levels[std::min<std::size_t>(model.house->active, model.house->levels.size() - 1)]
      .clear;
}

// From (0,0) to (2,0) the result is (0,-1), the right-hand side of the direction with y pointing
// up. The lower bound on the length avoids dividing by zero, so coinciding points give a zero
// vector instead of NaN.
Pt segment_normal(Pt a, Pt b) {
  const double len = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-12);
  return {(b.y - a.y) / len, -(b.x - a.x) / len};
}

double item_length(const Item& item) {
  return std::hypot(item.b.x - item.a.x, item.b.y - item.a.y);
}

// A plan distance of 3 and a height difference of 4 give 5.
double sloped_length(Pt a, Pt b, double za, double zb) {
  return std::sqrt(std::pow(std::hypot(b.x - a.x, b.y - a.y), 2) + (zb - za) * (zb - za));
}

// Adds to `start`, so counts over several ranges can be chained.
std::size_t count_fixtures(std::size_t start, const projekt::Book& model, const Items& working,
                           std::size_t first, std::size_t last) {
  for (std::size_t n = first; n < last; ++n)
    if (const Items* items = model_storey_items(model, working, n))
      start += std::size_t(std::count_if(items->begin(), items->end(), is_fixture));
  return start;
}

void collect_fixture(std::set<FixtureKey>& out, const Item& item) {
  if (is_fixture(item)) out.insert({item.id, item.kind});
}

// The set keeps one entry per key, so a fixture found both in `leading` and in a storey appears
// once, whereas count_fixtures counts every occurrence.
void collect_fixtures(std::set<FixtureKey>& out, const Items& leading, const projekt::Book& model,
                      const Items& working, std::size_t first, std::size_t last, const Items& trailing) {
  for (const Item& it : leading) collect_fixture(out, it);
  for (std::size_t n = first; n < last; ++n)
    if (const Items* items = model_storey_items(model, working, n))
      for (const Item& it : *items) collect_fixture(out, it);
  for (const Item& it : trailing) collect_fixture(out, it);
}

const Items& storey_items_at(const projekt::Book& model, const Items& working, std::size_t n) {
  const Items* list = model_storey_items(model, working, n);
  // Callers walk the model's own storeys; another position is a defect, not an input to report.
  if (!list) std::abort();
  return *list;
}

// Without a house `drawing` is returned for every n, not only 0, and `working` is ignored; with a
// house `drawing` is ignored.
const Items* storey_items_for_export(const std::optional<House>& house, const Items& drawing,
                                     const Items& working, std::size_t n) {
  if (!house) return &drawing;
  return storey_items_of(*house, working, n);
}

std::vector<phasen::Floor> build_phase_floors(const projekt::Book& model, const Items& working,
                                              std::size_t first, std::size_t last) {
  std::vector<phasen::Floor> out;
  for (std::size_t n = first; n < last; ++n) {
    const Items* list = model_storey_items(model, working, n);
    if (!list) break;
    phasen::Floor f{identitaet::identity_token_u64(model.identities, "storey", n),
                    model.house ? bezug::storey_elevation(*model.house, n) : 0.0,
                    {*list},
                    {}};
    // Items of every kind get a key here, unlike in storey_snapshots, which filters by kind.
    for (const Item& it : *list)
      f.keys[it.id] = identitaet::identity_token_u32(model.identities, "item", it.id);
    out.push_back(std::move(f));
  }
  return out;
}

// A name stored in the datum is returned as it stands, whatever language and form are asked for.
std::string storey_name(const projekt::Book& model, std::size_t n, int language, bool long_form) {
  if (model.house)
    if (auto it = model.house->datum.names.find(n); it != model.house->datum.names.end()) return it->second;
  return default_storey_name(
      n, model.house ? std::size_t(model.house->datum.ground) : 0, language, long_form);
}

// Usable as a sorting order: the total order also gives NaN distances a fixed place, which plain <
// would not, and equal distances are decided by the lower id.
bool closer_to_point(Pt p, const Item& a, const Item& b) {
  const double da = nearest_end(p, a), db = nearest_end(p, b);
  if (grundlage::numbers::total_less(da, db)) return true;
  if (grundlage::numbers::total_less(db, da)) return false;
  return a.id < b.id;
}

// `first` is the number before the first line: with 0, a value of 2500 that is not in degrees
// becomes "1 = 2500 mm".
std::vector<std::string> numbered_measure_lines(const std::vector<Measure>& measures, std::size_t first) {
  std::vector<std::string> out;
  for (const Measure& m : measures) {
    char buf[400];  // fixed notation of the largest double
    // Fixed notation: the shortest form would write 100000 as 1e+05.
    const std::string value(buf, std::to_chars(buf, buf + sizeof buf, m.value, std::chars_format::fixed).ptr);
    out.push_back(std::to_string(++first) + " = " + value + " " + (m.degrees ? "Grad" : "mm"));
  }
  return out;
}

// Pads to two digits only: 7 gives "B07", 12 gives "B12" and 123 gives "B123".
std::string binding_number_label(std::uint64_t number) {
  return (number < 10 ? "B0" : "B") + std::to_string(number);
}

// Link 7 between items 3 and 12 reads "B07 · #3 → #12".
std::string binding_label(const bindungen::Link& link) {
  return binding_number_label(link.no) + " · #" + std::to_string(link.a.id) + " → #" +
         std::to_string(link.b.id);
}

}  // namespace ortval::gebaeude
