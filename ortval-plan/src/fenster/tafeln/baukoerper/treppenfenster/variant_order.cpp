/*
 * Turns a landing stair and a written order into one request to the local model and brings back
 * measures or an error text. start_stair_variant_job builds the JSON context on the caller's
 * thread and hands it with the service handle to a background job. There the worker starts the
 * service if needed, looks up the model, posts the chat and reads the answer, and the first
 * failing step ends the chain. The job works on its own context, so it shares no stair data with
 * the window.
 */
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/variant_order.hpp"

#include <chrono>
#include <cmath>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::baukoerper {
namespace json = grundlage::json;

namespace {

constexpr std::string_view system_prompt =
    "Erzeuge Eingabemaße für eine Treppenvariante. Beachte den Auftrag exakt. Verwende für nicht genannte "
    "Maße "
    "den Bestand. Die Steigungen zählen über beide Läufe zusammen. Maße in ganzen Millimetern. Das Podest "
    "muss "
    "mindestens so breit wie der Lauf sein. form ist L, U oder beide. Der CAD-Kern berechnet danach "
    "Geometrie "
    "und Konflikte.";

// A width of 0.2654 m becomes 265.0; the value stays a double, and whole numbers are what the
// prompt speaks of.
double millimetres(double metres) {
  return std::round(metres * 1000.0);
}  // halves away from zero

json::Value answer_schema() {
  // The storey height goes out with the context but has no property here, so the model can read it
  // and not answer with it.
  json::Object properties{
      {"form", json::Object{{"type", "string"}, {"enum", json::Array{"L", "U", "beide"}}}}};
  for (const char* key : {"steigungen", "auftritt_mm", "breite_mm", "freiraum_mm", "podest_mm"})
    properties.emplace(key, json::Object{{"type", "integer"}});
  // All six names must appear in "required" as well, otherwise an answer could leave out a
  // measure.
  return json::Object{
      {"type", "object"},
      {"properties", std::move(properties)},
      {"required", json::Array{"form", "steigungen", "auftritt_mm", "breite_mm", "freiraum_mm", "podest_mm"}},
      {"additionalProperties", false}};
}

}  // namespace

json::Value stair_variant_context(const Turn& t, double rise_height, std::string_view order) {
  json::Object bestand{{"form", t.form == TurnForm::L ? "L" : "U"},
                       {"steigungen", static_cast<std::uint64_t>(t.count)},
                       {"auftritt_mm", millimetres(t.going)},
                       {"breite_mm", millimetres(t.width)},
                       {"freiraum_mm", millimetres(t.head)},
                       {"podest_mm", millimetres(t.landing)},
                       {"geschosshoehe_mm", millimetres(rise_height)}};
  // Trimming comes before the cut, so leading blanks do not use up the 640 characters. The cut
  // counts code points and therefore does not split an umlaut.
  return json::Object{
      {"auftrag",
       std::string(grundlage::text::prefix_code_points(grundlage::text::trim_white_space(order), 640))},
      {"bestand", std::move(bestand)}};
}

json::Value stair_variant_request(std::string_view model, const json::Value& context) {
  return lokal::measure_role_request(
      model, 250, "Podesttreppe", answer_schema(), system_prompt, json::write(context));
}

grundlage::Result<agent::TurnMeasures> read_stair_variant_answer(const json::Value& reply) {
  const std::string* content = lokal::answer_content(reply);
  if (!content) return grundlage::fail("Keine Antwort des lokalen Modells.");
  auto measures = agent::read_turn_measures(*content);
  // The form is checked again here because the schema is a demand on the model, not a proof of
  // what came back. Unreadable measures and an unknown form share one message.
  if (!measures || (measures->form != "L" && measures->form != "U" && measures->form != "beide"))
    return grundlage::fail("Der Vorschlag enthält ungültige Maße.");
  return *measures;
}

grundlage::Result<agent::TurnMeasures> ask_model_for_stair_variant(const json::Value& context,
                                                                   lokal::SharedLocalModelService service) {
  // Started for this request only: released when it ends, never handed to the editor.
  if (auto ok = lokal::start_local_model_if_needed(service); !ok) return std::unexpected(ok.error());
  // The handle is dereferenced here, so the start above has to come first and succeed.
  const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);
  // One deadline covers both calls below: if finding the model takes 10 s, the chat has 230 s
  // left. Starting the service is not counted in it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  auto model = lokal::endpoint_model(endpoint, deadline, "Kein lokales Modell geladen.");
  if (!model) return std::unexpected(model.error());
  auto reply = lokal::post_local_chat(endpoint.port, stair_variant_request(*model, context), deadline);
  if (!reply) return std::unexpected(reply.error());
  return read_stair_variant_answer(*reply);
}

// Folds the result into the variant: measures on success, otherwise the error's text, so the
// window gets a message it can show.
VariantOutcome run_stair_variant_worker(const json::Value& context, lokal::SharedLocalModelService service) {
  auto measures = ask_model_for_stair_variant(context, std::move(service));
  if (!measures) return std::move(measures.error().text);
  return std::move(*measures);
}

std::optional<VariantJob> start_stair_variant_job(lokal::SharedLocalModelService service, const Turn& edited,
                                                  double rise_height, std::string_view order) {
  // The captured context is built before the job starts, so later edits to the stair or the order
  // do not reach the running request. The lambda is mutable because it moves the service handle
  // out when it runs.
  auto started = grundlage::job_runner().start(
      "Plan · Podest",
      [context = stair_variant_context(edited, rise_height, order), service = std::move(service)]() mutable {
        return run_stair_variant_worker(context, std::move(service));
      });
  if (!started) return std::nullopt;
  return VariantJob{std::move(*started)};
}

}  // namespace ortval::baukoerper
