/*
 * Adds simple shapes to a drawing list, sorts elevation elements for painting, selects and draws
 * detail kinds, and composes plan books. The rule for the kinds sits in detail_kinds_for, so that
 * a caller with a model and one that already knows the storey get the same answer.
 * build_sample_plan_book starts from the result of new_plan_book and extends it.
 */
#include "ortval-plan/src/modell/blatt/blatt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/numbers/total_order.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"

namespace ortval::blatt {

void push_filled_rectangle(papier::DrawingList& items, float x0, float y0, float x1, float y1,
                           std::uint32_t colour) {
  papier::push_path(items, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour, 0.0f);
}

void push_segment(papier::DrawingList& items, float x1, float y1, float x2, float y2, float width,
                  std::uint32_t colour) {
  papier::push_path(items, papier::two_point_path(x1, y1, x2, y2), colour, width);
}

// The sum of two end coordinates is twice the midpoint, which is enough for sorting. Seen from the
// west, walls at x = 1 and x = 10 get -2 and -20, so the one at 10 is painted first and the nearer
// one covers it. Values other than 0 to 2 count as east.
double elevation_depth(const PlanElement& e, int direction) {
  switch (direction) {
    case 0:
      return e[1] + e[3];
    case 1:
      return -(e[0] + e[2]);
    case 2:
      return -(e[1] + e[3]);
    default:
      return e[0] + e[2];
  }
}

void elevation_paint_order(std::vector<PlanElement>& elements, int direction) {
  // Three arguments select the template, so this does not call itself. The explicit reference
  // return type spares a copy of the element at each comparison.
  elevation_paint_order(elements, direction, [](const PlanElement& e) -> const PlanElement& { return e; });
}

std::vector<std::uint8_t> applicable_detail_kinds(const detail::Basis& reference,
                                                  const projekt::Book& model) {
  // A component whose own id differs from its wall's id is an opening. The storey 0 passed without
  // a house has no effect, since the rule then ignores it.
  return detail_kinds_for(reference.id != reference.wall,
                          model.house.has_value(),
                          model.house ? gebaeude::storey_of(*model.house, reference.wall) : 0);
}

// A window on the first storey of a house gives 0, 1, 2, 3, a plain wall above it only 4, and an
// opening without a house all five. The order of the pushes keeps the list ascending.
std::vector<std::uint8_t> detail_kinds_for(bool opening, bool has_house, std::size_t storey) {
  std::vector<std::uint8_t> kinds;
  if (opening) kinds = {0, 1, 2};
  if (!has_house || storey == 0) kinds.push_back(3);
  if (!has_house || storey != 0) kinds.push_back(4);
  return kinds;
}

detail_ui::DetailPicture draw_detail(std::uint8_t kind, const detail::Spec& spec,
                                     const detail::Basis& reference) {
  detail_ui::DetailPicture picture;
  // Kinds 0 to 2 are the opening junctions; everything above goes to the base drawing, which gets
  // the kind to tell base and slab edge apart.
  if (kind <= 2)
    detail_ui::draw_wall_detail(picture, kind, spec, reference);
  else
    detail_ui::draw_base_detail(picture, kind, spec, reference);
  return picture;
}

planbuch::Sheets new_plan_book(const projekt::Book& model) {
  // The view holds the storey both as a number and as its identity token, and the two must name
  // the same storey.
  const std::uint64_t storey = projekt::active_storey(model);
  planbuch::View view{planbuch::Source::plan_of(storey),
                      identitaet::identity_token_u64(model.identities, "storey", storey),
                      18,
                      29,
                      100,
                      0.25f,
                      {}};
  planbuch::Sheets book;
  // The sheet takes over the project's revision, and format numbers above 2 are brought down to 2.
  book.pages.push_back(planbuch::Sheet{"A-01",
                                       "Übersicht",
                                       model.meta.revision,
                                       std::min<std::uint64_t>(model.meta.format, 2),
                                       {std::move(view)}});
  return book;
}

planbuch::Sheets build_sample_plan_book(const projekt::Book& model) {
  planbuch::Sheets book = new_plan_book(model);
  const auto& ids = model.identities;
  // This reference points into book.pages, and adding a page can move the sheets. All changes to
  // the first sheet therefore have to come before the push_back calls on pages.
  planbuch::Sheet& first = book.pages.front();
  first.views.push_back(planbuch::View{planbuch::Source::detail_of(125, 1),
                                       identitaet::identity_token_u32(ids, "item", 125),
                                       330,
                                       34,
                                       5,
                                       0.25f,
                                       {}});
  first.name = "Erdgeschoss und Laibung";
  // Replaces the format taken from the project, so all three sheets have the same one.
  first.format = 1;
  const std::uint64_t active = projekt::active_storey(model);
  // This plan shows storey 2 whatever storey is active, whereas the section below follows the
  // active one.
  book.pages.push_back(planbuch::Sheet{"A-02",
                                       "Obergeschoss",
                                       model.meta.revision,
                                       1,
                                       {planbuch::View{planbuch::Source::plan_of(2),
                                                       identitaet::identity_token_u64(ids, "storey", 2),
                                                       18,
                                                       29,
                                                       100,
                                                       0.25f,
                                                       {}}}});
  book.pages.push_back(planbuch::Sheet{"A-03",
                                       "Gebäudeschnitt",
                                       model.meta.revision,
                                       1,
                                       {planbuch::View{planbuch::Source::section_of(active),
                                                       identitaet::identity_token_u64(ids, "storey", active),
                                                       18,
                                                       29,
                                                       100,
                                                       0.25f,
                                                       {}}}});
  return book;
}

}  // namespace ortval::blatt
