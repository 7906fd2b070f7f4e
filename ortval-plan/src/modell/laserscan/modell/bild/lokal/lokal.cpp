/*
 * Asks the local language model to sort one wall gap into window, door, hidden or open. The
 * draft's measures and the edges become a chat request with a fixed answer schema; the model
 * service is started if needed, its model name is looked up, and the reply is parsed into a Reply.
 * Cancellation is tested between these steps, and a failure in any of them ends the run with a
 * message.
 */
#include "ortval-plan/src/modell/laserscan/modell/bild/lokal/lokal.hpp"

#include <chrono>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace json = grundlage::json;

constexpr std::string_view system_prompt =
    "Ordne genau eine Lücke im Wandscan ein. Du kennst nur die eingegebenen Maße und aus einem "
    "Bildausschnitt "
    "extrahierte Kontrastkanten. Die Kantenposition at ist in Tausendsteln der Bildbreite bzw. -höhe, "
    "coverage "
    "ist der Anteil in Prozent. Vertikale und horizontale Kanten können zu Verdeckungen gehören. "
    "Berücksichtige "
    "Brüstung und eine mögliche Rahmen- und Pfostenstruktur. Keine Materialien und keine verdeckten Bauteile "
    "vermuten. Bei zu wenig Hinweisen offen wählen. Nenne in hinweis einen Eingabewert und in pruefen eine "
    "ausstehende Vor-Ort-Kontrolle. Texte auf Deutsch, jeweils 8 bis 220 Zeichen. Nur ein JSON-Objekt mit "
    "den "
    "Schlüsseln klasse (fenster, tuer, verdeckt oder offen), hinweis, pruefen.";

bool cancelled(const grundlage::CancelFlag& flag) {
  return flag && flag->cancelled.load();
}
grundlage::Result<LocalGapAnswer> ended() {
  return grundlage::fail("Prüfung beendet.");
}

}  // namespace

// Writes both inputs as one JSON text, which the request then carries as the plain string content
// of the user message.
std::string gap_request_user_text(const Target& draft, const Edges& edges) {
  json::Object o;
  o.emplace("entwurf", json::Value(gap_measure_text(draft)));
  o.emplace("kontrastkanten", edges_to_json_value(edges));
  return json::write(json::Value(std::move(o)));
}

json::Value build_gap_classification_request(const std::string& model, const Target& draft,
                                             const Edges& edges) {
  // These four words and the three keys below must match the system prompt and what
  // parse_gap_reply accepts; a change in one place needs the others to follow.
  json::Array kinds{
      json::Value("fenster"), json::Value("tuer"), json::Value("verdeckt"), json::Value("offen")};
  json::Object properties{{"klasse", json::Object{{"type", "string"}, {"enum", std::move(kinds)}}},
                          {"hinweis", json::Object{{"type", "string"}}},
                          {"pruefen", json::Object{{"type", "string"}}}};
  json::Object schema{
      {"type", "object"},
      {"properties", std::move(properties)},
      {"additionalProperties", false},
      {"required", json::Array{json::Value("klasse"), json::Value("hinweis"), json::Value("pruefen")}}};
  json::Object format{
      {"type", "json_schema"},
      {"json_schema", json::Object{{"name", "Wandbefund"}, {"strict", true}, {"schema", std::move(schema)}}}};
  json::Array messages{json::Object{{"role", "system"}, {"content", json::Value(system_prompt)}},
                       json::Object{{"role", "user"}, {"content", gap_request_user_text(draft, edges)}}};
  // Temperature 0 keeps the choice of words as steady as the model allows. The 300 tokens bound
  // the whole answer, so an answer cut off there ends with a finish reason other than "stop" and
  // is refused by the caller.
  return json::Object{{"model", model},
                      {"temperature", 0.0},
                      {"stream", false},
                      {"max_tokens", 300},
                      {"response_format", std::move(format)},
                      {"messages", std::move(messages)}};
}

// Blocks until the answer, an error or the deadline, so it belongs in a background job. The flag
// is not handed to the calls themselves: a cancel during one takes effect when that call returns.
grundlage::Result<LocalGapAnswer> classify_gap_with_local_model(lokal::SharedLocalModelService service,
                                                                const Target& draft, const Edges& edges,
                                                                const grundlage::CancelFlag& flag) {
  if (cancelled(flag)) return ended();
  if (auto ok = lokal::start_local_model_if_needed(service); !ok) return std::unexpected(ok.error());
  if (cancelled(flag)) return ended();
  lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);
  // Taken after the service has started, so a slow start does not use up the time. The model
  // lookup and the chat share the same 360 seconds: if the lookup takes 20, 340 remain for the
  // chat.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(360);
  auto named = lokal::endpoint_model(endpoint, deadline, "Kein lokales Modell verfügbar.");
  if (!named) return std::unexpected(named.error());
  endpoint.model = std::move(*named);
  if (!is_plain_text(endpoint.model, 1)) return grundlage::fail("Modellname ungültig.");
  if (cancelled(flag)) return ended();
  auto answer = lokal::post_local_chat(
      endpoint.port, build_gap_classification_request(endpoint.model, draft, edges), deadline);
  if (!answer) return std::unexpected(answer.error());
  if (cancelled(flag)) return ended();
  const json::Value* choice = lokal::first_choice(*answer);
  const json::Value* finish = lokal::json_member(choice, "finish_reason");
  const std::string* reason = finish ? finish->get<std::string>() : nullptr;
  // A missing reason counts as incomplete too, so a truncated JSON object never reaches the
  // parser.
  if (!reason || *reason != "stop") return grundlage::fail("Lokaler Auftrag unvollständig. Keine Änderung.");
  const std::string* content = lokal::answer_content(*answer);
  if (!content) return grundlage::fail("Der lokale Agent hat keine Einordnung geliefert.");
  auto reply = parse_gap_reply(*content);
  if (!reply) return std::unexpected(reply.error());
  // The service travels with the answer so that the caller can keep it for a next request.
  return LocalGapAnswer{std::move(endpoint.model), std::move(*reply), std::move(service)};
}

}  // namespace ortval::laserscan::modell
