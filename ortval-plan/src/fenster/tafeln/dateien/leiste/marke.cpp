/*
 * Decodes brand PNGs, checks the built-in ones against their fixed sizes and registers them as
 * named textures of a GUI context. load_brand_images has to run on a context first; brand_texture
 * then finds the images there by name while drawing. No state is held here, since the textures
 * belong to the context.
 */
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/marke.hpp"

#include <imgui.h>

#include <string>

#include "Plattform/bild/png.hpp"

namespace ortval::dateien::leiste {

namespace {

grundlage::Message build_fault(std::string_view name, std::string_view detail) {
  return grundlage::Message{"ORTVAL-Marke · " + std::string(name) + " · " + std::string(detail)};
}

}  // namespace

grundlage::Result<plattform::gui::Texture> load_brand_image(ImGuiContext* gui,
                                                            std::span<const std::uint8_t> png,
                                                            std::string_view name) {
  // Decoding comes before the context check, so a broken PNG is reported as such even when there
  // is no context.
  auto image = plattform::bild::decode_png(png);
  if (!image) return std::unexpected(build_fault(name, image.error().text));
  if (!gui) return std::unexpected(build_fault(name, "ohne GUI-Kontext"));
  // ".plan", for example, must decode to 288 × 144. A name outside the table matches no entry and
  // is accepted at any size.
  for (const BrandImage& b : brand_images)
    if (b.name == name && (image->width != b.width || image->height != b.height))
      return std::unexpected(build_fault(name,
                                         std::to_string(image->width) + " × " +
                                             std::to_string(image->height) + " Pixel statt " +
                                             std::to_string(b.width) + " × " + std::to_string(b.height)));
  return plattform::gui::register_named_texture(gui, name, image->width, image->height, image->rgba);
}

std::optional<grundlage::Message> load_brand_images(ImGuiContext* gui) {
  std::optional<grundlage::Message> first;
  for (const BrandImage& b : brand_images) {
    // A further editor state on the same context finds them registered: the built-in bytes do not change.
    if (gui && plattform::gui::named_texture(gui, b.name)) continue;
    auto loaded = load_brand_image(gui, built_in_png(b.name), b.name);
    // Later failures are dropped in favour of the first, but the loop still tries the remaining
    // images.
    if (!loaded && !first) first = loaded.error();
  }
  return first;
}

std::optional<plattform::gui::Texture> brand_texture(std::string_view name) {
  ImGuiContext* gui = ImGui::GetCurrentContext();
  if (!gui) return std::nullopt;
  return plattform::gui::named_texture(gui, name);
}

}  // namespace ortval::dateien::leiste
