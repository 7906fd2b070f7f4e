/*
 * Prepares junction drafts for several windows at once and describes how each differs from a
 * template and from its earlier state. start_window_series picks one template for the run, builds
 * and checks a draft per marked window, and stores them only when all have passed: direct input
 * goes to `prepared`, orders go to `queue` and `pending`. The two functions at the end hand out
 * copies of prepared drafts. Layer comparisons use 0.05 mm throughout.
 */
#include "ortval-plan/src/modell/anschlussserie/series.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::anschlussserie {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using grundlage::fail;
using grundlage::text::decimal_comma;

// Counted in code points, not bytes, so an umlaut counts once.
constexpr std::size_t max_order_characters = 1700;

// 7 becomes "07" and 123 stays "123". The buffer holds the ten digits of the largest id with room
// to spare.
std::string two_digits(std::uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", id);
  return buf;
}

std::string number(float v) {
  return grundlage::text::shortest_comma(v);
}

float layer_total(const Spec& s) {
  return s.core + s.insulation + s.inside + s.outside;
}

std::optional<std::pair<float, float>> opening(const detail::Basis& b) {
  return std::pair{b.width, b.height};
}

// The pointer leads into `items` and is valid only as long as that list is unchanged.
const Item* find_item(const Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// The draft's window as its basis recorded it.
const Item* window_member(const DetailDraft& d) {
  const Item* m = find_item(d.basis.members, d.basis.id);
  return m && m->kind == gebaeude::Kind::window ? m : nullptr;
}

double length(const Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

// True for an empty string too.
bool blank(const std::string& s) {
  return std::all_of(
      s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

std::string window_code(std::uint32_t id) {
  return "F-" + two_digits(id);
}
std::string wall_code(std::uint32_t id) {
  return "W-" + two_digits(id);
}

// Layers of 15 + 160 + 175 + 10 = 360 mm qualify for a 360 mm wall. The comparison is negated so
// that a NaN total is refused.
std::optional<SeriesTemplate> project_template(const Items& items, const projekt::Book& model,
                                               std::uint32_t window) {
  if (!model.windows.contains(window)) return std::nullopt;
  auto f = gebaeude::wall_figures(detail::component_items(model, items, window), window);
  if (!f || f->id == f->wall) return std::nullopt;
  Spec spec = detail::lookup_detail_record(model, *f);
  if (!(std::abs(layer_total(spec) - f->thickness) <= 0.05f)) return std::nullopt;
  if (!detail::check_detail_geometry(spec, f->wall_height, opening(*f))) return std::nullopt;
  return SeriesTemplate{"Projekt · " + window_code(window), std::move(spec)};
}

// A chosen window that does not qualify falls back to the standard without a message. The returned
// name tells which one was used.
SeriesTemplate comparison_template(const Items& items, const projekt::Book& model,
                                   std::optional<std::uint32_t> window) {
  if (window)
    if (auto t = project_template(items, model, *window)) return std::move(*t);
  return {"Standard · 360 mm", detail::template_spec_for_thickness(360)};
}

bool differs_from_template(const SeriesTemplate& t, const Spec& s) {
  const Spec& r = t.spec;
  if (r.wood != s.wood || detail::core_system(r) != detail::core_system(s)) return true;
  // Each layer is compared by itself: 10 mm moved from insulation to core counts as a difference
  // although the total stays the same.
  for (float Spec::*m : {&Spec::outside, &Spec::insulation, &Spec::core, &Spec::inside})
    if (!(std::abs(r.*m - s.*m) <= 0.05f)) return true;
  return false;
}

std::string buildup_summary(const SeriesTemplate& t, const Spec& s) {
  return std::string(differs_from_template(t, s) ? "Abweichender Wandaufbau" : "Wie Vorlage") + "   ·   " +
         number(layer_total(s)) + " mm   ·   " + std::string(detail::core_material_text(s)) + " / " +
         std::string(detail::insulation_material_name(s));
}

// Searches from the newest end and skips notes recorded for the wall itself. The result points
// into `model.history`, null if there is none.
const detail::Note* latest_window_note(const projekt::Book& model, std::uint32_t window) {
  for (auto n = model.history.rbegin(); n != model.history.rend(); ++n)
    if (n->id == window && n->id != n->wall) return &*n;
  return nullptr;
}

// Item coordinates are in metres, the lines in millimetres. An empty result means either no change
// or nothing to compare with.
std::vector<std::string> opening_changes_since_detail(const projekt::Book& model, const DetailDraft& d,
                                                      const Items* reference) {
  const Item* now = window_member(d);
  if (!now) return {};
  const Item* was = nullptr;
  // A given reference replaces the history entirely. If the window is missing there, or the id now
  // belongs to another kind, the history is not tried.
  if (reference) {
    was = find_item(*reference, now->id);
    if (was && was->kind != now->kind) was = nullptr;
  } else if (const detail::Note* note = latest_window_note(model, d.basis.id)) {
    was = find_item(note->source.members, now->id);
  }
  if (!was) return {};
  std::vector<std::string> out;
  // Half the difference of the end point sums is the shift of the midpoint: ends moving from 2.0
  // and 3.0 to 2.1 and 3.1 give 0.2 / 2 · 1000 = 100 mm.
  const double dx = ((now->a.x + now->b.x) - (was->a.x + was->b.x)) / 2.0 * 1000.0;
  const double dy = ((now->a.y + now->b.y) - (was->a.y + was->b.y)) / 2.0 * 1000.0;
  if (std::abs(dx) > 0.01 || std::abs(dy) > 0.01)
    out.push_back("Mitte Δx " + decimal_comma(dx, 1, {}, true) + ", Δy " + decimal_comma(dy, 1, {}, true) +
                  " mm");
  // The head is sill plus height, so raising the sill by 0.1 m and reducing the height by 0.1 m
  // reports the sill alone.
  const struct {
    const char* label;
    double before, after;
  } sizes[] = {{"Breite", length(*was), length(*now)},
               {"Brüstung", was->sill, now->sill},
               {"Sturz", was->sill + was->height, now->sill + now->height}};
  // 0.00001 m is the same 0.01 mm threshold as for the midpoint.
  for (const auto& s : sizes)
    if (std::abs(s.after - s.before) > 0.00001)
      out.push_back(std::string(s.label) + " " + decimal_comma(s.before * 1000.0, 1) + " → " +
                    decimal_comma(s.after * 1000.0, 1) + " mm");
  if (was->host != now->host) out.push_back(wall_code(was->host) + " → " + wall_code(now->host));
  return out;
}

// Copies the window measures of `current` onto `base`. Whatever still differs afterwards, such as
// a layer thickness, lies outside the window.
bool shares_wall_or_slab_change(const DetailDraft& d) {
  Spec windows_only = d.base;
  detail::copy_window_junction_values(windows_only, d.current);
  return !(windows_only == d.current);
}

// Puts place, opening changes, fixed instructions and template measures before the user's text.
std::string compose_window_series_order(const projekt::Book& model, const DetailDraft& d,
                                        const SeriesTemplate& t, const Items* reference,
                                        const std::string& text) {
  const detail::Basis& b = d.basis;
  std::string changes;
  for (const std::string& line : opening_changes_since_detail(model, d, reference))
    changes += (changes.empty() ? "" : " · ") + line;
  // Without a recorded change the order states the present sill and head instead, for example 900
  // and 2100 mm for a sill of 900 and a height of 1200.
  if (changes.empty())
    changes = "Brüstung " + number(b.sill) + " mm, Sturz " + number(b.sill + b.height) + " mm";
  const Spec& s = t.spec;
  const std::string order =
      gebaeude::storey_label(model, d.plate ? d.plate->storey : 0) + " · " + window_code(b.id) + " an " +
      wall_code(b.wall) + ". " + changes +
      ". D01 Fensterbank, D02 Laibung und D03 Sturz gemeinsam ausarbeiten. Nur Fensterparameter ändern. Wand "
      "und Bodenaufbau beibehalten. " +
      (differs_from_template(t, d.current) ? "Anderer Wandtyp. Keine Einrückung aus der Vorlage kopieren."
                                           : "Wandaufbau wie Vorlage.") +
      " Vergleich " + t.name + " mit " + number(layer_total(s)) + " mm Wand, Einrückung " + number(s.recess) +
      " mm, Fuge " + number(s.gap) + " mm, Überdämmung " + number(s.overlap) + " mm, Überstand " +
      number(s.projection) + " mm, Neigung " + number(s.slope) +
      "°. Prüfpunkt zur Verbindung nennen. Auftrag: " + text;
  // Cuts at the end, so an overlong order loses the tail of the user's text before any of the
  // instructions.
  return std::string(grundlage::text::prefix_code_points(order, max_order_characters));
}

// Works in two passes. The first only reads `series` and collects drafts in `made`, so a refusal
// at the last window leaves the series untouched. The second stores them.
grundlage::Result<std::vector<std::uint32_t>> start_window_series(JunctionSeries& series, const Items& items,
                                                                  const projekt::Book& model, bool by_order) {
  if (series.marked.empty()) return fail("Mindestens ein Fenster markieren.");
  if (by_order && blank(series.order_text)) return fail("Beschreibe die gewünschte Änderung.");
  const SeriesTemplate t = comparison_template(items, model, series.template_window);
  std::vector<std::pair<std::uint32_t, DetailDraft>> made;
  for (std::uint32_t w : series.marked) {
    // An order still queued or being worked on blocks the whole start. A draft in `prepared` does
    // not and is replaced.
    if (series.working == w || std::find(series.queue.begin(), series.queue.end(), w) != series.queue.end())
      return fail(window_code(w) + " hat bereits einen offenen Auftrag. Unter Prüfung ansehen.");
    auto f = gebaeude::wall_figures(detail::component_items(model, items, w), w);
    if (!f || f->id == f->wall) return fail("Das Fenster wurde entfernt.");
    DetailDraft d = detail::make_detail_draft(model, *f);
    // Measures entered for a build-up that does not add up to the wall's thickness would have
    // nothing firm to refer to, so direct input and orders are both refused here.
    if (!(std::abs(layer_total(d.current) - f->thickness) <= 0.05f))
      return fail(window_code(w) + " benötigt zuerst einen passenden Wandaufbau.");
    // An order leaves the measures in `d.current` alone and puts the wish into the request text.
    // The null reference makes the opening changes come from the history.
    if (by_order) {
      d.request = compose_window_series_order(model, d, t, nullptr, series.order_text);
    } else {
      const bool other_wall = differs_from_template(t, d.current);
      // Sill projection and slope apply to every marked window, the other three measures only with
      // `reveal_and_lintel`.
      d.current.projection = series.input.projection;
      d.current.slope = series.input.slope;
      if (series.reveal_and_lintel) {
        d.current.gap = series.input.gap;
        d.current.overlap = series.input.overlap;
        if (!other_wall) d.current.recess = series.input.recess;  // else the frame stays where it is
      }
      // Checked after the input is applied, because the same values can fit one opening and not
      // another.
      if (auto fit = detail::check_detail_geometry(d.current, f->wall_height, opening(*f)); !fit)
        return std::unexpected(fit.error());
      d.edited = true;
      d.ai = false;
      d.request = "D01 / D02 / D03   ·   Vergleich mit " + t.name;
      d.reason = other_wall ? "Abweichender Wandaufbau. Die vorhandene Rahmenlage bleibt erhalten."
                 : series.reveal_and_lintel
                     ? "Direkteingabe für Fensterbank, Laibung und Sturz."
                     : "Direkteingabe der Fensterbankmaße. Laibung und Sturz behalten ihre "
                       "bisherigen Maße.";
      d.check = "Wie schließen Laibungsputz und Überdämmung an die Fensterbank und den Sturz an?";
    }
    made.emplace_back(w, std::move(d));
  }
  std::vector<std::uint32_t> started;
  for (auto& [w, d] : made) {
    started.push_back(w);
    if (by_order) {
      // Queue and pending drafts are filled together, so each id queued here has its draft.
      series.queue.push_back(w);
      series.pending.insert_or_assign(w, std::move(d));
    } else {
      series.prepared.insert_or_assign(w, std::move(d));
    }
  }
  series.started = std::chrono::system_clock::now();
  // `made` cannot be empty here, as an empty `marked` was refused at the start. Its front is the
  // lowest id because the set is ordered.
  series.focused = made.front().first;
  series.review_open = true;
  return started;
}

// Returns a copy, the draft stays in `prepared`.
grundlage::Result<DetailDraft> take_prepared_draft(const std::map<std::uint32_t, DetailDraft>& prepared,
                                                   std::uint32_t window) {
  auto it = prepared.find(window);
  if (it == prepared.end()) return fail(window_code(window) + " ist noch nicht zur Prüfung bereit.");
  return it->second;
}

// All or nothing: the first window without a draft ends it with that window's message. The result
// follows the order of `windows`, and an empty list gives an empty result.
grundlage::Result<std::vector<DetailDraft>> collect_prepared_drafts(
    const std::map<std::uint32_t, DetailDraft>& prepared, const std::vector<std::uint32_t>& windows) {
  std::vector<DetailDraft> out;
  for (std::uint32_t w : windows) {
    auto d = take_prepared_draft(prepared, w);
    if (!d) return std::unexpected(d.error());
    out.push_back(std::move(*d));
  }
  return out;
}

}  // namespace ortval::anschlussserie
