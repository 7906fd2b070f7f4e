#pragma once
// The detail orders of a restored work state, held against the restored project: each order is taken back
// only when it is sound in itself and still fits the project; an order whose junction changed since comes
// back with a note, one that no longer fits is dropped and counted. The model is never changed.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/detail/auftraege.hpp"
#include "ortval-plan/src/daten/detail/note.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::detail {

inline constexpr std::size_t max_restored_orders = 160'000;
inline constexpr std::string_view restore_mismatch_text =
    "Die Detailaufträge passen nicht zum wiederhergestellten Projekt.";
inline constexpr std::string_view restored_changed_text =
    "Bauteil oder Anschluss hat sich geändert. Den aktuellen Stand erneut prüfen.";

struct RestoredOrders {
  bool refused{};  // another project, no project, or too many orders: nothing is taken back
  std::vector<auftraege::Entry> jobs;     // every taken order that does not wait unchanged
  std::vector<auftraege::Entry> waiting;  // waiting orders whose junction is unchanged, in order
  std::size_t skipped{};
  std::set<std::uint32_t> selected;  // of the snapshot's selection, the ids taken back
};

// The newest approved detail of the component in the project's history, which an order saved with the work
// state records as its last approval.
const Note* last_approved_detail(const projekt::Book& model, std::uint32_t id);

// `project_uid` is the restored project's own identity; `items` the editor's working list.
RestoredOrders check_restored_detail_orders(const auftraege::Snapshot& snapshot, std::string_view project_uid,
                                            const projekt::Book& model, const gebaeude::Items& items);

// "<n> Detailaufträge ausgelassen. Zuordnung, Ausgangsdaten oder Freigabestand prüfen."
std::string skipped_orders_text(std::size_t skipped);

}  // namespace ortval::detail
