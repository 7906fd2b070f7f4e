#pragma once
// Drawing the window "Quellen am Bauteil" once per frame: header with the part choice, the view toggles,
// sketch and values table, the detail of the selected value (state, history, form or preview), the status
// line and the footer bar with its buttons.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/sketch.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/window.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"

namespace ortval::aufnahme {

// The detail orders the detail editor keeps per component, with the language model's proposals.
using DetailProposals = std::map<std::uint32_t, detail_ui::DetailOrder>;

struct SourcesWindowHost {
  // "Eigenschaften und Einzelbelege als CSV und JSON"; none when cancelled.
  std::function<std::optional<std::string>()> choose_report_folder;
  const DetailProposals* detail_proposals{};  // none while the detail editor holds no orders
};

// "Offener KI-Vorschlag   <value> · …" when the detail of the row's part (a door's or window's host wall's
// when it has none of its own) holds a language-model proposal naming the part whose value of the row's
// property differs from the plan's build-up; none otherwise.
std::optional<std::string> open_detail_proposal_note(const aufmass::belege::Basis& row,
                                                     const app::Document& editor,
                                                     const DetailProposals& proposals);

// Inside the editor's window; true when "Zum Plan" or "Zum Aufmaß" was pressed.
bool draw_sources_window(SourcesWindow& window, app::EditorState& editor, const SourcesWindowHost& host);
// The footer bar once per frame: acts on its buttons; `leave` is set by "Zum Aufmaß" / "Zum Plan".
void sources_window_footer(SourcesWindow& window, app::EditorState& editor, bool& leave,
                           const SourcesWindowHost& host);

// The status line's text and colour (RGB).
std::pair<std::string, SketchColour> sources_status_line(const SourcesWindow& window);

// "Bericht …" once the folder is known: the package "Quellen-<number>" written there.
void write_sources_report(SourcesWindow& window, const app::EditorState& editor, const std::string& folder);

}  // namespace ortval::aufnahme