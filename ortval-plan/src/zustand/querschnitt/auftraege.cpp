/*
 * Turns the junctions met by the section line into text orders and puts them in the editor's
 * detail order state. start_detail_orders settles the section line, takes the open junctions and
 * stores a job with its finished text for each, before the ids go to enqueue_detail_jobs. The open
 * junctions are the free ones minus those that the same order state already lists, so what one
 * call queues is what the next call's filter looks at.
 */
#include "ortval-plan/src/zustand/querschnitt/auftraege.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/zustand/app/detail_jobs.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"

namespace ortval::querschnitt {
namespace {

constexpr const char* sill_text =
    "Entwickle eine Variante der Fensterbank und ihres Rahmenanschlusses. Wähle Überstand und Gefälle "
    "passend "
    "zur Einbaulage. Lass den Wandaufbau unverändert.";
constexpr const char* base_text =
    "Detailliere den Wandfuß. Wähle eine Variante für Perimeterdämmung, Estrich und Bodenbelag. Wanddicke "
    "beibehalten.";

// Two digits are a minimum width: 3 gives "03", 123 stays "123".
std::string two_digits(std::uint32_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u", v);
  return buf;
}
std::string two_decimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The stored jobs are not consulted: an entry left in d.jobs does not block a junction, and a new
// order overwrites it.
bool taken(const app::DetailOrderState& d, std::uint32_t id) {
  return d.under_review == id || d.pending.contains(id) || d.in_progress == id ||
         std::ranges::find(d.queue, id) != d.queue.end();
}

}  // namespace

// A basis whose id equals its wall's id is a wall base; a differing id is that of the window in
// the wall.
std::string detail_order_label(const detail::Basis& basis) {
  return basis.id != basis.wall ? "Fenster " + two_digits(basis.id) : "Wand " + two_digits(basis.wall);
}

std::string detail_order_text(const gebaeude::Axis& line, const detail::Basis& basis,
                              const std::string& user_text) {
  // The cut counts code points, not bytes, so an umlaut at the limit is not split. Only a truly
  // empty text selects the default; blanks count as the user's text.
  const std::string text = user_text.empty()
                               ? (basis.id != basis.wall ? sill_text : base_text)
                               : std::string(grundlage::text::prefix_code_points(user_text, max_order_text));
  // For window 3 in wall 12 the middle part reads "nur Fenster 03 an Wand 12. ", followed by the
  // text.
  return "Schnitt A–A (" + two_decimals(line.a.x) + ", " + two_decimals(line.a.y) + ") bis (" +
         two_decimals(line.b.x) + ", " + two_decimals(line.b.y) + ") m · nur " + detail_order_label(basis) +
         " an Wand " + two_digits(basis.wall) + ". " + text;
}

std::vector<detail::Basis> free_detail_bases(const app::EditorState& state, OrderScope scope,
                                             const std::vector<std::uint32_t>& components) {
  if (scope == OrderScope::selection) {
    // An empty selection has to stop here: passed on, it would mean no restriction and yield the
    // whole section's junctions.
    if (!state.project_view.selection.item) return {};
    return collect_free_detail_bases(
        state.document.items, state.document.model, components, state.project_view.selection.item);
  }
  return collect_free_detail_bases(state.document.items, state.document.model, components, std::nullopt);
}

std::vector<detail::Basis> open_detail_bases(const app::EditorState& state, OrderScope scope,
                                             const std::vector<std::uint32_t>& components) {
  std::vector<detail::Basis> out = free_detail_bases(state, scope, components);
  // Filtering comes after the collection, so a wall that was dropped there in favour of its window
  // does not return when that window's order is already waiting.
  std::erase_if(out, [&](const detail::Basis& b) { return taken(state.project_view.detail_orders, b.id); });
  return out;
}

std::size_t start_detail_orders(app::EditorState& state, OrderScope scope,
                                const std::vector<std::uint32_t>& components) {
  if (state.project_view.open_proposal || state.project_view.assistant_order) return 0;
  const gebaeude::Axis line = state.document.model.section ? *state.document.model.section
                                                           : default_section_line(state.document.items);
  const std::string& user_text = state.project_view.assistant_fields.section_detail_order;
  app::DetailOrderState& d = state.project_view.detail_orders;
  std::vector<std::uint32_t> queued;
  for (const detail::Basis& basis : open_detail_bases(state, scope, components)) {
    // The text is composed now, from the current line and input field.
    d.jobs[basis.id] = app::DetailJob{basis, detail_order_text(line, basis, user_text), 0};
    d.queue.push_back(basis.id);
    queued.push_back(basis.id);
  }
  if (queued.empty()) {
    app::show_status_notice(
        state, "Kein freier Anschluss. Prüfe Auswahl, Warteliste und offene Entwürfe.", 0);
    return 0;
  }
  app::enqueue_detail_jobs(d, queued, 0);
  // The queue holds the first of them back for 3 s, so that a second look at the section can still follow.
  d.next_start = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
  app::show_status_notice(
      state,
      "Im Schnitt beauftragt · " + std::to_string(queued.size()) + " Bauteile. Du kannst weiterzeichnen.",
      0);
  return queued.size();
}

}  // namespace ortval::querschnitt
