// Trim and join: corner, tee and cross on the two preview walls, the refusals with their messages, the
// notes of openings and overlaps, and the kept ends chosen automatically.
#include "ortval-plan/src/modell/verbinden/geometrie.hpp"

#include <gtest/gtest.h>

namespace ortval::verbinden {
namespace {

Command command(std::uint32_t first, std::uint32_t second, JoinShape shape, JoinFace face = JoinFace::axis) {
  return Command{.first = first, .second = second, .shape = shape, .face = face, .run_mm = default_run_mm};
}

Item wall(std::uint32_t id, Pt a, Pt b, double thick = 0.24) {
  return Item{.a = a, .b = b, .thick = thick, .height = 3, .id = id, .kind = Kind::wall};
}

const std::vector<Item> preview = join_working_items({});

TEST(WallJoin, CornerOnThePreviewWalls) {
  const Command c = choose_kept_ends(command(1, 2, JoinShape::corner), preview);
  EXPECT_EQ(c.keep_first, KeptEnd::a);
  EXPECT_EQ(c.keep_second, KeptEnd::a);
  auto r = compute_wall_join(c, preview);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->point, (Pt{4, 3}));
  ASSERT_EQ(r->changes.size(), 2u);
  EXPECT_EQ(r->changes[0].after.a, (Pt{0, 3}));
  EXPECT_EQ(r->changes[0].after.b, (Pt{4, 3}));
  EXPECT_EQ(r->changes[1].after.a, (Pt{4, 0}));
  EXPECT_EQ(r->changes[1].after.b, (Pt{4, 3}));
  EXPECT_EQ(r->changes[0].after.thick, 0.24);
  EXPECT_FALSE(r->note) << *r->note;
}

TEST(WallJoin, TeeEndsOnTheAxisOrAFace) {
  const std::pair<JoinFace, double> faces[] = {
      {JoinFace::axis, 3}, {JoinFace::near, 2.88}, {JoinFace::far, 3.12}};
  for (auto [face, y] : faces) {
    const Command c = choose_kept_ends(command(2, 1, JoinShape::tee, face), preview);
    auto r = compute_wall_join(c, preview);
    ASSERT_TRUE(r) << r.error().text;
    ASSERT_EQ(r->changes.size(), 1u);
    EXPECT_EQ(r->changes[0].after.a, (Pt{4, 0}));
    EXPECT_NEAR(r->changes[0].after.b.y, y, 1e-12);
    EXPECT_EQ(r->changes[0].after.b.x, 4);
  }
}

TEST(WallJoin, RefusalsAndTheirMessages) {
  std::vector<Item> parallel{wall(1, {0, 0}, {5, 0}), wall(2, {0, 2}, {5, 2})};
  std::vector<Item> nearly{wall(1, {0, 0}, {5, 0}), wall(2, {0, 2}, {5, 2 + 5e-6})};
  std::vector<Item> with_line = preview;
  with_line[0].kind = Kind::line;
  Command kept_wrong = command(1, 2, JoinShape::corner);
  kept_wrong.keep_second = KeptEnd::b;  // wall 2's end b lies before the crossing: the wall would turn
  Command zero_run = command(1, 2, JoinShape::corner);
  zero_run.run_mm = 0;
  Command big_run = zero_run;
  big_run.run_mm = 100001;
  struct Case {
    const char* what;
    Command c;
    const std::vector<Item>& items;
    std::string message;
  };
  const Case cases[] = {
      {"missing id", command(1, 9, JoinShape::corner), preview, "Wand oder Linie im Plan wählen."},
      {"same item", command(1, 1, JoinShape::corner), preview, "Zwei verschiedene Wände oder Linien wählen."},
      {"parallel",
       command(1, 2, JoinShape::corner),
       parallel,
       "Parallele Achsen haben keinen eindeutigen Schnittpunkt."},
      {"far crossing",
       command(1, 2, JoinShape::corner),
       nearly,
       "Der Schnittpunkt liegt außerhalb des Zeichenbereichs."},
      {"tee past the end",
       choose_kept_ends(command(1, 2, JoinShape::tee), preview),
       preview,
       "Schnittpunkt außerhalb von W-02. Für beide Enden die Ecke wählen."},
      {"kept end beyond",
       kept_wrong,
       preview,
       "W-02 würde entfallen oder die Richtung wechseln. Anderen Haltepunkt wählen."},
      {"run 0", zero_run, preview, "Überstand zwischen 1 und 100 000 mm wählen."},
      {"run 100001", big_run, preview, "Überstand zwischen 1 und 100 000 mm wählen."},
      {"face with a corner",
       command(1, 2, JoinShape::corner, JoinFace::near),
       preview,
       "Eine Wandfläche lässt sich für einen T-Anschluss wählen."},
      {"face on a line",
       choose_kept_ends(command(2, 1, JoinShape::tee, JoinFace::far), with_line),
       with_line,
       "Eine Linie hat nur eine Achse."},
      {"unclear", command(1, 2, JoinShape::unclear), preview, "Bitte die gewünschte Verbindung präzisieren."},
  };
  for (const Case& k : cases) {
    auto r = compute_wall_join(k.c, k.items);
    ASSERT_FALSE(r) << k.what;
    EXPECT_EQ(r.error().text, k.message) << k.what;
  }
}

TEST(WallJoin, NotesOfOpeningsOverlapsAndUnchangedGeometry) {
  // A window near the free end of wall 1 falls outside the shortened wall.
  std::vector<Item> items = preview;
  items.push_back(Item{.a = {4.5, 3},
                       .b = {5.5, 3},
                       .thick = 0.24,
                       .height = 1.2,
                       .sill = 0.9,
                       .id = 7,
                       .host = 1,
                       .kind = Kind::window});
  auto r = compute_wall_join(choose_kept_ends(command(1, 2, JoinShape::corner), items), items);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->note, "F-07 würde aus W-01 herausragen. Die Öffnung bleibt an ihrem Ort.");
  EXPECT_EQ(r->affected_openings, std::vector<std::uint32_t>{7});

  // Wall 2 lengthened into a window of a third wall cuts it, unless the window sits above it.
  std::vector<Item> cut{wall(1, {0, 3}, {6, 3}), wall(2, {4, 0}, {4, 2}, 0.36), wall(3, {2, 5}, {6, 5})};
  cut.push_back(Item{.a = {3.5, 5},
                     .b = {4.5, 5},
                     .thick = 0.24,
                     .height = 1.2,
                     .sill = 0.9,
                     .id = 8,
                     .host = 3,
                     .kind = Kind::window});
  Command through = command(2, 3, JoinShape::tee);
  through.keep_first = KeptEnd::a;
  r = compute_wall_join(through, cut);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->note, "W-02 schneidet die Öffnung F-08.");
  EXPECT_EQ(r->affected_openings, std::vector<std::uint32_t>{8});
  cut[3].sill = 3;
  EXPECT_EQ(compute_wall_join(through, cut)->note, std::nullopt);

  // Lengthened onto a collinear wall of the same kind.
  std::vector<Item> onto{wall(1, {0, 0}, {4, 0}), wall(2, {6, -2}, {6, 2}), wall(3, {5, 0}, {8, 0})};
  Command corner = choose_kept_ends(command(1, 2, JoinShape::corner), onto);
  EXPECT_EQ(compute_wall_join(corner, onto)->note, "W-01 würde W-03 überlagern.");

  // A cross already running through far enough keeps both and says so.
  std::vector<Item> crossed{wall(1, {0, 0}, {10, 0}), wall(2, {5, -5}, {5, 5})};
  Command x = command(1, 2, JoinShape::cross);
  x.keep_first = KeptEnd::a, x.keep_second = KeptEnd::a;
  r = compute_wall_join(x, crossed);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->changes[0].after, crossed[0]);
  EXPECT_EQ(r->note, "Der Anschluss hat bereits diese Geometrie.");
  // A cross from short stubs lengthens both past the other's far face by the run.
  std::vector<Item> stubs{wall(1, {0, 0}, {3, 0}), wall(2, {5, -5}, {5, -3})};
  r = compute_wall_join(x, stubs);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_NEAR(r->changes[0].after.b.x, 5 + 0.12 + 1, 1e-12);
  EXPECT_NEAR(r->changes[1].after.b.y, 0 + 0.12 + 1, 1e-12);
}

TEST(WallJoin, LinesAndLabels) {
  EXPECT_EQ(format_item_label(Kind::wall, 9), "W-09");
  EXPECT_EQ(format_item_label(Kind::window, 112), "F-112");
  EXPECT_EQ(format_item_label(Kind::door, 3), "T-03");
  EXPECT_EQ(format_item_label(Kind::circle, 4), "L-04");
  Item line{.a = {0, 0}, .b = {4, 0}, .kind = Kind::line};
  Item w = wall(2, {1, 0}, {3, 0});
  EXPECT_FALSE(components_overlap(line, w)) << "different kinds";
  EXPECT_FALSE(wall_cuts_opening(line, Item{.a = {1, 0}, .b = {2, 0}, .kind = Kind::window}, 0.2));
  EXPECT_EQ(join_working_items({w}).size(), 1u);
}

}  // namespace
}  // namespace ortval::verbinden
