/*
 * Asks the local chat model for the offset of a selected group and lets only a checked answer
 * through. request_group_offset settles the model name, posts the body built by
 * group_offset_request and hands the answer text to check_group_offset_reply. The model is told
 * how many objects are selected, not their ids; the selection itself goes past it into the result.
 */
#include "ortval-plan/src/modell/gruppenauftrag/gruppenauftrag.hpp"

#include <chrono>
#include <cmath>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::gruppenauftrag {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

}  // namespace

json::Value group_offset_request(std::string_view model, std::size_t count, std::string_view order_text) {
  json::Value schema = json::Object{
      {"type", "object"},
      {"properties",
       json::Object{
           {"action", json::Object{{"type", "string"}, {"enum", json::Array{"copy", "move", "unclear"}}}},
           {"x_m", json::Object{{"type", "number"}}},
           {"y_m", json::Object{{"type", "number"}}}}},
      {"required", json::Array{"action", "x_m", "y_m"}},
      {"additionalProperties", false}};
  // Written as JSON, so quotes and line breaks in the typed order are escaped and stay inside
  // auftrag.
  const std::string user = json::write(
      json::Value(json::Object{{"anzahl", static_cast<std::uint64_t>(count)}, {"auftrag", order_text}}));
  return lokal::measure_role_request(
      model, 112, "Gruppenversatz", std::move(schema), group_offset_system, user);
}

grundlage::Result<GroupOffset> check_group_offset_reply(std::vector<std::uint32_t> selection,
                                                        std::string_view content) {
  auto reply = agent::read_offset_reply(grundlage::text::trim_white_space(content));
  if (!reply) return fail("Die Antwort enthält keinen gültigen Gruppenversatz.");
  // Tested before the numbers: an unclear reply is told to carry 0 for both, which would otherwise
  // draw the distance message below.
  if (reply->action == agent::OffsetAction::unclear)
    return fail("Bitte Kopieren oder Verschieben, Richtung und Abstand angeben.");
  const double x = reply->x_m, y = reply->y_m;
  // Each axis may reach 200000 m either way. An offset of 0 / 0 is refused, while 0 / -0.35 passes
  // with a length of 0.35.
  if (!std::isfinite(x) || !std::isfinite(y) || std::max(std::abs(x), std::abs(y)) > 200000 ||
      std::hypot(x, y) < 1e-8)
    return fail("Für den Versatz fehlt ein gültiger Abstand.");
  return GroupOffset{std::move(selection), x, y, reply->action == agent::OffsetAction::copy};
}

grundlage::Result<GroupOffset> request_group_offset(std::vector<std::uint32_t> selection, std::uint16_t port,
                                                    std::string_view model, std::string_view order_text) {
  // One deadline covers the model listing and the chat, so time spent on the first is missing from
  // the second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
  std::string name(model);
  if (name.empty()) {
    auto listed = lokal::first_listed_model(port, deadline);
    if (!listed) return std::unexpected(listed.error());
    // The listing can succeed and still name no model, hence a second test before the double
    // dereference.
    if (!*listed) return fail("Kein lokales Modell.");
    name = std::move(**listed);
  }
  auto answer =
      lokal::post_local_chat(port, group_offset_request(name, selection.size(), order_text), deadline);
  if (!answer) return std::unexpected(answer.error());
  const std::string* content = lokal::answer_content(*answer);
  if (!content) return fail("Keine lokale Antwort.");
  return check_group_offset_reply(std::move(selection), *content);
}

}  // namespace ortval::gruppenauftrag
