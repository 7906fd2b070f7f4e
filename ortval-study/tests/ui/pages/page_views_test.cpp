// The Standort page (key figures of the edited site, the facade direction of the selected room, the usage
// table that opens a room), the Wetter page (view choice, week window, labels, the cached facade load) and
// the Tageslicht result (figures and the picked point), the Energie and Raumklima results and the Akustik
// result (topics, sub-views, empty states), and the Hygrothermik section's slice and cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Plattform/gui/headless.hpp"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/pages/acoustics_view.hpp"
#include "ortval-study/src/ui/pages/daylight_view.hpp"
#include "ortval-study/src/ui/pages/energy_view.hpp"
#include "ortval-study/src/ui/pages/hygro_view.hpp"
#include "ortval-study/src/ui/pages/layer_profile.hpp"
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/pages/site_page.hpp"
#include "ortval-study/src/ui/pages/weather_page.hpp"
#include "ortval-study/src/ui/plots/field_map.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::ui {
namespace {

// The sources rank as follows: an outer face of the room beats the driving-rain exposure, and an
// azimuth stored on that face beats its plan angle less north.
TEST(SitePage, FacadeDirectionFromThePlanAStoredAzimuthOrTheExposure) {
  records::Case c = testing::box_case("B");
  c.moisture.azimuth = 225;
  c.model.faces.clear();
  records::Face inner;
  // A set `to` makes this a wall between rooms 0 and 1. Its plan angle of 90 less north 30 would
  // give 60, so the expected 225 shows that the face was passed over.
  inner.from = 0, inner.to = 1, inner.wall = 2, inner.plan_angle_deg = 90;
  c.model.faces.push_back(inner);
  // Inner walls only: the driving-rain exposure.
  FacadeDirection d = facade_direction(c, 0, 30, false);
  EXPECT_EQ(d.label, "Bewitterung");
  EXPECT_EQ(d.azimuth, 225);
  EXPECT_EQ(facade_direction(c, 0, 30, true).label, "Esposizione");

  records::Face outer;
  // With `to` left unset the face counts as outer. Its angle of 10 less north 30 is -20, which
  // wraps to 340, and wall 7 is padded to two digits in the label.
  outer.from = 0, outer.wall = 7, outer.plan_angle_deg = 10;
  c.model.faces.push_back(outer);
  d = facade_direction(c, 0, 30, false);
  EXPECT_EQ(d.label, "W-07");
  EXPECT_EQ(d.azimuth, 340);
  EXPECT_EQ(format_value_unit(d.azimuth, 1, "°"), "340,0 °");
  // A stored azimuth is handed on as it is: 400 is neither wrapped to 40 nor turned by north.
  c.model.faces.back().azimuth = 400;
  EXPECT_EQ(facade_direction(c, 0, 30, false).azimuth, 400);
  // The plan angle less north in [0, 360): a remainder a rounding error below 0 is 0, not 360.
  const struct {
    double plan, north, azimuth;
  } angles[] = {{10, 30, 340},
                {350, -20, 10},
                {30, 30, 0},
                {30, 30 + 1e-14, 0},
                {30, 30 + 4e-14, 0},
                {0, 0.05, 359.95}};
  // Two tiny remainders are needed because doubles just below 360 lie about 5.7e-14 apart. Adding
  // 360 to -1e-14 rounds to 360 itself, while adding it to -4e-14 gives the last double below 360.
  // A check for exactly 360 would catch the first and miss the second.
  for (const auto& a : angles) {
    // The vector holds its own copy of the face, so the 400 stored there never reached `outer`,
    // and the plan angle still decides here.
    records::Face f = outer;
    f.plan_angle_deg = a.plan;
    EXPECT_NEAR(face_azimuth(f, a.north), a.azimuth, 1e-9) << a.plan << " " << a.north;
  }
  outer.plan_angle_deg = 30;
  // At one decimal a value a hair below 360 would print as "360,0 °", so the text is checked as
  // well as the number.
  EXPECT_EQ(format_value_unit(face_azimuth(outer, 30 + 1e-14), 1, "°"), "0,0 °");
  // The inner face touches room 1 through its `to`, yet it does not give that room a facade
  // direction either.
  EXPECT_EQ(facade_direction(c, 1, 30, false).label, "Bewitterung");  // another room

  EXPECT_FLOAT_EQ(compass_radius(1000, 100), 37);
  EXPECT_FLOAT_EQ(compass_radius(300, 400), 60);
}

// The figures are read from the site draft, while the weather assignment is stored with the
// project. The third figure therefore falls back to "Offen" when the draft moves away from the
// stored site, even though the project itself is unchanged.
TEST(SitePage, WeatherIsBoundOnlyToTheExactSite) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.study.project.weather = weather::sample_weather();
  s.site_draft = s.study.project.site;
  s.site_draft.oriented = false;
  // The weather counts as bound once its assignment to the site was confirmed.
  EXPECT_EQ(site_key_figures(s)[2].value, "Offen");
  // The fingerprint is taken after the weather was put in, from the project as it then stands. A
  // draft that differs only in `oriented` leaves the assignment valid.
  s.study.project.weather_site = model::weather_site_fingerprint(s.study.project);
  auto figures = site_key_figures(s);
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[0].value, "DE · Berlin");
  EXPECT_EQ(figures[1].value, "Offen");
  EXPECT_EQ(figures[2].value, "Zugeordnet");
  s.site_draft.oriented = true;
  s.site_draft.north = 12.34;
  // This is the smallest step a double can take from the stored latitude, far below anything a
  // rounded text would show.
  s.site_draft.lat = std::nextafter(s.site_draft.lat, 90.0);
  figures = site_key_figures(s);
  EXPECT_EQ(figures[1].value, "12,3 °");
  EXPECT_EQ(figures[2].value, "Offen");
  // The draft is set back first, so the missing hours are the only reason left for "Offen".
  s.site_draft = s.study.project.site;
  s.study.project.weather.hours.clear();
  EXPECT_EQ(site_key_figures(s)[2].value, "Offen");
}

// The page is driven as a user would drive it: one frame lays it out and reports where its items
// lie, and the next frames play the mouse on the row found there.
TEST(SitePage, ARowOfTheUsageTableOpensTheRoom) {
  plattform::gui::HeadlessGui gui{1000, 800};
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  s.page = study::StudyPage::site;
  // A dialog is marked open beforehand, so the last check shows that going to a room also closes
  // it.
  s.dialog = study::DialogKind::search;
  std::vector<ItemPlace> places;
  const auto frame = [&] {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 800));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    // The result is dropped on purpose: taking the places here leaves only those drawn by this
    // frame for the second call.
    take_item_places();
    show_site_page(s, ImVec2(20, 20), ImVec2(920, 760));
    places = take_item_places();
    ImGui::End();
    gui.end_frame();
  };
  frame();
  ImVec2 at{};
  bool found = false;
  for (const auto& p : places)
    if (p.id == "site:1") at = ImVec2((p.min.x + p.max.x) / 2, (p.min.y + p.max.y) / 2), found = true;
  ASSERT_TRUE(found);
  ImGuiIO& io = ImGui::GetIO();
  // Hover, press and release each get a frame of their own, because ImGui compares the mouse state
  // between frames and a button normally reports its click on release.
  io.MousePos = at;
  frame();
  io.MouseDown[0] = true;
  frame();
  io.MouseDown[0] = false;
  frame();
  EXPECT_EQ(s.page, study::StudyPage::rooms);
  // The number in the item id "site:1" is the index of the zone that is opened.
  EXPECT_EQ(s.study.zone, 1u);
  EXPECT_FALSE(s.dialog);
}

TEST(WeatherPage, ViewChoiceWeekWindowAndLabels) {
  // Each row holds the time view, the hour count, the tab and the expected answer. In time view 0,
  // tab 0 is hourly up to 95 hours and no longer at 96; time view 1 is hourly at 96 too, and tab 3
  // stays hourly even for a whole year.
  const std::tuple<std::uint8_t, std::size_t, std::uint8_t, bool> views[] = {
      {0, 95, 0, true}, {0, 96, 0, false}, {1, 96, 0, true}, {0, 8760, 3, true}, {0, 8760, 4, false}};
  for (const auto& [time_view, n, tab, hourly] : views)
    EXPECT_EQ(weather_hourly_view(time_view, n, tab), hourly) << n << " " << int(tab);
  // Weeks are whole blocks of 168 hours from the start of the data: 400 / 168 is 2, so the week
  // starts at 336. An hour past the end falls into the last block, 52 · 168 = 8736, and an empty
  // series gives 0.
  EXPECT_EQ(weather_week_start(400, 8760), 336u);
  EXPECT_EQ(weather_week_start(99999, 8760), 8736u);
  EXPECT_EQ(weather_week_start(5, 0), 0u);

  // The date is part of the label only when the series is longer than 24 hours. The same first
  // hour reads "01.01 07" with 25 hours and "07 h" with 24.
  std::vector<records::Hour> hours(25);
  for (std::size_t i = 0; i < hours.size(); ++i)
    hours[i].time_utc.seconds = 1609459200 + std::int64_t(i) * 3600 + 7 * 3600;
  EXPECT_EQ(weather_hour_labels(hours, 0, 2), (std::vector<std::string>{"01.01 07", "01.01 08"}));
  hours.resize(24);
  EXPECT_EQ(weather_hour_labels(hours, 0, 1), (std::vector<std::string>{"07 h"}));
  EXPECT_EQ(weather_month_label(2005, 1), "01/5");
  EXPECT_EQ(weather_month_label(2024, 11), "11/24");

  // Wind from the far side of the facade puts no rain on it.
  records::Moisture m{.azimuth = 0, .exposure = 1, .deposition = 1};
  // Rain and wind speed stay the same for both checks, so the step from 0 to 2 comes from the wind
  // direction alone.
  records::Hour h;
  h.rain_mm = 2, h.wind_ms = 5, h.wind_from_deg = 180;
  EXPECT_EQ(weather::facade_rain_mm(h, m, m.azimuth), 0);
  h.wind_from_deg = 0;
  EXPECT_DOUBLE_EQ(weather::facade_rain_mm(h, m, m.azimuth), 2);
}

// The load is cached in the state and rebuilt when the weather digest or the moisture settings of
// the selected case change. The test writes an impossible value into the cached result: if it
// survives a refresh the cache was kept, if it is gone the load was computed anew.
TEST(WeatherPage, FacadeLoadFollowsTheExposureAndAMonthPickGoesToItsFirstHour) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  // 100 days from New Year 2021: January, February, March and a part of April.
  records::Weather& w = s.study.project.weather;
  // The hours are filled in by hand, so the digest is too. Whoever changes the hours must change
  // the digest with them, as the last step of this test does.
  w.digest = "d1";
  for (std::int64_t i = 0; i < 2400; ++i) {
    records::Hour h;
    h.time_utc.seconds = 1609459200 + (i + 1) * 3600;
    h.temperature_c = 3, h.rh_pct = 80, h.rain_mm = 0.5, h.wind_ms = 4, h.wind_from_deg = 270;
    // The comparison yields 0 or 1, so radiation is 100 from the tenth to the last hour of each
    // day and 0 before.
    h.ghi_wm2 = 100.0 * double(i % 24 > 8);
    w.hours.push_back(h);
  }
  s.study.project.cases[s.study.selected].moisture.azimuth = 270;
  refresh_facade_load(s);
  ASSERT_TRUE(s.facade_load);
  // This must be a copy: the cached months are overwritten below and compared with these values.
  const auto months = s.facade_load->months;
  ASSERT_GE(months.size(), 3u);
  s.facade_load->months[0].rain_mm = -1;  // a marker: kept while nothing changed
  refresh_facade_load(s);
  EXPECT_EQ(s.facade_load->months[0].rain_mm, -1);
  // The rain of the month comes back to its old value although the facade now faces elsewhere, so
  // this field does not depend on the azimuth. It serves here only to show that the marker was
  // replaced.
  s.study.project.cases[s.study.selected].moisture.azimuth += 90;
  refresh_facade_load(s);
  EXPECT_EQ(s.facade_load->months[0].rain_mm, months[0].rain_mm);
  s.facade_load->months[0].rain_mm = -1;
  s.study.project.cases[s.study.selected].moisture.retained += 0.1;  // the retained share counts as well
  refresh_facade_load(s);
  EXPECT_EQ(s.facade_load->months[0].rain_mm, months[0].rain_mm);

  // In the month view the pick is a month index, and the hour becomes the sum of the hours of the
  // months before it. In the hourly view it counts from the window start, 336 + 5 = 341, and the
  // selected month stays untouched.
  take_weather_pick(s, false, 0, 2);
  EXPECT_EQ(s.selected_month, 2u);
  EXPECT_EQ(s.selected_hour, months[0].hours + months[1].hours);
  take_weather_pick(s, true, 336, 5);
  EXPECT_EQ(s.selected_hour, 341u);
  EXPECT_EQ(s.selected_month, 2u);

  // Without radiation the series is marked for the "Strahlung fehlt" panel.
  EXPECT_FALSE(s.facade_load->radiation_missing);
  for (auto& hour : s.study.project.weather.hours) hour.ghi_wm2.reset();
  s.study.project.weather.digest = "changed";
  refresh_facade_load(s);
  EXPECT_TRUE(s.facade_load->radiation_missing);
}

// A point without a value may be an empty optional or a NaN, and both are left out of the count as
// well as the sum: the mean here is 601 / 3, not 601 / 5.
TEST(DaylightView, FiguresSkipEmptyPointsAndThePickMovesToAValue) {
  const std::optional<double> none;
  const std::vector<std::optional<double>> values = {none, 120.4, NAN, 80, 400.6};
  const auto [mean, lo, hi] = daylight_figures(values);
  EXPECT_DOUBLE_EQ(mean, (120.4 + 80 + 400.6) / 3);
  EXPECT_EQ(lo, 80);
  EXPECT_EQ(hi, 400.6);
  EXPECT_EQ(format_value_unit(hi, 0, "lx"), "401 lx");
  // With no usable point all three figures are 0, so neither a division by zero nor an untouched
  // minimum reaches the page.
  EXPECT_EQ(daylight_figures({none, NAN}), (std::array<double, 3>{0, 0, 0}));

  // A pick on a value stays. One on an empty point, on a NaN or past the end goes to the first
  // point with a value: 99 ends at 1, not at the last point 4.
  const std::tuple<std::uint64_t, std::uint64_t> picks[] = {{3, 3}, {0, 1}, {2, 1}, {99, 1}};
  for (const auto& [picked, want] : picks) EXPECT_EQ(daylight_point(values, picked), want) << picked;
  // Index 0 is returned here although that point is empty, so a caller cannot take the result as
  // proof of a value.
  EXPECT_EQ(daylight_point({none, none}, 1), 0u);

  records::Light l;
  // Only the reflected part gets a column count, so the 7 shows which part an unknown component
  // number falls back to.
  l.reflected.cols = 7;
  EXPECT_EQ(daylight_component(l, 9).cols, 7u);
}

TEST(EnergyView, SeriesByPageAndTabAndAMonthPick) {
  std::vector<records::ZoneHour> rows(200);
  // Each row carries its own index as CO2 value, so the values of a series tell which hours it was
  // cut from.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].co2 = double(i);
  const std::tuple<bool, std::uint8_t, std::size_t> counts[] = {
      {true, 0, 3}, {true, 1, 1}, {true, 2, 1}, {true, 3, 1}, {false, 0, 2}};
  for (const auto& [climate, tab, want] : counts)
    EXPECT_EQ(energy_hour_series(rows, 168, 200, climate, tab, false).size(), want) << climate << int(tab);
  const auto co2 = energy_hour_series(rows, 168, 200, true, 1, false);
  ASSERT_EQ(co2[0].values.size(), 32u);  // the last, shorter week
  EXPECT_EQ(co2[0].values.front(), 168);

  records::Energy e;
  e.monthly = {{.year = 2024, .month = 1, .hours = 744},
               {.year = 2024, .month = 2, .hours = 696},
               {.year = 2024, .month = 3, .hours = 744}};
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  // The hour starts away from 0, so the pick of the first month is seen to write it.
  s.selected_hour = 50;
  take_month_pick(s, e, 0);
  EXPECT_EQ(s.selected_hour, 0u);
  take_month_pick(s, e, 2);
  // Hours before March 2024: 744 for January and 696 for the 29 days of February, together 1440.
  EXPECT_EQ(s.selected_hour, 744u + 696u);
  EXPECT_EQ(s.selected_month, 2u);
  take_month_pick(s, e, 3);  // no such month
  EXPECT_EQ(s.selected_month, 2u);
}

// The calculated sample's result pages draw; an hour beyond the period is clamped and stored back, and the
// daylight pick moves to a point with a value.
TEST(EnergyView, SampleResultPagesDrawAndClampTheirSelections) {
  records::Study study = study::new_study_from_model(model::load_sample_study());
  ASSERT_TRUE(entry::calculate_all_cases(study));
  study::StudyState s = study::new_study_state(std::move(study), std::nullopt);
  plattform::gui::HeadlessGui gui{1200, 900};
  const auto draw = [&] {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1200, 900));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    show_analysis_page(s, ImVec2(0, 0), ImVec2(1100, 860));
    ImGui::End();
    gui.end_frame();
  };
  const records::Output* out = study::current_record_for_selection(s.study, records::CalculationKind::energy);
  ASSERT_TRUE(out);
  // The count is copied out of the record, and the check that it is above 0 keeps the unsigned
  // `hours - 1` below from wrapping around.
  const std::uint64_t hours = std::get<records::Energy>(*out).hours;
  ASSERT_GT(hours, 0u);
  for (const auto page : {study::StudyPage::energy, study::StudyPage::air}) {
    s.page = page;
    s.selected_hour = 99999;
    s.view_tab = 1;
    draw();
    EXPECT_EQ(s.selected_hour, hours - 1);
  }
  s.page = study::StudyPage::light;
  s.selected_cell = study::no_index;
  draw();
  // Light and sound are checked only where the sample has a current record for them; the energy
  // record above is required.
  if (const records::Output* l =
          study::current_record_for_selection(s.study, records::CalculationKind::light)) {
    const auto& values = std::get<records::Light>(*l).total.values;
    ASSERT_FALSE(values.empty());
    EXPECT_LT(s.selected_cell, values.size());
  }
  s.page = study::StudyPage::sound;
  s.octave_band = 99;
  draw();
  if (const records::Output* a =
          study::current_record_for_selection(s.study, records::CalculationKind::sound)) {
    EXPECT_LT(s.octave_band, std::get<records::Sound>(*a).bands.size());
  }
  // The last two pages have no expectations of their own; they only have to draw with the
  // selections left by the pages before.
  s.page = study::StudyPage::weather;
  draw();
  s.page = study::StudyPage::site;
  draw();
}

TEST(HygroView, ASectionBeyondTheGridMovesToTheMiddleSliceAndCell) {
  // 2 × 1 × 3 cells; the XY section has two cells and three slices along z.
  records::Run run;
  // The axes list cell borders, so three, two and four numbers make 2, 1 and 3 cells.
  run.result.project = *grundlage::json::parse_value(R"({"axes":[[0,0.1,0.2],[0,1],[0,1,2,3]]})");
  records::Frame frame;
  // One field per cell, 2 · 1 · 3 = 6; a frame has to match the grid in this count. The first
  // value of each field is its cell index.
  for (int j = 0; j < 6; ++j) frame.fields.push_back(records::Field{double(j), 50, 1});
  run.result.frames.push_back(frame);
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.quantity_tab = 0;
  s.view_plane = 0;
  // Both selections lie far outside. Three slices give the middle one, 3 / 2 = 1, and the two
  // cells of the section give 2 / 2 = 1, rather than the last valid index.
  s.slice = 40;
  s.selected_cell = 99;
  plattform::gui::HeadlessGui gui{1200, 900};
  gui.begin_frame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(1200, 900));
  ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
  show_hygro_view(s, run, ImVec2(0, 0), ImVec2(1100, 860));
  ImGui::End();
  gui.end_frame();
  EXPECT_EQ(s.slice, 1u);
  EXPECT_EQ(s.selected_cell, 1u);
}

TEST(AcousticsView, TestDataLevelsAndDecayLength) {
  using P = std::array<bool, 7>;
  // Each row holds the flags of the data present, the topic and the expected answer. Topic 0 needs
  // no flag, topics 1 and 4 both fail once the sixth flag is missing, and an unknown topic such as
  // 9 has no data.
  const std::tuple<P, std::uint64_t, bool> data[] = {
      {P{}, 0, true},
      {P{false, true, false, false, false, true, false}, 1, true},
      {P{false, true, false, false, false, false, false}, 1, false},
      {P{false, false, true, false, false, false, false}, 2, true},
      {P{false, false, false, true, false, false, true}, 3, true},
      {P{true, true, false, false, true, false, false}, 4, false},  // no flanking data
      {P{true, true, false, false, true, true, false}, 4, true},
      {P{true, false, false, false, false, false, false}, 5, true},
      {P{}, 9, false}};
  for (const auto& [present, topic, want] : data)
    EXPECT_EQ(topic_has_test_data(present, topic), want) << topic;

  // Each band keeps its place in the result, and a missing level becomes NaN instead of 0, which
  // would read as a real level. Topic 1 takes the `air` value and topic 5 the `glass` value.
  std::vector<records::Band> bands(2);
  bands[0].air = 41.5;
  bands[1].glass = 30;
  const auto air = band_levels(bands, 1);
  EXPECT_EQ(air[0], 41.5);
  EXPECT_TRUE(std::isnan(air[1]));
  EXPECT_EQ(band_levels(bands, 5)[1], 30);

  // The count says how much of a decay curve is used: of 0, -20, -59, -70 the last point falls
  // away. A curve that starts at -60 still keeps one point, and only an empty one gives 0.
  EXPECT_EQ(decay_point_count({0, -10, -30, -50}), 4u);
  EXPECT_EQ(decay_point_count({-60, -70}), 1u);
  EXPECT_EQ(decay_point_count({0, -20, -59, -70}), 3u);
  EXPECT_EQ(decay_point_count({}), 0u);
}

TEST(AcousticsView, TopicChangeShowsTheSpectrumAndOnlyRoomAndPlantHaveSubViews) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  records::Sound sound;
  sound.volume = 40;
  for (int hz : {63, 125, 250, 500, 1000, 2000, 4000}) {
    records::Band b;
    b.hz = hz, b.rt = 0.6, b.decay = {0, -20, -40, -60, -80};
    sound.bands.push_back(b);
  }
  // The map needs cols · rows values, here two; it is what the sound field view of the plant topic
  // draws.
  sound.map.cols = 2, sound.map.rows = 1, sound.map.values = {50.0, 52.0};
  plattform::gui::HeadlessGui gui{1000, 800};
  std::vector<ItemPlace> places;
  const auto frame = [&] {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 800));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    take_item_places();
    show_acoustics_view(s, sound, ImVec2(20, 20), ImVec2(920, 760));
    places = take_item_places();
    ImGui::End();
    gui.end_frame();
  };
  const auto shows = [&](std::string_view id) {
    return std::any_of(places.begin(), places.end(), [&](const ItemPlace& p) { return p.id == id; });
  };
  const auto click = [&](std::string_view id) {
    // `frame` replaces `places`, the very list this loop walks. The position is therefore read
    // before the first frame, and the loop must be left by `return` right after the click.
    for (const auto& p : places)
      if (p.id == id) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2((p.min.x + p.max.x) / 2, (p.min.y + p.max.y) / 2);
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        // Setting the last click far into the past keeps ImGui from taking the next click for the
        // second half of a double click.
        io.MouseClickedTime[0] = -10;
        return;
      }
    // An item that is not on the page fails the test here, so a renamed label cannot pass as a
    // click without effect.
    ADD_FAILURE() << id;
  };
  s.acoustic_topic = 3;
  s.view_tab = 2;
  frame();
  EXPECT_TRUE(shows("ac-graphic:Schallfeld"));
  click("acoustics:Raum");
  EXPECT_EQ(s.acoustic_topic, 0u);
  EXPECT_EQ(s.view_tab, 0u);
  click("ac-graphic:Abklingen");
  EXPECT_EQ(s.view_tab, 1u);
  click("acoustics:Luftschall");
  // The click is handled while its frame is being drawn, so one more frame is needed before asking
  // what the new topic shows.
  frame();
  EXPECT_EQ(s.view_tab, 0u);
  EXPECT_FALSE(shows("ac-graphic:Abklingen"));
  s.octave_band = 99;  // kept below the band count
  frame();
  EXPECT_EQ(s.octave_band, 6u);
}

// A card too narrow for its texts: whatever a view draws past the card's edges is clipped to the card.
TEST(ViewCards, DrawOnlyInsideTheirCard) {
  // The card is only 40 wide, less than the layer texts and the cell value 12345.5 need.
  const ImVec2 min(100, 20), max(140, 300);
  records::Fabric fabric;
  fabric.layers.resize(2);
  fabric.layers[0].mm = 175, fabric.layers[1].mm = 125;
  std::uint64_t selected = 0;
  const std::vector<std::optional<double>> cells{12345.5};
  const struct {
    const char* view;
    std::function<void()> draw;
  } views[] = {
      {"layer profile", [&] { show_layer_profile(min, max, fabric, false, selected, nullptr); }},
      {"field map",
       [&] { show_field_map(min, max, cells, 1, 1, selected, false, "Temperatur", "K", 1, "##map"); }},
  };
  for (const auto& v : views) {
    // A new context for each view gives it a fresh draw list, so nothing drawn by the view before
    // is counted.
    plattform::gui::HeadlessGui gui(800, 600);
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("views");
    ImDrawList* list = ImGui::GetWindowDrawList();
    // ImGui may add the first triangles of the view to the command that is already open, so the
    // search starts at that last command, not after it. The vertex count tells the window's own
    // vertices in it from those of the view.
    const int first = std::max(list->CmdBuffer.Size - 1, 0), first_vertex = list->VtxBuffer.Size;
    v.draw();
    int beyond = 0;
    for (int c = first; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      // A command whose clip rectangle lies within the card cannot paint outside it, wherever its
      // vertices are. For the others each vertex is tested, with half a pixel of tolerance in both
      // cases.
      const bool clipped = cmd.ClipRect.x >= min.x - 0.5f && cmd.ClipRect.y >= min.y - 0.5f &&
                           cmd.ClipRect.z <= max.x + 0.5f && cmd.ClipRect.w <= max.y + 0.5f;
      for (unsigned i = 0; i < cmd.ElemCount && !clipped; ++i) {
        // Indices are relative to the vertex offset of their command, so the offset is added
        // before the vertex is looked up.
        const int at = int(cmd.VtxOffset) + list->IdxBuffer[int(cmd.IdxOffset + i)];
        const ImVec2 p = list->VtxBuffer[at].pos;
        if (at >= first_vertex &&
            (p.x < min.x - 0.5f || p.x > max.x + 0.5f || p.y < min.y - 0.5f || p.y > max.y + 0.5f))
          ++beyond;
      }
    }
    ImGui::End();
    gui.end_frame();
    EXPECT_EQ(beyond, 0) << v.view << " draws past its card";
  }
}

}  // namespace
}  // namespace studie::ui
