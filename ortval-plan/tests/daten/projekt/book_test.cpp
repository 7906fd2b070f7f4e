// The project document: the default document, both forms, section keys and omissions, the id-keyed maps,
// shared sections and a round trip of a document with every section filled.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/tests/daten/projekt/book_text.hpp"

namespace {
namespace json = grundlage::json;
namespace g = ortval::gebaeude;
using namespace ortval::projekt;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// The 37 section names in stored order, as the unknown-field message lists them. A new or moved
// section changes this text and also the counts 33 and 37 used with array_form.
#define ALL_KEYS                                                                                    \
  "`sketches`, `solids`, `cuts`, `coordinates`, `cameras`, `scans`, `stock`, `images`, `bridges`, " \
  "`survey`, `sources`, `results`, `inspections`, `media`, `structure`, `types`, `rooms`, "         \
  "`constraints`, `field`, `analysis`, `office`, `costs`, `site`, `sheets`, `network`, `volumes`, " \
  "`phases`, `references`, `tech`, `profiles`, `meta`, `releases`, `house`, `section`, `walls`, "   \
  "`windows`, `history`"
// The last column is either the document written again or the error text. A null counts as an
// occurrence of its field, so a second "house" is a duplicate, reported at the closing quote of
// the repeated key in column 23.
const Row rows[] = {
    {"empty_object", outcome<Book>, "{}", ORTVAL_DEFAULT_BOOK},
    {"empty_array", outcome<Book>, "[]", ORTVAL_DEFAULT_BOOK},
    {"house_null", outcome<Book>, R"({"house": null})", ORTVAL_DEFAULT_BOOK},
    {"house_twice_after_null",
     outcome<Book>,
     R"({"house": null, "house": null})",
     "duplicate field `house` at line 1 column 23"},
    {"capital_key",
     outcome<Book>,
     R"({"Sketches": {}})",
     "unknown field `Sketches`, expected one of " ALL_KEYS " at line 1 column 11"},
    {"not_a_document",
     outcome<Book>,
     "12",
     "invalid type: integer `12`, expected struct Book at line 1 column 2"},
    {"end_of_text", outcome<Book>, "", "EOF while parsing a value at line 1 column 0"},
    {"wall_key_not_a_number",
     outcome<Book>,
     R"({"walls": {"w12": {}}})",
     "invalid value: expected key to be a number in quotes at line 1 column 13"},
};
ORTVAL_RECORD_ROWS(BookForms, rows);

// The array form of the first n sections of b, each section as its own writer writes it.
std::string array_form(const Book& b, std::size_t n) {
  // Walks the record's own member list, so the order is the stored one. The counter moves only
  // while it is below n, and its old value decides whether a comma is needed.
  std::string out = "[";
  std::size_t i = 0;
  auto one = [&](const auto& f) {
    if (i < n) out += (i++ ? "," : "") + *json::write(b.*(f.member));
  };
  json::detail::for_each(json::record<Book>.list, one);
  return out + "]";
}

TEST(Book, ArrayFormStopsAnywhereAndEndsAtTheLastSection) {
  Book b;
  b.house.emplace();
  b.house->roof.slab = 0.2;
  // "house" is the 33rd section, so the text ends right after it. The four sections that follow
  // have to take their defaults.
  auto up_to_house = json::read<Book>(array_form(b, 33));
  ASSERT_TRUE(up_to_house) << up_to_house.error().text;
  EXPECT_TRUE(json::equal(*up_to_house, b));

  std::string all = array_form(Book{}, 37);
  EXPECT_TRUE(json::read<Book>(all));
  // Swaps the closing bracket for ",1]", which makes a 38th element. The error points at that 1,
  // the last character but one, hence size() - 1.
  std::string too_long = all.substr(0, all.size() - 1) + ",1]";
  EXPECT_EQ(json::read<Book>(too_long).error().text,
            "trailing characters at line 1 column " + std::to_string(too_long.size() - 1));
}

TEST(Book, BuildUpMapsAreKeyedByNumberAndKeepTheLaterEntry) {
  std::string spec = *json::write(ortval::detail::Spec{});
  ortval::detail::Spec concrete;
  concrete.concrete = true;
  // The key "9" comes twice, first with a default entry and then with concrete set. Unlike a
  // repeated section, this is no error: the later entry wins and two walls remain.
  auto b = json::read<Book>(R"({"walls": {"10": )" + spec + R"(, "9": )" + spec + R"(, "9": )" +
                            *json::write(concrete) + "}}");
  ASSERT_TRUE(b) << b.error().text;
  ASSERT_EQ(b->walls.size(), 2u);
  EXPECT_TRUE(b->walls.at(9).concrete);
  auto text = json::write(*b);
  // Keys are ordered as numbers. Sorted as text, "10" would come before "9".
  EXPECT_LT(text->find(R"("9":)"), text->find(R"("10":)"));
}

TEST(Book, DefaultIsWhatAnEmptyDocumentReads) {
  auto read = json::read<Book>("{}");
  ASSERT_TRUE(read);
  // Ties the three sources of the default together: what the reader fills in, default_book(), and
  // through the form rows the expected default text.
  EXPECT_TRUE(json::equal(*read, default_book()));
  EXPECT_EQ(read->meta.uid, "");
  EXPECT_EQ(read->meta.project, "Haus am Hof");
  EXPECT_FALSE(read->house);
}

TEST(Book, IdentitiesAreNeitherWrittenNorRead) {
  Book b;
  // Identities live only in memory. Even with an entry the output equals the default document, so
  // whatever they hold is lost on saving.
  b.identities["storey/0"] = "storey/3";
  auto text = json::write(b);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, ORTVAL_DEFAULT_BOOK);
  EXPECT_TRUE(json::read<Book>(*text)->identities.empty());
}

TEST(Book, CopiesShareTheSharedSections) {
  Book b;
  b.media.push_back(std::make_shared<const ortval::aufnahme::Study>());
  Book c = b;
  // Comparing the addresses shows that copying a document shares the study and does not duplicate
  // it. The const element type keeps one copy from changing it for the other.
  EXPECT_EQ(c.media[0].get(), b.media[0].get());
}

TEST(Book, ActiveStoreyIsTheHousesActiveIndexAndZeroWithoutHouse) {
  Book b;
  EXPECT_EQ(active_storey(b), 0u);
  b.house.emplace();
  // Three levels make index 2 valid, and it differs from the 0 returned without a house.
  b.house->levels.resize(3);
  b.house->active = 2;
  EXPECT_EQ(active_storey(b), 2u);
}

}  // namespace

// Every section away from its default: one element in each list and map, one changed value in each record.
Book filled_book() {
  // Sections at their default are left out of the object form, so each one needs a change here or
  // the key search in the round trip fails. A new section needs a line here too.
  Book b;
  b.sketches["s"] = {};
  b.solids["k"] = {};
  b.cuts["c"] = {};
  b.coordinates.emplace();
  b.cameras.active = 2;
  // A default element is enough for lists and maps, since a container that is not empty already
  // differs from the default.
  b.scans.emplace_back();
  b.stock.push_back(std::make_shared<const ortval::laserscan::modell::Receipt>());
  b.images.push_back(std::make_shared<const ortval::bildserie::Selection>());
  b.bridges.nodes.emplace_back();
  b.survey.observations.emplace_back();
  b.sources.emplace_back();
  b.results["w1"] = std::make_shared<const ortval::analyse::folgen::Signed>();
  b.inspections.emplace_back();
  b.media.push_back(std::make_shared<const ortval::aufnahme::Study>());
  b.structure.assignments["item/1"] = "zone/1";
  b.types.last = 7;
  b.rooms.records.emplace_back();
  b.constraints.emplace_back();
  b.field.replies.emplace_back();
  b.analysis.date = "2026-06-21";
  b.office.country = "IT";
  b.costs.rates["m"] = {};
  b.site.variants.emplace_back();
  b.sheets.ui = 2;
  b.network.counter = 4;
  b.volumes.bodies.emplace_back();
  b.phases.emplace_back();
  b.references.tolerance_mm = 2.0;
  b.tech.nodes.emplace_back();
  b.profiles.emplace_back();
  b.meta.uid = "P-7";
  b.releases.emplace_back();
  b.house.emplace();
  b.house->levels.emplace_back();
  b.section = g::Axis{{0, 0}, {4, 0}};
  b.walls[9] = {};
  b.windows[12] = {};
  b.history.emplace_back();
  return b;
}

TEST(Book, FilledDocumentRoundTripsCompactAndPretty) {
  const Book b = filled_book();
  for (bool pretty : {false, true}) {
    std::string text;
    auto ok = json::write_into(text, b, pretty);
    ASSERT_TRUE(ok) << ok.error().text;
    auto back = json::read<Book>(text);
    ASSERT_TRUE(back) << back.error().text << "\n" << text;
    EXPECT_TRUE(json::equal(*back, b)) << text;
    // Writing a second time and comparing the text catches differences in layout or order that the
    // comparison of the values does not look at.
    auto again = pretty ? json::write_pretty(*back) : json::write(*back);
    EXPECT_EQ(*again, text);
  }
  // every section is written, in its stored order
  auto text = json::write(b);
  std::size_t at = 0;
  for (std::string_view key : json::record<Book>.keys) {
    // The search starts at the previous hit, so a key written before its predecessor is not found.
    // This tests the order as well as the presence.
    std::size_t found = text->find("\"" + std::string(key) + "\":", at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
}

TEST(Book, SectionsAreLeftOutOnlyAtTheirDefault) {
  Book b;
  // Each of these sections differs from its default in a single value, some of them nested.
  // Leaving a section out has to depend on all its values, or the setting would vanish on saving.
  b.references.tolerance_mm = 2.0;
  b.analysis.groups[0].source = "x";
  b.site.datum = 312.5;  // a site without terrain still keeps its height
  b.office.unit = 1;
  auto text = json::write(b);
  for (const char* key : {"\"references\":", "\"analysis\":", "\"site\":", "\"office\":"})
    EXPECT_NE(text->find(key), std::string::npos) << key;
  EXPECT_TRUE(json::equal(*json::read<Book>(*text), b));
}

// The envelopes hold the document as its own writer gives it, in either layout, and read it back with the
// document's reader at their nesting: an error inside it keeps the document's message.
TEST(Book, EnvelopesCarryTheDocumentWriterText) {
  const Book b = filled_book();
  File file{1, std::nullopt, {}, b};
  for (bool pretty : {false, true}) {
    std::string book_text, file_text;
    ASSERT_TRUE(pretty ? write_project_book_indented(b, book_text) : write_project_book(b, book_text));
    ASSERT_TRUE(json::write_into(file_text, file, pretty));
    std::string nested = book_text;
    if (pretty)  // one level deeper inside the file
      for (std::size_t at = nested.find('\n'); at != std::string::npos; at = nested.find('\n', at + 1))
        nested.insert(at + 1, "  ");
    // Only the indented layout puts a space after the colon.
    EXPECT_NE(file_text.find("\"cad_vela\":" + std::string(pretty ? " " : "") + nested), std::string::npos);
    auto back = json::read<File>(file_text);
    ASSERT_TRUE(back && back->cad_vela) << (back ? "" : back.error().text);
    EXPECT_TRUE(json::equal(*back->cad_vela, b));
  }
  // The column counts from the start of the outer text: the closing quote of "Haus" is its 32nd
  // character.
  EXPECT_EQ(json::read<File>(R"({"items": [], "cad_vela": "Haus"})").error().text,
            "invalid type: string \"Haus\", expected struct Book at line 1 column 32");
}

TEST(Book, TypeRecordsLeaveOutTheirNoneParts) {
  ortval::typen::TypeBook types;
  types.definitions[1] = {};
  std::string text;
  // Written while "last" is still at its default, so the key is missing. Once it is set to 4 it
  // appears after the links.
  ASSERT_TRUE(write_type_records(types, text));
  EXPECT_EQ(text, R"({"definitions":{"1":{"kind":"wall","name":"","mm":[0.0,0.0,0.0]}},"links":{}})");
  types.last = 4;
  text.clear();
  ASSERT_TRUE(write_type_records(types, text));
  EXPECT_TRUE(text.ends_with(R"("links":{},"last":4})")) << text;
  text.clear();
  ASSERT_TRUE(write_type_records(ortval::detail::Spec{}, text));
  EXPECT_EQ(text.find("catalogue"), std::string::npos);
  EXPECT_EQ(text.find("system"), std::string::npos);
  EXPECT_TRUE(text.starts_with(R"({"concrete":false,"wood":)")) << text;
  ortval::detail::Spec broken;
  // JSON has no way to write infinity, so the writer has to report failure.
  broken.slab = std::numeric_limits<float>::infinity();
  text = "vorher";
  EXPECT_FALSE(write_type_records(broken, text));
  // The target keeps its earlier content when writing fails, so a caller is never left with half a
  // record.
  EXPECT_EQ(text, "vorher");
}
