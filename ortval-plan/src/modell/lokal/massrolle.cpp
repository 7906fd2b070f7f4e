/*
 * Builds the strict chat request for measure roles and turns such a request into the instructions
 * and input of an account order. measure_role_request lays out the JSON, with the system message
 * before the user message and the schema under response_format. build_group_offset_request reads
 * exactly that layout back, checks it through chat_message_json and its own schema rules, and
 * refuses whatever deviates. The two therefore have to change together.
 */
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::lokal {

namespace json = grundlage::json;
using grundlage::fail;

namespace {

// Null in gives null out, and so does a value that is no object. Lookups can thus be nested
// without a check at each level.
const json::Value* member(const json::Value* v, std::string_view key) {
  const json::Object* o = v ? v->get<json::Object>() : nullptr;
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

}  // namespace

grundlage::Result<std::string> chat_message_json(const json::Array& messages, std::size_t n,
                                                 std::string_view role) {
  // An index past the end becomes a null element and ends in the role message below, not in an
  // access out of range.
  const json::Value* element = n < messages.size() ? &messages[n] : nullptr;
  const json::Value* r = member(element, "role");
  if (!r || !r->get<std::string>() || *r->get<std::string>() != role)
    return fail("Rollen der Maßangaben stimmen nicht.");
  const json::Value* c = member(element, "content");
  const std::string* text = c ? c->get<std::string>() : nullptr;
  // Trimming serves only the test for blank text; the text goes back with its outer white space.
  // The limit of 5000 counts bytes, so umlauts in UTF-8 weigh two.
  if (!text || grundlage::text::trim_white_space(*text).empty() || text->size() > 5000 ||
      !grundlage::text::is_block_text(*text, text->size()))
    return fail("Nur einen kurzen Text mit Maßangaben verwenden.");
  return *text;
}

grundlage::Result<AccountOrder> build_group_offset_request(json::Value request, std::string selection) {
  const json::Value* messages = member(&request, "messages");
  const json::Array* list = messages ? messages->get<json::Array>() : nullptr;
  if (!list || list->size() != 2) return fail("Ungültiger Maßauftrag.");
  auto system = chat_message_json(*list, 0, "system");
  if (!system) return std::unexpected(system.error());
  auto user = chat_message_json(*list, 1, "user");
  if (!user) return std::unexpected(user.error());
  // A missing level anywhere on this path leaves schema null; then type is null as well and the
  // check below refuses the request.
  const json::Value* schema = member(member(member(&request, "response_format"), "json_schema"), "schema");
  const json::Value* type = member(schema, "type");
  const json::Value* closed = member(schema, "additionalProperties");
  const json::Value* properties = member(schema, "properties");
  const json::Object* props = properties ? properties->get<json::Object>() : nullptr;
  const std::string schema_text = schema ? json::write(*schema) : std::string();
  // The schema must be an object type with additionalProperties present and false, 1 to 32
  // properties and at most 6000 bytes as text. Leaving additionalProperties out is refused just
  // like true.
  if (!type || !type->get<std::string>() || *type->get<std::string>() != "object" || !closed ||
      !closed->get<bool>() || *closed->get<bool>() || !props || props->empty() || props->size() > 32 ||
      schema_text.size() > 6000 || selection.empty())
    return fail("Für diesen Auftrag fehlt ein eindeutiges Ausgabeformat.");
  // Only the two texts and the schema are carried over; model, temperature and max_tokens of the
  // request are dropped. The schema travels as text inside the instructions, since the order has
  // no field for it.
  return AccountOrder{*system +
                          "\nAntworte ausschließlich mit einem JSON-Objekt entsprechend diesem Schema. Keine "
                          "Markdown-Formatierung.\n" +
                          schema_text,
                      std::move(*user),
                      std::move(selection)};
}

json::Value measure_role_request(std::string_view model, std::uint32_t max_tokens,
                                 std::string_view schema_name, json::Value schema, std::string_view system,
                                 std::string_view user) {
  json::Object format{
      {"type", "json_schema"},
      {"json_schema", json::Object{{"name", schema_name}, {"strict", true}, {"schema", std::move(schema)}}}};
  json::Array messages{json::Object{{"role", "system"}, {"content", system}},
                       json::Object{{"role", "user"}, {"content", user}}};
  return json::Object{{"model", model},
                      {"temperature", 0.0},
                      {"max_tokens", static_cast<std::uint64_t>(max_tokens)},
                      {"stream", false},
                      {"response_format", std::move(format)},
                      {"messages", std::move(messages)}};
}

}  // namespace ortval::lokal
