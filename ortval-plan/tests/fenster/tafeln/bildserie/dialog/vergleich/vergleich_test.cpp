// The comparison and images pages: titles, fitting, the texture cache's limit, the pair figures, the
// default match, picking and thinning in the pair area, taking a match out, the image list's titles and
// states, and the panels drawn and clicked in a headless frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/vergleich/vergleich.hpp"

namespace {
using namespace ortval::bildserie;
using duzurazoruz::bildfolge::Match;

// Three photos of 100 × 50 working pixels and one link 0–1 with four inliers.
LoadedSeries series() {
  LoadedSeries s;
  for (int i = 0; i < 3; ++i) {
    Observation o;
    o.file = std::string(64, static_cast<char>('a' + i));
    o.original = {4000, 2000};
    o.quality = {{100, 50}, 12.345, 3.5, 210, 0.625};
    s.selection.frames.push_back(o);
    s.images.push_back(
        {std::make_shared<video::Picture>(video::Picture{100, 50, std::vector<std::uint8_t>(15000, 9)}),
         nullptr});
    video::CheckedOriginal c;
    c.fingerprint = o.file;
    c.source.name = "Fassade-0" + std::to_string(i + 1) + ".png";
    s.originals.push_back(c);
  }
  Link l;
  l.left = 0, l.right = 1;
  l.pair.candidates = 40;
  l.pair.coverage = 0.456;
  l.pair.motion = 12.34;
  l.pair.inliers = {Match{{10, 10}, {12, 10}, 0, 0, 30, 0.5},
                    Match{{11, 10.5}, {13, 10.5}, 1, 1, 20, 0.25},
                    Match{{80, 40}, {82, 40}, 2, 2, 20, 1.0},
                    Match{{50, 25}, {52, 25}, 3, 3, 25, 0.75}};
  s.selection.links = {l};
  return s;
}

TEST(ImageComparison, TitlesFittingAndPairFigures) {
  LoadedSeries s = series();
  EXPECT_EQ(image_title(s, 1), "2 · Fassade-02.png");
  s.selection.frames[2].time_ms = 12'345;
  EXPECT_EQ(image_title(s, 2), "Bild 3 · 12,3 s");
  EXPECT_EQ(fit_texture(100, 50, {0, 0, 300, 300}), (PanelRect{0, 75, 300, 225}));

  Link& l = s.selection.links[0];
  EXPECT_EQ(link_summary(l), "4 von 40 Treffern · 46 % Bildfläche");
  EXPECT_EQ(ortval::rahmen::pair_motion_text(pair_statistics(l)),
            "Bewegung 12,3 px · Tiefenprüfung ausstehend");
  l.pair.planar = true;
  EXPECT_EQ(ortval::rahmen::pair_motion_text(pair_statistics(l)),
            "Bewegung 12,3 px · Ebene oder Drehung möglich");
  EXPECT_EQ(default_match(l), 1u);  // distance 20, the first of the two
  l.removed.positions = {0, 1, 2, 3, 7};
  EXPECT_EQ(active_pairs(l), 0u);
  EXPECT_EQ(default_match(Link{}), std::nullopt);
}

TEST(ImageComparison, TextureCacheHoldsAtMostNine) {
  LoadedSeries s = series();
  for (int i = 0; i < 8; ++i) s.images.push_back(s.images[0]);
  s.selection.frames.resize(s.images.size());
  int uploads = 0;
  SeriesTextureCache cache;
  cache.upload = [&](int w, int h, const std::vector<std::uint8_t>& rgba, const std::string& name, bool) {
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(rgba.size(), 20'000u);
    EXPECT_EQ(rgba[3], 255);
    EXPECT_EQ(name, "Aufmaß · " + std::to_string(uploads));
    return std::optional<plattform::gui::Texture>({static_cast<std::uintptr_t>(++uploads), {}});
  };
  for (std::uint64_t i = 0; i < 9; ++i) ASSERT_TRUE(series_image_texture(cache, s, i));
  EXPECT_EQ(series_image_texture(cache, s, 4)->id, 5u);  // cached
  EXPECT_EQ(uploads, 9);
  EXPECT_EQ(cache.textures.size(), 9u);
  uploads = 9;
  ASSERT_TRUE(series_image_texture(cache, s, 9));  // the tenth empties the cache first
  EXPECT_EQ(cache.textures.size(), 1u);
  SeriesTextureCache without_gpu;
  EXPECT_FALSE(series_image_texture(without_gpu, s, 0));
}

// The right image of a pair may empty the full cache; the left one must stay held until its frame is drawn.
TEST(ImageComparison, PairTexturesOutliveTheCacheReset) {
  LoadedSeries s = series();
  for (int i = 0; i < 8; ++i) s.images.push_back(s.images[0]);
  s.selection.frames.resize(s.images.size());
  std::uintptr_t uploads = 0;
  SeriesTextureCache cache;
  cache.upload = [&](int, int, const std::vector<std::uint8_t>&, const std::string&, bool) {
    return std::optional<plattform::gui::Texture>({++uploads, std::make_shared<int>(0)});
  };
  for (std::uint64_t i = 3; i < 11; ++i) ASSERT_TRUE(series_image_texture(cache, s, i));
  const auto [left, right] = load_pair_textures(cache, s, s.selection.links[0]);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(cache.textures.size(), 2u);
  EXPECT_EQ(cache.textures.at(0).id, left->id);
  EXPECT_EQ(cache.textures.at(1).id, right->id);
  EXPECT_EQ(cache.textures.at(0).owner.use_count(), 2);  // held by the cache, not only by this frame
}

TEST(ImageComparison, PickingThinningAndTakingAMatchOut) {
  LoadedSeries s = series();
  const Link& l = s.selection.links[0];
  // Area 208 × 100: each half 100 wide, the images at scale 1 below a 25 px margin.
  const PairLayout layout = pair_layout({0, 0, 208, 100}, s, l);
  EXPECT_EQ(layout.left, (PanelRect{0, 25, 100, 75}));
  EXPECT_EQ(layout.right, (PanelRect{108, 25, 208, 75}));
  EXPECT_EQ(layout.to_screen(true, {52, 25}), (std::array<float, 2>{160, 50}));
  EXPECT_EQ(match_candidate(layout, l, 161, 51), 3u);  // near the right point of match 3
  EXPECT_EQ(match_candidate(layout, l, 10.4f, 35.4f), 0u);
  EXPECT_FALSE(match_candidate(layout, l, 30, 35));  // more than 12 px from every point

  // Matches 0 and 1 share an 18 px cell: the first is drawn; the selected one and the candidate are not.
  EXPECT_EQ(thinned_matches(layout, l, 900, std::nullopt, std::nullopt),
            (std::vector<std::uint64_t>{0, 2, 3}));
  EXPECT_EQ(thinned_matches(layout, l, 900, 0u, 3u), (std::vector<std::uint64_t>{1, 2}));
  Link removed = l;
  removed.removed.positions = {2};
  EXPECT_EQ(thinned_matches(layout, removed, 900, std::nullopt, std::nullopt),
            (std::vector<std::uint64_t>{0, 3}));
  // 25 px cells beyond 900 px; at scale 5 the first two left points share a 25 px cell but not an 18 px one.
  EXPECT_EQ(thinned_matches(layout, l, 901, std::nullopt, std::nullopt),
            (std::vector<std::uint64_t>{0, 2, 3}));
  const PairLayout wide = pair_layout({0, 0, 1008, 500}, s, l);  // scale 5: 18 and 25 px cells differ
  EXPECT_EQ(thinned_matches(wide, l, 900, std::nullopt, std::nullopt).size(), 4u);
  EXPECT_EQ(thinned_matches(wide, l, 901, std::nullopt, std::nullopt).size(), 3u);

  s.selection.depth.emplace();
  toggle_match(s, 0, 2);
  EXPECT_EQ(s.selection.links[0].removed.positions, (std::set<std::uint64_t>{2}));
  EXPECT_FALSE(s.selection.depth);  // the camera path has to be computed again
  toggle_match(s, 0, 2);
  EXPECT_TRUE(s.selection.links[0].removed.positions.empty());
}

TEST(ImageList, TitlesStatesAndAdvice) {
  LoadedSeries s = series();
  s.selection.frames.resize(100);
  EXPECT_EQ(image_list_title(s, 4), "05");
  EXPECT_EQ(image_list_title(s, 99), "100");
  s.selection.frames[7].time_ms = 12'345;
  EXPECT_EQ(image_list_title(s, 7), "12,3 s");
  s.selection.frames[1].reason = Rejection::manual;
  s.selection.frames[2].reason = Rejection::overlap;
  EXPECT_EQ(connected_images(s), 98u);
  EXPECT_EQ(image_list_status(s, 0, {}), "Verwendet");
  EXPECT_EQ(image_list_status(s, 0, {0}), "Abgewählt");
  EXPECT_EQ(image_list_status(s, 1, {}), "Neu prüfen");  // ticked again after being taken out by hand
  EXPECT_EQ(image_list_status(s, 2, {}), "Zu wenig Überlappung");
  EXPECT_EQ(image_list_status(s, 2, {2}), "Abgewählt");
  s.selection.links.clear();
  EXPECT_EQ(connected_images(s), 0u);
  EXPECT_EQ(image_list_status(s, 0, {}), "Ohne Anschluss");

  EXPECT_EQ(image_reason_advice(std::nullopt), "Die Schärfe allein ist kein Maß für die Tiefe.");
  EXPECT_EQ(image_reason_advice(Rejection::few), "Mehr Licht oder markante Punkte aufnehmen.");
  EXPECT_EQ(image_reason_advice(Rejection::same), "Diese Blickrichtung ist bereits enthalten.");
}

TEST(ImageComparison, PanelsDrawnAndClickedInAFrame) {
  plattform::testing::HeadlessWindow gui({1000, 800}, "Vergleich", {}, 0);
  LoadedSeries s = series();
  SeriesTextureCache cache;
  std::uint64_t link = 0, image = 0;
  std::optional<std::uint64_t> match;
  std::set<std::uint64_t> excluded;
  bool toggled = false, changed = false;
  for (int frame = 0; frame < 3; ++frame) {
    gui.frame([&] {
      pair_navigation(link, match, s.selection, 950);
      pair_titles(s, s.selection.links[link]);
      image_pair_view(cache, s, s.selection.links[link], match, 950, 300);
      toggled = match_navigation(s, link, match) || toggled;
      pair_geometry_line(s.selection.links[link]);
      changed = image_list_column(300, 300, s, image, excluded) || changed;
      image_card(cache, s, image, 300);
    });
  }
  EXPECT_EQ(match, 1u);  // the best match chosen by default
  EXPECT_FALSE(toggled);
  EXPECT_FALSE(changed);
  EXPECT_GT(ImGui::GetIO().MetricsRenderVertices, 0);
}

// The link summary stands right-aligned on the navigation row as one line, its end at the row's end.
TEST(ImageComparison, LinkSummaryIsOneLineAtTheRightEnd) {
  for (const float display : {1000.f, 1440.f}) {
    plattform::testing::HeadlessWindow gui({display, 800}, "Vergleich", {}, 0);
    LoadedSeries s = series();
    s.selection.links[0].pair.candidates = 669;
    s.selection.links[0].pair.coverage = 0.96;
    std::uint64_t link = 0;
    std::optional<std::uint64_t> match;
    ImVec2 min{}, max{};
    float right = 0;
    for (int frame = 0; frame < 2; ++frame)
      gui.frame([&] {
        const float width = ImGui::GetContentRegionAvail().x;
        right = ImGui::GetCursorScreenPos().x + width;
        pair_navigation(link, match, s.selection, width);
        min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      });
    EXPECT_LT(max.y - min.y, 20.f) << display;  // one 12-point line
    EXPECT_LE(max.x, right + 0.5f) << display;
    EXPECT_GE(max.x, right - 2.f) << display;
  }
}

}  // namespace
