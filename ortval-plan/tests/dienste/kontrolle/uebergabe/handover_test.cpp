// The handover stages' writers: the issued plan book carries its register entry and the five issue files
// while the model stays as it was; an unchanged second issue is refused. The phase files compare the frozen
// state with every storey, the active one read from the working list.
#include "ortval-plan/src/dienste/kontrolle/uebergabe/handover.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::kontrolle {
namespace {

struct Handover : ::testing::Test {
  fixtures::HouseFixture house = fixtures::house_of(2);
  void SetUp() override {
    house.model.meta = ausgabe::Meta{};
    house.model.sheets.pages = {
        planbuch::Sheet{"A-01",
                        "Erdgeschoss",
                        "A",
                        0,
                        {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}}}}};
  }
  void freeze() {
    for (const auto& s : gebaeude::storey_snapshots(house.model, house.working, 0, 2))
      house.model.phases.push_back({s.token, s.elevation, {s.items}, s.tokens});
  }
};

TEST_F(Handover, IssuedPlanBookHasItsEntryAndFilesAndAnUnchangedBookIsRefused) {
  const planbuch::Sheets before = house.model.sheets;
  auto issued = issue_plan_book(house.model, house.working);
  ASSERT_TRUE(issued) << issued.error().text;
  EXPECT_EQ(house.model.sheets, before);
  ASSERT_EQ(issued->sheets.log.size(), 1u);
  EXPECT_EQ(issued->sheets.log[0].sheets, std::vector<std::string>{"A-01"});
  EXPECT_EQ(issued->sheets.log[0].number, 1u);
  std::vector<std::string> names;
  for (const auto& f : issued->files) names.push_back(f.name);
  EXPECT_EQ(
      names,
      (std::vector<std::string>{
          "Planbuch.pdf", "Projekt.ortval.json", "Aenderungen.txt", "Inter-Lizenz.txt", "Manifest.json"}));

  house.model.sheets = issued->sheets;
  auto again = issue_plan_book(house.model, house.working);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text, "Kein Blatt hat sich seit der letzten Ausgabe geändert.");
}

TEST_F(Handover, PhaseFilesReadTheActiveStoreyFromTheWorkingListAndTheOthersFromTheHouse) {
  freeze();
  auto csv_of = [&] {
    auto files = phase_comparison_files(house.working, house.model);
    EXPECT_EQ(files.size(), 2u + 2 * 3);
    EXPECT_EQ(files.at(0).name, "Phasen.csv");
    return files.empty() ? std::string() : files[0].bytes;
  };
  const std::string unchanged = csv_of();
  EXPECT_EQ(unchanged.find("entfernt"), std::string::npos) << unchanged;
  // Wall 2 of the active storey goes from the working list only; the house's copy of it is not read.
  house.working.erase(house.working.begin() + 1);
  const std::string removed = csv_of();
  EXPECT_NE(removed.find("\r\nRückbau;\"EG\";"), std::string::npos) << removed;
  EXPECT_EQ(removed.find("\r\nRückbau;", removed.find("\r\nRückbau;\"EG\";") + 2), std::string::npos)
      << removed;
  // The upper storey is read from the house.
  gebaeude::Items upper = *gebaeude::model_storey_items(house.model, house.working, 1);
  upper.erase(upper.begin());
  gebaeude::store_plan(house.model.house->levels[1], upper);
  const std::string both = csv_of();
  EXPECT_NE(both.find("\r\nRückbau;\"EG\";"), std::string::npos) << both;
  const std::size_t upper_removal = both.find("\r\nRückbau;\"", both.find("\r\nRückbau;\"EG\";") + 2);
  EXPECT_NE(upper_removal, std::string::npos) << both;
}

TEST_F(Handover, WithoutAFrozenStateEveryComponentIsNew) {
  const std::string csv = phase_comparison_files(house.working, house.model).at(0).bytes;
  EXPECT_EQ(csv.find("\r\nBestand;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\nNeubau;"), std::string::npos) << csv;
}

}  // namespace
}  // namespace ortval::kontrolle
