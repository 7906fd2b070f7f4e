// The start view's search: elements by number with and without a kind word on every storey, the
// commands it hides without a last file or backup, and the start list.
#include "ortval-plan/src/dienste/einstieg/suche/suche.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::einstieg {
namespace {

// Three storeys of four walls each (1–4, 101–104, 201–204), storey 1 active; window 21 on storey 2 and
// a line 21 on storey 0 drawn later, so that "#21" meets the line first.
struct Plan {
  projekt::Book model;
  // The items of the active storey 1 as they are being edited; the search takes them from here.
  gebaeude::Items working;
};
Plan plan() {
  auto f = fixtures::house_of(3, 1);
  // A copy of the stored items; the change reaches the storey when store_plan puts the list back.
  gebaeude::Items s2 = f.model.house->levels[2].plan->items;
  s2.push_back(fixtures::window(21, {4, 0}, {5, 0}, 201));
  gebaeude::store_plan(f.model.house->levels[2], s2);
  gebaeude::Items s0 = f.model.house->levels[0].plan->items;
  gebaeude::Item line = fixtures::wall(21, {1, 2}, {3, 2});
  // Made as a wall for its two points and then turned into a line, so that number 21 exists with
  // two different kinds.
  line.kind = gebaeude::Kind::line;
  s0.push_back(line);
  gebaeude::store_plan(f.model.house->levels[0], s0);
  return {std::move(f.model), std::move(f.working)};
}

TEST(StartSearch, ElementsByNumber) {
  const Plan p = plan();
  struct Case {
    const char* query;
    // Empty means that no hit is expected; the kind then plays no part.
    std::optional<std::uint64_t> storey;
    gebaeude::Kind kind = gebaeude::Kind::wall;
  };
  // A bare number takes the first match from storey 0 upwards, and a kind word or its letter skips
  // other kinds, so "Fenster 21" passes over the line and reaches storey 2. The word must come
  // before the number. 4294967296 is 2 to the power of 32 and must not wrap round to a small id;
  // 4294967295 still fits, but no element has it.
  const Case cases[] = {
      {"#21", 0, gebaeude::Kind::line},
      {"21", 0, gebaeude::Kind::line},
      {"Fenster 21", 2, gebaeude::Kind::window},
      {"f#21", 2, gebaeude::Kind::window},
      {"id 21", 0, gebaeude::Kind::line},
      {"Tür 21", std::nullopt},
      {"Wand 102", 1},
      {"w-102", 1},
      {"102 Wand", std::nullopt},
      {"Fenster", std::nullopt},
      {"#4294967296", std::nullopt},
      {"4294967295", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto hit = search_element(p.model, p.working, c.query);
    // Stops on a mismatch, since the lines below read the hit and the expected storey.
    ASSERT_EQ(hit.has_value(), c.storey.has_value()) << c.query;
    if (!hit) continue;
    EXPECT_EQ(hit->command.tag, Command::component) << c.query;
    EXPECT_EQ(hit->command.storey, *c.storey) << c.query;
    EXPECT_TRUE(hit->title.starts_with(gebaeude::kind_word(c.kind))) << hit->title;
  }
  // Storey 1 is searched in the working list, not in its stored plan.
  gebaeude::Items working = p.working;
  // Added to the working list alone; the stored plan of storey 1 does not have this door.
  working.push_back(fixtures::door(77, {3, 0}, {4, 0}, 101));
  // The spelling with "ue" must find the same kind as "Tür".
  auto door = search_element(p.model, working, "Tuer 77");
  ASSERT_TRUE(door);
  EXPECT_EQ(door->title, "Tür  #77    ·    " + gebaeude::storey_label(p.model, 1));
  // The position shown is the middle of the door, (3 + 4) / 2 = 3.5 on X, with a decimal comma.
  EXPECT_EQ(door->subtitle, "Im Grundriss zeigen    ·    X 3,500 m    Y 0,000 m");
}

TEST(StartSearch, SampleHouseNumberAndCommandsWithoutBackup) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  auto found = search_start_view(sample->model, sample->working, "#21", false, false);
  ASSERT_TRUE(found.element);
  EXPECT_TRUE(found.element->subtitle.starts_with("Im Grundriss zeigen    ·    X "))
      << found.element->subtitle;

  const auto cat = command_catalogue();
  // The search returns rows of the command catalogue, so the titles are looked up there.
  const auto titles = [&](const StartSearch& s) {
    std::vector<std::string_view> out;
    for (std::size_t row : s.commands) out.push_back(cat[row].title);
    return out;
  };
  const auto has = [](const std::vector<std::string_view>& v, std::string_view t) {
    return std::find(v.begin(), v.end(), t) != v.end();
  };
  // The first three queries aim at the two hidden commands by their words, and the empty one asks
  // for the whole list; none may bring them up while both flags are false.
  for (const char* query : {"Arbeitsstand", "Sicherung", "Letzte", ""}) {
    const auto hidden = titles(search_start_view(sample->model, sample->working, query, false, false));
    EXPECT_FALSE(has(hidden, "Arbeitsstand wiederherstellen")) << query;
    EXPECT_FALSE(has(hidden, "Letzte Datei")) << query;
  }
  const auto shown = titles(search_start_view(sample->model, sample->working, "", true, true));
  EXPECT_TRUE(has(shown, "Arbeitsstand wiederherstellen"));
  EXPECT_TRUE(has(shown, "Letzte Datei"));
  // A shortcut is searchable too, and its command comes first.
  EXPECT_EQ(titles(search_start_view(sample->model, sample->working, "Strg+Z", false, false)).front(),
            "Rückgängig");
}

TEST(StartSearch, StartList) {
  const auto cat = command_catalogue();
  // With neither a last file nor a backup, the restore row is left out, while "Letzte Datei" stays
  // in the list but disabled. The search above hides both instead.
  const auto none = start_actions(std::nullopt, false);
  std::vector<std::string_view> titles;
  for (const StartAction& a : none) titles.push_back(cat[a.row].title);
  EXPECT_EQ(titles,
            (std::vector<std::string_view>{
                "Leeres Blatt", "Letzte Datei", "Wohnhaus mit Anbau", "Haus am Hof", "Büropark"}));
  EXPECT_FALSE(none[1].enabled);
  EXPECT_EQ(none[1].subtitle, "Noch keine Zeichnung geöffnet");

  const auto all = start_actions(std::string("/home/a/Pläne/Hof.oplan"), true);
  // The backup adds a sixth row at the top, which moves "Letzte Datei" from index 1 to 2. The
  // check stops the test before those rows are read.
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(cat[all[0].row].title, "Arbeitsstand wiederherstellen");
  // The row shows the bare file name, and the full path appears on hover.
  EXPECT_EQ(all[2].subtitle, "Hof.oplan");
  EXPECT_EQ(all[2].hover, "/home/a/Pläne/Hof.oplan");
  EXPECT_TRUE(all[2].enabled);
}

}  // namespace
}  // namespace ortval::einstieg
