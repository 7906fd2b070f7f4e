// The default room book: the naming table by stamp point, area and storey, the numbering, the refusal of
// a book whose numbers repeat, and a room book that is never overwritten.
#include "ortval-plan/src/modell/raeume/raumbuch/room_book.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::kontrolle {
namespace {

using gebaeude::Pt;

// Four walls round a square of side `side` centred on (x, y), ids from `first`.
gebaeude::Items square(std::uint32_t first, double x, double y, double side) {
  const double h = side / 2;
  const Pt c[4] = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
  gebaeude::Items out;
  for (std::uint32_t k = 0; k < 4; ++k) out.push_back(fixtures::wall(first + k, c[k], c[(k + 1) % 4]));
  return out;
}

TEST(DefaultRoomBook, NamedByWhereTheRoomLies) {
  struct Case {
    double x, y, side;
    const char *number, *name, *usage, *finish;
    double target;
  };
  const Case cases[] = {
      {5, 3, 2, "0.01", "Arbeitszimmer", "Arbeiten", "Eichenparkett", 16},
      {6.5, 2, 1.5, "0.02", "Bad", "Sanitär", "Feinsteinzeug", 6},
      {9, 2.5, 2, "0.03", "Wohnen und Essen", "Wohnen", "Eichenparkett", 32},  // y < 3.25 but x ≥ 8
      {5, 7, 6, "0.04", "Schlafzimmer", "Schlafen", "Eichenparkett", 20},
      {3, 6, 2, "0.04", "Gästezimmer", "Schlafen", "Eichenparkett", 10},
      {5, 6, 2, "0.05", "Kinderzimmer", "Wohnen", "Kork", 11},
      {4, 4, 1, "0.03", "Wohnen und Essen", "Wohnen", "Eichenparkett", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    projekt::Book model;
    auto book = default_room_book(square(1, c.x, c.y, c.side), model);
    ASSERT_TRUE(book) << book.error().text;
    ASSERT_EQ(book->size(), 1u);
    const raeume::Record& r = book->front();
    EXPECT_EQ(r.info.number, c.number);
    EXPECT_EQ(r.info.name, c.name);
    EXPECT_EQ(r.info.usage, c.usage);
    EXPECT_EQ(r.info.finish, c.finish);
    EXPECT_EQ(r.info.target, c.target);
    EXPECT_EQ(r.info.offset, 0);
    EXPECT_EQ(r.ix, 0u);
    EXPECT_EQ(r.state, raeume::RecordState::linked);
    EXPECT_GT(r.last_area, 0);
  }
}

TEST(DefaultRoomBook, UpperStoreysRepeatsAndAnExistingBook) {
  // Storey 1 is active with a study-sized room; storey 0 keeps its 10 m square.
  fixtures::HouseFixture h = fixtures::house_of(2, 1);
  h.working = square(301, 5, 3, 2);
  auto book = default_room_book(h.working, h.model);
  ASSERT_TRUE(book) << book.error().text;
  ASSERT_EQ(book->size(), 2u);
  EXPECT_EQ(book->at(0).info.number, "0.04");  // the 10 m square below: a bedroom by its area
  EXPECT_EQ(book->at(0).info.name, "Schlafzimmer");
  EXPECT_EQ(book->at(1).info.number, "1.01");
  EXPECT_EQ(book->at(1).info.name, "Atelier");
  EXPECT_EQ(book->at(1).info.finish, "Linoleum");

  // Two studies on one storey get the same number: the whole book is refused and nothing is filled.
  gebaeude::Items twice = square(1, 2, 1.5, 2);
  for (const gebaeude::Item& w : square(5, 4.6, 1.5, 1.5)) twice.push_back(w);
  projekt::Book model;
  auto refused = default_room_book(twice, model);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "0.01 ist im " + gebaeude::storey_label(model, 0) + " bereits vergeben.");
  EXPECT_FALSE(fill_default_room_book(model, twice));
  EXPECT_TRUE(model.rooms.records.empty());

  gebaeude::Items one = square(1, 5, 3, 2);
  ASSERT_TRUE(fill_default_room_book(model, one));
  ASSERT_EQ(model.rooms.records.size(), 1u);
  model.rooms.records[0].info.name = "Büro";
  EXPECT_FALSE(fill_default_room_book(model, one));  // a book with entries stays as it is
  EXPECT_EQ(model.rooms.records[0].info.name, "Büro");
}

}  // namespace
}  // namespace ortval::kontrolle
