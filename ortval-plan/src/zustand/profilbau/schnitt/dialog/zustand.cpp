/*
 * Carries the link editor from opening to commit, working on a clone of the document's model. The
 * edited state is a link plus three offset texts, which build_link_from_inputs joins whenever a
 * link is needed. New offsets can also come from a typed order, a background job or a released
 * outside check; all three meet in accept_order_offset, which holds a verified order as pending
 * until it is taken into the link. A proposal is then checked against the document, and adopting
 * it checks everything again before the document changes. Polling collects the answers and records
 * that the document has moved on.
 */
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/zustand.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/beispiel.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"

namespace ortval::profilbau {
namespace {

using grundlage::fail;

constexpr const char* kInputChanged = "Die Eingabe hat sich geändert. Auftrag erneut prüfen.";
constexpr const char* kNotCurrent = "Einen aktuellen freien Auftrag verwenden.";
constexpr const char* kMovedSinceCheck =
    "Ein Körper oder eine Eingabe hat sich seit der Prüfung geändert. Erneut prüfen.";

// Every installed change, undo and redo moves it, so a change undone again still counts.
std::uint64_t model_generation(const app::Document& s) {
  return s.stamp.changes;
}

// A model without a house gives none, and two nones compare equal in link_dialog_still_valid.
std::optional<std::size_t> active_storey_of(const projekt::Book& m) {
  if (!m.house) return std::nullopt;
  return static_cast<std::size_t>(m.house->active);
}

// Compared together with the index, so a different token at the same index also counts as a
// change.
std::string storey_token_of(const projekt::Book& m) {
  return identitaet::identity_token_u64(m.identities, "storey", projekt::active_storey(m));
}

// Plain decimal notation only: an optional sign, digits with at most one point.
std::optional<double> read_decimal(std::string_view text) {
  // Minus sign and comma are normalised first: "−12,5" becomes "-12.5". "1.234,5" ends up with two
  // points and is refused, as are "1e3", "+-5" and a lone ".".
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "\xE2\x88\x92") {  // U+2212 MINUS SIGN
      s += '-';
      // The loop's own step skips the third byte of the sign.
      i += 2;
    } else {
      s += text[i] == ',' ? '.' : text[i];
    }
  }
  std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  std::size_t digits = 0, points = 0;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9')
      ++digits;
    else if (s[k] == '.')
      ++points;
    else
      return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  return std::strtod(s.c_str(), nullptr);
}

}  // namespace

// The link stores metres, the texts show millimetres: 0.25 m appears as 250.
std::string offset_text(double metres) {
  return profil::skizze::format_trimmed_decimal(metres * 1000, 8);
}

OffsetTexts format_offset_mm(const Offset& offset) {
  return {offset_text(offset[0]), offset_text(offset[1]), offset_text(offset[2])};
}

// Returns a copy with the typed offsets applied; the passed link stays as it is, so callers can
// validate the result before they store anything.
grundlage::Result<profil::Link> build_link_from_inputs(const profil::Link& link, const OffsetTexts& texts) {
  static constexpr const char* axes[] = {"X", "Y", "Z"};
  profil::Link out = link;
  for (std::size_t k = 0; k < 3; ++k) {
    // A text that still equals the rendering of the stored value keeps the exact double. Reading
    // it back could lose digits the text does not show, and the untouched axis would then differ
    // in the exact comparisons of links and offsets.
    if (texts[k] == offset_text(link.offset[k])) continue;
    const auto mm = read_decimal(grundlage::text::trim_white_space(texts[k]));
    // Up to 1e9 mm in either direction passes. A digit string too large for a double arrives as
    // infinity and is refused here too.
    if (!mm || !(std::abs(*mm) <= 1e9)) return fail(std::string(axes[k]) + " in mm angeben.");
    out.offset[k] = *mm / 1000;
  }
  return out;
}

// Holds while the document still has the change count, project, active storey and storey token
// recorded at opening. model_changed overrides all of them, so an editor that has once lost its
// state does not regain it.
bool link_dialog_still_valid(const LinkEditorState& e, const app::EditorState& s) {
  return !e.model_changed && model_generation(s.document) == e.generation &&
         s.document.model.meta.uid == e.project && active_storey_of(s.document.model) == e.storey &&
         storey_token_of(s.document.model) == e.storey_token;
}

grundlage::Result<LinkEditorState> open_link_editor(const app::EditorState& s,
                                                    const std::optional<std::string>& key, bool example) {
  LinkEditorState e;
  // Added bodies and trial evaluations touch only this clone. The values recorded below describe
  // the document it was taken from, for link_dialog_still_valid.
  e.model = gebaeude::clone_model(s.document.model);
  e.storey = active_storey_of(s.document.model);
  e.storey_token = storey_token_of(s.document.model);
  e.generation = model_generation(s.document);
  e.project = s.document.model.meta.uid;
  // Provisional for a new link; a stored link puts its own key here, so that a later proposal
  // addresses the same entry.
  e.key = new_object_key(e.model);
  e.link.name = "Verschneidung";
  if (key) {
    const auto stored = e.model.cuts.find(*key);
    if (stored == e.model.cuts.end()) return fail("Die Verknüpfung fehlt.");
    e.link = stored->second;
    e.key = *key;
  }
  // The example replaces the link but not the key. perform_link_page_change therefore passes a key
  // or the example flag, not both.
  if (example) {
    auto shaft = make_shaft_example(e.model);
    if (!shaft) return std::unexpected(shaft.error());
    // The bodies enter only the clone at this point. e.added keeps them so that a proposal can
    // carry them into the document.
    journal::LinkForms forms{shaft->sketches, shaft->bodies};
    if (auto ok = journal::insert_link_forms(forms, e.model); !ok) return std::unexpected(ok.error());
    e.link = shaft->link;
    e.added = std::move(forms);
  }
  e.offset_texts = format_offset_mm(e.link.offset);
  // The starting point for link_editor_untouched. An example still counts as touched there,
  // because its added forms are not empty.
  e.opening_link = e.link;
  e.opening_texts = e.offset_texts;
  return e;
}

// Works on a copy: the reference must be derivable and the whole link must evaluate with it before
// the editor takes it over.
grundlage::Result<void> remember_link_edge(LinkEditorState& e, const geometriekern::EdgeKey& edge) {
  auto link = build_link_from_inputs(e.link, e.offset_texts);
  if (!link) return std::unexpected(link.error());
  // The target chosen under "Material", whose edges the edge list shows.
  const std::size_t target = e.preview.selected_target;
  // The selection lives in the preview, apart from the link, so it can lie beyond the list or the
  // list can be empty.
  if (target >= link->targets.size()) return fail("Ziel auswählen.");
  auto reference = derive_link_reference(e.model, link->targets[target], link->tool, edge);
  if (!reference) return std::unexpected(reference.error());
  link->reference = *reference;
  if (auto r = evaluate_body_link(*link, e.model); !r) return std::unexpected(r.error());
  // Only the reference goes back. The typed offsets stay in the texts, and e.link.offset remains
  // the value they are compared with.
  e.link.reference = std::move(*reference);
  e.status.clear();
  e.hint.clear();
  e.show_previous = false;
  return {};
}

// Without a pending order this is simply the typed inputs; with one, the order's offset and
// operation replace them and the order is recorded as the origin.
grundlage::Result<profil::Link> build_working_link_with_order(const LinkEditorState& e) {
  auto link = build_link_from_inputs(e.link, e.offset_texts);
  if (!link || !e.pending_order) return link;
  const profil::Order& order = *e.pending_order;
  if (auto ok = check_link_order(order); !ok) return std::unexpected(ok.error());
  // An order holds only for the task and the starting offset it was made from. If either was
  // edited since, its result would land on inputs it does not belong to.
  if (order.task != e.task || order.initial != link->offset) return fail(kInputChanged);
  link->offset = order.offset;
  link->operation = order.operation;
  link->origin = order;
  return link;
}

// Chooses the link to show. A proposal without a proposed link is a release, so the link it would
// remove is shown, whatever show_previous says.
grundlage::Result<profil::Link> current_editor_link(const LinkEditorState& e) {
  if (e.proposal && !e.proposal->proposed) {
    if (!e.proposal->current) return fail("Keine Verknüpfung zum Lösen.");
    return *e.proposal->current;
  }
  if (!e.show_previous) return build_working_link_with_order(e);
  // What "previous" means depends on the stage: the proposal's current link if no order is
  // pending, otherwise the typed inputs before the order.
  if (!e.pending_order && e.proposal && e.proposal->current) return *e.proposal->current;
  return build_link_from_inputs(e.link, e.offset_texts);
}

// Reads the order directly from the task text, without a job; from there it takes the same path as
// an answered one.
grundlage::Result<void> run_typed_order(LinkEditorState& e) {
  auto link = build_link_from_inputs(e.link, e.offset_texts);
  if (!link) return std::unexpected(link.error());
  auto order = read_link_order_axes(e.task, link->offset);
  if (!order) return std::unexpected(order.error());
  return accept_order_offset(e, *order);
}

// The editor changes only after the order has passed its check, matches the present inputs and
// yields a link that evaluates. Even then e.link stays as it was until take_order_into_link.
grundlage::Result<void> accept_order_offset(LinkEditorState& e, const profil::Order& order) {
  if (auto ok = check_link_order(order); !ok) return ok;
  auto link = build_link_from_inputs(e.link, e.offset_texts);
  if (!link) return std::unexpected(link.error());
  // An order that started from x = 0.25 m is refused once the text reads 260, because 0.26 no
  // longer equals its initial offset.
  if (order.task != e.task || order.initial != link->offset || e.model_changed)
    return fail("Auftrag oder Ausgangsstand geändert.");
  link->operation = order.operation;
  link->offset = order.offset;
  link->origin = order;
  if (auto r = evaluate_body_link(*link, e.model); !r) return std::unexpected(r.error());
  e.pending_order = order;
  e.status.clear();
  e.hint.clear();
  e.show_previous = false;
  return {};
}

grundlage::Result<void> take_order_into_link(LinkEditorState& e) {
  if (!e.pending_order) return fail("Zuerst einen Auftrag prüfen.");
  auto link = build_working_link_with_order(e);
  if (!link) return std::unexpected(link.error());
  // Evaluated again, because building the working link compares only task and offset; tool,
  // targets or reference may have changed since the order was accepted.
  if (auto r = evaluate_body_link(*link, e.model); !r) return std::unexpected(r.error());
  e.link = std::move(*link);
  // The texts must follow the new offset. An old text would differ from the rendering of the new
  // value, be read as an edit and undo the order.
  e.offset_texts = format_offset_mm(e.link.offset);
  e.pending_order.reset();
  e.status.clear();
  e.show_previous = false;
  e.order_stage = false;
  e.hint = "Versatz im Entwurf. Die Werte lassen sich noch korrigieren.";
  return {};
}

// With release set, next stays none, which commit_link_approval later carries out as erasing the
// link.
grundlage::Result<void> propose_link_change(LinkEditorState& e, const app::EditorState& s, bool release) {
  if (!link_dialog_still_valid(e, s)) return fail("Stand geändert. Körper erneut öffnen.");
  // The proposal is built from the inputs alone, so an order still open would be silently left out
  // of it.
  if (e.order_job || outside_check_open(e) || e.pending_order || e.dictation)
    return fail("Zuerst den Auftrag abgleichen.");
  std::optional<profil::Link> next;
  journal::LinkForms forms;
  if (!release) {
    auto link = build_link_from_inputs(e.link, e.offset_texts);
    if (!link) return std::unexpected(link.error());
    // Only the brought bodies the link names travel with it, and their sketches.
    for (const auto& [key, body] : e.added.bodies) {
      const bool named = key == link->tool ||
                         std::find(link->targets.begin(), link->targets.end(), key) != link->targets.end();
      if (named) forms.bodies.emplace_back(key, body);
    }
    for (const auto& [key, sketch] : e.added.sketches) {
      // A body refers to sketches both as its sketch and as its guide, so both are followed.
      const bool used = std::any_of(forms.bodies.begin(), forms.bodies.end(), [&](const auto& b) {
        return b.second.sketch == key || b.second.guide == key;
      });
      if (used) forms.sketches.emplace_back(key, sketch);
    }
    next = std::move(*link);
  }
  // Checked against the live document rather than the editor's clone, since that is where the
  // change will go.
  auto change = journal::check_body_link_change(s, e.key, next, forms);
  if (!change) return std::unexpected(change.error());
  e.proposal = std::move(*change);
  e.status.clear();
  e.hint.clear();
  e.show_previous = false;
  return {};
}

void drop_link_order_job(LinkEditorState& e) {
  e.order_job.reset();
}

grundlage::Result<void> start_link_order_job(LinkEditorState& e, const app::EditorState& s) {
  if (e.order_job || outside_check_open(e) || e.dictation || !link_dialog_still_valid(e, s))
    return fail(kNotCurrent);
  auto link = build_link_from_inputs(e.link, e.offset_texts);
  if (!link) return std::unexpected(link.error());
  if (link->tool.empty() || link->targets.empty()) return fail("Ziele und Werkzeug wählen.");
  // The request itself is discarded. It is built only so that a task that cannot be asked fails
  // here, before a job starts.
  if (auto request = ask_model_for_link_offsets(e.task, "local"); !request)
    return std::unexpected(request.error());
  // "Verschneidung · lokaler Auftrag" is longer than the 15 bytes Linux keeps.
  auto job =
      grundlage::job_runner().start("Verschneidung",
                                    [service = s.session.local_model, text = e.task, initial = link->offset](
                                        const grundlage::CancelFlag& cancel) {
                                      // Service, text and offset are captured by value, so the job
                                      // reads no field of the editor or session while these go on
                                      // changing.
                                      return run_link_offset_order(service, text, initial, cancel);
                                    });
  if (!job) return std::unexpected(job.error());
  // Link and task are kept with the job so that poll_link_dialog can tell whether the answer still
  // fits the inputs.
  e.order_job = LinkOrderJob{std::move(*job), *link, e.task, std::chrono::steady_clock::now()};
  e.status.clear();
  e.hint.clear();
  e.show_previous = false;
  return {};
}

// Covers both phases, the held release and the running job; in either one, proposals and local
// orders are refused.
bool outside_check_open(const LinkEditorState& e) {
  return e.outside.release.has_value() || e.outside.job.active();
}

void reset_outside_check(LinkEditorState& e) {
  konto::end_release(e.outside);
}

grundlage::Result<void> start_outside_check(LinkEditorState& e, const app::EditorState& s,
                                            const konto::AccountState& account) {
  e.status.clear();
  e.hint.clear();
  e.show_previous = false;
  auto request = build_outside_check_request(e, s);
  if (!request) return std::unexpected(request.error());
  return konto::begin_release(e.outside, account, std::move(*request));
}

grundlage::Result<void> send_outside_check(LinkEditorState& e, const app::EditorState& s,
                                           const konto::AccountState& account) {
  // Built anew from the present state, so confirm_release receives what the editor holds now and
  // not what it held at the start.
  auto request = build_outside_check_request(e, s);
  if (!request) return std::unexpected(request.error());
  return konto::confirm_release(e.outside, account, *request);
}

namespace {

// The open outside check: its answer, or the reason it closed, reaches the status text.
bool poll_outside_check(LinkEditorState& e, app::EditorState& s, const konto::AccountState* account) {
  // Without an account the check cannot go on, so it is closed and the reason shown.
  if (!account) {
    reset_outside_check(e);
    e.status = "Keine Freigabe vorhanden.";
    return false;
  }
  bool waiting = false;
  // Handed on unopened, error included, so the poll also learns when the editor can no longer form
  // a valid request.
  const auto request = build_outside_check_request(e, s);
  auto reply = konto::poll_released_order(
      e.outside, *account, request, [&](std::chrono::milliseconds) { waiting = true; });
  // No reply yet. The result is true only if the poll asked for a delay through its callback.
  if (!reply) return waiting;
  if (!*reply) {
    reset_outside_check(e);
    e.status = reply->error().text;
    return false;
  }
  auto link = build_link_from_inputs(e.link, e.offset_texts);
  if (!link) {
    e.status = link.error().text;
    return false;
  }
  // Read against the present task and offset; accept_order_offset then treats it like an order
  // from any other source.
  auto order = read_link_offset_reply(e.task, (*reply)->source, (*reply)->answer, link->offset);
  if (!order) {
    e.status = order.error().text;
    return false;
  }
  if (auto ok = accept_order_offset(e, *order); !ok) e.status = ok.error().text;
  return false;
}

}  // namespace

void take_link_dictation(LinkEditorState& e, app::Session& s) {
  if (!e.dictation) return;
  std::optional<app::DictationMessage> message = app::take_asked_dictation(s);
  if (!message) return;
  // Cleared before the message is examined, so a failed dictation does not keep blocking orders,
  // checks and proposals.
  e.dictation = false;
  if (!*message) {
    e.status = message->error().text;
    return;
  }
  // Replaces the task text. Counting code points instead of bytes keeps the cut from splitting an
  // umlaut: of 600 code points the first 580 remain.
  e.task = std::string(grundlage::text::prefix_code_points(**message, 580));
  e.status.clear();
  e.hint = "Diktat prüfen. Die Lage bleibt noch unverändert.";
}

// Returns true while an answer is still awaited. Results and failures both end up in the editor,
// as a pending order or as status text.
bool poll_link_dialog(LinkEditorState& e, app::EditorState& s, const konto::AccountState* account) {
  // Once set, the flag stays, even if the user returns to the storey the editor was opened on.
  e.model_changed = e.model_changed || !link_dialog_still_valid(e, s);
  // Each kind of order refuses to start while the other is open, so only one of them needs polling
  // here.
  if (outside_check_open(e)) return poll_outside_check(e, s, account);
  if (!e.order_job) return false;
  std::optional<LinkOrderResult> got;
  const grundlage::JobPoll poll = e.order_job->result.poll(got);
  if (poll == grundlage::JobPoll::running) return true;
  // Only a finished job has its result taken; an interrupted one becomes an ordinary error and
  // follows the same path below.
  LinkOrderResult outcome = poll == grundlage::JobPoll::done
                                ? std::move(*got)
                                : LinkOrderResult(fail("Der lokale Auftrag wurde unterbrochen."));
  const auto link = build_link_from_inputs(e.link, e.offset_texts);
  // Decided before the job is dropped, because the link and task it is compared with are stored in
  // the job.
  const bool unchanged =
      link && *link == e.order_job->link && e.task == e.order_job->task && !e.model_changed;
  drop_link_order_job(e);
  if (!outcome) {
    e.status = outcome.error().text;
  } else if (!unchanged) {
    e.status = "Modell oder Auftrag geändert. Die Antwort wurde verworfen.";
  } else {
    // The session takes over the service returned by the job only together with an answer that
    // still fits; a discarded answer leaves the session's own in place.
    s.session.local_model = std::move(outcome->service);
    if (auto ok = accept_order_offset(e, outcome->order); !ok) e.status = ok.error().text;
  }
  return false;
}

grundlage::Result<lokal::AccountOrder> build_outside_check_request(const LinkEditorState& e,
                                                                   const app::EditorState& s) {
  if (e.dictation || e.order_job || e.pending_order || !link_dialog_still_valid(e, s))
    return fail(kNotCurrent);
  auto link = build_link_from_inputs(e.link, e.offset_texts);
  if (!link) return std::unexpected(link.error());
  if (link->tool.empty() || link->targets.empty()) return fail("Ziele und Werkzeug wählen.");
  namespace json = grundlage::json;
  // The writer refuses a value that would not read back, such as a non-finite offset.
  if (auto written = json::write(*link); !written) return std::unexpected(written.error());
  auto link_value = json::to_value(*link);
  // Ties the request to its context: this text differs as soon as the project, change count,
  // storey, link key or link content does, even if the question stays the same.
  const json::Array state{json::Value(e.project),
                          json::Value(e.generation),
                          json::Value(e.storey_token),
                          json::Value(e.key),
                          std::move(link_value)};
  auto question = ask_model_for_link_offsets(e.task, "auswahl");
  if (!question) return std::unexpected(question.error());
  return lokal::build_group_offset_request(std::move(*question), json::write(json::Value(state)));
}

// Three barriers stand before the document: inputs and document must match the proposal, a
// repeated check must give an equal change, and the resulting model must pass the general change
// check.
grundlage::Result<void> commit_link_approval(const LinkChange& change, app::EditorState& s,
                                             const std::optional<profil::Link>& current) {
  if (current != change.proposed || change.state != s.document.stamp.state ||
      change.uid != s.document.model.meta.uid || change.storey != storey_token_of(s.document.model))
    return fail(kMovedSinceCheck);
  auto fresh = journal::check_body_link_change(s, change.name, current, change.forms);
  if (!fresh) return std::unexpected(fresh.error());
  // Compares the whole change, so what gets stored is what was proposed, not merely a change that
  // would also be valid.
  if (!(*fresh == change)) return fail(kMovedSinceCheck);
  // Built on a clone, so a failed insertion or check leaves the document untouched.
  projekt::Book next = gebaeude::clone_model(s.document.model);
  if (auto ok = journal::insert_link_forms(change.forms, next); !ok) return ok;
  // insert_or_assign covers a new key and an existing one alike. Releasing erases only the link;
  // the bodies stay in the model.
  if (current)
    next.cuts.insert_or_assign(change.name, *current);
  else
    next.cuts.erase(change.name);
  // The items are the same before and after, since only the model changes.
  auto checked =
      raeume::check_model_change(s.document.items, s.document.model, s.document.items, std::move(next));
  if (!checked) return std::unexpected(checked.error());
  return app::commit_model_change(s, s.document.items, std::move(*checked), false);
}

grundlage::Result<void> adopt_link_approval(LinkEditorState& e, app::EditorState& s) {
  if (!link_dialog_still_valid(e, s)) return fail("Geänderter Stand. Freigabe zurückgenommen.");
  if (!e.proposal) return fail("Zuerst den Stand prüfen.");
  // Stays none for a release. Otherwise the link is rebuilt from the inputs, so an edit made after
  // the proposal shows up as a mismatch in commit_link_approval.
  std::optional<profil::Link> current;
  if (e.proposal->proposed) {
    auto link = build_link_from_inputs(e.link, e.offset_texts);
    if (!link) return std::unexpected(link.error());
    current = std::move(*link);
  }
  if (auto ok = commit_link_approval(*e.proposal, s, current); !ok) return ok;
  if (!e.proposal->proposed) {
    app::show_status_notice(s, "Verknüpfung gelöst. Alle Ausgangskörper sind wieder einzeln sichtbar.", 0);
  } else {
    // Sums what remains of all targets: 1.2 and 0.8 cubic metres are announced as 2. Without a
    // result the sum stays 0.
    double net = 0;
    if (e.proposal->proposed_result)
      for (const TargetResult& t : e.proposal->proposed_result->targets) net += t.volume_after;
    app::show_status_notice(s,
                            e.proposal->proposed->name + " · " + format_cubic_metres(net) +
                                " netto · Strg+Z nimmt die ganze Änderung zurück.",
                            0);
  }
  // Set only after the commit; on failure the editor stays open with its proposal.
  e.finished = true;
  return {};
}

bool link_editor_untouched(const LinkEditorState& e) {
  // Task text counts as unsaved work only during the order stage, and white space alone does not
  // count.
  return e.link == e.opening_link && e.offset_texts == e.opening_texts && e.added.bodies.empty() &&
         e.added.sketches.empty() && !e.order_job && !outside_check_open(e) && !e.proposal &&
         !e.pending_order && !e.dictation &&
         (!e.order_stage || grundlage::text::trim_white_space(e.task).empty());
}

// Anything that would be lost parks the change in pending_action instead of carrying it out.
void request_link_page_change(LinkEditorState& e, const app::EditorState& s, LinkPageChange change) {
  if (link_editor_untouched(e))
    perform_link_page_change(e, s, std::move(change));
  else
    e.pending_action = std::move(change);
}

// The change is taken by value because it may come from pending_action, which is emptied first.
void perform_link_page_change(LinkEditorState& e, const app::EditorState& s, LinkPageChange change) {
  e.pending_action.reset();
  using Kind = LinkPageChange::Kind;
  switch (change.kind) {
    case Kind::open_link:
    case Kind::new_link:
    case Kind::shaft_example: {
      // Opened beside the present editor, so a failure costs no edits and only sets the status.
      auto opened =
          open_link_editor(s,
                           change.kind == Kind::open_link ? std::optional(change.key) : std::nullopt,
                           change.kind == Kind::shaft_example);
      if (!opened) {
        e.status = opened.error().text;
        return;
      }
      // Job and release belong to the state about to be replaced, so both are ended before the
      // assignment.
      drop_link_order_job(e);
      reset_outside_check(e);
      e = std::move(*opened);
      return;
    }
    case Kind::new_body:
      e.open_bodies_window = true;
      e.finished = true;
      return;
    case Kind::close:
      e.finished = true;
      return;
  }
}

}  // namespace ortval::profilbau
