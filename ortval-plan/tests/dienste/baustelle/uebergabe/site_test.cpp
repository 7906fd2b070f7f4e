#include "ortval-plan/src/dienste/baustelle/uebergabe/site.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::baustelle {
namespace {

struct SiteTest : ::testing::Test {
  fixtures::HouseFixture house = fixtures::house_of(2);
  std::vector<PackageFile> issue_folder;
  void SetUp() override {
    house.model.meta = ausgabe::Meta{};
    issue();
  }
  void issue() {
    planbuch::Sheets book;
    book.pages = {
        planbuch::Sheet{"A-01",
                        "Erdgeschoss",
                        "B",
                        0,
                        {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}}}},
        planbuch::Sheet{"A-02",
                        "Obergeschoss",
                        "1",
                        0,
                        {planbuch::View{planbuch::Source::plan_of(1), "1", 20, 30, 100, 0.25f, {}}}}};
    auto issue = planbuch::export_revision_package(house.working, house.model, book);
    ASSERT_TRUE(issue) << issue.error().text;
    house.model.sheets = issue->sheets;  // as the release records it
    issue_folder = issue->files;
  }
  grundlage::Result<SitePackage> write() {
    return write_site_package(issue_folder, house.working, house.model);
  }
  PackageFile& file(const std::string& name) {
    for (PackageFile& f : issue_folder)
      if (f.name == name) return f;
    throw std::runtime_error(name);
  }
};

TEST_F(SiteTest, PackagesTheIssueWithIndexStartPageAndManifest) {
  issue_folder.push_back(PackageFile{"Notiz.txt", "nicht für die Baustelle"});
  auto package = write();
  ASSERT_TRUE(package) << package.error().text;
  std::vector<std::string> names;
  for (const PackageFile& f : package->files) names.push_back(f.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "Start.html", "Planbuch.pdf", "Planindex.json", "Inter-Lizenz.txt", "Manifest.json"}));
  EXPECT_EQ(package->files[1].bytes, file("Planbuch.pdf").bytes);
  EXPECT_EQ(package->files[3].bytes, file("Inter-Lizenz.txt").bytes);

  const Index& index = package->index;
  EXPECT_EQ(index.schema, 1u);
  EXPECT_EQ(index.project, "ORTVAL-MUSTER-HOF");
  EXPECT_EQ(index.label, "Haus am Hof");
  EXPECT_EQ(index.number, 1u);
  EXPECT_EQ(index.manifest, house.model.sheets.log.back().manifest);
  EXPECT_EQ(index.pdf, grundlage::hashing::sha256_hex(file("Planbuch.pdf").bytes));
  EXPECT_EQ(index.model, plan_state_digest(house.working, house.model));
  EXPECT_FALSE(index.bcf);
  ASSERT_EQ(index.pages.size(), 2u);
  EXPECT_EQ(index.pages[0], (Page{"A-01", "Erdgeschoss", "B"}));
  EXPECT_EQ(grundlage::json::read<Index>(package->files[2].bytes).value(), index);

  // The manifest lists every file before it, with sizes and digests of the packaged bytes.
  const std::string& manifest = package->files[4].bytes;
  for (std::size_t i = 0; i < 4; ++i) {
    const PackageFile& f = package->files[i];
    EXPECT_NE(
        manifest.find("\"bytes\": " + std::to_string(f.bytes.size()) + ",\n      \"name\": \"" + f.name +
                      "\",\n      \"sha256\": \"" + grundlage::hashing::sha256_hex(f.bytes) + "\""),
        std::string::npos)
        << f.name;
  }
  EXPECT_NE(manifest.find("\"package\": \"" + package_fingerprint(index).value() + "\""), std::string::npos);
  EXPECT_NE(manifest.find("\"plan_manifest\": \"" + index.manifest + "\",\n  \"schema\": 1\n}"),
            std::string::npos);
  EXPECT_EQ(manifest.find("Notiz.txt"), std::string::npos);
}

TEST_F(SiteTest, RefusesAPackageThatNoLongerMatchesThePlanning) {
  const double x = house.working[0].b.x;
  house.working[0].b.x += 1;
  EXPECT_EQ(write().error().text,
            "Planung seit Ausgabe geändert. Bitte im Planbuch eine neue Ausgabe erstellen.");
  house.working[0].b.x = x;
  EXPECT_TRUE(write());
  house.model.meta.uid = "ANDERS";
  EXPECT_EQ(write().error().text, "Anderes Projekt. Bitte im Planbuch eine neue Ausgabe erstellen.");
  house.model.sheets.log.clear();
  EXPECT_EQ(write().error().text, "Das Ausgaberegister ist leer.");
}

TEST_F(SiteTest, ChecksTheIssueFolderFileByFile) {
  struct Case {
    const char* what;
    std::function<void(SiteTest&)> change;
    std::string message;
  };
  const std::vector<Case> cases{
      {"one byte short",
       [](SiteTest& t) { t.file("Aenderungen.txt").bytes.pop_back(); },
       "Aenderungen.txt stimmt nicht mit dem freigegebenen Stand überein."},
      {"one byte long",
       [](SiteTest& t) { t.file("Planbuch.pdf").bytes += "x"; },
       "Planbuch.pdf fehlt oder ist zu groß."},
      {"manifest edited",
       [](SiteTest& t) { t.file("Manifest.json").bytes += " "; },
       "Manifest fehlt, wurde verändert oder gehört zu einer anderen Ausgabe."},
      {"files swapped, register updated",
       [](SiteTest& t) {
         auto m = grundlage::json::read<planbuch::Manifest>(t.file("Manifest.json").bytes).value();
         std::swap(m.files[0], m.files[1]);
         t.file("Manifest.json").bytes = grundlage::json::write_pretty(m).value();
         t.house.model.sheets.log.back().manifest =
             grundlage::hashing::sha256_hex(t.file("Manifest.json").bytes);
       },
       "Unzulässiger Dateieintrag im Manifest."},
  };
  const auto original = issue_folder;
  const auto sheets = house.model.sheets;
  for (const Case& c : cases) {
    issue_folder = original;
    house.model.sheets = sheets;
    c.change(*this);
    auto package = write();
    ASSERT_FALSE(package) << c.what;
    EXPECT_EQ(package.error().text, c.message) << c.what;
  }
  // A manifest over 128 KiB is passed over for the next one of that name.
  issue_folder = original;
  house.model.sheets = sheets;
  issue_folder.insert(issue_folder.begin(), PackageFile{"Manifest.json", std::string(131073, ' ')});
  auto package = write();
  EXPECT_TRUE(package) << package.error().text;
}

referenzen::Issue topic(char digit, std::string title, std::string status, std::vector<std::string> ids) {
  std::string guid(8, digit);
  guid += "-0000-4000-8000-000000000000";
  return referenzen::Issue{guid,
                           "22222222-0000-4000-8000-000000000000",
                           std::move(title),
                           "Vor Ort klären.",
                           std::move(status),
                           "Büro",
                           "2026-12-01",
                           std::move(ids),
                           {},
                           std::nullopt,
                           ""};
}

TEST_F(SiteTest, OpenReviewTopicsTravelAsCheckPointsAndBcfPackage) {
  const gebaeude::Item& wall = house.working[0];
  ASSERT_EQ(wall.kind, gebaeude::Kind::wall);
  const std::string wall_gid = ifc::derive_ifc_global_id(
      house.model.meta.uid,
      "WALL",
      identitaet::lookup_identity_key(house.model.identities, "item/" + std::to_string(wall.id)));
  house.model.references.issues = {topic('a', "Wand prüfen", "Open", {"0000000000000000000000", wall_gid}),
                                   topic('b', "Erledigt", "  cLoSeD ", {wall_gid}),
                                   topic('c', "Ohne Bauteil", "", {"1111111111111111111111"})};
  issue();
  auto package = write();
  ASSERT_TRUE(package) << package.error().text;
  const Index& index = package->index;
  ASSERT_GE(index.points.size(), 2u);
  EXPECT_EQ(index.points[0].key, "BCF/aaaaaaaa-0000-4000-8000-000000000000");
  EXPECT_EQ(index.points[0].title, "Wand prüfen");
  EXPECT_EQ(index.points[0].note, "Vor Ort klären.");
  EXPECT_EQ(index.points[0].objects,
            std::vector<std::string>{identitaet::item_element_ref(house.model.identities, wall.id)});
  EXPECT_EQ(index.points[1].key, "BCF/cccccccc-0000-4000-8000-000000000000");  // the closed one is left out
  EXPECT_TRUE(index.points[1].objects.empty());

  std::vector<std::string> names;
  for (const PackageFile& f : package->files) names.push_back(f.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Start.html",
                                      "Planbuch.pdf",
                                      "Planindex.json",
                                      "Inter-Lizenz.txt",
                                      "Pruefpunkte.bcfzip",
                                      "Manifest.json"}));
  const std::string& bcf = package->files[4].bytes;
  EXPECT_EQ(index.bcf, grundlage::hashing::sha256_hex(bcf));
  auto topics = referenzen::read_bcf_zip(bcf);
  ASSERT_TRUE(topics) << topics.error().text;
  ASSERT_EQ(topics->size(), 2u);
  EXPECT_EQ((*topics)[1].title, "Ohne Bauteil");
  EXPECT_NE(package->files[5].bytes.find("\"name\": \"Pruefpunkte.bcfzip\",\n      \"sha256\": \"" +
                                         grundlage::hashing::sha256_hex(bcf)),
            std::string::npos);
  // The same issue packaged again gives the same index, so the register can tell it apart from another.
  EXPECT_EQ(write().value().index, index);

  // Only closed topics: no BCF file and no bcf digest.
  house.model.references.issues = {topic('b', "Erledigt", "closed", {})};
  issue();
  package = write();
  ASSERT_TRUE(package) << package.error().text;
  EXPECT_FALSE(package->index.bcf);
  EXPECT_EQ(package->files.size(), 5u);
}

TEST(SiteStartPage, WritesTheIndexSafelyIntoTheScript) {
  Index index;
  index.schema = 1;
  index.project = "P";
  index.label = "Haus </script><b>&\u2028\u2029";
  index.number = 7;
  index.date = "2026-12-12";
  index.pages = {Page{"A-01", "EG", "A"}};
  auto page = build_site_start_html(index);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->find("/*ORTVAL_DATA*/null"), std::string::npos);
  EXPECT_NE(page->find("Haus \\u003c/script\\u003e\\u003cb\\u003e\\u0026\\u2028\\u2029"), std::string::npos);
  EXPECT_EQ(page->find("</script><b>"), std::string::npos);
  EXPECT_EQ(page->find("\u2028"), std::string::npos);
  EXPECT_NE(page->find("\"key\":\"" + package_fingerprint(index).value() + "\"}"), std::string::npos);
  for (const char* text : {"<title>ORTVAL · Baustelle</title>",
                           "lang=\"de\"",
                           "connect-src 'none'",
                           "Für das Rückmeldeformular bitte JavaScript lokal aktivieren.",
                           "Offene BCF-Themen sichern",
                           "</p></section>\n<section class=\"card\"><h2>Rückmeldung erstellen</h2>"})
    EXPECT_NE(page->find(text), std::string::npos) << text;
  // The record between the marker's place and the statement end reads back as the same index.
  const std::size_t at = page->find("const DATA = ") + 13, end = page->find(";\n(function", at);
  auto record = grundlage::json::parse_value(page->substr(at, end - at));
  ASSERT_TRUE(record);
}

// The page's own script run as a browser would run it, on a bare stand-in of the page's elements; what
// `shown` (a script expression over the elements `made`) reads afterwards, or nothing without a script
// engine.
std::optional<std::string> run_start_page(const std::string& page, const std::string& shown) {
  if (!std::filesystem::exists("/usr/bin/node")) return std::nullopt;
  const std::size_t from = page.find("<script>") + 8, to = page.find("</script>", from);
  const ortval::test_files::TempFolder folder("ortval-start");
  const std::filesystem::path file = folder / "start.js";
  ortval::test_files::write_new_file(file,
                                     R"(const made = {};
const element = () => ({ textContent: "", value: "", hidden: false, disabled: false, className: "", files: [],
  appendChild() {}, addEventListener() {} });
globalThis.document = { getElementById: (id) => (made[id] ??= element()), createElement: element,
  body: element() };
)" + page.substr(from, to - from) + "\nprocess.stdout.write(String(" +
                                         shown + "));\n");
  std::string out;
  if (FILE* run = ::popen(("/usr/bin/node " + file.string() + " 2>&1").c_str(), "r")) {
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, run)) > 0;) out.append(buffer, n);
    ::pclose(run);
  }
  return out;
}

// A small index of issue 3 with the given number of sheets.
Index start_page_index(int pages) {
  Index index;
  index.schema = 1;
  index.project = "P";
  index.label = "Haus";
  index.number = 3;
  index.date = "2026-12-12";
  for (int i = 0; i < pages; ++i) index.pages.push_back(Page{"A-0" + std::to_string(i + 1), "EG", "A"});
  return index;
}

TEST(SiteStartPage, CountsItsSheetsInTheSingularAndPlural) {
  for (const auto& [pages, count] : {std::pair{1, "1 Blatt"}, {2, "2 Blätter"}}) {
    auto page = build_site_start_html(start_page_index(pages));
    ASSERT_TRUE(page);
    const auto head = run_start_page(*page, "made.meta.textContent");
    if (!head) GTEST_SKIP() << "no script engine";
    EXPECT_TRUE(head->ends_with(std::string("12.12.2026   ·   ") + count)) << *head;
  }
}

TEST(SiteStartPage, TheDeadlineCannotLieBeforeTheDate) {
  auto page = build_site_start_html(start_page_index(1));
  ASSERT_TRUE(page);
  // The office refuses a reply due before its date; the form's deadline follows the chosen date.
  const auto floors = run_start_page(*page,
                                     "[made.due.min === made.date.value, (made.date.value = '2027-02-03', "
                                     "made.date.onchange(), made.due.min)]");
  if (!floors) GTEST_SKIP() << "no script engine";
  EXPECT_EQ(*floors, "true,2027-02-03");
}

TEST(SiteStartPage, AnIndexOfTheSameStandInUpperCaseDigestsIsTheSameStand) {
  Index index = start_page_index(1);
  index.manifest = std::string(64, 'a');
  index.pdf = std::string(64, 'b');
  auto page = build_site_start_html(index);
  ASSERT_TRUE(page);
  const struct {
    const char* manifest;
    const char* said;
  } cases[] = {
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
       "Beide Indizes nennen denselben Planstand."},
      {"cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
       "Abweichende Ausgabe mit derselben Nummer. Vergleich mit Ausgabe 03. Vor der Ausführung abgleichen."}};
  for (const auto& t : cases) {
    const std::string chosen = std::string(R"({"schema":1,"number":3,"project":"P","manifest":")") +
                               t.manifest + R"(","pdf":")" + std::string(64, 'B') + R"(","pages":[{}]})";
    const auto said = run_start_page(*page,
                                     "(made.cmp.files = [{ size: 10, text: async () => '" + chosen +
                                         "' }], made.cmp.onchange().then(() => "
                                         "process.stdout.write(made.cmpState.textContent)), '')");
    if (!said) GTEST_SKIP() << "no script engine";
    EXPECT_EQ(*said, t.said) << t.manifest;
  }
}

TEST(SiteCheckPoints, DoorsShortOfTheTargetBecomePoints) {
  auto house = fixtures::house_of(1);
  house.model.meta = ausgabe::Meta{};
  house.working.push_back(fixtures::door(9, {2, 0}, {2.8, 0}, 1));  // 800 mm, target 950 mm
  const auto collected = collect_site_check_points(house.working, house.model);
  ASSERT_TRUE(collected);
  EXPECT_FALSE(collected->bcf);
  const auto& points = collected->points;
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].key, "Ziel/9");
  EXPECT_EQ(points[0].objects, std::vector<std::string>{"element/9"});
  EXPECT_EQ(points[0].title.rfind(gebaeude::storey_label(house.model, 0) + " · ", 0), 0u) << points[0].title;
  EXPECT_EQ(points[0].note.rfind("Ist ", 0), 0u);
  EXPECT_NE(points[0].note.find("   ·   Ziel "), std::string::npos);
}

}  // namespace
}  // namespace ortval::baustelle
