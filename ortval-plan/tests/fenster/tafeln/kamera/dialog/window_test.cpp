// The calibration window: what its panes and footer decide (lens defaults, copy labels, the parameter
// table, replacement notices and evidence, the count line, the footer's action and status, close rules and
// the photo picker's limit), and headless frames from the example set to an adopted profile.
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/window.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <thread>
#include <tuple>

#include "Grundlage/jobs/runner.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/tests/support/glyph_width.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval;
using namespace ortval::kamera;

// A measured profile computed from the example set, once for all tests.
const Profile& measured_profile() {
  static const Profile profile = [] {
    auto photos = load_example_photos({});
    std::vector<Photo> records;
    for (const auto& p : *photos) records.push_back(p.photo);
    return *calibrate_camera("Hauptkamera · 1×", 25, ProfileOrigin::measured, records, {});
  }();
  return profile;
}

TEST(CalibrationInputs, LensDefaultsCopiesAndParameterTable) {
  Lens lens = default_lens(1280, 960);
  resize_manual_lens(lens, 4000, 960);
  EXPECT_EQ(lens, (Lens{{4000, 960}, 4000, 4000, 2000, 480, 0, 0, 0, 0}));
  lens.k1 = 0.01;  // an own value: the size changes alone
  resize_manual_lens(lens, 2000, 1500);
  EXPECT_EQ(lens, (Lens{{2000, 1500}, 4000, 4000, 2000, 480, 0.01, 0, 0, 0}));
  // Typed into the size row, the same rule holds.
  Lens typed = default_lens(2000, 1000);
  fixtures::FieldFrames size_row(
      [&] {
        show_lens_size_editor(typed);
        return false;
      },
      ImVec2(900, 200));
  size_row.enter("1500");  // the height field is the row's last item
  EXPECT_EQ(typed, default_lens(2000, 1500));

  std::string label;
  for (int i = 0; i < 90; ++i) label += i % 2 ? "ä" : "x";
  const std::string copy = manual_copy_label(label);
  EXPECT_TRUE(copy.ends_with(" · Kopie"));
  EXPECT_EQ(copy.substr(0, copy.size() - std::string(" · Kopie").size()), label.substr(0, 36 + 35 * 2));

  EXPECT_EQ(stored_profile_line(measured_profile(), true), "Hauptkamera · 1× · Aktiv");
  EXPECT_EQ(stored_profile_line(measured_profile(), false), "Hauptkamera · 1×");

  const auto without = parameter_rows(lens, std::nullopt);
  ASSERT_EQ(without.size(), 8u);
  for (const auto& row : without) EXPECT_EQ(row.before, "–") << row.name;
  EXPECT_EQ(without[0].proposed, "4000,00");
  EXPECT_EQ(without[4].proposed, "0,01000");
  const auto with = parameter_rows(lens, default_lens(1280, 960));
  EXPECT_STREQ(with[2].name, "Hauptpunkt x · px");
  EXPECT_EQ(with[2].before, "640,00");
  EXPECT_EQ(with[7].before, "0,00000");
}

// The "Werte eingeben" tab's lens table: a value typed with a decimal comma into the last field (p2) goes
// into the manual lens and marks the dialog changed.
TEST(CalibrationInputs, LensTableTakesATypedValue) {
  plattform::testing::HeadlessWindow gui({900, 800}, "Kamera");
  CalibrationDialog dialog;
  dialog.tab = CalibrationTab::manual;
  const auto draw = [&] { show_calibration_inputs(dialog); };
  gui.frame(draw);
  const int last = 7;
  const ImGuiID field =
      ImHashStr("##ziehen", 0, ImHashStr("##wert", 0, ImHashData(&last, sizeof last, gui.id("##werte"))));
  // The pointer goes down the table's value column until the field is under it, and clicks there.
  bool found = false;
  for (float y = 0; y < 800 && !found; y += 5)
    for (float x = 200; x < 880 && !found; x += 40) {
      gui.pointer(ImVec2(x, y));
      gui.frame(draw);
      found = gui.context()->HoveredId == field;
    }
  ASSERT_TRUE(found) << "the tab shows the lens table's last field";
  gui.click_at(ImGui::GetIO().MousePos, draw);
  gui.frames(2, draw);
  ImGui::GetIO().AddInputCharactersUTF8("0,002");
  gui.frame(draw);
  gui.hold_key(ImGuiKey_Enter);
  gui.frame(draw);
  gui.hold_key(ImGuiKey_Enter, false);
  gui.frame(draw);
  EXPECT_DOUBLE_EQ(dialog.manual_lens.p2, 0.002);
  EXPECT_TRUE(dialog.changed);
}

TEST(CalibrationValues, ReplacementNoticeEvidenceAndCounts) {
  CalibrationDialog d;
  d.catalog.items = {measured_profile()};
  d.catalog.active = 0;
  d.tab = CalibrationTab::project;
  d.chosen_profile = 0;

  // The active profile chosen again: no notice, its own lens is the basis, the check figures shown.
  auto same = summarize_candidate(d, *candidate_profile(d));
  EXPECT_FALSE(same.replaces);
  EXPECT_FALSE(same.compare_note);
  EXPECT_EQ(same.active, "Aktiv · Hauptkamera · 1× · 1280 × 960");
  ASSERT_EQ(same.evidence.size(), 3u);
  EXPECT_EQ(same.evidence[0], "8 geprüfte Bilder");
  EXPECT_TRUE(same.evidence[1].starts_with("296 Anpassung · RMS 0,")) << same.evidence[1];
  EXPECT_TRUE(same.evidence[2].starts_with("88 Kontrollen · p95 0,")) << same.evidence[2];
  EXPECT_FALSE(same.practice);

  // Another letter case names the stored label; a broken sample hides the figures, not the table.
  Profile other = measured_profile();
  other.label = "HAUPTKAMERA · 1×";
  other.samples[0].pose[5] += 3;
  auto replaced = summarize_candidate(d, other);
  EXPECT_EQ(replaced.replaces, "Ersetzt „Hauptkamera · 1×“ samt Messnachweis.");
  EXPECT_FALSE(replaced.compare_note);  // the replaced one is the active one
  EXPECT_TRUE(replaced.basis);
  other.samples[0].photo.centers.pop_back();
  EXPECT_TRUE(summarize_candidate(d, other).evidence.empty());

  Profile manual{"Weitwinkel", default_lens(640, 480), ProfileOrigin::manual, std::nullopt, {}};
  d.catalog.active = 5;  // kept as read, past the end
  auto typed = summarize_candidate(d, manual);
  EXPECT_FALSE(typed.active);
  EXPECT_FALSE(typed.basis);
  EXPECT_EQ(typed.evidence.front(), "Manuelle Eingabe");

  d.photos.resize(6);
  for (std::size_t i = 0; i < 6; ++i) d.photos[i].use = i < 5;
  d.photos[4].note = "Ein identisches Foto ist bereits vorhanden.";
  EXPECT_EQ(photo_count_line(d), (std::pair<std::string, bool>{"4 von 6 Fotos ausgewählt", true}));
  d.photos[4].note.clear();
  EXPECT_EQ(photo_count_line(d), (std::pair<std::string, bool>{"5 von 6 Fotos ausgewählt", false}));
}

TEST(CalibrationFooter, ActionStatusAndCloseRules) {
  app::EditorState editor;
  editor.project_view.open_proposal.emplace();
  EXPECT_EQ(open_calibration_window(editor).error().text, "Den laufenden Entwurf zuerst prüfen.");
  editor.project_view.open_proposal.reset();
  auto opened = open_calibration_window(editor);
  ASSERT_TRUE(opened);
  CalibrationDialog d = std::move(*opened);
  EXPECT_EQ(d.tab, CalibrationTab::field);

  auto status = [&] { return calibration_status(d, derive_calibration_frame(d, 1000)); };
  auto action = [&](float width) { return calibration_footer_action(d, derive_calibration_frame(d, width)); };
  EXPECT_EQ(status().text, "Messfeld fotografieren oder mit dem Beispielsatz beginnen.");
  d.photos.resize(5);
  for (std::size_t i = 0; i < 4; ++i) d.photos[i].use = true;
  d.photos[4].use = false;
  EXPECT_EQ(status().text, "Bilder prüfen. Nur Fotos mit unveränderter Optik und Auflösung verwenden.");
  EXPECT_EQ(action(1000).label, "Profil berechnen");
  EXPECT_FALSE(action(1000).enabled);
  d.photos[4].use = true;
  EXPECT_TRUE(action(1000).enabled);
  d.picks.emplace();
  EXPECT_FALSE(action(1000).enabled);
  d.picks.reset();

  // A computed profile: checked first in the narrow layout, then adopted.
  d.computed = measured_profile();
  EXPECT_EQ(action(969).label, "Werte prüfen");
  EXPECT_EQ(action(970).label, "Profil übernehmen");
  EXPECT_TRUE(action(970).enabled);
  d.step = 1;
  EXPECT_EQ(action(969).label, "Profil übernehmen");
  d.camera_label = " ";
  EXPECT_TRUE(status().red) << status().text;
  EXPECT_FALSE(action(970).enabled);

  d.catalog.items = {measured_profile()};
  d.catalog.active = 0;
  d.tab = CalibrationTab::project;
  d.chosen_profile = 0;
  EXPECT_EQ(status().text, "Dieses Profil ist bereits aktiv.");
  EXPECT_EQ(action(1000).label, "Profil aktivieren");
  EXPECT_FALSE(action(1000).enabled);
  d.tab = CalibrationTab::manual;
  d.manual_lens.fx = -5;
  EXPECT_TRUE(status().red);
  EXPECT_FALSE(action(1000).enabled);

  // Close requests: the picker first, then the assignment, then the confirmation toggles.
  d.picker_open = true;
  d.picks.emplace();
  d.changed = true;
  EXPECT_FALSE(request_calibration_close(d));
  EXPECT_FALSE(d.picker_open);
  EXPECT_FALSE(request_calibration_close(d));
  EXPECT_FALSE(d.picks);
  EXPECT_FALSE(request_calibration_close(d));
  EXPECT_TRUE(d.confirm_discard);
  EXPECT_FALSE(request_calibration_close(d));
  EXPECT_FALSE(d.confirm_discard);
  d.changed = false;
  EXPECT_TRUE(request_calibration_close(d));

  // The picker lets no more than 24 boxes be ticked; a ticked one can always be cleared.
  for (std::size_t c = 0; c < 30; ++c) toggle_picker_photo(d, 0, c);
  EXPECT_EQ(d.ticked.size(), 24u);
  toggle_picker_photo(d, 0, 3);
  EXPECT_EQ(d.ticked.size(), 23u);
  aufnahme::Study study;
  study.data.name = "Altbau";
  study.data.revision = 3;
  study.data.captures.resize(2);
  study.data.captures[0] = {"c1", "", {}, "Feld.png", "png", 2049, "", 0, {}, 1280, 960, {}, {}};
  study.data.captures[1] = {"c2", "", {}, "Ton.m4a", "m4a", 10, "", 0, {}, 0, 0, {}, {}};
  study.hashes["c1"] = std::string(64, 'b');
  const aufnahme::Media media{std::make_shared<const aufnahme::Study>(study)};
  EXPECT_TRUE(has_project_photos(media));
  const auto captures = picker_captures(media);
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0].heading, "Altbau · R3");
  ASSERT_EQ(captures[0].photos.size(), 1u);
  EXPECT_EQ(captures[0].photos[0].label, "Feld.png · 3 KiB");
  d.ticked = {{0, 0}};
  const auto entries = ticked_project_photos(d, media);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].digest, std::string(64, 'b'));
}

struct Window {
  explicit Window(ImVec2 display = {1300, 900}) : headless(display) {}
  plattform::testing::HeadlessWindow headless;
  CalibrationWindowHost host;
  CalibrationExit exit = CalibrationExit::open;
  // As the editor frame: the runner's round before the window is drawn.
  void frame(CalibrationDialog& d, app::EditorState& e) {
    headless.bare([&] {
      grundlage::job_runner().take_finished();
      exit = show_calibration_window(d, e, host);
    });
  }
  void click(CalibrationDialog& d, app::EditorState& e, const char* label) {
    ImGuiWindow* win = ImGui::FindWindowByName("Kameraprofil##kalibrierung");
    ASSERT_NE(win, nullptr);
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, win->ID)); });
    frame(d, e);
    frame(d, e);
  }
  void settle(CalibrationDialog& d, app::EditorState& e) {
    while (d.task) {
      frame(d, e);
      std::this_thread::yield();
    }
    frame(d, e);
  }
};

// The wide window lays its two panes out through the camera pane pieces: on "Messfeld" the image pane is
// 375 wide, on "Werte eingeben" the inputs take half the body; the values pane follows 20 points on.
TEST(CalibrationWindow, TwoPanesByPage) {
  app::EditorState editor;
  auto opened = open_calibration_window(editor);
  ASSERT_TRUE(opened);
  CalibrationDialog d = std::move(*opened);
  Window w;
  w.frame(d, editor);
  w.frame(d, editor);
  const auto panes = [&] {
    return std::pair{w.headless.holding("/##kamera_links"), w.headless.holding("/##kamera_rechts")};
  };
  auto [left, right] = panes();
  ASSERT_TRUE(left && right) << "the wide layout";
  EXPECT_FLOAT_EQ(left->Size.x, 375);
  EXPECT_NEAR(right->Pos.x - (left->Pos.x + left->Size.x), 20, 0.5);
  w.click(d, editor, "Werte eingeben");
  ASSERT_EQ(d.tab, CalibrationTab::manual);
  std::tie(left, right) = panes();
  ASSERT_TRUE(left && right);
  EXPECT_GE(left->Size.x, 312);
  EXPECT_LE(left->Size.x, 445);
  EXPECT_NE(left->Size.x, 375);
  EXPECT_NEAR(right->Pos.x - (left->Pos.x + left->Size.x), 20, 0.5);
}

// The editor window's size decides the layout: below a content width of 970 (display width 1042) the
// "Messfeld" tab pages its image set and its values, from there on both panes stand side by side.
TEST(CalibrationWindow, PagedOrTwoPanesByWindowSize) {
  struct Case {
    ImVec2 display;
    bool paged;
  };
  for (const Case& c : {Case{{1024, 768}, true},
                        Case{{1041, 800}, true},
                        Case{{1042, 800}, false},
                        Case{{1280, 800}, false},
                        Case{{1440, 900}, false}}) {
    SCOPED_TRACE(c.display.x);
    app::EditorState editor;
    CalibrationDialog d = *open_calibration_window(editor);
    Window w(c.display);
    w.frame(d, editor);
    w.frame(d, editor);
    const ImGuiWindow* left = w.headless.holding("/##kamera_links");
    EXPECT_EQ(left && left->Active, !c.paged);
    if (!c.paged && left) {
      EXPECT_FLOAT_EQ(left->Size.x, 375);
      // The source caption of the wide header stands on one line and ends at the content's right edge.
      const ImGuiWindow* window = ImGui::FindWindowByName("Kameraprofil##kalibrierung");
      ASSERT_NE(window, nullptr);
      float x1 = 0, y0 = 1e9f, y1 = 0;
      for (const ImDrawVert& v : window->DrawList->VtxBuffer)
        if (v.col == IM_COL32(80, 101, 123, 255) && v.pos.y < window->Pos.y + 40)
          x1 = std::max(x1, v.pos.x), y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
      EXPECT_LT(y1 - y0, 13) << "one line of 12-point text";
      EXPECT_NEAR(x1, window->WorkRect.Max.x, 2);
    }
    // The page selector exists only in the paged layout; there it turns to the values.
    w.click(d, editor, "Profil und Kontrolle");
    EXPECT_EQ(d.step, c.paged ? 1u : 0u);
    w.click(d, editor, "Bildsatz");
    EXPECT_EQ(d.step, 0u);
  }
}

// "Aus Aufnahmen" opens the picker of the photos stored in the project in place of the panes; its boxes
// tick the photos to check, "Zurück zum Bildsatz" returns. An unsaved project closes the picker at once.
TEST(CalibrationWindow, ProjectPhotoPicker) {
  app::EditorState editor;
  aufnahme::Study study;
  study.data.name = "Altbau";
  study.data.revision = 2;
  study.data.captures.resize(1);
  study.data.captures[0] = {"c1", "", {}, "Feld.png", "png", 2049, "", 0, {}, 1280, 960, {}, {}};
  editor.document.model.media = {std::make_shared<const aufnahme::Study>(study)};
  editor.document.current_file = app::CurrentFile{"/tmp/Altbau.ortval", "Altbau", {}};
  CalibrationDialog d = *open_calibration_window(editor);
  Window w;
  w.frame(d, editor);
  w.frame(d, editor);
  const auto image_pane_shown = [&] {
    const ImGuiWindow* left = w.headless.holding("/##kamera_links");
    return left && left->Active;
  };
  ASSERT_TRUE(image_pane_shown());
  w.click(d, editor, "Aus Aufnahmen");
  ASSERT_TRUE(d.picker_open);
  EXPECT_FALSE(image_pane_shown());
  // The list scrolls in the one child the picker draws; its box carries the photo's name and size.
  const ImGuiWindow* list = nullptr;
  for (ImGuiWindow* win : w.headless.context()->Windows)
    if (win->Active && std::string_view(win->Name).starts_with("Kameraprofil##kalibrierung/")) list = win;
  ASSERT_NE(list, nullptr);
  // Each capture project's line "<name> · R<revision>" is a 14-point semibold heading: its first glyph is
  // the semibold face's "A" at that size.
  {
    const ImU32 ink = IM_COL32(look::text_navy.r, look::text_navy.g, look::text_navy.b, 255);
    float width = 0;
    const ImDrawList& drawn = *list->DrawList;
    for (int i = 0; i + 3 < drawn.VtxBuffer.Size; ++i)
      if (drawn.VtxBuffer[i].col == ink) {
        width = drawn.VtxBuffer[i + 2].pos.x - drawn.VtxBuffer[i].pos.x;
        break;
      }
    EXPECT_NEAR(width, plattform::testing::glyph_width(plattform::gui::fonts().semi, 'A', 14), 0.01f);
  }
  const int key = 0;
  w.headless.bare(
      [&] { ImGui::ActivateItem(ImHashStr("Feld.png · 3 KiB", 0, ImHashData(&key, sizeof key, list->ID))); });
  w.frame(d, editor);
  w.frame(d, editor);
  EXPECT_EQ(d.ticked, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}}));
  w.click(d, editor, "Zurück zum Bildsatz");
  EXPECT_FALSE(d.picker_open);
  EXPECT_TRUE(image_pane_shown());

  editor.document.current_file.reset();
  w.click(d, editor, "Aus Aufnahmen");
  EXPECT_FALSE(d.picker_open);
  w.frame(d, editor);  // the frame that closed the picker drew nothing below the header
  EXPECT_TRUE(image_pane_shown());
}

TEST(CalibrationWindow, ExampleSetComputedAndAdopted) {
  app::EditorState editor;
  editor.document.items = beispiel::build_example_plan();
  editor.document.saved_items = editor.document.items;
  auto opened = open_calibration_window(editor);
  ASSERT_TRUE(opened);
  CalibrationDialog d = std::move(*opened);
  Window w;
  w.frame(d, editor);
  w.frame(d, editor);
  EXPECT_EQ(w.exit, CalibrationExit::open);

  // The header's pages: a chosen one starts at its first step; without project profiles there is no third.
  d.step = 1;
  w.click(d, editor, "Werte eingeben");
  EXPECT_EQ(d.tab, CalibrationTab::manual);
  EXPECT_EQ(d.step, 0u);
  w.click(d, editor, "Projektprofile");
  EXPECT_EQ(d.tab, CalibrationTab::manual);
  w.click(d, editor, "Messfeld");
  EXPECT_EQ(d.tab, CalibrationTab::field);

  w.click(d, editor, "Beispiel laden");
  w.settle(d, editor);
  ASSERT_EQ(d.photos.size(), 8u) << d.message;
  w.click(d, editor, "Profil berechnen");
  w.settle(d, editor);
  ASSERT_TRUE(d.computed) << d.message;
  EXPECT_EQ(d.message, "Bildkontrolle bestanden. Vor dem Übernehmen die Werte prüfen.");

  // The editor's catalogue changed meanwhile: refused, the window stays with its inputs.
  const Catalog seen = d.catalog;
  editor.document.model.cameras.items.push_back(measured_profile());
  w.click(d, editor, "Profil übernehmen");
  EXPECT_EQ(w.exit, CalibrationExit::open);
  EXPECT_TRUE(d.error);
  EXPECT_EQ(d.message, "Kamerastand geändert oder Planungsauftrag offen. Vor der Übernahme erneut prüfen.");
  editor.document.model.cameras = seen;

  w.headless.bare([&] {
    ImGui::ActivateItem(
        ImHashStr("Profil übernehmen", 0, ImGui::FindWindowByName("Kameraprofil##kalibrierung")->ID));
  });
  w.frame(d, editor);
  ASSERT_EQ(w.exit, CalibrationExit::adopted) << d.message;
  ASSERT_EQ(editor.document.model.cameras.items.size(), 1u);
  EXPECT_EQ(editor.document.model.cameras.items[0].label, "Beispiel · 1280 × 960");
  EXPECT_EQ(editor.document.model.cameras.items[0].origin, ProfileOrigin::example);
  ASSERT_TRUE(editor.project_view.status_notice);
}

// A real pointer press and release on "Beispiel laden", as a user clicks it, in the window sizes a laptop
// and a desktop screen give: the window stays and the eight example photos arrive.
TEST(CalibrationWindow, ExampleLoadedByAPointerClickKeepsTheWindow) {
  for (const ImVec2 display : {ImVec2(1280, 800), ImVec2(1440, 900)}) {
    app::EditorState editor;
    editor.document.items = beispiel::build_example_plan();
    editor.document.saved_items = editor.document.items;
    auto opened = open_calibration_window(editor);
    ASSERT_TRUE(opened);
    CalibrationDialog d = std::move(*opened);
    Window w(display);
    auto frame = [&](ImVec2 at, bool down) {
      ImGui::GetIO().MousePos = at;
      ImGui::GetIO().MouseDown[0] = down;
      w.frame(d, editor);
    };
    for (int i = 0; i < 3; ++i) frame(ImVec2(-100, -100), false);
    ImGuiWindow* window = ImGui::FindWindowByName("Kameraprofil##kalibrierung");
    ASSERT_NE(window, nullptr);
    auto hovered = [&] {
      for (ImGuiWindow* c : ImGui::GetCurrentContext()->Windows)
        if (c->RootWindow == window && ImGui::GetCurrentContext()->HoveredId == c->GetID("Beispiel laden"))
          return true;
      return false;
    };
    std::optional<ImVec2> at;
    for (float y = window->Pos.y; !at && y < window->Pos.y + window->Size.y; y += 3)
      for (float x = window->Pos.x; !at && x < window->Pos.x + window->Size.x; x += 12) {
        frame(ImVec2(x, y), false);
        if (hovered()) at = ImVec2(x, y);
      }
    ASSERT_TRUE(at) << display.x;
    frame(*at, true);
    frame(*at, false);
    for (int i = 0; i < 40 && w.exit == CalibrationExit::open; ++i) {
      frame(*at, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(w.exit, CalibrationExit::open) << display.x;
    EXPECT_TRUE(d.open) << display.x;
    for (int i = 0; i < 3000 && d.task; ++i) {
      frame(*at, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(d.photos.size(), 8u) << display.x << " " << d.message;
    // A press beside the window is still the close gesture: with the new photos it asks first.
    frame(ImVec2(2, 2), true);
    frame(ImVec2(2, 2), false);
    EXPECT_TRUE(d.confirm_discard) << display.x;
    EXPECT_EQ(w.exit, CalibrationExit::open);
  }
}

}  // namespace
