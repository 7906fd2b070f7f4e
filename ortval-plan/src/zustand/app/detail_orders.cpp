/*
 * Turns plan changes into detail orders: text for the job runner plus the measures it is based on.
 * compose_detail_order compares the document still in the editor state with the list and model
 * about to replace it, so it has to run before they are installed. It notes changed items in the
 * queue, drops what no longer exists, writes a job for queued ids that have none and passes the
 * new ones to the schedule. queue_slab_edge_order is the manual route: it picks a wall, proposes
 * changed floor layers and enters job, order and queue itself. Both routes share the maps in
 * DetailOrderState, keyed by item id.
 */
#include "ortval-plan/src/zustand/app/detail_orders.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/anschlussserie/series.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/detail_jobs.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {

const char* const wall_base_order =
    "Detailliere den Wandfuß. Wähle eine Variante für Perimeterdämmung, Estrich und Bodenbelag. Wanddicke "
    "beibehalten.";
const char* const slab_edge_order =
    "Detailliere den Geschossdeckenrand. Schlage eine Variante für Estrich und Trittschall vor. Wanddicke "
    "und "
    "Betondicke beibehalten.";
const char* const window_order =
    "Detailliere das geänderte Fenster. Leite aus Höhe und Wandaufbau eine Variante für Rahmenposition, "
    "Montagefuge und Überdämmung ab. Behalte die Wanddicke bei. Nenne einen projektspezifischen Prüfpunkt.";

namespace {

using gebaeude::Kind;

// The storey whose list holds the id, with that list; the working list when none does.
std::pair<std::size_t, const Items*> list_holding(const projekt::Book& model, const Items& working,
                                                  std::uint32_t id) {
  // Storeys are searched in ascending order, so an id used on two storeys resolves to the lower
  // one. A null list ends the search and leads to the fallback on the active storey.
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const Items* items = gebaeude::model_storey_items(model, working, n);
    if (!items) break;
    if (std::any_of(items->begin(), items->end(), [&](const Item& i) { return i.id == id; }))
      return {n, items};
  }
  return {projekt::active_storey(model), &working};
}

bool same_fields(const Item& a, const Item& b) {
  // Exact comparison: a NaN never equals.
  return a.id == b.id && a.thick == b.thick && a.height == b.height && a.sill == b.sill && a.host == b.host &&
         a.kind == b.kind && a.back_swing == b.back_swing && a.a.x == b.a.x && a.a.y == b.a.y &&
         a.b.x == b.b.x && a.b.y == b.b.y;
}

// Compares position by position, so the same items in another order count as a change.
bool same_storey_list(const Items& a, const Items& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_fields(a[i], b[i])) return false;
  return true;
}

std::string number(float v) {
  return grundlage::text::shortest_comma(v);
}

std::string two_digits(const char* prefix, std::uint32_t id) {
  // Pads to at least two digits: 7 becomes "07", while 12 and 123 stay as they are.
  std::string digits = std::to_string(id);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return prefix + digits;
}

// The first `count` characters (code points) of a UTF-8 text.
std::string first_characters(const std::string& text, std::size_t count) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls in front
  // of a lead byte and does not split a character. For "Tür" and a count of 2, the loop stops at
  // the "r" and returns the three bytes of "Tü".
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) return text.substr(0, i);
  return text;
}

}  // namespace

void set_current_series(ProjectView& s, const std::vector<std::uint32_t>& windows) {
  s.current_series = std::set<std::uint32_t>(windows.begin(), windows.end());
}

void switch_auto_detailing(EditorState& s, bool on) {
  DetailOrderState& d = s.project_view.detail_orders;
  d.enabled = on;
  if (on) return show_status_notice(s, "Detail-KI ist aktiv. Zeichne eine Wand oder ein Fenster.", 0);
  // Jobs already being worked on survive. The queue keeps its ids, so compose_detail_order can
  // write new jobs for them once detailing is on again.
  for (std::uint32_t id : d.queue)
    if (!d.in_work.contains(id) && d.in_progress != id) d.jobs.erase(id);
  prune_detail_jobs(d);
  show_status_notice(
      s, "Automatische Detaillierung aus. Bereits laufende Arbeit kannst du im Auftrag abbrechen.", 0);
}

WindowTemplate window_template(const Items& working, const projekt::Book& model, std::uint8_t mode,
                               std::uint32_t window) {
  // Mode 1 takes the chosen window's own record, provided that its layers add up to the thickness
  // of the wall it stands in within 0.05 mm and its geometry passes the check. A missing record or
  // any failed test falls through to the 360 mm standard. For a 365 mm wall, layers of 365.04 pass
  // and layers of 365.1 do not.
  if (mode == 1)
    if (auto own = model.windows.find(window); own != model.windows.end()) {
      const auto [storey, items] = list_holding(model, working, window);
      if (auto basis = gebaeude::wall_figures(*items, window)) {
        const detail::Spec& r = own->second;
        const float layers = r.outside + r.insulation + r.core + r.inside;
        if (std::abs(layers - basis->thickness) <= 0.05f &&
            detail::check_detail_geometry(r, basis->wall_height))
          return {two_digits("Projekt · F-", window), r, 1, window};
      }
    }
  return {"Standard · 360 mm", detail::template_spec_for_thickness(360), 0, 0};
}

namespace {

// A whole-millimetre figure.
std::string millimetres(double v) {
  return std::to_string(std::lround(v));
}

// The pointer refers into the basis passed in and is valid as long as that basis lives and its
// members stay unchanged.
const Item* member(const detail::Basis& b) {
  const auto it =
      std::find_if(b.members.begin(), b.members.end(), [&](const Item& i) { return i.id == b.id; });
  return it == b.members.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> describe_window_change(const projekt::Book& model, const DetailJob& job,
                                                  const Items& old_items) {
  (void)model;
  const detail::Basis& now = job.basis;
  const auto before = gebaeude::wall_figures(old_items, now.id);
  // Figures whose id equals their wall describe a wall, not an opening. If the old list used this
  // number for a wall, the window is therefore reported as new.
  if (!before || before->id == before->wall)
    return "Neues Fenster, Breite " + millimetres(now.width) + " mm, Höhe " + millimetres(now.height) +
           " mm, Brüstung " + millimetres(now.sill) + " mm";
  std::vector<std::string> changes;
  if (before->wall != now.wall)
    changes.push_back(two_digits("von W-", before->wall) + two_digits(" an W-", now.wall));
  const auto changed = [&](const char* what, float old_value, float new_value) {
    // Both values are compared as rounded millimetres, the form in which they are printed. A
    // change from 1010.2 to 1010.4 is left out, since it would read "1010 → 1010".
    if (std::lround(old_value) != std::lround(new_value))
      changes.push_back(std::string(what) + " " + millimetres(old_value) + " → " + millimetres(new_value) +
                        " mm");
  };
  changed("Breite", before->width, now.width);
  changed("Höhe", before->height, now.height);
  changed("Brüstung", before->sill, now.sill);
  // A shift is reported only on the same wall; a move to another wall is already named above.
  if (before->wall == now.wall)
    if (const Item* o = member(*before), *n = member(now); o && n) {
      // Half the difference of the end point sums is the shift of the midpoint, in metres. Ends at
      // 1.0 and 2.0 that move to 1.5 and 2.5 give (4.0 - 3.0) / 2 = 0.5, printed as 500 mm.
      // Widening both sides equally gives 0.
      const double moved =
          std::hypot((n->a.x + n->b.x - o->a.x - o->b.x) / 2, (n->a.y + n->b.y - o->a.y - o->b.y) / 2);
      if (std::lround(moved * 1000) != 0)
        changes.push_back("um " + millimetres(moved * 1000) + " mm verschoben");
    }
  // No visible change gives no text, and compose_window_order then states sill and lintel heights
  // instead.
  if (changes.empty()) return std::nullopt;
  std::string text = "Geändert: ";
  for (std::size_t i = 0; i < changes.size(); ++i) text += (i ? ", " : "") + changes[i];
  return text;
}

std::string compose_window_order(const projekt::Book& model, const DetailJob& job, const WindowTemplate& t,
                                 const Items& old_items, const std::string& base) {
  const detail::Basis& b = job.basis;
  // With an empty working list the active storey cannot match, so a window found on no other
  // storey gets the active storey's label through the fallback.
  static const Items none;
  const std::size_t storey = list_holding(model, none, b.id).first;
  std::string text = gebaeude::storey_label(model, storey);
  text += two_digits(" · F-", b.id);
  text += two_digits(" an W-", b.wall);
  text += ". ";
  // What changed, else the heights the window stands at.
  text += describe_window_change(model, job, old_items)
              .value_or("Brüstung " + number(b.sill) + " mm, Sturz " + number(b.sill + b.height) + " mm");
  text +=
      ". D01 Fensterbank, D02 Laibung und D03 Sturz gemeinsam ausarbeiten. Nur Fensterparameter ändern. Wand "
      "und Bodenaufbau beibehalten. ";
  const detail::Spec own = detail::lookup_detail_record(model, b);
  // The window series' rule: materials, or a layer by more than 0.05 mm.
  text += anschlussserie::differs_from_template({t.title, t.record}, own)
              ? "Anderer Wandtyp. Keine Einrückung aus der Vorlage kopieren."
              : "Wandaufbau wie Vorlage.";
  text += " Vergleich " + t.title + " mit ";
  const detail::Spec& r = t.record;
  text += number(r.outside + r.insulation + r.core + r.inside) + " mm Wand, Einrückung " + number(r.recess) +
          " mm, Fuge " + number(r.gap) + " mm, Überdämmung " + number(r.overlap) + " mm, Überstand " +
          number(r.projection) + " mm, Neigung " + number(r.slope);
  text += "°. Prüfpunkt zur Verbindung nennen. Auftrag: ";
  text += base;
  // The limit cuts from the end, so an overlong order loses the tail of the base text and keeps
  // the window's facts.
  return first_characters(text, 1700);
}

std::vector<WindowEntry> list_windows(const Items& working, const projekt::Book& model) {
  std::vector<WindowEntry> out;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const Items* items = gebaeude::model_storey_items(model, working, n);
    if (!items) break;
    // The width is the plan distance between the opening's two ends, so it does not depend on the
    // wall's direction.
    for (const Item& i : *items)
      if (i.kind == Kind::window)
        out.push_back({n, std::hypot(i.b.x - i.a.x, i.b.y - i.a.y), i.id, i.host, i.sill});
  }
  return out;
}

void compose_detail_order(EditorState& s, const Items& items, const projekt::Book& model) {
  DetailOrderState& d = s.project_view.detail_orders;
  const std::size_t old_active = projekt::active_storey(s.document.model),
                    new_active = projekt::active_storey(model);
  // The two working lists belong to the same storey only if the active storey stays the same.
  // After a storey switch, comparing them would mark unrelated walls and windows as changed.
  if (old_active == new_active) note_detail_changes(d, s.document.items, items);
  const std::size_t common =
      std::min(gebaeude::storey_count(s.document.model), gebaeude::storey_count(model));
  for (std::size_t p = 0; p < common; ++p) {
    // This storey was compared above. After a switch no index is skipped, and each storey present
    // in both models is compared with its own earlier list.
    if (p == old_active && p == new_active) continue;
    const Items* before = gebaeude::model_storey_items(s.document.model, s.document.items, p);
    const Items* after = gebaeude::model_storey_items(model, items, p);
    if (before && after && !same_storey_list(*before, *after)) note_detail_changes(d, *before, *after);
  }
  // Pending ids and jobs of items that no storey holds any more are dropped.
  std::set<std::uint32_t> alive;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n)
    if (const Items* list = gebaeude::model_storey_items(model, items, n))
      for (const Item& i : *list) alive.insert(i.id);
  std::erase_if(d.queue, [&](std::uint32_t id) { return !alive.contains(id); });
  std::erase_if(d.ordered, [&](std::uint32_t id) { return !alive.contains(id); });
  // Jobs and orders in work are kept even if their item is gone, so the running work still finds
  // its entry. This clearing also happens while automatic detailing is off.
  std::erase_if(
      d.jobs, [&](const auto& job) { return !alive.contains(job.first) && !d.in_work.contains(job.first); });
  std::erase_if(d.orders, [&](const auto& order) {
    return !alive.contains(order.first) && !d.in_work.contains(order.first);
  });
  if (!d.enabled) return;

  std::vector<std::uint32_t> collected;
  for (std::uint32_t id : d.queue) {
    // An existing job keeps its text and its place in the schedule, even if the item has changed
    // again.
    if (d.jobs.contains(id)) continue;
    const auto [storey, list] = list_holding(model, items, id);
    auto basis = gebaeude::wall_figures(*list, id);
    // An id without figures gets no job but stays queued, so a later change tries it again.
    if (!basis) continue;
    const bool window = basis->id != basis->wall;
    DetailJob job{*basis, {}, 0};
    job.basis.ff = 0;
    if (window) {
      // The old list comes from the document not yet replaced; with the new one the text could not
      // tell what changed.
      const Items& old_list = *list_holding(s.document.model, s.document.items, id).second;
      job.text = compose_window_order(model,
                                      job,
                                      window_template(items, model, d.template_mode, d.template_window),
                                      old_list,
                                      window_order);
    } else {
      // A wall in the lowest storey, or in a model without a house, gets the wall base order;
      // walls further up get the slab edge order.
      job.text = (!model.house || storey == 0) ? wall_base_order : slab_edge_order;
    }
    d.jobs[id] = std::move(job);
    collected.push_back(id);
  }
  // Passes on just the jobs written in this run, so waiting jobs are not stamped again.
  enqueue_detail_jobs(d, collected, 1);
}

gebaeude::Axis slab_edge_search_line(const EditorState& state) {
  // A line drawn in the open section view comes first, then the section stored in the model, and
  // last a line computed through the walls.
  if (state.view.views.section_view && state.view.section_line_drawn) return *state.view.section_line_drawn;
  const Document& s = state.document;
  if (s.model.section) return *s.model.section;
  return ebenen::section_line_through_walls(s.items);
}

std::optional<std::uint32_t> find_slab_edge_wall(const EditorState& s, std::size_t n) {
  if (!s.document.model.house || n >= s.document.model.house->levels.size()) return std::nullopt;
  const Items& items = *gebaeude::storey_items_of(*s.document.model.house, s.document.items, n);
  // A wall qualifies if its detail record passes the dimension check and its four layers add up to
  // the wall thickness within 0.05 mm.
  auto fits = [&](const Item& w) {
    auto basis = gebaeude::wall_figures(items, w.id);
    if (!basis) return false;
    const detail::Spec spec = detail::lookup_detail_record(s.document.model, *basis);
    if (!detail::check_detail_dimensions(spec)) return false;
    return std::abs(spec.outside + spec.insulation + spec.core + spec.inside - basis->thickness) <= 0.05f;
  };
  // The walls the search line crosses, in their order along it, then every wall of the storey. A line
  // through a door or window crosses the wall that hosts it there.
  const gebaeude::Axis line = slab_edge_search_line(s);
  for (const kontrolle::CutWall& span : kontrolle::compute_section_cut(items, line.a, line.b).walls) {
    auto w = std::find_if(
        items.begin(), items.end(), [&](const Item& i) { return i.id == span.wall && i.kind == Kind::wall; });
    if (w != items.end() && fits(*w)) return w->id;
  }
  // Reached when the line crosses no suitable wall; the first one in list order is taken.
  for (const Item& w : items)
    if (w.kind == Kind::wall && fits(w)) return w.id;
  return std::nullopt;
}

std::string slab_edge_order_text(const Document& s, std::uint32_t w, float impact, float screed) {
  if (!s.model.house) return {};
  const gebaeude::House& h = *s.model.house;
  const std::size_t i = gebaeude::storey_of(h, w);
  char clear[32];
  // The clear height is held in metres and printed in whole millimetres, so 2.5 becomes "2500".
  std::snprintf(clear, sizeof clear, "%.0f", h.levels[i].clear * 1000);
  return gebaeude::datum_storey_name(h.datum, i) + " · " + (i == 0 ? "Bodenplatte" : "Geschossdecke") +
         " an Wand " + std::to_string(w) + ". OK FFB " +
         bezug::format_level_m(bezug::storey_elevation(h, i)) + ". Lichte Höhe " + clear +
         " mm. Plane die Variante mit " + number(impact) + " mm Trittschalldämmung und " + number(screed) +
         " mm Estrich. Nur diese beiden Werte ändern. Frage nach der Höhenabstimmung am Anschluss.";
}

grundlage::Result<std::uint32_t> queue_slab_edge_order(EditorState& s, std::size_t n) {
  if (!s.document.model.house) return grundlage::fail("Geschossbezug fehlt.");
  if (n >= s.document.model.house->levels.size()) return grundlage::fail("Geschoss fehlt.");
  const auto w = find_slab_edge_wall(s, n);
  if (!w) return grundlage::fail("In dieser Ebene fehlt eine Wand mit passendem Aufbau.");
  DetailOrderState& d = s.project_view.detail_orders;
  // One id can hold one order at a time; a second would overwrite the job and order stored under
  // the same key.
  if (d.under_review == *w || d.jobs.contains(*w) ||
      std::find(d.queue.begin(), d.queue.end(), *w) != d.queue.end())
    return grundlage::fail("Wand " + std::to_string(*w) + " hat bereits einen Auftrag.");
  const Items& items = *gebaeude::storey_items_of(*s.document.model.house, s.document.items, n);
  // The figures can be dereferenced because find_slab_edge_wall has just obtained them for this
  // wall from the same storey list.
  gebaeude::DetailOrder order =
      gebaeude::new_detail_order(s.document.model, *gebaeude::wall_figures(items, *w));
  // Shifts a layer by 5 mm, upwards unless that would exceed 100: 30 becomes 35, 95 becomes 100
  // and 98 becomes 93.
  auto variant = [](float v) { return v + 5 > 100 ? v - 5 : v + 5; };
  order.variant = gebaeude::SlabEdgeVariant{variant(order.values.impact), variant(order.values.screed), 1};
  order.texts[0] = slab_edge_order_text(s.document, *w, order.variant->impact, order.variant->screed);
  // The job copies basis and text before the next line moves the order away; swapping the two
  // would read from a moved object.
  d.jobs[*w] = DetailJob{order.basis, order.texts[0], 0};
  d.orders.insert_or_assign(*w, std::move(order));
  d.queue.push_back(*w);
  // Sets the next start three seconds ahead on the steady clock, which changes to the system time
  // do not affect.
  d.next_start = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  enqueue_detail_jobs(d, {*w}, 0);
  return *w;
}

}  // namespace ortval::app
