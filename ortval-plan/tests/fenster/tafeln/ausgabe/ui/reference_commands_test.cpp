// Opening and removing an IFC reference as the user meets it: the chosen file checked and loaded, the
// size limit, a refused file keeping the previous reference, and the commands drawn in a headless frame.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/reference_commands.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe::ui {
namespace {

namespace fs = std::filesystem;

struct ReferenceCommands : ::testing::Test {
  app::EditorState state;
  IfcReference reference;
  fs::path dir = ortval::test_files::make_temp_folder("ifc-reference");
  fs::path chosen;
  OpenFileDialog dialog = [this](std::string_view filter,
                                 std::string_view extension) -> std::optional<std::string> {
    EXPECT_EQ(filter, "IFC-STEP");
    EXPECT_EQ(extension, "ifc");
    if (chosen.empty()) return std::nullopt;
    return chosen.string();
  };
  void SetUp() override {
    auto f = fixtures::house_of(1);
    f.model.meta = ausgabe::Meta{};
    app::install_project(state, f.working, f.model, "Test");
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void put(const std::string& name, const std::string& bytes) {
    chosen = dir / name;
    std::ofstream(chosen, std::ios::binary) << bytes;
  }
};

TEST_F(ReferenceCommands, OpensAFileAsReferenceAndRemovesIt) {
  EXPECT_TRUE(open_reference_model(reference, dialog));  // cancelled: nothing, no message
  EXPECT_FALSE(reference.reference_name);

  auto exported = ausgabe_export::export_checked_ifc4(
      state.document.items, state.document.model, state.document.model.meta);
  ASSERT_TRUE(exported) << exported.error().text;
  put("Bestand Süd.ifc", exported->text);
  ASSERT_TRUE(open_reference_model(reference, dialog));
  EXPECT_EQ(reference.reference_name, "Bestand Süd.ifc");
  EXPECT_TRUE(reference.reference_3d_mode);
  EXPECT_EQ(reference.inventory.products.size(), exported->inventory.products.size());

  // A file that is not IFC is refused with the check's message; the loaded reference stays.
  put("Notiz.ifc", "kein IFC");
  auto refused = open_reference_model(reference, dialog);
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().text.empty());
  EXPECT_EQ(reference.reference_name, "Bestand Süd.ifc");
  chosen.clear();  // a cancelled dialog keeps it as well
  EXPECT_TRUE(open_reference_model(reference, dialog));
  EXPECT_EQ(reference.reference_name, "Bestand Süd.ifc");

  plattform::testing::HeadlessWindow gui({1200, 900});
  OutputOrder order;
  gui.bare([&] {
    ImGui::Begin("IFC");
    ifc_commands(state, order, reference, {}, dialog);
    ImGui::End();
  });

  const grundlage::CancelFlag running = reference.view.load.cancel_flag();
  ASSERT_TRUE(running);  // the reading of the opened file
  remove_reference_model(reference);
  EXPECT_FALSE(reference.reference_name);
  EXPECT_FALSE(reference.reference_3d_mode);
  EXPECT_TRUE(reference.inventory.products.empty());
  EXPECT_TRUE(running->cancelled.load());
  EXPECT_FALSE(reference.view.load);
  EXPECT_FALSE(reference.view.model);
}

TEST_F(ReferenceCommands, APipeIsRefusedWithoutWaitingForAWriter) {
  chosen = dir / "Rohr.ifc";
  ASSERT_EQ(::mkfifo(chosen.c_str(), 0600), 0);
  EXPECT_EQ(open_reference_model(reference, dialog).error().text, "Keine reguläre Datei.");
  EXPECT_FALSE(reference.reference_name);
}

TEST_F(ReferenceCommands, FilesOver64MibAreRefusedBeforeTheyAreRead) {
  put("gross.ifc", "");
  fs::resize_file(chosen, max_reference_bytes + 1);
  EXPECT_EQ(open_reference_model(reference, dialog).error().text, "Referenzen sind bis 64 MiB möglich.");
  fs::resize_file(chosen, max_reference_bytes);  // exactly 64 MiB passes the limit and reaches the check
  auto checked = open_reference_model(reference, dialog);
  ASSERT_FALSE(checked);
  EXPECT_NE(checked.error().text, "Referenzen sind bis 64 MiB möglich.");
  chosen = dir / "fehlt.ifc";
  EXPECT_FALSE(open_reference_model(reference, dialog));
  EXPECT_FALSE(reference.reference_name);
}

}  // namespace
}  // namespace ortval::ausgabe::ui