// The single-file commands as the user meets them: the proposed names, the save dialog, the status line,
// and buttons that stay silent while a draft is open.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/file_commands.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe::ui {
namespace {

namespace fs = std::filesystem;

struct FileCommands : ::testing::Test {
  app::EditorState state;
  OutputOrder order;
  std::vector<std::string> asked;
  // What the dialog returns; an empty optional is a cancelled dialog.
  std::optional<std::string> answer;
  fs::path dir = ortval::test_files::make_temp_folder("ausgabe-dateien");
  // Stands in for the system dialog: it records the proposal and returns `answer`. It captures
  // `this`, so tests change `answer` between calls without building a new dialog.
  SaveFileDialog dialog = [this](std::string_view filter, std::string_view ext, std::string_view name) {
    asked.push_back(std::string(filter) + "|" + std::string(ext) + "|" + std::string(name));
    return answer;
  };
  void SetUp() override {
    auto f = fixtures::house_of(2, 0);
    f.model.meta = ausgabe::Meta{};
    // The space is deliberate: the proposed names must show it as "A_101".
    f.model.meta.code = "A 101";
    f.model.meta.revision = "P0";
    f.model.meta.scale = 100;
    app::install_project(state, f.working, f.model, "Test");
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Gives "" when no notice is set, so a test can compare the text without checking the optional
  // first.
  std::string notice() const {
    return state.project_view.status_notice ? state.project_view.status_notice->text : "";
  }
};

TEST_F(FileCommands, ProposeTheStemWithTheNamePartAndWriteThroughTheDialog) {
  struct Case {
    int kind;
    std::string proposed;
  };
  // The kind picks the list to write. Filter, extension and name part change with it, while the
  // stem "Plan-A_101-P0-DE-" stays the same.
  for (const Case& c : {Case{1, "CSV|csv|Plan-A_101-P0-DE-Rooms.csv"},
                        Case{4, "TXT|txt|Plan-A_101-P0-DE-Pruefung.txt"},
                        Case{6, "PDF|pdf|Plan-A_101-P0-DE-Alle.pdf"}}) {
    asked.clear();
    // The answer has no extension, and the file is expected under exactly this path.
    answer = (dir / ("datei-" + std::to_string(c.kind))).string();
    run_output_file_command(state, order, c.kind, dialog);
    ASSERT_EQ(asked.size(), 1u) << notice();
    EXPECT_EQ(asked[0], c.proposed);
    EXPECT_EQ(notice(), "Gespeichert   " + *answer);
    EXPECT_EQ(state.project_view.status_notice->kind, 0);
    // file_size throws when the file is missing, so this line checks both that it exists and that
    // it has content.
    EXPECT_GT(fs::file_size(*answer), 0u);
  }
  // Cancelled: nothing written, nothing reported.
  state.project_view.status_notice.reset();
  answer.reset();
  run_output_file_command(state, order, 1, dialog);
  EXPECT_EQ(notice(), "");
}

TEST_F(FileCommands, ADraftOrInvalidDataStopsTheCommandBeforeTheDialog) {
  EXPECT_TRUE(output_file_ready(order, state.document.model.meta));
  // The draft equals the project's own metadata, so it is the open draft that blocks the command
  // and not a difference in its values.
  order.draft = state.document.model.meta;
  EXPECT_FALSE(output_file_ready(order, state.document.model.meta));
  run_output_file_command(state, order, 1, dialog);
  EXPECT_EQ(notice(), "Bitte zuerst den Entwurf übernehmen oder verwerfen.");
  // Kind 0 marks the plain success notice above; a refusal must carry another kind.
  EXPECT_NE(state.project_view.status_notice->kind, 0);
  // A fresh order drops the draft, which leaves the empty project name as the only reason for the
  // next refusal.
  order = OutputOrder{};
  ausgabe::Meta invalid = state.document.model.meta;
  invalid.project = "";
  EXPECT_FALSE(output_file_ready(order, invalid));
  EXPECT_TRUE(asked.empty());

  // The button in a headless frame: silent while the draft is open, the dialog once it is gone.
  plattform::testing::HeadlessWindow gui({600, 300}, "Ausgabe", {500, 200}, 0);
  ImVec2 min, max;
  const auto frame = [&] {
    gui.frame([&] {
      check_list_commands(state, order, dialog);
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  };
  // The draft case must run first: `asked` is not cleared between rounds, so the counts are 0 and
  // then 1. In the other order the silent round would still see the earlier entry.
  for (const bool draft : {true, false}) {
    order.draft.reset();
    if (draft) order.draft = state.document.model.meta;
    frame();
    // The width is checked in both rounds: the button is drawn while the draft is open too, it
    // just does not act.
    EXPECT_NEAR(max.x - min.x, 156, 0.5);
    // Hover, press and release each get their own frame, since ImGui fires the button on release.
    ImGui::GetIO().MousePos = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    frame();
    ImGui::GetIO().MouseDown[0] = true;
    frame();
    ImGui::GetIO().MouseDown[0] = false;
    frame();
    EXPECT_EQ(asked.size(), draft ? 0u : 1u);
  }
}

// The row filter beside "CSV vollständig" is a field of 165 × 29 points.
TEST_F(FileCommands, RowFilterFieldIs165By29) {
  plattform::testing::HeadlessWindow gui({600, 300}, "Ausgabe", {500, 200}, 0);
  std::string filter;
  ImVec2 size;
  gui.frame([&] {
    list_export_row(state, order, 1, filter, dialog);
    // Reads the last item the row submitted, which has to be the filter field.
    size = ImGui::GetItemRectSize();
  });
  EXPECT_FLOAT_EQ(size.x, 165);
  EXPECT_FLOAT_EQ(size.y, 29);
}

}  // namespace
}  // namespace ortval::ausgabe::ui
