#pragma once
// The dialog bodies of the frame beyond the path dialogs: start, new project, project name, search and
// help; and the full-width button row they share.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

inline constexpr const char* text_project_name = "Projektname / Nome";

// A full-width button row 37 points high, its rect noted under the id for pointer input.
bool row_button(study::StudyState& s, const char* id, std::string_view label, std::string_view icon,
                float width, bool primary);
void warning_note(std::string_view text);

grundlage::Result<void> show_open_project_body(study::StudyState& s, float width);
grundlage::Result<void> show_new_project_body(study::StudyState& s, float width);
grundlage::Result<void> show_project_data_body(study::StudyState& s, float width);
grundlage::Result<void> show_search_body(study::StudyState& s, float width, bool opened);
grundlage::Result<void> show_help_body(study::StudyState& s, float width);

// The new-project dialog's line "zones · floor area m²".
std::string new_project_zone_text(const study::StudyState& s);

// The frame's keyboard shortcuts, which help lists as they are.
struct Shortcut {
  char key;  // with Ctrl; 0 for Escape
  const char* keys;
  const char* de;
  const char* it;
};
std::span<const Shortcut> frame_shortcuts();

// The search rows the text finds, in their order: id, icon and label, and where the row leads.
struct SearchRow {
  std::string id, icon, label;
  std::function<grundlage::Result<void>(study::StudyState&)> target;
};
std::vector<SearchRow> search_rows(const study::StudyState& s, std::string_view text);

}  // namespace studie::ui
