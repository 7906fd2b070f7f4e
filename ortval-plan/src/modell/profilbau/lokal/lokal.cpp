/*
 * Lets a local chat model match the measures in an order text to the parameters of a body, then
 * rebuilds the body request from that match. The model returns positions in a numbered list, not
 * values, so the measures themselves are taken from the text. run_body_model_order drives the
 * steps: ask_model_for_body_measures numbers the measures and builds the schema, and
 * evaluate_body_model_reply applies the returned positions to the same text and form. The first
 * error ends the order.
 */
#include "ortval-plan/src/modell/profilbau/lokal/lokal.hpp"

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/profilbau/auftrag/auftrag.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::profilbau {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

constexpr std::string_view kSystem =
    "Ordne aus einem deutschen oder italienischen Auftrag die nummerierten Maße den passenden Schlüsseln zu. "
    "Antworte mit der Positionsnummer 1, 2 usw., niemals mit dem Wert. Jede Positionsnummer genau einmal "
    "zuweisen. 0 bedeutet unverändert. x und y sind bei der Extrusion der seitliche Versatz des oberen "
    "Profils, "
    "bei der Drehung die Lage der Achse. Bei Unklarheit, Widerspruch oder anderen Aufgaben alle Indizes 0. "
    "Nur "
    "JSON.";
// Indexed by form.motion.index(), as are the rows of kAccepts; both must follow the order of the
// motion alternatives.
constexpr const char* kKindNames[] = {"Extrusion", "Drehung", "Profilführung"};
// Column k belongs to kMeasureKeys[k], so reordering the keys means reordering the columns. A
// false entry leaves 0, "unchanged", as the sole value the schema allows.
constexpr bool kAccepts[3][8] = {
    {true, true, true, true, false, false, false, false},
    {true, false, true, true, true, true, true, false},
    {true, false, false, false, false, false, false, true},
};

}  // namespace

// `kind` indexes both tables unchecked and must be 0, 1 or 2.
grundlage::Result<json::Value> ask_model_for_body_measures(std::string_view text, std::string_view model,
                                                           std::size_t kind) {
  auto measures = extract_numbered_measures(text);
  if (!measures) return std::unexpected(measures.error());
  json::Object properties;
  json::Array required;
  for (std::size_t k = 0; k < kMeasureKeys.size(); ++k) {
    // With three measures in an extrusion, the first four keys accept 0 to 3 and the other four
    // only 0.
    const std::uint64_t most = kAccepts[kind][k] ? measures->size() : 0;
    properties.emplace(std::string(kMeasureKeys[k]),
                       json::Object{{"type", "integer"}, {"minimum", std::uint64_t{0}}, {"maximum", most}});
    required.push_back(std::string(kMeasureKeys[k]));
  }
  json::Object schema{{"type", "object"},
                      {"properties", std::move(properties)},
                      {"required", std::move(required)},
                      {"additionalProperties", false}};
  std::string user = std::string(kKindNames[kind]) + " · ";
  // Numbered from the same list that sets the schema's maximum, so each offered position has a
  // valid index.
  const auto numbered = number_measures_for_prompt(*measures);
  for (std::size_t i = 0; i < numbered.size(); ++i) user += (i ? ", " : "") + numbered[i];
  user += "\n";
  user += text;
  return lokal::measure_role_request(model, 250, "Koerpermasse", std::move(schema), kSystem, user);
}

grundlage::Result<void> check_order_cancelled(const grundlage::CancelFlag& cancel) {
  if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return fail("Auftrag verworfen.");
  return {};
}

grundlage::Result<profil::koerper::Origin> evaluate_body_model_reply(std::string_view text,
                                                                     std::string_view model,
                                                                     const json::Value& answer,
                                                                     const geometriekern::Form& form) {
  const json::Value* choice = lokal::first_choice(answer);
  const json::Value* finish = lokal::json_member(choice, "finish_reason");
  // A missing reason, one that is not text and one other than "stop" all count as incomplete,
  // since the JSON may have been cut off.
  if (!finish || !finish->get<std::string>() || *finish->get<std::string>() != "stop")
    return fail("Modellantwort ist unvollständig.");
  const std::string* content = lokal::answer_content(answer);
  if (!content || content->size() > 4096) return fail("Das Modell lieferte keine gültige Zuordnung.");
  auto read = json::read<agent::Assignment>(*content);
  if (!read) return fail("Antwort enthält kein vollständiges Maßschema.");
  // Filled by position, not by name: the order of these lines has to follow the layout of
  // Assignment.
  const Assignment numbers{read->unterkante,
                           read->hoehe,
                           read->x,
                           read->y,
                           read->innenradius,
                           read->startwinkel,
                           read->drehwinkel,
                           read->versatz};
  // Positions mean something only together with the text they were numbered from, so `text` must
  // be the one used for the request.
  auto request = apply_measure_assignment(form, text, numbers);
  if (!request) return std::unexpected(request.error());
  // Keeps the order text, model name, starting form and positions beside the result, so
  // verify_body_origin can work from the origin alone.
  profil::koerper::Origin origin{std::string(text), std::string(model), form, *request, numbers};
  if (auto ok = verify_body_origin(origin); !ok) return std::unexpected(ok.error());
  return origin;
}

// `form`, `text` and `cancel` are references used across blocking calls; the caller must keep them
// alive and leave the form and text unchanged until the return.
BodyModelResult run_body_model_order(const geometriekern::Form& form, lokal::SharedLocalModelService service,
                                     const std::string& text, const grundlage::CancelFlag& cancel) {
  if (auto measures = extract_numbered_measures(text); !measures) return std::unexpected(measures.error());
  if (auto ok = lokal::start_local_model_if_needed(service); !ok) return std::unexpected(ok.error());
  auto endpoint = lokal::local_model_name(*service);
  // One end time covers both the model lookup and the chat, so a slow lookup shortens the time
  // left for the answer; starting the service is not counted.
  const auto deadline = std::chrono::steady_clock::now() + kBodyOrderDeadline;
  if (auto c = check_order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto named = lokal::endpoint_model(endpoint, deadline, "Kein lokales Modell.");
  if (!named) return std::unexpected(named.error());
  endpoint.model = std::move(*named);
  // The form's current motion picks which keys the model may fill.
  auto request = ask_model_for_body_measures(text, endpoint.model, form.motion.index());
  if (!request) return std::unexpected(request.error());
  if (auto c = check_order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto answer = lokal::post_local_chat(endpoint.port, *request, deadline);
  if (!answer) return std::unexpected(answer.error());
  // A cancellation that arrived while the model was answering drops the reply before it is
  // evaluated.
  if (auto c = check_order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto origin = evaluate_body_model_reply(text, endpoint.model, *answer, form);
  if (!origin) return std::unexpected(origin.error());
  // Only a successful order hands the service back to the caller for reuse.
  return BodyModelOutcome{std::move(service), std::move(*origin)};
}

}  // namespace ortval::profilbau
