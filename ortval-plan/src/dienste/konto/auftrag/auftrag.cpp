/*
 * Guards which account and model may carry an order, folds finished background tasks into the
 * panel's state, and does the worker's part of image and drawing orders. A passed test is recorded
 * when its task result is taken, and an order gets through only while the current selection still
 * matches that test. The order bodies fetch an access token, send one request and wipe the token
 * before they look at the answer. A drawing answer becomes operations; with wall scope these are
 * worked out on a cut-out first and then checked against the whole plan. Nothing here locks
 * AccountState, so workers get copies of what they need and not the state itself.
 */
#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"

#include <set>

#include "Grundlage/text/typed_name.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"
#include "ortval-plan/src/modell/konto/netz/stream.hpp"

namespace ortval::konto {
namespace {

using grundlage::fail;
using kern::Kind;

// Only these kinds are followed through their host field; an item of another kind is its own
// anchor in a cut-out.
bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

// The generation is compared as well as the client because each sign-in and sign-out gives the
// account a new one. A test passed before a fresh sign-in therefore no longer matches, even for
// the same account and slug.
bool same_choice(const AccountChoice& c, const AccountKey& key, std::string_view slug) {
  return c.key.client == key.client && c.key.generation == key.generation && c.model.slug == slug;
}

// The pointer leads into the caller's list and holds only while that list lives and is not
// changed.
const kern::Item* find_item(const kern::Items& items, std::uint32_t id) {
  for (const kern::Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

}  // namespace

void reset_account_panel(AccountState& state) {
  state.models.clear();
  state.selected_model = 0;
  state.chatgpt_chosen = false;
  state.passed_test.reset();
  state.release_pending = false;
  state.notice.reset();
}

// Both indices are checked against their lists here, so a stale or empty list gives no choice
// instead of a read past the end. An account without plan use gives none either.
std::optional<AccountChoice> selected_account_model(const AccountState& state) {
  if (state.selected_account >= state.accounts.size() || !state.accounts[state.selected_account].plan_use)
    return std::nullopt;
  if (state.selected_model >= state.models.size()) return std::nullopt;
  return AccountChoice{state.accounts[state.selected_account].key, state.models[state.selected_model]};
}

// The match is worked out anew at each call. Picking another model withdraws the approval without
// touching passed_test, and picking the tested one again restores it.
std::optional<AccountChoice> verified_account_model(const AccountState& state) {
  auto choice = selected_account_model(state);
  if (!choice || !state.passed_test || !same_choice(*choice, state.passed_test->key, state.passed_test->slug))
    return std::nullopt;
  return choice;
}

// The outer loop runs over the preferred slugs, so preference beats catalogue order: with
// "gpt-6.2-sol" at 0 and "gpt-6.3-astra" at 1 the result is 1. An empty list also gives 0, which
// selected_account_model then rejects as out of range.
std::size_t preferred_model(const std::vector<AccountModel>& models) {
  for (const char* slug : {"gpt-6.3-astra", "gpt-6.2-sol"})
    for (std::size_t i = 0; i < models.size(); ++i)
      if (models[i].slug == slug) return i;
  return 0;
}

void take_account_task_result(AccountState& state,
                              const std::function<void(std::chrono::milliseconds)>& repaint_after) {
  if (!state.task) return;
  // Asked for before the poll, so the frame that takes the result is followed by another one too.
  if (repaint_after) repaint_after(std::chrono::milliseconds(100));
  std::optional<AccountTaskResult> result;
  // A task without a job falls through with an empty result and ends as an interruption.
  if (state.task->job && state.task->job->poll(result) == grundlage::JobPoll::running) return;
  // Ended without a result: the worker broke off.
  if (!result) result = TaskError{"Kontoverbindung wurde unterbrochen."};
  // Read before the reset below, which drops this state's hold on the flag.
  const bool cancelled = state.task->cancel && state.task->cancel->cancelled.load();
  state.task.reset();
  // Cancelling wins over whatever the worker returned: even a successful result is dropped here.
  if (cancelled) {
    state.notice = Notice{"Vorgang abgebrochen. Es wurde keine Zeichnung geändert.", false};
    return;
  }
  if (auto* e = std::get_if<TaskError>(&*result)) {
    state.notice = Notice{e->text, true};
  } else if (auto* a = std::get_if<AccountsLoaded>(&*result)) {
    // The reset also clears the notice, so it has to come before the new notice is set. Models and
    // a passed test of the earlier list go with it, since selected_account now indexes another
    // list.
    reset_account_panel(state);
    state.accounts = std::move(a->accounts);
    state.selected_account = a->selected;
    state.accounts_loaded = true;
    if (!a->notice.empty()) state.notice = Notice{a->notice, false};
  } else if (auto* m = std::get_if<ModelsLoaded>(&*result)) {
    // The user may have switched accounts while the fetch ran. The catalogue is taken only if its
    // key, generation included, is still the selected one.
    const bool current = state.selected_account < state.accounts.size() &&
                         state.accounts[state.selected_account].key == m->key &&
                         state.accounts[state.selected_account].plan_use;
    if (current) {
      state.models = std::move(m->models);
      state.selected_model = preferred_model(state.models);
      state.notice = Notice{"Prüfe das gewählte Modell jetzt mit dem Testauftrag.", false};
    } else {
      state.notice = Notice{"Konto gewechselt.", true};
    }
  } else if (auto* t = std::get_if<TestPassed>(&*result)) {
    // The test counts for the pair it ran with. If the selection has moved on since, nothing is
    // recorded and the notice says so.
    auto choice = selected_account_model(state);
    if (choice && same_choice(*choice, t->key, t->slug)) {
      state.passed_test = PassedTest{t->key, t->slug};
      state.notice = Notice{
          "Geprüft. Fenster 21 um 125 mm nach rechts versetzt. Breite und übrige Bauteile sind unverändert.",
          false};
    } else {
      state.notice = Notice{"Modell zwischenzeitlich geändert.", true};
    }
  }
}

AccountTaskResult run_sign_in_task(std::optional<AccountKey> known, grundlage::CancelFlag cancel) {
  auto stored = sign_in_and_store_account(known, cancel);
  if (!stored) return TaskError{stored.error().text};
  // Worked out before the list is moved into the result below.
  const bool plan = stored->index < stored->accounts.size() && stored->accounts[stored->index].plan_use;
  return AccountsLoaded{stored->index,
                        std::move(stored->accounts),
                        plan ? "Angemeldet. Jetzt die Kontomodelle abrufen."
                             : "Angemeldet. Die Freigabe der Plannutzung fehlt."};
}

std::string untested_model_message() {
  return "Zuerst ein Kontomodell wählen und mit dem Testauftrag prüfen.";
}

// Busy states are refused first, whatever is selected. After that the message depends on how far
// the user has got: a signed-in account with ChatGPT chosen lacks only the tested model, otherwise
// the choice itself is still to be made.
grundlage::Result<AccountChoice> check_account_order_ready(const AccountState& state) {
  if (state.task || state.order_running || state.release_pending)
    return fail("Ein weiterer Kontoauftrag läuft. Später erneut prüfen.");
  if (state.chatgpt_chosen && state.selected_account < state.accounts.size() &&
      state.accounts[state.selected_account].signed_in) {
    if (auto choice = verified_account_model(state)) return *choice;
    return fail(untested_model_message());
  }
  return fail("Unter KI und Konto ChatGPT wählen und den Testauftrag ausführen.");
}

grundlage::Result<ImageOrderJob> prepare_image_order(const AccountState& state, std::string instructions,
                                                     std::string order, std::string png) {
  // Success also proves that selected_account is in range, which the label lookup at the end
  // relies on.
  auto choice = check_account_order_ready(state);
  if (!choice) return std::unexpected(choice.error());
  static constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
  // Any Unicode white space counts as blank, a no-break space as well as a blank.
  const bool blank = grundlage::text::is_blank(order);
  // Both sizes count bytes, so an umlaut in UTF-8 uses two of the 1600. An image of exactly
  // 4194304 bytes still passes, one byte more does not.
  if (png.size() < 8 || png.size() > 4194304 || !std::string_view(png).starts_with(signature) ||
      order.size() > 1600 || blank)
    return fail("Ausschnitt oder Messwerte fehlen. Bild erneut eingrenzen.");
  return ImageOrderJob{*choice,
                       state.accounts[state.selected_account].label,
                       std::move(order),
                       std::move(png),
                       std::move(instructions)};
}

grundlage::Result<std::string> run_account_image_order(const ImageOrderJob& job,
                                                       const grundlage::CancelFlag& cancel) {
  auto token = refresh_account_tokens(job.choice.key, cancel);
  if (!token) return std::unexpected(token.error());
  auto answer =
      send_image_request(*token, job.choice.model.slug, job.instructions, job.order, job.png, cancel);
  // Wiped before the answer is examined, so the failing paths below leave no token behind either.
  wipe(*token);
  if (!answer) return answer;
  // A cancel that came in during the transfer discards an answer that has already arrived.
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  return answer;
}

// The job is taken by value so that its texts can be wiped at the end. No branch returns early,
// because every outcome has to pass those wipes.
AccountOrderResult run_account_drawing_order(AccountDrawingJob job, const grundlage::CancelFlag& cancel) {
  AccountOrderResult result = grundlage::Message{};
  auto token = refresh_account_tokens(job.key, cancel);
  if (!token) {
    result = token.error();
  } else {
    auto answer = send_text_request(*token, job.model, job.instructions, job.request, cancel);
    wipe(*token);
    if (!answer) {
      result = answer.error();
    } else if (auto c = check_cancel(cancel); !c) {
      // A group order is read as an offset and never reaches the drawing operations; the other
      // orders take the last branch.
      result = c.error();
    } else if (job.group_selection) {
      auto offset = gruppenauftrag::check_group_offset_reply(*job.group_selection, *answer);
      if (offset)
        result = std::move(*offset);
      else
        result = offset.error();
    } else {
      auto ops = apply_account_drawing_reply(job.items, job.selection, job.wall_scope, job.order, *answer);
      if (ops)
        result = std::move(*ops);
      else
        result = ops.error();
    }
  }
  wipe(job.instructions);
  wipe(job.request);
  wipe(job.order);
  return result;
}

grundlage::Result<std::vector<agent::Op>> apply_account_drawing_reply(const kern::Items& items,
                                                                      std::optional<std::uint32_t> selection,
                                                                      bool wall_scope, std::string_view order,
                                                                      std::string_view answer) {
  // Without wall scope or a selection the reply is applied to the whole plan and needs no merging.
  if (!wall_scope || !selection) return agent::run_drawing_order(items, selection, order, answer);
  kern::Items wall;
  if (const kern::Item* selected = find_item(items, *selection)) {
    // A selected opening leads to its host: for window 21 with host 4 the cut-out is item 4 and
    // every door and window hosted by 4. Selecting item 4 itself gives the same cut-out.
    const std::uint32_t anchor = is_opening(selected->kind) ? selected->host : selected->id;
    // An opening with host 0 has no anchor, so the cut-out stays empty, as it does when the
    // selection is not in the plan.
    if (anchor != 0)
      for (const kern::Item& it : items)
        if (it.id == anchor || (is_opening(it.kind) && it.host == anchor)) wall.push_back(it);
  }
  auto ops = agent::run_drawing_order(wall, selection, order, answer);
  if (!ops) return ops;
  return merge_wall_scoped_ops(items, wall, *ops);
}

// Returns the operations unchanged once they have proved harmless to the rest of the plan; the
// applied plan serves only for comparison and is dropped.
grundlage::Result<std::vector<agent::Op>> merge_wall_scoped_ops(const kern::Items& items,
                                                                const kern::Items& wall,
                                                                const std::vector<agent::Op>& ops) {
  if (wall.empty()) return fail("Bitte zuerst ein Objekt auswählen.");
  const std::string stale = "Der Ausschnitt ist unvollständig oder veraltet. Bitte erneut auswählen.";
  const std::string unclear = "Der Vorschlag lässt sich nicht eindeutig auf den Gesamtplan übertragen.";
  // The cut-out must still be the anchor and every opening it hosts, unchanged.
  const kern::Item& anchor = wall.front();
  // The first item counts as the anchor, and each other one must name it as host. An item that is
  // gone from the plan or differs in any compared field makes the cut-out stale.
  std::set<std::uint32_t> in_wall;
  for (const kern::Item& w : wall) {
    const kern::Item* now = find_item(items, w.id);
    if (!now || !(*now == w) || (w.id != anchor.id && w.host != anchor.id)) return fail(stale);
    in_wall.insert(w.id);
  }
  // The reverse direction: if the plan has opening 22 on the anchor and the cut-out lacks it, the
  // proposal was made without knowing of it.
  for (const kern::Item& it : items)
    if (is_opening(it.kind) && it.host == anchor.id && !in_wall.count(it.id)) return fail(stale);
  // Every change must name the cut-out's items only; a new item's number must be free in the whole plan.
  std::set<std::uint32_t> added;
  // The order of the list matters: a new item can be named by a later operation, but not by one
  // ahead of its Add.
  for (const agent::Op& op : ops) {
    const bool ok = std::visit(
        [&](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, agent::Add>) {
            // Number 0 claims no number, so there is nothing to collide with; it is not entered in
            // added.
            if (o.item.id == 0) return true;
            if (in_wall.count(o.item.id) || find_item(items, o.item.id)) return false;
            // The insert fails for a number already taken by an earlier Add, which rejects two new
            // items with the same number.
            return added.insert(o.item.id).second;
          } else if constexpr (std::is_same_v<T, agent::Set>) {
            return in_wall.count(o.item.id) > 0 || added.count(o.item.id) > 0;
          } else {
            return in_wall.count(o.id) > 0 || added.count(o.id) > 0;
          }
        },
        static_cast<const std::variant<agent::Add, agent::Set, agent::Move, agent::Delete>&>(op));
    if (!ok) return fail(unclear);
  }
  auto applied = agent::apply_agent_ops(items, ops);
  // Applying an empty list shows what the application step does to the plan by itself. Comparing
  // with this and not with items keeps such changes from being blamed on the operations.
  auto baseline = agent::apply_agent_ops(items, {});
  if (!applied || !baseline) return fail(unclear);
  // Whatever lay outside the cut-out stays as the plan itself places it.
  for (const kern::Item& it : *baseline) {
    if (in_wall.count(it.id)) continue;
    const kern::Item* after = find_item(*applied, it.id);
    // Catches side effects that the check by number cannot see, such as an item outside the
    // cut-out that shifts or vanishes when the anchor changes.
    if (!after || !(*after == it)) return fail(unclear);
  }
  return ops;
}

}  // namespace ortval::konto
