#pragma once
// The strip of the opening correction that shows a door or window as drawn now ("Gezeichnet") and as the
// correction would leave it ("Vorschau"), side by side at one scale. It only paints.
#include <string>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::stuecke {

struct PreviewBox {
  float x0{}, y0{}, x1{}, y1{};
};

// One of the two panels in screen points.
struct PreviewPanel {
  float centre{};
  PreviewBox band, opening;
  float floor_y{};
  bool door{};          // every kind but a door is drawn as a window
  std::string measure;  // "Breite   1010 mm" or "Brüstung   1050 mm"
};

struct OpeningPreview {
  float scale{};  // points per metre, the same for both panels
  PreviewPanel drawn, corrected;
};

inline constexpr float kOpeningPreviewHeight = 195;

// The layout in a strip whose top left corner is (x, y) and whose width is `width`.
OpeningPreview opening_preview_layout(float x, float y, float width, const gebaeude::Item& current,
                                      const gebaeude::Item& corrected);

// Takes the full available width and 195 points, senses hovering only and paints the pair.
void draw_opening_preview(const gebaeude::Item& current, const gebaeude::Item& corrected);

}  // namespace ortval::stuecke