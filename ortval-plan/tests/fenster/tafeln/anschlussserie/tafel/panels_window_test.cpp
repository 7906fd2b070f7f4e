// The window series panels: template entries, the three comparison groups with their marking buttons, the
// grid rows, the review block's repair button and the window rows, the panels drawn in headless frames.
#include "ortval-plan/src/fenster/tafeln/anschlussserie/tafel/panels.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::anschlussserie;
using gebaeude::Items;

// Wall 1 of 0.36 m with windows 10 and 11, wall 2 of 0.24 m with window 12.
struct Scene {
  // The tests change `items` and `model` directly and pass them to the panels by reference, so the
  // next frame drawn shows the change.
  projekt::Book model;
  Items items;
  JunctionSeries series;
  SeriesReview review;
  // Wall 1 is the first item and gets its thickness before a test takes a draft or a note, because
  // both are made from the wall figures of that moment. The three windows are each 1.26 m wide.
  Scene() {
    auto f = fixtures::house_of(1, 0);
    model = std::move(f.model);
    items = std::move(f.working);
    items[0].thick = 0.36;
    items.push_back(fixtures::window(10, {2, 0}, {3.26, 0}, 1));
    items.push_back(fixtures::window(11, {5, 0}, {6.26, 0}, 1));
    items.push_back(fixtures::window(12, {10, 2}, {10, 3.26}, 2));
  }
  // The figures are dereferenced without a test, so `id` must name an item that has wall figures.
  DetailDraft draft(std::uint32_t id) const {
    return detail::make_detail_draft(model, *gebaeude::wall_figures(items, id));
  }
  // A window note recording window `id` as it stands now.
  void note(std::uint32_t id) {
    // `source` is a copy of the figures, so a later `move` makes the window differ from its note.
    // A test that wants a moved window therefore has to take the note first.
    detail::Note n;
    n.id = id;
    n.wall = item(id).host;
    n.source = *gebaeude::wall_figures(items, id);
    model.history.push_back(n);
  }
  // The id must exist, since the search result is dereferenced unchecked. The reference points
  // into `items` and becomes invalid when an item is added.
  gebaeude::Item& item(std::uint32_t id) {
    return *std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& it) { return it.id == id; });
  }
  // Both ends shift by the same amount, so the width stays the same and only the position changes.
  void move(std::uint32_t id, double dx) {
    item(id).a.x += dx;
    item(id).b.x += dx;
  }
};

// Without a click one frame is drawn, with a click two: the activation requested in the first
// takes effect in the second.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1000, 800), "Fensterserie", ImVec2(900, 760)};
  // `click`: a label, pushed under the ids of `scope`, activated before drawing, then one frame more.
  void operator()(const std::function<void()>& draw, const char* click = nullptr,
                  std::vector<int> scope = {}) {
    for (int pass = 0; pass < (click ? 2 : 1); ++pass) {
      headless.frame([&] {
        if (click && pass == 0) {
          // The ids are pushed in the same order as the panel nests them, and popped again before
          // `draw`, which must start from the window's own id stack.
          for (int id : scope) ImGui::PushID(id);
          ImGui::ActivateItem(ImGui::GetID(click));
          for (std::size_t i = 0; i < scope.size(); ++i) ImGui::PopID();
        }
        draw();
      });
    }
  }
};

TEST(WindowSeriesPanels, TemplateEntriesStandardFirstThenFittingWindowDetails) {
  // The walls are numbered from 21, which leaves the low numbers free for windows. These are added
  // in the order 12, 3, 7, so that the sorting of the entries by id can be seen.
  auto f = fixtures::house_of(1, 0);
  Items items = fixtures::four_walls(21);
  items.push_back(fixtures::window(12, {2, 0}, {3.26, 0}, 21));
  items.push_back(fixtures::window(3, {5, 0}, {6.26, 0}, 21));
  items.push_back(fixtures::window(7, {7, 0}, {8.26, 0}, 21));
  EXPECT_EQ(series_template_entries(items, f.model),
            (std::vector<TemplateEntry>{{std::nullopt, "Standard · 360 mm"}}));
  // A draft made for window 12 serves as the stored detail of windows 3 and 12, which therefore
  // both fit.
  const detail::Spec own = detail::make_detail_draft(f.model, *gebaeude::wall_figures(items, 12)).current;
  f.model.windows[12] = own;
  f.model.windows[3] = own;
  detail::Spec misfit = own;
  misfit.recess = 900;
  f.model.windows[7] = misfit;  // does not fit: no entry
  EXPECT_EQ(series_template_entries(items, f.model),
            (std::vector<TemplateEntry>{
                {std::nullopt, "Standard · 360 mm"}, {3, "Projekt · F-03"}, {12, "Projekt · F-12"}}));
}

// The groups are 0 for windows that match, 1 for a different wall and 2 for a window changed since
// its note. A window goes into the first reason that applies: 12 has moved and has another wall
// thickness, so it is in group 1 only.
TEST(WindowSeriesPanels, GroupsAndMarkingByGroup) {
  Scene s;
  s.note(11);
  s.note(12);
  s.note(10);
  s.move(11, 0.02);  // moved since its note
  s.move(12, 0.02);  // moved, but its wall differs first
  // Window 99 does not exist and has to be left out of the groups without an error.
  const std::vector<std::uint32_t> windows{10, 11, 12, 99};
  // An empty choice takes the standard build-up as the template.
  const SeriesTemplate t = comparison_template(s.items, s.model, std::nullopt);
  const auto groups = group_series_windows(t, windows, s.items, s.model);
  EXPECT_EQ(groups[0], std::vector<std::uint32_t>{10});
  EXPECT_EQ(groups[1], std::vector<std::uint32_t>{12});
  EXPECT_EQ(groups[2], std::vector<std::uint32_t>{11});

  Frames f;
  // All three windows are marked first, so that the button has to take marks away and not merely
  // add one.
  s.series.marked = {10, 11, 12};
  const auto panel = [&] { show_series_comparison(s.series, s.review, windows, s.items, s.model); };
  f(panel);
  EXPECT_EQ(s.series.marked.size(), 3u) << "drawing alone changes nothing";
  // The button has the same label in each group; the group's index, pushed as an id, tells them
  // apart.
  f(panel, "Nur diese Fenster markieren", {2});
  EXPECT_EQ(s.series.marked, std::set<std::uint32_t>{11});
  EXPECT_TRUE(s.review.preview_reset);

  // An empty group's button does nothing.
  s.move(11, -0.02);
  // The click before left the flag set, so it is cleared to show that the next one does not set
  // it. Window 11 is back where its note has it, which leaves group 2 empty.
  s.review.preview_reset = false;
  f(panel, "Nur diese Fenster markieren", {2});
  EXPECT_EQ(s.series.marked, std::set<std::uint32_t>{11});
  EXPECT_FALSE(s.review.preview_reset);
}

TEST(WindowSeriesPanels, GridShowsWindowRowsAlwaysAndOtherRowsWhenTheyDiffer) {
  Scene s;
  DetailDraft d = s.draft(10);
  const SeriesTemplate t = comparison_template(s.items, s.model, std::nullopt);
  auto rows = comparison_rows(t, d);
  // The untouched draft agrees with the template, so just the seven rows that are always shown
  // remain.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.front().label, "Rahmentiefe");
  EXPECT_FALSE(rows.front().emphasised);

  // The core normally has no row and gains one by differing, 200 mm against 175 mm, which makes
  // eight. The gap belongs to the rows always shown, so its change only emphasises the row.
  d.current.core = 200;
  d.current.gap = 15;
  rows = comparison_rows(t, d);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], (ComparisonRow{2, "Tragschicht", "175 mm", "175 mm", "200 mm", "Direkteingabe", true}));
  EXPECT_EQ(rows[3].label, "Montagefuge");
  EXPECT_TRUE(rows[3].emphasised);
  // The basis takes in the windows that share wall 1; window 12 sits on wall 2 and is missing.
  EXPECT_EQ(member_codes(d.basis), "F10, F11");

  // Drawn in a frame, a click on a template value is the grid's choice; a junction card's choice above the
  // grid opens that junction. The cards get three columns and the draft's current build-up.
  Frames f;
  std::optional<SeriesAction> chosen;
  ImRect grid;
  float template_x = 0;
  bool pick_card = false;
  int card_columns = 0;
  const JunctionCards cards =
      [&](int columns, const detail::Spec& spec, const detail::Basis& basis, std::uint8_t& kind) {
        // 255 means that no junction is chosen yet. The cards report a choice by writing a
        // junction's number into `kind`.
        EXPECT_EQ(kind, 255);
        EXPECT_EQ(spec, d.current);
        EXPECT_EQ(basis, d.basis);
        card_columns = columns;
        if (pick_card) kind = 2;
      };
  const auto draw = [&] {
    const auto c = show_junction_comparison(t, d, cards);
    // Only a frame with a choice is recorded, so a later frame without one does not erase it.
    if (c) chosen = c;
    // The table's place is known to ImGui only after it has been drawn. It is looked up inside the
    // same window because its id depends on the id stack.
    if (const ImGuiTable* table =
            ImGui::TableFindByID(ImGui::GetID(("anschlussvergleich" + std::to_string(d.basis.id)).c_str()))) {
      grid = table->OuterRect;
      template_x = table->Columns[1].WorkMinX;
    }
  };
  f(draw);
  EXPECT_FALSE(chosen);
  EXPECT_EQ(card_columns, 3);
  // A value above 0 also proves that the table was found, without which the mouse position below
  // would mean nothing.
  ASSERT_GT(template_x, 0);
  // The mouse pressed and released on the template cell of the row "Montagefuge".
  const std::size_t row = 3;
  // The grid is one header row higher than its eight data rows, so its height is divided by nine.
  // The middle of row 3 lies 3 + 1.5 = 4.5 row heights below the top edge.
  const float height = (grid.Max.y - grid.Min.y) / float(rows.size() + 1);
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(template_x + 4, grid.Min.y + height * (row + 1.5f));
  // Hovering, pressing and releasing each need a frame of their own, because ImGui recognises the
  // click from the change of the mouse state between frames.
  f(draw);
  io.MouseDown[0] = true;
  f(draw);
  io.MouseDown[0] = false;
  f(draw);
  EXPECT_EQ(chosen, (SeriesAction{SeriesRequest::take_template, 10, rows[row].parameter}));

  chosen.reset();
  // The mouse leaves the grid, so the choice that follows can only come from the card.
  io.MousePos = ImVec2(-100, -100);
  pick_card = true;
  f(draw);
  // For this request the third value is the junction's number, whereas for a template value it is
  // the row's parameter.
  EXPECT_EQ(chosen, (SeriesAction{SeriesRequest::open_junction, 10, 2}));
}

TEST(WindowSeriesPanels, ReviewOffersRepairOnlyForAConflictOrAFailedDraft) {
  Scene s;
  s.series.prepared[10] = s.draft(10);
  s.series.prepared[10].edited = true;
  s.review.compared = 10;
  Frames f;
  const auto block = [&] { show_draft_review(s.series, s.review, 10, s.items, s.model, {}); };
  f(block, "Eigene Änderungen neu prüfen", {10});
  // A label that is not drawn cannot be activated, so the missing button shows as a missing
  // action.
  EXPECT_FALSE(s.review.action) << "a valid draft has no repair button";

  s.move(10, 0.05);  // the window moved: the draft is in conflict
  f(block, "Eigene Änderungen neu prüfen", {10});
  EXPECT_EQ(s.review.action, (SeriesAction{SeriesRequest::restart_order, 10, 0}));

  // The next step expects an equal action; without the reset the old one would satisfy it.
  s.review.action.reset();
  s.series.prepared.clear();
  // This draft is taken after the move and agrees with the window again, so its error text is the
  // sole reason for offering the button.
  s.series.pending[10] = s.draft(10);
  s.series.pending[10].ai = true;
  s.series.pending[10].error = "Antwort unlesbar.";
  f(block, "Auftrag neu starten", {10});
  EXPECT_EQ(s.review.action, (SeriesAction{SeriesRequest::restart_order, 10, 0}));
}

TEST(WindowSeriesPanels, RowMarksTheWindowAndAsksForItsActions) {
  // Window 4 is marked from the start to show that a click on the row of window 3 leaves other
  // marks alone.
  std::set<std::uint32_t> marked{4};
  // The row holds a pointer to the set, which therefore has to outlive it.
  WindowSeriesRow row{.marked = &marked,
                      .storey = "EG",
                      .window = 3,
                      .wall = 1,
                      .width = 1.26,
                      .sill = 0.9,
                      .proposal = false,
                      .comparison = false,
                      .state = "",
                      .can_withdraw = true};
  EXPECT_EQ(window_series_size_line(row), "W-01   ·   Breite 1260 mm    BRH 900 mm");
  row.width = 1.2625;
  // Metres become millimetres, with a decimal only where it is needed: 1.26 gives 1260 and 1.2625
  // gives 1262,5.
  EXPECT_EQ(window_series_size_line(row), "W-01   ·   Breite 1262,5 mm    BRH 900 mm");

  SeriesReview review;
  Frames f;
  // The row is captured by reference, so the proposal and the state set further down appear in the
  // next frames.
  const auto draw = [&] { show_window_series_row(row, review); };
  f(draw, "EG   /   F-03", {3});
  EXPECT_EQ(marked, (std::set<std::uint32_t>{3, 4}));
  EXPECT_TRUE(review.preview_reset);
  f(draw, "Zurückziehen", {3});
  EXPECT_EQ(review.action, (SeriesAction{SeriesRequest::withdraw, 3, 0}));

  row.proposal = true;
  row.state = "Bereit";
  f(draw, "Verwerfen", {3});
  EXPECT_EQ(review.action, (SeriesAction{SeriesRequest::discard, 3, 0}));
  f(draw, "Im Detail ändern", {3});
  EXPECT_EQ(review.action, (SeriesAction{SeriesRequest::open_in_detail, 3, 0}));
  review.action.reset();
  f(draw, "Zurückziehen", {3});
  EXPECT_FALSE(review.action) << "a window with a proposal cannot withdraw";
  // A second click on the same label takes the mark away again.
  f(draw, "EG   /   F-03", {3});
  EXPECT_EQ(marked, std::set<std::uint32_t>{4});
}

}  // namespace
