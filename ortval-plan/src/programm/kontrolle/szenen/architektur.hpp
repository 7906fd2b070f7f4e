#pragma once
// The architecture scenario ("--architektur"): one picture per architectural workspace of the editor, the
// project copies, packages and plan-book files written on the way into the run folder below
// "Test/Architektur".
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::kontrolle {

inline constexpr std::array<std::string_view, 24> architecture_stage_names = {
    "Grundriss",   "Raumbuch", "Massbindung", "Typen",     "Umbau",    "Dach",     "Referenzen", "Treppe",
    "Anschluesse", "Netz",     "Planbuch",    "Kosten",    "Gelaende", "Freiform", "Trassen",    "Buero",
    "Zonen",       "Waerme",   "Sonne",       "Stroemung", "Sprache",  "Folgen",   "Hilfe",      "Baustelle"};

// The seven items of the conversion project "Umbau · Atelier": an 8 m × 5 m outline, two inner walls and a
// door in the front wall.
app::Items conversion_items();
// The type panel as the scenario fills it: the new type "Hoffenster" 1050 × 1450 mm at sill 900 mm; every
// row but item 49's assigned below 3000 mm width, and a local exception below the new width too.
void fill_courtyard_window_type(app::ProjectView& state);
// The example house as the scenario starts its stages: reset, in the floor plan with its section line,
// item 21 selected, counted as saved.
grundlage::Result<void> reset_scenario_house(app::EditorState& state, const app::WindowCalls& calls);

// A model without building bodies gets those derived from its storeys, checked alone and against the
// model before they are stored; the landing stairs stay. A model with bodies keeps them. A refused check
// changes nothing.
grundlage::Result<void> store_derived_bodies(app::Document& state);

// The junction values the scenario changes: window 21's sill (55 mm, 5°), window 20 on a concrete core at
// 115 mm recess, window 60 in wood fibre at 135 mm.
struct JunctionChange {
  std::uint32_t window{};
  void (*change)(detail::Spec&){};
};
std::vector<JunctionChange> scenario_junction_changes();
// Each change on the window's stored values, checked against its wall and opening and stored in the model;
// the windows stored, in that order. A window no storey holds is left out.
std::vector<std::uint32_t> change_junction_values(app::Document& state);

// Action 7's sill series: the workshop's sill order with window 21 as template, the scenario's twelve
// windows marked (those of the active storey stay), joint 15 mm, over-insulation 35 mm, outer recess 145 mm,
// reveal and lintel adjusted, started from the direct input; a refusal stays as the workshop's message.
void start_sill_series(app::EditorState& state, studio::Shell& shell);

// Synthetic prices for one element: the first quantity row not counted in pieces names the element; its
// rows that are not counted in pieces get "Synthetischer Übungspreis" in EUR of 2026-12-12 at 88, 102, 116 …
// in list order. Nothing when every row counts pieces.
void add_synthetic_prices(const std::vector<raeume::kosten::Quantity>& rows, raeume::kosten::Costs& prices);

// The site has no terrain, variants, earthworks, datum or free-form mesh.
bool site_is_empty(const gelaende::Site& site);

// The two routed nodes of the duct exercise on the open services networks: a supply-air source at the west
// wall and an outlet of 160 m³/h at the east wall, the route between them checked and its variants computed
// in the route view. The failing step's message.
grundlage::Result<void> route_duct_exercise(app::EditorState& state, studio::Shell& shell);

// The handover exercise on the example plan book: the plan book opened and closed again, then
// `hand_over_twice`.
void run_site_handover_exercise(app::EditorState& state, studio::Shell& shell);
// On the model's plan book: door target and date set, a check topic about door 13, the plan book issued and
// handed over with the sample reply registered; then door 13 moved by 10 cm in the live list and the plan
// book issued and handed over again. The site window shows the second package with the reply meant for
// the first, or the first failure as its error ("Mustertür fehlt." without door 13).
void hand_over_twice(app::EditorState& state, studio::Shell& shell);

// One frame of the scenario.
void run_architecture_scenario(app::EditorState& state, studio::Shell& shell, CheckRunBlock& run,
                               const std::filesystem::path& base);

}  // namespace ortval::kontrolle
