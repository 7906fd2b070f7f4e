#pragma once
// Typed lengths and coordinates while drawing, the opening width typed with the door and window tools,
// and the label beside the pointer that says what the next click or Enter will do.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/zustand/app/klick/click.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

using gebaeude::Pt;

inline constexpr std::size_t typed_length_max = 64;

// "=X;Y" absolute, "X;Y" offset from the start (or from (0, 0)), "L<A" length and angle in degrees from
// +X towards +Y, "L" length from the start towards the pointer. Lengths in the syntax of
// parse_length_input.
grundlage::Result<Pt> resolve_typed_point(std::string_view text, std::optional<Pt> start, Pt pointer);

// A typed length between 1 mm and 1000 m.
using kontrolle::parse_opening_width;

// Enter, or a click with typed input: the width of the opening tools, or the typed point for the others.
void commit_typed_input(app::EditorState& state);

// Takes the typed width as the default width of the active opening tool; false when refused.
bool apply_typed_opening_width(app::EditorState& state);

// Text events of the editor frame: pasted text trimmed, nothing while Ctrl is held, only the characters of
// lengths and coordinates, and no start by a letter or blank alone; past 64 bytes the text is refused with a
// notice. True when the text was the input's (taken, or refused as too long), so it acts as nothing else.
bool take_typed_text(app::EditorState& state, std::string_view text, bool pasted, bool ctrl_held);
// The drawing tools that take typed lengths: the fixture tools place by click only.
bool takes_typed_lengths(std::uint8_t tool);
void typed_backspace(app::ProjectView& state);

// What the pointer feedback shows: the point it stands for, the form label (also the new snap label),
// the text beside the pointer and whether it is an error, and whether the preview is painted.
struct PointerFeedback {
  Pt point;
  std::string form_label;
  std::string text;
  bool error = false;
  bool preview = false;
};
PointerFeedback pointer_feedback(const app::EditorState& state);

}  // namespace ortval::studio
