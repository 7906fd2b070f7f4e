// When a kept detail proposal is still current, and when a window proposal fits its wall.
#include "ortval-plan/src/modell/anschlussserie/gueltigkeit/proposal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using detail::DetailDraft;
using gebaeude::Items;

// Wall 1 of `thick` metres with window 10 on a one-storey house.
struct Scene {
  // The book keeps the stored detail records and identities, the items the drawn geometry. The
  // checks below take both, and a change in either can make a draft out of date.
  projekt::Book model;
  Items items;
  explicit Scene(double thick = 0.36) {
    auto f = fixtures::house_of(1, 0);
    model = std::move(f.model);
    items = std::move(f.working);
    for (gebaeude::Item& i : items)
      if (i.id == 1) i.thick = thick;
    // The window is 1.26 m wide and sits in wall 1, so its draft depends on that wall too.
    items.push_back(fixtures::window(10, {2, 0}, {3.26, 0}, 1));
  }
  DetailDraft draft(std::uint32_t id) const {
    // Accepts the id of a window or of a wall, but it must be one that has wall figures, as the
    // result is dereferenced unchecked.
    return detail::make_detail_draft(model, *gebaeude::wall_figures(items, id));
  }
};

// The id must exist in the list. The reference allows a change in place and ends with the next
// insertion or removal.
gebaeude::Item& item(Items& items, std::uint32_t id) {
  return *std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& it) { return it.id == id; });
}

TEST(DetailProposal, CurrentUntilTheComponentOrItsDetailBasisChanges) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    bool current;
  } cases[] = {
      {"unchanged", [](Scene&) {}, true},
      {"another wall's record", [](Scene& s) { s.model.walls[99] = detail::Spec{}; }, true},
      {"wall moved by 1 mm", [](Scene& s) { item(s.items, 1).a.x += 0.001; }, false},
      {"window deleted",
       [](Scene& s) { std::erase_if(s.items, [](const gebaeude::Item& i) { return i.id == 10; }); },
       false},
      {"wall's record stored since", [](Scene& s) { s.model.walls[1] = detail::Spec{}; }, false},
      {"window's record stored since", [](Scene& s) { s.model.windows[10] = detail::Spec{}; }, false},
      {"wall's identity renewed", [](Scene& s) { s.model.identities["item/1"] = "neu"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    // The draft has to be taken before the change, because it records the state it is later
    // compared with.
    const DetailDraft d = s.draft(10);
    c.change(s);
    EXPECT_EQ(kontrolle::detail_proposal_is_current(d, s.items, s.model), c.current);
  }

  // The basis model holds only the wall's and its window's records.
  Scene s;
  // Wall 2 gets a record as well, to show that the basis leaves out walls the window does not
  // belong to.
  s.model.walls[1] = s.model.walls[2] = detail::Spec{};
  s.model.windows[10] = detail::Spec{};
  const projekt::Book basis = kontrolle::detail_basis_model(s.model, *gebaeude::wall_figures(s.items, 10));
  EXPECT_EQ(basis.walls.size(), 1u);
  EXPECT_TRUE(basis.walls.contains(1));
  EXPECT_TRUE(basis.windows.contains(10));
  EXPECT_FALSE(basis.house);
}

// A proposal whose base and suggested values have layers of 15 + 160 + 175 + 10 mm.
DetailDraft layered_proposal(const Scene& s) {
  DetailDraft d = s.draft(10);
  d.base.inside = 15;
  d.base.insulation = 160;
  d.base.core = 175;
  d.base.outside = 10;
  // Copied after the four layers are set, so base, current and suggestion agree in them. Together
  // they make 360 mm, the default wall thickness of the scene.
  d.current = d.base;
  d.suggested = d.base;
  d.suggested->projection = 60;  // a window measure
  d.ai = true;
  return d;
}

TEST(DetailProposal, WindowProposalFitsItsWall) {
  // Against layers of 360 mm the second wall measures 361 mm, and one millimetre is enough to
  // refuse the proposal.
  const Scene fits(0.36), thicker(0.361);
  EXPECT_TRUE(kontrolle::window_proposal_fits_wall(fits.items, fits.model, layered_proposal(fits)));
  EXPECT_FALSE(kontrolle::window_proposal_fits_wall(thicker.items, thicker.model, layered_proposal(thicker)));

  struct Case {
    const char* name;
    // The changed layers, 150 + 185, add up to the same 335 mm as 160 + 175. That case is thus
    // refused for touching the layers, not for a wrong total.
    std::function<void(DetailDraft&)> change;
  } refused[] = {
      {"an error", [](DetailDraft& d) { d.error = "Zeitüberschreitung"; }},
      {"no suggestion", [](DetailDraft& d) { d.suggested.reset(); }},
      {"a layer changed", [](DetailDraft& d) { d.suggested->insulation = 150, d.suggested->core = 185; }},
      {"a sill out of range", [](DetailDraft& d) { d.suggested->projection = 5000; }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    DetailDraft d = layered_proposal(fits);
    c.change(d);
    EXPECT_FALSE(kontrolle::window_proposal_fits_wall(fits.items, fits.model, d));
  }
  // A wall's own proposal is no window proposal.
  DetailDraft wall = fits.draft(1);
  // Given a suggestion so that the refusal cannot come from a missing one.
  wall.suggested = wall.base;
  EXPECT_FALSE(kontrolle::window_proposal_fits_wall(fits.items, fits.model, wall));
}

}  // namespace
