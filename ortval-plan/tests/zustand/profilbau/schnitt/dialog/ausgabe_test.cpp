// "Ausgeben …" from the link window: the save dialog's question, the extension, the format, and a file that
// is never replaced.
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/ausgabe.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;

// The constructor creates the folder and the destructor removes it with everything in it, even if
// the test ends early. The test declares it first, so it is destroyed last.
struct TempDir {
  std::filesystem::path path = ortval::test_files::make_temp_folder("ortval-linkexport");
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, so a
// missing export fails the content checks.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LinkExport, DialogFormatsAndRefusals) {
  TempDir dir;
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  app::install_project(s, std::move(f.working), std::move(f.model), "Haus");
  LinkEditorState e = *open_link_editor(s, std::nullopt, true);

  // The dialog below reads `answer` by reference, so assigning it sets what the next export is
  // told; empty means cancelled.
  std::optional<std::string> answer;
  std::string asked;
  const LinkSaveDialog dialog =
      [&](std::string_view title, std::span<const ExportFilter> filters, std::string_view proposed) {
        // Filters are picked by position, so their order is part of what is tested.
        asked = std::string(title) + " | " + std::string(filters[0].name) + " | " +
                std::string(filters[3].extension) + " | " + std::string(proposed);
        return answer;
      };
  export_current_link(e, s, dialog);  // cancelled: nothing written, nothing said
  EXPECT_EQ(
      asked,
      "Ergebnis der Verschneidung ausgeben | Alle Ergebnisse · 3D in Metern | json | Verschneidung.obj");
  EXPECT_TRUE(e.status.empty());
  EXPECT_TRUE(e.hint.empty());

  answer = (dir.path / "Verschneidung").string();
  export_current_link(e, s, dialog);
  const auto obj = dir.path / "Verschneidung.obj";
  EXPECT_EQ(e.hint, "Ausgegeben · " + obj.string());
  // In OBJ a line starting with "f" is a face, so the file holds surfaces and not just points.
  EXPECT_NE(read(obj).find("\nf "), std::string::npos);
  // An existing file is never replaced, even one the dialog hands back.
  std::ofstream(obj) << "alt";
  export_current_link(e, s, dialog);
  EXPECT_EQ(e.status, "Datei bereits vorhanden. Einen freien Namen wählen.");
  EXPECT_EQ(read(obj), "alt");
  e.status.clear();

  // The extension is matched without regard to case, and the name is kept as typed.
  answer = (dir.path / "Weg.JSON").string();
  export_current_link(e, s, dialog);
  EXPECT_TRUE(e.status.empty()) << e.status;
  EXPECT_EQ(read(dir.path / "Weg.JSON").substr(0, 1), "{");

  answer = (dir.path / "Bild.png").string();
  export_current_link(e, s, dialog);
  EXPECT_EQ(e.status, "Bitte OBJ, CSV, SVG oder JSON wählen.");
  // An unsupported extension is refused before any file is created.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "Bild.png"));

  // `answer` still names the PNG, yet the text is a different one: the state of the page is
  // examined before the extension.
  e.show_previous = true;
  export_current_link(e, s, dialog);
  EXPECT_EQ(e.status, "Zur aktuellen Ergebnisform wechseln.");
  e.show_previous = false;
  e.preview.selected_target = 2;
  export_current_link(e, s, dialog);
  EXPECT_EQ(e.status, "Eine gültige Schnitthöhe wählen.");
}

}  // namespace
