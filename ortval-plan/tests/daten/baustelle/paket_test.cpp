// Site package index and site feedback: read and written forms, the package fingerprint, the index, reply
// and register rules with their messages, the reply file limits.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/check_rows.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/baustelle/paket.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::baustelle;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Sixteen hexadecimal digits repeated four times, which makes the 64 that a digest field must
// have. As a macro it can be joined with the string literals around it.
#define HEX64 "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
// Written form of one page. The row that uses it supplies the page as an array, so it also shows
// that both forms lead to the same object.
#define PAGE_A R"({"nr":"A-1","name":"Grundriss EG","index":"b"})"
// Opening part of an Index up to pdf. It ends with a comma and leaves the object open, so a row
// must go on with a further key and close the brace itself.
#define INDEX_HEAD                                                                                \
  R"({"schema":1,"project":"ORTVAL-MUSTER-HOF","label":"Haus am Hof","code":"A-101","number":3,)" \
  R"("date":"2026-12-12","manifest":")" HEX64 R"(","model":")" HEX64 R"(","pdf":")" HEX64 R"(",)"
// Closing part of a Reply, from category to the final brace. Inside the raw literal \t and \n are
// JSON escapes of two characters; reading turns them into a tab and a line break, and writing
// restores them. The empty owner and due are present on purpose: these texts may be empty but not
// missing.
#define REPLY_TAIL                                                                             \
  R"("category":"Mangel","date":"2026-12-14","author":"MK","place":"EG Flur","title":"Riss",)" \
  R"("text":"Riss\tim Putz\nneben Tür","owner":"","due":""})"

// Optional values are bcf in Index, page in Point, and point and object in Reply. An object may
// omit them and gets null when written back; arrays still count them, hence the lengths of 12 and
// 19. Other fields are required even if they hold nothing, as pages and replies show. The issue
// number takes only a non-negative integer, so 3.0, -3 and "3" all fail. These rows test reading
// alone; whether the values fit together is tested further down.
const Row rows[] = {
    {"index_without_bcf_writes_null",
     outcome<Index>,
     INDEX_HEAD R"("pages":[["A-1","Grundriss EG","b"]],"points":[]})",
     INDEX_HEAD R"("bcf":null,"pages":[)" PAGE_A R"(],"points":[]})"},
    {"index_without_pages",
     outcome<Index>,
     INDEX_HEAD R"("points":[]})",
     "missing field `pages` at line 1 column 348"},
    {"index_unknown_key",
     outcome<Index>,
     R"({"title":""})",
     "unknown field `title`, expected one of `schema`, `project`, `label`, `code`, `number`, `date`, "
     "`manifest`, `model`, `pdf`, `bcf`, `pages`, `points` at line 1 column 8"},
    {"index_number_fraction",
     outcome<Index>,
     R"([1,"p","l","c",3.0])",
     "invalid type: floating point `3.0`, expected u64 at line 1 column 18"},
    {"index_number_negative",
     outcome<Index>,
     R"([1,"p","l","c",-3])",
     "invalid value: integer `-3`, expected u64 at line 1 column 17"},
    {"index_number_text",
     outcome<Index>,
     R"([1,"p","l","c","3"])",
     "invalid type: string \"3\", expected u64 at line 1 column 18"},
    {"index_array_eleven",
     outcome<Index>,
     R"([1,"p","l","c",3,"d","m","o","f",null,[]])",
     "invalid length 11, expected struct Index with 12 elements at line 1 column 41"},
    {"index_not_record",
     outcome<Index>,
     "true",
     "invalid type: boolean `true`, expected struct Index at line 1 column 4"},
    {"point_without_page",
     outcome<Point>,
     R"({"key":"BCF/7","title":"Wand","note":"a\nb","objects":[]})",
     R"({"key":"BCF/7","title":"Wand","note":"a\nb","page":null,"objects":[]})"},
    {"page_short",
     outcome<Page>,
     R"(["A-1","EG"])",
     "invalid length 2, expected struct Page with 3 elements at line 1 column 12"},
    {"field_empty_lists",
     outcome<Field>,
     R"({"deliveries":[],"replies":[]})",
     R"({"deliveries":[],"replies":[]})"},
    {"field_without_replies",
     outcome<Field>,
     R"({"deliveries":[]})",
     "missing field `replies` at line 1 column 17"},
    {"field_one_element",
     outcome<Field>,
     "[[]]",
     "invalid length 1, expected struct Field with 2 elements at line 1 column 4"},
    {"reply_without_point_and_object",
     outcome<Reply>,
     R"({"schema":1,"id":"0123456789abcdef","project":"p","number":3,"manifest":"m","pdf":"f","package":"k",)"
     R"("page":"A-1","index":"b",)" REPLY_TAIL,
     R"({"schema":1,"id":"0123456789abcdef","project":"p","number":3,"manifest":"m","pdf":"f","package":"k",)"
     R"("page":"A-1","index":"b","point":null,"object":null,)" REPLY_TAIL},
    {"reply_without_owner",
     outcome<Reply>,
     R"({"schema":1,"id":"i","project":"p","number":3,"manifest":"m","pdf":"f","package":"k","page":"A-1",)"
     R"("index":"b","category":"Mangel","date":"d","author":"a","place":"p","title":"t","text":"t","due":""})",
     "missing field `owner` at line 1 column 198"},
    {"reply_category_lower_case",
     outcome<Category>,
     R"("mangel")",
     "unknown variant `mangel`, expected one of `Bautagebuch`, `Protokoll`, `Mangel` at line 1 column 8"},
    {"reply_category_object_form", outcome<Category>, R"({"Protokoll":null})", R"("Protokoll")"},
    {"reply_array_eighteen",
     outcome<Reply>,
     R"([1,"i","p",3,"m","f","k","A-1","b",null,null,"Mangel","d","a","p","t","t",""])",
     "invalid length 18, expected struct Reply with 19 elements at line 1 column 77"},
};
ORTVAL_RECORD_ROWS(SitePackageForms, rows);

// A valid index that the rule tables alter in one respect per row. The rows rely on positions:
// pages[1] is A-2, points[0] has a page and two objects, and points[1] has neither. Reordering
// these lists changes what the rows test.
Index sample_index() {
  Index x;
  x.schema = 1;
  x.project = "ORTVAL-MUSTER-HOF";
  x.label = "Haus am Hof";
  x.code = "A-101";
  x.number = 3;
  x.date = "2026-12-12";
  x.manifest = x.model = x.pdf = HEX64;
  x.pages = {Page{"A-1", "Grundriss EG", "b"}, Page{"A-2", "Schnitt", "a"}};
  // The note may contain a line break and a tab, while a break in the title is refused. The second
  // point shows that an empty note, no page and no objects are valid.
  x.points = {Point{"BCF/7", "Wanddicke", "Zeile 1\n\tZeile 2", "A-1", {"1xYz", "2xYz"}},
              Point{"Ziel/k9", "Tür zu schmal", "", std::nullopt, {}}};
  return x;
}

// Builds a valid reply to the index given. Project, number, manifest, pdf and fingerprint are
// taken from it, so the reply stops matching once that index is changed. Point, object, owner and
// due keep their defaults, which are also valid.
Reply sample_reply(const Index& d) {
  Reply r;
  r.schema = 1;
  r.id = "0123456789abcdef0123456789abcdef";
  r.project = d.project;
  r.number = d.number;
  r.manifest = d.manifest;
  r.pdf = d.pdf;
  // The fingerprint covers the whole index, so even a changed label makes the reply belong to
  // another version.
  r.package = package_fingerprint(d).value();
  // Page and index must agree: A-1 has index b in the sample, and the pair A-1 with a is refused.
  r.page = "A-1";
  r.index = "b";
  r.category = Category::defect;
  r.date = "2026-12-14";
  r.author = "MK";
  r.place = "EG Flur";
  r.title = "Riss";
  r.text = "Riss im Putz";
  return r;
}

// The fingerprint is the SHA-256 of the compact text. Reading a pretty-printed index must
// therefore restore the same compact bytes, or a package would get a new fingerprint merely from
// its layout.
TEST(SitePackage, FingerprintIsOverCompactBytesAndRoundTripsStable) {
  Index x = sample_index();
  std::string compact = json::write(x).value();
  EXPECT_EQ(package_fingerprint(x).value(), grundlage::hashing::sha256_hex(compact));
  Index back = json::read<Index>(json::write_pretty(x).value()).value();
  EXPECT_EQ(back, x);
  EXPECT_EQ(json::write(back).value(), compact);
  // One trailing blank in the label is enough to change the fingerprint. Here back still holds the
  // index as it was before the change.
  x.label += " ";
  EXPECT_NE(package_fingerprint(x).value(), package_fingerprint(back).value());
  // The value form lists its keys in byte order.
  EXPECT_EQ(json::write(json::to_value(back)).substr(0, 7), R"({"bcf":)");
}

// Keeps one page and no points so that the expected text stays short but still shows a filled
// list, an empty list and the null written for a missing bcf.
TEST(SitePackage, PrettyIndexLayout) {
  Index x = sample_index();
  x.pages.resize(1);
  x.points.clear();
  EXPECT_EQ(
      json::write_pretty(x).value(),
      "{\n  \"schema\": 1,\n  \"project\": \"ORTVAL-MUSTER-HOF\",\n  \"label\": \"Haus am Hof\",\n"
      "  \"code\": \"A-101\",\n  \"number\": 3,\n  \"date\": \"2026-12-12\",\n  \"manifest\": \"" HEX64
      "\",\n  \"model\": \"" HEX64 "\",\n  \"pdf\": \"" HEX64
      "\",\n  \"bcf\": null,\n  \"pages\": [\n    {\n      \"nr\": \"A-1\",\n      \"name\": \"Grundriss "
      "EG\",\n      \"index\": \"b\"\n    }\n  ],\n  \"points\": []\n}");
}

using IndexCase = grundlage::testing::CheckRow<Index>;
// One message covers the head of the index: schema, number, digests, label, date and an empty list
// of pages. A row expecting it cannot tell which of these failed, so each edit should break just
// one.
constexpr const char* kHead = "Übergabe unvollständig. Projekt und Ausgabe prüfen.";
constexpr const char* kPage = "Blatt ohne eindeutige Nummer, Name oder Index.";
constexpr const char* kPoint = "Prüfpunkt oder Blattzuordnung ist ungültig.";
// A row edits a valid index; an empty text means that it must still pass. Limits are tested on
// both sides: numbers run from 1 to 256, digests have 64 digits in upper or lower case, and bcf is
// checked only when present. Page numbers and point keys must be unique, and a point may name only
// a page in the index.
const IndexCase index_cases[] = {
    {"sample", [](Index&) {}, ""},
    {"number_0", [](Index& x) { x.number = 0; }, kHead},
    {"number_1", [](Index& x) { x.number = 1; }, ""},
    {"number_256", [](Index& x) { x.number = 256; }, ""},
    {"number_257", [](Index& x) { x.number = 257; }, kHead},
    {"schema_2", [](Index& x) { x.schema = 2; }, kHead},
    {"upper_case_hex",
     [](Index& x) { x.pdf = "ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789"; },
     ""},
    {"manifest_63", [](Index& x) { x.manifest.pop_back(); }, kHead},
    {"model_65", [](Index& x) { x.model += "0"; }, kHead},
    {"bcf_short", [](Index& x) { x.bcf = "00"; }, kHead},
    {"no_pages", [](Index& x) { x.pages.clear(); }, kHead},
    {"label_blank", [](Index& x) { x.label = "   "; }, kHead},
    {"label_128_umlauts",
     [](Index& x) {
       // 64 ASCII letters and 64 umlauts are 128 characters but 192 bytes in UTF-8. The label
       // passes, so its limit counts characters.
       x.label = std::string(64, 'a');
       for (int i = 0; i < 64; ++i) x.label += "ü";
     },
     ""},
    {"label_129", [](Index& x) { x.label = std::string(129, 'a'); }, kHead},
    {"date_2024_02_29", [](Index& x) { x.date = "2024-02-29"; }, ""},
    {"date_2000_02_29", [](Index& x) { x.date = "2000-02-29"; }, ""},
    {"date_2023_02_29", [](Index& x) { x.date = "2023-02-29"; }, kHead},
    {"date_1900_02_29", [](Index& x) { x.date = "1900-02-29"; }, kHead},
    {"date_0999_12_31", [](Index& x) { x.date = "0999-12-31"; }, kHead},
    {"date_month_13", [](Index& x) { x.date = "2024-13-01"; }, kHead},
    {"date_short_month", [](Index& x) { x.date = "2024-1-01"; }, kHead},
    {"same_nr_twice", [](Index& x) { x.pages[1].nr = "A-1"; }, kPage},
    {"page_index_blank", [](Index& x) { x.pages[1].index = ""; }, kPage},
    {"point_page_unknown", [](Index& x) { x.points[0].page = "A-9"; }, kPoint},
    {"point_key_twice", [](Index& x) { x.points[1].key = "BCF/7"; }, kPoint},
    {"point_title_line_break", [](Index& x) { x.points[0].title = "a\nb"; }, kPoint},
    {"point_object_blank", [](Index& x) { x.points[0].objects[1] = " "; }, kPoint},
};
ORTVAL_CHECK_ROWS(IndexRules, Index, index_cases, sample_index(), check_index);

using ReplyCase = grundlage::testing::CheckRow<Reply>;
constexpr const char* kFields = "Kennung, Datum, Ort und Pflichtfelder der Rückmeldung prüfen.";
// An id needs at least 12 characters and no underscore, a text holds at most 4000, and due may
// fall on the date but not before it. The owner may be empty but not just blanks. A point with
// objects requires one from its own list; a point without objects allows none. The digit edit
// flips between 0 and 1, so the fingerprint always changes while remaining hexadecimal.
const ReplyCase reply_cases[] = {
    {"sample", [](Reply&) {}, ""},
    {"package_one_digit_off",
     [](Reply& r) { r.package[5] = r.package[5] == '0' ? '1' : '0'; },
     "Rückmeldung gehört nicht zu dieser Projektfassung."},
    {"other_issue", [](Reply& r) { r.number = 4; }, "Rückmeldung gehört nicht zu dieser Projektfassung."},
    {"index_differs",
     [](Reply& r) { r.index = "a"; },
     "Blattnummer oder Index stimmt nicht mit der Ausgabe überein."},
    {"unknown_point", [](Reply& r) { r.point = "BCF/8"; }, "Unbekannter Prüfpunkt."},
    {"point_with_objects_needs_one",
     [](Reply& r) { r.point = "BCF/7"; },
     "Prüfpunkt, Bauteil und Blatt passen nicht zusammen."},
    {"point_object_named",
     [](Reply& r) {
       // BCF/7 lists 2xYz and lies on page A-1, which the sample reply already names, so no other
       // field has to change.
       r.point = "BCF/7";
       r.object = "2xYz";
     },
     ""},
    {"point_other_page",
     [](Reply& r) {
       r.point = "BCF/7";
       r.object = "2xYz";
       // Page and index are changed together so that this pair is valid. What remains wrong is
       // that BCF/7 lies on A-1.
       r.page = "A-2";
       r.index = "a";
     },
     "Prüfpunkt, Bauteil und Blatt passen nicht zusammen."},
    {"point_without_objects_no_object", [](Reply& r) { r.point = "Ziel/k9"; }, ""},
    {"point_without_objects_object",
     [](Reply& r) {
       r.point = "Ziel/k9";
       r.object = "k9";
     },
     "Prüfpunkt, Bauteil und Blatt passen nicht zusammen."},
    {"object_without_point", [](Reply& r) { r.object = "1xYz"; }, "Bauteil ohne zugehörigen Prüfpunkt."},
    {"due_same_day", [](Reply& r) { r.due = r.date; }, ""},
    {"due_day_before", [](Reply& r) { r.due = "2026-12-13"; }, kFields},
    {"id_11", [](Reply& r) { r.id = "0123456789a"; }, kFields},
    {"id_12", [](Reply& r) { r.id = "0123456789ab"; }, ""},
    {"id_underscore", [](Reply& r) { r.id = "0123456789_abc"; }, kFields},
    {"text_blank", [](Reply& r) { r.text = " \n \r\n"; }, kFields},
    {"text_4000_lines_tabs", [](Reply& r) { r.text.assign(3998, 'x').append("\t\n"); }, ""},
    {"text_4001", [](Reply& r) { r.text = std::string(4001, 'x'); }, kFields},
    {"owner_blank", [](Reply& r) { r.owner = " "; }, kFields},
};
// Fixes the index so that the check takes a reply alone, as the table requires. Both sides start
// from sample_index(), which makes the fingerprints agree.
grundlage::Result<void> check_against_sample(const Reply& r) {
  return check_site_feedback(sample_index(), r);
}
ORTVAL_CHECK_ROWS(ReplyRules, Reply, reply_cases, sample_reply(sample_index()), check_against_sample);

// Checks a whole register at once. Each case copies the valid register f and breaks one thing, so
// the cases do not affect each other; an empty register is valid.
TEST(SiteRegister, Rules) {
  Field f{{sample_index()}, {}};
  f.replies.push_back(sample_reply(f.deliveries[0]));
  EXPECT_TRUE(check_register(f));
  EXPECT_TRUE(check_register(Field{}));

  Field twice = f;
  twice.replies.push_back(twice.replies[0]);
  EXPECT_EQ(check_register(twice).error().text, "Doppelte Rückmeldungskennung.");

  Field orphan = f;
  // The digest stays well formed, but no delivery has it any more, so the reply has nothing to
  // belong to.
  orphan.replies[0].manifest[0] = 'f';
  EXPECT_EQ(check_register(orphan).error().text,
            "Die zugehörige Übergabe fehlt im Projekt. Gesichertes Projekt mit Ausgaberegister öffnen.");

  Field doubled = f;
  doubled.deliveries.push_back(doubled.deliveries[0]);
  EXPECT_EQ(check_register(doubled).error().text, "Doppelte Übergabe.");

  Field bad = f;
  // The reply no longer matches this delivery either, yet the message is about the delivery:
  // deliveries are checked before replies are matched to them.
  bad.deliveries[0].number = 0;
  EXPECT_EQ(check_register(bad).error().text, kHead);

  Field full;
  // 257 default entries, one above the limit. They would also fail as incomplete, so the message
  // shows that the count is checked first.
  full.deliveries.resize(257);
  EXPECT_EQ(check_register(full).error().text, "Zu viele Übergaben oder Rückmeldungen.");
}

// Follows one register through handover and replies; the steps build on each other and must keep
// their order.
TEST(SiteRegister, RegisterAndRecord) {
  Field f;
  Index x = sample_index();
  ASSERT_TRUE(register_site_handover(f, x));
  // Registering the same index again succeeds without storing it twice. With the same manifest but
  // another label it is refused.
  ASSERT_TRUE(register_site_handover(f, x));
  EXPECT_EQ(f.deliveries.size(), 1u);
  Index other = x;
  other.label = "Haus am Hang";
  EXPECT_EQ(register_site_handover(f, other).error().text,
            "Eine andere Fassung dieser Ausgabe wurde bereits übergeben.");
  // The new manifest rules out a clash with the stored delivery, leaving the number 0 as the
  // reason for the refusal.
  other.manifest[0] = 'f';
  other.number = 0;
  EXPECT_EQ(register_site_handover(f, other).error().text, kHead);

  Reply r = sample_reply(x);
  EXPECT_EQ(record_reply(f, r, "ANDERES-PROJEKT", false, false).error().text,
            "Die Rückmeldung gehört zu einem anderen Projekt.");
  // The first flag marks the drawing as outdated, the second confirms that the reply is recorded
  // all the same.
  EXPECT_EQ(record_reply(f, r, x.project, true, false).error().text,
            "Zeichnung veraltet. Historische Zuordnung ausdrücklich bestätigen.");
  ASSERT_TRUE(record_reply(f, r, x.project, true, true));
  // Snapshot for the comparison below: neither the repeated reply nor the one with the same id and
  // another title may alter the register.
  const Field recorded = f;
  EXPECT_EQ(record_reply(f, r, x.project, false, false).error().text,
            "Diese Rückmeldung ist bereits erfasst.");
  Reply changed = r;
  changed.title = "Riss im Sturz";
  EXPECT_EQ(record_reply(f, changed, x.project, false, false).error().text,
            "Kennung bereits mit anderem Inhalt erfasst. Kein Eintrag überschrieben.");
  EXPECT_EQ(f, recorded);

  Field full;
  for (int i = 0; i < 256; ++i) {
    Index d = x;
    // 60 zeros and a number from 1000 to 1255 give 64 digits and 256 different manifests. The
    // issue number stays 3 throughout, so it is the manifest that separates deliveries.
    d.manifest = std::string(60, '0') + std::to_string(1000 + i);
    ASSERT_TRUE(register_site_handover(full, d));
  }
  Index d = x;
  d.manifest = std::string(64, 'b');
  EXPECT_EQ(register_site_handover(full, d).error().text, "Übergaberegister voll.");
}

TEST(SiteRegister, ReplyFile) {
  Index d = sample_index();
  std::string text = json::write_pretty(sample_reply(d)).value();
  // Must hold before the padding is computed, as the unsigned subtraction would wrap round for a
  // longer text.
  ASSERT_LT(text.size(), 65536u);
  // JSON allows blanks after the value, so the file reaches exactly 65536 bytes without changing
  // its content. One more blank is refused for its size.
  std::string at_limit = text + std::string(65536 - text.size(), ' ');
  auto r = read_reply_file(at_limit);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(*r, sample_reply(d));
  EXPECT_EQ(read_reply_file(at_limit + " ").error().text, "Rückmeldung größer als 64 KiB.");
  // Compares the first 51 bytes and leaves out the position that follows. The expected text has 49
  // characters, but each of its two umlauts takes two bytes.
  EXPECT_EQ(read_reply_file(text + " {}").error().text.substr(0, 51),
            "Keine gültige Rückmeldung. trailing characters at");
}

}  // namespace
