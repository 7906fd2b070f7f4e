/*
 * Defines the editor state's defaulted special members and tells which file on disk a document
 * belongs to. project_file_path asks saved_project_file first, so the import source counts only
 * while no project file is bound.
 */
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {

EditorState::EditorState() = default;
EditorState::EditorState(const EditorState&) = default;
EditorState::EditorState(EditorState&&) = default;
EditorState& EditorState::operator=(const EditorState&) = default;
EditorState& EditorState::operator=(EditorState&&) noexcept = default;
EditorState::~EditorState() = default;

// A bound file with an empty path counts as none, so a returned path is never empty.
std::optional<std::string> saved_project_file(const Document& document) {
  if (document.current_file && !document.current_file->path.empty()) return document.current_file->path;
  return std::nullopt;
}

std::optional<std::string> project_file_path(const Document& document) {
  if (auto saved = saved_project_file(document)) return saved;
  if (document.import_source && !document.import_source->empty()) return document.import_source;
  return std::nullopt;
}

}  // namespace ortval::app
