#pragma once
// Orders through the outside account: the account panel's state and its per-frame taking of task results,
// the gate every account order passes, and the drawing and image orders' worker bodies. Workers never
// touch the editor; a task's or a drawing order's result comes back through its job's handle.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/result_slot.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/dienste/konto/tresor/register.hpp"
#include "ortval-plan/src/modell/beispiel/test_order.hpp"
#include "ortval-plan/src/modell/gruppenauftrag/gruppenauftrag.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::konto {

struct AccountChoice {
  AccountKey key;
  AccountModel model;
  friend bool operator==(const AccountChoice&, const AccountChoice&) = default;
};

struct AccountsLoaded {
  std::size_t selected{};
  std::vector<AccountSummary> accounts;
  std::string notice;
};
struct ModelsLoaded {
  AccountKey key;
  std::vector<AccountModel> models;
};
struct TestPassed {
  AccountKey key;
  std::string slug;
};
struct TaskError {
  std::string text;
};
using AccountTaskResult = std::variant<AccountsLoaded, ModelsLoaded, TestPassed, TaskError>;

// A running task; copies of the panel's state share its job. The worker reads `cancel`, not the flag of its
// job's handle, so dropping a task lets it run to its end; only cancelling sets `cancel`.
struct AccountTask {
  std::shared_ptr<grundlage::Job<AccountTaskResult>> job;
  grundlage::CancelFlag cancel;
  std::string progress{};
  bool cancellable = true;
  bool loading = false;  // the reading of the local accounts
};

struct PassedTest {
  AccountKey key;
  std::string slug;
};

struct Notice {
  std::string text;
  bool error = false;
};

// The members of the account panel's state that the tasks and the orders share.
struct AccountState {
  std::optional<AccountTask> task;
  std::vector<AccountSummary> accounts;
  bool accounts_loaded = false;
  std::size_t selected_account{};
  std::vector<AccountModel> models;
  std::size_t selected_model{};
  std::optional<PassedTest> passed_test;
  std::optional<Notice> notice;
  bool chatgpt_chosen = false;
  bool order_running = false;
  bool release_pending = false;
  bool window_open = false;  // the account settings window is shown
};

// The panel's tasks. Each start first makes its state change; it then starts nothing while a task or an
// account order runs.
void start_account_loading(AccountState& state);
// Drops a running reading of the local accounts with its pending result and asks its worker to stop; any
// other task goes on.
void cancel_account_loading(AccountState& state);
void start_sign_in_task(AccountState& state, std::optional<AccountKey> known);
void start_sign_out_task(AccountState& state, AccountKey key);
void start_model_fetch(AccountState& state, AccountKey key);
void start_test_order(AccountState& state, AccountKey key, std::string slug);

AccountTaskResult run_account_load_task(const grundlage::CancelFlag& cancel = {});
AccountTaskResult run_sign_out_task(AccountKey key);
AccountTaskResult run_model_fetch_task(AccountKey key, grundlage::CancelFlag cancel);
AccountTaskResult run_test_order_task(AccountKey key, std::string slug, grundlage::CancelFlag cancel);

// The test order on the example plan: its marked window 21 to move 125 mm to the right, and nothing else.
inline constexpr std::string_view test_order_text = beispiel::test_order_text;
struct TestRequest {
  std::string instructions, data;
};
grundlage::Result<TestRequest> build_test_request();

// Clears the models, the model choice, the ChatGPT choice, the passed test, a pending order and the notice.
void reset_account_panel(AccountState& state);
std::optional<AccountChoice> selected_account_model(const AccountState& state);
// The selected account and model, only while they are the pair that last passed the test order.
std::optional<AccountChoice> verified_account_model(const AccountState& state);
// Once per frame, after the runner's round; `repaint_after` asks for the next frame while a task runs.
void take_account_task_result(AccountState& state,
                              const std::function<void(std::chrono::milliseconds)>& repaint_after);
// The preferred model of a fresh catalogue.
std::size_t preferred_model(const std::vector<AccountModel>& models);

AccountTaskResult run_sign_in_task(std::optional<AccountKey> known, grundlage::CancelFlag cancel);

std::string untested_model_message();
grundlage::Result<AccountChoice> check_account_order_ready(const AccountState& state);

struct ImageOrderJob {
  AccountChoice choice;
  std::string label, order, png, instructions;
};
grundlage::Result<ImageOrderJob> prepare_image_order(const AccountState& state, std::string instructions,
                                                     std::string order, std::string png);
grundlage::Result<std::string> run_account_image_order(const ImageOrderJob& job,
                                                       const grundlage::CancelFlag& cancel);

using AccountOrderResult =
    std::variant<std::vector<agent::Op>, gruppenauftrag::GroupOffset, grundlage::Message>;

struct AccountDrawingJob {
  AccountKey key;
  std::string model, instructions, request, order;
  kern::Items items;
  std::optional<std::uint32_t> selection;
  bool wall_scope = false;
  std::optional<std::vector<std::uint32_t>> group_selection;  // a group move or copy order
};
// The job's work: the operations, the group's offset or the reason it failed.
AccountOrderResult run_account_drawing_order(AccountDrawingJob job, const grundlage::CancelFlag& cancel);
grundlage::Result<std::vector<agent::Op>> apply_account_drawing_reply(const kern::Items& items,
                                                                      std::optional<std::uint32_t> selection,
                                                                      bool wall_scope, std::string_view order,
                                                                      std::string_view answer);

// The change checked on one wall's cut-out, carried to the whole storey.
grundlage::Result<std::vector<agent::Op>> merge_wall_scoped_ops(const kern::Items& items,
                                                                const kern::Items& wall,
                                                                const std::vector<agent::Op>& ops);

}  // namespace ortval::konto
