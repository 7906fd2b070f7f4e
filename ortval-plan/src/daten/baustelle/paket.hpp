#pragma once
// The site handover package index and the site feedback register (the document section "field"). Reading
// checks form only; `check_index`, `check_site_feedback` and `check_register` judge the values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "Grundlage/text/plain_text.hpp"

namespace ortval::baustelle {

// The text checks of the site records: one line (not blank, no control characters) or a block (TAB, LF and
// CR allowed), each at most `max_chars` characters.
inline bool is_single_line_text(std::string_view text, std::size_t max_chars) {
  return grundlage::text::is_line_text(text, max_chars);
}
inline bool is_multi_line_text(std::string_view text, std::size_t max_chars) {
  return grundlage::text::is_block_text(text, max_chars);
}

// One sheet of the issue; entry k of an index is page k + 1 of "Planbuch.pdf".
struct Page {
  std::string nr;  // unique within the index
  std::string name;
  std::string index;  // revision index in this issue
  friend bool operator==(const Page&, const Page&) = default;
};
constexpr auto json_record(const Page*) {
  namespace json = grundlage::json;
  return json::fields("Page",
                      json::field("nr", &Page::nr),
                      json::field("name", &Page::name),
                      json::field("index", &Page::index));
}

// An open check point that site feedback may refer to: "BCF/<topic>" or "Ziel/<token>".
struct Point {
  std::string key;
  std::string title;
  std::string note;
  std::optional<std::string> page;  // the `nr` of a page of the same index that shows the point
  std::vector<std::string> objects;
  friend bool operator==(const Point&, const Point&) = default;
};
constexpr auto json_record(const Point*) {
  namespace json = grundlage::json;
  return json::fields("Point",
                      json::field("key", &Point::key),
                      json::field("title", &Point::title),
                      json::field("note", &Point::note),
                      json::field("page", &Point::page),
                      json::field("objects", &Point::objects));
}

// The index of one site handover package ("Planindex.json", pretty written). Its package fingerprint is the
// SHA-256 of its compact written form.
struct Index {
  std::uint32_t schema{};
  std::string project;  // the output data's uid
  std::string label;    // the project name
  std::string code;
  std::uint64_t number{};  // the plan-book issue
  std::string date;
  std::string manifest;  // fingerprint of the "Manifest.json"
  std::string model;     // fingerprint of the issued planning state
  std::string pdf;
  std::optional<std::string> bcf;  // none when the package carries no "Pruefpunkte.bcfzip"
  std::vector<Page> pages;
  std::vector<Point> points;
  friend bool operator==(const Index&, const Index&) = default;
};
constexpr auto json_record(const Index*) {
  namespace json = grundlage::json;
  return json::fields("Index",
                      json::field("schema", &Index::schema),
                      json::field("project", &Index::project),
                      json::field("label", &Index::label),
                      json::field("code", &Index::code),
                      json::field("number", &Index::number),
                      json::field("date", &Index::date),
                      json::field("manifest", &Index::manifest),
                      json::field("model", &Index::model),
                      json::field("pdf", &Index::pdf),
                      json::field("bcf", &Index::bcf),
                      json::field("pages", &Index::pages),
                      json::field("points", &Index::points));
}

enum class Category : std::uint8_t { diary, minutes, defect };
constexpr auto json_enumeration(const Category*) {
  return grundlage::json::names<Category>(
      "Category",
      {{Category::diary, "Bautagebuch"}, {Category::minutes, "Protokoll"}, {Category::defect, "Mangel"}});
}

// One feedback entry from the site; it quotes the identifying fields of the index it answers.
struct Reply {
  std::uint32_t schema{};
  std::string id;
  std::string project;
  std::uint64_t number{};
  std::string manifest;
  std::string pdf;
  std::string package;  // package fingerprint of the answered index
  std::string page;
  std::string index;
  std::optional<std::string> point;
  std::optional<std::string> object;
  Category category{};
  std::string date;
  std::string author;
  std::string place;
  std::string title;
  std::string text;
  std::string owner;  // empty when nobody is named
  std::string due;    // empty when there is no deadline
  friend bool operator==(const Reply&, const Reply&) = default;
};
constexpr auto json_record(const Reply*) {
  namespace json = grundlage::json;
  return json::fields("Reply",
                      json::field("schema", &Reply::schema),
                      json::field("id", &Reply::id),
                      json::field("project", &Reply::project),
                      json::field("number", &Reply::number),
                      json::field("manifest", &Reply::manifest),
                      json::field("pdf", &Reply::pdf),
                      json::field("package", &Reply::package),
                      json::field("page", &Reply::page),
                      json::field("index", &Reply::index),
                      json::field("point", &Reply::point),
                      json::field("object", &Reply::object),
                      json::field("category", &Reply::category),
                      json::field("date", &Reply::date),
                      json::field("author", &Reply::author),
                      json::field("place", &Reply::place),
                      json::field("title", &Reply::title),
                      json::field("text", &Reply::text),
                      json::field("owner", &Reply::owner),
                      json::field("due", &Reply::due));
}

// The handover register: every package handed over and every recorded reply, in order. Nothing is ever
// removed or changed in place. The empty register (both lists empty) is the section's default.
struct Field {
  std::vector<Index> deliveries;
  std::vector<Reply> replies;
  friend bool operator==(const Field&, const Field&) = default;
};
constexpr auto json_record(const Field*) {
  namespace json = grundlage::json;
  return json::fields(
      "Field", json::field("deliveries", &Field::deliveries), json::field("replies", &Field::replies));
}

// SHA-256 of the compact written index, 64 lowercase hex digits.
grundlage::Result<std::string> package_fingerprint(const Index& index);

// The validity rules of an index, in order; the first failing group gives its message.
grundlage::Result<void> check_index(const Index& index);

// A reply against the delivery it answers, in order: identity, sheet, check point, own fields.
grundlage::Result<void> check_site_feedback(const Index& delivery, const Reply& reply);

// Whether a reply may be taken in, in order: its project, the delivery it names, its fields against that
// delivery, and no recorded reply with its id (the same content is "already recorded", other content is
// refused and the recorded one stays). The delivery it belongs to.
grundlage::Result<const Index*> check_site_reply(const Field& field, const Reply& reply,
                                                 std::string_view project_uid);

// The register rules: sizes, every delivery valid and unique, every reply tied to its delivery and unique.
grundlage::Result<void> check_register(const Field& field);

// Adds the index of a package just written: an identical one already held leaves the register as it is,
// another version of the same issue is refused, and the register holds at most 256.
grundlage::Result<void> register_site_handover(Field& field, const Index& index);

// Records a reply for the open project (`project_uid`, the output data's uid). `planning_changed` tells that
// the delivery no longer matches the current planning; the reply is then recorded only with `confirmed`.
// Nothing changes when it is refused.
grundlage::Result<void> record_reply(Field& field, const Reply& reply, std::string_view project_uid,
                                     bool planning_changed, bool confirmed);

// One reply from the bytes of a reply file: at most 64 KiB, exactly one reply.
grundlage::Result<Reply> read_reply_file(std::string_view bytes);

}  // namespace ortval::baustelle
