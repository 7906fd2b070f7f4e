#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/offene_arbeit.hpp"

#include <imgui.h>

#include <filesystem>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/gebaeude/sicherung/question.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

namespace fs = std::filesystem;
using Kind = app::OpenSource::Kind;
using Purpose = app::FileChooser::Purpose;

constexpr const char* question_id = "##ungespeichert";

// Both paths name one existing file; a path that cannot be made canonical names no file.
bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ea, eb;
  auto ca = fs::canonical(a, ea), cb = fs::canonical(b, eb);
  return !ea && !eb && ca == cb;
}

bool lists_media_originals(const projekt::Book& model) {
  for (const auto& study : model.media)
    if (study && (!study->hashes.empty() || !study->data.captures.empty())) return true;
  return false;
}

// Where the chooser starts: beside the open file, the imported file or the last project.
std::string chooser_folder(const app::EditorState& s) {
  if (s.document.current_file) return fs::path(s.document.current_file->path).parent_path().string();
  if (s.document.import_source) return fs::path(*s.document.import_source).parent_path().string();
  if (s.session.last_project_path) return fs::path(*s.session.last_project_path).parent_path().string();
  return {};
}

// The save chooser's title says what it writes: the project itself, or a copy in another format.
std::string save_chooser_title(std::string_view format) {
  if (format == "json") return "JSON-Kopie exportieren";
  if (format == "dxf") return "DXF exportieren";
  if (format == "svg") return "SVG exportieren";
  return "Projekt speichern";
}

// A copy in another format is asked for as any dialog's file to write, so that the chooser asks before it
// replaces an existing file; its tag names the format.
constexpr std::string_view copy_tag_start = "projektkopie-";

std::optional<std::string> copy_format(std::string_view tag) {
  if (!tag.starts_with(copy_tag_start)) return std::nullopt;
  return std::string(tag.substr(copy_tag_start.size()));
}

bool ctrl_key(char key, bool shift) {
  const ImGuiIO& io = ImGui::GetIO();
  return io.KeyCtrl && io.KeyShift == shift && !io.KeyAlt && ImGui::IsKeyPressed(key, false);
}

}  // namespace

bool is_plan_file_path(const std::string& path) {
  return fs::path(path).extension() == ".oplan";
}

void choose_project_to_open(app::EditorState& s) {
  dateiwahl::open_file_chooser(s.session.file_chooser,
                               Purpose::open_project,
                               "Projekt öffnen",
                               {{"ORTVAL.plan und frühere Projekte", {"oplan", "json"}},
                                {"ORTVAL.plan", {"oplan"}},
                                {"Projekt importieren", {"json"}}},
                               "",
                               chooser_folder(s),
                               "");
}

void request_project_open(app::EditorState& s, ShellParts shell, app::OpenSource request) {
  // One open at a time: a request that waits for its answer, or a file still being read, drops the new one.
  // Closing the window still goes on, so that a long read never holds the window open.
  if (s.session.pending_open || (background_open_running(*shell.window) && request.kind != Kind::close))
    return;
  s.session.opened_from_start_window = s.session.start_dialog.open;
  s.session.start_dialog.open = false;
  if (!dateien::has_unsaved_work(s) && !has_open_drafts(s, shell)) {
    if (auto r = carry_out_open_request(s, shell, request, false); !r)
      app::show_status_notice(s, r.error().text, 1);
    return;
  }
  s.session.pending_open = std::move(request);
  s.session.unsaved_changes_dialog = true;
}

void restore_latest_work_state(app::EditorState& s, ShellParts shell) {
  if (s.session.latest_local_save)
    request_project_open(s, shell, {Kind::work_state_file, *s.session.latest_local_save});
}

grundlage::Result<void> carry_out_open_request(app::EditorState& s, ShellParts shell,
                                               const app::OpenSource& request, bool keep) {
  // A newer open replaces one still reading.
  cancel_background_open(*shell.window);
  // Only a plan file goes to the worker, and only one large enough to take longer than a frame.
  if (request.kind == Kind::project_file && !shell.window->work_state_folder.empty() &&
      is_plan_file_path(request.path) && is_large_plan_file(request.path)) {
    auto started = start_background_open(s, *shell.window, request, keep);
    if (!started) return std::unexpected(started.error());
    shell.window->background_open = std::move(*started);
    return {};
  }
  auto r = dateien::open_project_file(s, shell.window_calls(), request, keep);
  // Only a background open reads a saved view; every other open restores without one.
  if (r && request.kind != Kind::close) app::restore_project_view(s, shell.window_calls(), std::nullopt);
  if (r) shell.hooks().project_left(s);
  if (r && request.kind == Kind::close) {
    s.session.closing = true;
    plattform::fenster::request_close();
  }
  return r;
}

bool request_window_close(app::EditorState& s, ShellParts shell) {
  if (s.session.closing) return true;
  // A check run ends its own window: nobody is there to answer the question, and nothing is kept.
  if (shell.hooks().run_closing()) return s.session.closing = true;
  // A chooser left open would hide the question; a save the question asked for is given up with it.
  if (s.session.file_chooser.open && !s.session.pending_open) s.session.file_chooser.open = false;
  request_project_open(s, shell, app::OpenSource{Kind::close, {}});
  return s.session.closing;
}

bool save_project_in_format(app::EditorState& s, ShellParts shell, std::string_view format) {
  if (format == "oplan" && s.document.current_file)
    return save_project_to_path(s, shell, s.document.current_file->path, "oplan");
  return save_project_as_dialog(s, format);
}

bool save_project_as_dialog(app::EditorState& s, std::string_view format) {
  std::string name = s.document.project_title + (s.document.restored_work_state ? "-Wiederhergestellt" : "");
  std::string word(format);
  if (format != "oplan") {
    dateiwahl::ask_for_save_file(s.session.file_chooser,
                                 std::string(copy_tag_start) + word,
                                 save_chooser_title(format),
                                 {{word, {word}}},
                                 chooser_folder(s),
                                 name + "." + word);
    return false;
  }
  dateiwahl::open_file_chooser(s.session.file_chooser,
                               Purpose::save_project,
                               save_chooser_title(format),
                               {{word, {word}}},
                               word,
                               chooser_folder(s),
                               name + "." + word);
  return false;
}

bool save_project_to_path(app::EditorState& s, ShellParts shell, const std::string& path,
                          std::string_view format) {
  if (s.document.import_source && same_file(*s.document.import_source, path)) {
    app::show_status_notice(s, "Die Importdatei bleibt unverändert. Bitte einen neuen Namen wählen.", 1);
    return false;
  }
  if (format == "json") {
    auto fail = [&](const std::string& text) {
      app::show_status_notice(s, text, 1);
      return false;
    };
    if (fs::path(path).extension() != ".json")
      return fail("Für den JSON-Export bitte die Endung .json verwenden.");
    auto bytes = dateien::encode_project_file(s.document.items, s.document.model);
    if (!bytes) return fail(bytes.error().text);
    if (bytes->size() > dateien::json_project_limit) return fail("Die JSON-Kopie überschreitet 256 MiB.");
    if (auto w = dateien::write_verified_project_copy(path, *bytes, s); !w) return fail(w.error().text);
    app::show_status_notice(
        s,
        (lists_media_originals(s.document.model) ? "JSON mit Metadaten ohne Originalmedien · "
                                                 : "JSON-Kopie exportiert · ") +
            path,
        0);
    return true;
  }
  const bool drafts = dateien::detail_orders_open(s.project_view) || has_open_drafts(s, shell);
  auto saved = dateien::save_project_copy(s, shell.window_calls(), path, format);
  if (!saved) {
    app::show_status_notice(s, saved.error().text, 1);
    return false;
  }
  std::string text = "Gespeichert";
  if (format == "oplan") {
    refresh_quick_start_template(s, *shell.window);
    if (drafts) text = "Nur Modell gespeichert. Entwürfe bleiben getrennt.";
    if (s.document.current_file)
      text += " · Dateirevision " + std::to_string(s.document.current_file->revision.number);
  }
  text += "   " + path;
  // A path that could not be remembered is worth a warning, the save itself stands.
  if (!saved->empty()) text += " · " + *saved;
  app::show_status_notice(s, text, saved->empty() ? 0 : 1);
  return true;
}

namespace {

// Takes the parked request out and, unless the user keeps working, carries it out.
void settle_pending_open(app::EditorState& s, ShellParts shell, OpenAnswer answer) {
  s.session.unsaved_changes_dialog = false;
  app::OpenSource request = std::move(*s.session.pending_open);
  s.session.pending_open.reset();
  if (answer == OpenAnswer::keep_working) return;
  if (auto r = carry_out_open_request(s, shell, request, answer == OpenAnswer::keep_work_state); !r)
    app::show_status_notice(s, r.error().text, 1);
}

}  // namespace

void answer_open_request(app::EditorState& s, ShellParts shell, OpenAnswer answer) {
  if (!s.session.pending_open) {
    s.session.unsaved_changes_dialog = false;
    return;
  }
  if (answer == OpenAnswer::save_first && !save_project_in_format(s, shell, "oplan")) return;
  settle_pending_open(s, shell, answer);
}

void take_chosen_file(app::EditorState& s, ShellParts shell, const std::string& path) {
  switch (s.session.file_chooser.purpose) {
    case Purpose::open_project:
      return request_project_open(s, shell, app::OpenSource{Kind::project_file, path});
    case Purpose::save_project:
      // The question's "save first" asked for this file; once saved, the parked request goes on.
      if (save_project_to_path(s, shell, path, s.session.file_chooser.format) &&
          s.session.unsaved_changes_dialog && s.session.pending_open)
        settle_pending_open(s, shell, OpenAnswer::save_first);
      return;
    case Purpose::pick_file:
      if (auto format = copy_format(s.session.file_chooser.tag)) {
        save_project_to_path(s, shell, path, *format);
        return;
      }
      s.session.file_chooser.picked = path;
      return;
  }
}

void handle_file_keys(app::EditorState& s, ShellParts shell) {
  if (s.session.file_chooser.open || s.session.unsaved_changes_dialog || ImGui::GetIO().WantTextInput) return;
  if (ctrl_key('N', false)) request_project_open(s, shell, app::OpenSource{Kind::blank, {}});
  if (ctrl_key('O', false)) choose_project_to_open(s);
  if (ctrl_key('S', false)) save_project_in_format(s, shell, "oplan");
  if (ctrl_key('S', true)) save_project_as_dialog(s, "oplan");
}

namespace {

OpenAnswer open_answer(gebaeude::UnsavedChoice choice) {
  switch (choice) {
    case gebaeude::UnsavedChoice::keep_working:
      return OpenAnswer::keep_working;
    case gebaeude::UnsavedChoice::discard:
      return OpenAnswer::discard;
    case gebaeude::UnsavedChoice::save_model:
      return OpenAnswer::save_first;
    case gebaeude::UnsavedChoice::keep_work_state:
      return OpenAnswer::keep_work_state;
  }
  return OpenAnswer::keep_working;
}

}  // namespace

bool open_previews_exist(const app::ProjectView& s) {
  return s.open_proposal || s.stair_design || s.pending_storey_inputs || s.services_preview_open;
}

void draw_file_chooser_in_modal(app::EditorState& s, ShellParts shell) {
  if (!s.session.file_chooser.open) return;
  shell.window->chooser_hosted_frame = ImGui::GetFrameCount();
  if (auto path = dateiwahl::draw_file_chooser(s.session.file_chooser)) take_chosen_file(s, shell, *path);
}

void draw_file_dialogs(app::EditorState& s, ShellParts shell) {
  if (s.session.file_chooser.open) {
    // The frame level runs before the windows: a modal that drew the chooser last frame draws it again.
    if (shell.window->chooser_hosted_frame >= ImGui::GetFrameCount() - 1) return;
    if (auto path = dateiwahl::draw_file_chooser(s.session.file_chooser)) take_chosen_file(s, shell, *path);
    return;  // the question waits behind the chooser of a save it asked for
  }
  if (!s.session.unsaved_changes_dialog) return;
  if (!s.session.pending_open) {
    s.session.unsaved_changes_dialog = false;
    return;
  }
  if (!ImGui::IsPopupOpen(question_id)) ImGui::OpenPopup(question_id);
  ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(520, 0));
  std::optional<OpenAnswer> answer;
  if (ImGui::BeginPopupModal(
          question_id, nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
    const gebaeude::UnsavedContext context{dateien::detail_orders_open(s.project_view),
                                           open_previews_exist(s.project_view),
                                           has_open_drafts(s, shell)};
    std::optional<gebaeude::UnsavedChoice> choice;
    gebaeude::show_unsaved_changes_dialog(*s.session.pending_open, s, context, choice);
    // Escape and a click beside the question keep working, as "Weiterarbeiten" does. Where the press
    // landed decides: once it has made one of the buttons active, the toolkit no longer counts the question
    // as hovered, and each answer would be taken for a click beside it.
    const ImVec2 at = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
    const ImVec2 min = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const bool inside = at.x >= min.x && at.y >= min.y && at.x < min.x + size.x && at.y < min.y + size.y;
    const bool clicked_beside =
        ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsWindowAppearing() && !inside;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) || clicked_beside)
      choice = gebaeude::UnsavedChoice::keep_working;
    if (choice) answer = open_answer(*choice);
    if (answer) {
      answer_open_request(s, shell, *answer);
      // A save that asks for its file reopens the question once the chooser is done.
      if (!s.session.unsaved_changes_dialog || s.session.file_chooser.open) ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
}

}  // namespace ortval::studio
