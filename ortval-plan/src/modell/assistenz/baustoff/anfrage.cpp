/*
 * Turns an order into a chat request for the local model and the reply into a changed copy of that
 * order. request_buildup_proposal drives it: it settles the model name, has buildup_request wrap
 * the JSON of buildup_user_object with a system text and an answer format, posts that and hands
 * the reply to apply_buildup_answer. A refused reply leads to one more request that carries the
 * refusal sentence, while a failed post or a reply without content ends the call at once. The
 * given order stays unchanged, so the second attempt starts from the same values.
 */
#include "ortval-plan/src/modell/assistenz/baustoff/anfrage.hpp"

#include <chrono>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"

namespace ortval::assistenz {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

// The parameter names in this text are the keys apply_buildup_answer looks up, so a key renamed in
// detail_parameters must be renamed here too or the reply ends in "Unbekannter Parameter." The
// adjacent literals are joined without a separator, which is why each piece carries its own space
// at the seam.
constexpr std::string_view window_system =
    "Du bereitest einen prüfbaren CAD-Entwurf vor. Gib nur ein JSON-Objekt aus: {\"set\":{\"projection\":50},"
    "\"reason\":\"kurze Begründung\",\"check\":\"ein konkreter offener Prüfpunkt\"}. Deutsch, keine "
    "erfundenen "
    "Nachweise. Werte in mm, slope in Grad. Bearbeite nur relevante Parameter, beachte Auftrag und Grenzen. "
    "Nur "
    "Schlüssel aus current. Verändere die Wanddicke nur auf ausdrücklichen Wunsch. Für Fenster: frame "
    "Rahmentiefe, "
    "recess Montageposition von fertiger Außenkante bis Rahmenaußenkante, gap umlaufende Fuge, overlap "
    "Überdämmung, projection Überstand Fensterbank, slope Gefälle, glass Glaspaket. Für Wand: perimeter "
    "Sockeldämmung, ground Gelände unter Fertigfußboden, finish Belag, impact Trittschall, slab Betonplatte, "
    "screed "
    "Estrich. wood=true Holzfaser sonst Mineralwolle. material ist der Schlüssel für die Tragschicht. "
    "Zulässige "
    "Schlüssel stehen in materialien. Ändere das System nur auf ausdrücklichen Wunsch. reason und check "
    "jeweils ein "
    "kurzer Satz."
    " Die CAD-Eingabegrenzen sind rein technisch und werden von der Software geprüft. In reason und check "
    "keine "
    "Wertebereiche, Normen oder Aussagen über Zulässigkeit nennen. In check eine am Anschluss offene "
    "konstruktive "
    "Frage stellen, etwa zum Übergang zwischen seitlichem Abschluss und Laibung oder zwischen Sockel und "
    "Bodenplatte. Benenne zwei zusammenwirkende Bauteile.";

// Names no window dimension, since apply_buildup_answer refuses those when the order is on a wall.
// It spells out wood and material separately because they fill two independent fields of the
// build-up.
constexpr std::string_view wall_system =
    "Erstelle einen CAD-Vorschlag für eine Wand und ihren Bodenanschluss. Antworte auf Deutsch nur als "
    "JSON-Objekt "
    "mit set (geänderte Parameter aus current in mm), reason (ein kurzer Satz zur Änderung), check (eine "
    "offene "
    "konstruktive Frage zum Anschluss zweier Bauteile). impact ist Trittschalldämmung, finish der Belag, "
    "screed der "
    "Estrich, slab die Betonplatte, perimeter die Sockeldämmung, ground die Geländetiefe unter OK FFB. "
    "Beachte den "
    "Auftrag. Wanddicke und Material nur auf Wunsch ändern. Der Dämmstoff und die Tragschicht haben "
    "getrennte "
    "Felder. Für die Tragschicht material als Schlüssel aus materialien verwenden und core für ihre Dicke. "
    "Für "
    "Holzfaser unbedingt wood=true setzen, für Mineralwolle wood=false. insulation ist nur die Dämmstärke. "
    "Außenputz heißt outside, Innenputz inside. Keine Normen, Eingabegrenzen oder erfundenen Nachweise "
    "nennen.";

// Asks for both targets even if one already matches the existing floor: the answer check wants
// impact and screed present and equal to the ordered values.
constexpr std::string_view floor_system =
    "Du bearbeitest einen Bodenaufbau. Übertrage beide Zielmaße aus dem Auftrag in set als Zahlen in mm. "
    "impact ist "
    "die Trittschalldämmung, screed der Estrich. reason beschreibt kurz die konkrete Änderung. Stelle in "
    "check eine "
    "präzise offene Frage zum Höhenanschluss, etwa an die Türschwelle. Keine Normen, Zusagen oder erfundenen "
    "Nachweise. Antworte auf Deutsch als JSON mit den drei Feldern set, reason und check.";

json::Value mm(float v) {
  return json::Value(static_cast<double>(v));
}

}  // namespace

json::Value buildup_user_object(const DetailOrder& order) {
  const Spec& s = order.spec;
  // A floor order sends only the four floor layers and the two targets. The first of the pair is
  // the impact-sound insulation, the second the screed, the same order in which the answer check
  // unpacks them.
  if (order.slab_order) {
    return json::Object{{"auftrag", order.request},
                        {"bestand_mm",
                         json::Object{{"impact", mm(s.impact)},
                                      {"screed", mm(s.screed)},
                                      {"Belag", mm(s.finish)},
                                      {"Tragplatte", mm(s.slab)}}},
                        {"ziel_mm",
                         json::Object{{"Trittschalldämmung", mm(order.slab_order->first)},
                                      {"Estrich", mm(order.slab_order->second)}}}};
  }
  json::Value current = spec_to_value(s);
  json::Object& c = *current.get<json::Object>();
  // The model sees the single key material in place of the stored pair. Without a system, concrete
  // false reads MASONRY and concrete true REINFORCED_CONCRETE; with a system its own class key is
  // sent. One key also keeps the answer from naming the layer twice, which would be refused.
  c.erase("system");
  c.erase("concrete");
  c["material"] = material_classes[material_class(s)].key;
  json::Object limits;
  for (std::size_t i = 0; i < detail::detail_parameters.size(); ++i) {
    const detail::DetailParameter& p = detail::detail_parameters[i];
    // On a wall the window rows leave both current and the limits, so the model is not offered a
    // key whose use would get its answer refused.
    if (is_window_row(i) && !order.is_window()) {
      c.erase(std::string(p.key));
      continue;
    }
    // The same min and max that check_detail_dimensions applies to the answer, both ends included.
    limits[std::string(p.key)] = json::Array{mm(p.min), mm(p.max)};
  }
  const Basis& b = order.basis;
  return json::Object{
      {"element", order.is_window() ? "Fenster " + std::to_string(b.id) : "Wand " + std::to_string(b.wall)},
      {"width", mm(b.width)},
      {"height", mm(b.height)},
      {"sill", mm(b.sill)},
      {"wall_height", mm(b.wall_height)},
      {"wall_mm", mm(b.thickness)},
      {"current", std::move(current)},
      {"cad_eingabegrenzen", std::move(limits)},
      {"materialien", material_legend()},
      {"auftrag", order.request}};
}

json::Value buildup_request(std::string_view model, const DetailOrder& order, std::string_view correction) {
  json::Value format = json::Object{{"type", "json_object"}};
  std::string_view system = order.is_window() ? window_system : wall_system;
  // Tested after the window or wall text is chosen, so a floor order overrides either. Its answer
  // has a fixed shape, therefore a strict schema can demand exactly impact and screed; the other
  // orders may change a varying set of keys and ask only for a JSON object.
  if (order.slab_order) {
    system = floor_system;
    json::Value number = json::Object{{"type", "number"}};
    json::Value text = json::Object{{"type", "string"}};
    json::Value schema = json::Object{
        {"type", "object"},
        {"required", json::Array{"set", "reason", "check"}},
        {"additionalProperties", false},
        {"properties",
         json::Object{{"set",
                       json::Object{{"type", "object"},
                                    {"properties", json::Object{{"impact", number}, {"screed", number}}},
                                    {"required", json::Array{"impact", "screed"}},
                                    {"additionalProperties", false}}},
                      {"reason", text},
                      {"check", text}}}};
    format = json::Object{
        {"type", "json_schema"},
        {"json_schema",
         json::Object{{"name", "Bodenaufbau"}, {"strict", true}, {"schema", std::move(schema)}}}};
  }
  // The correction follows the JSON on a line of its own, outside the object, so the order data
  // reads the same in both attempts.
  const std::string user = json::write(buildup_user_object(order)) + "\n" + std::string(correction);
  return json::Object{{"model", model},
                      {"temperature", 0.0},
                      {"max_tokens", static_cast<std::uint64_t>(450)},
                      {"stream", false},
                      {"response_format", std::move(format)},
                      {"messages",
                       json::Array{json::Object{{"role", "system"}, {"content", system}},
                                   json::Object{{"role", "user"}, {"content", user}}}}};
}

grundlage::Result<DetailOrder> request_buildup_proposal(std::uint16_t port, std::string_view model,
                                                        const DetailOrder& order) {
  // One deadline covers the model listing and both attempts together: if the first answer takes
  // 200 s, 100 s remain for the second. The steady clock keeps it unaffected by changes to the
  // system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  std::string name(model);
  if (name.empty()) {
    auto listed = lokal::first_listed_model(port, deadline);
    if (!listed) return std::unexpected(listed.error());
    // A listing that worked but holds no model is a separate case from a listing that failed,
    // whose own error is returned above.
    if (!*listed) return fail("Kein lokales Modell verfügbar.");
    name = std::move(**listed);
  }
  std::string correction;
  // Runs at most twice. If the first reply is refused with "Zahl erwartet.", the second request
  // ends in "Korrektur nötig. Zahl erwartet."; if that reply is refused too, its own sentence goes
  // back to the caller with the same prefix.
  for (int attempt = 1;; ++attempt) {
    auto answer = lokal::post_local_chat(port, buildup_request(name, order, correction), deadline);
    if (!answer) return std::unexpected(answer.error());
    const std::string* content = lokal::answer_content(*answer);
    if (!content) return fail("Lokale Modellantwort fehlt.");
    auto checked = apply_buildup_answer(order, *content);
    if (checked) return checked;
    correction = "Korrektur nötig. " + checked.error().text;
    if (attempt == 2) return fail(correction);
  }
}

}  // namespace ortval::assistenz
