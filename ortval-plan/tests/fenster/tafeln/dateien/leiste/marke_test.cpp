// The built-in brand images: their embedded bytes decode to the fixed sizes with transparent corners and
// ink in every atlas cell, faulty bytes are refused as "ORTVAL-Marke", the atlas cell rectangles, named
// textures released with their context, and a headless top bar drawing with the brand textures.
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/marke.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <set>
#include <vector>

#include "Plattform/bild/png.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/rail.hpp"
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/leiste.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval::dateien::leiste;
using ortval::stuecke::icon_cell;
using CellUv = ortval::stuecke::IconCell;
using plattform::bild::Image;

int alpha(const Image& img, int x, int y) {
  return img.rgba[(std::size_t(y) * img.width + x) * 4 + 3];
}

// Whether a pixel of the rectangle is more opaque than `above`.
bool has_ink(const Image& img, int x0, int y0, int w, int h, int above = 128) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (alpha(img, x, y) > above) return true;
  return false;
}

TEST(BrandImages, EmbeddedImagesDecodeToTheirSizes) {
  for (const BrandImage& b : brand_images) {
    auto img = plattform::bild::decode_png(built_in_png(b.name));
    ASSERT_TRUE(img) << b.name;
    EXPECT_EQ(img->width, b.width) << b.name;
    EXPECT_EQ(img->height, b.height) << b.name;
    EXPECT_TRUE(has_ink(*img, 0, 0, img->width, img->height)) << b.name;
    for (auto [x, y] : {std::pair{0, 0}, {img->width - 1, img->height - 1}})
      EXPECT_EQ(alpha(*img, x, y), 0) << b.name << ": the background is transparent";
  }
  auto atlas = plattform::bild::decode_png(built_in_png("ORTVAL Bereiche"));
  ASSERT_TRUE(atlas);
  // Every cell is drawn, the toggle's 0 and the account's 12 among them; a name the icon set does not
  // know would leave its cell empty. The borders stay clear so that neighbours do not bleed in.
  for (int i = 0; i < atlas_columns * atlas_rows; ++i) {
    const int x = (i % atlas_columns) * atlas_cell, y = (i / atlas_columns) * atlas_cell;
    EXPECT_TRUE(has_ink(*atlas, x, y, atlas_cell, atlas_cell)) << "icon " << i << " " << atlas_drawings[i];
    EXPECT_FALSE(has_ink(*atlas, x, y, atlas_cell, 1, 0)) << "icon " << i;
    EXPECT_FALSE(has_ink(*atlas, x, y, 1, atlas_cell, 0)) << "icon " << i;
    EXPECT_FALSE(has_ink(*atlas, x, y + atlas_cell - 1, atlas_cell, 1, 0)) << "icon " << i;
    EXPECT_FALSE(has_ink(*atlas, x + atlas_cell - 1, y, 1, atlas_cell, 0)) << "icon " << i;
  }
  EXPECT_TRUE(built_in_png("ORTVAL").empty());
}

TEST(BrandImages, AtlasCellRectangles) {
  struct Case {
    int icon;
    CellUv uv;
  };
  const Case cases[] = {
      {0, {0, 0, 0.125f, 1 / 3.f}},
      {7, {0.875f, 0, 1, 1 / 3.f}},
      {8, {0, 1 / 3.f, 0.125f, 2 / 3.f}},
      {12, {0.5f, 1 / 3.f, 0.625f, 2 / 3.f}},
      {23, {0.875f, 2 / 3.f, 1, 1}},
  };
  for (const Case& c : cases) {
    const CellUv uv = icon_cell(c.icon);
    EXPECT_FLOAT_EQ(uv.u0, c.uv.u0) << c.icon;
    EXPECT_FLOAT_EQ(uv.v0, c.uv.v0) << c.icon;
    EXPECT_FLOAT_EQ(uv.u1, c.uv.u1) << c.icon;
    EXPECT_FLOAT_EQ(uv.v1, c.uv.v1) << c.icon;
  }
}

TEST(BrandImages, FaultyBytesAreABuildFault) {
  plattform::testing::HeadlessWindow gui({800, 600});
  const auto plan = built_in_png(".plan");
  const std::vector<std::uint8_t> cut(plan.begin(), plan.begin() + plan.size() / 2);
  std::vector<std::uint8_t> flipped(plan.begin(), plan.end());
  flipped[1] ^= 0xFF;
  struct Case {
    std::span<const std::uint8_t> bytes;
    std::string_view name;
  };
  const Case cases[] = {
      {{}, "ORTVAL Farbe"},
      {cut, ".plan"},
      {flipped, ".plan"},
      {plan, "ORTVAL Bereiche"},  // a picture of the wrong size under a built-in name
  };
  for (const Case& c : cases) {
    auto loaded = load_brand_image(gui.context(), c.bytes, c.name);
    ASSERT_FALSE(loaded) << c.name;
    EXPECT_TRUE(loaded.error().text.starts_with("ORTVAL-Marke")) << loaded.error().text;
    EXPECT_FALSE(plattform::gui::named_texture(gui.context(), c.name)) << c.name << ": nothing registered";
  }
}

TEST(BrandImages, NamedTexturesLiveWithTheirContext) {
  std::weak_ptr<void> first, second;
  {
    plattform::testing::HeadlessWindow gui({800, 600});
    ASSERT_FALSE(load_brand_images(gui.context()));
    const auto mark = plattform::gui::named_texture(gui.context(), "ORTVAL Farbe");
    ASSERT_TRUE(mark);
    first = mark->owner;
    // Loading again replaces the texture under its name.
    ASSERT_TRUE(load_brand_image(gui.context(), built_in_png("ORTVAL Farbe"), "ORTVAL Farbe"));
    const auto again = plattform::gui::named_texture(gui.context(), "ORTVAL Farbe");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, mark->id);
    second = again->owner;
    EXPECT_FALSE(second.expired());
  }
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(second.expired()) << "the context's end releases its named textures";
}

TEST(BrandImages, TopBarDrawsTheBrandTextures) {
  plattform::testing::HeadlessWindow gui(
      {1600, 600}, "##kopf", {1600, 60}, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  ASSERT_FALSE(load_brand_images(gui.context()));
  std::set<ImTextureID> wanted;
  for (const BrandImage& b : brand_images)
    wanted.insert(ImTextureID(plattform::gui::named_texture(gui.context(), b.name)->id));
  ASSERT_EQ(wanted.size(), 3u) << "each image has its own id";
  const ImTextureID atlas = ImTextureID(plattform::gui::named_texture(gui.context(), "ORTVAL Bereiche")->id);

  ortval::app::EditorState s;
  gui.frame([&] { top_bar_navigation(s, 1600, false, true); });

  std::set<ImTextureID> drawn;
  std::vector<ImVec2> atlas_uvs;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      drawn.insert(cmd.TextureId);
      if (cmd.TextureId != atlas) continue;
      for (unsigned k = 0; k < cmd.ElemCount; ++k)
        atlas_uvs.push_back(list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + k)])].uv);
    }
  }
  for (ImTextureID id : wanted) EXPECT_TRUE(drawn.count(id)) << "texture " << std::uintptr_t(id);
  // The toggle's cell 0, the search's cell 1 and the account's cell 12 are corners of the atlas quads.
  for (int icon : {navigation_icon, search_icon, account_icon}) {
    const CellUv uv = icon_cell(icon);
    const bool found = std::any_of(atlas_uvs.begin(),
                                   atlas_uvs.end(),
                                   [&](ImVec2 p) {
                                     return std::abs(p.x - uv.u0) < 1e-6f && std::abs(p.y - uv.v0) < 1e-6f;
                                   }) &&
                       std::any_of(atlas_uvs.begin(), atlas_uvs.end(), [&](ImVec2 p) {
                         return std::abs(p.x - uv.u1) < 1e-6f && std::abs(p.y - uv.v1) < 1e-6f;
                       });
    EXPECT_TRUE(found) << "icon " << icon;
  }
}

}  // namespace
