/*
 * Draws the top bar and carries out its choices about the navigation. top_bar_navigation lays the
 * bar out from left to right and returns at most one choice for the caller to act on, while a
 * changed navigation mode is stored, saved and followed by a repaint right here. A running floor
 * plan order locks choosing a project, saving and the file menu and takes the search field away.
 * Widths are plain functions of the window's width, and icons fall back to drawn shapes where the
 * context has no atlas.
 */
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/leiste.hpp"

#include <fcntl.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Grundlage/json/json.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/clickable.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/rail.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/marke.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::dateien::leiste {
namespace {

const ImU32 teal = look::col32(look::teal);
const ImU32 ink = look::col32(look::text_navy);
const ImU32 muted = look::col32(look::muted);

// Below this width the bar uses the smaller brand and save buttons and leaves the revision label
// out.
constexpr float narrow_below = 1000;
constexpr float file_button_width = 64;

// The file replaced in place: a short setting of one window, not a document.
std::optional<std::string> write_directly(const std::filesystem::path& path, std::string_view text) {
  // The error_code overload keeps a failed directory from throwing; the text reaches the caller as
  // the returned problem.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return ec.message();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::string(std::strerror(errno));
  int error = 0;
  std::size_t done = 0;
  // write may take only part of the text, so `done` moves on by what was taken and the rest
  // follows. EINTR is no failure: the loop simply tries again.
  while (done < text.size() && !error) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // close can report a late write error. An earlier error is kept, since it is the cause, and the
  // file is closed in both cases.
  if (::close(fd) != 0 && !error) error = errno;
  if (error) return std::string(std::strerror(error));
  return std::nullopt;
}

// An order counts as running for as long as assistant_order holds a value.
bool floor_plan_order_running(const app::ProjectView& s) {
  return s.assistant_order.has_value();
}

void tooltip(std::string_view text) {
  // The text goes in as an argument with its length: a string_view need not end in a null, and a
  // percent sign in it is not read as a format. The hover test concerns the item drawn last, so
  // this is called right after it.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

// The atlas "ORTVAL Bereiche" as the icon sheet of the frame's pieces; null where the context has none.
void* atlas_sheet() {
  const auto atlas = brand_texture("ORTVAL Bereiche");
  return atlas ? reinterpret_cast<void*>(atlas->id) : nullptr;
}

// Without the atlas, the vector shape of cell `icon` stands in, centred on `c`.
void paint_atlas_stand_in(ImVec2 c, int icon, ImU32 tint) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // `icon` indexes atlas_drawings without a check, so it must be one of the table's cells.
  const std::string_view drawing = atlas_drawings[std::size_t(icon)];
  if (drawing == "search") return paint_search_shape(draw, c.x, c.y, tint);
  symbole::paint_icon(draw, c.x, c.y, drawing, tint);
}

// Reads the rectangle of the item drawn last; another item drawn in between would shift the
// result.
ImVec2 item_centre() {
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
}

}  // namespace

std::string_view navigation_mode_word(NavigationMode mode) {
  switch (mode) {
    case NavigationMode::automatic:
      return "Auto";
    case NavigationMode::text:
      return "Text";
    case NavigationMode::symbols:
      return "Symbole";
    case NavigationMode::off:
      return "Aus";
  }
  // Reached only by a value outside the enumeration, which then reads as automatic.
  return "Auto";
}

// Searches the words of navigation_mode_word, so both directions agree. The match is exact: "Text"
// gives text, "text" gives nothing.
std::optional<NavigationMode> navigation_mode_from_word(std::string_view word) {
  for (NavigationMode m :
       {NavigationMode::automatic, NavigationMode::text, NavigationMode::symbols, NavigationMode::off})
    if (navigation_mode_word(m) == word) return m;
  return std::nullopt;
}

// These words repeat those of navigation_mode_word. set_navigation_mode writes that word in quotes
// and read_navigation_mode reads the enumeration back from JSON, so a word changed in one place
// must change in the other.
constexpr auto json_enumeration(const NavigationMode*) {
  return grundlage::json::names<NavigationMode>("NavigationMode",
                                                {{NavigationMode::automatic, "Auto"},
                                                 {NavigationMode::text, "Text"},
                                                 {NavigationMode::symbols, "Symbole"},
                                                 {NavigationMode::off, "Aus"}});
}

// Drops the reader's error: text that is no known mode becomes nullopt, and the caller picks the
// fallback.
std::optional<NavigationMode> read_navigation_mode(std::string_view json_text) {
  auto mode = grundlage::json::read<NavigationMode>(json_text);
  if (!mode) return std::nullopt;
  return *mode;
}

// An empty or unknown stored word counts as automatic.
NavigationMode navigation_mode_of(const app::EditorView& s) {
  return navigation_mode_from_word(s.navigation_mode).value_or(NavigationMode::automatic);
}

// One open view of the five is enough; navigation_toggle then asks for a wider window before it
// offers the wider navigation.
bool side_area_open(const app::EditorView& s) {
  const app::ViewFlags& v = s.views;
  return v.section_view || v.plan_output_view || v.stair_design_view || v.services_view ||
         v.detail_orders_view;
}

// Picks the next mode and its tooltip from the current mode and the room. In a wide window, text
// leads to symbols, symbols to off and off back to text; a tight one skips text, so it alternates
// between symbols and off. No branch returns automatic: the way back to it is the file menu's
// entry.
NavigationToggle navigation_toggle(NavigationMode mode, float w, bool side) {
  const bool tight = w < 980 || (side && w < 1380);
  switch (mode) {
    case NavigationMode::text:
      return tight ? NavigationToggle{"Navigation ausblenden", NavigationMode::off}
                   : NavigationToggle{"Nur Symbole anzeigen", NavigationMode::symbols};
    case NavigationMode::symbols:
      return {"Navigation ausblenden", NavigationMode::off};
    case NavigationMode::automatic:
      // The order of the tests matters. At 1100 points with a side area the first one holds and
      // symbols come next; without a side area the second holds and off comes next; at 1400
      // without one, neither holds and symbols come next.
      if (w < 960 || (side && w < 1230)) return {"Navigation einblenden", NavigationMode::symbols};
      if (side || w < 1400) return {"Navigation ausblenden", NavigationMode::off};
      return {"Nur Symbole anzeigen", NavigationMode::symbols};
    case NavigationMode::off:
      // Hidden navigation always counts as collapsed.
      return tight ? NavigationToggle{"Navigation einblenden", NavigationMode::symbols}
                   : NavigationToggle{"Navigation aufklappen", NavigationMode::text};
  }
  return {"Navigation ausblenden", NavigationMode::off};
}

void set_navigation_mode(app::EditorState& s, NavigationMode mode) {
  // The view changes before the file is written, so a failed save costs only the stored setting
  // and the notice says so. Without a navigation_file the mode lives in the view alone.
  s.view.navigation_mode = std::string(navigation_mode_word(mode));
  if (s.session.navigation_file) {
    // Quotes alone make valid JSON here, because none of the mode words needs escaping.
    const std::string json = "\"" + s.view.navigation_mode + "\"";
    if (auto problem = write_directly(*s.session.navigation_file, json))
      app::show_status_notice(
          s,
          "Navigation für dieses Fenster geändert. Speichern der Einstellung fehlgeschlagen. " + *problem,
          1);
  }
  // Asks for a frame without delay, so the new mode shows without waiting for further input.
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
}

// Grows by 0.52 points per point of window width between its limits: 1000 gives 83.2, anything up
// to about 909 stays at 36, and from about 1494 on it stays at 340.
float command_search_width(float w) {
  return std::clamp((w - 840) * 0.52f, 36.f, 340.f);
}

// Keeps room for what follows the title. With 600 points available a wide bar gives 600 - 424 =
// 176; with 400 a narrow one gives 400 - 201 = 199. The 201 just covers the 200 of
// top_bar_end_width.
float project_title_width(float available, bool narrow) {
  return std::clamp(available - (narrow ? 201.f : 424.f), 78.f, 300.f);
}

// The dot marks a restored work state as well as unsaved changes.
std::string project_title_text(const app::Document& s) {
  const bool changed = s.restored_work_state || app::has_unsaved_changes(s);
  return s.project_title + (changed ? "  •" : "");
}

// A document without a current file has no revision number to show and reads as a draft.
std::string revision_label(const app::Document& s) {
  if (!s.current_file) return "Entwurf";
  return "Rev. " + std::to_string(s.current_file->revision.number);
}

std::vector<FileMenuRow> file_menu_rows(bool detail_editor_open) {
  std::vector<FileMenuRow> rows = {
      {FileEntry::blank, "Leeres Blatt     Strg+N"},
      {FileEntry::open, "Öffnen …     Strg+O"},
      {FileEntry::choose_project, "Projekt wählen"},
      {FileEntry::structure, "Projektstruktur …"},
      {FileEntry::history, "Änderungsverlauf …"},
      {FileEntry::save, "Speichern     Strg+S"},
      {FileEntry::save_as, "Speichern unter …     Strg+Umschalt+S"},
      {FileEntry::output, "PDF, IFC und Listen …", true},
      {FileEntry::section_svg, "SVG · Schnitt mit Details"},
  };
  // The detail series depends on the open detail editor and sits directly behind the section SVG,
  // which is why the remaining rows are appended after it.
  if (detail_editor_open) rows.push_back({FileEntry::detail_series_svg, "SVG · Detailserie"});
  rows.push_back({FileEntry::json_copy, "JSON · Austauschkopie"});
  rows.push_back({FileEntry::dxf_copy, "DXF · CAD-Ebenen"});
  rows.push_back({FileEntry::svg_copy, "SVG · Vektorplan"});
  rows.push_back({FileEntry::keyboard_help, "Tastaturhilfe     F1", true});
  rows.push_back({FileEntry::navigation_auto, "Navigation automatisch anpassen"});
  return rows;
}

// Only the four entries that copy the plan under a format have one; the section and detail series
// SVG entries give nullopt despite their labels.
std::optional<std::string_view> copy_format(FileEntry e) {
  switch (e) {
    case FileEntry::save_as:
      return "oplan";
    case FileEntry::json_copy:
      return "json";
    case FileEntry::dxf_copy:
      return "dxf";
    case FileEntry::svg_copy:
      return "svg";
    default:
      return std::nullopt;
  }
}

std::optional<FileEntry> file_menu(app::EditorState& s, bool detail_editor_open) {
  // An item without height that gives the menu at least 224 points of width.
  ImGui::Dummy(ImVec2(224, 0));
  std::optional<FileEntry> chosen;
  for (const FileMenuRow& row : file_menu_rows(detail_editor_open)) {
    if (row.separator_before) {
      ImGui::Dummy(ImVec2(0, row.entry == FileEntry::output ? 6.f : 0.f));
      ImGui::Separator();
    }
    const std::string label(row.label);
    // The loop goes on after a hit, so the menu is drawn completely in the frame of the click too.
    if (look::selectable(label.c_str())) chosen = row.entry;
  }
  if (!chosen) return std::nullopt;
  ImGui::CloseCurrentPopup();
  // Entries dealt with here return nullopt like a frame without a click, so the caller sees only
  // those it still has to carry out.
  if (*chosen == FileEntry::output && floor_plan_order_running(s.project_view)) {
    app::show_status_notice(s, "Bitte zuerst den Grundrissauftrag abschließen.", 1);
    return std::nullopt;
  }
  if (*chosen == FileEntry::navigation_auto) {
    set_navigation_mode(s, NavigationMode::automatic);
    return std::nullopt;
  }
  return chosen;
}

bool icon_button(int icon, std::string_view tip, bool selected) {
  void* sheet = atlas_sheet();
  const bool clicked = stuecke::icon_button(sheet, icon, tip, selected).clicked;
  // Painted after the button, because item_centre needs the button's rectangle and the shape has
  // to lie on top.
  if (!sheet) paint_atlas_stand_in(item_centre(), icon, selected ? teal : ink);
  return clicked;
}

bool brand_button(bool compact) {
  const float width = compact ? 150 : 198, height = 42;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const bool clicked =
      stuecke::describe_clickable(ImGui::InvisibleButton("Projekt wählen", ImVec2(width, height)),
                                  "Projekt wählen",
                                  stuecke::plain_button);
  tooltip("Projekt wählen");
  // The word mark takes 126/198 of the width at 4.5 : 1, the ".plan" mark the rest at 2 : 1.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The wide button gives a word mark of 126 by 28 and a ".plan" mark of 72 by 36; the compact one
  // gives about 95.5 by 21.2 and 54.5 by 27.3. Each is then centred in the height of 42.
  const float mark_w = width * 126 / 198, mark_h = mark_w / 4.5f;
  const float plan_w = width - mark_w, plan_h = plan_w / 2;
  const auto mark = brand_texture("ORTVAL Farbe"), plan = brand_texture(".plan");
  if (mark && plan) {
    const float mark_y = top.y + (height - mark_h) / 2, plan_y = top.y + (height - plan_h) / 2;
    draw->AddImage(ImTextureID(mark->id), ImVec2(top.x, mark_y), ImVec2(top.x + mark_w, mark_y + mark_h));
    draw->AddImage(
        ImTextureID(plan->id), ImVec2(top.x + mark_w, plan_y), ImVec2(top.x + width, plan_y + plan_h));
    return clicked;
  }
  // A context without the brand images (they failed to load) still names the program.
  const auto& fonts = plattform::gui::fonts();
  ImFont* brand = fonts.brand ? fonts.brand : ImGui::GetFont();
  const float size = std::min(mark_h * 1.15f, 24.f);
  draw->AddText(brand, size, ImVec2(top.x, top.y + (height - size) / 2), ink, "ORTVAL");
  ImFont* semi = fonts.semi ? fonts.semi : ImGui::GetFont();
  draw->AddText(semi,
                std::min(std::min(plan_h, height), 17.f),
                ImVec2(top.x + mark_w + 2, top.y + (height - 17) / 2),
                teal,
                ".plan");
  return clicked;
}

BarChoice top_bar_navigation(app::EditorState& s, float w, bool detail_editor_open, bool account_active) {
  BarChoice out;
  const bool narrow = w < narrow_below;
  const bool side = side_area_open(s.view);
  const bool order = floor_plan_order_running(s.project_view);

  const NavigationToggle toggle = navigation_toggle(navigation_mode_of(s.view), w, side);
  if (icon_button(navigation_icon, toggle.tooltip, false)) set_navigation_mode(s, toggle.next);
  ImGui::SameLine();
  // The button comes first in the condition, so it is drawn during an order too and only its click
  // is ignored. The title button below works the same way.
  if (brand_button(narrow) && !order) out.action = BarAction::choose_project;
  ImGui::SameLine(0, narrow ? 2 : 14);
  if (!order) {
    const float granted = command_search_width(w);
    void* sheet = atlas_sheet();
    if (stuecke::show_command_search_field(sheet, granted).clicked) out.action = BarAction::command_search;
    // The magnifier: beside the placeholder, or in the middle of the square button a narrow field becomes.
    if (!sheet) {
      // The same granted width decides here and in the search field, so the magnifier follows the
      // form the field really took.
      const bool square = stuecke::command_search_is_icon(granted);
      const ImVec2 c = square ? item_centre() : ImVec2(ImGui::GetItemRectMin().x + 18, item_centre().y);
      paint_atlas_stand_in(c, search_icon, square ? ink : muted);
    }
    ImGui::SameLine();
  }
  // A repeated SameLine places the cursor anew from the last item, so this gap of 12 replaces the
  // one set before, with or without the search field.
  if (!narrow) ImGui::SameLine(0, 12);
  // ImGui hides what follows "##" but counts it in the id, so even an empty title leaves the
  // button a usable one.
  const std::string title = project_title_text(s.document) + "##projekttitel";
  if (look::button(title.c_str(),
                   ImVec2(project_title_width(ImGui::GetContentRegionAvail().x, narrow), 34)) &&
      !order)
    out.action = BarAction::choose_project;
  tooltip("Projekt wählen");
  // The width left counts from the title's end, so the label takes its line first.
  if (!narrow) ImGui::SameLine();
  if (!narrow && ImGui::GetContentRegionAvail().x > 390) {
    ImFont* small = plattform::gui::fonts().small;
    if (small) ImGui::PushFont(small);
    ImGui::PushStyleColor(ImGuiCol_Text, muted);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(revision_label(s.document).c_str());
    ImGui::PopStyleColor();
    if (small) ImGui::PopFont();
    tooltip("Zuletzt lokal gesicherter Projektstand");
  }

  // The right end, laid out from the right edge: "Speichern", "Datei", "KI und Konto".
  const float right = ImGui::GetWindowContentRegionMax().x;
  // The given x puts the end group back on the bar's line, even where the last item had already
  // moved the cursor to the next.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), right - top_bar_end_width(narrow)));
  // A choice from the end group replaces an earlier one whole, since a file entry travels with its
  // action; none leaves the earlier one standing.
  if (const BarChoice end = top_bar_end(s, narrow, detail_editor_open, account_active);
      end.action != BarAction::none)
    out = end;
  return out;
}

// Must stay in step with the widths save_button uses: 84 or 104 for saving and file_button_width
// for the menu. That makes 200 points when narrow and 220 otherwise.
float top_bar_end_width(bool narrow) {
  return (narrow ? 84 : 104) + file_button_width + 36 + 16;
}

BarChoice save_button(app::EditorState& s, bool enabled, bool narrow, bool detail_editor_open) {
  BarChoice out;
  ImGui::BeginDisabled(!enabled);
  ImGui::PushStyleColor(ImGuiCol_Button, teal);
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::white));
  // At 13 points, as the "Datei" button beside it.
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  if (look::button("Speichern", ImVec2(narrow ? 84 : 104, 36))) out.action = BarAction::save;
  if (semi) ImGui::PopFont();
  ImGui::PopStyleColor(2);
  // A disabled item does not count as hovered without this flag, so the hint would vanish during
  // an order. The test has to come before the file button becomes the last item.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Lokal als OPLAN speichern · Strg+S");
  ImGui::SameLine();
  // The menu shares the bar's disabled state: no file command runs while a plan order does.
  stuecke::file_menu_button(
      false,
      [&] {
        // Writes into `out` by reference, so a chosen entry leaves with this call's return value.
        if (auto entry = file_menu(s, detail_editor_open)) {
          out.action = BarAction::file_entry;
          out.entry = entry;
        }
      },
      ImVec2(file_button_width, 36));
  ImGui::EndDisabled();
  return out;
}

BarChoice top_bar_end(app::EditorState& s, bool narrow, bool detail_editor_open, bool account_active) {
  BarChoice out = save_button(s, !floor_plan_order_running(s.project_view), narrow, detail_editor_open);
  ImGui::SameLine();
  // The account button lies outside save_button's disabled block and stays usable while an order
  // runs.
  if (icon_button(account_icon, "KI und Konto", account_active)) out.action = BarAction::account;
  return out;
}

}  // namespace ortval::dateien::leiste
