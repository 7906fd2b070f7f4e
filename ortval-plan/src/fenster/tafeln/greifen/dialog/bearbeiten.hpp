#pragma once
// One open opening edit: its values, modes and slots, and every action of the opening dialog with its
// guard, effect and message. Nothing reaches the plan before the adoption.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/massauftrag.hpp"
#include "ortval-plan/src/modell/greifen/ansicht.hpp"
#include "ortval-plan/src/modell/greifen/modell.hpp"
#include "ortval-plan/src/modell/greifen/pruefung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::greifen {

enum class MeasureKind : std::uint8_t { width, position, sill, head };
enum class EditMode : std::uint8_t { normal, discard_question, switch_question };

// A local model order on its worker, with the values it was started with; dropped, it cancels the worker,
// which the runner joins.
struct PendingOpeningOrder {
  grundlage::Job<OpeningModelResult> job;
  std::chrono::steady_clock::time_point started;
  std::string text;
  Size size;
  Anchor anchor{};
  Hold hold{};
};

struct OpeningEdit {
  WallContext context;
  std::string order_text, entry_text;
  std::string info, error;
  std::optional<OpeningCheck> check;
  std::vector<std::pair<std::uint32_t, std::string>> storey_openings;
  std::string chooser_text;  // the search over the storey's openings
  std::optional<OpeningOrder> proposal, taken;
  EditMode mode{EditMode::normal};
  std::uint32_t switch_to{};  // the opening chosen next, with the switch question
  Size values;
  Anchor anchor{Anchor::center};
  Hold hold{Hold::height};
  bool order_mode{}, show_before{}, panel_shown{}, entry_active{}, entry_focus{}, close_requested{},
      dictation{}, stale{}, compact{}, scroll_to_top{};
  bool chooser_open{};  // the list of "Öffnungen im Geschoss" is open in this frame
  MeasureKind active{MeasureKind::width};
  GripViewState view;  // the grip view's mode, zoom, raster and handle drag
  std::optional<PendingOpeningOrder> pending_local;
  konto::ReleaseState release;  // the one-time release to the outside account, and its transfer
};

// "Fenster #12 · Wand #3", the storey's doors and windows in list order.
std::vector<std::pair<std::uint32_t, std::string>> list_storey_openings(const gebaeude::Items& items);
double measure_value(const Size& size, Anchor anchor, MeasureKind kind);

// Ends the plan's pointer work and makes the opening the editor's selected item (none when it is missing).
void select_opening(app::EditorState& editor, std::uint32_t opening_id);
grundlage::Result<OpeningEdit> open_opening_edit(const app::EditorState& editor, std::uint32_t opening_id);
// Discard question: closes; switch question or direct switch: opens `opening_id` in place of the edit.
void switch_opening_edit(OpeningEdit& edit, app::EditorState& editor, EditMode mode,
                         std::uint32_t opening_id);
// The chooser: switches at once when nothing is pending, else asks.
void choose_opening(OpeningEdit& edit, app::EditorState& editor, std::uint32_t opening_id);

void start_measure_entry(OpeningEdit& edit, MeasureKind kind, bool start);
grundlage::Result<void> apply_measure_entry(OpeningEdit& edit);
void set_anchor(OpeningEdit& edit, Anchor anchor);
void set_hold(OpeningEdit& edit, Hold hold);
void reset_to_starting_measures(OpeningEdit& edit);

void enter_order_mode(OpeningEdit& edit);
// "Beispieltext", also the empty order field's hint: the example order for a door or a window.
const char* opening_example_order(bool door);
void fill_example_order(OpeningEdit& edit);
grundlage::Result<void> check_order_directly(OpeningEdit& edit);
grundlage::Result<void> accept_opening_order(OpeningEdit& edit, OpeningOrder order);
grundlage::Result<void> take_proposal_into_draft(OpeningEdit& edit);

grundlage::Result<void> check_opening_edit(OpeningEdit& edit, const app::EditorState& editor);
grundlage::Result<void> adopt_opening_edit(OpeningEdit& edit, app::EditorState& editor);
void step_back_opening_edit(OpeningEdit& edit, app::EditorState& editor);
void request_close_opening_edit(OpeningEdit& edit);
bool opening_still_current(const OpeningEdit& edit, const app::EditorState& editor);

// "Lokale KI beauftragen": the free order of the order mode on a worker of its own.
grundlage::Result<void> start_local_opening_order(OpeningEdit& edit, const app::EditorState& editor);
// Every frame: takes the reply of a local order that still fits the dialog, or drops it.
// "Diktieren" in order mode: starts the editor's one dictation unless one runs anywhere; the flag then
// mirrors the editor's slot. A recognised text replaces the order text, with a note to check it.
bool start_opening_dictation(OpeningEdit& edit, app::EditorState& editor, const app::WindowCalls& calls);
void take_opening_dictation(OpeningEdit& edit, app::Session& editor);
void poll_opening_orders(OpeningEdit& edit, app::EditorState& editor,
                         const konto::AccountState* account = nullptr);
void drop_local_opening_order(OpeningEdit& edit);

// The order for the outside account: the request of the current free order with the context it was made for.
grundlage::Result<lokal::AccountOrder> prepare_account_opening_order(const OpeningEdit& edit,
                                                                     const app::EditorState& editor);
bool release_open(const OpeningEdit& edit);
// "ChatGPT-Freigabe prüfen": opens the release of the current order for the account's chosen model.
grundlage::Result<void> begin_opening_release(OpeningEdit& edit, const app::EditorState& editor,
                                              const konto::AccountState& account);
// "Einmal senden": the transfer on a worker, after the release is checked once more.
grundlage::Result<void> send_opening_release(OpeningEdit& edit, const app::EditorState& editor,
                                             const konto::AccountState& account);
// Drops the release and a running transfer; the transfer's late answer is discarded.
void end_opening_release(OpeningEdit& edit);

}  // namespace ortval::greifen
