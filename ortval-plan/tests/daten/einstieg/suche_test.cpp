// Search texts in their normal form, and commands found through it by shortcut and umlaut spellings.
#include "ortval-plan/src/daten/einstieg/suche.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/einstieg/katalog.hpp"

namespace ortval::einstieg {
namespace {

TEST(SearchText, NormalForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"Strg+Z", "ctrlz"},
      {"ÄNDERUNG", "aenderung"},
      {"Tür", "tuer"},
      {"Größe", "groesse"},
      {"Fuß", "fuss"},
      {"a+b+", "ab"},
      {"", ""},
      {"STRG + Ö", "ctrl  oe"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(normalize_search_text(in), out) << in;
}

TEST(SearchText, ShortcutsAndUmlautsFindTheirCommands) {
  const auto cat = command_catalogue();
  const auto titles = [&](std::string_view query) {
    std::vector<std::string> out;
    for (std::size_t i : search_commands(query)) out.emplace_back(cat[i].title);
    return out;
  };
  for (const char* query : {"Strg+Z", "ctrl z", "strgz"}) {
    const auto hits = titles(query);
    EXPECT_NE(std::find(hits.begin(), hits.end(), "Rückgängig"), hits.end()) << query;
  }
  const auto door = titles("Tuer");
  EXPECT_EQ(door, titles("Tür"));
  // A title that begins with the whole query ranks before an earlier row that shares only its first word.
  const auto body = titles("Körper a");
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body[0], "Körper aus Profil");
  EXPECT_EQ(body[1], "Körper verschneiden");
}

}  // namespace
}  // namespace ortval::einstieg
