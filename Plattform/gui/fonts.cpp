#include "Plattform/gui/fonts.hpp"

#include <imgui.h>

#include <cstring>

#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/schrift/schrift.hpp"

namespace plattform::gui {
namespace {

Fonts installed;

// Every character the texts and the user's typing in German and Italian use: Latin with its extensions
// (ä ß ẞ à è ì ò ù ƒ), spacing and combining marks (ˆ ˜ ̄), Greek (ψ χ λ Δ), phonetic sub- and superscripts
// (ᵀ ᵢ ⱼ), general punctuation („ “ ‚ ‘ … ‰), sub- and superscripts (₂ ³⁰), currency (€), letterlike
// symbols and number forms (ℓ ™ ⅓), arrows (→), mathematical operators (≤ ≥ ≈ ≠ √ ∞), technical signs (⌀)
// and geometric shapes (■ ▲).
const ImWchar glyph_ranges[] = {0x0020,
                                0x024F,
                                0x02B0,
                                0x036F,
                                0x0370,
                                0x03FF,
                                0x1D00,
                                0x1DBF,
                                0x1E00,
                                0x1EFF,
                                0x2000,
                                0x20CF,
                                0x2100,
                                0x23FF,
                                0x25A0,
                                0x25FF,
                                0x2C60,
                                0x2C7F,
                                0};

// The font's bytes in memory the atlas takes over (it frees them with IM_FREE); none when the file is not a
// regular one. Read by our reader rather than the atlas's own, so a pipe in its place cannot hold the start.
void* font_bytes(const std::filesystem::path& file, int& size) {
  // An installed font is often a link into another package's folder.
  auto bytes = read_regular_file(file.string(), 64 * 1048576, LastLink::followed);
  if (!bytes || bytes->empty()) return nullptr;
  void* data = IM_ALLOC(bytes->size());
  std::memcpy(data, bytes->data(), bytes->size());
  size = static_cast<int>(bytes->size());
  return data;
}

grundlage::Result<ImFont*> add_font(const std::filesystem::path& file, float size) {
  int bytes = 0;
  void* data = font_bytes(file, bytes);
  if (!data) return grundlage::fail("Schrift fehlt: " + file.string());
  ImGuiIO& io = ImGui::GetIO();
  ImFontConfig config;
  config.OversampleH = 2;
  ImFont* font = io.Fonts->AddFontFromMemoryTTF(data, bytes, size, &config, glyph_ranges);
  if (!font) return grundlage::fail("Schrift nicht lesbar: " + file.string());
  if (void* fallback = font_bytes(dejavu_font_file(), bytes)) {
    ImFontConfig merge;
    merge.MergeMode = true;
    io.Fonts->AddFontFromMemoryTTF(fallback, bytes, size, &merge, glyph_ranges);
  }
  return font;
}

}  // namespace

std::filesystem::path inter_font_folder() {
  return "/usr/share/fonts/opentype/inter";
}
std::filesystem::path dejavu_font_file() {
  return schrift::sans_font_file();
}
std::filesystem::path dejavu_mono_font_file() {
  return schrift::sans_font_file().parent_path() / "DejaVuSansMono.ttf";
}

grundlage::Result<Fonts> load_fonts() {
  std::filesystem::path inter = inter_font_folder();
  Fonts f;
  struct Want {
    ImFont** slot;
    std::filesystem::path file;
    float size;
  };
  for (const Want& w : {Want{&f.body, inter / "Inter-Regular.otf", 14},
                        Want{&f.small, inter / "Inter-Regular.otf", 12},
                        Want{&f.notice, inter / "Inter-Regular.otf", 13},
                        Want{&f.semi, inter / "Inter-SemiBold.otf", 13},
                        Want{&f.brand, inter / "InterDisplay-Bold.otf", 22},
                        Want{&f.mono, dejavu_mono_font_file(), 13}}) {
    auto font = add_font(w.file, w.size);
    if (!font) return std::unexpected(font.error());
    *w.slot = *font;
  }
  ImGui::GetIO().FontDefault = f.body;
  installed = f;
  return f;
}

const Fonts& fonts() {
  return installed;
}

}  // namespace plattform::gui
