// The package command as the user meets it: the confirmation dialog's lines and buttons, the bar button with
// its enabling and reminder, in headless frames, and the package published as a new folder.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/paket.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"

namespace ortval::ausgabe::ui {
namespace {

// Follows the output package from the button in the bar through the confirmation dialog to a
// folder on disk. The button only sets an open flag, and the dialog only sets a flag asking for a
// location; a separate finishing step then asks for the folder and passes it to a gate. Writing
// the package is tested on its own with a sample house. The frame helper keeps the bounds of the
// last item, which the clicks use as their target.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 700), "Ausgabe", ImVec2(800, 600), 0};
  ImVec2 min, max;
  void frame(const std::function<void()>& body) {
    headless.frame([&] {
      body();
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  }
  void click(float x, float y, const std::function<void()>& body) {
    ImGui::GetIO().MousePos = ImVec2(x, y);
    frame(body);
    ImGui::GetIO().MouseDown[0] = true;
    frame(body);
    ImGui::GetIO().MouseDown[0] = false;
    frame(body);
  }
};

TEST(OutputPackageDialog, LinesAndButtons) {
  ausgabe::Meta meta;
  // Language and format are stored as numbers: 2 is printed as EN and format 1 as A2 in the
  // settings line.
  meta.lang = 2;
  meta.format = 1;
  meta.scale = 50;
  EXPECT_EQ(package_identity_line(meta), "Haus am Hof    ·    A-101    ·    Index A");
  EXPECT_EQ(package_settings_line(meta), "EN   ·   A2   ·   1:50   ·   2026-12-12   ·   ORTVAL");
  // The line is also written for a count of zero rather than left out.
  EXPECT_TRUE(package_deviation_line(0).starts_with("0 Hinweise zu den Projektzielen."));

  Frames f;
  bool open = true, choose = false;
  const auto body = [&] { show_output_package_dialog(open, meta, 0, choose); };
  f.frame(body);
  // The last item of the dialog is the group around its content, so these bounds give the
  // positions of the buttons inside it.
  EXPECT_GE(f.max.x - f.min.x, 427);
  // 17 points above the lower edge of the group lies within the button row.
  const float row = f.max.y - 17, spacing = ImGui::GetStyle().ItemSpacing.x;
  const ImVec2 group = f.min;
  // Skips the 145 points of the first button and the gap, then goes 130 into the second. With a
  // spacing of 8 that is 283 points from the left edge.
  f.click(group.x + 145 + spacing + 130, row, body);
  EXPECT_TRUE(choose) << "Speicherort wählen …";
  EXPECT_TRUE(open) << "the frame closes the dialog after the body";
  // The flag is cleared, so the last check shows that cancelling does not set it again.
  choose = false;
  f.click(group.x + 70, row, body);
  EXPECT_FALSE(open) << "Abbrechen";
  EXPECT_FALSE(choose);
}

TEST(OutputPackageButton, EnabledOnlyForValidAdoptedData) {
  ausgabe::Meta valid, invalid;
  invalid.code = "";
  EXPECT_TRUE(output_package_command_enabled(false, std::nullopt, valid));
  EXPECT_FALSE(output_package_command_enabled(false, std::nullopt, invalid));
  EXPECT_FALSE(output_package_command_enabled(true, std::nullopt, valid));
  // A pending draft blocks the command even when it equals the adopted data.
  EXPECT_FALSE(output_package_command_enabled(false, valid, valid));
  ausgabe::Meta proposed;
  proposed.code = "B-7";
  proposed.revision = "C";
  proposed.lang = 3;
  EXPECT_EQ(package_reminder(proposed), "B-7   /   C   ·   FR");
  // A language number without an entry falls back to DE.
  proposed.lang = 9;
  EXPECT_EQ(package_reminder(proposed), "B-7   /   C   ·   DE");

  for (const bool usable : {false, true}) {
    Frames f;
    bool open = false;
    const ausgabe::Meta& project = usable ? valid : invalid;
    const auto body = [&] { show_output_package_button(700, false, std::nullopt, project, open); };
    f.frame(body);
    // The button has the same width whether it is enabled or not, so the bar does not shift when
    // the state changes.
    EXPECT_NEAR(f.max.x - f.min.x, 163, 0.5);
    // The click lands on the button in both passes; only with valid data may it open the dialog.
    f.click((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2, body);
    EXPECT_EQ(open, usable);
  }
  // A width of 160 is less than the 163 the button takes. Here it only matters that drawing
  // without a click opens nothing.
  Frames narrow;
  bool open = false;
  narrow.frame([&] { show_output_package_button(160, false, std::nullopt, valid, open); });
  EXPECT_FALSE(open);
}

TEST(OutputPackageCommand, PublishedAsNewFolder) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  // The sample gets a scale that the package accepts; 75 below is refused.
  sample->model.meta.scale = 100;
  const auto dir = ortval::test_files::make_temp_folder("ortval-ausgabe");
  auto first = save_output_package(dir.string(), sample->working, sample->model);
  ASSERT_TRUE(first) << first.error().text;
  const std::string base = ausgabe::plan_base_name(sample->model.meta);
  EXPECT_EQ(std::filesystem::path(first->folder).filename(), base);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(first->folder) / "Manifest.json"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(first->folder) / (base + ".ifc")));
  // The same package saved again must not touch the first folder; it gets the next free name with
  // the suffix -01.
  auto second = save_output_package(dir.string(), sample->working, sample->model);
  ASSERT_TRUE(second);
  EXPECT_EQ(std::filesystem::path(second->folder).filename(), base + "-01");

  // The settings are checked before anything is left on disk, and the error names the group of
  // values concerned.
  sample->model.meta.scale = 75;
  EXPECT_EQ(save_output_package(dir.string(), sample->working, sample->model).error().text,
            "Ausgabesprache, Blattformat oder Maßstab ungültig.");
  std::size_t folders = 0;
  // Every entry in the target counts, so a temporary folder left behind by the refused call would
  // show up as a third.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++folders;
  EXPECT_EQ(folders, 2u) << "a refused package leaves no folder";
  std::filesystem::remove_all(dir);
}

TEST(OutputPackageCommand, AfterTheDialogOnlyAChosenFolderAndAdoptedDataGoToTheGate) {
  ausgabe::Meta meta;
  // The titles the chooser was opened with and the folders that reached the gate are recorded, so
  // a call too many is noticed as well.
  std::vector<std::string> asked, gated;
  // Empty stands for a cancelled chooser.
  std::optional<std::string> answer;
  const ChooseFolder choose = [&](std::string_view title) {
    asked.emplace_back(title);
    return answer;
  };
  // The settings and the chooser's answer are captured by reference, so later changes to them
  // apply to the next call.
  const auto run = [&](bool& open,
                       bool closing,
                       bool choose_location,
                       bool draft,
                       bool order_running = false) {
    return finish_output_package_dialog(
        open, closing, choose_location, draft, order_running, choose, meta, [&](const std::string& folder) {
          gated.push_back(folder);
        });
  };
  bool open = true;
  // Without a close or a chosen location the call changes nothing and has no message.
  EXPECT_FALSE(run(open, false, false, false));
  EXPECT_TRUE(open);                            // still on show
  EXPECT_FALSE(run(open, true, false, false));  // Escape or a click outside
  EXPECT_FALSE(open);
  EXPECT_TRUE(asked.empty());
  open = true;
  // Cancelling the chooser closes the dialog without a message, just as Escape does.
  EXPECT_FALSE(run(open, false, true, false));  // chooser cancelled
  EXPECT_FALSE(open);
  EXPECT_EQ(asked, std::vector<std::string>{"Zielordner für das neue Ausgabepaket"});

  answer = "/tmp/Ziel";
  // A draft opened after the dialog was shown, a running order or invalid adopted data stop it at the door.
  const auto draft = run(open, false, true, true);
  const auto running = run(open, false, true, false, true);
  ASSERT_TRUE(draft && running);
  EXPECT_EQ(draft->text, "Bitte zuerst den Entwurf übernehmen oder verwerfen.");
  // A running order is refused with the same text as an open draft.
  EXPECT_EQ(running->text, draft->text);
  EXPECT_TRUE(draft->error && running->error);
  meta.scale = 75;
  const auto invalid = run(open, false, true, false);
  ASSERT_TRUE(invalid);
  EXPECT_EQ(invalid->text, "Ausgabesprache, Blattformat oder Maßstab ungültig.");
  // None of the three refused calls may have reached the gate.
  EXPECT_TRUE(gated.empty());
  meta.scale = 100;
  // An empty result here does not mean that nothing happened: the folder was handed to the gate.
  EXPECT_FALSE(run(open, false, true, false));  // the gate reports the outcome itself
  EXPECT_EQ(gated, std::vector<std::string>{"/tmp/Ziel"});
}

}  // namespace
}  // namespace ortval::ausgabe::ui
