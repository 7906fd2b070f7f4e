// Type numbers, default names and the effective dimensions of linked components.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ortval-plan/src/daten/typen/type_book.hpp"

namespace {
using namespace ortval::typen;
using ortval::gebaeude::Kind;

Definition named(Kind kind, const char* name) {
  return {.kind = kind, .name = name, .mm = {240, 2750, 0}, .assembly = std::nullopt};
}

TEST(TypeNumbers, FollowLastOrTheLargestNumberAndAreNeverReused) {
  TypeBook book;
  EXPECT_EQ(new_type_number(book), 1u);
  book.definitions = {{3, named(Kind::wall, "Wand 01")}, {7, named(Kind::wall, "Wand 02")}};
  EXPECT_EQ(new_type_number(book), 8u);

  book.definitions.emplace(8, named(Kind::door, "Tür 01"));
  note_saved_type_number(book, 8);
  EXPECT_EQ(book.last, 8u);
  book.definitions.erase(8);  // dissolved
  EXPECT_EQ(new_type_number(book), 9u);

  // An older type saved again keeps `last`; without `last` the largest number stands in for it.
  note_saved_type_number(book, 3);
  EXPECT_EQ(book.last, 8u);
  book.last.reset();
  note_saved_type_number(book, 2);
  EXPECT_EQ(book.last, 7u);

  book.last = std::numeric_limits<std::uint32_t>::max();
  EXPECT_EQ(new_type_number(book), std::numeric_limits<std::uint32_t>::max());
}

TEST(TypeNames, TakeTheFirstFreeNumberOfTheKind) {
  TypeBook book;
  EXPECT_EQ(default_type_name(book, Kind::wall), "Wand 01");
  book.definitions = {{1, named(Kind::wall, "Wand 01")},
                      {2, named(Kind::wall, "Wand 03")},
                      {4, named(Kind::window, "Fenster 01")}};
  EXPECT_EQ(default_type_name(book, Kind::wall), "Wand 02");
  EXPECT_EQ(default_type_name(book, Kind::door), "Tür 01");
  EXPECT_EQ(default_type_name(book, Kind::window), "Fenster 02");
  // Names are unique within a kind only: a door typed "Wand 02" leaves that name free for walls.
  book.definitions.emplace(5, named(Kind::door, "Wand 02"));
  EXPECT_EQ(default_type_name(book, Kind::wall), "Wand 02");
  for (int n = 1; n <= 120; ++n)
    book.definitions.emplace(100 + n,
                             named(Kind::door, ((n < 10 ? "Tür 0" : "Tür ") + std::to_string(n)).c_str()));
  EXPECT_EQ(default_type_name(book, Kind::door), "Tür 121");
}

}  // namespace
