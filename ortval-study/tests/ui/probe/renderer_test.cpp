// The software frame renderer: draw lists built by hand, painted into pixels and compared with what the
// OpenGL path of the window shell would blend.
#include "ortval-study/src/ui/probe/renderer.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Plattform/gui/headless.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace {

using namespace studie::ui::probe;

constexpr std::uintptr_t white_id = 7;

// One draw list with one command per call of `add`, over a display of w × h points at the scale.
struct Frame {
  ImDrawList list{nullptr};
  ImDrawList* lists[1] = {&list};
  ImDrawData data;
  Frame(float w, float h, float scale = 1) {
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = ImVec2(w, h);
    data.FramebufferScale = ImVec2(scale, scale);
  }
  void add(std::vector<ImDrawVert> v, std::vector<ImDrawIdx> idx, std::uintptr_t texture = white_id,
           ImVec4 clip = ImVec4(0, 0, 1e4f, 1e4f)) {
    ImDrawCmd cmd;
    cmd.ClipRect = clip;
    cmd.TextureId = reinterpret_cast<ImTextureID>(texture);
    cmd.VtxOffset = unsigned(list.VtxBuffer.Size);
    cmd.IdxOffset = unsigned(list.IdxBuffer.Size);
    cmd.ElemCount = unsigned(idx.size());
    for (const auto& x : v) list.VtxBuffer.push_back(x);
    for (auto i : idx) list.IdxBuffer.push_back(i);
    list.CmdBuffer.push_back(cmd);
  }
};

ImDrawVert vert(float x, float y, ImU32 col, float u = 0.5f, float v = 0.5f) {
  return {ImVec2(x, y), ImVec2(u, v), col};
}

TextureStore white_store() {
  TextureStore store;
  apply_texture_update(store, {white_id, std::nullopt, 1, 1, false, {255, 255, 255, 255}});
  return store;
}

const std::uint8_t* px(const std::vector<std::uint8_t>& image, int width, int x, int y) {
  return &image[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
}

TEST(SoftwareRenderer, EmptyFrameIsWhiteAndBothWindingsPaintTheSame) {
  const auto store = white_store();
  Frame empty(6, 4);
  const auto blank = render_frame_pixels(store, empty.data, 6, 4);
  ASSERT_EQ(blank.size(), 6u * 4 * 4);
  for (auto b : blank) ASSERT_EQ(b, 255);

  const ImU32 red = IM_COL32(255, 0, 0, 255);
  Frame ccw(6, 4), cw(6, 4), flat(6, 4);
  ccw.add({vert(0, 0, red), vert(6, 0, red), vert(0, 4, red)}, {0, 1, 2});
  cw.add({vert(0, 0, red), vert(6, 0, red), vert(0, 4, red)}, {0, 2, 1});
  flat.add({vert(0, 0, red), vert(3, 2, red), vert(6, 4, red)}, {0, 1, 2});
  const auto a = render_frame_pixels(store, ccw.data, 6, 4);
  EXPECT_EQ(a, render_frame_pixels(store, cw.data, 6, 4));
  EXPECT_EQ(render_frame_pixels(store, flat.data, 6, 4), blank);
  EXPECT_EQ(px(a, 6, 0, 0)[0], 255);
  EXPECT_EQ(px(a, 6, 0, 0)[1], 0);
  EXPECT_EQ(px(a, 6, 5, 3)[1], 255);  // beyond the hypotenuse
  EXPECT_EQ(px(a, 6, 5, 3)[3], 255);
}

TEST(SoftwareRenderer, TranslucentQuadBlendsOnceAlsoOnItsDiagonalAndStaysInItsClip) {
  const auto store = white_store();
  const ImU32 half_black = IM_COL32(0, 0, 0, 128);
  Frame f(8, 8, 2);  // 4 × 4 points at two pixels a point
  f.add({vert(0, 0, half_black), vert(4, 0, half_black), vert(4, 4, half_black), vert(0, 4, half_black)},
        {0, 1, 2, 0, 2, 3},
        white_id,
        ImVec4(0, 0, 4, 3));
  const auto image = render_frame_pixels(store, f.data, 8, 8);
  // 255 · (1 − 128/255) + 0.5, cut: every covered pixel alike.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px(image, 8, x, y)[0], y < 6 ? 127 : 255) << x << "," << y;
}

// Two quads meeting on a line through pixel centres, as a fill meets its anti-aliased fringe: every centre
// on the line goes to exactly one of them, the one right of or below it, as the GPU gives it.
TEST(SoftwareRenderer, QuadsMeetingOnPixelCentresLeaveNoSeam) {
  const auto store = white_store();
  const ImU32 red = IM_COL32(255, 0, 0, 255), blue = IM_COL32(0, 0, 255, 255);
  for (const bool across : {false, true}) {
    auto quad = [&](Frame& f, float lo, float hi, ImU32 c) {
      if (across)
        f.add({vert(0, lo, c), vert(4, lo, c), vert(4, hi, c), vert(0, hi, c)}, {0, 1, 2, 0, 2, 3});
      else
        f.add({vert(lo, 0, c), vert(hi, 0, c), vert(hi, 4, c), vert(lo, 4, c)}, {0, 1, 2, 0, 2, 3});
    };
    Frame f(4, 4);
    quad(f, 0, 1.5f, red);
    quad(f, 1.5f, 4, blue);
    const auto image = render_frame_pixels(store, f.data, 4, 4);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) {
        const std::uint8_t* p = across ? px(image, 4, k, i) : px(image, 4, i, k);
        EXPECT_EQ(p[0], i == 0 ? 255 : 0) << across << " " << i << "," << k;
        EXPECT_EQ(p[2], i == 0 ? 0 : 255) << across << " " << i << "," << k;
      }
  }
}

TEST(SoftwareRenderer, TexturesAreSampledBilinearlyAndMissingOnesSkipped) {
  TextureStore store;
  // Two premultiplied texels: opaque black at the left, transparent at the right.
  apply_texture_update(store, {3, std::nullopt, 2, 1, false, {0, 0, 0, 255, 0, 0, 0, 0}});
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  Frame f(4, 1);
  f.add({vert(0, 0, white, 0, 0), vert(4, 0, white, 1, 0), vert(4, 1, white, 1, 1), vert(0, 1, white, 0, 1)},
        {0, 1, 2, 0, 2, 3},
        3);
  f.add({vert(0, 0, white), vert(4, 0, white), vert(4, 1, white)}, {0, 1, 2}, 99);
  const auto image = render_frame_pixels(store, f.data, 4, 1);
  // u = 0.125, 0.375, 0.625, 0.875: texel positions clamped to 0, 0.25, 0.75 and 1.
  const int expected[] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(px(image, 4, x, 0)[0], expected[x], 1) << x;
}

TEST(SoftwareRenderer, TextureUpdatesReplaceOrPatchInsideTheTexture) {
  TextureStore store;
  apply_texture_update(store, {1, std::nullopt, 3, 2, true, {0, 51, 255, 10, 20, 30}});
  ASSERT_EQ(store.at(1).rgba.size(), 24u);
  // Font coverage is lifted by a gamma of 0.55 into all four channels: 51 becomes 105.
  EXPECT_EQ(store.at(1).rgba[4 * 1 + 0], 105);
  EXPECT_EQ(store.at(1).rgba[4 * 1 + 3], 105);
  EXPECT_EQ(store.at(1).rgba[0], 0);
  // A patch reaching past the right and bottom edges changes only what lies inside.
  apply_texture_update(store, {1, std::pair{2, 1}, 2, 2, true, {200, 201, 202, 203}});
  const auto& t = store.at(1).rgba;
  EXPECT_EQ(t[4 * 5], 223);
  EXPECT_EQ(t[4 * 4], 63);
  EXPECT_EQ(t[4 * 2], 255);
  EXPECT_EQ(t.size(), 24u);
  // Patches of unknown textures and images of the wrong length change nothing.
  apply_texture_update(store, {2, std::pair{0, 0}, 1, 1, true, {9}});
  apply_texture_update(store, {1, std::nullopt, 2, 2, false, {1, 2, 3}});
  EXPECT_FALSE(store.contains(2));
  EXPECT_EQ(store.at(1).width, 3);
}

// A picture of straight alpha is kept premultiplied, so it paints as OpenGL blends the straight colour:
// source · alpha + white · (1 − alpha).
TEST(SoftwareRenderer, APictureIsKeptPremultipliedAndPaintsAsItsStraightColourBlends) {
  TextureStore store;
  add_image_texture(store, 5, {2, 1, {255, 0, 0, 128, 10, 20, 30, 0}});
  ASSERT_EQ(store.at(5).rgba, (std::vector<std::uint8_t>{128, 0, 0, 128, 0, 0, 0, 0}));
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  Frame f(2, 1);
  f.add({vert(0, 0, white, 0.25f, 0.5f),
         vert(1, 0, white, 0.25f, 0.5f),
         vert(1, 1, white, 0.25f, 0.5f),
         vert(0, 1, white, 0.25f, 0.5f)},
        {0, 1, 2, 0, 2, 3},
        5);
  const auto image = render_frame_pixels(store, f.data, 2, 1);
  const std::uint8_t* p = px(image, 2, 0, 0);
  EXPECT_EQ(p[0], 255);
  EXPECT_NEAR(p[1], 255 * (1 - 128 / 255.0), 1);
  EXPECT_NEAR(p[2], 255 * (1 - 128 / 255.0), 1);
  EXPECT_EQ(px(image, 2, 1, 0)[1], 255);  // untouched
}

TEST(SoftwareRenderer, ScreenshotIsWrittenAsPngBesideAFolderlessPathAndRefusesBadNames) {
  const std::filesystem::path dir = studie::testing::temp_path("bildschirm");
  std::filesystem::create_directories(dir);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const plattform::bild::Image image{2, 1, {1, 2, 3, 255, 4, 5, 6, 255}};
  auto ok = capture_probe_screenshot(image, "bild.png");
  std::filesystem::current_path(here);
  ASSERT_TRUE(ok) << ok.error().text;
  std::ifstream in(dir / "bild.png", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto back = plattform::bild::decode_png(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba, image.rgba);
  for (const std::string& bad : {std::string("\xff\xfe.png"), (dir / "").string()}) {
    auto refused = capture_probe_screenshot(image, bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "png");
  }
  std::filesystem::remove_all(dir);
}

// Texts drawn by the toolkit come back from the frame's glyphs with their blanks, split where font, colour or
// line leave off, in drawing order; a wrapped text stays one.
TEST(VisibleTexts, ReadsTheFramesTextsBackFromTheirGlyphs) {
  plattform::gui::HeadlessGui gui(800, 600);
  gui.begin_frame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(800, 600));
  ImGui::Begin("texts", nullptr, ImGuiWindowFlags_NoDecoration);
  ImDrawList* d = ImGui::GetWindowDrawList();
  ImFont* font = ImGui::GetFont();
  const ImU32 ink = IM_COL32(17, 32, 51, 255), red = IM_COL32(200, 0, 0, 255);
  d->AddText(font, 20, ImVec2(10, 10), ink, "2200 mm");
  d->AddText(font, 20, ImVec2(400, 10), ink, "Breite");  // same line, far off: a text of its own
  d->AddText(font, 20, ImVec2(10, 60), ink, "A   ·   B");
  const float a_width = font->CalcTextSizeA(20, FLT_MAX, 0, "A").x;
  d->AddText(font, 20, ImVec2(10, 110), ink, "A");
  d->AddText(font, 20, ImVec2(10 + a_width, 110), red, "B");  // touching, another colour
  d->AddText(font, 20, ImVec2(10, 160), ink, "eins zwei drei vier", nullptr, 60);
  d->AddRectFilled(ImVec2(0, 300), ImVec2(5, 305), ink);
  d->AddText(font, 20, ImVec2(10, 400), ink, "2200 mm");
  ImGui::End();
  gui.end_frame();

  const auto texts = visible_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts);
  std::vector<std::string> read;
  for (const auto& t : texts) read.push_back(t.text);
  ASSERT_EQ(read,
            (std::vector<std::string>{
                "2200 mm", "Breite", "A   ·   B", "A", "B", "eins\nzwei\ndrei\nvier", "2200 mm"}));
  const ImVec2 box = font->CalcTextSizeA(20, FLT_MAX, 0, "2200 mm");
  EXPECT_NEAR(texts[0].x, 10 + box.x / 2, 0.5);
  EXPECT_NEAR(texts[0].y, 10 + box.y / 2, 0.5);
  EXPECT_NEAR(texts.back().y, 400 + box.y / 2, 0.5);
  EXPECT_NEAR(texts[5].y, 160 + 2 * 20, 0.5);  // four lines of 20 points
}

}  // namespace
