// The measure-role frame: the strict local request and its conversion for the account route.
#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace {

namespace json = grundlage::json;
using namespace ortval::lokal;

// Builds an object schema with that many number fields, named p0, p1 and so on. `closed` is
// written negated: schema(1) gives "additionalProperties":false.
json::Value schema(std::size_t properties, bool closed = true) {
  json::Object props;
  for (std::size_t i = 0; i < properties; ++i)
    props["p" + std::to_string(i)] = json::Object{{"type", "number"}};
  return json::Object{{"type", "object"}, {"properties", props}, {"additionalProperties", !closed}};
}

// Flattens both outcomes into one string, so a test compares a conversion and a refusal the same
// way: three parts joined by "|", or the error text alone.
std::string convert(json::Value request, std::string selection = "[1]") {
  auto r = build_group_offset_request(std::move(request), std::move(selection));
  return r ? r->instructions + "|" + r->input + "|" + r->selection : r.error().text;
}

TEST(MeasureRole, AccountConversion) {
  const auto ok = measure_role_request("m", 40, "Move", schema(1), "Regeln", "Auftrag\tmit Tab\n");
  EXPECT_EQ(
      convert(ok),
      "Regeln\nAntworte ausschließlich mit einem JSON-Objekt entsprechend diesem Schema. Keine "
      "Markdown-Formatierung.\n{\"additionalProperties\":false,\"properties\":{\"p0\":{\"type\":\"number\"}},"
      "\"type\":\"object\"}|Auftrag\tmit Tab\n|[1]");
  // One message answers an empty selection, an open schema and too many properties; 32 still pass
  // and 33 do not.
  const std::string format = "Für diesen Auftrag fehlt ein eindeutiges Ausgabeformat.";
  EXPECT_EQ(convert(ok, ""), format);
  EXPECT_EQ(convert(measure_role_request("m", 40, "S", schema(1, false), "R", "A")), format);
  EXPECT_EQ(convert(measure_role_request("m", 40, "S", schema(33), "R", "A")), format);
  EXPECT_NE(convert(measure_role_request("m", 40, "S", schema(32), "R", "A")), format);
  // The limits on the input text: 5001 characters are too many, and the control character \x01 is
  // refused although the tab and newline of the first case pass unchanged.
  EXPECT_EQ(convert(measure_role_request("m", 40, "S", schema(1), "R", std::string(5001, 'a'))),
            "Nur einen kurzen Text mit Maßangaben verwenden.");
  EXPECT_EQ(convert(measure_role_request("m", 40, "S", schema(1), "R", "a\x01")),
            "Nur einen kurzen Text mit Maßangaben verwenden.");
  json::Value third = ok;
  (*third.get<json::Object>())["messages"].get<json::Array>()->push_back(
      json::Object{{"role", "user"}, {"content", "x"}});
  EXPECT_EQ(convert(third), "Ungültiger Maßauftrag.");
  // Still two messages, so the count check lets them through and the refusal comes from the order
  // of the roles.
  json::Value swapped = ok;
  auto& list = *(*swapped.get<json::Object>())["messages"].get<json::Array>();
  std::swap(list[0], list[1]);
  EXPECT_EQ(convert(swapped), "Rollen der Maßangaben stimmen nicht.");
}

}  // namespace
