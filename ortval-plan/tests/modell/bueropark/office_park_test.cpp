// The office-park sample: item counts and identifiers per size, the first bay's window and door, the
// window widths that shift from bay to bay, and the refusal of a park without storeys.
#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace {

using namespace ortval;
using bueropark::build_office_park_model;

std::size_t storey_count(const bueropark::OfficePark& p, std::size_t n) {
  return gebaeude::storey_items_of(*p.model.house, p.working, n)->size();
}

TEST(OfficePark, CountsAndIdentifiersPerSize) {
  struct Case {
    bueropark::OfficeParkSize size;
    std::size_t per_storey, total;
  };
  struct Named {
    const char* name;
    std::size_t per_storey, total;
  };
  for (const Named& n :
       {Named{"klein", 344, 688}, Named{"mittel", 2544, 10176}, Named{"gross", 6768, 54144}}) {
    SCOPED_TRACE(n.name);
    auto size = bueropark::parse_park_size(n.name);
    ASSERT_TRUE(size);
    const Case c{*size, n.per_storey, n.total};
    auto park = build_office_park_model(c.size);
    ASSERT_TRUE(park) << park.error().text;
    ASSERT_EQ(park->model.house->levels.size(), c.size.storeys);
    std::size_t total = 0;
    for (std::size_t n = 0; n < c.size.storeys; ++n) {
      EXPECT_EQ(storey_count(*park, n), c.per_storey);
      total += storey_count(*park, n);
    }
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(park->working.back().id, c.per_storey);
    const gebaeude::Items* last =
        gebaeude::storey_items_of(*park->model.house, park->working, c.size.storeys - 1);
    EXPECT_EQ(last->front().id, (c.size.storeys - 1) * c.per_storey + 1);
    EXPECT_EQ(last->back().id, c.total);
    EXPECT_EQ(park->model.house->active, 0u);
    EXPECT_EQ(park->model.meta.project, "Büropark · Modellversuch");
  }
}

TEST(OfficePark, NamedSizesAndRepeatableBuilds) {
  auto xxl = bueropark::parse_park_size("xxl");
  auto komplex = bueropark::parse_park_size("komplex");
  ASSERT_TRUE(xxl && komplex);
  EXPECT_EQ((14 * xxl->bays + 4) * xxl->rows * xxl->storeys, 107904u);
  EXPECT_EQ((14 * komplex->bays + 4) * komplex->rows, 20000u);  // the per-storey limit exactly
  for (const char* name : {"", "Klein", "gross ", "riesig"}) {
    auto refused = bueropark::parse_park_size(name);
    ASSERT_FALSE(refused) << name;
    EXPECT_EQ(refused.error().text, "Modellgröße unbekannt");
  }
  // Two builds of one size agree byte for byte, apart from the header's uid and date.
  auto a = build_office_park_model(*bueropark::parse_park_size("klein"));
  auto b = build_office_park_model(*bueropark::parse_park_size("klein"));
  ASSERT_TRUE(a && b);
  b->model.meta = a->model.meta;
  EXPECT_EQ(a->working, b->working);
  auto ja = grundlage::json::write(a->model), jb = grundlage::json::write(b->model);
  ASSERT_TRUE(ja && jb);
  EXPECT_EQ(*ja, *jb);
  // Every light and air outlet of every storey carries its node: 4 per bay and row on each storey.
  const auto klein = *bueropark::parse_park_size("klein");
  EXPECT_EQ(a->model.tech.nodes.size(), 4 * klein.bays * klein.rows * klein.storeys);
}

TEST(OfficePark, FirstBayAndWindowPattern) {
  auto park = build_office_park_model({3, 2, 2});
  ASSERT_TRUE(park) << park.error().text;
  const gebaeude::Items& w = park->working;
  const gebaeude::Item& window = w[3];
  EXPECT_EQ(window.kind, gebaeude::Kind::window);
  EXPECT_EQ(window.id, 4u);
  EXPECT_EQ(window.host, 1u);
  EXPECT_EQ(window.a, (gebaeude::Pt{1.25, 0}));
  EXPECT_EQ(window.b, (gebaeude::Pt{3.25, 0}));
  const gebaeude::Item& door = w[4];
  EXPECT_EQ(door.kind, gebaeude::Kind::door);
  EXPECT_EQ(door.id, 5u);
  EXPECT_EQ(door.host, 2u);
  EXPECT_EQ(door.a, (gebaeude::Pt{0.5, 6}));
  EXPECT_EQ(door.b, (gebaeude::Pt{1.5, 6}));
  EXPECT_EQ(w[5].kind, gebaeude::Kind::light);
  EXPECT_EQ(w[5].a, (gebaeude::Pt{2.25, 3}));
  // Bay 1 of row 0 on storey 0: (0 + 0 + 1) is not divisible by 3, so the window is 2.25 m wide.
  EXPECT_DOUBLE_EQ(w[7 + 3].b.x - w[7 + 3].a.x, 2.25);
  // Side A closes with a wall at x = L; side B's outer wall lies at y 14.5.
  EXPECT_EQ(w[21].a, (gebaeude::Pt{13.5, 0}));
  EXPECT_EQ(w[22].a, (gebaeude::Pt{0, 14.5}));
  // The next storey shifts the pattern: its first window is 2.25 m wide.
  const gebaeude::Items* upper = gebaeude::storey_items_of(*park->model.house, park->working, 1);
  EXPECT_DOUBLE_EQ((*upper)[3].b.x - (*upper)[3].a.x, 2.25);

  EXPECT_FALSE(build_office_park_model({3, 2, 0}));
}

}  // namespace
