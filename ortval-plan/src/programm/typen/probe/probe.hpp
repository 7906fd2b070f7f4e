#pragma once
// The end-to-end check of the wall-type order with the local model on the sample house: one wall's layers
// ordered in free text, the proposal compared with a change made by hand, carried through the editor,
// cancelled, restarted, corrected, saved, undone, redone and read back; a numbered report in the test
// folder.
#include <filesystem>
#include <memory>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/order.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::typen::probe {

// The sample house's ids the check relies on.
inline constexpr std::uint32_t order_wall = 122;
inline constexpr std::uint32_t own_detail_wall = 121;
inline constexpr std::uint32_t own_detail_window = 125;
inline constexpr std::uint32_t other_type_wall = 73;

extern const char* const wall_type_order_text;

// The wall type "Nordwand und Anbau" (type 1, 360 mm) proposed for the north walls of the three storeys
// and the extension's walls; each wall keeps its own height. Not applied yet.
entwurf::TypeDraft build_north_wall_type_change(const gebaeude::Items& items, const projekt::Book& model);
// The north-wall type applied to the lists in place; the number of walls the type took.
grundlage::Result<std::size_t> make_sample_wall_type(gebaeude::Items& items, projekt::Book& model);
// The model with wall 121's own construction detail and window 125's own window detail.
grundlage::Result<projekt::Book> build_exception_change(const gebaeude::Items& items,
                                                        const projekt::Book& model);

struct WallTypeOrderCase {
  std::unique_ptr<app::EditorState> editor;  // the sample installed, wall 122 selected
  detail::DetailDraft draft;                 // wall 122's detail with the order as its request
  fenster::PreparedDrafts prepared;          // the detail editor's reviewed drafts
};
grundlage::Result<WallTypeOrderCase> prepare_wall_type_order_case();

// The model's proposal for the draft's request: current and suggested the proposal, `ai` set.
grundlage::Result<detail::DetailDraft> request_buildup_proposal(const lokal::LocalModelEndpoint& endpoint,
                                                                const detail::DetailDraft& draft);

// Runs the check and writes "Lokaler-Auftrag-NN.json" into `folder`, which must exist.
grundlage::Result<void> run_wall_type_order_test(const std::filesystem::path& folder);

// The program entry's run: 0, or 1 with the message in "KI-Fehler.txt" of `folder`.
int run_wall_type_order_entry(const std::filesystem::path& folder);

}  // namespace ortval::typen::probe
