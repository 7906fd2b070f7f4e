#pragma once
// The four stations of the window tour that show the sources window on wall 122 of the sample house:
// opened, an assumption previewed, assumption and confirmation committed and shown as history, and a
// measurement about to be taken over into the plan.
#include <functional>
#include <optional>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/window.hpp"

namespace ortval::aufnahme {

// Stations 44 to 47; `slot` is the editor's sources window, `last_part` the part it remembers. Station 44
// sets the tour's fixed view through `fixed_view` once the sample house is installed.
grundlage::Result<void> run_sources_tour_station(
    app::EditorState& editor, const app::WindowCalls& calls, std::optional<SourcesWindow>& slot,
    std::optional<gebaeude::Item>& last_part, int station,
    const std::function<void(app::EditorState&)>& fixed_view = {});

}  // namespace ortval::aufnahme