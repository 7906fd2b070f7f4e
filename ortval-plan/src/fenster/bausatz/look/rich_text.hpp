#pragma once
// The semibold ink text of headings, figures and emphasised values: a value built each frame and drawn in
// the current layout.
#include <string>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::look {

struct RichText {
  std::string text;
  std::string family;  // "Semi" or empty for the default face
  float size{};
  Rgb colour{};
  friend bool operator==(const RichText& a, const RichText& b) {
    return a.text == b.text && a.family == b.family && a.size == b.size && a.colour.r == b.colour.r &&
           a.colour.g == b.colour.g && a.colour.b == b.colour.b;
  }
};

// Family "Semi" at the size in the text colour of the current style (ink outside a frame).
RichText semibold_text(std::string text, float size);
// The same in the ink colour; callers change the colour where they mean teal, red or slate.
RichText semibold_ink_text(std::string text, float size);

// Draws the text as one label, wrapping at the layout's width.
void show_rich_text(const RichText& text);

}  // namespace ortval::look
