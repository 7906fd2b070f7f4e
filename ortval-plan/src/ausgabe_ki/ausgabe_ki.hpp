#pragma once
// The plan output order: one free-text sentence read by the local model into the four output settings
// (language, sheet, scale, index) as strict JSON, on a worker thread, and the answer mapped onto a copy of
// the project's Meta.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/agent/antworten.hpp"
#include "ortval-plan/src/ausgabe/meta.hpp"
#include "ortval-plan/src/lokal/dienst.hpp"

namespace ortval::ausgabe_ki {

using Reply = agent::ausgabe::Reply;

inline constexpr std::string_view output_system_text =
    "Du bereitest eine Planausgabe vor. Lies Sprache, Blatt, Maßstab und Revisionsindex aus dem Auftrag und gib "
    "diese vier Werte als JSON aus. Unveränderte Felder aus Bestand übernehmen. lang ist der Sprachcode DE IT EN "
    "oder FR, paper ist das Format A3 A2 oder A1. scale ist der ganzzahlige Nenner des Maßstabs. revision ist nur "
    "die neue Indexbezeichnung ohne Präfix. Beispiel: Index D ergibt D.";

// The chat request "Planausgabe" with the order and the current values as "bestand".
grundlage::json::Value build_output_request(std::string_view model, std::string_view order, const ausgabe::Meta& meta);
// The answer's content read as one Reply, or "Ungültiger Ausgabevorschlag.".
grundlage::Result<Reply> read_output_reply(std::string_view content);
// One request under a 250 s deadline; an empty model name asks the service for its first model.
grundlage::Result<Reply> request_output_settings(std::uint16_t port, std::string_view model, std::string_view order,
                                                 const ausgabe::Meta& meta);

using OutputResult = grundlage::Result<Reply>;
struct OutputOrderJob {
  std::string order;
  ausgabe::Meta meta;
  lokal::SharedLocalModelService service;  // none: the worker starts one and hands it back
  grundlage::OneShot<lokal::SharedLocalModelService>::Sender service_back;
  grundlage::OneShot<OutputResult>::Sender result;
  std::function<void()> wake;
};
// Worker body; sends exactly one result and asks for a repaint.
void run_output_order(OutputOrderJob job);

// The answer on a copy of `meta`: codes matched ignoring ASCII case, the scale among 20, 50, 100, 200, the
// project header check, and a change at all.
grundlage::Result<ausgabe::Meta> apply_output_reply(const Reply& reply, const ausgabe::Meta& meta);

}  // namespace ortval::ausgabe_ki
