// The survey reference window: change detection from opening on, the decimal texts, the point list as the
// master copy of the pairs, the fit and the review, a point list file within its limits, the residual
// pages, the converter, adoption and removal as undoable model changes, and headless frames of the window.
#include "ortval-plan/src/fenster/tafeln/vermessung/dialog/window.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/messrahmen/rahmen.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::vermessung;

// Returned by value, so a test can change its editor without touching another's. The sample
// project starts without a survey reference, which the adoption test asserts before it relies on
// it.
app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  app::install_project(editor, sample->working, sample->model, "Wohnhaus");
  return editor;
}

// Writes the header and n rows that already fit a plain shift: grid X rises with local X, and grid
// Y falls as local Y rises. Row 8 becomes "P8;Pass;8;1;0;670008;5159999;262". Indices divisible by
// 3 are control points, so pair_lines(4) holds two of each role.
std::string pair_lines(int n) {
  std::string text(point_list_header);
  text += "\n";
  for (int i = 0; i < n; ++i)
    text += "P" + std::to_string(i) + ";" + (i % 3 ? "Pass" : "Kontrolle") + ";" + std::to_string(i) + ";" +
            std::to_string(i % 7) + ";0;" + std::to_string(670000 + i) + ";" +
            std::to_string(5160000 - i % 7) + ";262\n";
  return text;
}

TEST(SurveyDialog, ChangesExampleAndTexts) {
  app::EditorState editor;
  // An open planning proposal blocks the survey window, so opening returns an error instead of a
  // state. Once the proposal is reset, the same editor opens normally.
  editor.project_view.open_proposal.emplace();
  EXPECT_EQ(open_survey_window(editor).error().text, "Zuerst den Planungsauftrag abschließen.");
  editor.project_view.open_proposal.reset();
  SurveyDialogState s = *open_survey_window(editor);
  EXPECT_EQ(s.system, empty_survey_system());
  EXPECT_EQ(s.system.placement.scale, 1);
  EXPECT_FALSE(survey_inputs_changed(s));
  // The text alone counts as a change, before anything has parsed it into pairs.
  s.point_text += "P1;Pass;0;0;0;670000;5160000;262\r\n";
  EXPECT_TRUE(survey_inputs_changed(s));
  // Change detection compares with the opening state and is no sticky flag: putting the old text
  // back makes the window unchanged again.
  s.point_text = s.opening_text;
  EXPECT_FALSE(survey_inputs_changed(s));
  load_survey_example(s);
  EXPECT_TRUE(survey_inputs_changed(s));
  EXPECT_TRUE(s.example);
  EXPECT_FALSE(s.status_is_error);
  // With changes pending, dismissing is refused and the reason goes into the status line,
  // replacing what the example loader left there.
  EXPECT_FALSE(dismiss_survey_window(s));
  EXPECT_EQ(s.status, "Bitte erst prüfen oder verwerfen.");

  const std::pair<std::pair<double, int>, const char*> decimals[] = {
      {{-0.004, 2}, "0,00"}, {{12.36, 1}, "12,4"}, {{-0.5, 2}, "-0,50"}, {{5160000, 3}, "5160000,000"}};
  // A value that rounds to zero loses its minus sign, so -0.004 with two places gives "0,00",
  // while -0.5 keeps it. Thousands are not grouped.
  for (const auto& [in, text] : decimals) EXPECT_EQ(format_survey_decimal(in.first, in.second), text) << text;
  EXPECT_EQ(format_grid_triple({670000.5, 5160000, 262}), "670000,500000;5160000,000000;262,000000");

  // The review texts of the example, and the summary per role.
  const auto texts = survey_summary_texts(s.system);
  // The summary is addressed by position: entry 0 names the grid, entry 7 is the convergence and
  // entry 8 the number of points. Reordering the texts breaks these checks.
  EXPECT_EQ(texts[0], "Beispielgitter M1");
  EXPECT_EQ(texts[7], "-2,200000°");
  EXPECT_EQ(texts[8], "5 Punkte");
  // The three tie points and the two control points make up the "5 Punkte" above; the residuals
  // are counted separately for each role.
  EXPECT_EQ(role_residual_stats(s.system, PairRole::tie).count, 3u);
  const RoleStats control = role_residual_stats(s.system, PairRole::control);
  EXPECT_EQ(control.count, 2u);
  EXPECT_GT(control.max_horizontal_mm, 0);
  // A missing convergence must read as unknown and not as zero degrees, and statistics over no
  // pairs must return a count of 0.
  System without = s.system;
  without.convergence.reset();
  without.pairs.clear();
  EXPECT_EQ(survey_summary_texts(without)[7], "Unbekannt");
  EXPECT_EQ(role_residual_stats(without, PairRole::control).count, 0u);
}

TEST(SurveyDialog, PointListFitAndReview) {
  SurveyDialogState s = survey_system_dialog_state(std::nullopt);
  s.tab = SurveyTab::points;
  // Four of the eight fields, so the list does not parse. Leaving the points tab needs a readable
  // list; the tab therefore stays and the parser's message is shown.
  s.point_text = "P1;Pass;0;0";
  choose_survey_tab(s, SurveyTab::residuals);
  EXPECT_EQ(s.tab, SurveyTab::points);
  EXPECT_TRUE(s.status_is_error);
  const std::string parser_message = s.status;
  // The check reads the list before it opens the review, so it stops at the same parser message as
  // the tab change did.
  check_survey_reference(s);
  EXPECT_FALSE(s.check_page);
  EXPECT_EQ(s.status, parser_message);

  // One pass point: the fit's message, the placement unchanged.
  s.point_text = "P1;Pass;0;0;0;670000;5160000;262\nK1;Kontrolle;1;0;0;670001;5160000;262";
  // This list does parse, so the refusal comes from the fit itself: K1 is a control point and does
  // not make up for the missing second tie point. Keeping a copy shows that a failed fit writes
  // nothing.
  const Placement before = s.system.placement;
  compute_survey_reference(s);
  EXPECT_TRUE(s.status_is_error);
  EXPECT_EQ(s.system.placement, before);

  load_survey_example(s);
  s.example = false;
  s.tab = SurveyTab::points;
  // A successful fit marks the reference as derived from tie points and moves from the points tab
  // to the reference tab, where the new placement can be seen.
  compute_survey_reference(s);
  EXPECT_EQ(s.status, "Lage aus Passpunkten berechnet. Kontrollpunkte wurden separat ausgewertet.");
  EXPECT_EQ(s.system.source, SystemSource::ties);
  EXPECT_EQ(s.tab, SurveyTab::reference);
  // Comparing with the existing reference leads to the residuals instead.
  check_with_current_reference(s);
  EXPECT_EQ(s.tab, SurveyTab::residuals);

  check_survey_reference(s);
  EXPECT_TRUE(s.check_page) << s.status;
  EXPECT_FALSE(dismiss_survey_window(s));  // back to the tabs first
  EXPECT_FALSE(s.check_page);
}

TEST(SurveyDialog, PointListFile) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-bezug");
  // Binary mode keeps the bytes and line ends exactly as given. The temporary stream closes at the
  // end of its statement, so the file is complete before its path is returned.
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  const std::string good = write("punkte.csv", pair_lines(4));
  // The link points to a list that is accepted under its own name, so its refusal below can only
  // come from being a link.
  fs::create_symlink(good, dir / "verweis.csv");
  struct Case {
    std::string path;
    const char* message;
  };
  // The first file is one byte over the limit. The oversized file, the link and the folder share
  // one message; a list with just a header and a lone Latin-1 byte have their own.
  const Case refused[] = {
      {write("gross.csv", std::string(max_point_list_bytes + 1, ' ')),
       "Eine lokale UTF-8-Datei bis 1 MiB auswählen."},
      {(dir / "verweis.csv").string(), "Eine lokale UTF-8-Datei bis 1 MiB auswählen."},
      {dir.string(), "Eine lokale UTF-8-Datei bis 1 MiB auswählen."},
      {write("leer.csv", std::string(point_list_header) + "\r\n"),
       "Die Datei enthält keine Pass- oder Kontrollpunkte."},
      {write("latin.csv", "P\xE4;Pass;0;0;0;1;1;1\n"), "stream did not contain valid UTF-8"},
  };
  // One state goes through all refusals, so a case that left pairs or text behind would show up in
  // the checks that follow it.
  SurveyDialogState s = survey_system_dialog_state(std::nullopt);
  for (const Case& c : refused) {
    read_point_list_file(s, c.path);
    EXPECT_EQ(s.status, c.message) << c.path;
    EXPECT_TRUE(s.status_is_error);
    EXPECT_TRUE(s.system.pairs.empty());
    EXPECT_EQ(s.point_text, s.opening_text);
  }
  // A missing file is reported as an error of its own and not as a breach of the size and type
  // limits.
  read_point_list_file(s, (dir / "fehlt.csv").string());
  EXPECT_TRUE(s.status_is_error);
  EXPECT_NE(s.status, "Eine lokale UTF-8-Datei bis 1 MiB auswählen.");

  // Row 3 would still be valid among the four pairs read next, so finding 0 afterwards proves that
  // reading a file resets the selection and does not merely clamp it.
  s.residual_row = 3;
  read_point_list_file(s, good);
  EXPECT_EQ(s.status, "Punktliste gelesen. Lage neu berechnen oder den bestehenden Bezug vergleichen.");
  // The text field takes over the file's content unchanged, so what is shown and what was parsed
  // are the same list.
  EXPECT_EQ(s.point_text, pair_lines(4));
  EXPECT_EQ(s.system.pairs.size(), 4u);
  EXPECT_EQ(s.residual_row, 0u);
  // The checks above are EXPECTs, which do not leave the test on failure, so the folder is removed
  // even then.
  fs::remove_all(dir);
}

TEST(SurveyDialog, ResidualPagesAndConverter) {
  SurveyDialogState s = survey_system_dialog_state(std::nullopt);
  // One pair more than a page of 40 holds, which gives a second page with a single row. The pager
  // text counts from 1, while page.start counts from 0.
  s.point_text = pair_lines(41);
  ASSERT_TRUE(apply_point_list_text(s));
  ResidualPage page = residual_page(s);
  EXPECT_EQ(residual_pager_text(page), "1–40 / 41");
  residual_page_next(s);
  page = residual_page(s);
  EXPECT_EQ(residual_pager_text(page), "41–41 / 41");
  // Paging past the end stays on the last page, so the start remains 40.
  residual_page_next(s);
  EXPECT_EQ(residual_page(s).start, 40u);
  residual_page_back(s);
  EXPECT_EQ(residual_page(s).start, 0u);
  // Selects the last of 41 rows and then shortens the list to 12. The selection is clamped to the
  // new last index, 11, and the page ends at 12, so nothing points past the pairs.
  s.residual_row = 40;
  s.point_text = pair_lines(12);
  ASSERT_TRUE(apply_point_list_text(s));
  page = residual_page(s);
  EXPECT_EQ(s.residual_row, 11u);
  EXPECT_EQ(page.end, 12u);

  // Local origin, its grid point, a rotation of 90 degrees and scale 1. One metre along local X
  // then raises grid Y by one, and one metre along local Y raises grid X by one, because local Y
  // runs opposite to grid Y when nothing is rotated.
  s.system.placement = {{0, 0, 0}, {670000, 5160000, 262}, 90, 1};
  struct Case {
    Triple local;
    Triple grid;
  };
  const Case cases[] = {{{1, 0, 0}, {670000, 5160001, 262}}, {{0, 1, 0}, {670001, 5160000, 262}}};
  for (const Case& c : cases) {
    s.grid_to_local = false;
    s.converter_point = c.local;
    const auto out = converter_result(s);
    ASSERT_TRUE(out);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((*out)[k], c.grid[k], 1e-6) << k;
    // Changing the direction puts the converted point into the input, so the same place stays on
    // show. Switching there and back must return the starting point within the tolerance.
    set_converter_direction(s, true);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.converter_point[k], c.grid[k], 1e-6);
    set_converter_direction(s, false);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.converter_point[k], c.local[k], 1e-6);
  }
  // The range of valid input depends on the direction: 20,000,000 is refused as a local coordinate
  // but accepted as a grid coordinate.
  s.converter_point = {20'000'000, 0, 0};
  EXPECT_FALSE(converter_result(s));
  s.grid_to_local = true;
  EXPECT_TRUE(converter_result(s));
  // The point was accepted a moment ago, so this refusal is due to the scale alone.
  s.system.placement.scale = 1.2;
  EXPECT_FALSE(converter_result(s));
}

TEST(SurveyDialog, AdoptionRemovalAndUndo) {
  app::EditorState editor = sample_editor();
  ASSERT_FALSE(editor.document.model.coordinates);
  SurveyDialogState s = *open_survey_window(editor);
  load_survey_example(s);
  // Adoption gets the reference the window found on opening as well as the new one, and goes ahead
  // only if the model still holds the first.
  ASSERT_TRUE(adopt_survey_system(editor, s.opening_system, s.system));
  ASSERT_TRUE(editor.document.model.coordinates);
  // The window still expects no reference: a second adoption is refused.
  EXPECT_EQ(adopt_survey_system(editor, s.opening_system, s.system).error().text,
            "Der Projektbezug hat sich geändert oder eine Planänderung ist offen. Neu prüfen.");
  // The last argument chooses the direction: false undoes, true redoes. The redo matters for the
  // rest of the test, since the removal below needs a reference in the model.
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, false);
  EXPECT_FALSE(editor.document.model.coordinates);
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, true);

  // Opened afresh, so its opening system matches the model again; the older state would be refused
  // as outdated.
  SurveyDialogState again = *open_survey_window(editor);
  begin_survey_removal(again);
  EXPECT_TRUE(survey_inputs_changed(again));
  EXPECT_FALSE(dismiss_survey_window(again));  // leaves the review and the removal
  EXPECT_FALSE(survey_inputs_changed(again));
  // An empty new system means removal and passes through the same comparison as an adoption.
  ASSERT_TRUE(adopt_survey_system(editor, again.opening_system, std::nullopt));
  EXPECT_FALSE(editor.document.model.coordinates);
}

// Draws the survey window without a screen and keeps the outcome of the latest frame in exit. The
// editor and dialog states stay with the test, so it can change them between frames.
struct Window {
  plattform::testing::HeadlessWindow headless{ImVec2(1300, 900)};
  SurveyWindowHost host;
  SurveyExit exit = SurveyExit::open;
  void frame(SurveyDialogState& s, app::EditorState& e) {
    headless.bare([&] { exit = show_survey_window(s, e, host); });
  }
  // Presses an item by its identity, without a pointer. The ID is the label's hash seeded with the
  // window's ID, or with that of a scope inside it, so the label must match in full, including a
  // "##" suffix. ImGui queues the activation for the next frame, hence the frame() at the end. The
  // window must have been drawn once before.
  void click(SurveyDialogState& s, app::EditorState& e, const char* label, const char* scope = nullptr) {
    ImGuiWindow* win = ImGui::FindWindowByName("Georeferenzierung");
    ASSERT_NE(win, nullptr);
    const ImGuiID base = scope ? ImHashStr(scope, 0, win->ID) : win->ID;
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, base)); });
    frame(s, e);
  }
};

// The head's report row and the foot: "Bezug prüfen" only with a change, a failing check that stays in the
// input step, removal and "Zurück", adoption through the step button, and the close button.
TEST(SurveyWindow, HeadAndFootAct) {
  app::EditorState editor = sample_editor();
  SurveyDialogState first = *open_survey_window(editor);
  // Adopts a reference first, because the report and removal buttons tested here concern a
  // reference the project already has.
  load_survey_example(first);
  ASSERT_TRUE(adopt_survey_system(editor, first.opening_system, first.system));
  SurveyDialogState s = *open_survey_window(editor);
  Window w;
  int folder_asks = 0;
  // Returning no folder stands for a cancelled choice; the counter shows that the button did ask.
  w.host.choose_report_folder = [&]() -> std::optional<std::string> {
    ++folder_asks;
    return std::nullopt;
  };
  // The first frame creates the window, which click() looks up by name.
  w.frame(s, editor);
  w.click(s, editor, "Bezug prüfen");
  EXPECT_FALSE(s.check_page) << "no change, nothing to check";
  w.click(s, editor, "Bericht sichern …");
  EXPECT_EQ(folder_asks, 1);

  // Removal skips the list, even one that does not read; "Zurück" clears the removal and the message.
  s.point_text += "x";
  w.click(s, editor, "Bezug entfernen##kopf");
  ASSERT_TRUE(s.check_page && s.removal);
  EXPECT_EQ(w.exit, SurveyExit::open) << "the head's removal only opens the review";
  // A planted message, so that the empty status after going back proves it was cleared.
  s.status = "alt";
  w.click(s, editor, "Zurück");
  EXPECT_FALSE(s.check_page || s.removal);
  EXPECT_EQ(s.status, "");
  // The stray "x" is still in the list. The removal could ignore it, but a normal check has to
  // read the list and stops there.
  w.click(s, editor, "Bezug prüfen");
  EXPECT_FALSE(s.check_page);
  EXPECT_TRUE(s.status_is_error);
  EXPECT_EQ(s.status, read_point_list_csv(s.point_text).error().text);

  // With the list restored, the evidence text is the one remaining change, and that is enough to
  // allow the check.
  s.point_text = s.opening_text;
  s.system.evidence += " · ergänzt";
  w.click(s, editor, "Bezug prüfen");
  ASSERT_TRUE(s.check_page) << s.status;
  EXPECT_FALSE(s.removal);
  EXPECT_EQ(s.status, "");
  // The second step acts on the editor's model, so the new evidence text must be found there.
  w.click(s, editor, "Bezug übernehmen");
  ASSERT_EQ(w.exit, SurveyExit::adopted) << s.status;
  EXPECT_EQ(editor.document.model.coordinates->evidence, s.system.evidence);

  // Reopened after the adoption there is nothing to discard, so one click closes the window. With
  // a "###" label ImGui hashes from those signs on, so the visible word does not matter to the ID.
  SurveyDialogState again = *open_survey_window(editor);
  w.frame(again, editor);
  w.click(again, editor, "Schließen###close", "close_or_discard");
  EXPECT_EQ(w.exit, SurveyExit::closed);
  EXPECT_FALSE(again.open);
}

// The four tab labels are 13-point selectables: the chosen one's highlight is as high as such a label's.
TEST(SurveyWindow, TabLabelsAre13Point) {
  app::EditorState editor = sample_editor();
  SurveyDialogState s = *open_survey_window(editor);
  Window w;
  // An unusual colour, so that its vertices can be told apart from everything else in the draw
  // list.
  const ImVec4 marked(0.01f, 0.02f, 0.03f, 1);
  // The height of the first filled rectangle in the marked colour of the window's draw list.
  const auto highlight = [&](const ImDrawList& list) {
    // ImGui stores a plain rectangle as four vertices in turn around its edge, so vertices i and i
    // + 2 are opposite corners and their Y difference is the height. The bound keeps i + 2 inside
    // the buffer.
    for (int i = 0; i + 3 < list.VtxBuffer.Size; ++i)
      if (list.VtxBuffer[i].col == ImGui::GetColorU32(marked))
        return list.VtxBuffer[i + 2].pos.y - list.VtxBuffer[i].pos.y;
    return 0.0f;
  };
  float tab = 0, expected = 0;
  // Both heights are overwritten in each pass, so the comparison uses the second frame, when the
  // windows exist and have their layout.
  for (int frame = 0; frame < 2; ++frame)
    w.headless.bare([&] {
      ImGui::PushStyleColor(ImGuiCol_Header, marked);
      ImGui::Begin("Vergleich");
      // The scale is relative to the loaded font's size, so 13 divided by that size gives 13-point
      // text whatever the font was loaded at.
      ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
      ImGui::Selectable("Bezug", true, 0, ImGui::CalcTextSize("Bezug"));
      ImGui::SetWindowFontScale(1);
      expected = highlight(*ImGui::GetWindowDrawList());
      ImGui::End();
      show_survey_window(s, editor, w.host);
      ImGui::PopStyleColor();
      if (ImGuiWindow* win = ImGui::FindWindowByName("Georeferenzierung")) tab = highlight(*win->DrawList);
    });
  // Without this, two highlights that were not found would both be 0 and count as equal.
  ASSERT_GT(expected, 0);
  EXPECT_NEAR(tab, expected, 0.01f);
}

// Every page and the review stay within the frame's least height, so the footer stays on a 900-point screen,
// and the review scrolls in "Vermessung prüfen".
TEST(SurveyWindow, PagesFitTheContentFrame) {
  app::EditorState editor = sample_editor();
  SurveyDialogState s = *open_survey_window(editor);
  load_survey_example(s);
  Window w;
  // Uses the same 1300 by 900 size as the headless window, so limit and drawing belong together.
  const float least = messrahmen::survey_content_size(1300, 900).min_height;
  const float slack = ImGui::GetStyle().ItemSpacing.y + 0.5f;  // the spacing after the padded group
  auto content_height = [&] {
    ImGuiWindow* win = ImGui::FindWindowByName("Georeferenzierung");
    // A missing window yields -1, which fails the lower bound instead of passing as a very small
    // page.
    return win ? win->ContentSize.y : -1.0f;
  };
  for (SurveyTab tab : {SurveyTab::reference, SurveyTab::points, SurveyTab::residuals, SurveyTab::convert}) {
    s.tab = tab;
    // ImGui works out ContentSize at the start of a frame from what the previous one drew, so the
    // page must be drawn twice before its height is known.
    w.frame(s, editor);
    w.frame(s, editor);
    EXPECT_GE(content_height(), least) << int(tab);
    EXPECT_LE(content_height(), least + slack) << int(tab);
  }
  check_survey_reference(s);
  ASSERT_TRUE(s.check_page) << s.status;
  w.frame(s, editor);
  w.frame(s, editor);
  // The review may be 40 points higher than the tab pages.
  EXPECT_LE(content_height(), least + 40 + slack);
  ImGuiWindow* review = nullptr;
  char review_name[16];
  // ImGui ends the name of an unnamed child window with a slash and its ID in eight hex digits, so
  // the scroll area can be found by that ending.
  std::snprintf(review_name, sizeof review_name, "/%08X", rahmen::scroll_id("Vermessung prüfen"));
  for (ImGuiWindow* win : GImGui->Windows)
    if (std::string_view(win->Name).ends_with(review_name)) review = win;
  ASSERT_NE(review, nullptr);
  EXPECT_FALSE(review->Hidden);
}

// Whether the scroll area `key` (with its variant) was drawn in the last frame; the window itself, or null.
ImGuiWindow* drawn_area(std::string_view key, std::uint64_t variant = 0) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "/%08X", rahmen::scroll_id(key, variant));
  // Windows from earlier frames stay in ImGui's list; Active separates those drawn in the last
  // frame from the leftovers.
  for (ImGuiWindow* win : GImGui->Windows)
    if (win->Active && std::string_view(win->Name).ends_with(suffix)) return win;
  return nullptr;
}

// A pane of the two-pane layout, by its identity ("##links", "##rechts").
ImGuiWindow* drawn_pane(std::string_view pane) {
  // Windows nested in a pane carry its name in theirs too. ImGui lists parents before their
  // children, so the first match is the pane itself.
  for (ImGuiWindow* win : GImGui->Windows)
    if (win->Active && std::string_view(win->Name).find(pane) != std::string_view::npos) return win;
  return nullptr;
}

// "Bezug" in a wide window: the fields left of the preview, where a drag on the point's project X in
// "Derselbe Punkt in beiden Systemen" changes the reference by hand; "Punktliste" in one scrolling pane.
TEST(SurveyWindow, ReferenceBesideThePreviewAndThePointGridEdits) {
  app::EditorState editor = sample_editor();
  SurveyDialogState s = *open_survey_window(editor);
  load_survey_example(s);
  Window w;
  s.tab = SurveyTab::reference;
  w.frame(s, editor);
  w.frame(s, editor);
  ImGuiWindow* left = drawn_pane("/##links");
  ASSERT_NE(left, nullptr);
  EXPECT_NE(drawn_pane("/##rechts"), nullptr);
  EXPECT_EQ(drawn_area("Vermessungsseite", 0), nullptr);

  // The table's ID is seeded with the left pane's, so this also shows that the table sits directly
  // in that pane.
  ImGuiTable* grid = ImGui::TableFindByID(ImHashStr("##punkt", 0, left->ID));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->CellSpacingX1 + grid->CellSpacingX2, 12) << "cells 12 apart across";
  EXPECT_EQ(2 * grid->CellPaddingY, 6) << "and 6 down";
  const double before = s.system.placement.local[0];
  // Aims 20 points into the second column and at half the height of the first row, which is the
  // local X field.
  const ImVec2 at(grid->Columns[1].MinX + 20,
                  grid->OuterRect.Min.y + grid->CellPaddingY + ImGui::GetFrameHeight() / 2);
  // Hover, press, move 60 to the right, release, with one frame per step, since ImGui recognises a
  // drag from changes between frames.
  for (const auto& [x, down] :
       {std::pair{at.x, false}, {at.x, true}, {at.x + 60, true}, {at.x + 60, false}}) {
    w.headless.pointer(ImVec2(x, at.y), down);
    w.frame(s, editor);
  }
  EXPECT_GT(s.system.placement.local[0], before);
  // Editing the point by hand also changes the recorded origin of the reference, which no longer
  // counts as the example's or a fit's.
  EXPECT_EQ(s.system.source, SystemSource::manual);

  // Takes the pointer off the window, so the next frames are drawn without a hovered field.
  w.headless.pointer_away();
  s.tab = SurveyTab::points;
  w.frame(s, editor);
  w.frame(s, editor);
  EXPECT_NE(drawn_area("Vermessungsseite", 1), nullptr);
  EXPECT_EQ(drawn_pane("/##links"), nullptr);
}

TEST(SurveyWindow, ExampleReviewedAndAdopted) {
  app::EditorState editor = sample_editor();
  SurveyDialogState s = *open_survey_window(editor);
  Window w;
  // Draws the pages first with an empty reference and, after the example is loaded, again with
  // pairs and residuals, so both kinds of content pass through the drawing code.
  for (SurveyTab tab : {SurveyTab::points, SurveyTab::residuals, SurveyTab::convert, SurveyTab::reference}) {
    s.tab = tab;
    w.frame(s, editor);
  }
  w.click(s, editor, "Beispiel");
  EXPECT_TRUE(s.example);
  for (SurveyTab tab : {SurveyTab::points, SurveyTab::residuals, SurveyTab::convert, SurveyTab::reference}) {
    s.tab = tab;
    w.frame(s, editor);
  }
  w.click(s, editor, "Bezug prüfen");
  ASSERT_TRUE(s.check_page) << s.status;
  w.frame(s, editor);
  w.click(s, editor, "Bezug übernehmen");
  ASSERT_EQ(w.exit, SurveyExit::adopted) << s.status;
  ASSERT_TRUE(editor.document.model.coordinates);
  EXPECT_EQ(editor.document.model.coordinates->crs, "Beispielgitter M1");
  // Adoption also leaves a notice in the project view, where it outlasts the survey window.
  ASSERT_TRUE(editor.project_view.status_notice);
}

}  // namespace
