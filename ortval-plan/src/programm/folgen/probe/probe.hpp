#pragma once
// The built-in end-to-end check of wall change consequences on the sample house with a garden house:
// proposals accepted and rejected, undo and redo, direct edits, confirmations, a price change, and the
// plan file saved and reopened after each confirmation, with one report folder per step.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/folgen/ansicht/ansicht.hpp"

namespace ortval::folgen {

grundlage::Result<void> add_neighbour_plot(projekt::Book& model, const std::vector<std::uint32_t>& ids);
grundlage::Result<void> build_consequences_test_project(app::EditorState& state, bool garden_house);
grundlage::Result<void> propose_window_move(app::EditorState& state, bool accept);
grundlage::Result<void> move_window_by_tool(app::EditorState& state);
grundlage::Result<void> widen_test_window(app::EditorState& state);
grundlage::Result<void> thicken_test_wall(app::EditorState& state);
grundlage::Result<void> write_step_report(const std::filesystem::path& run, const std::string& name,
                                          const ConsequencesView& view);
grundlage::Result<void> save_and_reopen_check(app::EditorState& state, const std::string& path,
                                              std::uint64_t revision);
std::size_t count_open_consequences(const ConsequencesView& view);
void set_test_rate(std::map<std::string, raeume::kosten::Rate>& rates, const std::string& key, double unit);
std::optional<raeume::kosten::Position> find_masonry_position(const State& state);
std::optional<State> confirmed_state_for(const analyse::folgen::Results& results, const std::string& token);
// The whole run below `test_folder` ("Test/KER-06" of the program's base folder, which must exist).
grundlage::Result<void> run_consequences_test(const std::filesystem::path& test_folder);

}  // namespace ortval::folgen
