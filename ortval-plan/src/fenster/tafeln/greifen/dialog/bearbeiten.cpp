/*
 * Keeps the working draft of one door or window opening and moves it through its stages: typed or
 * dragged measures, an optional order that yields a proposal, a check, then the commit to the
 * editor. Orders worked out directly, by the local model or through the account release all end in
 * accept_opening_order, which alone sets a proposal; taking that proposal changes the measures but
 * not the model. poll_opening_orders is to be called repeatedly, since it refreshes the stale flag
 * and collects dictation and replies. The model changes only in adopt_opening_edit, which needs a
 * check that still matches the draft.
 */
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"

#include <algorithm>
#include <tuple>

#include "Grundlage/json/json.hpp"
#include "Plattform/fenster/window.hpp"

#include "ortval-plan/src/fenster/tafeln/greifen/dialog/pruefen.hpp"
#include "ortval-plan/src/modell/greifen/auftrag.hpp"
#include "ortval-plan/src/modell/greifen/lage.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"

namespace ortval::greifen {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using grundlage::fail;

// The dialog's setting as the account context carries it.
struct ShownSetting {
  Size size;
  Anchor station{};
  Hold hold{};
};
// The pointer is unnamed and never read; it only selects the overload for this type. The names
// given here become the keys in the account context.
constexpr auto json_record(const ShownSetting*) {
  namespace json = grundlage::json;
  return json::fields("ShownSetting",
                      json::field("size", &ShownSetting::size),
                      json::field("station", &ShownSetting::station),
                      json::field("hold", &ShownSetting::hold));
}

// Exact comparison of the doubles: it asks whether a draft is still the very one an order was made
// from, so even a tiny change counts as different.
bool same_size(const Size& a, const Size& b) {
  return a.left == b.left && a.width == b.width && a.sill == b.sill && a.height == b.height;
}

// Two absent orders are equal and one absent order is not; the short circuit keeps the dereference
// to the case where both are set.
bool orders_equal(const std::optional<OpeningOrder>& a, const std::optional<OpeningOrder>& b) {
  return a.has_value() == b.has_value() && (!a || proposal_equal(*a, *b));
}

void clear_texts(OpeningEdit& e) {
  e.info.clear();
  e.error.clear();
}

// Decides whether closing or switching may go ahead without a question. The measures are compared
// with the starting ones, so a value changed and then changed back does not count as pending.
bool nothing_pending(const OpeningEdit& e) {
  return !e.order_mode && !e.dictation && !e.check && !e.entry_active &&
         measures_unchanged(e.values, e.context.prior);
}

}  // namespace

// Keeps the order of the items and pairs the id with a label, for example "Tür #12 · Wand #3" for
// door 12 hosted by wall 3.
std::vector<std::pair<std::uint32_t, std::string>> list_storey_openings(const gebaeude::Items& items) {
  std::vector<std::pair<std::uint32_t, std::string>> out;
  for (const Item& it : items)
    if (it.kind == Kind::door || it.kind == Kind::window)
      out.emplace_back(it.id,
                       std::string(it.kind == Kind::door ? "Tür" : "Fenster") + " #" + std::to_string(it.id) +
                           " · Wand #" + std::to_string(it.host));
  return out;
}

double measure_value(const Size& s, Anchor anchor, MeasureKind kind) {
  switch (kind) {
    case MeasureKind::width:
      return s.width;
    case MeasureKind::position:
      return s.left + anchor_fraction(anchor) * s.width;
    case MeasureKind::sill:
      return s.sill;
    case MeasureKind::head:
      return s.sill + s.height;
  }
  // Reached only by a value outside the four enumerators.
  return 0;
}

// Refuses while the editor has a pending change, then starts a fresh draft whose values equal the
// context's prior measures. Those prior measures stay untouched in the context as the reference
// for resetting and for detecting changes.
grundlage::Result<OpeningEdit> open_opening_edit(const app::EditorState& editor, std::uint32_t opening_id) {
  if (auto ok = check_no_pending_change(editor); !ok) return std::unexpected(ok.error());
  auto context = build_opening_context(editor, opening_id);
  if (!context) return std::unexpected(context.error());
  OpeningEdit e;
  e.context = std::move(*context);
  e.values = e.context.prior;
  e.scroll_to_top = true;
  e.entry_text = format_mm_number(e.values.width);
  e.storey_openings = list_storey_openings(editor.document.items);
  return e;
}

// Resets the plan interaction, then selects the opening together with a copy of its item. The
// lookup goes through the shown items; an id that is not among them clears the selection instead
// of leaving the former one.
void select_opening(app::EditorState& editor, std::uint32_t opening_id) {
  studio::reset_plan_interaction(editor.project_view);
  const gebaeude::Items& shown = app::shown_items(editor);
  auto found = std::find_if(shown.begin(), shown.end(), [&](const Item& i) { return i.id == opening_id; });
  if (found != shown.end()) {
    editor.project_view.selection.item = opening_id;
    editor.project_view.selection.copy = *found;
  } else {
    editor.project_view.selection = {};
  }
}

// For the discard question it only asks for the dialog to close and ignores the id. Otherwise it
// replaces the whole draft with a newly opened one, dropping measures, orders and checks of the
// old opening.
void switch_opening_edit(OpeningEdit& edit, app::EditorState& editor, EditMode mode,
                         std::uint32_t opening_id) {
  if (mode == EditMode::discard_question) {
    edit.close_requested = true;
    return;
  }
  // Opened before anything is replaced, so a failure leaves the current draft and selection as
  // they were and only sets the error.
  auto next = open_opening_edit(editor, opening_id);
  if (!next) {
    edit.error = next.error().text;
    return;
  }
  select_opening(editor, opening_id);
  // The view is carried over before the assignment below overwrites the old edit.
  next->view = carry_grip_view(edit.view);
  edit = std::move(*next);
}

// Switches at once if nothing is pending; otherwise it remembers the target in switch_to and puts
// the question, leaving the draft alone.
void choose_opening(OpeningEdit& edit, app::EditorState& editor, std::uint32_t opening_id) {
  if (nothing_pending(edit)) {
    switch_opening_edit(edit, editor, EditMode::switch_question, opening_id);
    return;
  }
  edit.mode = EditMode::switch_question;
  edit.switch_to = opening_id;
  clear_texts(edit);
}

// Makes a measure the active one and refills the entry text from the current values. With `start`
// false it ends an entry and discards what was typed. It also clears both messages, so callers
// must set their own text afterwards.
void start_measure_entry(OpeningEdit& e, MeasureKind kind, bool start) {
  e.active = kind;
  e.entry_text = format_mm_number(measure_value(e.values, e.anchor, kind));
  e.entry_active = start;
  e.entry_focus = start;
  clear_texts(e);
}

// Parses the entry text as a length in metres and writes it to the active measure. Text that does
// not parse changes nothing. A value that parses stays in the draft even when the fit check then
// returns its message, so the caller gets an error with the new measures already in place.
grundlage::Result<void> apply_measure_entry(OpeningEdit& e) {
  auto v = parse_length_m(e.entry_text);
  if (!v) return std::unexpected(v.error());
  Size& s = e.values;
  const double f = anchor_fraction(e.anchor);
  switch (e.active) {
    case MeasureKind::width:
      // Keeps the anchor point in place while the width changes. With left 1.0, width 1.0 and
      // fraction 0.5 the anchor lies at 1.5; a new width of 2.0 gives left 0.5, and the anchor is
      // still at 1.5. It must run before the width is overwritten.
      s.left = s.left + f * s.width - f * *v;
      s.width = *v;
      break;
    case MeasureKind::position:
      s.left = *v - f * s.width;
      break;
    case MeasureKind::sill:
      // With the head held, the height absorbs the change: sill 0.9 and height 1.2 become sill 1.0
      // and height 1.1, and the head stays at 2.1. This needs the old sill, hence the order of the
      // two lines. Otherwise the height is kept and the head moves along.
      if (e.hold == Hold::head) s.height = s.sill + s.height - *v;
      s.sill = *v;
      break;
    case MeasureKind::head:
      s.height = *v - s.sill;
      break;
  }
  start_measure_entry(e, e.active, false);
  if (auto message = check_opening_fits(e.context, s)) return fail(*message);
  return {};
}

// Moves no geometry; only the point from which the position is measured changes, so the entry text
// is refilled with the position for the new anchor.
void set_anchor(OpeningEdit& e, Anchor anchor) {
  e.anchor = anchor;
  start_measure_entry(e, MeasureKind::position, false);
}

// Turns the entry to the sill, the measure whose effect on the height depends on the hold.
void set_hold(OpeningEdit& e, Hold hold) {
  e.hold = hold;
  e.active = MeasureKind::sill;
  e.entry_text = format_mm_number(e.values.sill);
}

// The taken order is dropped with its measures, so that a later check is not computed with an
// order that no longer explains the values.
void reset_to_starting_measures(OpeningEdit& e) {
  e.taken.reset();
  e.values = e.context.prior;
  start_measure_entry(e, e.active, false);
}

void enter_order_mode(OpeningEdit& e) {
  e.order_mode = true;
  e.panel_shown = true;
  e.show_before = false;
  e.scroll_to_top = true;
  clear_texts(e);
}

const char* opening_example_order(bool door) {
  return door ? "Tür Breite 1000 mm, Höhe 2100 mm, Anfang fest"
              : "Fenster Brüstung 1050 mm, Breite 2600 mm, Sturz fest, Mitte halten";
}

void fill_example_order(OpeningEdit& e) {
  e.order_text = opening_example_order(e.context.original.kind == Kind::door);
  clear_texts(e);
}

// Works the order out from the text in place, without a job or a release; the result passes the
// same acceptance as a model's reply.
grundlage::Result<void> check_order_directly(OpeningEdit& e) {
  auto order = assign_positions_directly(e.order_text, e.values, e.anchor, e.hold);
  if (!order) return std::unexpected(order.error());
  return accept_opening_order(e, std::move(*order));
}

// The single gate to a proposal. The order must belong to the present text and measures, pass its
// recheck, suit a door or window as the case may be, change something and fit the wall. A refusal
// returns before the draft is touched, so an earlier proposal survives it.
grundlage::Result<void> accept_opening_order(OpeningEdit& e, OpeningOrder order) {
  if (order.task != e.order_text || !same_size(order.prior, e.values))
    return fail("Die Maße beziehen sich auf einen früheren Entwurf.");
  if (auto ok = recheck_opening_order(order); !ok) return ok;
  if (auto ok = check_order_opening_kind(order, e.context.original.kind == Kind::door); !ok) return ok;
  if (measures_unchanged(order.size, e.values)) return fail("Der Auftrag ändert kein Maß.");
  if (auto message = check_opening_fits(e.context, order.size)) return fail(*message);
  e.proposal = std::move(order);
  e.show_before = false;
  e.panel_shown = false;
  e.scroll_to_top = true;
  clear_texts(e);
  return {};
}

// Repeats the match against text and measures, because the draft may have changed since
// acceptance, and refuses while the earlier state is being shown or the draft is stale.
grundlage::Result<void> take_proposal_into_draft(OpeningEdit& e) {
  if (!e.proposal) return fail("Kein Vorschlag.");
  if (auto ok = check_order_opening_kind(*e.proposal, e.context.original.kind == Kind::door); !ok) return ok;
  if (e.show_before || e.stale || e.proposal->task != e.order_text || !same_size(e.proposal->prior, e.values))
    return fail("Aktuellen Vorschlag anzeigen und prüfen.");
  e.values = e.proposal->size;
  e.anchor = e.proposal->station;
  e.hold = e.proposal->hold;
  e.taken = std::move(e.proposal);
  // Moving from an optional leaves it engaged, so it must be reset explicitly or the proposal
  // would still count as present.
  e.proposal.reset();
  e.order_mode = false;
  e.show_before = false;
  // Runs after the new values and anchor are set, so the entry text shows them, and before the
  // info text, which it would clear.
  start_measure_entry(e, e.active, false);
  e.panel_shown = false;
  e.scroll_to_top = true;
  e.info = "Entwurf übernommen. Griffe und Maße bleiben bearbeitbar.";
  return {};
}

// Computes the check only from a settled draft: no open entry, order mode, question or earlier
// check, and not stale. The taken order goes in too, and adopt_opening_edit later compares it with
// the draft's.
grundlage::Result<void> check_opening_edit(OpeningEdit& e, const app::EditorState& editor) {
  if (e.entry_active || e.order_mode || e.mode != EditMode::normal || e.check || e.stale)
    return fail("Die Eingabe zuerst abschließen.");
  auto check = compute_opening_check(editor, e.context, e.values, e.anchor, e.hold, e.taken);
  if (!check) return std::unexpected(check.error());
  e.check = std::move(*check);
  e.show_before = false;
  e.panel_shown = true;
  e.scroll_to_top = true;
  clear_texts(e);
  return {};
}

// Commits only if the check's basis, anchor, hold and order still equal the draft's; the measures
// themselves are handed to the recheck. On failure the check and the draft remain and the dialog
// stays open.
grundlage::Result<void> adopt_opening_edit(OpeningEdit& e, app::EditorState& editor) {
  if (!e.check) return fail("Maße zuerst prüfen.");
  if (e.show_before || !wall_context_equal(e.check->basis, e.context) || e.check->station != e.anchor ||
      e.check->hold != e.hold || !orders_equal(e.check->order, e.taken))
    return fail("Aktuellen Entwurf erneut prüfen.");
  if (auto ok = recheck_and_commit_opening(*e.check, editor, e.values); !ok) return ok;
  const Item& item = e.check->change.item;
  app::show_status_notice(editor,
                          std::string(item.kind == Kind::door ? "Tür" : "Fenster") + " #" +
                              std::to_string(item.id) + " · " + format_mm_text(e.values.width) + " × " +
                              format_mm_text(e.values.height) +
                              " · Strg+Z macht beide Maße und die Lage rückgängig.",
                          0);
  e.close_requested = true;
  return {};
}

// Undoes one layer per call, the innermost first: an open question, then the check, a release, a
// running local order, the proposal, dictation, order mode and a measure entry. Only when none is
// left does it ask to close. The order of the branches matters, as several layers can be open
// together.
void step_back_opening_edit(OpeningEdit& e, app::EditorState& editor) {
  if (e.mode != EditMode::normal) {
    e.mode = EditMode::normal;
    return;
  }
  e.show_before = false;
  e.scroll_to_top = true;
  clear_texts(e);
  if (e.check) {
    e.check.reset();
    e.panel_shown = false;
  } else if (release_open(e)) {
    // The text depends on whether a job exists, so it is chosen before the release is ended.
    e.info = e.release.job ? "Übertragung beendet. Die Antwort wird verworfen."
                           : "Freigabe verworfen. Nichts gesendet.";
    end_opening_release(e);
  } else if (e.pending_local) {
    drop_local_opening_order(e);
    e.info = "Auftrag abgebrochen. Maße und Text bleiben erhalten.";
  } else if (e.proposal) {
    // Order mode stays on here, so the user returns to the order text and a further step back
    // leaves it.
    e.proposal.reset();
    e.panel_shown = true;
  } else if (e.dictation) {
    // Emptying the editor's slot stops the recording; its late text is discarded.
    editor.session.dictation.reset();
    e.dictation = false;
    e.info = "Diktat verworfen.";
  } else if (e.order_mode) {
    e.order_mode = false;
    e.panel_shown = false;
  } else if (e.entry_active) {
    start_measure_entry(e, e.active, false);
  } else {
    request_close_opening_edit(e);
  }
}

void request_close_opening_edit(OpeningEdit& e) {
  if (nothing_pending(e)) {
    e.mode = EditMode::normal;
    e.close_requested = true;
    return;
  }
  e.mode = EditMode::discard_question;
  clear_texts(e);
}

// True only if the document still has the revision, change count, uid and active storey the
// context was built on, the opening is still selected and no change is pending. Opening and wall
// are then compared in full with the stored items, so a removed or altered one also makes the
// draft stale.
bool opening_still_current(const OpeningEdit& e, const app::EditorState& editor) {
  const WallContext& c = e.context;
  if (editor.document.stamp.state != c.revision || editor.document.stamp.changes != c.epoch) return false;
  if (editor.document.model.meta.uid != c.uid) return false;
  const std::uint64_t storey = projekt::active_storey(editor.document.model);
  if (storey != c.floor) return false;
  if (editor.project_view.selection.item != c.original.id) return false;
  if (!check_no_pending_change(editor)) return false;
  auto find = [&](std::uint32_t id) -> const Item* {
    for (const Item& it : editor.document.items)
      if (it.id == id) return &it;
    return nullptr;
  };
  const Item* opening = find(c.original.id);
  const Item* wall = find(c.wall.id);
  return opening && wall && *opening == c.original && *wall == c.wall;
}

// Runs the order as a background job; the reply is collected by poll_opening_orders. At most one
// order is under way, since an open release is refused here and the preparation refuses a pending
// local order.
grundlage::Result<void> start_local_opening_order(OpeningEdit& e, const app::EditorState& editor) {
  if (release_open(e)) return fail("ChatGPT-Freigabe zuerst schließen.");
  // The account order's guard and text check serve the local order too; its result is not used.
  if (auto prepared = prepare_account_opening_order(e, editor); !prepared)
    return std::unexpected(prepared.error());
  // Text, measures, anchor and hold are captured by value, so the worker does not read the draft
  // while the user goes on editing it. The lambda is mutable because it moves the captured service
  // out.
  auto started = grundlage::job_runner().start("Öffnungsmaße · lokaler Auftrag",
                                               [service = editor.session.local_model,
                                                text = e.order_text,
                                                size = e.values,
                                                anchor = e.anchor,
                                                hold = e.hold](const grundlage::CancelFlag& flag) mutable {
                                                 return run_local_opening_order(
                                                     std::move(service), text, size, anchor, hold, flag);
                                               });
  if (!started) return std::unexpected(started.error());
  // Records the inputs beside the job; polling compares them with the draft to recognise a reply
  // that has become outdated.
  e.pending_local = PendingOpeningOrder{
      std::move(*started), std::chrono::steady_clock::now(), e.order_text, e.values, e.anchor, e.hold};
  e.error.clear();
  return {};
}

void drop_local_opening_order(OpeningEdit& e) {
  e.pending_local.reset();  // dropping the handle cancels the worker
}

namespace {

// The account's reply, or the reason the release closed, reaches the dialog as a local reply would.
void poll_opening_release(OpeningEdit& e, const app::EditorState& editor,
                          const konto::AccountState* account) {
  // Without an account there is nothing to poll, so the release is ended and the dialog returns to
  // a state in which a new order can start.
  if (!account) {
    end_opening_release(e);
    e.error = "Keine Freigabe vorhanden.";
    return;
  }
  // The order is prepared afresh on each poll, so the release is polled against the draft as it is
  // now, including the case that it can no longer be prepared.
  auto reply = konto::poll_released_order(
      e.release, *account, prepare_account_opening_order(e, editor), [](std::chrono::milliseconds ms) {
        plattform::fenster::request_repaint_after(ms);
      });
  if (!reply) return;
  if (!*reply) {
    e.error = reply->error().text;
    return;
  }
  auto order =
      check_opening_order_reply((*reply)->answer, e.order_text, (*reply)->source, e.values, e.anchor, e.hold);
  if (!order) {
    e.error = order.error().text;
    return;
  }
  if (auto accepted = accept_opening_order(e, std::move(*order)); !accepted) e.error = accepted.error().text;
}

}  // namespace

// Only in order mode and with the editor's single dictation slot free. The result is read back
// from that slot, so a start that leaves it empty returns false.
bool start_opening_dictation(OpeningEdit& e, app::EditorState& editor, const app::WindowCalls& calls) {
  if (!e.order_mode || e.dictation || e.pending_local || editor.session.dictation) return false;
  app::start_dictation(editor, calls, false);
  e.dictation = editor.session.dictation != nullptr;
  return e.dictation;
}

// Does nothing unless this dialog started the dictation, so a recording begun elsewhere is left
// alone. The finished text replaces the order text as a whole; an error leaves the earlier text in
// place.
void take_opening_dictation(OpeningEdit& e, app::Session& editor) {
  if (!e.dictation) return;
  auto message = app::take_asked_dictation(editor);
  if (!message) return;
  e.dictation = false;
  clear_texts(e);
  if (!*message) {
    e.error = message->error().text;
    return;
  }
  e.order_text = std::move(**message);
  e.info = "Diktat prüfen. Die Öffnung bleibt unverändert.";
}

// Refreshes the stale flag first, as the later steps and the other functions rely on it. An open
// release is served before a local order and ends the pass; with neither, only the flag and the
// dictation are handled.
void poll_opening_orders(OpeningEdit& e, app::EditorState& editor, const konto::AccountState* account) {
  e.stale = !opening_still_current(e, editor);
  take_opening_dictation(e, editor.session);
  if (release_open(e)) {
    poll_opening_release(e, editor, account);
    return;
  }
  if (!e.pending_local) return;
  PendingOpeningOrder& p = *e.pending_local;
  // A change of text, measures, anchor or hold since the start makes the reply worthless, so the
  // job is dropped without waiting for it.
  const bool unchanged =
      p.text == e.order_text && p.size == e.values && p.anchor == e.anchor && p.hold == e.hold;
  if (!unchanged || e.stale) {
    drop_local_opening_order(e);
    e.error = "Stand oder Auftrag geändert. Lokale Antwort verworfen.";
    return;
  }
  std::optional<OpeningModelResult> got;
  if (p.job.poll(got) == grundlage::JobPoll::running) {
    // Asks for another repaint so that polling goes on while the user does nothing.
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(150));
    return;
  }
  // `p` refers into this optional and must not be used from here on. The slot is emptied before
  // the result is examined, so a new order can follow a failure too.
  e.pending_local.reset();
  if (!got) {
    e.error = "Lokaler Auftrag wurde unterbrochen.";
  } else if (!*got) {
    e.error = got->error().text;
  } else {
    // The service comes back with the result and is kept for the next order, even if the proposal
    // is then refused.
    editor.session.local_model = (*got)->service;
    if (auto accepted = accept_opening_order(e, std::move((*got)->order)); !accepted)
      e.error = accepted.error().text;
  }
}

// Builds the request from the order text, with the opening's identity and the shown setting as
// context. It is refused unless order mode is on with no dictation, entry, local order or proposal
// open and the opening is still current. It changes nothing, which lets polling call it
// repeatedly.
grundlage::Result<lokal::AccountOrder> prepare_account_opening_order(const OpeningEdit& e,
                                                                     const app::EditorState& editor) {
  if (!e.order_mode || e.dictation || e.entry_active || e.pending_local || e.proposal ||
      !opening_still_current(e, editor))
    return fail("Einen aktuellen freien Auftrag verwenden.");
  const WallContext& c = e.context;
  // Written in declaration order, not as a value tree: the setting's keys keep the order size, station, hold.
  auto context = grundlage::json::write(std::tuple{c.uid,
                                                   c.revision,
                                                   c.epoch,
                                                   c.stable,
                                                   c.floor,
                                                   std::uint64_t{c.original.id},
                                                   ShownSetting{e.values, e.anchor, e.hold}});
  if (!context) return std::unexpected(context.error());
  auto request = request_opening_positions(e.order_text, "auswahl");
  if (!request) return std::unexpected(request.error());
  return lokal::build_group_offset_request(std::move(*request), std::move(*context));
}

// Open from the prepared release up to the end of its job; either part alone is enough.
bool release_open(const OpeningEdit& e) {
  return e.release.release.has_value() || e.release.job.active();
}

// Prepares the release without sending; send_opening_release is the separate confirming step. A
// failure leaves the info text standing.
grundlage::Result<void> begin_opening_release(OpeningEdit& e, const app::EditorState& editor,
                                              const konto::AccountState& account) {
  e.error.clear();
  auto order = prepare_account_opening_order(e, editor);
  if (!order) return std::unexpected(order.error());
  if (auto ok = konto::begin_release(e.release, account, std::move(*order)); !ok) return ok;
  e.scroll_to_top = true;
  e.info.clear();
  return {};
}

// Prepares the order again instead of relying on the one from the beginning, so a draft that has
// meanwhile become stale or busy stops the sending.
grundlage::Result<void> send_opening_release(OpeningEdit& e, const app::EditorState& editor,
                                             const konto::AccountState& account) {
  auto order = prepare_account_opening_order(e, editor);
  if (!order) return std::unexpected(order.error());
  return konto::confirm_release(e.release, account, *order);
}

void end_opening_release(OpeningEdit& e) {
  konto::end_release(e.release);
}

}  // namespace ortval::greifen
