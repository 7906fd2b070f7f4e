/*
 * Draws the plan-book tile with Dear ImGui and holds the state changes behind its buttons.
 * show_plan_book_tile is the entry: after the header it draws either the issue page with its
 * footer, or the side column, the canvas and the bottom bar, depending on ws.mode. The widgets
 * write straight into PlanBookWorkspace, while closing, applying and releasing are left in
 * WorkspaceRequests for the owner. ws.sheet and ws.view are plain indexes into lists that can grow
 * or shrink within a frame, so references into those lists are taken late and dropped after a
 * removal.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/editor.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/number_field.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/view_buttons.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/ansicht_menue.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/canvas.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/sprachen.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"
#include "ortval-plan/src/modell/plansprache/sprache.hpp"

namespace ortval::ausgabe {
namespace {

using Words = std::array<const char*, 4>;

// A language number above 3 reads the last entry, French, instead of running past the four words.
// Word lists therefore keep the order German, Italian, English, French.
const char* pick(const Words& w, std::size_t lang) {
  return w[std::min<std::size_t>(lang, 3)];
}

const ImVec4 slate = look::vec4(look::muted);

void heading(std::string text, float size) {
  look::show_rich_text(look::semibold_ink_text(std::move(text), size));
}
// A slate line; a size of 0 keeps the current font's size.
void slate_text(std::string_view text, float size = 0) {
  // The window scale is a factor on the font's base size, so size 12 on a 16-point font gives
  // 0.75. It stays set on the window, hence the reset to 1 after the line.
  if (size > 0) ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  // A string_view need not end in a zero byte, so its length goes into the format.
  ImGui::TextColored(slate, "%.*s", int(text.size()), text.data());
  if (size > 0) ImGui::SetWindowFontScale(1);
}

// A one-line field that keeps at most `limit` characters.
void text_field(const char* id, std::string& text, float width, std::size_t limit,
                const char* hint = nullptr) {
  ImGui::SetNextItemWidth(width);
  plattform::gui::text_field(id, text, hint ? hint : "", 0, 0, limit);
}

// The first point is stored as bare coordinates without the view it belongs to. It has to be
// dropped when the sheet or view changes, or the next click would join points of two different
// views.
void reset_view_tools(PlanBookWorkspace& ws) {
  ws.first_point_set = false;
  ws.line_mode = false;
}

}  // namespace

// Tries 1, 2, 3 and so on against the set of numbers in use, so gaps are filled first: with A-01
// and A-03 present the result is A-02. Two digits are a minimum, so 100 becomes A-100. A number
// typed by hand counts only in this exact spelling; A-1 does not block A-01.
std::string next_sheet_number(const planbuch::Sheets& sheets) {
  std::set<std::string> taken;
  for (const planbuch::Sheet& s : sheets.pages) taken.insert(s.nr);
  for (unsigned k = 1;; ++k) {
    char nr[24];
    std::snprintf(nr, sizeof nr, "A-%02u", k);
    if (!taken.contains(nr)) return nr;
  }
}

bool add_sheet(PlanBookWorkspace& ws, const ausgabe::Meta& meta) {
  // A book of 47 sheets still passes and grows to 48; at 48 nothing changes.
  if (ws.sheets.pages.size() > 47) return false;
  static constexpr Words name = {"Neues Blatt", "Nuova tavola", "New sheet", "Nouvelle feuille"};
  // push_back may move the sheets in memory, so a reference to a page taken before this call must
  // not be used after it. The name is picked in the editor language once and is ordinary editable
  // text from then on.
  ws.sheets.pages.push_back(
      planbuch::Sheet{next_sheet_number(ws.sheets), pick(name, ws.sheets.ui), meta.revision, 1, {}});
  select_sheet(ws, ws.sheets.pages.size() - 1);
  return true;
}

bool remove_sheet(PlanBookWorkspace& ws) {
  // Besides keeping one sheet, this guards the erase below, which needs an iterator to an existing
  // element.
  if (ws.sheets.pages.size() < 2 || ws.sheet >= ws.sheets.pages.size()) return false;
  ws.sheets.pages.erase(ws.sheets.pages.begin() + static_cast<std::ptrdiff_t>(ws.sheet));
  // Removing sheet 2 selects sheet 1; removing sheet 0 keeps index 0, where the former second
  // sheet now stands. select_sheet also resets the view index and the tools, which belonged to the
  // erased sheet.
  select_sheet(ws, ws.sheet == 0 ? 0 : ws.sheet - 1);
  return true;
}

// Stores the index unchecked, so the caller passes one that lies within pages. Clearing the status
// brings the hint text back into the bottom bar.
void select_sheet(PlanBookWorkspace& ws, std::size_t sheet) {
  ws.sheet = sheet;
  ws.view = 0;
  reset_view_tools(ws);
  ws.status.clear();
}

bool remove_selected_view(PlanBookWorkspace& ws) {
  if (ws.sheet >= ws.sheets.pages.size()) return false;
  auto& views = ws.sheets.pages[ws.sheet].views;
  if (ws.view >= views.size()) return false;
  views.erase(views.begin() + static_cast<std::ptrdiff_t>(ws.view));
  // Removing view 2 selects view 1; at 0 the index stays and falls on the view that moved up. Once
  // no view is left, 0 is out of range, so readers must compare ws.view with the size first.
  ws.view = ws.view == 0 ? 0 : ws.view - 1;
  reset_view_tools(ws);
  return true;
}

// Copies the title and change lines out of the held issue, and the tile draws the page from these
// copies. Without a held issue nothing changes, so the mode cannot switch to a page with nothing
// to confirm.
void open_issue_page(PlanBookWorkspace& ws) {
  if (!ws.held) return;
  ws.mode = 1;
  ws.issue_heading = ws.held->title;
  ws.issue_lines = ws.held->changes;
}

// Gives up the held issue as well: after going back, an issue has to be prepared again before it
// can be released. With ws.held already empty it just restores the mode and clears the copied
// texts.
void leave_issue_page(PlanBookWorkspace& ws) {
  ws.mode = 2;
  ws.held.reset();
  ws.issue_heading.clear();
  ws.issue_lines.clear();
}

// Both outcomes are returned as text for the status: the error's own text when the folder check
// fails, otherwise a line naming the issue, such as "Ausgabe 07" for number 7.
std::string check_issue_entry(const planbuch::Entry& entry, const std::string& folder) {
  if (auto ok = planbuch::check_issue_folder(folder, entry); !ok) return ok.error().text;
  char head[40];
  std::snprintf(head, sizeof head, "Ausgabe %02llu", static_cast<unsigned long long>(entry.number));
  return std::string(head) + " · Manifest und vier Dateien geprüft. Alle SHA-256-Prüfsummen stimmen.";
}

void show_issue_checks(PlanBookWorkspace& ws, std::uint64_t plan_language,
                       const ChooseFolder& choose_folder) {
  const auto& log = ws.sheets.log;
  // Testing before the decrement lets the unsigned index reach 0 without wrapping: three entries
  // are visited as 2, 1, 0, and an empty log is skipped.
  for (std::size_t i = log.size(); i-- > 0;) {
    const planbuch::Entry& entry = log[i];
    // The button carries the same label in each row, so the row index on the ID stack tells the
    // buttons apart.
    ImGui::PushID(static_cast<int>(i));
    char head[32];
    std::snprintf(head, sizeof head, "%02llu", static_cast<unsigned long long>(entry.number));
    heading(std::string(head) + " · " + entry.date, 12);
    std::string sheets;
    for (const std::string& s : entry.sheets) sheets += (sheets.empty() ? "" : ", ") + s;
    slate_text(sheets, 12);
    if (look::semi_choice_button(
            150,
            pick({"Paket prüfen …", "Verifica pacchetto …", "Verify package …", "Vérifier le dossier …"},
                 plan_language),
            false)
            .clicked) {
      // Set before the chooser runs, so it names the entry even if the user cancels. In that case
      // the status keeps its old text; an empty choose_folder counts as a cancel.
      ws.checked_entry = i;
      if (const auto folder = choose_folder ? choose_folder() : std::nullopt)
        ws.status = check_issue_entry(entry, *folder);
    }
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::PopID();
  }
}

void show_release_footer(PlanBookWorkspace& ws, const ausgabe::Meta& meta, WorkspaceRequests& requests,
                         const ChooseFolder& choose_folder) {
  if (look::semi_choice_button(96, pick({"Zurück", "Indietro", "Back", "Retour"}, meta.lang), false)
          .clicked) {
    // Going back empties ws.held, so the return keeps the release button from being handled in the
    // same frame.
    leave_issue_page(ws);
    return;
  }
  ImGui::SameLine();
  // Only the chosen folder is recorded here, and the page stays open until ws.held is emptied. A
  // cancelled chooser leaves the optional empty, so no release is requested.
  if (look::semi_choice_button(248,
                               pick({"Freigeben und Ordner wählen …",
                                     "Conferma e scegli cartella …",
                                     "Approve and choose folder …",
                                     "Valider et choisir un dossier …"},
                                    meta.lang),
                               true)
          .clicked &&
      choose_folder)
    requests.release_folder = choose_folder();
}

void show_plan_book_header(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                           const gebaeude::Items& working, float width,
                           const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  heading(pick({"Planbuch", "Tavole", "Drawing set", "Carnet"}, meta.lang), 21);
  ImGui::SameLine();
  const std::string line = meta.project + "   ·   " + std::to_string(ws.sheet + 1) + "   /   " +
                           std::to_string(ws.sheets.pages.size());
  // Limits the line to the width less 526 points, but grants it at least 122, and wraps a long
  // project name inside that. A width of 1000 leaves 474; a width of 600 would leave 74 and gets
  // 122.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(width - 526, 122.0f));
  ImGui::TextUnformatted(line.c_str());
  ImGui::PopTextWrapPos();
  ImGui::SameLine();
  // Comparing ws.held before and after the buttons opens the issue page in the one frame in which
  // an issue appears, not again in each frame while it is held.
  const bool was_held = ws.held.has_value();
  ausgabeknoepfe::show_plan_book_output_buttons(
      ws.sheets, ws.status, ws.held, meta, model, working, save_dialog);
  if (!was_held && ws.held) open_issue_page(ws);
}

void show_plan_book_toolbar(PlanBookWorkspace& ws, const ausgabe::Meta& meta, float width,
                            WorkspaceRequests& requests) {
  const std::size_t lang = meta.lang;
  if (look::semi_choice_button(90, pick({"Schließen", "Chiudi", "Close", "Fermer"}, lang), false).clicked)
    requests.close = true;
  ImGui::SameLine();
  // While the close question stands, its two answers take the place of the status text. Continuing
  // clears the flag here; discarding changes nothing in ws and is passed on as keep_open = false.
  if (ws.close_question) {
    if (look::semi_choice_button(90, pick({"Verwerfen", "Scarta", "Discard", "Annuler"}, lang), false)
            .clicked)
      requests.keep_open = false;
    ImGui::SameLine();
    if (look::semi_choice_button(
            120, pick({"Weiterarbeiten", "Continua", "Continue", "Continuer"}, lang), false)
            .clicked)
      ws.close_question = false;
  } else {
    const std::string text =
        !ws.status.empty()
            ? ws.status
            : pick({"Ansicht ziehen oder Maß eingeben. Verknüpfte Kreise öffnen das Zielblatt.",
                    "Trascina la vista o inserisci la quota. Un cerchio collegato apre la tavola.",
                    "Drag a view or enter a dimension. Linked circles open the target sheet.",
                    "Déplacer la vue ou saisir une cote. Les cercles liés ouvrent la feuille."},
                   lang);
    // One line: a long canvas message is cut, and its whole text is its hover text, so the bar keeps its
    // height under the sheet.
    rahmen::one_line_text(text, ImGui::GetFontSize(), rahmen::kInk, std::max(width - 344, 60.0f));
  }
  ImGui::SameLine();
  stuecke::show_apply_sheets_button(meta, requests.apply);
}

void show_sheet_number_row(planbuch::Sheet& sheet) {
  text_field("##nr", sheet.nr, 67, 16);
  ImGui::SameLine();
  text_field("##index", sheet.index, 40, 12);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(59);
  // Format 0 is A3, 1 is A2 and 2 is A1. Without the limit of 2 the unsigned subtraction would
  // wrap for larger values. A stored 5 is shown as A1, matches no entry in the list and stays
  // stored until one is picked.
  const std::string format = "A" + std::to_string(3 - std::min<std::uint64_t>(sheet.format, 2));
  if (look::begin_combo("##paper-format", format.c_str())) {
    for (std::uint64_t f = 0; f < 3; ++f)
      if (look::selectable(("A" + std::to_string(3 - f)).c_str(), f == sheet.format)) sheet.format = f;
    ImGui::EndCombo();
  }
}

namespace {
// The toolkit's float field would show a decimal point. Offsets and pen widths are in millimetres.
void mm_field(const char* id, float& value, float lo, float hi, double speed, int places) {
  // The field edits a double, so the value is widened first and written back to the float only
  // when the field reports a change.
  double v = value;
  if (plattform::gui::comma_drag_field(id, v, lo, hi, speed, places, {}, " mm"))
    value = static_cast<float>(v);
}
}  // namespace

// Both fields write into the view itself, so the canvas, which the tile draws after this column,
// already receives the new position.
void show_view_position_fields(planbuch::View& view) {
  ImGui::SetNextItemWidth(90);
  mm_field("X", view.x, -1000, 1000, 0.5, 1);
  ImGui::SameLine();
  ImGui::TextUnformatted("X");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(90);
  mm_field("Y", view.y, -1000, 1000, 0.5, 1);
  ImGui::SameLine();
  ImGui::TextUnformatted("Y");
}

void show_view_scale_fields(planbuch::View& view, const ausgabe::Meta& meta) {
  // The scales the plan-book check accepts for the source kind.
  const bool detail = view.source.index() == planbuch::Source::detail;
  // A detail offers 1:5 and 1:10, other sources 1:20 to 1:200. A stored scale outside its list
  // still appears as the combo's text, with no entry marked, and stays until another is chosen.
  const std::vector<std::uint32_t> scales =
      detail ? std::vector<std::uint32_t>{5, 10} : std::vector<std::uint32_t>{20, 50, 100, 200};
  ImGui::SetNextItemWidth(72);
  if (look::begin_combo("##paper-scale", ("1:" + std::to_string(view.scale)).c_str())) {
    for (const std::uint32_t s : scales)
      if (look::selectable(("1:" + std::to_string(s)).c_str(), s == view.scale)) view.scale = s;
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  ImGui::TextColored(slate, "%s", pick({"Stift", "Penna", "Pen", "Plume"}, meta.lang));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(72);
  mm_field("##pen", view.pen, 0.1f, 1.0f, 0.01, 2);
}

void show_plan_book_editor(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                           const gebaeude::Items& working, const ChooseFolder& choose_folder) {
  const std::size_t ui = ws.sheets.ui;
  auto& pages = ws.sheets.pages;
  // The clamp below computes size() - 1, which would wrap for an empty list. The style is not
  // pushed yet, so this return has nothing to undo.
  if (pages.empty()) return;
  // An index left over from a longer list moves to the last sheet: with three sheets, 5 becomes 2.
  if (ws.sheet >= pages.size()) select_sheet(ws, pages.size() - 1);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 7));

  if (look::collapsing_header(pick(
          {"Sprachen und Druck", "Lingue e stampa", "Languages and print", "Langues et impression"}, ui))) {
    // Built anew each time the section is open. It refers to fields of ws.sheets, so a choice
    // changes the book directly and nothing is copied back.
    LanguageSettings settings = language_settings_of(ws.sheets, meta);
    rahmen::plan_language_hint_block(static_cast<std::uint8_t>(std::min<std::uint64_t>(meta.lang, 3)),
                                     [&] { show_language_settings(settings); });
  }
  if (!ws.sheets.log.empty() &&
      look::collapsing_header(pick({"Ausgabeprotokoll", "Registro uscite", "Issue log", "Historique"}, ui))) {
    show_issue_checks(ws, meta.lang, choose_folder);
  }
  heading(pick({"Blätter", "Tavole", "Sheets", "Feuilles"}, ui), 15);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Number and name are free text and may be the same on two sheets; the pushed index keeps
    // their rows distinct.
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable((pages[i].nr + "   " + pages[i].name).c_str(), i == ws.sheet)) select_sheet(ws, i);
    ImGui::PopID();
  }
  // The limit matches add_sheet, so the button disappears once 48 sheets exist.
  if (pages.size() <= 47 &&
      look::semi_choice_button(96, pick({"+ Blatt", "+ Tavola", "+ Sheet", "+ Feuille"}, ui), false).clicked)
    add_sheet(ws, meta);
  if (pages.size() >= 2) {
    if (pages.size() <= 47) ImGui::SameLine();
    if (look::semi_choice_button(
            110, pick({"Blatt entfernen", "Rimuovi tavola", "Remove sheet", "Retirer la feuille"}, ui), false)
            .clicked)
      remove_sheet(ws);
  }

  // Bound only after the add and remove buttons, which can move or shift the list and leave an
  // earlier reference dangling.
  planbuch::Sheet& sheet = pages[ws.sheet];
  ImGui::Dummy(ImVec2(0, 6));
  slate_text(pick({"Nummer      /      Index      /      Format",
                   "Numero  /  Indice  /  Formato",
                   "Number  /  Index  /  Size",
                   "Numéro  /  Indice  /  Format"},
                  ui),
             12);
  show_sheet_number_row(sheet);
  slate_text(pick({"Blattname", "Titolo", "Sheet name", "Nom de feuille"}, ui));
  text_field("##name", sheet.name, 198, 64);

  ImGui::Dummy(ImVec2(0, 6));
  heading(pick({"Ansichten", "Viste", "Views", "Vues"}, ui), 15);
  for (std::size_t v = 0; v < sheet.views.size(); ++v) {
    char number[24];
    std::snprintf(number, sizeof number, "%02zu   ", v + 1);
    ImGui::PushID(static_cast<int>(v));
    if (look::selectable(
            (number + plansprache::localized_view_label(sheet.views[v].source, meta, model)).c_str(),
            v == ws.view)) {
      ws.view = v;
      reset_view_tools(ws);
    }
    ImGui::PopID();
  }
  show_place_view_menu(ws, meta, model, working);
  // Covers a sheet without views, where ws.view is 0 but names no element. The view reference is
  // taken after the menu above, which receives the workspace and may change it.
  if (ws.view < sheet.views.size()) {
    planbuch::View& view = sheet.views[ws.view];
    look::RichText label =
        look::semibold_text(plansprache::localized_view_label(view.source, meta, model), 13);
    label.colour = look::teal;
    look::show_rich_text(label);
    show_view_position_fields(view);
    show_view_scale_fields(view, meta);
    if (look::semi_choice_button(
            130, pick({"Ansicht entfernen", "Rimuovi vista", "Remove view", "Retirer la vue"}, ui), false)
            .clicked) {
      // After the removal the view reference no longer names the selected view and may point past
      // the end, so the rest of the column is skipped for this frame. This exit has to pop the
      // style itself, or the style stack would stay unbalanced.
      remove_selected_view(ws);
      ImGui::PopStyleVar();
      return;
    }
    ImGui::Dummy(ImVec2(0, 6));
    heading(pick({"Lokale Ergänzung", "Nota locale", "Local annotation", "Note locale"}, ui), 14);
    text_field(
        "##caption",
        ws.caption,
        195,
        80,
        pick({"Beschriftung, optional", "Testo facoltativo", "Optional caption", "Texte facultatif"}, ui));
    if (look::semi_choice_button(
            180,
            pick({"Linie über zwei Punkte", "Linea da due punti", "Two-point line", "Ligne par deux points"},
                 ui),
            ws.line_mode)
            .clicked) {
      // Switching the mode either way discards a half-finished line, so the next click in line
      // mode sets a first point again.
      ws.line_mode = !ws.line_mode;
      ws.first_point_set = false;
    }
    for (std::size_t m = 0; m < view.marks.size(); ++m) {
      const planbuch::Addition& a = view.marks[m];
      ImGui::PushID(static_cast<int>(m));
      slate_text((a.text.empty() ? std::string("—") : a.text) + "   ·   " + a.author, 12);
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", a.basis.c_str());
      ImGui::PopID();
    }
    // The test for an empty list comes first because pop_back needs an element; without
    // annotations the button is not drawn.
    if (!view.marks.empty() && look::semi_choice_button(180,
                                                        pick({"Letzte Ergänzung entfernen",
                                                              "Rimuovi ultima nota",
                                                              "Remove last annotation",
                                                              "Supprimer la dernière note"},
                                                             ui),
                                                        false)
                                   .clicked)
      view.marks.pop_back();
  }
  ImGui::PopStyleVar();
}

void show_plan_book_tile(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                         const gebaeude::Items& working, float width, float height,
                         WorkspaceRequests& requests, const ausgabeknoepfe::SaveFileDialog& save_dialog,
                         const ChooseFolder& choose_folder) {
  // The issue page shows a held issue only; once it is released or dropped the sheets come back.
  if (ws.mode != 2 && !ws.held) leave_issue_page(ws);
  // Runs before the mode is tested below, so an issue prepared by a click in the header shows its
  // page in the same frame.
  show_plan_book_header(ws, meta, model, working, width, save_dialog);
  ImGui::Dummy(ImVec2(0, 6));
  if (ws.mode != 2) {
    heading(ws.issue_heading, 17);
    if (!model.media.empty())
      ImGui::TextWrapped(
          "%s",
          pick({"Die Originalbelege werden vor der Freigabe erneut geprüft. Im Paket stehen nur "
                "Verweise.",
                "I file originali saranno verificati. Il pacchetto contiene solo riferimenti.",
                "Originals will be checked before approval. Only references are included.",
                "Les originaux seront vérifiés. Le dossier contient uniquement les références."},
               meta.lang));
    ImGui::TextWrapped(
        "%s",
        pick({"Neuer Ordner mit Planbuch, Projektkopie, Änderungen, Schriftlizenz und Manifest. "
              "Frühere Pakete bleiben bestehen.",
              "Nuova cartella con tavole, progetto, modifiche, licenza e manifesto.",
              "New folder with drawings, model, changes, font licence and manifest.",
              "Nouveau dossier avec carnet, modèle, changements, licence et manifeste."},
             meta.lang));
    // EndChild has to follow BeginChild whatever it returns; only the content depends on the
    // result. The lines get the height less 198 points, at least 40, and scroll inside that.
    if (ImGui::BeginChild("ausgabe.zeilen", ImVec2(0, std::max(height - 198, 40.0f)))) {
      for (const std::string& line : ws.issue_lines) ImGui::TextUnformatted(line.c_str());
    }
    ImGui::EndChild();
    show_release_footer(ws, meta, requests, choose_folder);
    // The side column, canvas and bottom bar are left out while an issue awaits confirmation, so
    // the sheets cannot be edited through them in the meantime.
    return;
  }
  // A height of 600 leaves 507 for the column and the canvas; below 153 the minimum of 60 takes
  // over.
  const float work = std::max(height - 93, 60.0f);
  if (ImGui::BeginChild("planbuch.spalte", ImVec2(226, work)))
    show_plan_book_editor(ws, meta, model, working, choose_folder);
  ImGui::EndChild();
  ImGui::SameLine(0, 6);
  // The 232 is the column's 226 plus the gap of 6, so both children together fill the width.
  if (ImGui::BeginChild("planbuch.blatt", ImVec2(std::max(width - 232, 40.0f), work))) {
    // The canvas expects screen coordinates, so the child's origin and free size are turned into
    // two opposite corners.
    const ImVec2 at = ImGui::GetCursorScreenPos(), size = ImGui::GetContentRegionAvail();
    show_sheet_canvas(ws, meta, model, working, at.x, at.y, at.x + size.x, at.y + size.y);
  }
  ImGui::EndChild();
  show_plan_book_toolbar(ws, meta, width, requests);
}

}  // namespace ortval::ausgabe
