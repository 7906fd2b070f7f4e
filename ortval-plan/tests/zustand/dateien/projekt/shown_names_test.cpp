// Names read from any kind of file lose the characters that reorder what is drawn, and keep every other.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/baustelle/paket.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/ifc/check/step_entity.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/ids/ids.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"

namespace {
using namespace ortval;
using namespace ortval::dateien;
using referenzen::Issue;

// The title and the comment are the only parameters, so a test can put the name under test in
// either one and keep the other plain. The three ids are drawn anew on each call. There is exactly
// one note, which is why the readers below look at notes.at(0).
Issue topic(const std::string& title, const std::string& comment) {
  Issue i;
  i.id = referenzen::new_bcf_guid();
  i.view = referenzen::new_bcf_guid();
  i.title = title;
  i.description = "Beschreibung";
  i.status = "Open";
  i.author = "Planung";
  i.date = "2026-12-12T09:30:05Z";
  i.notes = {referenzen::Note{referenzen::new_bcf_guid(), "2026-12-13T10:00:00Z", "Bau", comment}};
  return i;
}

// The house with the name as a review topic's title in its project data.
fixtures::HouseFixture house_with_topic(const std::string& name) {
  auto h = store_testing::project();
  // The topic is appended, while opened() reads the issue at index 0. That fits only as long as
  // the project from store_testing brings no issues of its own.
  h.model.references.issues.push_back(topic(name, "Bitte prüfen"));
  return h;
}

// The topic's title as the editor holds it after opening the file; the file itself keeps what it held.
std::string opened(const std::string& path, const std::string& name) {
  // Taken before the file is opened, so the comparison further down shows whether opening wrote to
  // it.
  const std::string before = store_testing::file_bytes(path);
  auto s = std::make_unique<app::EditorState>();
  // A failed open returns the error text in place of the title. The comparison in the test loop
  // then fails and prints the reason.
  if (auto r = open_project_file(
          *s, ortval::app::WindowCalls{}, {app::OpenSource::Kind::project_file, path}, false);
      !r)
    return r.error().text;
  EXPECT_EQ(store_testing::file_bytes(path), before) << name;
  return s->document.model.references.issues.at(0).title;
}

TEST(ShownNames, EveryReaderDropsDirectionControls) {
  struct Case {
    const char* file;
    std::function<std::string(const std::string&)> read_back;  // the name as the reader gives it
  };
  // Each entry carries a name through one format and returns what its reader delivers, or the
  // error text if reading fails.
  const std::vector<Case> cases{
      {"JSON-Projekt",
       [](const std::string& name) {
         store_testing::Folder f;
         auto h = house_with_topic(name);
         const auto path = f.at("Haus.json");
         // The stream is a temporary, so it is flushed and closed at the end of this statement,
         // before opened() reads the file. Binary mode keeps the encoded bytes as they are.
         std::ofstream(path, std::ios::binary) << encode_project_file(h.working, h.model).value();
         return opened(path, name);
       }},
      {"Projektspeicher",
       [](const std::string& name) {
         store_testing::Folder f;
         return opened(store_testing::saved(f, house_with_topic(name)), name);
       }},
      {"BCF-Titel",
       [](const std::string& name) {
         auto read = referenzen::read_bcf_zip(referenzen::write_bcf_zip({topic(name, "Kommentar")}).value());
         return read ? read->at(0).title : read.error().text;
       }},
      {"BCF-Kommentar",
       [](const std::string& name) {
         // Here the title is fixed and the name travels in the note, so the note's text is checked
         // apart from the title.
         auto read = referenzen::read_bcf_zip(referenzen::write_bcf_zip({topic("Titel", name)}).value());
         return read ? read->at(0).notes.at(0).text : read.error().text;
       }},
      {"Baustellen-Rückmeldung",
       [](const std::string& name) {
         baustelle::Reply sent;
         sent.title = name;
         std::string bytes;
         // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
         // this lambda returns a string.
         EXPECT_TRUE(grundlage::json::write_into(bytes, sent, false));
         auto read = baustelle::read_reply_file(bytes);
         return read ? read->title : read.error().text;
       }},
      {"IDS-Regel",
       [](const std::string& name) {
         std::vector<referenzen::Rule> rules{referenzen::wall_handover_rule()};
         rules[0].name = name;
         auto read = referenzen::read_ids_xml(referenzen::write_ids_xml(rules));
         return read ? read->at(0).name : read.error().text;
       }},
      {"IFC-Produktname",
       [](const std::string& name) {
         // The name as an IFC file spells it: the override in the STEP file's own escape.
         std::string raw = name;
         if (auto at = raw.find("\u202E"); at != std::string::npos) raw.replace(at, 3, "\\X2\\202E\\X0\\");
         ifc::StepValue value{.kind = ifc::StepValue::Kind::text, .raw = raw};
         return ifc::attribute_text(&value);
       }},
  };
  for (const auto& c : cases) {
    // Only the control goes: the space after it, the umlauts and the quotes must survive. The
    // second call sends the expected result in as input, so a reader that drops more than the
    // control fails there.
    EXPECT_EQ(c.read_back("Tür\u202E Süd 'B'"), "Tür Süd 'B'") << c.file;
    EXPECT_EQ(c.read_back("Tür Süd 'B'"), "Tür Süd 'B'") << c.file;
  }
}

}  // namespace
