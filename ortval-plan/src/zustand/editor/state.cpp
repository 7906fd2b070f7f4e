#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {

EditorState::EditorState() = default;
EditorState::EditorState(const EditorState&) = default;
EditorState::EditorState(EditorState&&) = default;
EditorState& EditorState::operator=(const EditorState&) = default;
EditorState& EditorState::operator=(EditorState&&) noexcept = default;
EditorState::~EditorState() = default;

}  // namespace ortval::app
