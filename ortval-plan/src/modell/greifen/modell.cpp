/*
 * Has a local chat model assign the numbered measures of an order to the five fields.
 * request_opening_positions builds the question and a JSON schema for the answer,
 * check_opening_order_reply reads the numbers back, and run_local_opening_order carries out the
 * exchange. The model returns positions, never lengths; the values come from the parsed text, and
 * apply_opening_positions checks the assignment against it.
 */
#include "ortval-plan/src/modell/greifen/modell.hpp"

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::greifen {

namespace json = grundlage::json;
using grundlage::fail;

namespace {

// One list feeds both the schema's properties and its required names, so they cannot drift apart.
// The spelling must match what agent::read_positions expects.
constexpr std::array<const char*, role_count> field_names = {
    "breite", "lage", "unterkante", "oberkante", "hoehe"};

// The rules asked for here, such as using each number once, are not left to the model:
// apply_opening_positions enforces them on the answer.
constexpr std::string_view system_prompt =
    "Ordne die nummerierten Maße einer Wandöffnung zu. Die Felder im JSON enthalten die NUMMER einer Angabe, "
    "oder 0 "
    "wenn für dieses Feld kein Maß genannt wird. Jede Nummer genau einmal. breite ist die waagrechte "
    "Öffnungsweite, "
    "lage der Abstand des Bezugspunkts entlang der Wand, unterkante ist Brüstung oder Schwelle über dem "
    "Geschoss, "
    "oberkante die obere Öffnungshöhe über dem Geschoss, hoehe ist die senkrechte Ausdehnung der Öffnung. "
    "Soll ein "
    "vorhandenes Maß bleiben und wird dafür kein Wert angegeben, setze 0. Bei Unklarheit sind alle Antworten "
    "0.";

}  // namespace

json::Value required_fields_json() {
  json::Array out;
  for (const char* name : field_names) out.emplace_back(name);
  return out;
}

grundlage::Result<json::Value> request_opening_positions(std::string_view text, std::string_view model) {
  auto parsed = parse_opening_order(text);
  if (!parsed) return std::unexpected(parsed.error());
  json::Array allowed;
  // The enum runs from 0 to the number of measures: two measures allow 0, 1 and 2, where 0 means
  // that the field is not named.
  for (std::size_t n = 0; n <= parsed->values.size(); ++n)
    allowed.emplace_back(static_cast<std::uint64_t>(n));
  json::Object properties;
  for (const char* name : field_names)
    properties[name] = json::Object{{"type", "integer"}, {"enum", allowed}};
  json::Value schema = json::Object{{"type", "object"},
                                    {"properties", std::move(properties)},
                                    {"required", required_fields_json()},
                                    {"additionalProperties", false}};
  std::string user(text);
  user += "\n\n";
  // The same numbering as in ParsedOpeningOrder, so an answer of 2 leads back to values[1].
  const auto lines = numbered_measure_lines(parsed->values);
  for (std::size_t i = 0; i < lines.size(); ++i) user += (i ? "\n" : "") + lines[i];
  user += "\n\nWelche Nummern gehören zu den Maßen?";
  return lokal::measure_role_request(model, 340, "Oeffnungsmasse", std::move(schema), system_prompt, user);
}

grundlage::Result<OpeningOrder> check_opening_order_reply(const json::Value& reply, const std::string& text,
                                                          const std::string& source, const Size& size,
                                                          Anchor anchor, Hold hold) {
  // An answer cut off by the token limit does not finish with "stop" and is refused before its
  // content is read.
  const json::Value* finish = lokal::json_member(lokal::first_choice(reply), "finish_reason");
  if (!finish || !finish->get<std::string>() || *finish->get<std::string>() != "stop")
    return fail("Modellantwort ist unvollständig.");
  const std::string* content = lokal::answer_content(reply);
  if (!content || content->size() > 1024) return fail("Keine eindeutige Antwort.");
  // The codec refuses a missing, doubled, unknown or out-of-range member.
  auto p = agent::read_positions(*content);
  if (!p) return fail("Erwartet werden nur die Maßnummern der Öffnung.");
  // Members are passed in the order of Role, as Numbers is indexed by it. source records the
  // model's name in the order.
  return apply_opening_positions(
      text, source, size, anchor, hold, Numbers{p->breite, p->lage, p->unterkante, p->oberkante, p->hoehe});
}

// A null flag means that the order cannot be cancelled.
grundlage::Result<void> check_order_cancelled(const grundlage::CancelFlag& cancel) {
  if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return fail("Auftrag verworfen.");
  return {};
}

// Checks the cancel flag between steps only; it is not handed to the calls that wait, so a cancel
// during the chat takes effect once that call returns. On failure the result carries just the
// error, not the service.
OpeningModelResult run_local_opening_order(lokal::SharedLocalModelService service, const std::string& text,
                                           const Size& size, Anchor anchor, Hold hold,
                                           const grundlage::CancelFlag& cancel) {
  // A trial run with a placeholder name: a text the parser refuses gets its message before a model
  // service is started.
  if (auto dry = request_opening_positions(text, "local"); !dry) return std::unexpected(dry.error());
  if (auto c = check_order_cancelled(cancel); !c) return std::unexpected(c.error());
  if (auto ok = lokal::start_local_model_if_needed(service); !ok) return std::unexpected(ok.error());
  auto endpoint = lokal::local_model_name(*service);
  // Set after the service has started, so the start does not use up the time. Finding the model's
  // name and the chat share this one deadline.
  const auto deadline = std::chrono::steady_clock::now() + opening_order_deadline;
  if (auto c = check_order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto named = lokal::endpoint_model(endpoint, deadline, "Kein lokales Modell.");
  if (!named) return std::unexpected(named.error());
  endpoint.model = std::move(*named);
  // Built again because the model's real name is known only now.
  auto request = request_opening_positions(text, endpoint.model);
  if (!request) return std::unexpected(request.error());
  if (auto c = check_order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto reply = lokal::post_local_chat(endpoint.port, *request, deadline);
  if (!reply) return std::unexpected(reply.error());
  // Drops an answer that arrived after the user gave up the order.
  if (auto c = check_order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto order = check_opening_order_reply(*reply, text, endpoint.model, size, anchor, hold);
  if (!order) return std::unexpected(order.error());
  return OpeningModelOutcome{std::move(service), std::move(*order)};
}

}  // namespace ortval::greifen
