#pragma once
// "Laserscans" and "Bestand aus Laserscan" as the editor drives them: the scan dialog ended once its job
// adopted a scan state, the as-built window's requests carried out, and the check of an adopted scan state
// opened on the receipt that holds a plan element.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

// The scan dialog's job adopted its scan state: the dialog's remaining jobs are told to stop, its state is
// released and "Aufmaß" opens. "Bestand aus Laserscan" keeps its own work.
void end_scan_dialog_after_adoption(app::EditorState& state, HeldWindows& windows);

// The as-built window's action: 2 shows the element in the plan; 3 shows it and opens its evidence
// ("Quellen am Bauteil"); 1, 2 and 3 end the window, 2 and 3 with the point-cloud window that hosted it.
// True when the window ends.
bool carry_out_asbuilt_action(app::EditorState& state, const app::WindowCalls& calls, HeldWindows& windows,
                              const laserscan::modell::AsBuiltAction& action);

// The first receipt, in stored order, that recorded an item with this id under the element's current identity
// token, with the entry's position among its recorded items; none when no adopted scan state holds it.
struct RecordedElement {
  std::shared_ptr<const laserscan::modell::Receipt> receipt;
  std::size_t position{};
};
std::optional<RecordedElement> find_recorded_element(const app::Document& state, std::uint32_t element);

// The check of an adopted scan state. By element: the first receipt, in stored order, that recorded an item
// with that id under the element's current identity token, checked at that item; its back leads to the
// element's evidence. By index: the receipt `index` places from the newest, at its first item. None when no
// receipt fits. The check of the scan original starts at once (without a project file the window says so).
std::unique_ptr<laserscan::modell::AsBuiltWindow> open_scan_image_check(
    const app::EditorState& state, std::size_t index, bool by_element, std::uint32_t element,
    const laserscan::modell::RepaintAfter& repaint);

}  // namespace ortval::studio
