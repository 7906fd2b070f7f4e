#pragma once
// The start view "Startfenster": a banner with a line drawing of the example plan, the start actions and a
// search over every command and any element by its number. Choosing does not run anything here: the
// choice is handed back (a command row also becomes the start dialog's selection) and the frame runs it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/einstieg/katalog.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::einstieg {

// The highlighted search result, kept for the query it was moved on.
struct StartViewState {
  std::size_t highlight{};
  std::string highlighted_query;
  bool focus_search = false;  // the action row's "Befehl suchen" puts the cursor into the search field
};

struct StartChoice {
  EditorCommand command;
  std::optional<gebaeude::Pt> point;  // an element hit: the place to show in the floor plan
  friend bool operator==(const StartChoice&, const StartChoice&) = default;
};

struct StartViewOutcome {
  std::optional<StartChoice> choice;
  bool closed = false;
};

// "Projekt starten" with the brand line, the drawing and the close button; true when closed (also by Esc).
bool draw_start_banner();

struct EntryResponse {
  bool clicked = false, hovered = false;
};
// One card: icon, semibold title, subtitle and shortcut badge; a disabled card never reports a click.
EntryResponse draw_command_entry(const CommandCatalogueEntry& entry, std::string_view subtitle,
                                 bool highlighted, bool enabled);

// The search text lives in `state.start_dialog.search`.
StartViewOutcome show_start_view(StartViewState& view, app::EditorState& state);

}  // namespace ortval::einstieg
