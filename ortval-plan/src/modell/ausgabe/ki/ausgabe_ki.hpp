#pragma once
// The plan output order: one free-text sentence read by the local model into the four output settings
// (language, sheet, scale, index) as strict JSON, on a worker thread, and the answer mapped onto a copy of
// the project's Meta.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/modell/lokal/uebergabe.hpp"

namespace ortval::ausgabe_ki {

using Reply = agent::ausgabe::Reply;

inline constexpr std::string_view output_system_text =
    "Du bereitest eine Planausgabe vor. Lies Sprache, Blatt, Maßstab und Revisionsindex aus dem Auftrag und "
    "gib "
    "diese vier Werte als JSON aus. Unveränderte Felder aus Bestand übernehmen. lang ist der Sprachcode DE "
    "IT EN "
    "oder FR, paper ist das Format A3 A2 oder A1. scale ist der ganzzahlige Nenner des Maßstabs. revision "
    "ist nur "
    "die neue Indexbezeichnung ohne Präfix. Beispiel: Index D ergibt D.";

// The chat request "Planausgabe" with the order and the current values as "bestand".
grundlage::json::Value build_output_request(std::string_view model, std::string_view order,
                                            const ausgabe::Meta& meta);
// The answer's content read as one Reply, or "Ungültiger Ausgabevorschlag.".
grundlage::Result<Reply> read_output_reply(std::string_view content);
// One request under a 250 s deadline; an empty model name asks the service for its first model.
grundlage::Result<Reply> request_output_settings(std::uint16_t port, std::string_view model,
                                                 std::string_view order, const ausgabe::Meta& meta);

using OutputResult = grundlage::Result<Reply>;
struct OutputOrderJob {
  std::string order;
  ausgabe::Meta meta;
  lokal::SharedLocalModelService service;  // none: the worker starts one and hands it back
  lokal::ServiceHandOver::Sender service_back;
};
// The job's work: the answer, after a started service has been handed back.
OutputResult run_output_order(OutputOrderJob job);

// The answer on a copy of `meta`: codes matched ignoring ASCII case, the scale among 20, 50, 100, 200, the
// project header check, a change at all, and every storey's floor-plan sheet composed with the new settings
// (`working` is the active storey's item list).
grundlage::Result<ausgabe::Meta> apply_plan_output_reply(const Reply& reply, const ausgabe::Meta& meta,
                                                         const gebaeude::Items& working,
                                                         const projekt::Book& model);

// One output order from sending to its proposal, kept by the editor beside the output panel.
struct OutputOrderRun {
  grundlage::Job<OutputResult> result;  // while the worker runs
  std::optional<lokal::ServiceHandOver::Receiver> service_back;
  std::string order;
  std::optional<std::pair<projekt::Book, gebaeude::Items>> snapshot;  // the plan when the order was sent
  ausgabe::Meta base;  // the output settings the order was sent with
  std::chrono::steady_clock::time_point started;
  bool running() const { return result.active(); }
};

// Starts `run_output_order` as a job on `runner` with the order, a copy of `meta` and the owner's service
// (none: the worker starts one and hands it back), and keeps the plan as it is now. Refused while one runs
// or when no thread can be started; nothing is kept then.
grundlage::Result<void> start_output_order(grundlage::JobRunner& runner, OutputOrderRun& run,
                                           std::string order, const ausgabe::Meta& meta,
                                           const projekt::Book& model, const gebaeude::Items& working,
                                           lokal::SharedLocalModelService service);

// Drops the running order: its job and the hand-over of its service are released, so its answer is
// never read and a worker still waiting for the model stops without asking; nothing when none runs.
void drop_output_order(OutputOrderRun& run);

struct OutputProposal {
  ausgabe::Meta meta;  // the proposal, as it came from the model
  std::string order;
  std::pair<projekt::Book, gebaeude::Items> snapshot;
  ausgabe::Meta base;  // the settings the order was sent with
};
// Once per frame, after the runner's round: a handed-back service becomes the owner's; the worker's answer is
// mapped onto the current
// settings (`apply_plan_output_reply`). Nothing while the worker runs (`repaint_after` then asks for a frame)
// or when no order runs.
std::optional<grundlage::Result<OutputProposal>> take_output_order(
    OutputOrderRun& run, lokal::SharedLocalModelService& owner, const ausgabe::Meta& current,
    const gebaeude::Items& working, const projekt::Book& model,
    const std::function<void(std::chrono::milliseconds)>& repaint_after = {});

}  // namespace ortval::ausgabe_ki
