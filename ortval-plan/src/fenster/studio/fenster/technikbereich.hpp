#pragma once
// The services workspace: the plan view of lights and air outlets with their circuits and air systems, the
// side panel of the kind in focus, and the editor's decision when the work is adopted into the plan.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/tafeln/technik/dialog/view.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

struct Shell;

struct ServicesWorkspace {
  technik::ServicesViewState view;
  technik::ServicesWorkState work;
  std::size_t storey{};                // the active storey the work was taken from
  std::string project_uid;             // of the project the work was taken from
  std::vector<std::string> item_refs;  // the identity of each item of the storey's list, in list order
};

// The work still stands on the plan it was taken from: same project, same active storey, the identities of
// the storey's items, the storey's list and the project's services nodes unchanged.
bool services_preview_matches(const ServicesWorkspace& w, const app::Document& state);

// The open preview no longer stands on the plan it was taken from: another storey is active, or the plan
// changed since. The notice then offers the way back to the preview's storey and the discard.
struct PreviewNotice {
  std::string heading;  // "Offene Technikvorschau · {storey}"
  std::string text;
  bool elsewhere{};  // the preview lies on another storey
};
std::optional<PreviewNotice> services_preview_notice(const ServicesWorkspace& w, const app::Document& state);

// While the work holds no change of its own: the active storey's list and the project's services nodes
// become both the adopted and the working pair.
void sync_services_work(ServicesWorkspace& w, const app::Document& state);

// The project document with the working services nodes, the working list checked as the storey's and within
// the house; refused when the plan moved on, or when a node has lost its light or outlet.
grundlage::Result<projekt::Book> apply_services_preview(const ServicesWorkspace& w,
                                                        const app::Document& state);

// "Übernehmen": the working list and nodes into the plan as one undoable step. Refused, with nothing
// changed, when the plan moved on since the work began (another storey, an edit, an undo).
std::optional<std::string> adopt_services_work(ServicesWorkspace& w, app::EditorState& state);

// The services card's "CSV-Liste": asks for the file, "{project file stem}-Technik.csv" proposed; once the
// chooser answered, take_services_list_file (every frame of the workspace) writes every storey's lights and
// air outlets there, and the status line reports where it went or why not.
void save_services_list(app::EditorState& state);
void take_services_list_file(app::EditorState& state);

// The workspace right of `left`, from `top` to `bottom`, one frame.
void show_services_workspace(app::EditorState& state, Shell& shell, ServicesWorkspace& w, float left,
                             float top, float bottom);

}  // namespace ortval::studio
