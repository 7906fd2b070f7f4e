#pragma once
// The recurring forms of the panel pieces other dialogs draw: the click test, the highlighted apply button,
// the close-or-discard button, the titled card, the language switch, the secondary label and the heading.
// Pieces report clicks through request flags their dialog owns and reads after drawing, in the same frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

struct ImFont;

namespace ortval::stuecke {

using look::Rgb;
inline constexpr Rgb kAccent = look::teal, kSecondary = look::muted, kWarning = look::warning_red,
                     kInk = look::text_navy, kTabSelected = look::pale_teal, kTabText = look::dark_ink,
                     kTabFill = look::white;

// A drag field for a length kept in whole millimetres, shown in the plan's unit (0 mm, 1 cm, from 2 m) with
// 0, 1 or 3 decimals; the value stays within 0 … 5000 mm. True when the stored value changed.
bool plan_length_field(const char* id, std::uint64_t unit, std::uint32_t& mm);

// A flag raised on a click and never cleared by the piece; the dialog resets it.
inline void raise(bool& flag, bool clicked) {
  if (clicked) flag = true;
}

// Form B: the choice button drawn selected, greyed and not clickable unless `enabled`.
bool highlighted_apply_button(std::string_view label, bool enabled, float width = 0);

// Form C: "Verwerfen" while a close would lose something, else "Schließen".
std::string_view close_label(bool would_lose);
bool close_or_discard_button(bool would_lose, float width = 0);
// A choice button without selection and with a fixed label ("Verwerfen", "Abbrechen", "Schließen", …).
bool plain_choice_button(std::string_view label, float width = 0);

// Form D: a title, then the body inside a framed group.
struct CardTitle {
  std::string text;
  float size{14};
  bool semibold{true};  // false: default face in the secondary colour
};
void titled_card(const CardTitle& title, const std::function<void()>& body);
// The framed group alone.
void framed_group(const std::function<void()>& body);

// Form E: "IT" then "DE", bound to one flag (true: Italian); true when the flag changed.
bool language_switch(bool& italian);

// Form F: a short text at 12 points in the secondary colour; counts in plain decimal ("0 Ebenen").
std::string count_text(std::uint64_t n, std::string_view suffix = {});
void secondary_label(std::string_view text);

// A separator with `space` points of empty room above and below it.
void spaced_separator(float space);
// A separator as one item `height` points high, its line across the middle.
void separator_item(float height);

// A tab as a selectable label as wide as its text; an unselected tab takes the tab text colour.
bool plain_tab(const char* label, bool selected);

// Form G: a heading in the "Semi" family at the given size, in the current text colour unless a colour is
// named.
void heading(std::string_view text, float size, std::optional<Rgb> colour = std::nullopt);

// A hint line in the secondary colour at 12 or 13 points, wrapping at the layout's width.
void add_hint_text(std::string_view text, float size = 12);
// The next control on the same row.
void same_line();

// A text at a size and colour in the default face, wrapping at the layout's width.
void coloured_text(std::string_view text, float size, Rgb colour);

// A text in the monospace face at a size and colour, its own line breaks kept and never wrapped: JSON,
// sample lines and figures that line up.
void monospace_text(std::string_view text, float size, Rgb colour);
// The size of the monospace style, where a text names the style and no size.
inline constexpr float kMonospaceSize = 13;
// That face (the default one before the fonts are loaded), for measuring such a text.
ImFont* monospace_face();

// A section under `title`, collapsed at first, that opens to show `text` wrapped.
void collapsible_text(const char* title, std::string_view text);

// The discard question: "Weiter prüfen" clears `question`, "Ja, verwerfen" sets `discard`.
void confirm_discard(bool& question, bool& discard);

}  // namespace ortval::stuecke