#pragma once
// Plan orders through the outside account: the order prepared for the account service with the plan state
// it was made on, and the taking over of its answer only while the plan is still in that state. The
// answer never changes the model by itself: a drawing answer only opens a proposal.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/fenster/tafeln/konto/dialog/windows.hpp"
#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

struct ProjectWindows;

inline constexpr std::size_t account_order_max_chars = 4000;

inline constexpr std::string_view move_copy_order_system =
    "Übersetze nur diesen Verschiebe- oder Kopierauftrag als einzelnes JSON-Objekt mit action (copy, move "
    "oder "
    "unclear), x_m und y_m. Beide Achsen relativ in Metern. Rechts und unten positiv, links und oben "
    "negativ. "
    "Unveränderte Achse 0. Bei unklarer Richtung, fehlendem Maß oder mehreren Schritten unclear und beide "
    "Werte "
    "0. Keine weiteren Felder, kein Markdown.";

// The account an order goes to, as the release names it: the account's client and generation, its label
// and the tested model's slug; four empty texts while no tested choice stands.
using AccountContext = std::array<std::string, 4>;
AccountContext build_account_context(const konto::AccountState& account);

// One prepared order, waiting for the account service.
struct AccountOrder {
  agent::ProposalRequest request;
  std::string order_text;
  std::vector<std::uint32_t> selected_ids;  // a move or copy order's objects; empty for a drawing order
  app::Items storey_items;
  std::optional<app::Items> context;  // when not all storey items were sent
  bool had_selection = false;
  std::uint32_t selected_id{};
  std::size_t storey{};
  bool context_flag = false;
  bool keep_joints = true;
  projekt::Book model;  // a copy of the project model taken with the order
  std::optional<std::vector<std::uint32_t>> fixed_selection;
  std::optional<std::string> panel_record;  // kept unchanged for the panel
  AccountContext account_context;           // the account at preparation
};

// The system and user text of a move or copy order for `count` objects.
agent::ProposalRequest move_copy_order_request(std::size_t count, std::string_view order_text);

// Checks and fills the project windows' prepared-order slot (replacing an older order); a refusal stores
// nothing.
// Without a fixed selection it is a drawing order; `context_flag` limits its context to the selected
// object's wall with that wall's doors and windows.
grundlage::Result<void> prepare_account_order(app::EditorState& state, ProjectWindows& windows,
                                              const konto::AccountState& account,
                                              std::optional<std::vector<std::uint32_t>> fixed_selection,
                                              std::optional<std::string> panel_record,
                                              std::string_view order_text, bool context_flag = false);

// The order waiting for the account service, none while none waits.
const AccountOrder* prepared_account_order(const ProjectWindows& windows);
// Hands the waiting order on to the service: the slot is empty afterwards.
std::optional<AccountOrder> take_prepared_account_order(ProjectWindows& windows);

// What the one-time release shows of the waiting order before it is sent.
konto::Transmission account_order_transmission(const AccountOrder& order, const konto::AccountState& account);

// Starts the job of one sent order in place of the account service (a test's stand-in). An empty sender
// sends through the service, on the runner.
using AccountOrderSender =
    std::function<grundlage::Result<grundlage::Job<konto::AccountOrderResult>>(konto::AccountDrawingJob)>;

// An order on its way to the account and back; its answer comes through the job's handle.
struct SentAccountOrder {
  AccountOrder order;
  grundlage::Job<konto::AccountOrderResult> job;
  std::chrono::steady_clock::time_point sent_at{};
};
// The sent order, none while none waits for its answer.
const SentAccountOrder* sent_account_order(const ProjectWindows& windows);

// The release's send: the waiting order goes to the account service only while the account's tested model is
// still chosen and idle, no floor-plan order runs, no proposal is open, and storey, items, model, selection
// and the order text the panel shows are as at preparation. The waiting order is taken in every case; a
// refusal sends nothing, and so does a job that cannot start (its reason is the error). The order goes to
// `sender`, or to the service when it is empty.
grundlage::Result<void> send_prepared_account_order(app::EditorState& state, ProjectWindows& windows,
                                                    konto::AccountState& account,
                                                    const AccountOrderSender& sender);
// Once per frame: a finished answer is taken over (a drawing answer as a proposal, a move or copy answer as
// the held group's step); a refusal or a failure of the account is posted as a warning.
void take_account_order_result(app::EditorState& state, const app::WindowCalls& calls,
                               ProjectWindows& windows, konto::AccountState& account);
// True while a sent order waits for its answer.
bool account_order_sent(const ProjectWindows& windows);
// The project was left: the waiting order is dropped and a sent one told to stop, so neither answers into
// the next project and the account is free again at once. `account` may be none.
void drop_account_orders(ProjectWindows& windows, konto::AccountState* account);

// The account's answer with the snapshot of its order.
struct SelectElementAnswer {
  std::uint32_t id{};
};
struct DrawingAnswer {};
struct JunctionAnswer {
  std::vector<std::uint32_t> ids;
};
struct OutputSettingsAnswer {
  std::string record;  // the account's output settings, as the output order reads them
};
using AccountAnswerKind =
    std::variant<SelectElementAnswer, DrawingAnswer, JunctionAnswer, OutputSettingsAnswer>;

struct AccountAnswer {
  std::string order_text;
  bool had_selection = false;
  std::uint32_t selected_id{};
  app::Items storey_items;
  projekt::Book model;
  AccountAnswerKind answer;
  std::optional<app::Items> expected_items;  // a drawing answer's result; none when applying it failed
  std::optional<app::Item> changed_item;     // the drawing item the answer sets
  std::optional<std::uint32_t> focus_id;
};

// The output settings an account answer opened the plan output with, for the output preview.
struct AccountOutputOrder {
  std::string settings, compared_settings, order_text;
  app::Items storey_items;
  projekt::Book model;
};
const AccountOutputOrder* account_output_order(const app::EditorState& state, ProjectWindows& windows);

// The answer's snapshot of the order it answers.
AccountAnswer account_answer(const AccountOrder& order, AccountAnswerKind kind);
// A drawing answer: the one item the operations set, and the order's storey list with it as it results
// now (dependent walls following as the order said, then validated); no expected list when the operations
// are not one setting of an item or do not apply.
AccountAnswer drawing_answer(const AccountOrder& order, const app::EditorState& state,
                             const std::vector<agent::Op>& ops);

// Takes the answer over when the plan is still as it was at order time and `shown_text` is the order text
// the panel shows now; every refusal leaves model, proposal and selection as they were.
grundlage::Result<void> take_over_account_answer(const AccountAnswer& answer, app::EditorState& state,
                                                 const app::WindowCalls& calls, ProjectWindows& windows,
                                                 std::string_view shown_text);

}  // namespace ortval::studio
