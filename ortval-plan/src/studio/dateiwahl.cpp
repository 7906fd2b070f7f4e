/*
 * Runs the modal file chooser for opening and saving. open_file_chooser or ask_for_file fills a
 * FileChooser and reads its folder; draw_file_chooser shows it in each frame while it is open and
 * returns a path in the frame of the choice. Button, Enter and double click all go through
 * chooser_choice, which checks the path; a refusal becomes the problem text and the chooser stays
 * open. take_picked_file hands a picked path to the requester whose tag matches. refresh_chooser
 * rereads the folder on opening, on a filter change and on entering a folder.
 */
#include "ortval-plan/src/studio/dateiwahl.hpp"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/dateisystem/ordner.hpp"

namespace ortval::studio {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;

constexpr const char* chooser_id = "##dateiwahl";

bool ends_with_ascii_ci(const std::string& name, const std::string& ending) {
  // The ending comes without its dot and needs at least one character before the dot: "a.SVG"
  // matches "svg" (5 > 4), ".svg" does not (4 is not above 4). Only A to Z are folded.
  if (name.size() <= ending.size() + 1 || name[name.size() - ending.size() - 1] != '.') return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(name[name.size() - ending.size() + i]) != lower(ending[i])) return false;
  }
  return true;
}

std::string joined(const std::string& folder, const std::string& name) {
  // An absolute name replaces the folder. Otherwise ".." parts are resolved in the text alone:
  // "/a/b" with "../c" gives "/a/c".
  if (name.starts_with("/")) return name;
  return (fs::path(folder) / name).lexically_normal().string();
}

}  // namespace

// Returns the refusal text, so an empty result means accepted and a plain if on the call means
// refused.
std::optional<std::string> check_local_path(const std::string& path) {
  if (!plattform::is_local_path(path)) return "Einen lokalen Ordner oder eine lokale Datei wählen.";
  return std::nullopt;
}

void open_file_chooser(app::FileChooser& c, app::FileChooser::Purpose purpose, std::string title,
                       std::vector<app::ChooserFilter> filters, std::string format, std::string folder,
                       std::string name) {
  // Clears everything from an earlier use, the tag included; ask_for_file therefore sets its tag
  // after this call.
  c = app::FileChooser{};
  c.open = true;
  c.purpose = purpose;
  c.title = std::move(title);
  c.filters = std::move(filters);
  c.format = std::move(format);
  std::error_code ec;
  if (folder.empty() || check_local_path(folder)) folder = fs::current_path(ec).string();
  c.folder = fs::path(folder).lexically_normal().string();
  // parent_path of "/a/b/" is "/a/b", so with the trailing slash going up would stay in place
  // once. The root keeps its slash.
  if (c.folder.size() > 1 && c.folder.back() == '/') c.folder.pop_back();
  c.name = std::move(name);
  refresh_chooser(c);
}

void ask_for_file(app::FileChooser& c, std::string tag, std::string title,
                  std::vector<app::ChooserFilter> filters, std::string folder) {
  open_file_chooser(c,
                    app::FileChooser::Purpose::pick_file,
                    std::move(title),
                    std::move(filters),
                    "",
                    std::move(folder),
                    "");
  c.tag = std::move(tag);
}

std::optional<std::string> take_picked_file(app::FileChooser& c, std::string_view tag) {
  if (c.open || c.purpose != app::FileChooser::Purpose::pick_file || c.tag != tag || !c.picked)
    return std::nullopt;
  auto path = std::move(c.picked);
  // A moved-from optional still counts as set; without the reset the next call would deliver
  // again.
  c.picked.reset();
  return path;
}

bool filter_takes(const app::ChooserFilter& f, const std::string& name) {
  return std::any_of(
      f.endings.begin(), f.endings.end(), [&](const std::string& e) { return ends_with_ascii_ci(name, e); });
}

void refresh_chooser(app::FileChooser& c) {
  c.entries.clear();
  c.problem.reset();
  auto listed = plattform::list_folder(c.folder);
  if (!listed) {
    c.problem = "Der Ordner kann nicht gelesen werden. " + listed.error();
    return;
  }
  // An index beyond the list means no filter, so files are shown whatever their ending.
  const app::ChooserFilter* filter = c.filter < c.filters.size() ? &c.filters[c.filter] : nullptr;
  for (auto& e : *listed) {
    // Hidden names include the writers' own intermediate files.
    if (e.name.starts_with(".")) continue;
    if (e.directory || !filter || filter_takes(*filter, e.name)) c.entries.push_back({e.name, e.directory});
  }
  std::sort(c.entries.begin(), c.entries.end(), [](const app::ChooserEntry& a, const app::ChooserEntry& b) {
    // Folders come first, then names by byte value, so "Z" sorts before "a".
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
}

void enter_chooser_folder(app::FileChooser& c, const std::string& name) {
  c.folder = name == ".." ? fs::path(c.folder).parent_path().string() : joined(c.folder, name);
  if (c.folder.empty()) c.folder = "/";
  refresh_chooser(c);
}

grundlage::Result<std::string> chooser_choice(const app::FileChooser& c) {
  if (c.name.empty()) return fail("Bitte einen Dateinamen angeben.");
  std::string path = joined(c.folder, c.name);
  if (auto refused = check_local_path(path)) return fail(*refused);
  auto info = plattform::file_info(path);
  if (c.purpose != app::FileChooser::Purpose::save_project) {
    if (!info || info->directory) return fail("Die Datei ist nicht vorhanden.");
    return path;
  }
  if (info && info->directory) return fail("Bitte einen Dateinamen angeben.");
  // Only a name without an extension gets the filter's first ending: "Haus" with "oplan" becomes
  // "Haus.oplan", while "Haus.v2" stays as typed.
  if (fs::path(path).extension().empty() && c.filter < c.filters.size() &&
      !c.filters[c.filter].endings.empty())
    path += "." + c.filters[c.filter].endings.front();
  return path;
}

std::optional<std::string> draw_file_chooser(app::FileChooser& c) {
  if (!c.open) return std::nullopt;
  std::optional<std::string> chosen;
  if (!ImGui::IsPopupOpen(chooser_id)) ImGui::OpenPopup(chooser_id);
  ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowSize(ImVec2(std::min(720.0f, display.x - 40), std::min(520.0f, display.y - 40)));
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (ImGui::BeginPopupModal(
          chooser_id, nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::TextUnformatted(c.title.c_str());
    ImGui::TextDisabled("%s", c.folder.c_str());
    if (!c.filters.empty()) {
      ImGui::SetNextItemWidth(320);
      const char* current = c.filters[std::min(c.filter, c.filters.size() - 1)].label.c_str();
      if (ImGui::BeginCombo("Dateityp", current)) {
        for (std::size_t i = 0; i < c.filters.size(); ++i) {
          ImGui::PushID(int(i));
          if (ImGui::Selectable(c.filters[i].label.c_str(), i == c.filter)) {
            c.filter = i;
            refresh_chooser(c);
          }
          ImGui::PopID();
        }
        ImGui::EndCombo();
      }
    }
    // Leaves three rows below the list for the name field, the problem text and the buttons.
    float list_height = ImGui::GetContentRegionAvail().y - 3 * ImGui::GetFrameHeightWithSpacing() - 4;
    // Entering waits until the list is drawn, because it refills c.entries, which the loop below
    // is walking.
    std::optional<std::string> enter;
    if (ImGui::BeginChild("##eintraege", ImVec2(0, std::max(list_height, 60.0f)), true)) {
      if (c.folder != "/" && ImGui::Selectable("[..]", false, ImGuiSelectableFlags_AllowDoubleClick))
        enter = "..";
      for (const app::ChooserEntry& e : c.entries) {
        ImGui::PushID(e.name.c_str());
        std::string label = e.folder ? "[" + e.name + "]" : e.name;
        if (ImGui::Selectable(
                label.c_str(), !e.folder && e.name == c.name, ImGuiSelectableFlags_AllowDoubleClick)) {
          if (e.folder) {
            enter = e.name;
          } else {
            c.name = e.name;
            // The first click only fills in the name; the second confirms it.
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
              auto r = chooser_choice(c);
              if (r)
                chosen = *r;
              else
                c.problem = r.error().text;
            }
          }
        }
        ImGui::PopID();
      }
    }
    ImGui::EndChild();
    if (enter) enter_chooser_folder(c, *enter);
    char buf[4096];
    std::snprintf(buf, sizeof buf, "%s", c.name.c_str());
    ImGui::SetNextItemWidth(-1);
    // The name is typed at once: the field takes the keys when the chooser opens, its text selected.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    bool typed_enter = ImGui::InputText(
        "##pfad", buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    // Copied back in each frame, not only on Enter, so the button sees what was typed.
    c.name = buf;
    if (c.problem)
      ImGui::TextColored(ImVec4(174 / 255.0f, 54 / 255.0f, 34 / 255.0f, 1), "%s", c.problem->c_str());
    const char* confirm = c.purpose == app::FileChooser::Purpose::save_project ? "Speichern" : "Öffnen";
    if (ImGui::Button(confirm) || typed_enter) {
      std::string whole = joined(c.folder, c.name);
      auto info = plattform::file_info(whole);
      // Confirming a folder name opens that folder instead. An empty name would join to the
      // current folder itself, so it is excluded and gets chooser_choice's message.
      if (!c.name.empty() && info && info->directory && !check_local_path(whole)) {
        c.name.clear();
        enter_chooser_folder(c, whole);
      } else if (auto r = chooser_choice(c)) {
        chosen = *r;
      } else {
        c.problem = r.error().text;
      }
    }
    ImGui::SameLine();
    if (ImGui::Button("Abbrechen") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
      c.open = false;
    if (chosen) c.open = false;
    if (!c.open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  } else {
    // ImGui no longer shows the popup, so the flag follows and the chooser does not reopen by
    // itself.
    c.open = false;
  }
  return chosen;
}

}  // namespace ortval::studio
