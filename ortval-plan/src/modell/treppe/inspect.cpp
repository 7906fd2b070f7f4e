/*
 * Holds the edits, warnings and texts around one stair design. The edit functions change a stair
 * in place, and those that alter the risers keep the covered treads within their limit. The review
 * compares the reference stair with the current one, measuring both in the same house, and turns
 * the differences into lines. Several functions read the storey above the stair's lower one
 * without testing for it, so that storey must exist.
 */
#include "ortval-plan/src/modell/treppe/inspect.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/treppe/texts.hpp"

namespace ortval::treppe {
namespace {

gebaeude::Pt unit_of(const stufen::Stair& s) {
  const double dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
  // The lower bound avoids a division by zero: a run whose ends coincide yields the zero vector.
  const double len = std::max(std::hypot(dx, dy), 1e-8);
  return {dx / len, dy / len};
}

// The opening is passed in so that the review can work out the same slab with the former and with
// the new opening.
double concrete_with(const gebaeude::House& house, std::size_t upper, double opening) {
  const gebaeude::Plate& p = house.levels[upper].plate;
  return platte::plate_volume(p) - opening * p.slab;
}

std::string log_line(const char* label, const stufen::Stair& s) {
  return std::string(label) + "    " + std::to_string(std::uint64_t(s.rises)) + " Steigungen   ·   " +
         format_comma_decimal(s.width, 2) + " m breit   ·   " +
         format_comma_decimal(bezug::stair_void_area(s), 3) + " m²";
}

}  // namespace

// Leaves at least two risers uncovered: 16 risers allow 14 covered treads. Below 2 risers the
// limit is 0, which also avoids unsigned wrap-around.
void clamp_covered(stufen::Stair& s) {
  const std::uint64_t rises = s.rises, covered = s.covered;
  s.covered = std::min(covered, rises >= 2 ? rises - 2 : 0);
}

void set_stair_rises(stufen::Stair& s, std::uint64_t rises) {
  s.rises = std::clamp<std::uint64_t>(rises, 3, 48);
  // Must follow the new riser count, since fewer risers lower the limit: going from 16 to 10 cuts
  // 14 covered treads to 8.
  clamp_covered(s);
}

// Keeps the start and the direction and moves the end. A run of zero length has no direction and
// stays as it is.
void set_run_length(stufen::Stair& s, double length) {
  const gebaeude::Pt u = unit_of(s);
  s.end = {s.start.x + u.x * length, s.start.y + u.y * length};
}

void reverse_run(stufen::Stair& s) {
  std::swap(s.start, s.end);
}

void move_run_start(stufen::Stair& s, gebaeude::Pt start) {
  // The shift is taken before the start is overwritten; the end then moves by the same amount, so
  // length and direction are kept.
  const double dx = start.x - s.start.x, dy = start.y - s.start.y;
  s.start = start;
  s.end = {s.end.x + dx, s.end.y + dy};
}

std::string opening_size_text(const stufen::Stair& s) {
  // Covered treads lie under the slab and shorten the opening. A 4.5 m run with 2 covered treads
  // of 0.3 m leaves 3.9 m; a width of 1.04 m with a margin of 0.04 m on both sides makes 1.12 m.
  const double length = bezug::stair_run_length(s) - double(std::uint64_t(s.covered)) * bezug::stair_going(s);
  return format_stair_metres(length) + " × " + format_stair_metres(s.width + 2 * s.margin);
}

std::optional<std::string> inspector_warning(const gebaeude::House& house, const StairDesign& d) {
  const std::size_t lower = d.current.lower;
  if (lower + 1 >= house.levels.size()) return std::nullopt;
  // Comes before the free height test, so a target that the storey itself cannot reach is reported
  // as such and not blamed on the stair.
  if (house.levels[lower].clear < d.clear_target) return "Das Ziel liegt über der lichten Höhe dieser Ebene.";
  if (free_height_short(d.clear_target, bezug::stair_free_height(d.current, house)))
    return "Freies Maß unter deinem Ziel.";
  return std::nullopt;
}

std::vector<std::string> stair_log_card_lines(const stufen::Log& e) {
  std::vector<std::string> out{e.task.empty() ? std::string("Von Hand") : e.task};
  if (e.original) out.push_back(log_line("Vorher", *e.original));
  if (e.proposed) out.push_back(log_line("KI", *e.proposed));
  if (e.applied) out.push_back(log_line("Übernommen", *e.applied));
  // An entry without an applied stair records a removal.
  if (!e.applied) out.emplace_back("Treppe entfernt.");
  if (!e.question.empty()) out.push_back(e.question);
  return out;
}

const stufen::Log* last_stair_log_entry(const gebaeude::House& house, std::size_t storey) {
  for (auto it = house.stair_log.rbegin(); it != house.stair_log.rend(); ++it) {
    // Walks from the newest entry back. The original stair decides the storey and the applied one
    // stands in when there was none, so removals are found too; an entry holding just a proposal
    // is passed over.
    const stufen::Stair* s = it->original ? &*it->original : it->applied ? &*it->applied : nullptr;
    if (s && std::size_t(s->lower) == storey) return &*it;
  }
  return nullptr;
}

StairReview review_stair_design(const gebaeude::House& house, const StairDesign& d) {
  StairReview r;
  r.heading = d.remove ? "Treppe entfernen" : d.proposed ? "KI-Vorschlag prüfen" : "Änderung prüfen";
  const std::optional<stufen::Stair>& ref = d.reference.stair;
  const stufen::Stair& cur = d.current;
  const double before = ref ? bezug::stair_void_area(*ref) : 0.0;
  const double after = d.remove ? 0.0 : bezug::stair_void_area(cur);
  // Line-by-line changes need a stair on both sides. A new stair or a removal shows only the
  // opening and concrete figures, with 0 as the area of the missing side.
  if (ref && !d.remove) {
    const std::uint64_t r0 = ref->rises, r1 = cur.rises, c0 = ref->covered, c1 = cur.covered;
    if (r0 != r1)
      r.changes.push_back(std::to_string(r0) + " → " + std::to_string(r1) + " Steigungen   ·   " +
                          format_stair_millimetres(bezug::stair_riser_height(*ref, house)) + " → " +
                          format_stair_millimetres(bezug::stair_riser_height(cur, house)));
    // The riser count is tested here as well, since the free height depends on the risers and not
    // just on the covered treads.
    if (r0 != r1 || c0 != c1)
      r.changes.push_back("Frei   " + format_stair_metres(bezug::stair_free_height(*ref, house)) + " → " +
                          format_stair_metres(bezug::stair_free_height(cur, house)));
    if (!(ref->start == cur.start) || !(ref->end == cur.end))
      r.changes.push_back("Neue Lage   X " + format_comma_decimal(cur.start.x, 2) + "   Y " +
                          format_comma_decimal(cur.start.y, 2) + "   →   X " +
                          format_comma_decimal(cur.end.x, 2) + "   Y " + format_comma_decimal(cur.end.y, 2));
    if (ref->width != cur.width)
      r.changes.push_back("Breite   " + format_stair_metres(ref->width) + " → " +
                          format_stair_metres(cur.width));
    if (ref->margin != cur.margin)
      r.changes.push_back("Zugabe   " + format_stair_millimetres(ref->margin) + " → " +
                          format_stair_millimetres(cur.margin));
  }
  r.opening = "Öffnung   " + format_comma_decimal(before, 3) + " → " + format_comma_decimal(after, 3) + " m²";
  // The opening is cut into the slab of the storey above, so the concrete is that of the upper
  // plate.
  const std::size_t upper = std::size_t(cur.lower) + 1;
  r.concrete = "Beton   " + format_comma_decimal(concrete_with(house, upper, before), 3) + " → " +
               format_comma_decimal(concrete_with(house, upper, after), 3) + " m³";
  // Exact comparison: the note appears as soon as one value of the current stair departs from the
  // proposal, even if the riser count and opening are the same.
  if (d.proposed && !(cur == *d.proposed))
    r.hand_note = "Von Hand geändert   ·   KI hatte " + std::to_string(std::uint64_t(d.proposed->rises)) +
                  " Steigungen und " + format_comma_decimal(bezug::stair_void_area(*d.proposed), 3) +
                  " m² Öffnung vorgesehen.";
  return r;
}

std::string stair_storeys_text(const gebaeude::House& house, std::size_t lower) {
  return gebaeude::datum_storey_name(house.datum, lower) + " → " +
         gebaeude::datum_storey_name(house.datum, lower + 1);
}

std::string stair_levels_text(const gebaeude::House& house, std::size_t lower) {
  return "Fertigboden   " + bezug::format_level_m(bezug::storey_elevation(house, lower)) + " → " +
         bezug::format_level_m(bezug::storey_elevation(house, lower + 1));
}

gebaeude::Axis section_along_run(const stufen::Stair& s) {
  const gebaeude::Pt u = unit_of(s);
  return gebaeude::Axis{{s.start.x - 2 * u.x, s.start.y - 2 * u.y}, {s.end.x + 2 * u.x, s.end.y + 2 * u.y}};
}

}  // namespace ortval::treppe
