#pragma once
// The "Leitungsnetze" panel: a draft copy of the project's network edited in plan, 3D and schema views
// with its own undo steps, and adopted into the project as one change only when the user says so. Saving
// and adopting are requests the editor carries out with its folder chooser and its journal.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/network_site.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/dialog.hpp"
#include "ortval-plan/src/modell/netze/koordination/coordination.hpp"
#include "ortval-plan/src/modell/netze/listen/lists.hpp"
#include "ortval-plan/src/zustand/app/plan_copy.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::netze {

struct NetworkDialogState {
  NetworkEditor editor;  // its network is the draft, its status the message line, `drawing` the draw mode
  Network taken_from;    // the project's network when the panel opened or last adopted
  std::optional<app::PlanCopy>
      snapshot;  // the plan the editor opened the window on; adopting needs it unchanged
  RouteSearchState route;
  CoordinationState coordination;  // the "Trassen" view's memory of the plan its routes were computed on
  bool adopt_requested{};
  bool close_requested{};
  bool discard_asked{};   // "Entwurf verwerfen?" stands in place of the bottom row
  bool save_requested{};  // the editor asks for "Zielordner für das Netzschema" and calls network_draft_files
};

NetworkDialogState open_network_draft_panel(const Network& project_network);

// Points, segments or opening requests differ from the network the draft was taken from.
bool network_draft_changed(const NetworkDialogState& panel);

// "3 Punkte   ·   2 Strecken   ·   4.50 m   ·   1 zu prüfen"
std::string network_count_line(const Network& network, const NetworkCheck& check);

// The draft as the shared action-row pieces read it.
stuecke::NetworkDraftState network_draft_state(const NetworkDialogState& panel);

// Why "Netz übernehmen" is disabled, or nothing when it may be used.
std::optional<std::string> adopt_refusal(const NetworkDialogState& panel);

// "Zurück": the newest undo copy becomes the draft; selection and message are cleared.
bool undo_network_draft(NetworkDialogState& panel);

// "2D-Punkte einlesen": drawn lights and air outlets become bound points of the draft.
void import_draft_terminals(NetworkDialogState& panel, const gebaeude::Items& working,
                            const projekt::Book& model);

// The tool bar's "2D-Punkte einlesen" and "Beispiel".
void show_network_import_buttons(NetworkDialogState& panel, const gebaeude::Items& working,
                                 const projekt::Book& model);

// The "Schema" view: the strand schema list in a scrolling area `height` high; a picked row selects its
// point (taking its medium, strand, storey and height for new points) and returns to the plan.
void show_network_schema_mode(NetworkEditor& editor, const gebaeude::Items& working, float height,
                              const projekt::Book& model);

// "Schema und Listen sichern": the structural check first; a refusal goes to the message line.
void request_network_draft_save(NetworkDialogState& panel);

// The editor's part once a folder was chosen: the lists and the schema to publish under the name
// "Netzentwurf", checked again; nothing when the check refuses (its text is in the message line).
std::optional<std::vector<NamedFile>> network_draft_files(NetworkDialogState& panel,
                                                          const gebaeude::Items& working,
                                                          const projekt::Book& model);
// The published folder's path or the writer's failure text into the message line.
void note_network_draft_saved(NetworkDialogState& panel, const grundlage::Result<std::string>& written);

// "Netz übernehmen": the draft, once it passes the network's own check, with its points, segments, requests
// and counter into the project as one journal step; the panel then counts as unchanged. A refusal goes to
// the message line.
grundlage::Result<void> adopt_network_draft(NetworkDialogState& panel, app::EditorState& state);

// Schema rows.
// "{medium} {strand:02}  ·  {id}  ·  {name}"
std::string schema_point_label(const Node& node);
// "350.0 W" or "350.0 W + 2 offen"
std::string flow_text(const FlowSum& sum, Medium medium);
// The room balance line of one room.
std::string room_balance_line(const std::string& room, const RoomAir& air);
// "{id}    {a} → {b}    {w} × {h} mm    ·    {flow}", the flow read at the downstream end.
std::string schema_link_row(const Link& link, const Network& network, const NetworkCheck& check);

// One point row of the schema list, indented by its depth (at most 12 steps); a click names the point.
void show_schema_point_row(const Node& point, std::uint64_t depth, const NetworkCheck& check,
                           std::optional<std::uint32_t> selection, std::optional<std::uint32_t>& clicked);

// Draws the schema list; returns the point or segment whose row was picked.
std::optional<std::uint32_t> show_network_schema_list(const NetworkCheck& check, const Network& network,
                                                      std::optional<std::uint32_t> selection,
                                                      const std::map<std::string, RoomAir>* balance);

void show_network_tool_bar(NetworkDialogState& panel, const projekt::Book& model,
                           const gebaeude::Items& working);

// The left column beside the network dialog: the schema list in the "Schema" view, else the canvas.
void network_canvas_column(NetworkEditor& editor, const gebaeude::Items& working, const projekt::Book& model,
                           const NetworkCheck& check, float height);

// The whole panel for one frame, `width` wide, the canvas `canvas_height` high.
void show_network_draft_panel(NetworkDialogState& panel, float width, const projekt::Book& model,
                              const gebaeude::Items& working, float canvas_height);

}  // namespace ortval::netze
