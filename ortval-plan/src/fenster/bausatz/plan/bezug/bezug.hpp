#pragma once
// The menu button "Bezug" of a measure line: it opens the reference menu of the dimensions typed at a point.
#include <functional>
#include <string_view>

namespace ortval::plan {

// "Bezug aktiv" while a reference is set, else "Bezug".
std::string_view reference_menu_label(bool reference_set);

// A menu button, or a sub-menu entry inside a menu; drawn disabled with its menu when not enabled. The menu
// shows `menu`, which receives the values the caller hands it. True while the menu is open.
bool show_reference_menu_button(bool enabled, bool reference_set, const std::function<void()>& menu);

}  // namespace ortval::plan