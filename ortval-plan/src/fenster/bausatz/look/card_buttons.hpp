#pragma once
// The few buttons many panels share: the close buttons of panel and card headers, and buttons that stand
// inside an area which may be disabled (view switcher, tool-bar icons, output file commands).
#include <string_view>

namespace ortval::look {

// The detail editor's panel header: 23 × 22; sets `close` on a click and never clears it.
void panel_close_button(bool& close);
// The headers of the site, stair, body and analysis cards: 30 × 29; `close` holds the click of this frame.
void card_close_button(bool& close);
// The room book card: 32 × 30 with the hover text "Schließen"; `close` holds the click of this frame.
void room_book_close_button(bool& close);

// A tool button `width` × 32 with the view's icon and label, selected when it shows the current view; no
// click while disabled.
bool view_switch_button(bool enabled, float width, std::string_view icon, std::string_view label,
                        bool current);
// 32 × 32, icon only, never selected.
bool enabled_icon_button(bool enabled, std::string_view icon);
// A plain choice button of the given width.
bool output_command_button(bool enabled, float width, std::string_view caption);

}  // namespace ortval::look
