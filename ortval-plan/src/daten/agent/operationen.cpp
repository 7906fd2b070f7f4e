/*
 * Turns the language model's reply into edit operations or a question, and writes operations back
 * as JSON. A reply is checked from coarse to fine: size, JSON syntax, outer shape, then each
 * entry's field names, ID and points, and last the typed read in op_from_value. One bad entry
 * fails the whole reply, so a caller never receives a partial list.
 */
#include "ortval-plan/src/daten/agent/operationen.hpp"

#include <cstddef>
#include <initializer_list>

#include "Grundlage/text/utf8.hpp"

namespace ortval::agent {
namespace {
namespace json = grundlage::json;
using grundlage::fail;
using grundlage::Result;

constexpr std::size_t kMaxAnswerBytes = 131072;
constexpr std::size_t kMaxOps = 128;

// Visits the keys in byte order (the tree's own order) and refuses the first one not in `allowed`.
Result<void> check_allowed_fields(const json::Value& v, std::initializer_list<std::string_view> allowed) {
  const json::Object* o = v.get<json::Object>();
  if (!o) return fail("JSON-Objekt erwartet.");
  for (const auto& [key, value] : *o) {
    bool ok = false;
    for (std::string_view a : allowed) ok = ok || key == a;
    if (ok) continue;
    std::string names;
    for (std::string_view a : allowed) {
      if (!names.empty()) names += ", ";
      names += a;
    }
    // The key comes from the reply and may be long, so it is cut to 60 code points; counting code
    // points keeps a UTF-8 character from being split.
    return fail("Unbekanntes Feld „" + std::string(grundlage::text::prefix_code_points(key, 60)) +
                "“. Erlaubt sind " + names + ".");
  }
  return {};
}

// Gives null both for a missing key and for a value that is no object, so callers need not test
// the type first. The pointer refers into v and is valid only as long as v is.
const json::Value* member(const json::Value& v, std::string_view key) {
  const json::Object* o = v.get<json::Object>();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

// The tree can hold a number as any of three types. The test is on the returned pointers, not the
// values, so 0 counts as a number.
bool is_number(const json::Value* v) {
  return v && (v->get<double>() || v->get<std::uint64_t>() || v->get<std::int64_t>());
}

Result<void> check_point(const json::Value* p, const char* name) {
  // With a null p the first half is already true, so the second half never dereferences it.
  if (!is_number(p ? member(*p, "x") : nullptr) || !is_number(member(*p, "y")))
    return fail(std::string("Punkt ") + name + " braucht die Zahlen x und y.");
  return check_allowed_fields(*p, {"x", "y"});
}

Result<void> check_item(const json::Value* item, bool set) {
  // A missing item is replaced by this null value, which check_allowed_fields then reports as not
  // being an object.
  static const json::Value null;
  const json::Value& v = item ? *item : null;
  if (auto ok = check_allowed_fields(v, {"id", "kind", "a", "b", "thick", "height", "sill", "host"}); !ok)
    return ok;
  const json::Value* kind = member(v, "kind");
  const std::string* kind_text = kind ? kind->get<std::string>() : nullptr;
  if (!kind_text) return fail("Der Objekttyp kind fehlt.");
  if (set) {
    const json::Value* id = member(v, "id");
    // Only an ID held as an unsigned integer counts, so -3 is refused. So is 0, which for add
    // means that the plan picks the number.
    const std::uint64_t* n = id ? id->get<std::uint64_t>() : nullptr;
    if (!n || *n == 0) return fail("set braucht eine bestehende ID.");
  }
  if (auto ok = check_point(member(v, "a"), "a"); !ok) return ok;
  const json::Value* b = member(v, "b");
  // The kinds "light" and "air" need only point a, but a b that is given for them is still
  // checked.
  if (b || (*kind_text != "light" && *kind_text != "air"))
    if (auto ok = check_point(b, "b"); !ok) return ok;
  return {};
}

Result<Op> read_op(const json::Value& v) {
  const json::Value* tag = member(v, "op");
  const std::string* op = tag ? tag->get<std::string>() : nullptr;
  const bool add = op && *op == "add", set = op && *op == "set";
  if (!op || !(add || set || *op == "move" || *op == "delete"))
    return fail("Erlaubte Operationen sind add, set, move und delete.");
  Result<void> ok = (add || set)    ? check_allowed_fields(v, {"op", "item"})
                    : *op == "move" ? check_allowed_fields(v, {"op", "id", "dx", "dy"})
                                    : check_allowed_fields(v, {"op", "id"});
  if (ok && (add || set)) ok = check_item(member(v, "item"), set);
  if (!ok) return std::unexpected(ok.error());
  Result<Op> r = op_from_value(v);
  if (!r) return fail(std::string(grundlage::text::prefix_code_points(r.error().text, 240)));
  return r;
}

}  // namespace

Result<Op> op_from_value(const json::Value& v) {
  // The item of add and set is read by the buffered item rules, whose kind and point texts differ from
  // those of the text reader.
  const json::Value* tag = nullptr;
  const json::Value* item = nullptr;
  if (const json::Object* o = v.get<json::Object>()) {
    if (auto it = o->find("op"); it != o->end()) tag = &it->second;
    if (auto it = o->find("item"); it != o->end()) item = &it->second;
  } else if (const json::Array* a = v.get<json::Array>(); a && a->size() >= 2) {
    // The array form carries the tag first and the item second, as in ["add", {...}]. Entries of a
    // model reply never arrive this way, because read_op finds no "op" member in an array and
    // refuses it.
    tag = &a->front();
    item = &(*a)[1];
  }
  const std::string* name = tag ? tag->get<std::string>() : nullptr;
  // Only the error of this read is used; the operation itself comes from the typed read below.
  if (item && name && (*name == "add" || *name == "set"))
    if (auto read = gebaeude::read_buffered_input_item(*item); !read) return std::unexpected(read.error());
  return json::read_parsed<Op>(v);
}

void write_op_compact(const Op& op, std::string& out) {
  json::write_null_for_non_finite(out, op, false);
}

void write_op_indented(const Op& op, std::string& out) {
  json::write_null_for_non_finite(out, op, true);
}

Result<OpsReply> parse_ops_reply(std::string_view text) {
  // The limit counts the raw bytes, including any byte order marks, which the loop below strips
  // even when several follow each other.
  if (text.size() > kMaxAnswerBytes) return fail("Der Vorschlag überschreitet 128 KiB.");
  while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Result<json::Value> doc = json::parse_value(text);
  if (!doc) return fail("Reines JSON erwartet. " + doc.error().text);
  const json::Value* list = &*doc;
  if (doc->get<json::Object>()) {
    const json::Value* frage = member(*doc, "frage");
    // A text under "frage" makes the reply a question, and "ops" beside it is then refused. If
    // "frage" is not a text, control falls through to the next field check, which refuses it as
    // unknown.
    if (frage && frage->get<std::string>()) {
      if (auto ok = check_allowed_fields(*doc, {"frage"}); !ok) return std::unexpected(ok.error());
      return Question{"Rückfrage des Modells – " +
                      std::string(grundlage::text::prefix_code_points(*frage->get<std::string>(), 300))};
    }
    if (auto ok = check_allowed_fields(*doc, {"ops"}); !ok) return std::unexpected(ok.error());
    // An empty object passes the field check and leaves list null, which the test below turns into
    // a message. A bare array skips this block and is used as the list itself.
    list = member(*doc, "ops");
  }
  const json::Array* entries = list ? list->get<json::Array>() : nullptr;
  if (!entries) return fail("Eine Liste unter „ops“ wird benötigt.");
  if (entries->empty() || entries->size() > kMaxOps)
    return fail("Bitte 1 bis " + std::to_string(kMaxOps) + " Operationen liefern.");
  std::vector<Op> ops;
  ops.reserve(entries->size());
  for (std::size_t i = 0; i < entries->size(); ++i) {
    Result<Op> op = read_op((*entries)[i]);
    // Steps are counted from 1, so the entry at index 1 is reported as "Schritt 2".
    if (!op) return fail("Schritt " + std::to_string(i + 1) + " – " + op.error().text);
    ops.push_back(std::move(*op));
  }
  return ops;
}

}  // namespace ortval::agent
