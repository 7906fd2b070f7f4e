#include "ortval-plan/src/programm/kontrolle/szenen/einstieg.hpp"

#include "ortval-plan/src/programm/kontrolle/szenen/alltag.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/anschluss.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/architektur.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/blatt.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/entwurf.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/werkstatt.hpp"

namespace ortval::kontrolle {

CheckRunHooks with_entry_hooks(CheckRunHooks hooks) {
  if (!hooks.entry.sheet_scenario) hooks.entry.sheet_scenario = run_sheet_scenario;
  if (!hooks.entry.architecture_scenario) hooks.entry.architecture_scenario = run_architecture_scenario;
  if (!hooks.entry.junction_run) hooks.entry.junction_run = run_junction_assistant;
  if (!hooks.entry.design_run) hooks.entry.design_run = run_design_check;
  if (!hooks.entry.everyday_run) hooks.entry.everyday_run = run_everyday;
  if (!hooks.entry.workshop_run) hooks.entry.workshop_run = run_workshop;
  return hooks;
}

}  // namespace ortval::kontrolle
