/*
 * Turns an order in words into an offer and the offer into the draft. A free text is checked,
 * given to a worker job and polled once per frame; its answer lands in `proposal`, and
 * `adopt_offer` builds the draft's shape from it. The dictation flag, the running order and the
 * waiting proposal together lock the order line, so one of them has to end before new input is
 * taken. An answer counts only if the order text is still the one it was asked for.
 */
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/auftrag/ursprung.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::profil::bearbeitung {
namespace {

using grundlage::fail;
using lokal_auftrag::ProfileOrderResult;

// Sets the job's flag and drops the editor's hold on it.
void drop_running_order(ProfileEditor& e) {
  // The flag has to be set before the reset, because afterwards the editor no longer has the job
  // to cancel.
  if (e.running_order && e.running_order->answer) e.running_order->answer->cancel();
  e.running_order.reset();
}

}  // namespace

bool order_input_enabled(const ProfileEditor& e) {
  return !e.dictation_running && !e.running_order && !e.proposal;
}

bool model_order_enabled(const ProfileEditor& e) {
  return order_input_enabled(e) && !is_extension_command(e.order_text);
}

std::string model_order_note(const ProfileEditor& e) {
  if (is_extension_command(e.order_text))
    return "Den Anbau mit Maßauftrag lesen direkt prüfen. Für die freie Sprache zuerst ein Rechteck mit "
           "Schacht "
           "wählen.";
  return "Nur der Text geht an den lokalen Sprachdienst. Er ordnet Anfang, Abmessungen und Schacht zu. Maße "
         "und "
         "Flächen prüft der CAD-Kern.";
}

std::string running_order_text(const ProfileEditor& e, std::chrono::steady_clock::time_point now) {
  // Without a running order the start equals `now`, which gives 0 s. Whole seconds are cut, not
  // rounded, so 12.9 s shows as 12 s, and a start later than `now` is held at 0.
  const auto started = e.running_order ? e.running_order->started : now;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started).count();
  return "Lokale KI · " + std::to_string(seconds < 0 ? 0 : seconds) + " s";
}

void start_model_order(ProfileEditor& e, const app::EditorState& state) {
  // The request is built only to learn whether the text is refused. This comes before anything is
  // cleared, so a refused text leaves a running order and a waiting offer alone.
  if (auto request = lokal_auftrag::build_profile_order_request(e.order_text, "local"); !request) {
    e.status_text = request.error().text;
    return;
  }
  e.status_text.clear();
  e.notice_text.clear();
  e.proposal.reset();
  drop_running_order(e);
  // The worker captures its own service and text and no reference to the editor, which goes on
  // changing while the job runs.
  auto job = grundlage::job_runner().start(
      "Profilauftrag",
      [service = state.session.local_model, text = e.order_text](const grundlage::CancelFlag& cancel) {
        return lokal_auftrag::ask_model_for_rectangle_profile(service, text, cancel);
      });
  if (!job) {
    // An exhausted system: the order is not started, and the section stays ready for input.
    e.status_text = job.error().text;
    return;
  }
  e.running_order = RunningOrder{std::make_shared<grundlage::Job<ProfileOrderResult>>(std::move(*job)),
                                 std::chrono::steady_clock::now()};
}

void stop_model_order(ProfileEditor& e) {
  drop_running_order(e);
  e.notice_text = "Späte Antworten werden verworfen.";
}

bool poll_profile_order(ProfileEditor& e, app::Session& state) {
  if (!e.running_order) return false;
  if (!e.running_order->answer) return true;  // held without a job: it never answers
  std::optional<ProfileOrderResult> got;
  const grundlage::JobPoll poll = e.running_order->answer->poll(got);
  if (poll == grundlage::JobPoll::running) return true;
  // Every outcome below ends the order, so the hold is dropped once here; the result already lies
  // in `got`.
  drop_running_order(e);
  if (poll == grundlage::JobPoll::interrupted) {
    e.status_text = "Lokaler Auftrag wurde unterbrochen.";
    return false;
  }
  // `got` is read without a test for emptiness, which relies on the poll filling it in every state
  // except running and interrupted.
  if (!*got) {
    e.status_text = got->error().text;
    return false;
  }
  // One character typed into the order line during the wait is enough to drop the answer.
  if ((*got)->origin.task != e.order_text || e.model_changed) {
    e.status_text = "Auftrag oder Zeichnung geändert. Antwort verworfen.";
    return false;
  }
  // The service the worker ended with is written back to the session only together with an
  // accepted answer.
  state.local_model = std::move((*got)->service);
  e.proposal = std::move((*got)->origin);
  e.fit_view_requested = true;
  e.side_panel_shown = true;
  e.order_mode = true;
  e.status_text.clear();
  return false;
}

void take_dictation_result(ProfileEditor& e, const grundlage::Result<std::string>& result) {
  e.dictation_running = false;
  e.proposal.reset();
  if (!result) {
    e.status_text = result.error().text;
    return;
  }
  // The space keeps dictated words apart from typed ones: "Schacht" and "1300 mm" become "Schacht
  // 1300 mm". An empty line gets no leading space.
  if (!grundlage::text::trim_white_space(e.order_text).empty()) e.order_text += ' ';
  e.order_text += *result;
  e.notice_text = "Diktat prüfen und Auswertung wählen.";
}

bool start_order_dictation(ProfileEditor& e, app::EditorState& s, const app::WindowCalls& calls) {
  if (!order_input_enabled(e) || s.session.dictation) return false;
  // Both must hold, the start reporting success and the session's slot being filled; otherwise the
  // flag would lock the order line for a dictation that never reports.
  e.dictation_running = app::start_dictation(s, calls, false) && s.session.dictation != nullptr;
  return e.dictation_running;
}

void take_profile_dictation(ProfileEditor& e, app::Session& s) {
  if (!e.dictation_running) return;
  // The slot may have gone elsewhere (the dialog was reopened or the frame dropped it): nothing will arrive.
  if (auto message = app::take_asked_dictation(s)) take_dictation_result(e, *message);
}

grundlage::Result<void> adopt_offer(ProfileEditor& e) {
  if (auto allowed = check_edit_allowed(e); !allowed) return allowed;
  if (!e.proposal) return fail("Kein Angebot.");
  // The refusals all come before the first write to the draft, so a failed adoption leaves draft
  // and offer as they were.
  if (auto checked = check_order_origin(*e.proposal); !checked) return checked;
  auto profile = build_profile_from_recipe(e.proposal->recipe);
  if (!profile) return std::unexpected(profile.error());
  ProfileDraft before = snapshot_draft(e);
  e.draft.outside = std::move(profile->outside);
  e.draft.holes = std::move(profile->holes);
  e.draft.pending_points.clear();
  e.draft.selection = skizze::EdgeSelection{0, 0};
  e.draft.active_contour = 0;
  e.draft.tool = SketchTool::Select;
  // The height has to be read before the next statement moves the proposal away. A recipe without
  // placement keeps the draft's height.
  if (e.proposal->recipe.placement) e.draft.z = e.proposal->recipe.placement->z;
  e.draft.origin = std::move(*e.proposal);
  e.proposal.reset();
  e.order_mode = false;
  e.side_panel_shown = false;
  e.fit_view_requested = true;
  // Comes last, because it compares the old draft with the finished one and then rebuilds the
  // values derived from it.
  push_history_step(e, std::move(before));
  return {};
}

void discard_offer(ProfileEditor& e) {
  e.proposal.reset();
  e.fit_view_requested = true;
}

}  // namespace ortval::profil::bearbeitung
