/*
 * Fills the scenario slots of a hook set with lambdas that forward to the scenario functions of
 * this folder. The hook signatures carry no shell, so each lambda captures it and adds it to the
 * arguments the check run passes in.
 */
#include "ortval-plan/src/programm/kontrolle/szenen/einstieg.hpp"

#include "ortval-plan/src/programm/kontrolle/szenen/alltag.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/anschluss.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/architektur.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/blatt.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/entwurf.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/werkstatt.hpp"

namespace ortval::kontrolle {

// The lambdas hold `shell` by reference, so it must outlive the returned hooks and every copy of
// them. The set is taken by value, filled and handed back; a slot that already has a target keeps
// it.
CheckRunHooks with_entry_hooks(CheckRunHooks hooks, studio::Shell& shell) {
  namespace fs = std::filesystem;
  using Args = std::vector<std::string>;
  if (!hooks.entry.sheet_scenario)
    hooks.entry.sheet_scenario = [&shell](app::EditorState& s, CheckRunBlock& run, const fs::path& base) {
      run_sheet_scenario(s, shell, run, base);
    };
  if (!hooks.entry.architecture_scenario)
    hooks.entry.architecture_scenario = [&shell](
                                            app::EditorState& s, CheckRunBlock& run, const fs::path& base) {
      run_architecture_scenario(s, shell, run, base);
    };
  if (!hooks.entry.junction_run)
    hooks.entry.junction_run = [&shell](app::EditorState& s, CheckRunBlock& run, const fs::path& base) {
      run_junction_assistant(s, shell, run, base);
    };
  // The argument list is passed on here because run_design_check tells its two modes apart by
  // "--entwurf-ki" in it.
  if (!hooks.entry.design_run)
    hooks.entry.design_run =
        [&shell](app::EditorState& s, CheckRunBlock& run, const Args& args, const fs::path& base) {
          run_design_check(s, shell, run, args, base);
        };
  if (!hooks.entry.everyday_run)
    hooks.entry.everyday_run =
        [&shell](app::EditorState& s, CheckRunBlock& run, const Args& args, const fs::path& base) {
          run_everyday(s, shell, run, args, base);
        };
  if (!hooks.entry.workshop_run)
    hooks.entry.workshop_run =
        [&shell](app::EditorState& s, CheckRunBlock& run, const Args& args, const fs::path& base) {
          run_workshop(s, shell, run, args, base);
        };
  return hooks;
}

}  // namespace ortval::kontrolle
