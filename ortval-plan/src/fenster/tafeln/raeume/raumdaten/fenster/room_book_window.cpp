#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_list.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::raeume {
namespace {

const ImVec4 accent = studio::vec4(studio::teal);
const ImVec4 warning = studio::vec4(studio::warning_red);
const ImVec4 grey = studio::vec4(studio::muted);

bool text_field(const char* label, std::string& text, std::size_t limit) {
  char buf[256] = {};
  std::snprintf(buf, sizeof buf, "%s", text.c_str());
  ImGui::TextUnformatted(label);
  const bool changed = ImGui::InputText(
      (std::string("##") + label).c_str(), buf, std::min<std::size_t>(sizeof buf, limit * 4 + 1));
  if (changed) text = buf;
  return changed;
}

std::string record_title(const Record& r) {
  return r.info.name.empty() ? r.info.number : r.info.number + " · " + r.info.name;
}

}  // namespace

std::string room_data_scope_key(const std::optional<RoomSelection>& selection) {
  if (!selection) return "raumdaten/keine";
  return std::string(selection->kind == SelectionKind::record ? "raumdaten/archiv/" : "raumdaten/raum/") +
         std::to_string(selection->index);
}

void show_room_data_scope(app::EditorState& s, RoomDataState& d, float width) {
  ImGui::PushID(room_data_scope_key(d.selection).c_str());
  show_room_data_body(s, d, width);
  ImGui::PopID();
}

void show_room_data_body(app::EditorState& s, RoomDataState& d, float width) {
  ImGui::PushItemWidth(std::max(width - 16, 60.0f));
  if (!d.selection) {
    ImGui::TextColored(accent, "Noch keine Räume");
    ImGui::TextUnformatted("Wähle im Grundriss R und setze zwei gegenüberliegende Ecken.");
    ImGui::PopItemWidth();
    return;
  }
  const auto& records = s.document.model.rooms.records;
  if (d.selection->kind == SelectionKind::record && d.selection->index < records.size()) {
    const Record& r = records[d.selection->index];
    ImGui::TextColored(
        accent, "%s  ·  zuletzt %s", record_title(r).c_str(), format_area(r.last_area).c_str());
    ImGui::TextWrapped(
        "Die Kontur hat sich geändert. Daten einem freien Raum zuordnen oder für später ablegen.");
    std::string preview = "Zielraum wählen …";
    auto choice_text = [&](const RoomEntry& e) {
      return gebaeude::storey_label(s.document.model, e.storey) + " · " + e.info.number + " · " +
             format_area(e.room.area);
    };
    if (d.chosen_room && *d.chosen_room < d.entries.size()) preview = choice_text(d.entries[*d.chosen_room]);
    if (ImGui::BeginCombo("##raumziel", preview.c_str())) {
      if (ImGui::Selectable("Noch nicht zuordnen", !d.chosen_room)) d.chosen_room.reset();
      for (std::size_t i : d.free_rooms)
        if (ImGui::Selectable((choice_text(d.entries[i]) + "##frei" + std::to_string(i)).c_str(),
                              d.chosen_room == i))
          d.chosen_room = i;
      ImGui::EndCombo();
    }
    if (r.state == RecordState::review) {
      ImGui::BeginDisabled(has_unsaved_input(d));
      if (ImGui::Button("Stempel ablegen")) commit_room_data(s, true);
      ImGui::EndDisabled();
      if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Die Daten im Raumbuch behalten, ohne einen Raum zu belegen.");
    }
  }
  text_field("Raumnummer", d.edited.number, 16);
  text_field("Name", d.edited.name, 48);
  text_field("Nutzung", d.edited.usage, 40);
  text_field("Bodenbelag", d.edited.finish, 48);
  ImGui::TextUnformatted("Sollfläche · 0 = aus");
  ImGui::InputDouble("##soll", &d.edited.target, 0, 0, "%.2f m²");
  ImGui::TextUnformatted("Höhenbezug ab FFB");
  ImGui::InputDouble("##bezug", &d.edited.offset, 0, 0, "%.3f m");
  ImGui::PopItemWidth();
}

void open_room_book(app::EditorState& s, std::optional<RoomSelection> selection) {
  RoomDataState d;
  open_room_data(d, s.document.items, s.document.model, selection);
  s.project_view.dialogs.room_data = std::move(d);
}

bool commit_room_data(app::EditorState& s, bool archive) {
  if (!s.project_view.dialogs.room_data) return false;
  RoomDataState& d = *s.project_view.dialogs.room_data;
  auto changed = apply_room_data(d, s.document.items, s.document.model, archive);
  if (!changed) {
    d.status = changed.error().text;
    return false;
  }
  std::optional<RoomSelection> next = d.selection;
  if (archive) next.reset();
  std::optional<std::string> chosen_key;
  if (!archive && d.chosen_room && *d.chosen_room < d.entries.size())
    chosen_key = d.entries[*d.chosen_room].key;
  if (auto ok = journal::apply_model_change(s, s.document.items, std::move(*changed), false); !ok) {
    d.status = ok.error().text;
    return false;
  }
  if (chosen_key) {
    const auto entries = storey_room_list(s.document.items, s.document.model);
    next.reset();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].key == *chosen_key) next = RoomSelection{SelectionKind::entry, i};
  }
  open_room_book(s, next);
  if (!next) s.project_view.dialogs.room_data->selection.reset();
  return true;
}

void show_room_book_window(app::EditorState& s, RoomListView& list) {
  if (!s.project_view.dialogs.room_data) return;
  RoomDataState& d = *s.project_view.dialogs.room_data;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowSize(ImVec2(760, 520), ImGuiCond_Appearing);
  ImGui::SetNextWindowPos(
      ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  bool open = true;
  if (ImGui::Begin(
          "Raumbuch###raumbuch", &open, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
    ImGui::TextColored(grey, "Nummer, Nutzung und Bodenbelag zuordnen");
    if (d.status.empty())
      ImGui::TextColored(grey,
                         "Netto nach Abzug der Treppenöffnung. FFB bezeichnet den fertigen Fußboden. Der "
                         "Höhenbezug verändert keine Bauteile.");
    else
      ImGui::TextColored(warning, "%s", d.status.c_str());
    ImGui::Separator();
    ImGui::BeginChild("##raumliste", ImVec2(300, -40), true);
    show_room_list(list, d, s.document.model, ImGui::GetContentRegionAvail().y);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("##raumdaten", ImVec2(0, -40), true);
    show_room_data_scope(s, d, ImGui::GetContentRegionAvail().x);
    ImGui::EndChild();
    const bool unsaved = has_unsaved_input(d);
    ImGui::BeginDisabled(!unsaved);
    const bool apply = ImGui::Button("Übernehmen");
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (unsaved) {
      if (ImGui::Button("Eingaben zurücksetzen")) {
        d.edited = d.loaded;
        d.chosen_room.reset();
      }
    } else if (ImGui::Button("Schließen")) {
      open = false;
    }
    if (apply) commit_room_data(s, false);
  }
  ImGui::End();
  if (!open && s.project_view.dialogs.room_data) {
    if (has_unsaved_input(*s.project_view.dialogs.room_data))
      s.project_view.dialogs.room_data->status = "Bitte die Eingaben übernehmen oder zurücksetzen.";
    else
      s.project_view.dialogs.room_data.reset();
  }
}

}  // namespace ortval::raeume
