/*
 * Turns a free-text order into a rectangle profile with a local chat model and accepts the reply
 * only after checking it against the text. ask_model_for_rectangle_profile drives the sequence:
 * read the numbers, get the service running, find the model name, build the request, post it and
 * hand the answer to check_order_reply. Each step returns its error at once, and cancellation is
 * looked at between the blocking steps.
 */
#include "ortval-plan/src/modell/profil/lokal/lokal.hpp"

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/auftrag/ursprung.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::profil::lokal_auftrag {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

// Unclear orders are to come back as all zeros, so refusing them rests on the checks after
// parsing. The field names here have to match kKeys.
constexpr std::string_view kSystem =
    "Ordne die gegebenen Millimetermaße einem achsparallelen Rechteck und optional einem runden Schacht zu. "
    "Breite entlang X und Tiefe entlang Y. Anfang und Mittelpunkt sind absolute Koordinaten. Alle "
    "angegebenen "
    "Zahlen mit Vorzeichen unverändert übernehmen. Ohne Schacht sind durchmesser, mitte_x und mitte_y null "
    "als "
    "Zahl 0. Bei unklaren oder weiteren Anforderungen alle Felder 0. Antworte nur im JSON-Schema.";
constexpr std::string_view kKeys[] = {
    "breite", "tiefe", "start_x", "start_y", "durchmesser", "mitte_x", "mitte_y"};
// Counted in bytes; a longer reply is refused before it is parsed.
constexpr std::size_t kMaxContent = 4096;

}  // namespace

grundlage::Result<json::Value> build_profile_order_request(std::string_view text, std::string_view model) {
  // Only readability matters here: the numbers are dropped and the model receives the unchanged
  // text.
  if (auto numbers = extract_rectangle_numbers(text); !numbers) return std::unexpected(numbers.error());
  json::Object properties;
  json::Array required;
  for (std::string_view key : kKeys) {
    properties.emplace(std::string(key), json::Object{{"type", "number"}});
    // Each key is required, so a missing shaft arrives as explicit zeros rather than absent
    // fields.
    required.push_back(std::string(key));
  }
  json::Object schema{{"type", "object"},
                      {"properties", std::move(properties)},
                      {"required", std::move(required)},
                      {"additionalProperties", false}};
  return lokal::measure_role_request(model, 340, "Grundprofil", std::move(schema), kSystem, text);
}

grundlage::Result<skizze::Origin> check_order_reply(std::string_view text, std::string_view model,
                                                    const json::Value& answer) {
  const json::Value* finish = lokal::json_member(lokal::first_choice(answer), "finish_reason");
  // A reply ended for another reason, such as "length" at the token limit, may hold cut-off JSON.
  // The pointer tests also catch a missing or non-text field.
  if (!finish || !finish->get<std::string>() || *finish->get<std::string>() != "stop")
    return fail("Auftrag unvollständig. Kein Entwurf erzeugt.");
  const std::string* content = lokal::answer_content(answer);
  if (!content || content->size() > kMaxContent) return fail("Ungültige Modellantwort.");
  auto recipe = json::read<Recipe>(*content);
  if (!recipe) return fail("Antwort enthält kein vollständiges Maßschema.");
  skizze::Origin origin{std::string(text), std::string(model), std::move(*recipe)};
  if (auto checked = check_order_origin(origin); !checked) return std::unexpected(checked.error());
  // When the text also parses as a command, that result must equal the model's, so swapped width
  // and depth are refused. Text that does not parse skips this comparison and relies on
  // check_order_origin alone.
  if (auto exact = parse_profile_command(text); exact && !(*exact == origin.recipe))
    return fail("Die Achszuordnung weicht vom eindeutigen Maßauftrag ab.");
  return origin;
}

grundlage::Result<void> order_cancelled(const grundlage::CancelFlag& cancel) {
  // An empty flag means the order cannot be cancelled.
  if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return fail("Auftrag verworfen.");
  return {};
}

ProfileOrderResult ask_model_for_rectangle_profile(lokal::SharedLocalModelService service,
                                                   const std::string& text,
                                                   const grundlage::CancelFlag& cancel) {
  // Unreadable orders fail here, before a model is started for them.
  if (auto numbers = extract_rectangle_numbers(text); !numbers) return std::unexpected(numbers.error());
  // A service started here is released with `service` when the order fails.
  if (auto ok = lokal::start_local_model_if_needed(service); !ok) return std::unexpected(ok.error());
  auto endpoint = lokal::local_model_name(*service);
  // Set after the service start, so start-up time does not count. Name lookup and chat share it: a
  // lookup of 60 s leaves 300 s for the answer.
  const auto deadline = std::chrono::steady_clock::now() + kProfileOrderDeadline;
  if (auto c = order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto named = lokal::endpoint_model(endpoint, deadline, "Kein lokales Modell.");
  if (!named) return std::unexpected(named.error());
  // The same name goes into the request and the origin, so the result records the model that was
  // asked.
  endpoint.model = std::move(*named);
  auto request = build_profile_order_request(text, endpoint.model);
  if (!request) return std::unexpected(request.error());
  if (auto c = order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto answer = lokal::post_local_chat(endpoint.port, *request, deadline);
  if (!answer) return std::unexpected(answer.error());
  // The post does not receive the flag; a cancellation during it takes effect here and discards
  // the answer.
  if (auto c = order_cancelled(cancel); !c) return std::unexpected(c.error());
  auto origin = check_order_reply(text, endpoint.model, *answer);
  if (!origin) return std::unexpected(origin.error());
  return ProfileOrderOutcome{std::move(service), std::move(*origin)};
}

}  // namespace ortval::profil::lokal_auftrag
