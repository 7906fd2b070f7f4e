// The window junction series: starting by direct input or by order, its refusals that store nothing, the
// template and the comparisons the review panels share.
#include "ortval-plan/src/modell/anschlussserie/series.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "Grundlage/text/utf8.hpp"

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::anschlussserie;
using fixtures::message;
using gebaeude::Items;

// Wall 1 of `thick` metres with windows 10 and 11; wall 2 (0.24 m) with window 12.
struct Scene {
  projekt::Book model;
  Items items;
  JunctionSeries series;
  // The wall thickness is in metres here, while the detail specs count in millimetres: 0.36 stands
  // for a 360 mm wall.
  explicit Scene(double thick = 0.36) {
    auto f = fixtures::house_of(1, 0);
    model = std::move(f.model);
    items = std::move(f.working);
    // Item 0 is wall 1. The windows appended below land at indexes 4, 5 and 6 for ids 10, 11 and
    // 12, and later tests reach them by these positions, so the order of the calls matters.
    items[0].thick = thick;
    items.push_back(fixtures::window(10, {2, 0}, {3.26, 0}, 1));
    items.push_back(fixtures::window(11, {5, 0}, {6.26, 0}, 1));
    items.push_back(fixtures::window(12, {10, 2}, {10, 3.26}, 2));
  }
  // The figures are dereferenced unchecked, so the id must belong to a window in items.
  DetailDraft draft(std::uint32_t id) const {
    return detail::make_detail_draft(model, *gebaeude::wall_figures(items, id));
  }
};

TEST(JunctionSeries, DirectInputDraftsEveryMarkedWindow) {
  Scene s;
  // Marked out of order on purpose: the started list below must come back ascending, as 10, 12.
  s.series.marked = {12, 10};
  s.series.input = {.projection = 60, .slope = 8, .gap = 15, .overlap = 30, .recess = 170};
  s.series.reveal_and_lintel = true;
  // The stored draft belongs to window 11, so its basis id tells it apart from a fresh one: the
  // check for basis.id 12 below holds only if the entry was rebuilt.
  s.series.prepared[12] = s.draft(11);  // an older draft is replaced
  auto started = start_window_series(s.series, s.items, s.model, false);
  ASSERT_EQ(message(started), "ok");
  EXPECT_EQ(*started, (std::vector<std::uint32_t>{10, 12}));
  // The focus goes to the lowest started id, not to the window that was marked first.
  EXPECT_EQ(s.series.focused, 10u);
  EXPECT_TRUE(s.series.review_open);
  // Direct input produces finished drafts at once, so nothing waits in the queue; starting by
  // order does the reverse.
  EXPECT_TRUE(s.series.queue.empty());
  ASSERT_EQ(s.series.prepared.size(), 2u);

  const DetailDraft& same = s.series.prepared.at(10);  // 360 mm wall: as the standard
  EXPECT_EQ(same.current.projection, 60);
  EXPECT_EQ(same.current.slope, 8);
  EXPECT_EQ(same.current.gap, 15);
  EXPECT_EQ(same.current.recess, 170);
  EXPECT_TRUE(same.edited);
  EXPECT_EQ(same.request, "D01 / D02 / D03   ·   Vergleich mit Standard · 360 mm");
  EXPECT_EQ(same.reason, "Direkteingabe für Fensterbank, Laibung und Sturz.");

  // The 240 mm wall differs from the standard: its frame stays, joint and over-insulation still change.
  const DetailDraft& other = s.series.prepared.at(12);
  EXPECT_EQ(other.basis.id, 12u);
  // The entered recess of 170 mm is ignored here and the window keeps the recess it had, although
  // gap and overlap from the same input are taken over.
  EXPECT_EQ(other.current.recess, other.base.recess);
  EXPECT_EQ(other.current.gap, 15);
  EXPECT_EQ(other.current.overlap, 30);
  EXPECT_EQ(other.reason, "Abweichender Wandaufbau. Die vorhandene Rahmenlage bleibt erhalten.");
  // Changed sill, joint and overlap values concern this opening alone, so they don't count as a
  // change to the shared wall or floor.
  EXPECT_FALSE(shares_wall_or_slab_change(other));

  // The input still holds a gap of 15 mm. With the reveal and lintel switched off that figure must
  // not reach the draft, whose gap stays at its base value.
  s.series.reveal_and_lintel = false;
  s.series.marked = {11};
  started = start_window_series(s.series, s.items, s.model, false);
  ASSERT_EQ(message(started), "ok");
  EXPECT_EQ(s.series.prepared.at(11).current.gap, s.series.prepared.at(11).base.gap);
  EXPECT_EQ(s.series.prepared.at(11).reason,
            "Direkteingabe der Fensterbankmaße. Laibung und Sturz behalten ihre bisherigen Maße.");
  // The result names only the windows of this call, not the drafts 10 and 12 prepared before.
  EXPECT_EQ(*started, std::vector<std::uint32_t>{11});
}

TEST(JunctionSeries, RefusalsStoreNothing) {
  // Each change runs on a fresh scene after windows 10 and 11 are marked and an order text is set,
  // so a case only states what departs from a startable series. Several cases spoil window 11
  // alone, which shows that the valid window 10 isn't stored on its own either.
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    bool by_order;
    std::string expected;
  } cases[] = {
      {"nothing marked",
       [](Scene& s) { s.series.marked.clear(); },
       false,
       "Mindestens ein Fenster markieren."},
      {"order without text",
       [](Scene& s) { s.series.order_text = "  "; },
       true,
       "Beschreibe die gewünschte Änderung."},
      {"second window waits",
       [](Scene& s) { s.series.queue = {11}; },
       false,
       "F-11 hat bereits einen offenen Auftrag. Unter Prüfung ansehen."},
      {"second window in the model",
       [](Scene& s) { s.series.working = 11; },
       true,
       "F-11 hat bereits einen offenen Auftrag. Unter Prüfung ansehen."},
      {"window removed",
       [](Scene& s) { s.items.erase(s.items.begin() + 5); },
       false,
       "Das Fenster wurde entfernt."},
      {"layers beside the drawn wall",
       [](Scene& s) {
         // The layers add up to 365 mm and the wall is drawn with 365.1 mm. This difference of 0.1
         // mm is refused, whereas 0.04 mm is accepted in the test after this one.
         s.model.walls[1] = detail::template_spec_for_thickness(360);
         s.model.walls[1].insulation = 165;  // 365 mm
         s.items[0].thick = 0.3651;
       },
       false,
       "F-10 benötigt zuerst einen passenden Wandaufbau."},
      {"sill too steep",
       [](Scene& s) { s.series.input.slope = 30; },
       false,
       message(detail::check_detail_geometry(
           [] {
             // The expected text is taken from the geometry check itself, so the series must pass
             // its message on unchanged. The opening matches window 10: 3.26 - 2.00 m gives 1260
             // mm of width, and 2300 - 900 mm gives 1400 mm of height.
             detail::Spec x = detail::template_spec_for_thickness(360);
             x.slope = 30;
             return x;
           }(),
           2500,
           std::pair{1260.0f, 1400.0f}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.series.marked = {10, 11};
    s.series.order_text = "Fensterbank tiefer";
    c.change(s);
    // Copied after the change, because one case fills the queue itself; the refusal has to leave
    // that entry in place, so comparing with an empty queue would be wrong.
    const auto queue = s.series.queue;
    EXPECT_EQ(message(start_window_series(s.series, s.items, s.model, c.by_order)), c.expected);
    EXPECT_TRUE(s.series.prepared.empty());
    EXPECT_TRUE(s.series.pending.empty());
    EXPECT_EQ(s.series.queue, queue);
    EXPECT_FALSE(s.series.review_open);
  }
}

TEST(JunctionSeries, LayersWithinAFewHundredthsOfTheDrawnWallAreAccepted) {
  // Drawn with 365.04 mm against 365 mm of layers, a difference of 0.04 mm.
  Scene s(0.36504);
  detail::Spec record = detail::template_spec_for_thickness(360);
  record.insulation = 165;  // 365 mm of layers
  s.model.walls[1] = record;
  s.series.marked = {10};
  EXPECT_EQ(message(start_window_series(s.series, s.items, s.model, false)), "ok");
}

TEST(JunctionSeries, ByOrderQueuesOneOrderPerWindow) {
  Scene s;
  s.series.marked = {10, 12};
  s.series.order_text = "Fensterbank 10 mm tiefer.";
  ASSERT_EQ(message(start_window_series(s.series, s.items, s.model, true)), "ok");
  EXPECT_EQ(s.series.queue, (std::deque<std::uint32_t>{10, 12}));
  // An order leaves only a pending request; a draft for review isn't there yet.
  EXPECT_TRUE(s.series.prepared.empty());
  EXPECT_EQ(
      s.series.pending.at(10).request,
      "EG · F-10 an W-01. Brüstung 900 mm, Sturz 2300 mm. D01 Fensterbank, D02 Laibung und D03 Sturz "
      "gemeinsam ausarbeiten. Nur Fensterparameter ändern. Wand und Bodenaufbau beibehalten. Wandaufbau wie "
      "Vorlage. Vergleich Standard · 360 mm mit 360 mm Wand, Einrückung 155 mm, Fuge 12 mm, Überdämmung 28 "
      "mm, Überstand 45 mm, Neigung 5°. Prüfpunkt zur Verbindung nennen. Auftrag: Fensterbank 10 mm tiefer.");
  // Window 12 sits in the 240 mm wall, so its request carries this warning instead of treating the
  // wall as equal to the 360 mm template.
  EXPECT_NE(
      s.series.pending.at(12).request.find("Anderer Wandtyp. Keine Einrückung aus der Vorlage kopieren."),
      std::string::npos);
  // A pending order isn't marked as edited, unlike a draft from direct input.
  EXPECT_FALSE(s.series.pending.at(10).edited);

  // Long texts are cut by characters, never inside one.
  s.series.queue.clear();
  s.series.order_text = std::string(2000, 'a') + "ä";
  s.series.order_text.insert(1500, "ü");
  ASSERT_EQ(message(start_window_series(s.series, s.items, s.model, true)), "ok");
  const std::string& cut = s.series.pending.at(10).request;
  // The limit covers the whole request, not just the order text, and counts code points. The fixed
  // part already holds two-byte letters such as ü, so the size in bytes is larger than 1700.
  EXPECT_EQ(grundlage::text::code_points(cut), 1700u);
}

TEST(JunctionSeries, TemplateIsAFittingProjectWindowOrTheStandard) {
  Scene s(0.24);
  EXPECT_EQ(comparison_template(s.items, s.model, 10).name, "Standard · 360 mm");  // no window record
  detail::Spec window = s.draft(10).current;
  // An unusual recess makes the origin of the template visible: it can only come from the window
  // record stored below.
  window.recess = 30;
  s.model.windows[10] = window;
  const SeriesTemplate t = comparison_template(s.items, s.model, 10);
  EXPECT_EQ(t.name, "Projekt · F-10");
  EXPECT_EQ(t.spec.recess, 30);
  // Window 12 lies in another 240 mm wall and has another recess, yet it matches, because only the
  // build-up is compared.
  EXPECT_FALSE(differs_from_template(t, s.draft(12).current));
  // The record adds up to 240 mm while the wall is drawn with 250 mm, so the project window is no
  // longer a usable template and the standard takes its place.
  s.model.walls[1] = detail::template_spec_for_thickness(240);
  s.items[0].thick = 0.25;  // the layers no longer add up to the wall
  EXPECT_EQ(comparison_template(s.items, s.model, 10).name, "Standard · 360 mm");
  EXPECT_EQ(comparison_template(s.items, s.model, std::nullopt).spec,
            detail::template_spec_for_thickness(360));
}

TEST(JunctionSeries, TemplateComparisonCountsMaterialsAndLayersOnly) {
  const SeriesTemplate t{"Standard · 360 mm", detail::template_spec_for_thickness(360)};
  detail::Spec s = t.spec;
  // Differences of 0.04 mm are within the tolerance. The further 0.02 mm added below makes 0.06
  // mm, which counts as a different build-up.
  s.core += 0.04f;
  s.recess = 300;
  s.slab = 300;
  EXPECT_FALSE(differs_from_template(t, s));
  // rfind with position 0 tests only the start of the text, so what follows the thickness is left
  // open.
  EXPECT_EQ(buildup_summary(t, s).rfind("Wie Vorlage   ·   360", 0), 0u);
  s.core += 0.02f;
  EXPECT_TRUE(differs_from_template(t, s));
  s = t.spec;
  s.wood = true;
  EXPECT_TRUE(differs_from_template(t, s));
  EXPECT_EQ(buildup_summary(t, s), "Abweichender Wandaufbau   ·   360 mm   ·   Mauerwerk / Holzfaser");
}

TEST(JunctionSeries, OpeningChangesAgainstTheLastWindowNoteOrAGivenList) {
  Scene s;
  DetailDraft before = s.draft(10);
  detail::Note note;
  note.id = 10;
  note.wall = 1;
  note.source = before.basis;
  s.model.history.push_back(note);
  // This note is newer than the window note, so taking simply the last history entry would pick
  // the wrong one.
  note.id = 1;  // a wall note does not count
  s.model.history.push_back(note);
  EXPECT_TRUE(opening_changes_since_detail(s.model, before).empty());

  Items moved = s.items;
  // Both ends move by 20 mm, so the centre shifts while the width stays the same and isn't
  // reported.
  moved[4].a.x += 0.02;
  moved[4].b.x += 0.02;
  DetailDraft now = detail::make_detail_draft(s.model, *gebaeude::wall_figures(moved, 10));
  EXPECT_EQ(opening_changes_since_detail(s.model, now),
            std::vector<std::string>{"Mitte Δx +20,0, Δy +0,0 mm"});

  moved[4].sill = 0.85;
  moved[4].height = 1.5;
  // Only one end moves by 100 mm: the width grows from 1260 to 1360 mm and the centre shifts by
  // half of that, 20 + 50 = 70 mm.
  moved[4].b.x += 0.1;
  moved[4].host = 2;
  // Only the members are replaced; the basis figures keep the earlier width of 1260 mm. The
  // expected 1360 mm therefore has to be read from the members.
  now.basis.members = moved;
  // The given list takes the place of the note as the earlier state.
  EXPECT_EQ(opening_changes_since_detail(s.model, now, &s.items),
            (std::vector<std::string>{"Mitte Δx +70,0, Δy +0,0 mm",
                                      "Breite 1260,0 → 1360,0 mm",
                                      "Brüstung 900,0 → 850,0 mm",
                                      "Sturz 2300,0 → 2350,0 mm",
                                      "W-01 → W-02"}));
  EXPECT_TRUE(opening_changes_since_detail(projekt::Book{}, now).empty());  // no note to compare with
}

TEST(JunctionSeries, PreparedDraftsAreTakenAsCopies) {
  std::map<std::uint32_t, DetailDraft> prepared;
  prepared[3].request = "a";
  EXPECT_EQ(take_prepared_draft(prepared, 3)->request, "a");
  EXPECT_EQ(message(take_prepared_draft(prepared, 4)), "F-04 ist noch nicht zur Prüfung bereit.");
  // One id without a draft refuses the whole collection, even though draft 3 is ready.
  EXPECT_EQ(message(collect_prepared_drafts(prepared, {3, 7})), "F-07 ist noch nicht zur Prüfung bereit.");
  // Ids aren't merged: naming 3 twice gives two copies.
  EXPECT_EQ(collect_prepared_drafts(prepared, {3, 3})->size(), 2u);
}

TEST(JunctionSeries, OnlyWallOrFloorValuesCountAsSharedChange) {
  Scene s;
  DetailDraft d = s.draft(10);
  // Frame and projection belong to the window alone; the screed set below is part of the floor
  // that other details share.
  d.current.frame = 90;
  d.current.projection = 70;
  EXPECT_FALSE(shares_wall_or_slab_change(d));
  d.current.screed = 70;
  EXPECT_TRUE(shares_wall_or_slab_change(d));
}

}  // namespace
