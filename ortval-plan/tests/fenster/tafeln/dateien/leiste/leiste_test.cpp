// The top bar: the navigation toggle's table, widths, title mark and revision, the "Datei" menu's rows,
// the navigation file written and its failure, and in headless frames a menu entry chosen and the output
// entry refused while a floor-plan order runs.
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/leiste.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/clickable.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::dateien::leiste;
using M = NavigationMode;

// Most of the bar's rules are checked by calling its functions directly: the toggle's next mode
// and tooltip, the mode words in the settings file, the title and revision texts and the menu
// rows. The settings test writes real files into a temporary folder. Only the last test draws the
// bar, through a helper that queues a click and returns what the bar reports in that same frame,
// so a choice shows up one frame later.
TEST(TopBar, NavigationToggle) {
  struct Case {
    M mode;
    float width;
    bool side;
    std::string_view tooltip;
    M next;
  };
  // Several rows sit on both sides of a switching width. In automatic mode 1399 leads to off and
  // 1400 to symbols; with side set, 1229 still offers to show the navigation, while 1230 offers to
  // hide it.
  const Case cases[] = {
      {M::text, 1000, false, "Nur Symbole anzeigen", M::symbols},
      {M::text, 979, false, "Navigation ausblenden", M::off},
      {M::text, 1379, true, "Navigation ausblenden", M::off},
      {M::symbols, 2000, false, "Navigation ausblenden", M::off},
      {M::automatic, 1399, false, "Navigation ausblenden", M::off},
      {M::automatic, 1400, false, "Nur Symbole anzeigen", M::symbols},
      {M::automatic, 959, false, "Navigation einblenden", M::symbols},
      {M::automatic, 1229, true, "Navigation einblenden", M::symbols},
      {M::automatic, 1230, true, "Navigation ausblenden", M::off},
      {M::off, 1500, false, "Navigation aufklappen", M::text},
      {M::off, 1300, true, "Navigation einblenden", M::symbols},
      {M::off, 979, false, "Navigation einblenden", M::symbols},
  };
  for (const Case& c : cases) {
    const NavigationToggle t = navigation_toggle(c.mode, c.width, c.side);
    EXPECT_EQ(t.tooltip, c.tooltip) << navigation_mode_word(c.mode) << " " << c.width;
    EXPECT_EQ(t.next, c.next) << navigation_mode_word(c.mode) << " " << c.width;
  }
  EXPECT_EQ(command_search_width(900), 36);
  EXPECT_EQ(command_search_width(2000), 340);
  EXPECT_EQ(project_title_width(1000, false), 300);
  EXPECT_EQ(project_title_width(250, true), 78);
  // Every mode must survive the trip through its word, since that word is what the settings file
  // holds.
  for (M m : {M::automatic, M::text, M::symbols, M::off})
    EXPECT_EQ(navigation_mode_from_word(navigation_mode_word(m)), m);
  EXPECT_FALSE(navigation_mode_from_word("auto"));
  // "Navigation.json" as the JSON reader takes a variant without content.
  const struct {
    const char* text;
    std::optional<M> mode;
  } files[] = {
      {R"("Symbole")", M::symbols},
      {" \"Aus\"\n", M::off},
      {R"({"Auto": null})", M::automatic},
      {R"({"Text":null})", M::text},
      {R"({"Text": 1})", std::nullopt},
      {R"({"Text": null, "Aus": null})", std::nullopt},
      {R"("auto")", std::nullopt},
      {"", std::nullopt},
      {R"("Text" x)", std::nullopt},
  };
  // A mode is accepted as a plain string or as an object with exactly one key whose value is null.
  // Other content, a second key, trailing text, an unknown word or an empty file give no mode.
  for (const auto& f : files) EXPECT_EQ(read_navigation_mode(f.text), f.mode) << f.text;
}

TEST(TopBar, TitleMarkAndRevision) {
  app::EditorState s;
  app::install_project(s, fixtures::four_walls(1), projekt::Book{}, "Hof");
  EXPECT_EQ(project_title_text(s.document), "Hof");
  EXPECT_EQ(revision_label(s.document), "Entwurf");
  // Removing a wall makes the items differ from the saved ones, and that alone sets the mark.
  s.document.items.pop_back();
  EXPECT_EQ(project_title_text(s.document), "Hof  •");
  // What a save records as the saved state takes the mark away.
  s.document.saved_items = s.document.items;
  s.document.baseline_model = gebaeude::clone_model(s.document.model);
  EXPECT_EQ(project_title_text(s.document), "Hof");
  // Items and model match the saved state at this point, so the mark comes from the restored flag
  // alone.
  s.document.restored_work_state = true;
  EXPECT_EQ(project_title_text(s.document), "Hof  •");
  // The revision number is taken from the current file; without one the label stays "Entwurf".
  s.document.current_file = app::CurrentFile{"/tmp/x.oplan", "Hof", {4, "d"}};
  EXPECT_EQ(revision_label(s.document), "Rev. 4");
}

TEST(TopBar, FileMenuRows) {
  const auto labels = [](bool detail) {
    std::vector<std::string_view> out;
    // The views outlive the returned list, so a row's label has to point at text that lives longer
    // than the row.
    for (const FileMenuRow& r : file_menu_rows(detail)) out.push_back(r.label);
    return out;
  };
  const auto plain = labels(false);
  EXPECT_EQ(std::find(plain.begin(), plain.end(), "SVG · Detailserie"), plain.end());
  // The detail flag adds exactly one row and removes none.
  EXPECT_EQ(plain.size() + 1, labels(true).size());
  EXPECT_EQ(plain.front(), "Leeres Blatt     Strg+N");
  EXPECT_EQ(plain.back(), "Navigation automatisch anpassen");
  EXPECT_EQ(copy_format(FileEntry::save_as), "oplan");
  EXPECT_EQ(copy_format(FileEntry::dxf_copy), "dxf");
  // Plain saving is not a copy and therefore has no copy format.
  EXPECT_FALSE(copy_format(FileEntry::save));
}

std::filesystem::path temp_folder() {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
  // The returned pointer leads into it and is copied into the path before the string goes away.
  std::string pattern = (std::filesystem::temp_directory_path() / "ortval-leiste-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

TEST(TopBar, NavigationFile) {
  const auto folder = temp_folder();
  app::EditorState s;
  set_navigation_mode(s, M::symbols);
  EXPECT_EQ(s.view.navigation_mode, "Symbole") << "without a known file the mode still changes";

  // The folder "neu" does not exist yet, so setting the mode has to create it before writing.
  s.session.navigation_file = folder / "neu" / "Navigation.json";
  set_navigation_mode(s, M::off);
  std::ifstream in(*s.session.navigation_file);
  std::stringstream text;
  text << in.rdbuf();
  // The file holds just the quoted word, without a line break, in a form read_navigation_mode
  // accepts.
  EXPECT_EQ(text.str(), "\"Aus\"");
  EXPECT_FALSE(s.project_view.status_notice);

  // A file in place of the folder: the mode changes, the warning names the failure.
  std::ofstream(folder / "blockiert") << "x";
  s.session.navigation_file = folder / "blockiert" / "Navigation.json";
  set_navigation_mode(s, M::text);
  // A failed save must not take the mode back: it applies to this window even though it could not
  // be stored.
  EXPECT_EQ(s.view.navigation_mode, "Text");
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_TRUE(s.project_view.status_notice->text.starts_with(
      "Navigation für dieses Fenster geändert. Speichern der Einstellung fehlgeschlagen. "))
      << s.project_view.status_notice->text;
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  std::filesystem::remove_all(folder);
}

// Opens the menu with its button, then activates a row inside the popup.
struct Bar {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1600, 600),
      "##kopf",
      ImVec2(1600, 60),
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings};
  BarChoice frame(app::EditorState& s, const char* button = nullptr, const char* row = nullptr) {
    return headless.frame([&] {
      // Activations are queued before the bar is drawn and take effect in the next frame, so the
      // returned choice never stems from the click passed in the same call.
      if (button) ImGui::ActivateItem(ImGui::GetID(button));
      if (row) {
        char name[32];
        // ImGui names a popup window after the hash of its popup ID. The ID is taken in the bar's
        // window, where the menu is opened.
        ImFormatString(name, sizeof name, "##Popup_%08x", ImGui::GetID("##dateimenue"));
        ImGuiWindow* popup = ImGui::FindWindowByName(name);
        // The row's ID is formed in the popup and not in the bar. If the popup is not open yet,
        // the click is dropped.
        if (popup) ImGui::ActivateItem(popup->GetID(row));
      }
      return top_bar_navigation(s, 1600, false, false);
    });
  }
};

TEST(TopBar, FileMenuInFrames) {
  Bar bar;
  app::EditorState s;
  app::install_project(s, fixtures::four_walls(1), projekt::Book{}, "Hof");
  bar.frame(s);
  // The brand button is announced to assistive readers under its label.
  const auto entries = stuecke::accessible_entries();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const plattform::zugang::Entry& e) {
    return e.name == "Projekt wählen" && e.button;
  }));
  bar.frame(s, "Datei");
  // This extra frame lets the queued button click open the popup before a row in it is looked up.
  bar.frame(s);
  bar.frame(s, nullptr, "DXF · CAD-Ebenen");
  BarChoice c = bar.frame(s);
  ASSERT_EQ(c.action, BarAction::file_entry);
  EXPECT_EQ(c.entry, FileEntry::dxf_copy);

  bar.frame(s, "Datei");
  bar.frame(s);
  // The order is set only after the menu is open, so it is the choice of the row that gets refused
  // and not the opening.
  s.project_view.assistant_order = app::FloorPlanOrder{};
  bar.frame(s, nullptr, "PDF, IFC und Listen …");
  c = bar.frame(s);
  // The refused entry reports no action to the caller; the user learns the reason from the status
  // notice.
  EXPECT_EQ(c.action, BarAction::none);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Bitte zuerst den Grundrissauftrag abschließen.");
}

}  // namespace
