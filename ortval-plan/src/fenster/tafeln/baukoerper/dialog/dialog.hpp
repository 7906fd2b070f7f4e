#pragma once
// The building-body window: a working copy of the project's bodies and landing stairs edited in place,
// the body's outline, cuts, heights and roof settings, sketches in the plan preview, the landing-stair
// window opened on the same working copy, and adopting all of it as one journal step.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/planbild/koerpervorschau.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/turn_window.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImDrawList;
struct ImVec2;

namespace ortval::baukoerper {

struct BodyDialog {
  Volumes working, baseline;
  std::optional<projekt::Book> preview;  // the model when the window opened
  gebaeude::Items preview_items;
  std::size_t selected_body{};  // not below the body count: none
  std::size_t selected_corner{};
  std::optional<std::size_t> selected_cut;
  bool confirm_remove = false;
  std::uint8_t drawing{};  // 0 "Ecken", 1 "Neue Kontur", 2 "Aussparung", 3 "Schnitt"
  std::vector<Pt> sketch;
  std::optional<std::pair<Pt, Pt>> section_line;
  std::string message;
  float zoom = 1.0f;
  planbild::PlanPreviewView plan_view;        // fitted on the first display, then kept
  std::optional<std::size_t> dragged_corner;  // the corner that follows the pointer in mode 0
  float plan_ox{}, plan_oy{}, plan_scale{};   // the last frame's plan mapping: origin + scale · point
  std::optional<TurnWindow> turn;             // the landing-stair window on `working` while it is open
};

inline constexpr const char* body_close_refusal = "Bitte den Entwurf übernehmen oder ausdrücklich verwerfen.";

BodyDialog new_building_body_state(const gebaeude::Items& items, const app::Document& editor);
void select_body(BodyDialog& dialog, std::size_t index);
bool building_body_draft_pending(const BodyDialog& dialog);
std::optional<std::string> adopt_building_bodies(BodyDialog& dialog, app::EditorState& editor);

// A fresh state from the model with the landing-stair window open on it; refused while edits are pending.
std::optional<std::string> open_building_body_dialog(std::optional<BodyDialog>& dialog,
                                                     app::EditorState& editor, bool example);

// The active storey's slab outline, else one built from the walls, else an 8 m × 6 m rectangle.
std::vector<Pt> current_body_outline(const gebaeude::Items& items, const app::Document& editor);

// Heading actions: a new body of the kind on the current outline, the example set.
// Appends the body to the working copy and selects it (its transient state reset, scale 1); the new number
// of bodies.
std::size_t append_building_body(BodyDialog& dialog, Body body);
void add_body(BodyDialog& dialog, BodyKind kind, const gebaeude::Items& items, const app::Document& editor);
void load_example_bodies(BodyDialog& dialog, const projekt::Book& model);

// "OK … · UK …" or "Traufe … · First …" from the reference storey's elevation.
std::string body_level_text(const Body& body, const projekt::Book& model);
// "Bezug    ·    EG"; "Projekt-Null" when the level resolves to no storey.
std::string body_reference_text(const Body& body, const projekt::Book& model);

// The area lines under the editor, or the body check's message.
struct BodyAreaTexts {
  std::optional<std::string> error;
  std::string areas, net, walls;
};
BodyAreaTexts body_area_texts(const Body& body);

// Corner and cut editing of the selected body.
void previous_corner(BodyDialog& dialog);
void next_corner(BodyDialog& dialog);
void remove_selected_corner(BodyDialog& dialog);
void insert_corner_on_next_edge(BodyDialog& dialog);
void copy_selected_body(BodyDialog& dialog);
void press_remove_body(BodyDialog& dialog);
// True when the cut's opening belongs to a landing stair.
bool cut_owned_by_stair(const Volumes& volumes, const Cut& cut);

// Turns the finished sketch into the selected body's outline, a new cut, or the section line.
std::optional<std::string> apply_body_sketch(BodyDialog& dialog);

// One body in plan at origin + scale · point.
void paint_body_plan(ImDrawList* painter, const Body& body, float ox, float oy, float scale, bool highlight,
                     bool fill);

// "Baukörper", the count, "L- / U-Treppe" (only while nothing is pending), the three "+ " buttons, the
// example while there are no bodies, and the close button; the presses set the two flags.
void show_body_heading(BodyDialog& dialog, app::EditorState& editor, const gebaeude::Items& items,
                       bool& turn_flag, bool& close_flag);
// The drop-down "freier_baukoerper_auswahl"; a choice selects the body.
void show_body_selector(BodyDialog& dialog, const projekt::Book& model);
// "Ecken", "Neue Kontur", "Aussparung", "Schnitt", then "Schließen", "Abbrechen" and "Einpassen".
void show_body_sketch_tools(BodyDialog& dialog, bool enabled);
// The tool row, the plan of every body with the sketch clicks, and the section A–A below it.
void show_plan_preview(BodyDialog& dialog, ImVec2 size, const projekt::Book& model);
// The editor column of the selected body, or the hint for the first body.
void show_building_body_dialog(BodyDialog& dialog, app::Document& editor);
// The entries of "bauform_bezug" (gebaeude::body_reference_pick_list); a choice keeps the body's absolute
// height. True when the reference changed.
bool reference_choices(Body& body, const projekt::Book& model);
// "Übernehmen", then "Entwurf verwerfen" while edits are pending, else "Schließen".
void show_adopt_buttons(BodyDialog& dialog, bool& adopt, bool& discard, bool& close);

// What the window asks of the editor frame in one frame.
struct BodyWindowFlags {
  bool turn_tool = false, discard = false, close = false, adopt = false;
};

// The whole window content for one frame.
BodyWindowFlags show_body_window(BodyDialog& dialog, app::EditorState& editor);

// The frame's handling of the flags after drawing: true while the window stays open.
bool handle_body_window_flags(std::optional<BodyDialog>& dialog, app::EditorState& editor,
                              const BodyWindowFlags& flags);

// The landing-stair window's requests: discard, close, adopt through a fresh state; true while it stays open.
bool handle_turn_window_requests(std::optional<BodyDialog>& dialog, app::EditorState& editor,
                                 const TurnWindowRequests& requests, const Turn& before_frame);

}  // namespace ortval::baukoerper
