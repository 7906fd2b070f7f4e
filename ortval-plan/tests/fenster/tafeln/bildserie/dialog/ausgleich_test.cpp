// The adjustment page of the series window: its toolbar by the state of the reconstruction, the model
// distance of the form's ends, the reading form through "Ändern" and "Zurücksetzen", the relative-position
// page's bar that assigns ends only for clean points, the readings put in only when their scale solves, the
// removal of the room depth, and both pages drawn in a headless frame at both widths.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval::bildserie;
namespace raumlage = duzurazoruz::raumlage;
using Kind = ScalePanelRequest::Kind;

// Three cameras 0.5 apart seeing three points in front of them, each in every image.
Reconstruction small_reconstruction() {
  Reconstruction r;
  r.source = std::string(64, 'e');
  // Camera centres at x = 0, 0.5 and 1.0; their images carry the numbers 1 to 3, while the track
  // views below count from 0.
  for (std::uint32_t i = 0; i < 3; ++i) r.model.poses.push_back({{{500, 500}, i + 1}, {0.5 * i, 0, 0}, {}});
  // The spacing fixes the scale the later tests expect: point 1 to point 3 is 1.5 model units,
  // point 2 to point 3 is 1.0. A reading of 3000 mm over the first pair therefore gives 2 m per
  // unit, and 2000 mm over the second agrees with it.
  for (double x : {0.0, 0.5, 1.5}) {
    raumlage::Track t{{}, {x, 0, 2}, 12, 0.4};
    for (std::uint64_t c = 0; c < 3; ++c) t.views.push_back({c, {}, 0.4});
    r.model.points.push_back(t);
  }
  return r;
}

// Puts the reconstruction into a window as a draft already open on the adjustment page, without
// running a job.
SeriesWindow window_with(Reconstruction r) {
  SeriesWindow w;
  SeriesState s;
  s.selection.depth = std::move(r);
  w.open_series = std::move(s);
  // Derived from the series the window now owns, so it has to follow the move above; `s` is no
  // longer usable here.
  w.measure_state = measure_state_of(*w.open_series);
  w.mode = SeriesPage::adjustment;
  return w;
}

// Reduces the buttons to their captions in order, so one comparison covers which buttons appear
// and their sequence.
std::vector<std::string> labels(const std::vector<ToolbarButton>& buttons) {
  std::vector<std::string> out;
  for (const auto& b : buttons) out.push_back(b.label);
  return out;
}

TEST(AdjustmentToolbar, ButtonsByWhatTheReconstructionHolds) {
  using L = std::vector<std::string>;
  // The last two rows differ just in the number of readings: the test readings are offered for the
  // example series while it has none. An adjusted reconstruction offers no step for the tracks,
  // whatever `refined` says.
  const struct {
    bool adjusted, refined, example;
    std::size_t readings;
    L labels;
  } cases[] = {
      {true, false, false, 0, L{"Zur Raumtiefe", "Ausgleich lösen"}},
      {true, true, true, 0, L{"Zur Raumtiefe", "Ausgleich lösen", "Testmaße laden"}},
      {false, false, false, 0, L{"Zur Raumtiefe", "Spuren verfeinern", "Jetzt ausgleichen"}},
      {false, true, false, 0, L{"Zur Raumtiefe", "Spuren lösen", "Jetzt ausgleichen"}},
      {false, false, true, 0, L{"Zur Raumtiefe", "Spuren verfeinern", "Jetzt ausgleichen", "Testmaße laden"}},
      {false, false, true, 1, L{"Zur Raumtiefe", "Spuren verfeinern", "Jetzt ausgleichen"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(labels(adjustment_toolbar_buttons(c.adjusted, c.refined, c.example, c.readings)), c.labels);
  const auto released = adjustment_toolbar_buttons(true, false, false, 0);
  // The flag in the request tells the two directions apart: true releases a result that exists,
  // false computes it. "Ausgleich lösen" and "Jetzt ausgleichen" share one kind.
  EXPECT_EQ(released[1].request, (ScalePanelRequest{Kind::adjust, true}));
  EXPECT_EQ(released[1].width, 180);
  const auto fresh = adjustment_toolbar_buttons(false, true, false, 0);
  EXPECT_EQ(fresh[1].request, (ScalePanelRequest{Kind::refine, true}));
  EXPECT_EQ(fresh[2].request, (ScalePanelRequest{Kind::adjust, false}));
  EXPECT_TRUE(fresh[2].selected);
  EXPECT_EQ(fresh[0].request, ScalePanelRequest{Kind::relative_view});
}

TEST(ReadingForm, ModelDistanceAndEndLabels) {
  std::vector<raumlage::Track> points(3);
  points[0].xyz = {0, 0, 2};
  // 0.3 and 0.4 across at equal depth make the distance to the first point 0.5; at a scale of 3.2
  // that is 1.6 m, hence 1600,0 mm.
  points[1].xyz = {0.3, 0.4, 2};
  using Ends = std::array<std::uint64_t, 2>;
  // Ends are point numbers from 1, with 0 for an end not yet chosen. Without a scale the bare
  // model distance is shown; an unset end, or number 4 among three points, gives no text at all.
  const struct {
    Ends ends;
    std::optional<double> scale;
    std::optional<std::string> text;
  } cases[] = {
      {{1, 2}, 3.2, "1600,0 mm im Modell"},
      {{1, 2}, std::nullopt, "0,5000 relativ"},
      {{1, 0}, 3.2, std::nullopt},
      {{1, 4}, 3.2, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(model_distance_text(points, c.ends, c.scale), c.text);
  // A chosen end shows its number and ignores the verb; the verb passed in appears just for an end
  // that is still 0.
  EXPECT_EQ(end_point_label('A', 12, "wählen"), "A · 12");
  EXPECT_EQ(end_point_label('B', 0, "wählen"), "B wählen");
  EXPECT_EQ(end_point_label('A', 0, "setzen"), "A setzen");
}

TEST(ReadingForm, CorrectionAndReset) {
  const std::vector<Reading> readings{{{1, 3}, Purpose::scale, true, false, 3000, 1, "Laser 1"},
                                      {{2, 3}, Purpose::detail, false, true, 2000, 4, "Band EG"}};
  MeasureState state;
  EXPECT_EQ(state.form.sigma, 2);
  EXPECT_TRUE(state.form.laser);
  // Takes a list index from 0, copies that reading into the form and remembers the index.
  correct_reading(state, readings, 1);
  EXPECT_EQ(state.form, readings[1]);
  EXPECT_EQ(state.correction, 1u);
  state.form.mm = 2001;
  // With a correction pending the form replaces the reading at its index, so the count stays 2.
  // After the reset below the same call appends the form instead and yields 3. The list passed in
  // is not altered.
  EXPECT_EQ(readings_with_form(readings, state)[1].mm, 2001);
  EXPECT_EQ(readings_with_form(readings, state).size(), 2u);
  reset_reading_form(state);
  EXPECT_FALSE(state.correction);
  EXPECT_EQ(state.form, empty_reading_form());
  EXPECT_EQ(readings_with_form(readings, state).size(), 3u);
  correct_reading(state, readings, 2);  // beyond the list: nothing to correct
  EXPECT_FALSE(state.correction);
}

TEST(ScalePairBar, EndsOnlyForTwoDifferentCleanPoints) {
  std::vector<Visibility> visibility(3);
  // Index 1 is the point shown as number 2, so it is the one with a sight warning.
  visibility[1].small_base = true;
  const std::string refused = "Zwei verschiedene Punkte ohne Sichtwarnung wählen.";
  EXPECT_EQ(pair_bar_end(visibility, 0, {0, 0}, 0), (PairBarEnd{"A setzen", "Punkt 1 als A zuordnen", true}));
  EXPECT_EQ(pair_bar_end(visibility, 1, {0, 0}, 0), (PairBarEnd{"A setzen", refused, false}));
  EXPECT_EQ(pair_bar_end(visibility, 1, {0, 0}, 1), (PairBarEnd{"B setzen", refused, false}));
  // Index 2 is point 3, which already holds end A and so cannot become B as well. Giving it to A
  // again, as in the next check, is allowed.
  EXPECT_EQ(pair_bar_end(visibility, 2, {3, 0}, 1), (PairBarEnd{"B setzen", refused, false}));
  EXPECT_EQ(pair_bar_end(visibility, 2, {3, 0}, 0), (PairBarEnd{"A · 3", "Punkt 3 als A zuordnen", true}));
  // The base text needs more than 860 of width: at 860 it is left out, at 861 it appears. The
  // scale is the length of one model unit in metres, so 1.2345 reads as 1234,5 mm.
  EXPECT_EQ(pair_bar_base_text(1.2345, 860), std::nullopt);
  EXPECT_EQ(pair_bar_base_text(1.2345, 861), "Basis 1234,5 mm");
  EXPECT_EQ(pair_bar_base_text(std::nullopt, 900), "Ohne Maßstab · Basis = 1");
}

TEST(ScaleRequests, ReadingsReplaceTheDraftsOnlyWhenTheirScaleSolves) {
  SeriesWindow w = window_with(small_reconstruction());
  w.measure_state.form = {{1, 3}, Purpose::scale, true, false, 3000, 1, "Laser 1"};
  apply_scale_request(w, {Kind::store});
  ASSERT_FALSE(w.notice_failure) << w.series_notice;
  EXPECT_EQ(w.series_notice, "Strecken im Entwurf aktualisiert. Vor der Übernahme die Abweichungen prüfen.");
  ASSERT_EQ(w.open_series->selection.depth->measures.size(), 1u);
  ASSERT_TRUE(w.measure_state.scale && w.measure_state.scale->scale);
  // 3000 mm over 1.5 model units.
  EXPECT_DOUBLE_EQ(*w.measure_state.scale->scale, 2);
  EXPECT_EQ(w.measure_state.form, empty_reading_form());
  EXPECT_TRUE(w.draft_changed);

  // A correction replaces its reading; a form with A = B is refused and changes nothing.
  w.measure_state.form = {{2, 3}, Purpose::building, true, false, 2000, 1, "Laser 2"};
  apply_scale_request(w, {Kind::store});
  // Sets the index as well as the form; without it the next store would append a third reading.
  correct_reading(w.measure_state, w.open_series->selection.depth->measures, 1);
  w.measure_state.form.mm = 2002;
  apply_scale_request(w, {Kind::store});
  ASSERT_EQ(w.open_series->selection.depth->measures.size(), 2u);
  EXPECT_EQ(w.open_series->selection.depth->measures[1].mm, 2002);
  // A copy, so that the refused store can be compared with the list as it stood.
  const auto before = w.open_series->selection.depth->measures;
  w.measure_state.form = {{2, 2}, Purpose::scale, true, false, 1000, 1, "Laser 3"};
  apply_scale_request(w, {Kind::store});
  EXPECT_TRUE(w.notice_failure);
  EXPECT_EQ(w.series_notice, "Zwei verschiedene Raumpunkte als A und B markieren.");
  EXPECT_EQ(w.open_series->selection.depth->measures, before);
  // A refused form keeps its entries for the user to amend, whereas a successful store empties it.
  EXPECT_EQ(w.measure_state.form.ends, (std::array<std::uint64_t, 2>{2, 2}));

  // "Lösen" takes the reading out; the test readings belong to the example series only.
  apply_scale_request(w, {Kind::remove, false, 1});
  // The request's last value is the list index, so the second reading went and "Laser 1" remains.
  ASSERT_EQ(w.open_series->selection.depth->measures.size(), 1u);
  EXPECT_EQ(w.open_series->selection.depth->measures[0].evidence, "Laser 1");
  apply_scale_request(w, {Kind::test_readings});
  EXPECT_TRUE(w.notice_failure);
  EXPECT_EQ(w.open_series->selection.depth->measures.size(), 1u);
  apply_scale_request(w, {Kind::relative_view});
  EXPECT_EQ(w.mode, SeriesPage::depth);

  // Dropping the depth also has to clear what was derived from it: the solved scale goes and the
  // form returns to its defaults.
  remove_room_depth(w);
  EXPECT_FALSE(w.open_series->selection.depth);
  EXPECT_FALSE(w.measure_state.scale);
  EXPECT_EQ(w.measure_state.form.sigma, 2);
  EXPECT_EQ(w.series_notice,
            "Raumtiefe und zugehörige Maßbelege aus dem Entwurf entfernt. Gespeicherte Daten "
            "bleiben bis zur Übernahme bestehen.");
}

TEST(AdjustmentPage, DrawnInBothLayoutsAndOnTheRelativeView) {
  // One width on each side of the 756 at which the search for the overview column below switches.
  for (const float width : {1280.0f, 700.0f}) {
    plattform::testing::HeadlessWindow gui({width, 900});
    auto state = ortval::studio::new_editor_state(gui.context());
    Reconstruction r = small_reconstruction();
    r.measures = {{{1, 3}, Purpose::scale, true, false, 3000, 1, "Laser 1"}};
    SeriesWindow w = window_with(std::move(r));
    // The editor's control-distance rows bring lengths handed in out of range back into it and keep the
    // role and the instrument.
    w.measure_state.form = {{0, 0}, Purpose::detail, false, false, -5, 0, ""};
    // Returns to the adjustment page after the depth page, so the form must also survive a change
    // of page.
    for (const SeriesPage page : {SeriesPage::adjustment, SeriesPage::depth, SeriesPage::adjustment}) {
      w.mode = page;
      for (int frame = 0; frame < 2; ++frame) {
        gui.bare([&] { show_series_window(w, *state); });
      }
      // Drawing may redirect a page that lacks its data; here the reconstruction is present, so
      // the page has to stay.
      EXPECT_EQ(w.mode, page) << width;
    }
    EXPECT_TRUE(w.open_series->selection.depth);
    const Reading& f = w.measure_state.form;
    EXPECT_EQ(f.purpose, Purpose::detail) << width;
    EXPECT_FALSE(f.laser) << width;
    // The length of -5 is raised to 0 and the sigma of 0 to 0.001, by drawing alone and with no
    // input.
    EXPECT_EQ(f.mm, 0) << width;
    EXPECT_EQ(f.sigma, 0.001) << width;

    // "Ändern" at the right of the reading's entry takes the reading into the form.
    w.mode = SeriesPage::adjustment;
    gui.bare([&] { show_series_window(w, *state); });
    // Wide: the overview's own column; narrow: the one column.
    char first_column[16];
    // ImGui ends a child window's name with its ID as eight hex digits, so the column is found by
    // that suffix without knowing its parents' names.
    std::snprintf(first_column, sizeof first_column, "/%08X", ortval::rahmen::scroll_id("Maßspalte", 0));
    ImGuiWindow* overview = nullptr;
    for (ImGuiWindow* c : ImGui::GetCurrentContext()->Windows) {
      const std::string_view name(c->Name);
      if (!overview && (width >= 756 ? name.ends_with(first_column) : name.contains("/ausgleich_spalte")))
        overview = c;
    }
    ASSERT_NE(overview, nullptr) << width;
    // Must be an int: the bytes of the row index are hashed as ImGui does for a pushed integer ID,
    // and another size would give another ID.
    const int reading = 0;
    // Rebuilds the button's ID from the column, the row index and the label, in that order. The
    // activation is taken up by a following frame, which is why more frames are drawn before the
    // checks.
    ImGui::ActivateItem(ImHashStr("Ändern", 0, ImHashData(&reading, sizeof reading, overview->ID)));
    for (int frame = 0; frame < 2; ++frame) gui.bare([&] { show_series_window(w, *state); });
    // Index 0 is a set value here, distinct from having no correction.
    EXPECT_EQ(w.measure_state.correction, 0u) << width;
    EXPECT_EQ(w.measure_state.form, w.open_series->selection.depth->measures[0]) << width;
  }
}

}  // namespace
