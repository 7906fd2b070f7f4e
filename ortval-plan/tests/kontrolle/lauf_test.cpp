// Which window run the command line selects, the names of the runs not built yet, the run folders that
// are never reused and the picture file that replaces an earlier one.
#include "ortval-plan/src/kontrolle/lauf.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(DailyCheck, FlagsSelectOneRunInTheirOrder) {
  struct Case {
    Args args;
    std::optional<DailyCheck> run;
  };
  const Case cases[] = {
      {{"ortval-plan"}, std::nullopt},
      {{"ortval-plan", "--wohnhaus"}, std::nullopt},
      {{"--bilder"}, std::nullopt},  // the program name is never a flag
      {{"ortval-plan", "--Bilder"}, std::nullopt},
      {{"ortval-plan", "--bilder=1"}, std::nullopt},
      {{"ortval-plan", "--alltag", "--drehbilder"}, DailyCheck::rotation_pictures},
      {{"ortval-plan", "--campus-bilder"}, DailyCheck::campus_pictures},
      {{"ortval-plan", "--anschluss-ki"}, DailyCheck::junction_assistant},
      {{"ortval-plan", "--haus", "--architektur"}, DailyCheck::architecture},
      {{"ortval-plan", "--alltag-stopp"}, DailyCheck::everyday},
      {{"ortval-plan", "--entwurf-ki"}, DailyCheck::design},
      {{"ortval-plan", "--werkstatt-ki"}, DailyCheck::workshop},
      {{"ortval-plan", "--europa-ki", "--treppe"}, DailyCheck::sheet},
      {{"ortval-plan", "--treppe-ki", "--haus"}, DailyCheck::stair},
      {{"ortval-plan", "--haus-ki"}, DailyCheck::house},
      {{"ortval-plan", "--schnitt"}, DailyCheck::section},
      {{"ortval-plan", "--studio"}, DailyCheck::window_detail},
      {{"ortval-plan", "--parallel", "--bilder"}, DailyCheck::window_detail},
      {{"ortval-plan", "--ablauf"}, DailyCheck::workflow_pictures},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(selected_daily_check(c.args), c.run) << line;
  }
  EXPECT_TRUE(has_stair_ki_flag({"p", "--treppe-ki"}));
  EXPECT_FALSE(has_stair_ki_flag({"p", "--treppe"}));
  EXPECT_TRUE(has_house_ki_flag({"p", "--haus-ki"}));
  EXPECT_FALSE(has_section_ki_flag({"p", "--schnitt"}));
  EXPECT_TRUE(has_sequence_flag({"p", "--ablauf"}));
  EXPECT_FALSE(has_sequence_flag({"p", "--bilder"}));
}

TEST(DailyCheck, RunsNotBuiltNameWhatIsMissing) {
  EXPECT_EQ(missing_run_text(DailyCheck::stair, {"p", "--treppe-ki"}),
            "Lauf --treppe-ki: das Treppenszenario fehlt in diesem Programmstand.");
  EXPECT_EQ(missing_run_text(DailyCheck::house, {"p", "--haus"}),
            "Lauf --haus: das Hausszenario fehlt in diesem Programmstand.");
  EXPECT_EQ(missing_run_text(DailyCheck::workflow_pictures, {"p", "--bilder"}), std::nullopt);
}

TEST(DailyCheck, RunFoldersAreFreshAndPicturesReplaced) {
  const fs::path root = fs::temp_directory_path() / ("ortval-lauf-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto a = fresh_run_folder(root / "Test" / "Bilder", "Bilder");
  auto b = fresh_run_folder(root / "Test" / "Bilder", "Bilder");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->filename(), "Bilder-001");
  EXPECT_EQ(b->filename(), "Bilder-002");
  std::ofstream(root / "Test" / "Datei") << "x";
  EXPECT_FALSE(fresh_run_folder(root / "Test" / "Datei", "Bilder"));

  plattform::bild::Image one{1, 1, {10, 20, 30, 40}};
  ASSERT_TRUE(save_picture_png(one, *a / "p.png"));
  plattform::bild::Image two{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
  ASSERT_TRUE(save_picture_png(two, *a / "p.png"));
  std::ifstream in(*a / "p.png", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto back = plattform::bild::decode_png(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 2);
  EXPECT_EQ(back->rgba, two.rgba);
  EXPECT_FALSE(save_picture_png(one, root / "fehlt" / "p.png"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace ortval::kontrolle
