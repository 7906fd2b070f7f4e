#pragma once
// The accessibility side of the editor's own controls: each control drawn with the toolkit's invisible
// items describes itself here once per frame, gets the focus ring and the pointing hand, and the window
// hands the frame's entries to the desktop's accessibility bus.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Plattform/zugang/zugang.hpp"

namespace ortval::stuecke {

// The marker of a control that is a plain button rather than a selectable element.
struct PlainButton {};
inline constexpr PlainButton plain_button{};
// A selectable element's selected flag, or the plain-button marker.
using ClickableKind = std::variant<bool, PlainButton>;

// Describes the toolkit's last item: records it with its label, kind and state and what happened to it this
// frame (click, double or triple click, focus gained, selection changed); draws the focus ring while it has
// the keyboard focus and sets the pointing hand while it is hovered. Returns `clicked`, or true when an
// assistive reader asked to click this control.
bool describe_clickable(bool clicked, std::string_view label, ClickableKind kind);

// The entries described in the frame drawn last, in drawing order.
std::vector<plattform::zugang::Entry> accessible_entries();
// Entry ids a reader clicked; the next frame's controls of those ids report a click.
void request_accessible_clicks(std::vector<std::string> ids);

}  // namespace ortval::stuecke