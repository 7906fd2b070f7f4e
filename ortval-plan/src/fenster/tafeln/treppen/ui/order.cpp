/*
 * Turns a stair design and its order text into one chat request for the local model, posts it, and
 * reads the reply back as an `agent::Answer`. The translating function is the whole chain;
 * building the request and reading the reply are its steps and can also be called alone. No state
 * is kept between calls, and each failure comes back as a result with its message instead of an
 * answer.
 */
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order.hpp"

#include <cmath>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::treppen {
namespace json = grundlage::json;

namespace {

constexpr std::string_view system_prompt =
    "Übersetze den Treppenauftrag in JSON. steigungen ist die gewünschte Anzahl der Steigungen, luft_mm das "
    "angestrebte senkrechte freie Maß über dem letzten überdeckten Auftritt in Millimetern. Nutze bei "
    "fehlenden "
    "Werten den Bestand. Die Öffnung berechnet der CAD-Kern. frage ist eine kurze offene Detailfrage für den "
    "Planer zum Übergang zwischen oberster Trittstufe und Bodenbelag am Austritt. Keine Maße wiederholen, "
    "keine "
    "Normen oder Zusagen.";

double millimetres(double metres) {
  return std::round(metres * 1000.0);  // halves away from zero
}

// The three keys must keep the names the system prompt uses. All are required and no others are
// allowed.
json::Value answer_schema() {
  return json::Object{{"type", "object"},
                      {"properties",
                       json::Object{{"steigungen", json::Object{{"type", "integer"}}},
                                    {"luft_mm", json::Object{{"type", "integer"}}},
                                    {"frage", json::Object{{"type", "string"}}}}},
                      {"required", json::Array{"steigungen", "luft_mm", "frage"}},
                      {"additionalProperties", false}};
}

}  // namespace

json::Value stair_order_request(std::string_view model, const treppe::StairDesign& d) {
  const auto& ref = d.reference;
  const double height = ref.clear + ref.upper.slab + ref.upper.finish;
  // `luft_mm` and `steigungen` carry the same names and units as in the answer, so the model can
  // copy them when the order leaves one out. With 2.5 m clear, a 0.2 m slab and 0.15 m finish,
  // `hoehe_mm` is 2850.
  json::Object bestand{{"hoehe_mm", millimetres(height)},
                       {"lauf_mm", millimetres(bezug::stair_run_length(d.current))},
                       {"luft_mm", millimetres(d.clear_target)},
                       {"steigungen", static_cast<std::uint64_t>(d.current.rises)}};
  // The user message is itself JSON text, so quotes or line breaks in the task stay inside the
  // `auftrag` string.
  const std::string user =
      json::write(json::Value(json::Object{{"auftrag", d.task}, {"bestand", std::move(bestand)}}));
  return lokal::measure_role_request(model, 230, "Treppe", answer_schema(), system_prompt, user);
}

grundlage::Result<agent::Answer> read_stair_answer(const json::Value& reply) {
  const std::string* content = lokal::answer_content(reply);
  if (!content) return grundlage::fail("Antwort fehlt.");
  auto answer = agent::read_stair_answer(*content);
  if (!answer) return grundlage::fail("Treppenauftrag nicht lesbar. Bitte erneut versuchen.");
  return *answer;
}

grundlage::Result<agent::Answer> translate_stair_order(std::uint16_t port, std::string model,
                                                       const treppe::StairDesign& snapshot) {
  // One deadline covers both calls: a model listing that takes 5 s leaves 235 s for the chat.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  if (model.empty()) {
    auto listed = lokal::first_listed_model(port, deadline);
    if (!listed) return std::unexpected(listed.error());
    // The listing can succeed and still name no model, hence the second test and the double
    // dereference below.
    if (!*listed) return grundlage::fail("Kein Modell verfügbar.");
    model = **listed;
  }
  auto reply = lokal::post_local_chat(port, stair_order_request(model, snapshot), deadline);
  if (!reply) return std::unexpected(reply.error());
  return read_stair_answer(*reply);
}

}  // namespace ortval::treppen
