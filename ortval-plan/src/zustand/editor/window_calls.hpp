#pragma once
// What the editor's operations ask of the windows above this layer: the section workspace, the detail work,
// the output workspace, the stair design, the 3D pane and the account order are held by the window layer,
// which hands its calls down with the operation. The base answers as an editor without windows does (a test,
// a self-test, a lower service): it does nothing and reports nothing open.
#include <cstddef>

#include "ortval-plan/src/daten/detail/auftraege.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

class WindowCalls {
 public:
  WindowCalls() = default;
  WindowCalls(const WindowCalls&) = delete;
  WindowCalls& operator=(const WindowCalls&) = delete;
  virtual ~WindowCalls() = default;

  // Whether output settings are being edited in the output workspace (a draft, a proposal or a running
  // output order), which holds the top storey removal back.
  virtual bool output_edit_open() const { return false; }
  // After a storey change: the open detail reviews pruned to the elements the model still holds, handed the
  // state after the change.
  virtual void prune_open_details(EditorState&) const {}
  // Once the building was created or extended: the drawing tool the editor takes up.
  virtual void take_up_drawing_tool(EditorState&) const {}
  // After an undo or redo: the stair design starts again on the storey it was open for.
  virtual void restart_stair_design(EditorState&, std::size_t /*storey*/) const {}
  // The last step of restoring a saved project view: the 3D pane's background scene build, which builds only
  // where the shared GPU state is available.
  virtual void start_scene_build(EditorState&) const {}
  // The open detail work the work-state backup keeps beside the project (none without windows), and its
  // restore into the windows when a work state is opened again.
  virtual detail::auftraege::Snapshot collect_detail_work(const EditorState&) const { return {}; }
  virtual void restore_detail_work(EditorState&, detail::auftraege::Snapshot) const {}
  // After an undo, a redo or a storey switch: the section view opens again through its own command, on the
  // section workspace the windows hold; true when it did (without windows the view only keeps its open flag).
  virtual bool reopen_section_view(EditorState&) const { return false; }
  // A tool switch: the section view's line tool ends its picking (the picked point and the pending line).
  virtual void end_section_picking() const {}
  // Whether the editor's plan order with the outside account awaits its answer (none without windows).
  virtual bool account_order_sent(const EditorState&) const { return false; }
};

}  // namespace ortval::app
