/*
 * Runs one modal chooser whose entire state lives in an app::FileChooser that several dialogs can
 * share. A request resets that state, stores a mode word and the asker's tag, and lists the
 * folder. In each frame draw_file_chooser turns clicks and typing into changes of that state and
 * sends a confirmed name through confirm_chooser, which checks it and may raise the replace
 * question first. The chosen path is returned to the caller of draw_file_chooser and not stored
 * here; take_picked_file and take_picked_files read it from `picked`, so it has to be put there
 * before the asking dialog can collect it by its tag.
 */
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"

#include <imgui.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/dateisystem/ordner.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::dateiwahl {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;

// ImGui shows nothing of a label from "##" on, so the title is drawn inside the window. Looking
// up, opening and beginning the popup must use this same id.
constexpr const char* chooser_id = "##dateiwahl";

// The ending is given without its dot: "Plan.PDF" matches "pdf" because position 4 holds the dot
// and the last three letters agree. Only A to Z are folded, so umlauts of different case do not
// match.
bool ends_with_ascii_ci(const std::string& name, const std::string& ending) {
  // Something must stand before the dot, so ".pdf" fails for "pdf" (4 <= 3 + 1). The size test
  // also has to come first, since the unsigned index would wrap on a shorter name.
  if (name.size() <= ending.size() + 1 || name[name.size() - ending.size() - 1] != '.') return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(name[name.size() - ending.size() + i]) != lower(ending[i])) return false;
  }
  return true;
}

// An absolute name wins over the folder and is returned as typed. A relative one is resolved as
// text only, without following links: "/plan/a" and "../x.pdf" give "/plan/x.pdf".
std::string joined(const std::string& folder, const std::string& name) {
  if (name.starts_with("/")) return name;
  return (fs::path(folder) / name).lexically_normal().string();
}

using Purpose = app::FileChooser::Purpose;

// A dialog's request keeps its mode in the format word; "ersetzen" is a save whose existing file, held in
// `picked` while the chooser is open, awaits the answer to the replace question; "neu" is a save whose
// writer never replaces a file, so an existing name is refused at once rather than asked about.
constexpr std::string_view save_word = "speichern", replace_word = "ersetzen", folder_word = "ordner",
                           several_word = "mehrere", new_word = "neu";

// The purpose is tested as well because the format word is a mode only for pick_file; with another
// purpose it is whatever the opener passed.
bool asks_replace(const app::FileChooser& c) {
  return c.purpose == Purpose::pick_file && c.format == replace_word;
}

// The replace word counts as a save too, so the mode does not change while the question is on
// show.
bool saves(const app::FileChooser& c) {
  return c.purpose == Purpose::save_project ||
         (c.purpose == Purpose::pick_file &&
          (c.format == save_word || c.format == replace_word || c.format == new_word));
}

// Goes back to the plain save word, since confirm_chooser raises the question for that mode alone.
// `picked` must be emptied with it, or the existing file would pass for an answer once the chooser
// closes. Without a pending question nothing changes, so a real answer in `picked` survives the
// call.
void drop_replace_question(app::FileChooser& c) {
  if (!asks_replace(c)) return;
  c.picked.reset();
  c.format = save_word;
}

std::string file_name_of(const std::string& path) {
  return fs::path(path).filename().string();
}

// The answer to a request for several files travels in `picked` one path per line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    // The minimum turns "not found" into the end of the text. For "/a\n/b" the ends are 2 and 5,
    // then start becomes 6 and the loop stops; empty lines are skipped.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

std::optional<std::string> check_local_path(const std::string& path) {
  return dateien::check_local_path(path);
}

std::optional<std::string> check_local_regular_file(const std::string& path) {
  // A refused path returns here, before any file system call is made on it.
  if (auto refused = check_local_path(path)) return refused;
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link to a regular file fails the S_ISREG test
  // below; stat would follow it.
  if (::lstat(path.c_str(), &st) != 0) return grundlage::system_error_text(errno);
  if (!S_ISREG(st.st_mode)) return "Datei zu groß oder kein reguläres Dokument.";
  return std::nullopt;
}

void open_file_chooser(app::FileChooser& c, app::FileChooser::Purpose purpose, std::string title,
                       std::vector<app::ChooserFilter> filters, std::string format, std::string folder,
                       std::string name) {
  // Everything from the former request goes, including its tag, its problem and an answer nobody
  // collected. The arguments are taken by value, so they stay intact even if they were copied from
  // `c`.
  c = app::FileChooser{};
  c.open = true;
  c.purpose = purpose;
  c.title = std::move(title);
  c.filters = std::move(filters);
  c.format = std::move(format);
  std::error_code ec;
  // A refused folder falls back to the working folder just as an empty one does. With `ec` a
  // failing current_path yields an empty path instead of throwing.
  if (folder.empty() || check_local_path(folder)) folder = fs::current_path(ec).string();
  c.folder = fs::path(folder).lexically_normal().string();
  // lexically_normal keeps a trailing slash, and the parent of "/a/b/" is "/a/b", so going up
  // would stay in place. The size test keeps the root "/" whole.
  if (c.folder.size() > 1 && c.folder.back() == '/') c.folder.pop_back();
  c.name = std::move(name);
  // Has to come last, because the listing depends on the folder, the filters and the format word.
  refresh_chooser(c);
}

namespace {

// A chooser for a command's file or folder; `word` names the mode, the command knows its answer by `tag`.
void ask_in_mode(app::FileChooser& c, std::string_view word, std::string tag, std::string title,
                 std::vector<app::ChooserFilter> filters, std::string folder, std::string name) {
  open_file_chooser(c,
                    Purpose::pick_file,
                    std::move(title),
                    std::move(filters),
                    std::string(word),
                    std::move(folder),
                    std::move(name));
  // Set after opening, since open_file_chooser resets the whole state and would wipe the tag.
  c.tag = std::move(tag);
}

}  // namespace

void ask_for_file(app::FileChooser& c, std::string tag, std::string title,
                  std::vector<app::ChooserFilter> filters, std::string folder) {
  // The empty word matches none of the mode words, which chooser_mode reads as opening one file.
  ask_in_mode(c, "", std::move(tag), std::move(title), std::move(filters), std::move(folder), "");
}

void ask_for_files(app::FileChooser& c, std::string tag, std::string title,
                   std::vector<app::ChooserFilter> filters, std::string folder) {
  ask_in_mode(c, several_word, std::move(tag), std::move(title), std::move(filters), std::move(folder), "");
}

// Without a quote the whole field is one name, blanks included. With quotes only the closed pairs
// count: "a.jpg" x "b.jpg" "c yields a.jpg and b.jpg, dropping the loose x and the unclosed rest.
std::vector<std::string> marked_names(const app::FileChooser& c) {
  std::vector<std::string> out;
  auto add = [&](std::string name) {
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  };
  if (c.name.find('"') == std::string::npos) {
    add(c.name);
    return out;
  }
  for (std::size_t open = c.name.find('"'); open != std::string::npos;) {
    const std::size_t close = c.name.find('"', open + 1);
    if (close == std::string::npos) break;
    add(c.name.substr(open + 1, close - open - 1));
    open = c.name.find('"', close + 1);
  }
  return out;
}

// Rewrites the field in quoted form whatever was there: a.jpg typed bare and a click on b.jpg give
// "a.jpg" "b.jpg". Text outside the quotes is lost, and a newly marked name goes to the end.
void toggle_marked_name(app::FileChooser& c, const std::string& name) {
  auto names = marked_names(c);
  // A quote or line break cannot be held in the field's list.
  if (name.find_first_of("\"\n") != std::string::npos) return;
  if (auto it = std::find(names.begin(), names.end(), name); it != names.end())
    names.erase(it);
  else
    names.push_back(name);
  c.name.clear();
  for (const std::string& n : names) c.name += (c.name.empty() ? "\"" : " \"") + n + "\"";
}

void ask_for_save_file(app::FileChooser& c, std::string tag, std::string title,
                       std::vector<app::ChooserFilter> filters, std::string folder, std::string name) {
  ask_in_mode(
      c, save_word, std::move(tag), std::move(title), std::move(filters), std::move(folder), std::move(name));
}

void ask_for_new_file(app::FileChooser& c, std::string tag, std::string title,
                      std::vector<app::ChooserFilter> filters, std::string folder, std::string name) {
  ask_in_mode(
      c, new_word, std::move(tag), std::move(title), std::move(filters), std::move(folder), std::move(name));
}

void ask_for_folder(app::FileChooser& c, std::string tag, std::string title, std::string folder) {
  // No filters are needed, as files are not listed in this mode. The empty name means that the
  // folder on show is the choice until a sub-folder is marked.
  ask_in_mode(c, folder_word, std::move(tag), std::move(title), {}, std::move(folder), "");
}

// For project purposes the format word is ignored. An unknown word falls through to opening one
// file.
ChooserMode chooser_mode(const app::FileChooser& c) {
  if (c.purpose != Purpose::pick_file)
    return c.purpose == Purpose::save_project ? ChooserMode::save_file : ChooserMode::open_file;
  if (c.format == folder_word) return ChooserMode::folder;
  if (c.format == several_word) return ChooserMode::open_files;
  return saves(c) ? ChooserMode::save_file : ChooserMode::open_file;
}

std::optional<std::string> replace_question(const app::FileChooser& c) {
  return asks_replace(c) ? c.picked : std::nullopt;
}

bool chooser_answered(const app::FileChooser& c, std::string_view tag) {
  // A cancelled request fails on the empty `picked`. A chooser closed during the replace question
  // is ruled out too, because `picked` then holds the file asked about and not an answer. The tag
  // keeps one dialog from taking another's answer.
  return !c.open && c.purpose == Purpose::pick_file && !asks_replace(c) && c.tag == tag && c.picked;
}

std::optional<std::string> take_picked_file(app::FileChooser& c, std::string_view tag) {
  if (!chooser_answered(c, tag)) return std::nullopt;
  auto path = std::move(c.picked);
  // A moved-from optional still counts as set, so without the reset the same request would be
  // answered again with a hollow string.
  c.picked.reset();
  return path;
}

std::optional<std::vector<std::string>> take_picked_files(app::FileChooser& c, std::string_view tag) {
  // The format word outlives the closing of the chooser, so the mode can still be tested. Testing
  // it first leaves an answer to another kind of request uncollected instead of consuming it.
  if (chooser_mode(c) != ChooserMode::open_files) return std::nullopt;
  auto text = take_picked_file(c, tag);
  if (!text) return std::nullopt;
  return split_lines(*text);
}

namespace {

SaveDialog save_dialog_of(app::FileChooser& c, std::string tag, std::string title, std::string folder,
                          bool replaces) {
  // The chooser is held by reference and must outlive the returned function. Tag, title and folder
  // are the function's own copies and are copied again for each request, so it can be called
  // repeatedly.
  return [&c, tag = std::move(tag), title = std::move(title), folder = std::move(folder), replaces](
             std::string_view filter,
             std::string_view extension,
             std::string_view name) -> std::optional<std::string> {
    // Collecting comes before asking: a new request would reset the chooser and lose the answer
    // that this run came for.
    if (auto path = take_picked_file(c, tag)) return path;
    if (c.open) return std::nullopt;  // another dialog's question is on show
    std::string proposed(name);
    const std::string ending(extension);
    // With "pdf", "Plan" becomes "Plan.pdf" and "Plan.v2" becomes "Plan.v2.pdf", while "Plan.PDF"
    // stays as it is.
    if (!ending.empty() && !ends_with_ascii_ci(proposed, ending)) proposed += "." + ending;
    (replaces ? ask_for_save_file : ask_for_new_file)(
        c, tag, title, {{std::string(filter), {ending}}}, folder, std::move(proposed));
    return std::nullopt;
  };
}

}  // namespace

SaveDialog chooser_save_dialog(app::FileChooser& c, std::string tag, std::string title, std::string folder) {
  return save_dialog_of(c, std::move(tag), std::move(title), std::move(folder), true);
}

SaveDialog chooser_new_file_dialog(app::FileChooser& c, std::string tag, std::string title,
                                   std::string folder) {
  return save_dialog_of(c, std::move(tag), std::move(title), std::move(folder), false);
}

FolderDialog chooser_folder_dialog(app::FileChooser& c, std::string tag, std::string folder) {
  return [&c, tag = std::move(tag), folder = std::move(folder)](
             std::string_view title) -> std::optional<std::string> {
    if (auto path = take_picked_file(c, tag)) return path;
    // Asks only while the chooser is closed, so a request on show, whether its own or another
    // dialog's, is not reset.
    if (!c.open) ask_for_folder(c, tag, std::string(title), folder);
    return std::nullopt;
  };
}

bool filter_takes(const app::ChooserFilter& f, const std::string& name) {
  // A filter without endings takes no file, since any_of over an empty list is false.
  return std::any_of(
      f.endings.begin(), f.endings.end(), [&](const std::string& e) { return ends_with_ascii_ci(name, e); });
}

void refresh_chooser(app::FileChooser& c) {
  c.entries.clear();
  // A message set before a refresh is lost, so callers that want to report something must set
  // `problem` afterwards.
  c.problem.reset();
  auto listed = plattform::list_folder(c.folder);
  if (!listed) {
    c.problem = "Der Ordner kann nicht gelesen werden. " + listed.error();
    return;
  }
  // An index beyond the list, which includes the case of no filters, means that files of every
  // ending are shown.
  const app::ChooserFilter* filter = c.filter < c.filters.size() ? &c.filters[c.filter] : nullptr;
  for (auto& e : *listed) {
    // Hidden names include the writers' own intermediate files.
    if (e.name.starts_with(".")) continue;
    if (!e.directory && chooser_mode(c) == ChooserMode::folder) continue;
    // Folders pass whatever the filter says, or the user could not walk through them.
    if (e.directory || !filter || filter_takes(*filter, e.name)) c.entries.push_back({e.name, e.directory});
  }
  std::sort(c.entries.begin(), c.entries.end(), [](const app::ChooserEntry& a, const app::ChooserEntry& b) {
    // Names compare byte by byte, so "Zaun" comes before "anbau".
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
}

void enter_chooser_folder(app::FileChooser& c, const std::string& name) {
  // A whole path works here as well, since joined returns it unchanged. The parent of "/" is "/"
  // itself, so going up ends at the root.
  c.folder = name == ".." ? fs::path(c.folder).parent_path().string() : joined(c.folder, name);
  if (c.folder.empty()) c.folder = "/";
  refresh_chooser(c);
}

// Checks and builds the answer without changing the chooser; the outcome is stored or shown by
// confirm_chooser.
grundlage::Result<std::string> chooser_choice(const app::FileChooser& c) {
  if (chooser_mode(c) == ChooserMode::folder) {
    const std::string path = c.name.empty() ? c.folder : joined(c.folder, c.name);
    if (auto refused = check_local_path(path)) return fail(*refused);
    auto info = plattform::file_info(path);
    if (!info || !info->directory) return fail("Der Ordner ist nicht vorhanden.");
    return path;
  }
  if (chooser_mode(c) == ChooserMode::open_files) {
    const auto names = marked_names(c);
    if (names.empty()) return fail("Bitte einen Dateinamen angeben.");
    std::string paths;
    for (const std::string& name : names) {
      const std::string path = joined(c.folder, name);
      // A line break separates the paths in the answer, so a path containing one would be split
      // into two wrong ones.
      if (path.find('\n') != std::string::npos) return fail("Die Datei ist nicht vorhanden.");
      if (auto refused = check_local_path(path)) return fail(*refused);
      auto info = plattform::file_info(path);
      // One missing name or folder rejects the whole choice, so a partial list is not handed back.
      if (!info || info->directory) return fail("Die Datei ist nicht vorhanden.");
      paths += (paths.empty() ? "" : "\n") + path;
    }
    return paths;
  }
  if (c.name.empty()) return fail("Bitte einen Dateinamen angeben.");
  std::string path = joined(c.folder, c.name);
  if (auto refused = check_local_path(path)) return fail(*refused);
  auto info = plattform::file_info(path);
  // Opening requires the file to exist; from here on a save may name a file that does not exist
  // yet.
  if (!saves(c)) {
    if (!info || info->directory) return fail("Die Datei ist nicht vorhanden.");
    return path;
  }
  if (info && info->directory) return fail("Bitte einen Dateinamen angeben.");
  // Any extension already present is kept, so "Plan.txt" stays under a "pdf" filter while "Plan"
  // becomes "Plan.pdf". The path can therefore differ from the one looked up above, and
  // confirm_chooser looks it up anew.
  if (fs::path(path).extension().empty() && c.filter < c.filters.size() &&
      !c.filters[c.filter].endings.empty())
    path += "." + c.filters[c.filter].endings.front();
  return path;
}

std::optional<std::string> confirm_chooser(app::FileChooser& c) {
  // A pending question is withdrawn first, so confirming again raises it afresh for the name now
  // in the field.
  drop_replace_question(c);
  const bool folder_choice = chooser_mode(c) == ChooserMode::folder;
  // A folder choice takes the typed folder as its answer instead of entering it, and a quoted list
  // of files cannot name a folder to enter.
  if (!folder_choice && c.name.find('"') == std::string::npos) {
    const std::string whole = joined(c.folder, c.name);
    auto info = plattform::file_info(whole);
    // An empty name joins to the folder on show, which would be entered again and hide the request
    // for a file name. check_local_path returns a refusal, so the negation means that the path is
    // accepted.
    if (!c.name.empty() && info && info->directory && !check_local_path(whole)) {
      c.name.clear();
      enter_chooser_folder(c, whole);
      return std::nullopt;
    }
  }
  auto r = chooser_choice(c);
  if (!r) {
    c.problem = r.error().text;
    return std::nullopt;
  }
  // A project save does not come in here and gets its path back even when the file exists.
  if (c.purpose == Purpose::pick_file && saves(c)) {
    if (auto info = plattform::file_info(*r); info && !info->directory) {
      if (c.format == new_word) {
        c.problem = "Datei ist bereits vorhanden. Einen neuen Namen wählen.";
        return std::nullopt;
      }
      c.problem.reset();
      // Path and mode word change together: the question is read from both. Returning nothing
      // keeps the chooser open for the answer.
      c.picked = *r;
      c.format = replace_word;
      return std::nullopt;
    }
  }
  return *r;
}

std::optional<std::string> answer_replace_question(app::FileChooser& c, bool replace) {
  // The path must be copied out first, since dropping the question empties `picked`.
  auto path = replace_question(c);
  drop_replace_question(c);
  if (!replace) return std::nullopt;
  return path;
}

std::optional<std::string> draw_file_chooser(app::FileChooser& c) {
  if (!c.open) return std::nullopt;
  std::optional<std::string> chosen;
  // The popup follows `c.open`: a request made anywhere sets the flag, and the next drawing opens
  // the window.
  if (!ImGui::IsPopupOpen(chooser_id)) ImGui::OpenPopup(chooser_id);
  ImVec2 display = ImGui::GetIO().DisplaySize;
  // Leaves 20 pixels on each side of a small display: 700 wide gives 660, while 800 gives the full
  // 720. The pivot of one half below centres the window.
  ImGui::SetNextWindowSize(ImVec2(std::min(720.0f, display.x - 40), std::min(520.0f, display.y - 40)));
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (ImGui::BeginPopupModal(
          chooser_id, nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::TextUnformatted(c.title.c_str());
    ImGui::TextDisabled("%s", c.folder.c_str());
    if (!c.filters.empty()) {
      ImGui::SetNextItemWidth(320);
      // refresh_chooser accepts an index past the end, so it is capped here. The list is not empty
      // at this point, so size() - 1 cannot wrap.
      const char* current = c.filters[std::min(c.filter, c.filters.size() - 1)].label.c_str();
      if (look::begin_combo("Dateityp", current)) {
        for (std::size_t i = 0; i < c.filters.size(); ++i) {
          ImGui::PushID(int(i));
          if (look::selectable(c.filters[i].label.c_str(), i == c.filter)) {
            c.filter = i;
            refresh_chooser(c);
          }
          ImGui::PopID();
        }
        ImGui::EndCombo();
      }
    }
    // Keeps three rows and 4 pixels free under the list for the name field, a message and the
    // buttons.
    float list_height = ImGui::GetContentRegionAvail().y - 3 * ImGui::GetFrameHeightWithSpacing() - 4;
    // Entering a folder rebuilds `c.entries`, so a click on one is only noted as a copy here and
    // carried out after the loop over the entries.
    std::optional<std::string> enter;
    if (ImGui::BeginChild("##eintraege", ImVec2(0, std::max(list_height, 60.0f)), true)) {
      if (c.folder != "/" && look::selectable("[..]", false, ImGuiSelectableFlags_AllowDoubleClick))
        enter = "..";
      for (const app::ChooserEntry& e : c.entries) {
        ImGui::PushID(e.name.c_str());
        std::string label = e.folder ? "[" + e.name + "]" : e.name;
        const bool folder_choice = chooser_mode(c) == ChooserMode::folder;
        const bool several = chooser_mode(c) == ChooserMode::open_files;
        const auto names = several ? marked_names(c) : std::vector<std::string>{};
        const bool marked = several
                                ? !e.folder && std::find(names.begin(), names.end(), e.name) != names.end()
                                : (folder_choice || !e.folder) && e.name == c.name;
        if (look::selectable(label.c_str(), marked, ImGuiSelectableFlags_AllowDoubleClick)) {
          const bool twice = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
          // One click enters a folder, except in a folder choice, where the first click marks it
          // and a double click enters it.
          if (e.folder && (!folder_choice || twice)) {
            enter = e.name;
          } else if (several) {
            // The first click of a double click toggled the file: the second marks it again if need be and
            // confirms the choice.
            if (!twice || !marked) toggle_marked_name(c, e.name);
            if (twice) chosen = confirm_chooser(c);
          } else {
            // Clicking the same file again keeps the question; another name makes it pointless.
            if (c.name != e.name) drop_replace_question(c);
            c.name = e.name;  // a folder choice marks the sub-folder; the button takes it
            if (twice) chosen = confirm_chooser(c);
          }
        }
        ImGui::PopID();
      }
    }
    // ImGui wants EndChild even when BeginChild returned false, unlike EndPopup below.
    ImGui::EndChild();
    if (enter) {
      // The marked name belongs to the folder being left. Double-clicking "sub" in "/x" would
      // otherwise leave "sub" in the field, and the choice would become "/x/sub/sub".
      if (chooser_mode(c) == ChooserMode::folder) c.name.clear();
      enter_chooser_folder(c, *enter);
    }
    char buf[4096];
    std::snprintf(buf, sizeof buf, "%s", c.name.c_str());
    ImGui::SetNextItemWidth(-1);
    // The name is typed at once: the field takes the keys when the chooser opens, its text selected.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    bool typed_enter = look::input_text(
        "##pfad", buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    // Compared before the field's text is stored, as the change could not be seen afterwards.
    if (c.name != buf) drop_replace_question(c);  // the question was about the name before
    c.name = buf;
    if (c.problem) ImGui::TextColored(look::vec4(look::warning_red), "%s", c.problem->c_str());
    // While the question is on show the confirm button is absent and Enter in the field is
    // ignored, so only "Ersetzen" hands the file over.
    if (const auto asked = replace_question(c)) {
      // Asked in place of the button row, so that the list and the name stay in view.
      const std::string question =
          "Die Datei „" + file_name_of(*asked) + "“ ist bereits vorhanden. Ersetzen?";
      ImGui::TextUnformatted(question.c_str());
      if (look::button("Ersetzen")) chosen = answer_replace_question(c, true);
      ImGui::SameLine();
      // Escape answers just the question here; the chooser stays open and a further Escape cancels
      // it.
      if (look::button("Nicht ersetzen") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
        answer_replace_question(c, false);
    } else {
      const ChooserMode mode = chooser_mode(c);
      const char* confirm = mode == ChooserMode::save_file ? "Speichern"
                            : mode == ChooserMode::folder  ? "Ordner wählen"
                                                           : "Öffnen";
      if (look::button(confirm) || typed_enter) chosen = confirm_chooser(c);
      ImGui::SameLine();
      // Cancelling leaves `picked` empty, so chooser_answered stays false for the asking dialog.
      if (look::button("Abbrechen") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
        c.open = false;
    }
    if (chosen) c.open = false;
    // Must run between begin and end of the popup, where it is the current one.
    if (!c.open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  } else {
    // ImGui no longer shows the popup, which counts as a cancel; otherwise the next frame would
    // open it again.
    c.open = false;
  }
  return chosen;
}

}  // namespace ortval::dateiwahl
