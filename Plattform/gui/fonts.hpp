#pragma once
// The editor's typefaces in the GUI context's font atlas: Inter for text, its semi-bold cut for buttons,
// a display cut for the brand lettering and DejaVu Sans Mono for text set in columns, each with DejaVu
// merged in for glyphs the face lacks.
#include <filesystem>

#include "Grundlage/messages/message.hpp"

struct ImFont;
struct ImGuiContext;

namespace plattform::gui {

struct Fonts {
  ImFont* body{};   // "Inter", 14 points: the default font
  ImFont* small{};  // "Inter", 12 and 13 points for notes and notices
  ImFont* notice{};
  ImFont* semi{};   // "Semi", 13 points
  ImFont* brand{};  // "Brand", 22 points
  ImFont* mono{};   // DejaVu Sans Mono, 13 points: JSON, sample lines and figures that line up
};

// Where the font files are looked up; the Debian packages fonts-inter and fonts-dejavu-core.
std::filesystem::path inter_font_folder();
std::filesystem::path dejavu_font_file();
std::filesystem::path dejavu_mono_font_file();

// Adds the fonts to the current context's atlas, Inter first so it becomes the default. A missing font
// file is a defect of the installation and is returned as a message.
grundlage::Result<Fonts> load_fonts();

// The fonts of the current context, as load_fonts installed them (null members before).
const Fonts& fonts();

}  // namespace plattform::gui
