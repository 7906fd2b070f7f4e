/*
 * Runs a modal ImGui dialog for opening a file, saving one or picking a folder, with all state in
 * a FileChooser owned by the caller. open_file_chooser resets that state and lists the start
 * folder, and draw_file_chooser then has to be called each frame. Confirming or cancelling goes
 * through close_file_chooser, which stores an answer that take_chooser_answer hands out once to
 * the holder of the matching tag. The answer is a nested optional: the outer one says whether
 * there is an answer yet, and an empty inner one means cancelled.
 */
#include "ortval-study/src/ui/dialogs/file_chooser.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/dateisystem/ordner.hpp"
#include "imgui.h"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace fs = std::filesystem;
using grundlage::fail;
using study::DialogKind;
using study::FileChooser;
using Mode = study::FileChooser::Mode;

namespace {

constexpr const char* chooser_id = "##study-chooser";

const char* tr(bool it, const char* de, const char* itv) {
  return it ? itv : de;
}

// The error_code overload keeps the filesystem call from throwing, so a folder that can't be
// examined counts as none.
bool is_folder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec) && !ec;
}

// An absolute name replaces the folder altogether. Normalising works on the text alone: "/a/b"
// with "../c" gives "/a/c" without touching the disk.
std::string joined(const std::string& folder, const std::string& name) {
  if (fs::path(name).is_absolute()) return fs::path(name).lexically_normal().string();
  return (fs::path(folder) / name).lexically_normal().string();
}

bool takes(const FileChooser& c, const std::string& name) {
  if (c.extensions.empty()) return true;
  const std::string ext = fs::path(name).extension().string();
  // The list holds extensions without the dot, and case matters. The size test rules out an empty
  // extension, on which substr(1) would throw, and a bare dot.
  return ext.size() > 1 &&
         std::ranges::find(c.extensions, std::string_view(ext).substr(1)) != c.extensions.end();
}

// The local test of the path dialogs (two leading slashes or backslashes, a "://" or a network mount).
bool local(const std::string& path) {
  if (path.starts_with("\\\\") || path.find("://") != std::string::npos) return false;
  return plattform::is_local_path(path);
}

// Records the rectangle of the item drawn last, so it must follow its widget directly, before
// anything else is drawn.
void note(FileChooser& c, std::string id) {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  c.items.emplace_back(std::move(id), study::Rect{a.x, a.y, b.x - a.x, b.y - a.y});
}

}  // namespace

// Turns a dialog kind and its current path into the chooser's settings. Text that isn't valid
// UTF-8 is treated as no path at all, and an empty folder leaves the choice to open_file_chooser.
std::optional<ChooserRequest> dialog_file_request(DialogKind kind, std::string_view current, bool it) {
  ChooserRequest r;
  r.title = std::string(study::dialog_title(kind, it ? records::Lang::it : records::Lang::de));
  const bool text = grundlage::text::valid_utf8(current);
  const fs::path path = text ? fs::path(std::string(current)) : fs::path();
  if (text && !current.empty()) r.folder = path.parent_path().string();
  switch (kind) {
    case DialogKind::save_project:
      // Saving needs a name to propose. A path that ends in a slash has no file name, so no
      // request is made and choose_dialog_file reports a cancelled choice.
      if (!text || path.filename().empty()) return std::nullopt;
      r.mode = Mode::save_file;
      r.filter_name = "ORTVAL.kelvora";
      r.extensions = {"ortvalbp"};
      r.name = path.filename().string();
      break;
    case DialogKind::load_weather:
    case DialogKind::load_acoustics:
      r.mode = Mode::open_file;
      r.filter_name = "CSV";
      r.extensions = {"csv"};
      break;
    case DialogKind::open_vapris_result:
      r.mode = Mode::open_file;
      r.filter_name = "Vapris";
      r.extensions = {"json"};
      break;
    case DialogKind::export_report:
      r.mode = Mode::pick_folder;
      r.title = tr(it, "Zielordner für neuen Unterordner", "Cartella di destinazione");
      r.new_subfolder = true;
      break;
    default:
      r.mode = Mode::open_file;
      r.filter_name = "ORTVAL";
      r.extensions = {"ortvalbp", "oplan", "json"};
      break;
  }
  return r;
}

void open_file_chooser(FileChooser& c, std::string tag, ChooserRequest r) {
  // Starting from a fresh state drops any answer, entries or message of an earlier use.
  c = FileChooser{};
  c.open = true;
  c.tag = std::move(tag);
  c.mode = r.mode;
  c.title = std::move(r.title);
  c.filter_name = std::move(r.filter_name);
  c.extensions = std::move(r.extensions);
  c.new_subfolder = r.new_subfolder;
  c.name = std::move(r.name);
  std::string folder = r.folder;
  // Falls back from the requested folder to the study home and then to the working directory, so
  // the dialog doesn't start in a missing folder.
  if (!is_folder(folder) || !local(folder)) folder = study::study_home_folder();
  if (!is_folder(folder)) {
    std::error_code ec;
    folder = fs::current_path(ec).string();
  }
  c.folder = fs::absolute(fs::path(folder)).lexically_normal().string();
  // The parent of "/a/b/" is "/a/b", so with a trailing slash the first step up would stay in
  // place. The length test keeps the root itself.
  if (c.folder.size() > 1 && c.folder.back() == '/') c.folder.pop_back();
  refresh_chooser(c);
}

void choose_dialog_file(FileChooser& c, DialogKind kind, std::string_view current, bool it) {
  if (auto request = dialog_file_request(kind, current, it)) {
    open_file_chooser(c, std::string(study::dialog_chooser_tag), std::move(*request));
    return;
  }
  c = FileChooser{};
  c.tag = std::string(study::dialog_chooser_tag);
  // Sets the outer optional with an empty inner one, so the caller sees a cancelled dialog on its
  // next take_chooser_answer without one having opened.
  c.answer = std::optional<std::string>();
}

// Gives nothing while the dialog is open, when the tag belongs to someone else, or when the answer
// was already taken.
std::optional<std::optional<std::string>> take_chooser_answer(FileChooser& c, std::string_view tag) {
  if (c.open || c.tag != tag || !c.answer) return std::nullopt;
  auto answer = std::move(c.answer);
  // Moving from an optional leaves it engaged, so without the reset the next call would hand out a
  // second answer.
  c.answer.reset();
  return answer;
}

// Rebuilds the list from c.folder and clears the old message. If the folder can't be read, the
// list stays empty and the message says why.
void refresh_chooser(FileChooser& c) {
  c.entries.clear();
  c.problem.clear();
  auto listed = plattform::list_folder(c.folder);
  if (!listed) {
    c.problem = "Ordner nicht lesbar / Cartella non leggibile · " + listed.error();
    return;
  }
  for (auto& e : *listed) {
    // Hidden names include the writers' own intermediate files.
    if (e.name.starts_with(".")) continue;
    // Folders are listed in every mode, since they are the way to navigate. Files appear only when
    // a file is wanted and its extension fits.
    if (e.directory || (c.mode != Mode::pick_folder && takes(c, e.name)))
      c.entries.push_back({std::move(e.name), e.directory});
  }
  std::ranges::sort(c.entries, [](const FileChooser::Entry& a, const FileChooser::Entry& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
}

// Accepts "..", a listed name or an absolute path, which joined lets replace the current folder.
void enter_chooser_folder(FileChooser& c, const std::string& name) {
  c.folder = name == ".." ? fs::path(c.folder).parent_path().string() : joined(c.folder, name);
  if (c.folder.empty()) c.folder = "/";
  refresh_chooser(c);
}

// Checks the current name against the mode and returns the full path or a message to show. An
// empty name stands for the folder itself, which only a folder pick accepts.
grundlage::Result<std::string> chooser_choice(const FileChooser& c) {
  const std::string typed = std::string(grundlage::text::trim_white_space(c.name));
  std::string path = typed.empty() ? c.folder : joined(c.folder, typed);
  if (!local(path) || typed.starts_with("//") || typed.starts_with("\\\\") ||
      typed.find("://") != std::string::npos)
    return fail("Lokaler Pfad / Percorso locale");
  auto info = plattform::file_info(path);
  switch (c.mode) {
    case Mode::open_file:
      if (typed.empty() || !info || info->directory) return fail("Datei fehlt / File assente");
      return path;
    case Mode::save_file:
      if (typed.empty() || (info && info->directory)) return fail("Dateiname fehlt / Nome file assente");
      // Adds the first extension only when none was typed: "haus" becomes "haus.ortvalbp", while
      // "haus.txt" stays as it is.
      if (fs::path(path).extension().empty() && !c.extensions.empty()) path += "." + c.extensions.front();
      return path;
    case Mode::pick_folder:
      if (!info || !info->directory) return fail("Ordner fehlt / Cartella assente");
      // Only composes the name of the new subfolder from the current UTC time; the folder isn't
      // created here.
      if (c.new_subfolder) path = (fs::path(path) / ("ORTVAL-" + store::utc_timestamp_text())).string();
      return path;
  }
  return fail("Lokaler Pfad / Percorso locale");
}

// Always leaves an answer behind. Passing nullopt stores an empty inner optional, which means
// cancelled.
void close_file_chooser(FileChooser& c, std::optional<std::string> chosen) {
  c.open = false;
  c.answer = std::move(chosen);
}

void draw_file_chooser(FileChooser& c, bool it) {
  if (!c.open) return;
  // The rectangles describe the current frame only and are collected again while drawing.
  c.items.clear();
  if (!ImGui::IsPopupOpen(chooser_id)) ImGui::OpenPopup(chooser_id);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Leaves 20 pixels free on each side where possible: a 600 × 400 display gives 560 × 360. The
  // lower bound is applied last, so the window never gets smaller than 320 × 300.
  const float w = std::max(std::min(720.f, display.x - 40), 320.f),
              h = std::max(std::min(520.f, display.y - 40), 300.f);
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20, 18));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 14);
  if (!ImGui::BeginPopupModal(chooser_id,
                              nullptr,
                              ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                  ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
    // When BeginPopupModal returns false, EndPopup must not be called, but the two style variables
    // still have to be popped.
    ImGui::PopStyleVar(2);
    return;
  }
  std::optional<std::string> chosen;
  bool cancel = false;
  ImGui::PushFont(title_font());
  ImGui::TextUnformatted(c.title.c_str());
  ImGui::PopFont();
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(muted));
  ImGui::TextUnformatted(c.folder.c_str());
  if (!c.filter_name.empty()) {
    std::string filter = c.filter_name + " (";
    for (std::size_t i = 0; i < c.extensions.size(); ++i) filter += (i ? ", *." : "*.") + c.extensions[i];
    ImGui::TextUnformatted((filter + ")").c_str());
  }
  ImGui::PopStyleColor();
  // Reserves three rows and 30 pixels below the list for the name field, a message and the
  // buttons.
  const float list_h = ImGui::GetContentRegionAvail().y - 3 * ImGui::GetFrameHeightWithSpacing() - 30;
  // Entering is postponed until after the loop, because it rebuilds c.entries while the loop still
  // refers to them.
  std::optional<std::string> enter;
  ImGui::BeginChild("##entries", ImVec2(0, std::max(list_h, 60.f)), true);
  if (c.folder != "/") {
    if (ImGui::Selectable("..", false)) enter = "..";
    note(c, "chooser-up");
  }
  for (const FileChooser::Entry& e : c.entries) {
    ImGui::PushID(e.name.c_str());
    const std::string label = e.folder ? e.name + "/" : e.name;
    if (ImGui::Selectable(
            label.c_str(), !e.folder && e.name == c.name, ImGuiSelectableFlags_AllowDoubleClick)) {
      if (e.folder) {
        enter = e.name;
      } else {
        c.name = e.name;
        // The first click puts the name in the field and the second confirms it through the same
        // check as the button.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
          if (auto r = chooser_choice(c))
            chosen = *r;
          else
            c.problem = r.error().text;
        }
      }
    }
    note(c, "entry:" + e.name);
    ImGui::PopID();
  }
  ImGui::EndChild();
  if (enter) {
    enter_chooser_folder(c, *enter);
    // A subfolder name typed for the old folder would otherwise be appended to the new one.
    if (c.mode == Mode::pick_folder) c.name.clear();
  }
  char buf[4096];
  // Names are edited in a fixed buffer, so anything beyond 4095 bytes is cut off.
  std::snprintf(buf, sizeof buf, "%s", c.name.c_str());
  ImGui::SetNextItemWidth(-1);
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  const char* hint =
      c.mode == Mode::pick_folder ? tr(it, "Unterordner", "Sottocartella") : tr(it, "Dateiname", "Nome file");
  const bool typed_enter =
      ImGui::InputTextWithHint("##chooser-name",
                               hint,
                               buf,
                               sizeof buf,
                               ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
  note(c, "chooser-name");
  // Copied back in each frame, not only on Enter, because the buttons and the list read c.name
  // too.
  c.name = buf;
  if (!c.problem.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(warning_text));
    ImGui::TextUnformatted(c.problem.c_str());
    ImGui::PopStyleColor();
  }
  const char* confirm = c.mode == Mode::save_file     ? tr(it, "Speichern", "Salva")
                        : c.mode == Mode::pick_folder ? tr(it, "Ordner wählen", "Scegli cartella")
                                                      : tr(it, "Öffnen", "Apri");
  const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
  ImGui::PushStyleColor(ImGuiCol_Button, ImGui::ColorConvertU32ToFloat4(accent));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
  const bool accept = ImGui::Button(confirm, ImVec2(half, 34));
  ImGui::PopStyleColor(2);
  note(c, "chooser-accept");
  ImGui::SameLine();
  cancel = ImGui::Button(tr(it, "Abbrechen", "Annulla"), ImVec2(half, 34));
  note(c, "chooser-cancel");
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) cancel = true;
  // Skipped when a double click has already chosen a file or the dialog is being cancelled.
  if (!chosen && !cancel && (accept || typed_enter)) {
    const std::string typed = std::string(grundlage::text::trim_white_space(c.name));
    const std::string whole = typed.empty() ? std::string() : joined(c.folder, typed);
    // A typed folder is entered rather than chosen, except by a folder pick's own button.
    if (!whole.empty() && is_folder(whole) && local(whole) && !(c.mode == Mode::pick_folder && accept)) {
      // The name is now part of the folder; if kept, "sub" would next be looked up as "sub/sub".
      c.name.clear();
      enter_chooser_folder(c, whole);
    } else if (auto r = chooser_choice(c)) {
      chosen = *r;
    } else {
      c.problem = r.error().text;
    }
  }
  if (chosen || cancel) {
    // Cancelling wins over a choice made in the same frame. c.open becomes false, so the next
    // frame returns at the top and doesn't open the popup again.
    close_file_chooser(c, cancel ? std::nullopt : chosen);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
  ImGui::PopStyleVar(2);
}

}  // namespace studie::ui
