// The workspace: top bar, navigation column, page, properties column with the primary action, status bar
// and notice.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

#include <filesystem>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/zugang/click.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/inspector/inspector.hpp"
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/style/pickers.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

using study::DialogKind;
using study::StudyPage;
using study::StudyState;
namespace fs = std::filesystem;

constexpr ImU32 navigation_fill = rgb(16, 27, 44);
// Marks a blocked plan and unsaved changes in the status bar.
constexpr ImU32 orange = rgb(203, 109, 33);

// Without a font the current ImGui font is used, and a size of 0 means that font's own size. The
// text goes to ImGui as a begin and end pointer, so a string_view without a terminating zero works
// here.
void text_at(ImDrawList* painter, ImVec2 at, ImU32 colour, std::string_view text, ImFont* font = nullptr,
             float size = 0) {
  if (!font) font = ImGui::GetFont();
  painter->AddText(
      font, size > 0 ? size : font->FontSize, at, colour, text.data(), text.data() + text.size());
}

// Flips the navigation between compact and full; outside the narrow layout the choice is kept in the home
// folder for the next start.
void toggle_navigation(StudyState& s) {
  s.compact_nav = !s.compact_nav;
  // nav_override holds 1 for compact, 0 for full and 2 for no explicit choice. layout_workspace
  // recomputes compact_nav from it on each pass, so setting compact_nav alone would not last.
  s.nav_override = s.compact_nav ? 1 : 0;
  // In the narrow layout the toggle only opens or closes the overlay. Returning here leaves
  // compact_nav_pref as it was, so a widened window goes back to the stored preference.
  if (s.narrow) return;
  s.compact_nav_pref = s.compact_nav;
  std::error_code ec;
  const fs::path home = study::study_home_folder();
  fs::create_directories(home, ec);
  // An existing folder is no error for create_directories. If the folder cannot be made, the write
  // is skipped, and either failure only reports: the new menu state still holds for this session.
  if (ec || !store::write_file_through_temp((home / study::navigation_file).string(),
                                            s.compact_nav ? "compact" : "full"))
    show_error(s, std::string(pick(s, "Menüauswahl nicht gespeichert", "Preferenza menu non salvata")));
}

void show_top_bar(StudyState& s, float w) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(ImVec2(0, 0), ImVec2(w, 60), IM_COL32_WHITE);
  painter->AddLine(ImVec2(0, 59.5f), ImVec2(w, 59.5f), rule);
  if (icon_button(ImVec2(16, 12),
                  ImVec2(36, 36),
                  italian(s) ? "Mostra o nascondi menu" : "Menü umschalten",
                  "PanelLeft"))
    toggle_navigation(s);
  // Noted places pile up until take_item_places collects them; those of the top bar end up in
  // page_items together with the page's own.
  note_item_place("menu");
  // The wordmark with its suffix from 885 points on, the sign alone below; the content starts after it.
  const bool brand = w >= 885;
  if (brand) {
    const float word_end = paint_brand_word(painter, ImVec2(70, 16), 27.33f, s.sign_texture);
    ImFont* font = title_font() ? title_font() : ImGui::GetFont();
    text_at(painter,
            ImVec2(word_end + 1, 31 - font->CalcTextSizeA(19, FLT_MAX, 0, ".kelvora").y / 2),
            ink,
            ".kelvora",
            font,
            19);
  } else if (s.sign_texture) {
    painter->AddImage(reinterpret_cast<ImTextureID>(s.sign_texture), ImVec2(61, 15), ImVec2(91, 45));
  }
  const bool it = italian(s);
  // The right edge of the space still free. Each control takes its width from it and moves it
  // left, so the call order is the order from right to left. At w = 1200, save spans 1064 to 1173,
  // open 965 to 1057 and the language switch 862 to 956.
  float right = w - 27;
  const bool wide = w >= 1190;
  // Labelled from 1190 points on, icons alone below; the label is the tooltip too.
  auto file_button =
      [&](const char* id, std::string_view label, std::string_view icon, float width, DialogKind kind) {
        right -= width;
        const ImVec2 min(right, 12), max(right + width, 48);
        // The button has to be submitted before the hover test, which asks about the last item,
        // and before the painting, so that the hover tint lies under icon and label.
        ImGui::SetCursorScreenPos(min);
        const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, 36));
        note_item_place(id);
        if (ImGui::IsItemHovered()) {
          painter->AddRectFilled(min, max, selection_tint, 8);
          ImGui::SetTooltip("%s", std::string(label).c_str());
        }
        paint_icon(painter, ImVec2(right + 18, 30), icon, 17, ink);
        if (wide) text_at(painter, ImVec2(right + 34, 30 - 12.5f / 2 - 1), ink, label, semi_font(), 12.5f);
        if (clicked) open_dialog(s, kind);
        right -= 7;
      };
  file_button("save", it ? "Salva" : "Speichern", "Download", wide ? 109 : 38, DialogKind::save_project);
  file_button("file", it ? "Apri" : "Öffnen", "Folder", wide ? 92 : 38, DialogKind::open_project);
  // The language switch: two segments, 9 points left of the open button.
  right -= 2;
  std::size_t chosen = it ? 1 : 0;
  if (segmented_control(ImVec2(right - 94, 11), ImVec2(right, 49), "lang", {"DE", "IT"}, chosen)) {
    // The comparison below must run before study.lang is overwritten. With window and report both
    // German, a switch to Italian moves both. With an Italian report in a German window only the
    // window changes, and from then on the two match and move together again.
    const records::Lang next = chosen ? records::Lang::it : records::Lang::de;
    // The report follows the window's language unless it was set apart.
    if (s.report_lang == s.study.lang) s.report_lang = next;
    s.study.lang = next;
  }

  // The search box between the brand and the language switch; a click opens the search.
  const float x0 = brand ? 366 : 109,
              box = std::max(std::min({0.38f * w, 600.f, right - 94 - 20 - x0}), 36.f);
  // The box takes 38 percent of the window, at most 600 points and at most the free space less a
  // 20 point margin, but never under 36. That floor can exceed the space, so this test hides the
  // box instead of overlapping the switch: at w = 350 it would end at 145 while the switch starts
  // at 137.
  if (x0 + box <= right - 94 && box >= 36) {
    const ImVec2 min(x0, 12), max(x0 + box, 48);
    ImGui::SetCursorScreenPos(min);
    if (ImGui::InvisibleButton("search", ImVec2(box, 36))) open_dialog(s, DialogKind::search);
    note_item_place("search");
    const bool hovered = ImGui::IsItemHovered();
    painter->AddRect(min, max, hovered ? accent : rule, 9);
    paint_icon(painter, ImVec2(x0 + 20, 30), "Search", 17, muted);
    if (box > 135) {
      // The text starts 39 points in and leaves 63 free on the right when the shortcut badge is
      // drawn, otherwise 10. A box of 456 points leaves 354 for the hint, which is shortened to
      // fit.
      const std::string hint = fit_text(ImGui::GetFont(),
                                        13,
                                        it ? "Cerca progetto o sezione" : "Projekt oder Bereich suchen",
                                        std::max(box - 39 - (box > 320 ? 63 : 10), 0.f));
      text_at(painter, ImVec2(x0 + 39, 30 - 8), muted, hint, nullptr, 13);
    }
    if (box > 320) {
      const ImVec2 a(max.x - 54, 20), b(max.x - 12, 40);
      painter->AddRect(a, b, rule, 5);
      const ImVec2 t = ImGui::GetFont()->CalcTextSizeA(11, FLT_MAX, 0, "Ctrl K");
      text_at(painter, ImVec2((a.x + b.x - t.x) / 2, (a.y + b.y - t.y) / 2), muted, "Ctrl K", nullptr, 11);
    }
  }
}

// The navigation column `n` points wide: compact shows icons only (the label as tooltip). The overlay of the
// narrow layout is painted over the page and takes its clicks by hand, the page beneath being disabled. The
// rows share the column's height between the captions' gaps, so all 17 and the help entry fit any window.
void show_navigation(StudyState& s, float h, float n, bool compact, bool overlay) {
  ImDrawList* painter = overlay ? ImGui::GetForegroundDrawList() : ImGui::GetWindowDrawList();
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const bool pressed = ImGui::IsMouseClicked(0);
  // The column starts below the 60 point top bar, so a shorter window must not give it a negative
  // height.
  const float hc = std::max(h, 60.f);
  // The overlay darkens everything right of the column, and a click there closes it. Clicks above
  // y = 60 are left out because the menu button in the top bar toggles the column itself; handling
  // both would set the state twice.
  if (overlay) {
    painter->AddRectFilled(
        ImVec2(n, 60), ImVec2(std::max(ImGui::GetIO().DisplaySize.x, n), hc), IM_COL32(0, 0, 0, 32));
    if (pressed && mouse.x >= n && mouse.y >= 60) {
      s.compact_nav = true;
      s.nav_override = 1;
    }
  }
  painter->AddRectFilled(ImVec2(0, 60), ImVec2(n, hc), navigation_fill);
  const char* groups_de[] = {"PROJEKT", "BAUPHYSIK", "AUSWERTUNG"};
  const char* groups_it[] = {"PROGETTO", "FISICA EDILIZIA", "RISULTATI"};
  constexpr ImU32 cyan = rgb(67, 213, 230);
  // The gap above each of the three groups grows with the height between 25 and 39 points, to hold
  // the caption. Compact has no captions, so 8 points are enough for the separating line.
  const float gap = compact ? 8.f : std::clamp(0.042f * (hc - 60), 25.f, 39.f);
  // 59 points are kept for the help entry at the foot. At h = 800 in the full column the gap is
  // about 31 and the pitch (740 - 59 - 93 - 8) / 17, about 34 points. The 17 is the number of page
  // rows and has to change together with study::page_count.
  const float pitch = std::min((hc - 60 - 59 - 3 * gap - 8) / 17, 46.f);
  const float box = std::max(pitch - 2, 0.f);
  // An entry's own button, or in the overlay the pointer tested by hand.
  const auto press = [&](const char* id, int index, ImVec2 min, ImVec2 max, bool& hovered, bool& focused) {
    // The page under the overlay is covered but still there, so no ImGui item is submitted and the
    // pointer position decides. Keyboard focus is therefore not reported in the overlay.
    if (overlay) {
      hovered = mouse.x >= min.x && mouse.x < max.x && mouse.y >= min.y && mouse.y < max.y;
      focused = false;
      return hovered && pressed;
    }
    ImGui::SetCursorScreenPos(min);
    // The rows share one id string, so the index is what keeps them apart for ImGui.
    // InvisibleButton does not accept a zero size, hence the minimum of 1 point in a very low
    // window.
    ImGui::PushID(index);
    const bool clicked =
        ImGui::InvisibleButton(id, ImVec2(std::max(max.x - min.x, 1.f), std::max(max.y - min.y, 1.f)));
    ImGui::PopID();
    hovered = ImGui::IsItemHovered();
    focused = ImGui::IsItemFocused();
    return clicked;
  };
  float y = 63;
  // Gathered in a local list because nav_entry_info looks up the previous pass in
  // s.accessible_entries to notice new focus. Filling the member directly would destroy that
  // memory halfway through the loop.
  std::vector<study::AccessibleEntry> entries;
  for (std::size_t i = 0; i < study::page_count; ++i) {
    // The groups begin at pages 0, 5 and 13, giving 5, 8 and 4 rows. They rest on the order of
    // StudyPage alone, so inserting or moving a page shifts these borders.
    if (i == 0 || i == 5 || i == 13) {
      y += gap;
      const std::size_t g = i == 0 ? 0 : i == 5 ? 1 : 2;
      if (!compact) {
        const char* caption = italian(s) ? groups_it[g] : groups_de[g];
        const float tall = semi_font()->CalcTextSizeA(10.5f, FLT_MAX, 0, caption).y;
        text_at(painter, ImVec2(25, y - 12 - tall / 2), rgb(167, 186, 205), caption, semi_font(), 10.5f);
      } else if (i != 0) {
        painter->AddLine(ImVec2(16, y - gap / 2), ImVec2(n - 16, y - gap / 2), rule);
      }
    }
    const auto page = StudyPage(i);
    const ImVec2 min(12, y), max(n - 12, y + box);
    const float middle = y + box / 2;
    // Kept as x, y, width and height, unlike the corner pairs used for painting.
    s.nav_rows[i] = {min.x, min.y, max.x - min.x, max.y - min.y};
    bool hovered = false, focused = false;
    const bool clicked = press("nav", int(i), min, max, hovered, focused);
    const bool current = s.page == page;
    entries.push_back(nav_entry_info(
        s, "nav" + std::to_string(i), study::page_title(page, s.study.lang), current, clicked, focused));
    if (current || hovered) painter->AddRectFilled(min, max, current ? rgb(34, 56, 80) : rgb(28, 48, 70), 9);
    if (current) painter->AddRectFilled(ImVec2(12, min.y + 3), ImVec2(15, max.y - 3), cyan, 3);
    if (focused)
      painter->AddRect(ImVec2(min.x - 1, min.y - 1), ImVec2(max.x + 1, max.y + 1), cyan, 9, 0, 1.7f);
    const float icon_x = compact ? n / 2 : 34;
    paint_icon(painter, ImVec2(icon_x, middle), page_icon(page), 18, current ? cyan : rgb(171, 191, 211));
    const std::string_view title = study::page_title(page, s.study.lang);
    if (!compact) {
      const std::string label(title);
      ImFont* font = current ? semi_font() : ImGui::GetFont();
      const float tall = font->CalcTextSizeA(13.5f, FLT_MAX, 0, label.c_str()).y;
      text_at(painter,
              ImVec2(55, middle - tall / 2),
              current ? IM_COL32_WHITE : rgb(228, 235, 244),
              title,
              font,
              13.5f);
    } else if (hovered || focused) {
      ImGui::SetTooltip("%s", std::string(title).c_str());
    }
    // The dot marks a page whose calculation has a current record for the present selection. Pages
    // without a calculation kind never get one.
    if (const auto kind = study::page_kind(page); kind && study::current_record_for_selection(s.study, *kind))
      painter->AddCircleFilled(
          compact ? ImVec2(max.x - 6, min.y + 6) : ImVec2(max.x - 14, middle), 3.3f, rgb(8, 121, 83));
    // The page already shown is gone to as well: it leaves the properties column and a solver result view.
    if (clicked) {
      go_to_page(s, page);
      s.message.clear();
      // Choosing a page closes the overlay in the same way as a click beside it: an explicit
      // compact choice, which is not written to the home folder.
      if (overlay) {
        s.compact_nav = true;
        s.nav_override = 1;
      }
    }
    y += pitch;
  }
  // Replaces the previous pass's entries only now that each row has been compared with them.
  s.accessible_entries = std::move(entries);
  // The sources and help sheet, below a line at the column's foot.
  painter->AddLine(ImVec2(12, hc - 51), ImVec2(n - 12, hc - 51), rgb(54, 73, 93));
  const ImVec2 min(12, hc - 47), max(n - 12, hc - 7);
  bool hovered = false, focused = false;
  // Uses the index after the last page and an id of its own, so it cannot collide with a row. The
  // entry is not added to accessible_entries.
  const bool clicked = press("help", int(study::page_count), min, max, hovered, focused);
  if (hovered || focused) ImGui::SetTooltip("F1");
  paint_icon(painter, ImVec2(35, hc - 27), "info", 17, hovered ? cyan : rgb(183, 201, 218));
  if (!compact) {
    const std::string label(study::dialog_title(DialogKind::help, s.study.lang));
    const float tall = ImGui::GetFont()->CalcTextSizeA(13, FLT_MAX, 0, label.c_str()).y;
    text_at(painter, ImVec2(55, hc - 27 - tall / 2), IM_COL32_WHITE, label, nullptr, 13);
  }
  if (clicked) study::open_dialog(s, DialogKind::help);
}

// The primary action of the page: its label, its id and what a click does.
enum class PrimaryEffect : std::uint8_t {
  stop,
  calculate,
  variant_runs,
  go_to,
  leave_archive,
  export_report,
  load_weather,
  adopt_site
};
// The target is read only when the effect is go_to; for other effects its default has no meaning.
struct PrimaryAction {
  std::string label;
  const char* id = "primary";
  PrimaryEffect effect = PrimaryEffect::go_to;
  StudyPage target = StudyPage::compare;
};

// Only reads the state and decides what the button offers; show_properties_column carries it out.
// It is asked anew on each pass, so label, icon and effect follow the page, the run and the
// records without being stored.
PrimaryAction primary_action(const StudyState& s) {
  const bool it = italian(s);
  const bool component = s.study.project.component;
  // A run in progress comes before any page, so it can be cancelled from wherever the user has
  // gone.
  if (s.run) return {it ? "Interrompi calcolo" : "Lauf abbrechen", "stop-run", PrimaryEffect::stop};
  // A single component has no rooms to compare or calculate: its room pages lead to the build-up.
  const PrimaryAction to_component{
      it ? "Vai all’elemento" : "Zum Bauteil", "component", PrimaryEffect::go_to, StudyPage::materials};
  switch (s.page) {
    case StudyPage::model:
    case StudyPage::parts:
      if (component) return to_component;
      return {it ? "Confronta varianti" : "Varianten vergleichen",
              "primary",
              PrimaryEffect::go_to,
              StudyPage::compare};
    case StudyPage::materials:
      return {it ? "Apri isolamento termico" : "Wärmeschutz öffnen",
              "primary",
              PrimaryEffect::go_to,
              StudyPage::heat};
    case StudyPage::rooms:
      if (component) return to_component;
      return {
          it ? "Apri clima interno" : "Raumklima öffnen", "primary", PrimaryEffect::go_to, StudyPage::air};
    case StudyPage::site:
      return {it ? "Applica sito" : "Standort übernehmen", "primary", PrimaryEffect::adopt_site};
    case StudyPage::weather:
      return {it ? "Apri CSV meteo" : "Wetter-CSV öffnen", "primary", PrimaryEffect::load_weather};
    case StudyPage::hygro:
      // An opened solver result is left first; only then does the button start a run.
      if (s.show_archived_result)
        return {it ? "Torna al progetto" : "Zurück zum Projekt", "primary", PrimaryEffect::leave_archive};
      return {it ? "Avvia prova" : "Testlauf starten", "primary", PrimaryEffect::calculate};
    case StudyPage::energy:
    case StudyPage::air:
    case StudyPage::light:
    case StudyPage::sound:
      // Only these four pages are redirected for a single component. Heat and bridge below can
      // still be calculated for it.
      if (component) return to_component;
      [[fallthrough]];
    case StudyPage::heat:
    case StudyPage::bridge: {
      const auto kind = study::page_kind(s.page);
      // A current record changes the label alone. The click starts the same calculation either
      // way.
      const bool current = kind && study::current_record_for_selection(s.study, *kind);
      return {current ? (it ? "Ricalcola" : "Neu berechnen") : (it ? "Calcola" : "Berechnen"),
              "primary",
              PrimaryEffect::calculate};
    }
    case StudyPage::compare:
      return {
          it ? "Calcola A e proposta" : "A und Entwurf berechnen", "primary", PrimaryEffect::variant_runs};
    case StudyPage::review:
      // The runs of a single component drop the room methods, so two of the five remain.
      if (component)
        return {
            it ? "Calcola due metodi" : "Zwei Verfahren berechnen", "primary", PrimaryEffect::variant_runs};
      return {
          it ? "Calcola cinque metodi" : "Fünf Verfahren berechnen", "primary", PrimaryEffect::variant_runs};
    case StudyPage::rules:
      return {it ? "Apri relazione di lavoro" : "Arbeitsbericht öffnen",
              "primary",
              PrimaryEffect::go_to,
              StudyPage::report};
    case StudyPage::report:
      return {it ? "Esporta relazione" : "Bericht ausgeben", "primary", PrimaryEffect::export_report};
  }
  // Reached only for a value outside StudyPage. The defaults give a button without a label that
  // leads to the comparison.
  return {};
}

const char* primary_icon(const PrimaryAction& action) {
  switch (action.effect) {
    case PrimaryEffect::stop:
      return "stop";
    case PrimaryEffect::calculate:
    case PrimaryEffect::variant_runs:
      return "play";
    case PrimaryEffect::go_to:
      // Going to the build-up gets its own symbol, whether it comes from a room page or another
      // one.
      return action.target == StudyPage::materials ? "Layers" : "ArrowRight";
    case PrimaryEffect::leave_archive:
      return "ArrowRight";
    case PrimaryEffect::export_report:
      return "Download";
    case PrimaryEffect::load_weather:
      return "Folder";
    case PrimaryEffect::adopt_site:
      return "Check";
  }
  return "";
}

// Shows the variant picker, the name of the selected room and the page's inspector inside two
// nested child windows. Both are opened by helpers and closed at the end of this function, so an
// early return in between would leave ImGui's window stack unbalanced.
void show_properties_body(StudyState& s, ImVec2 min, ImVec2 max) {
  // Each page scrolls its own inspector, so coming back finds it where it was left.
  child_ui_named(min, max, "inspector", ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  child_ui_keyed(min, max, "page", std::size_t(s.page));
  const auto& cases = s.study.project.cases;
  const bool it = italian(s);
  ImGui::PushFont(semi_font());
  ImGui::TextUnformatted(it ? "Variante" : "Variante");
  ImGui::PopFont();
  std::vector<std::pair<std::string, study::Rect>> variants;
  // Empties the list of noted places, so that the next call returns only what the picker noted.
  // The page's places must have been collected before; layout_workspace does that ahead of this
  // column.
  take_item_places();
  std::size_t picked = s.study.selected;
  if (variant_picker_entries(picked, cases)) select_variant(s, picked);
  // The prefix separates the variant entries from other ids in inspector_items.
  for (auto& place : take_item_places())
    variants.push_back({"variant:" + place.id,
                        {place.min.x, place.min.y, place.max.x - place.min.x, place.max.y - place.min.y}});
  ImGui::Spacing();
  // Looked up after the picker, so a variant chosen in this pass already supplies the room name.
  // An index past the end gives null, and a zone out of range likewise drops the room lines.
  const auto* c = s.study.selected < cases.size() ? &cases[s.study.selected] : nullptr;
  if (c && s.study.zone < c->model.zones.size()) {
    ImGui::PushFont(semi_font());
    ImGui::TextUnformatted(it ? "Locale" : "Raum");
    ImGui::PopFont();
    ImGui::TextUnformatted(c->model.zones[s.study.zone].name.c_str());
  }
  ImGui::Spacing();
  show_inspector_panel(s);
  // Appended after the inspector has been shown, so the variants follow the entries already in the
  // list.
  s.inspector_items.insert(s.inspector_items.end(), variants.begin(), variants.end());
  ImGui::EndChild();
  ImGui::EndChild();
}

void show_properties_column(StudyState& s, ImVec2 min, ImVec2 max) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(min, max, IM_COL32_WHITE);
  painter->AddLine(ImVec2(min.x + 0.5f, min.y), ImVec2(min.x + 0.5f, max.y), rule);
  // The foot with the button is 73 points high: 14 above the button, 44 for it and 15 below. The
  // body ends 81 points above the bottom and so stays clear of the line.
  painter->AddLine(ImVec2(min.x, max.y - 73), ImVec2(max.x, max.y - 73), rule);
  // The single-column layout keeps only the action.
  if (max.y - min.y > 160)
    show_properties_body(s, ImVec2(min.x + 21, min.y + 18), ImVec2(max.x - 14, max.y - 81));
  // Worked out after the body, because choosing another variant there can change whether a current
  // record exists and thereby the label.
  const PrimaryAction action = primary_action(s);
  const ImVec2 at(min.x + 23, max.y - 59), size(std::max(max.x - min.x - 46, 1.f), 44);
  s.primary_action = {at.x, at.y, size.x, size.y};
  if (pill_button(at, size, action.id, action.label, primary_icon(action), true)) {
    switch (action.effect) {
      case PrimaryEffect::stop:
        // s.run is set here, since primary_action offers stop only then. The call asks for
        // cancellation and does not clear s.run, so the button keeps offering stop until the run
        // has been removed.
        s.run->cancel->cancel();
        break;
      case PrimaryEffect::calculate:
        start_node_calculation(s);
        break;
      case PrimaryEffect::variant_runs:
        start_variant_runs(s);
        break;
      case PrimaryEffect::go_to:
        go_to_page(s, action.target);
        break;
      case PrimaryEffect::leave_archive:
        // Only the flag is cleared. The next pass then offers the test run on this page, so
        // leaving and starting take two clicks.
        s.show_archived_result = false;
        break;
      case PrimaryEffect::export_report:
        open_dialog(s, DialogKind::export_report);
        break;
      case PrimaryEffect::load_weather:
        open_dialog(s, DialogKind::load_weather);
        break;
      case PrimaryEffect::adopt_site:
        // A draft that is refused shows its reason as an error and the page stays open.
        if (auto ok = study::adopt_site_draft(s); !ok) show_error(s, ok.error().text);
        break;
    }
  }
}

}  // namespace

// Picks the first that applies: a running calculation, a blocked plan, a linked plan, then the
// sample project or working draft. blocked is an output and is set before any return, so the
// caller gets it even when the text describes a run.
std::string status_line_text(const StudyState& s, bool& blocked) {
  const bool it = italian(s);
  blocked = s.study.link && s.study.link->last_message;
  if (s.run) {
    // The steady clock keeps the elapsed time right when the system time is changed during a run.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.run->started).count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s s", grundlage::text::decimal_comma(seconds, 1).c_str());
    return std::string(study::method_label(s.run->last_kind, s.study.lang)) + "   ·   " + buf + "   ·   " +
           (it ? "Calcolo in corso" : "Rechnung läuft");
  }
  // A plan that cannot be taken over blocks the calculations: the status line says why.
  if (blocked)
    return std::string("Plan · ") + (it ? "bloccato" : "gesperrt") + " · " + *s.study.link->last_message;
  // A link without a message is usable; revision 4 reads "ORTVAL.plan · R4 · verknüpft · nicht
  // validiert" in German.
  if (s.study.link)
    return "ORTVAL.plan · R" + std::to_string(s.study.link->revision) + " · " +
           (it ? "collegato · non validato" : "verknüpft · nicht validiert");
  std::string left = s.study.project.sample ? (it ? "Progetto di esempio" : "Beispielprojekt")
                                            : (it ? "Bozza di lavoro" : "Arbeitsstand");
  return left + (it ? "  ·  non validato" : "  ·  nicht validiert");
}

namespace {

void show_status_bar(StudyState& s, ImVec2 min, ImVec2 max) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(min, max, IM_COL32_WHITE);
  painter->AddLine(ImVec2(min.x, min.y + 0.5f), ImVec2(max.x, min.y + 0.5f), rule);
  bool blocked = false;
  const std::string left = status_line_text(s, blocked);
  // A blocked plan keeps the line orange even while the text reports a running calculation.
  const ImU32 colour = blocked ? orange : s.run ? accent : muted;
  const bool it = italian(s);
  const float f = max.x - min.x, r = max.x;
  // Above 740 points the text gets 49 percent, leaving room for the project line. Narrower bars
  // drop that line and reserve only 155 points on the right: 1000 points give 490, 700 give 545.
  const float left_width = f > 740 ? 0.49f * f : std::max(f - 155, 0.f);
  text_at(painter,
          ImVec2(min.x + 22, min.y + 10),
          colour,
          fit_text(semi_font(), 11.5f, left, left_width),
          semi_font(),
          11.5f);
  // The cancel button takes the place of the saved state and the project line, hence the return
  // before they are painted.
  if (s.run) {
    if (pill_button(ImVec2(r - 137, max.y - 31),
                    ImVec2(120, 28),
                    "stop",
                    it ? "Interrompi" : "Abbrechen",
                    "stop",
                    false))
      s.run->cancel->cancel();
    return;
  }
  painter->AddCircleFilled(ImVec2(r - 103, (min.y + max.y) / 2), 3.3f, s.dirty ? orange : rgb(8, 121, 83));
  text_at(painter,
          ImVec2(r - 92, min.y + 10),
          muted,
          s.dirty ? (it ? "Modificato" : "Geändert") : (it ? "Locale" : "Lokal"),
          nullptr,
          11.5f);
  // Where the work stands: project, sheet, model revision and variant, between the left text and the dot.
  const auto& cases = s.study.project.cases;
  if (f > 740 && s.study.selected < cases.size()) {
    const records::Case& c = cases[s.study.selected];
    const std::string crumb = s.study.project.name + "   /   " + s.study.project.sheet + "   ·   Rev. " +
                              c.model.revision + "   ·   " + c.name;
    // The space between the left text and the dot, with 12 points of distance. A bar from 224 to
    // 1200 has a left width of about 478 and leaves about 341.
    const float room = r - 123 - (min.x + 22 + left_width + 12);
    const std::string shown = fit_text(ImGui::GetFont(), 11.5f, crumb, std::max(room, 0.f));
    // Measured after shortening, because the text is right-aligned and its start depends on the
    // width really shown.
    const float width = ImGui::GetFont()->CalcTextSizeA(11.5f, FLT_MAX, 0, shown.c_str()).x;
    text_at(painter, ImVec2(r - 123 - width, min.y + 10), muted, shown, nullptr, 11.5f);
  }
}

void show_notice(StudyState& s, ImVec2 size) {
  if (!s.toast) return;
  // An expired notice is merely no longer painted; s.toast stays set.
  if (!study::toast_visible(*s.toast, std::chrono::steady_clock::now())) return;
  const float w = std::min(size.x - 110, 530.f);
  ImFont* font = ImGui::GetFont();
  // The text wraps at the box width less 16 points on each side, and the box grows with the lines.
  // It is anchored at its lower edge, 18 points above the status bar, so long notices extend
  // upwards.
  const ImVec2 text = font->CalcTextSizeA(13, w - 32, w - 32, s.toast->text.c_str());
  const float h = text.y + 22;
  const ImVec2 min((size.x - w) / 2, size.y - 52 - h), max(min.x + w, size.y - 52);
  ImDrawList* painter = ImGui::GetForegroundDrawList();
  painter->AddRectFilled(min, max, s.toast->error ? warning_text : ink, 10);
  painter->AddText(font,
                   13,
                   ImVec2(min.x + (w - text.x) / 2, min.y + 11),
                   IM_COL32_WHITE,
                   s.toast->text.c_str(),
                   nullptr,
                   w - 32);
  // Without input nothing else might cause a repaint, and the notice would stay on screen after
  // its time. The requests end once it is no longer visible.
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(200));
}

}  // namespace

// Opens the page for an entry id such as "nav12", the form show_navigation gives its rows. The
// whole rest must be a number below page_count, so "nav", "nav3x" and "nav99" are ignored.
void click_navigation_entry(StudyState& s, std::string_view id) {
  if (!id.starts_with("nav")) return;
  std::size_t node = 0;
  const auto digits = id.substr(3);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), node);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
      node >= study::page_count)
    return;
  const auto page = StudyPage(node);
  // Unlike a click on the row, naming the page already shown does nothing here and also keeps the
  // message.
  if (s.page == page) return;
  go_to_page(s, page);
  s.message.clear();
}

// Describes one navigation row for accessibility, with at most one event. A click outranks focus,
// and focus is reported only on the pass where it arrives: the entry of the same id from the
// previous pass must not have had it.
study::AccessibleEntry nav_entry_info(const StudyState& s, std::string id, std::string_view name,
                                      bool selected, bool clicked, bool focused) {
  using study::AccessEvent;
  AccessEvent event = AccessEvent::none;
  const bool was_focused = std::ranges::any_of(
      s.accessible_entries, [&](const study::AccessibleEntry& e) { return e.id == id && e.focused; });
  if (clicked) {
    event = plattform::zugang::click_event();
  } else if (focused && !was_focused) {
    event = AccessEvent::focus_gained;
  }
  // The id is moved only here because the search above still compares with it.
  return {std::move(id), std::string(name), selected, focused, event};
}

// Lays out one pass of the whole window. The menu state is settled first, then top bar and
// navigation run, so a page chosen there is already shown by the page and properties below them.
// Status bar and notice come last.
void layout_workspace(StudyState& s, ImVec2 size) {
  const float w = size.x, h = size.y;
  // Crossing the narrow threshold drops an explicit choice: the automatic rule takes over.
  const bool narrow = w < 1160;
  if (narrow != s.narrow) {
    s.narrow = narrow;
    s.nav_override = 2;
  }
  // With no explicit choice the column is compact when the window is narrow or the stored
  // preference says so.
  s.compact_nav = s.nav_override == 2 ? (narrow || s.compact_nav_pref) : s.nav_override == 1;
  // A local copy, because a click in the navigation can change compact_nav during this pass, while
  // BeginDisabled and EndDisabled below must stay paired.
  const bool overlay = narrow && !s.compact_nav;
  // A narrow window reserves 72 points even with the overlay open, so the page does not move when
  // the 224 point column slides over it.
  const float n = narrow || s.compact_nav ? 72 : 224;
  // Discards leftovers noted since the last collection, so page_items starts with this pass.
  take_item_places();
  show_top_bar(s, w);
  if (overlay) show_navigation(s, h, 224, false, true);
  if (!overlay) show_navigation(s, h, n, s.compact_nav, false);
  // The 94 points are the top bar's 60 and the status bar's 34; at h = 800 the frame ends at 766.
  const float frame_w = std::max(w - n, 0.f), frame_bottom = 60 + std::max(h - 94, 0.f);
  const float p = std::clamp(0.25f * w, 340.f, 440.f);
  // Page and properties stand side by side only if more than 527 points remain for the page. This
  // is separate from the narrow rule: at w = 1000 the menu is narrow, yet 928 exceeds 527 + 340
  // and both columns fit. At w = 900 the 828 points do not, and the switch below chooses one.
  const bool wide = frame_w > 527 + p;
  if (overlay) ImGui::BeginDisabled();
  if (!wide) {
    std::size_t which = s.narrow_shows_properties ? 1 : 0;
    if (segmented_control(ImVec2(n + 16, 69),
                          ImVec2(n + 16 + std::max(frame_w - 32, 0.f), 104),
                          "which",
                          {std::string(pick(s, "Arbeitsbereich", "Area di lavoro")),
                           std::string(pick(s, "Eigenschaften", "Proprietà"))},
                          which))
      s.narrow_shows_properties = which == 1;
  }
  if (wide)
    show_work_area(s, ImVec2(n, 60), ImVec2(frame_w - p, frame_bottom - 60));
  else if (!s.narrow_shows_properties)
    show_work_area(s, ImVec2(n, 110), ImVec2(frame_w, std::max(frame_bottom - 110, 0.f)));
  // Rebuilt on each pass, and collected before the properties column runs, because
  // show_properties_body empties the same list of places for its variant picker.
  s.page_items.clear();
  for (auto& place : take_item_places())
    s.page_items.push_back(
        {std::move(place.id),
         {place.min.x, place.min.y, place.max.x - place.min.x, place.max.y - place.min.y}});
  if (wide)
    show_properties_column(s, ImVec2(n + frame_w - p, 60), ImVec2(w, frame_bottom));
  else if (s.narrow_shows_properties)
    show_properties_column(s, ImVec2(n, 110), ImVec2(w, frame_bottom));
  // The status bar lies outside the disabled part, so a run can still be cancelled while the
  // overlay is open.
  if (overlay) ImGui::EndDisabled();
  show_status_bar(s, ImVec2(n, h - 34), ImVec2(std::max(w, n), h));
  show_notice(s, size);
}

}  // namespace studie::ui
