// BCF 2.1 packages of review topics: written packages open in Python's zipfile and lxml, read back equal,
// refusals leave nothing behind, and returned topics merge into the project's list.
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/zip.hpp"

namespace {
using namespace ortval::referenzen;
namespace fs = std::filesystem;

// Builds a complete topic that passes validation, for tests to alter. The view and note ids are
// new on every call, so two topics with the same id are still not equal. Without camera the
// picture stays empty too.
Issue topic(std::string id, bool camera = true) {
  Issue i;
  i.id = std::move(id);
  i.view = new_bcf_guid();
  // The title holds all five characters that XML escapes and one outside ASCII, so a round trip
  // shows any slip in escaping.
  i.title = "Tür & <Wand> \"A\" 'B'";
  i.description = "Beschreibung";
  i.status = "Open";
  i.author = "Planung";
  i.date = "2026-12-12T09:30:05Z";
  i.ids = {"0YvctVUKr0kugbFTf53O9L", "1YvctVUKr0kugbFTf53O9$"};
  i.notes = {Note{new_bcf_guid(), "2026-12-13T10:00:00Z", "Bau", "Bitte prüfen"}};
  if (camera) {
    // The negative zero is deliberate: the read-back test checks that its sign survives.
    i.camera = Camera{{1.5, -2.25, 0.1}, {0, 0, -1}, {0, 1, -0.0}, 12.5};
    // Pictures are held as hex text, two digits per byte: the eight signature bytes and two zero
    // bytes here.
    i.png = "89504e470d0a1a0a0000";
  }
  return i;
}

// Every byte value after the PNG signature, its digits in either case, and bytes past the last full word.
TEST(BcfPackage, PictureBytesOfEveryValue) {
  static constexpr char lower[] = "0123456789abcdef", upper[] = "0123456789ABCDEF";
  std::string written = "89504E470D0A1A0A", expected = "89504e470d0a1a0a";  // a PNG signature first
  // 259 bytes are all 256 values and three more. With the signature that makes 267, which is 33
  // words of eight bytes and three left over.
  for (int b = 0; b < 259; ++b) {
    const int v = b % 256;
    // Odd values are written in upper case and even ones in lower case, so 0xAB goes in as "AB"
    // and 0xAC as "ac". Both are expected back in lower case.
    const char* digits = b % 2 ? upper : lower;
    written += digits[v >> 4], written += digits[v & 15];
    expected += lower[v >> 4], expected += lower[v & 15];
  }
  Issue i = topic(new_bcf_guid());
  i.png = written;
  auto package = write_bcf_zip({i});
  ASSERT_TRUE(package) << package.error().text;
  auto back = read_bcf_zip(*package);
  ASSERT_TRUE(back) << back.error().text;
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ((*back)[0].png, expected);
}

TEST(BcfPackage, WritePythonOracleAndReadBack) {
  // The ids are out of order and mix upper and lower case, which makes the sorting on the way
  // through visible.
  std::vector<Issue> issues{topic("b0000000-0000-4000-8000-000000000002"),
                            topic("A0000000-0000-4000-8000-00000000000F"),
                            topic("c0000000-0000-4000-8000-000000000003", false)};
  // 0.1 + 0.2 needs 17 significant digits to come back as the same double, and 1e-7 is a value
  // that is easily printed with an exponent.
  issues[1].camera->pos = {0.1 + 0.2, 1e-7, -123456.789};
  // With this the three topics cover camera and picture, camera alone, and neither.
  issues[1].png.clear();
  auto package = write_bcf_zip(issues);
  ASSERT_TRUE(package) << package.error().text;

  fs::path dir = ortval::test_files::make_temp_folder("ortval-bcf");
  std::ofstream(dir / "p.bcfzip", std::ios::binary) << *package;
  // The script goes into a file because it contains single quotes, which could not stand inside a
  // quoted shell argument. It expects bcf.version as the first entry and parses each XML part with
  // lxml, independently of our own reader.
  std::string script =
      "import zipfile,sys\nfrom lxml import etree\nz=zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\nn=z.namelist()\nassert n[0]==\"bcf.version\", n\n"
      "for name in n:\n  if name.endswith((\".bcf\",\".bcfv\",\".version\")): "
      "etree.fromstring(z.read(name))\n"
      "m=etree.fromstring(z.read(\"b0000000-0000-4000-8000-000000000002/markup.bcf\"))\n"
      "assert m.find(\"Topic/Title\").text==\"T\\u00fcr & <Wand> \\\"A\\\" 'B'\"\n"
      "assert len(z.read(\"bcf.version\"))==111\n";
  std::ofstream(dir / "check.py") << script;
  // A failed assert in the script ends Python with a nonzero status. EXPECT rather than ASSERT
  // lets the folder be removed afterwards.
  EXPECT_EQ(
      std::system(
          ("/usr/bin/python3 " + (dir / "check.py").string() + " " + (dir / "p.bcfzip").string()).c_str()),
      0);
  fs::remove_all(dir);

  auto back = read_bcf_zip(*package);
  ASSERT_TRUE(back) << back.error().text;
  ASSERT_EQ(back->size(), 3u);
  // Ascending byte order of the ids: upper-case "A…" first.
  EXPECT_EQ((*back)[0].id, issues[1].id);
  // The second topic written comes back first, as "A" (0x41) sorts before "b" (0x62).
  EXPECT_EQ((*back)[0], issues[1]);
  EXPECT_EQ((*back)[1], issues[0]);
  // Comparing doubles treats -0 and 0 as equal, so the topic comparison above cannot vouch for the
  // sign.
  EXPECT_EQ(std::signbit((*back)[1].camera->up[2]), true);  // negative zero survives
  const Issue& plain = (*back)[2];
  EXPECT_FALSE(plain.camera);
  EXPECT_TRUE(plain.ids.empty());
  EXPECT_TRUE(plain.png.empty());
  // Without camera and picture the view id does not survive the package. The topics therefore
  // differ as a whole, and their parts are checked one by one.
  EXPECT_NE(plain.view, issues[2].view);
  EXPECT_EQ(plain.notes, issues[2].notes);

  // Numbers are written with enough digits to give the same double again, without an exponent, and
  // without a decimal point for whole values.
  EXPECT_EQ(bcf_number(0.30000000000000004), "0.30000000000000004");
  EXPECT_EQ(bcf_number(1e-7), "0.0000001");
  EXPECT_EQ(bcf_number(2), "2");
  EXPECT_EQ(bcf_number(-0.0), "-0");
}

TEST(BcfPackage, LimitsAndRefusals) {
  // An empty list is valid as a project state, yet there is nothing to export, so writing it is
  // refused with a message of its own.
  EXPECT_TRUE(validate_issues({}));
  EXPECT_EQ(write_bcf_zip({}).error().text, "Zuerst einen Prüfpunkt anlegen.");
  std::vector<Issue> many;
  for (int k = 0; k < 101; ++k) many.push_back(topic(new_bcf_guid()));
  EXPECT_EQ(validate_issues(many).error().text, "Höchstens 100 Prüfpunkte und 12 MiB Bilder.");
  many.pop_back();
  EXPECT_TRUE(validate_issues(many));
  std::vector<Issue> pictures;
  for (int k = 0; k < 13; ++k) {
    pictures.push_back(topic(new_bcf_guid()));
    // 2,097,152 hex digits are 1 MiB of picture. Thirteen of them exceed the 12 MiB, and twelve
    // meet the limit exactly and pass. The limit counts bytes, not digits.
    pictures.back().png = std::string(2097152, 'a');
  }
  EXPECT_EQ(validate_issues(pictures).error().text, "Höchstens 100 Prüfpunkte und 12 MiB Bilder.");
  pictures.pop_back();
  EXPECT_TRUE(validate_issues(pictures));

  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*edit)(Issue&);
    bool valid;
  };
  // The picture cases stand right beside the hex ranges: slash and colon around 0 to 9, the at
  // sign and G around A to F, the backquote and g around a to f. A range check that is off by one
  // fails on one of them.
  const Case cases[] = {
      {"blank title", [](Issue& i) { i.title = "   "; }, false},
      {"1024-byte title", [](Issue& i) { i.title = std::string(1024, 't'); }, true},
      {"1025-byte title", [](Issue& i) { i.title = std::string(1025, 't'); }, false},
      {"smallest scale", [](Issue& i) { i.camera->scale = 0.00001; }, true},
      {"largest scale", [](Issue& i) { i.camera->scale = 1e10; }, true},
      {"NaN scale", [](Issue& i) { i.camera->scale = std::nan(""); }, false},
      {"infinite position",
       [](Issue& i) { i.camera->pos[1] = std::numeric_limits<double>::infinity(); },
       false},
      {"odd picture", [](Issue& i) { i.png = "abc"; }, false},
      {"upper-case picture digits", [](Issue& i) { i.png = "89ABCDEF0a"; }, true},
      {"picture digit past F", [](Issue& i) { i.png = "0G"; }, false},
      {"picture digit past f", [](Issue& i) { i.png = "0g"; }, false},
      {"picture colon", [](Issue& i) { i.png = "0:"; }, false},
      {"picture at sign", [](Issue& i) { i.png = "@0"; }, false},
      {"picture backquote", [](Issue& i) { i.png = "`0"; }, false},
      {"picture slash", [](Issue& i) { i.png = "/0"; }, false},
      {"picture byte 0xC1",
       [](Issue& i) {
         // 0xC1 is "A" with the top bit set, so a check that drops that bit would accept it. The
         // literal is split because "\xC10" would be read as a single escape.
         i.png =
             "\xC1"
             "0";
       },
       false},
      {"21-character IFC id", [](Issue& i) { i.ids.push_back("0YvctVUKr0kugbFTf53O9"); }, false},
      {"bad note id", [](Issue& i) { i.notes[0].id = "x"; }, false},
  };
  for (const auto& c : cases) {
    // Each case edits a fresh valid topic, so the edit alone decides the outcome.
    Issue i = topic(new_bcf_guid());
    c.edit(i);
    EXPECT_EQ(validate_issues({i}).has_value(), c.valid) << c.name;
  }
  Issue twice = topic(new_bcf_guid());
  // An id may occur only once in a list.
  EXPECT_EQ(validate_issues({twice, twice}).error().text, "Ungültiges oder zu umfangreiches BCF-Thema.");

  // Packages with faults: the whole package is refused.
  const std::string id = "d0000000-0000-4000-8000-000000000004";
  auto version = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"2.1\"/>");
  // The extra text lands after the Topic element and inside Markup, which is where the viewpoints
  // belong.
  auto markup = [&](const std::string& extra) {
    return "<Markup><Topic Guid=\"" + id + "\"><Title>T</Title></Topic>" + extra + "</Markup>";
  };
  std::string vp = "<Viewpoints Guid=\"" + id + "\"><Viewpoint>v.bcfv</Viewpoint></Viewpoints>";
  // A complete orthogonal camera, so that the package with two viewpoints is refused for their
  // number and not for a faulty view.
  std::string ortho =
      "<VisualizationInfo><OrthogonalCamera><CameraViewPoint><X>0</X><Y>0</Y><Z>0</Z></CameraViewPoint>"
      "<CameraDirection><X>0</X><Y>0</Y><Z>-1</Z></CameraDirection><CameraUpVector><X>0</X><Y>1</Y><Z>0</Z>"
      "</CameraUpVector><ViewToWorldScale>10</ViewToWorldScale></OrthogonalCamera></VisualizationInfo>";
  struct Pack {
    const char* name;
    ZipEntries entries;
    const char* message;
  };
  // The last three cases carry messages of the ZIP and XML layers, which the BCF reader passes on
  // unchanged. For "other folder" only the first letter of the folder differs from the topic's id,
  // e for d.
  const Pack packs[] = {
      {"no version", {{id + "/markup.bcf", markup("")}}, "bcf.version fehlt."},
      {"BCF 3.0",
       {{"bcf.version", "<Version VersionId=\"3.0\"/>"}, {id + "/markup.bcf", markup("")}},
       "Unterstützt wird BCF 2.1."},
      {"no topic", {{"bcf.version", version}}, "Kein BCF-Thema gefunden."},
      {"other folder",
       {{"bcf.version", version}, {"e" + id.substr(1) + "/markup.bcf", markup("")}},
       "BCF-Verzeichnis und Thema stimmen nicht überein."},
      {"two viewpoints",
       {{"bcf.version", version}, {id + "/markup.bcf", markup(vp + vp)}, {id + "/v.bcfv", ortho}},
       "Mehr als ein Blickpunkt je Thema wird noch nicht unterstützt."},
      {"perspective only",
       {{"bcf.version", version},
        {id + "/markup.bcf", markup(vp)},
        {id + "/v.bcfv", "<VisualizationInfo><PerspectiveCamera/></VisualizationInfo>"}},
       "Nur orthogonale BCF-Kameras unterstützt."},
      {"no viewpoint file",
       {{"bcf.version", version}, {id + "/markup.bcf", markup(vp)}},
       "Blickpunktdatei fehlt."},
      {"DOCTYPE",
       {{"bcf.version", version},
        {id + "/markup.bcf", "<!DOCTYPE x SYSTEM \"file:///etc/passwd\">" + markup("")}},
       "XML-Deklarationen für externe Inhalte nicht unterstützt."},
      {"traversal",
       {{"bcf.version", version}, {"../" + id + "/markup.bcf", markup("")}},
       "Ungültiger lokaler ZIP-Eintrag."},
      {"oversize markup",
       {{"bcf.version", version}, {id + "/markup.bcf", markup(std::string(2097152, ' '))}},
       "XML-Datei größer als 2 MiB."},
  };
  for (const auto& p : packs) {
    auto bytes = write_zip_stored(p.entries);
    // The writer has to accept even the faulty packages, otherwise the refusal would not be the
    // reader's.
    ASSERT_TRUE(bytes) << p.name;
    auto r = read_bcf_zip(*bytes);
    ASSERT_FALSE(r) << p.name;
    EXPECT_EQ(r.error().text, p.message) << p.name;
  }
}

TEST(BcfPackage, MergeAndStamps) {
  std::vector<Issue> project{topic("a0000000-0000-4000-8000-000000000001")};
  // The copy keeps the topic id and the id of its first note; merging matches both by id.
  Issue back = project[0];
  // An empty status in a returned topic does not overwrite the project's "Open".
  back.status = "";
  back.title = "dropped";
  back.notes[0].text = "erledigt";
  back.notes.push_back(Note{new_bcf_guid(), "d", "a", "neu"});
  // One id is new and one is already known, so the union grows from two to three.
  back.ids = {"2YvctVUKr0kugbFTf53O9L", project[0].ids[0]};
  // The second topic has an id the project lacks and is appended, while the first is merged into
  // the existing one.
  ASSERT_TRUE(merge_issues(project, {back, topic("a0000000-0000-4000-8000-000000000002")}));
  ASSERT_EQ(project.size(), 2u);
  EXPECT_EQ(project[0].status, "Open");
  EXPECT_NE(project[0].title, "dropped");
  ASSERT_EQ(project[0].notes.size(), 2u);
  EXPECT_EQ(project[0].notes[0].text, "erledigt");
  EXPECT_EQ(project[0].ids.size(), 3u);

  std::vector<Issue> full;
  for (int k = 0; k < 100; ++k) full.push_back(topic(new_bcf_guid()));
  // The copy shows that a refused merge leaves the caller's list exactly as it was, with nothing
  // added halfway.
  std::vector<Issue> before = full;
  EXPECT_EQ(merge_issues(full, {topic(new_bcf_guid())}).error().text,
            "Höchstens 100 Prüfpunkte und 12 MiB Bilder.");
  EXPECT_EQ(full, before);

  std::string g = new_bcf_guid();
  EXPECT_TRUE(is_guid_form(g));
  // In the 8-4-4-4-12 form, position 14 is the version digit and 19 the variant. The standard
  // would also allow 9, a or b there, but this test insists on 8.
  EXPECT_EQ(g[14], '4');
  EXPECT_EQ(g[19], '8');
  EXPECT_NE(g, new_bcf_guid());
  EXPECT_EQ(utc_timestamp_text(946728000), "2000-01-01T12:00:00Z");
  // Times before 1970 are held at the epoch.
  EXPECT_EQ(utc_timestamp_text(-1), "1970-01-01T00:00:00Z");
  // The last second of a leap day; 2000 is a leap year because it divides by 400.
  EXPECT_EQ(utc_timestamp_text(951782400 + 86399), "2000-02-29T23:59:59Z");
  // Without an argument just the length is checked, as the current time is not predictable.
  EXPECT_EQ(utc_timestamp_text().size(), 20u);
}

}  // namespace
