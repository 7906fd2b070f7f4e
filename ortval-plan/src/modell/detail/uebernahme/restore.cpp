/*
 * Holds the orders of a saved work state against the restored project and sorts them into jobs,
 * waiting orders and a count of skipped ones. The snapshot as a whole is judged first; then an
 * order must pass its own checks, have a unique target of the right kind, agree with the approval
 * history and match a freshly made source. Orders that come back are copies with their error text
 * and, where needed, their status adjusted.
 */
#include "ortval-plan/src/modell/detail/uebernahme/restore.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"

namespace ortval::detail {
namespace {

using auftraege::Entry;

// Both ends count as inside, and NaN fails because it compares false with either.
bool in_range(float v, float lo, float hi) {
  return v >= lo && v <= hi;
}

// The order's own values, before the project is looked at.
bool sound_in_itself(const Entry& e) {
  const Basis& basis = e.source.basis;
  if (basis.id == 0 || basis.members.size() > 20'000 || basis.members.size() != e.source.ids.size())
    return false;
  if (!check_detail_dimensions(e.spec) || !check_detail_dimensions(e.source.was)) return false;
  if (e.suggested && !check_detail_dimensions(*e.suggested)) return false;
  if (e.plate_order && !(in_range(e.plate_order->first, 10, 100) && in_range(e.plate_order->second, 35, 100)))
    return false;
  if (e.reason.size() > 16'384 || e.check.size() > 16'384 || e.error.size() > 16'384 ||
      e.group > max_restored_orders)
    return false;
  // An order still waiting or running carries no answer yet (`ai` marks a taken answer): it must be the
  // build-up it started from, untouched.
  if (e.status == OrderStatus::waiting || e.status == OrderStatus::running)
    return e.error.empty() && !e.edited && e.spec == e.source.was;
  return true;
}

bool fits_request_limit(const std::string& text) {
  // Counted in characters, as the order field counts them.
  std::size_t chars = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "Maß" takes four bytes
  // but counts as three characters.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars <= 1700;
}

std::string restored_error(const Entry& e, bool changed) {
  if (changed) return std::string(restored_changed_text);
  switch (e.status) {
    case OrderStatus::running:
    case OrderStatus::interrupted:
      return "Beim Beenden unterbrochen. Der Auftrag wurde nicht automatisch gestartet.";
    case OrderStatus::failed:
      return e.error.empty() ? "Auftrag ohne gültige Antwort." : e.error;
    case OrderStatus::cancelled:
      return "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.";
    default:
      return e.error;
  }
}

}  // namespace

// Notes are appended, so the last match is the newest. The pointer leads into model.history and
// must not be kept across a change to that list.
const Note* last_approved_detail(const projekt::Book& model, std::uint32_t id) {
  const Note* found = nullptr;
  for (const Note& n : model.history)
    if (n.id == id) found = &n;
  return found;
}

RestoredOrders check_restored_detail_orders(const auftraege::Snapshot& snapshot, std::string_view project_uid,
                                            const projekt::Book& model, const gebaeude::Items& items) {
  RestoredOrders out;
  if (snapshot.jobs.empty()) return out;
  if (snapshot.project.empty() || snapshot.project != project_uid ||
      snapshot.jobs.size() > max_restored_orders) {
    out.refused = true;
    return out;
  }
  std::map<std::uint32_t, std::size_t> targets;
  // Counted before the loop, so that of two orders for one component both are skipped, not just
  // the second.
  for (const Entry& e : snapshot.jobs) ++targets[e.source.basis.id];
  std::set<std::uint32_t> taken, waiting_ids;
  for (const Entry& job : snapshot.jobs) {
    const std::uint32_t id = job.source.basis.id;
    const bool wall_job = id == job.source.basis.wall;
    std::optional<Basis> figures;
    if (sound_in_itself(job) && fits_request_limit(job.request) && targets[id] == 1 && !taken.contains(id) &&
        !waiting_ids.contains(id)) {
      const gebaeude::Items& storey = component_items(model, items, id);
      const auto item =
          std::find_if(storey.begin(), storey.end(), [&](const gebaeude::Item& it) { return it.id == id; });
      const bool opening = item != storey.end() &&
                           (item->kind == gebaeude::Kind::door || item->kind == gebaeude::Kind::window);
      // An order whose id is the wall's own needs a wall; with another id the item must be a door
      // or window.
      const bool kind_fits =
          item != storey.end() && (wall_job ? item->kind == gebaeude::Kind::wall : opening);
      if (kind_fits) figures = gebaeude::wall_figures(storey, id);
    }
    if (!figures) {
      ++out.skipped;
      continue;
    }
    // Approved since the work state was written: the project holds it, the order is done.
    const Note* approved = last_approved_detail(model, id);
    // The order must know the newest approval, or have none where the project has none. If it
    // recorded 4 and the component's newest note is 5, it counts as done when that note has its
    // basis, values and request, and as changed otherwise.
    bool consistent = approved ? job.last_approval == approved->index : !job.last_approval;
    if (!consistent && approved) {
      if (approved->source == job.source.basis && approved->after == job.spec &&
          approved->request == job.request) {
        ++out.skipped;
        continue;
      }
    }
    // An order made afresh from the restored model shows whether the junction still gives the same
    // source.
    const bool changed = job.status == OrderStatus::conflict || !consistent ||
                         detail_ui::make_detail_order(model, *figures).source != job.source;
    Entry restored = job;
    restored.error = restored_error(job, changed);
    if (restored.status == OrderStatus::running) restored.status = OrderStatus::interrupted;
    taken.insert(id);
    // A waiting order that has changed goes to the jobs list with its message instead, so
    // `waiting` holds just those that can go on as they were.
    if (job.status == OrderStatus::waiting && !changed) {
      waiting_ids.insert(id);
      out.waiting.push_back(std::move(restored));
    } else {
      out.jobs.push_back(std::move(restored));
    }
  }
  for (std::uint32_t id : snapshot.selected.ids)
    if (taken.contains(id)) out.selected.insert(id);
  return out;
}

std::string skipped_orders_text(std::size_t skipped) {
  return std::to_string(skipped) +
         " Detailaufträge ausgelassen. Zuordnung, Ausgangsdaten oder Freigabestand prüfen.";
}

}  // namespace ortval::detail
