#include "ortval-plan/src/kontrolle_szenen/einstieg.hpp"

#include "ortval-plan/src/kontrolle_szenen/architektur.hpp"
#include "ortval-plan/src/kontrolle_szenen/blatt.hpp"
#include "ortval-plan/src/studio_fenster/fenster.hpp"

namespace ortval::kontrolle {

CheckRunHooks with_entry_hooks(CheckRunHooks hooks) {
  if (!hooks.entry.sheet_scenario) hooks.entry.sheet_scenario = run_sheet_scenario;
  if (!hooks.entry.architecture_scenario) hooks.entry.architecture_scenario = run_architecture_scenario;
  // The detail editor's orders as the window holds them; the local assistant's queue is not handed on
  // here, so "--parallel" still ends where its detail order would be queued.
  if (!hooks.detail_work)
    hooks.detail_work = [](app::EditorState& s) -> detail_ui::DetailWork* {
      studio_fenster::HeldWindows& held = studio_fenster::held_windows(s);
      if (!held.detail) held.detail.emplace();
      return &*held.detail;
    };
  return hooks;
}

}  // namespace ortval::kontrolle
