#pragma once
// The window "Maßbindungen": a small plan of the active storey in which the reference A and the follower
// B are picked, the side panel for mode, features, target and dimension line, the storey's bindings, and
// the checked outcome before it is accepted. The editor frame opens it and consumes its requests.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/dienste/bindungen/entwurf/pending.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::bindungen {

struct BindingsWindow {
  std::optional<BindingSnapshot> snapshot;
  PreviewCache cache;
  PendingBinding pending;
  NextPick next = NextPick::a;
  std::string status;
  bool accept_requested = false;
  bool close_requested = false;  // "Verwerfen" and "Schließen"
};

// The window on the plan as it is now.
BindingsWindow open_bindings_window(const Items& working, const projekt::Book& model);

// The bindings whose reference item lies on the active storey.
std::vector<const Link*> active_storey_bindings(const Items& working, const projekt::Book& model);

// "Geändert   W-01   W-02", "Bauteile unverändert" or "7 Bauteile geändert".
std::string change_summary(const BindingPreview& preview);

// The sample shortcut "Flur  1,50 → 1,60 m": offered when walls 7 and 8 of the sample house are in place.
bool sample_shortcut_offered(const Items& working);
void take_sample_shortcut(BindingsWindow& w, const projekt::Book& model);

// The right end of the header row: "Schließen" sets `close`; the sample shortcut, when offered, sets the
// pending binding and makes B the next pick.
void draw_bindings_header_actions(bool& close, const Items& working, PendingBinding& pending, NextPick& next,
                                  const projekt::Book& model);

// "B03 · #12 → #40   ·   Fest   ·   1,250 m": the distance modes with the present distance (0 when it cannot
// be measured), the direction modes without one.
std::string binding_list_label(const Link& link, const Items& items);
// One row per listed binding with its label; a click loads the binding, "Fortsetzen" continues its chain
// from B.
void show_binding_list_rows(const std::vector<const Link*>& listed, const Items& working,
                            const projekt::Book& model, PendingBinding& pending, NextPick& next);

// The status message alone; else the preview's message with "Der Plan bleibt unverändert."; else
// "Geprüft   ·   B03   ·   Fest" ("Wird entfernt", "Unverändert") with the note on the joint adoption.
void binding_status_card(const std::string& status, const grundlage::Result<BindingPreview>& preview,
                         bool possible, BindingMode mode, bool remove);

// The status card in the left (width − 302) points, the two buttons on the right.
void bindings_bottom_row(float width, const PendingBinding& pending, const std::string& status,
                         const grundlage::Result<BindingPreview>& preview, bool possible,
                         const PendingBinding& at_start, bool& accept, bool& close);

// The window's contents for one frame.
void show_bindings_window(BindingsWindow& w, const Items& working, const projekt::Book& model);

// The editor's accept: the plan unchanged since opening, the preview built again, "Noch keine Änderung."
// when it changes nothing, else committed as one journal step. A message goes to the window's status.
bool accept_bindings_window(BindingsWindow& w, app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::bindungen
