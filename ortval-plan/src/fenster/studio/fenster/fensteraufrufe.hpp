#pragma once
// The calls the editor's operations make to the windows the shell holds: handed down by the shell with each
// operation, on the record it draws.
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

struct Shell;

class ShellWindowCalls final : public app::WindowCalls {
 public:
  explicit ShellWindowCalls(Shell& shell) : shell_(shell) {}

  bool output_edit_open() const override;
  void prune_open_details(app::EditorState& state) const override;
  void take_up_drawing_tool(app::EditorState& state) const override;
  void restart_stair_design(app::EditorState& state, std::size_t storey) const override;
  void start_scene_build(app::EditorState& state) const override;
  detail::auftraege::Snapshot collect_detail_work(const app::EditorState& state) const override;
  void restore_detail_work(app::EditorState& state, detail::auftraege::Snapshot tasks) const override;
  bool reopen_section_view(app::EditorState& state) const override;
  void end_section_picking() const override;
  bool account_order_sent(const app::EditorState& state) const override;

 private:
  Shell& shell_;
};

}  // namespace ortval::studio
