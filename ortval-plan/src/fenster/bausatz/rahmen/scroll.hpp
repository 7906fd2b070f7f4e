#pragma once
// The vertical scroll area most cards and panels share: a persistent identity, so the toolkit keeps one
// scroll position per identity, a maximum height and an optional minimum content width. The area is as
// tall as its content was in the previous frame, never taller than the maximum.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::rahmen {

struct ScrollArea {
  std::uint32_t id{};  // a toolkit identity; see scroll_id
  float max_height{};  // points; at least 1
  float min_width{};   // minimum width of the content, 0 for none
  float min_height{};  // the area is never lower than this while it scrolls
  float width{};       // points, 0 for the rest of the row
};
// An identity built from a text and a number, stable across frames and distinct per pair.
std::uint32_t scroll_id(std::string_view text, std::uint64_t variant = 0);
// Draws the body inside the area; returns the height the area took this frame.
float scroll_area(const ScrollArea& area, const std::function<void()>& body);

// Keeps a size measured in this frame, which lays out the next one, in the current window's storage. Where it
// changed, the next frame is drawn at once: the program waits for input between frames, and a layout that
// went by the old size would stay drawn so (a cut list, buttons that jump once the pointer moves).
void keep_measure(std::uint32_t id, float size);

// The body as a group ending at the right edge of the current row, on the same line as the item before
// unless `new_line`; its width is the one it took in the previous frame.
void right_aligned_group(std::string_view key, const std::function<void()>& body, bool new_line = false);
// Before the next button of a row: on the same line while a button with that label still fits the
// region, else on the next line, so that a narrow column never cuts it.
void beside_if_it_fits(std::string_view next_label);

// Text helpers: regular or semibold at a size and colour, optionally cut to one line with the whole text
// as hover text.
struct Ink {
  unsigned char r, g, b;
};
inline constexpr Ink kInk = look::rgb_as<Ink>(look::text_navy), kSlate = look::rgb_as<Ink>(look::muted),
                     kTeal = look::rgb_as<Ink>(look::teal), kRed = look::rgb_as<Ink>(look::warning_red),
                     kDark = look::rgb_as<Ink>(look::dark_ink), kWhite = look::rgb_as<Ink>(look::white);
// `wrap_width` above 0 wraps at that width from the cursor, else at the layout's right edge.
void text(std::string_view s, float size, Ink colour, bool semibold = false, float wrap_width = 0);
void one_line_text(std::string_view s, float size, Ink colour, float width, bool semibold = false);
// The width a text takes at a size.
float text_width(std::string_view s, float size, bool semibold = false);
// The first line of a text, cut at whole UTF-8 sequences so that it and a closing "…" fit `width` as
// `measure` reckons; a text that fits on one line comes back whole.
std::string cut_to_width(std::string_view s, float width,
                         const std::function<float(std::string_view)>& measure);

}  // namespace ortval::rahmen