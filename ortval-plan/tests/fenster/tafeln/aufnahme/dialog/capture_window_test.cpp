// The capture dialog window in headless frames: the password prompt, the preview of a file from the
// independent writer, its import and check, and the footer; the byte sizes and the summary line.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/body.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/file_detail.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;

constexpr const char* password = "Kellerfenster-Süd 2024";

struct Window {
  plattform::testing::HeadlessWindow headless{ImVec2(1300, 900)};
  CaptureWindowHost host;
  bool field_book = false;
  // One frame: the runner's round, then the window.
  void frame(CaptureDialogState& d, app::EditorState& e) {
    grundlage::job_runner().take_finished();
    headless.bare([&] { field_book = show_capture_dialog(d, e, host) || field_book; });
  }
  void click(CaptureDialogState& d, app::EditorState& e, const char* label) {
    ImGuiWindow* win = ImGui::FindWindowByName("Lokale Aufnahmeprojekte");
    ASSERT_NE(win, nullptr);
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, win->ID)); });
    frame(d, e);
    frame(d, e);
  }
  // The vertices of the colour `ink` the child window `name` drew in the last frame; -1 without it.
  static int ink_in(std::string_view name, ImU32 ink) {
    for (ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
      if (win->Active && std::string_view(win->Name).find(name) != std::string_view::npos)
        return plattform::testing::HeadlessWindow::count(*win->DrawList, ink);
    return -1;
  }
  // Whether the scroll area `key` with its variant was drawn in the last frame.
  static bool area_drawn(std::string_view key, std::uint64_t variant) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "/%08X", rahmen::scroll_id(key, variant));
    for (ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
      if (win->Active && std::string_view(win->Name).ends_with(suffix)) return true;
    return false;
  }
  // Frames until the dialog has no job left.
  void settle(CaptureDialogState& d, app::EditorState& e) {
    while (d.job) {
      frame(d, e);
      std::this_thread::yield();
    }
    frame(d, e);
  }
};

TEST(CaptureWindow, PasswordPreviewImportAndFooter) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-capture-window");
  std::ofstream(dir / "IMG_1.jpg", std::ios::binary) << "\xFF\xD8\xFF Küche Nordwand";
  const std::string file = (dir / "Haus.oaufnahme").string();
  const std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' '" + file + "' '" + password + "' '" +
                          (dir / "IMG_1.jpg").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  const mode_t umask_before = ::umask(022);
  app::EditorState editor;
  editor.document.items = beispiel::build_example_plan();
  editor.document.saved_items = editor.document.items;
  editor.document.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
  CaptureDialogState dialog;
  dialog.open = true;
  Window w;
  w.host.choose_capture_file = [&] { return std::optional<std::string>(file); };
  w.frame(dialog, editor);
  EXPECT_EQ(capture_panel(dialog), CapturePanel::browser);
  w.click(dialog, editor, "Sicherung öffnen …");
  ASSERT_EQ(capture_panel(dialog), CapturePanel::password);
  EXPECT_TRUE(dialog.password_focus_requested);

  dialog.password = password;
  w.click(dialog, editor, "Vorschau öffnen");
  EXPECT_TRUE(dialog.password.empty());
  w.settle(dialog, editor);
  ASSERT_EQ(capture_panel(dialog), CapturePanel::preview) << dialog.message;
  EXPECT_EQ(dialog.message, "Vorschau · im Modell ist noch nichts geändert.");
  // The preview's places in ink and slate, then its file list beside the chosen file's detail.
  const ImU32 ink = ortval::look::col32(ortval::look::text_navy),
              slate = ortval::look::col32(ortval::look::muted);
  w.frame(dialog, editor);
  EXPECT_GT(w.ink_in("##aufnahme-orte", ink), 0);
  EXPECT_GT(w.ink_in("##aufnahme-orte", slate), 0);
  dialog.tab = CaptureTab::files;
  w.frame(dialog, editor);
  w.frame(dialog, editor);
  EXPECT_EQ(w.ink_in("##aufnahme-orte", ink), -1);
  EXPECT_TRUE(w.area_drawn("Aufnahmedateien", std::hash<std::string>{}(dialog.filter) * 2 + 1));
  ASSERT_TRUE(dialog.preview && !dialog.preview->manifest.captures.empty());
  EXPECT_TRUE(w.area_drawn("Aufnahmedetail",
                           std::hash<std::string>{}("d" + dialog.preview->manifest.captures[0].id) | 1u));
  dialog.tab = CaptureTab::places;
  w.frame(dialog, editor);

  w.click(dialog, editor, "Belege übernehmen");
  w.settle(dialog, editor);
  EXPECT_EQ(capture_panel(dialog), CapturePanel::browser);
  ASSERT_EQ(editor.document.model.media.size(), 1u);
  EXPECT_EQ(dialog.message, "1 von 1 Dateien intakt · 0 gesperrt");
  // The decrypted original is the user's alone, though the usual umask would leave it readable to all.
  const fs::path depot = dir / "Haus.oplan.Daten";
  EXPECT_EQ(fs::status(depot).permissions() & fs::perms::all, fs::perms::owner_all);
  for (const auto& e : fs::directory_iterator(depot))
    EXPECT_EQ(e.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << e.path();

  // The copy the save dialog asked for, once it answered: the checked original byte for byte.
  dialog.tab = CaptureTab::files;
  dialog.selected_row = 0;
  const fs::path copy = dir / "Kopie.jpg";
  export_selected_original(dialog, editor, copy.string(), {});
  w.settle(dialog, editor);
  EXPECT_EQ(dialog.message, "Originaldatei geprüft und als eigene Kopie gesichert.");
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\xFF\xD8\xFF Küche Nordwand");

  w.click(dialog, editor, "Zum Feldbuch");
  EXPECT_FALSE(dialog.open);
  EXPECT_TRUE(w.field_book);
  ::umask(umask_before);
  fs::remove_all(dir);
}

// Escape arrives under the window layer's own key code, which the key map names: it closes the idle dialog.
TEST(CaptureWindow, EscapeClosesTheIdleDialog) {
  app::EditorState editor;
  CaptureDialogState dialog;
  dialog.open = true;
  Window w;
  ImGuiIO& io = ImGui::GetIO();
  constexpr int escape_code = 256;  // the window layer's code, unlike the toolkit's own key index
  io.KeyMap[ImGuiKey_Escape] = escape_code;
  w.frame(dialog, editor);
  io.KeysDown[ImGuiKey_Escape] = true;  // a different key of the window layer at the toolkit's index
  w.frame(dialog, editor);
  io.KeysDown[ImGuiKey_Escape] = false;
  w.frame(dialog, editor);
  EXPECT_TRUE(dialog.open);
  io.KeysDown[escape_code] = true;
  w.frame(dialog, editor);
  io.KeysDown[escape_code] = false;
  EXPECT_FALSE(dialog.open);

  // A click on the window keeps it; one on the darkened background beside it closes it.
  dialog.open = true;
  w.frame(dialog, editor);
  w.frame(dialog, editor);
  const ImGuiWindow* win = ImGui::FindWindowByName("Lokale Aufnahmeprojekte");
  ASSERT_NE(win, nullptr);
  const auto click = [&](ImVec2 at) {
    for (bool down : {false, true, false}) {
      w.headless.pointer(at, down);
      w.frame(dialog, editor);
    }
  };
  click(ImVec2(win->Pos.x + win->Size.x / 2, win->Pos.y + 8));
  EXPECT_TRUE(dialog.open);
  click(ImVec2(5, 5));
  EXPECT_FALSE(dialog.open);
}

TEST(CaptureWindow, SizesAndSummary) {
  const std::pair<std::uint64_t, const char*> sizes[] = {
      {524288, "512,0 KiB"}, {3407872, "3,25 MiB"}, {1048575, "1024,0 KiB"}, {1048576, "1,00 MiB"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(format_byte_size(bytes), text) << bytes;
  Manifest m;
  EXPECT_EQ(capture_summary(m), "0 Orte    ·    0 Belege    ·    0 Maße    ·    0,0 KiB");
  m.areas.resize(1);
  m.captures.resize(1);
  m.captures[0].bytes = 524288;
  EXPECT_EQ(capture_summary(m), "1 Ort    ·    1 Beleg    ·    0 Maße    ·    512,0 KiB");
}

// The browser's choice between local capture projects: each by its label; another one starts its lists anew.
TEST(CaptureWindow, ProjectChoiceStartsTheListsAnew) {
  Manifest m;
  m.name = "Haus Süd";
  m.revision = 3;
  EXPECT_EQ(capture_project_label(m), "Haus Süd · R3");
  CaptureDialogState dialog;
  dialog.selected_row = 4;
  dialog.filter = "nord";
  dialog.viewer.emplace();
  choose_capture_project(dialog, 0);  // the one already shown
  EXPECT_EQ(dialog.selected_row, 4u);
  choose_capture_project(dialog, 1);
  EXPECT_EQ(dialog.selected_project, 1u);
  EXPECT_EQ(dialog.selected_row, 0u);
  EXPECT_TRUE(dialog.filter.empty());
  EXPECT_FALSE(dialog.viewer);
}

// A plan without a file is saved before a backup is chosen; when that save does not happen, nothing is
// asked. The password prompt that follows keeps at most 1024 characters.
TEST(CaptureWindow, UnsavedPlanIsSavedBeforeABackupIsChosen) {
  app::EditorState editor;
  CaptureDialogState dialog;
  dialog.open = true;
  Window w;
  int asked = 0;
  w.host.choose_capture_file = [&] {
    ++asked;
    return std::optional<std::string>("/tmp/Haus.oaufnahme");
  };
  w.host.save_plan = [] { return false; };
  w.frame(dialog, editor);
  w.click(dialog, editor, "Sicherung öffnen …");
  EXPECT_EQ(dialog.message, "Das Modell zuerst als OPLAN speichern.");
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(capture_panel(dialog), CapturePanel::browser);

  w.host.save_plan = [&] {
    editor.document.current_file = app::CurrentFile{"/tmp/Haus.oplan", "Haus", {}};
    return true;
  };
  w.click(dialog, editor, "Sicherung öffnen …");
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(capture_panel(dialog), CapturePanel::password);
  EXPECT_EQ(*dialog.pending_file, "/tmp/Haus.oaufnahme");

  // The prompt took the focus; the field keeps 1024 characters of what is typed, counted as characters.
  ImGui::GetIO().AddInputCharactersUTF8((std::string(1022, 'k') + "äöü").c_str());
  w.frame(dialog, editor);
  w.frame(dialog, editor);
  EXPECT_EQ(dialog.password, std::string(1022, 'k') + "äö");
}

// The two lines of a list row: name, side and size of a file; the points, the distance with a decimal
// comma and the role of a measure.
TEST(CaptureWindow, ListRowTexts) {
  Manifest m;
  Capture c;
  c.name = "IMG_0042.jpg";
  c.side = CaptureSide::west;
  c.bytes = 3407872;
  m.captures = {c};
  Measure r;
  r.a = "Ecke A";
  r.b = "Ecke B";
  r.mm = 2437.456;
  r.role = ortval::aufnahme::MeasureRole::detail;
  m.controls = {r};
  EXPECT_EQ(capture_row_text(m, true, 0), "IMG_0042.jpg\nWest  ·  3,25 MiB");
  EXPECT_EQ(capture_row_text(m, false, 0), "Ecke A – Ecke B\n2437,46 mm  ·  Anschlussdetail");
}

// Sides are counted once each; a file without a direction adds to the files only.
TEST(CaptureWindow, PlaceCounts) {
  Manifest m;
  for (CaptureSide side : {CaptureSide::north, CaptureSide::north, CaptureSide::up, CaptureSide::unknown}) {
    Capture c;
    c.area = "p1";
    c.side = side;
    m.captures.push_back(c);
  }
  Measure r;
  r.area = "p1";
  m.controls = {r};
  const auto summaries = capture_place_summaries(m);
  EXPECT_EQ(ortval::rahmen::capture_place_summary(summaries, "p1"),
            "4 Dateien    ·    1 Maß    ·    2 von 6 Seiten mit Beleg");
  EXPECT_EQ(ortval::rahmen::capture_place_summary(summaries, "p2"),
            "0 Dateien    ·    0 Maße    ·    0 von 6 Seiten mit Beleg");
}

}  // namespace
