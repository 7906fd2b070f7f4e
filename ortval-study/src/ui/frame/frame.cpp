/*
 * Draws one frame of the study window and carries out what its dialogs ask for. Without a dialog
 * or chooser the frame first notes the focus and takes shortcuts; it then takes in run messages,
 * plan changes and a dropped file, lays out the workspace and draws the dialog or chooser over it.
 * The open dialog, its path text and its message live in StudyState. An accepted dialog and a
 * dropped file both go through run_dialog_action, which ends a finished dialog by resetting
 * s.dialog; show_dialog then closes the popup and gives the focus back.
 */
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/frame/dialog_bodies.hpp"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <filesystem>
#include <system_error>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "imgui.h"
#include "imgui_internal.h"
#include "ortval-study/src/catalog/acoustic_products.hpp"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/study/plan_refresh.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/dialogs/file_chooser.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::ui {

namespace fs = std::filesystem;
namespace fenster = plattform::fenster;
using grundlage::fail;
using study::DialogKind;
using study::StudyPage;
using study::StudyState;

void warning_note(std::string_view text) {
  note_card(text, true, 8, 12);
}

bool row_button(StudyState& s, const char* id, std::string_view label, std::string_view icon, float width,
                bool primary) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The rect is noted in screen coordinates before the button is drawn, so it is there whether or
  // not the button is pressed. show_dialog empties the list before it draws a dialog.
  s.dialog_buttons.emplace_back(id, study::Rect{at.x, at.y, width, 37});
  // A dialog's button is the inspector's pill: primary dark and filled, otherwise light and outlined.
  return pill_button(at, ImVec2(width, 37), id, label, icon, primary);
}

namespace {

// Folds ASCII letters alone, whatever the locale: 'O' (79) becomes 111, the same as 'o'. Other
// bytes must match exactly.
bool ascii_iequal(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
  });
}

bool is_project_path(const fs::path& p) {
  const std::string ext = p.extension().string();
  // The extension comes with its dot, hence the substr; a bare "." at the end of a name has size 1
  // and is no match. ".ORTVALBP" is one.
  return ext.size() > 1 && ascii_iequal(std::string_view(ext).substr(1), "ortvalbp");
}

bool ctrl_pressed(int key) {
  const ImGuiIO& io = ImGui::GetIO();
  return io.KeyCtrl && ImGui::IsKeyPressed(key, false);
}

// A key press that no widget sees after this frame's shortcut took it: the key counts as held, not as
// pressed, for the rest of the frame.
void consume(int key) {
  // ImGui reports a press while the duration is exactly 0. The smallest positive float ends that
  // without marking the key as released, which a negative value would do.
  ImGui::GetIO().KeysDownDuration[key] = FLT_MIN;
}

constexpr int key_f1 = 290;  // the window's key codes are GLFW's

// Takes at most one shortcut a frame, since each branch that matches returns. It runs before the
// widgets are laid out, so a key has to be consumed here to be kept from them.
void shortcuts(StudyState& s) {
  // F1 and Escape are plain keys: with Ctrl held they are left to the widgets.
  if (!ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(key_f1, false)) {
    consume(key_f1);
    return open_dialog(s, DialogKind::help);
  }
  if (const int escape = ImGui::GetKeyIndex(ImGuiKey_Escape);
      !ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(escape, false)) {
    // Taken even when there is nothing to step back from.
    consume(escape);
    // One press goes back one step, in this order: the wide navigation of a narrow window, then
    // its properties, then the archived result.
    if (s.narrow && !s.compact_nav)
      s.nav_override = 1;
    else if (s.narrow_shows_properties)
      s.narrow_shows_properties = false;
    else
      s.show_archived_result = false;
    return;
  }
  for (const Shortcut& k : frame_shortcuts()) {
    // Entries with key 0 are in the table for the help text and are handled above. The letters
    // serve directly as key codes, because GLFW's codes for letters are the upper-case ASCII
    // values.
    if (!k.key || !ctrl_pressed(k.key)) continue;
    consume(k.key);
    switch (k.key) {
      case 'S': {
        if (!s.project_path) return open_dialog(s, DialogKind::save_project);
        // A copy, because save_study_to_path takes the path by reference and assigns
        // s.project_path itself.
        const std::string path = *s.project_path;
        if (auto ok = save_study_to_path(s, path); !ok) show_error(s, ok.error().text);
        return;
      }
      case 'O':
        return open_dialog(s, DialogKind::open_project);
      case 'N':
        return open_dialog(s, DialogKind::new_project);
      case 'K':
        return open_dialog(s, DialogKind::search);
    }
  }
}

// Runs in each frame without a dialog or chooser, before the shortcuts, so that when a dialog
// opens the state still holds the widget that had the focus before it. show_dialog uses this up
// when the dialog closes.
void remember_focus(StudyState& s) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.NavId && g.NavWindow)
    s.saved_focus = StudyState::FocusedWidget{g.NavId, g.NavWindow->ID};
  else
    s.saved_focus.reset();
}

void receive_messages(StudyState& s) {
  if (!s.run) return;
  auto progress = study::receive_run_messages(s.study, s.run, s.message);
  if (progress.changed) s.dirty = true;
  if (progress.hygro_stored) s.hygro_step = study::no_index;
  if (progress.ended) show_toast(s, progress.ended->text, progress.ended->warning);
  // Asks for another frame in 100 ms, so that messages of the run are picked up even when the user
  // does nothing.
  if (progress.repaint) plattform::fenster::request_repaint_after(std::chrono::milliseconds(100));
}

// A linked plan file is looked at every 2 s, never while a button is held, a dialog is open or a calculation
// runs; a change is merged into the study at once. A failed merge stays as the link's message.
void watch_plan(StudyState& s) {
  if (!s.study.link) return;
  // Asked for ahead of the conditions below, so that a frame in which they are tested again comes
  // even without input.
  fenster::request_repaint_after(std::chrono::seconds(2));
  if (s.dialog || s.run) return;
  // A site being edited on its page would be replaced by the plan's before it is adopted: wait.
  if (s.page == StudyPage::site && !(s.site_draft == s.site_snapshot)) return;
  const double now = ImGui::GetTime();
  // A held button puts the check off without using up the interval, as the time is stored only
  // once the check goes ahead. With the last check at 10.0 s and a button held from 11 s to 13.5
  // s, the next one comes in the first frame after the release.
  if (now - s.plan_check_time < 2 || ImGui::IsAnyMouseDown()) return;
  s.plan_check_time = now;
  if (study::plan_file_stamp(s.study.link->path.text) == s.study.link->stamp) return;
  // Copied before the merge, which changes the study in place; the copy later tells an untouched
  // draft from an edited one.
  const records::Site site_before = s.study.project.site;
  auto updated = study::compare_plan_with_study(s.study);
  // A failed comparison and one that found nothing to change both end here, with the views and the
  // dirty flag left as they were.
  if (!updated || !*updated) return;
  s.dirty = true;
  s.page_view_memory.clear();
  s.volume_view = study::default_volume_view(s.study);
  // The user's unadopted site edits stay; an untouched draft follows the plan's site so it never shows stale
  // values.
  if (s.site_draft == site_before) s.site_draft = s.study.project.site;
  s.site_snapshot = s.site_draft;
  go_to_page(s, s.page);
  show_toast(s,
             std::string(pick(
                 s, "Plan aktualisiert · Rechenstände geprüft", "Piano aggiornato · Risultati verificati")),
             false);
}

// The texts and the icon in which the path dialogs differ; the field, the browse button and the
// accept button are shared in show_dialog_body.
struct PathDialog {
  const char* de;
  const char* it;
  const char* accept_de;
  const char* accept_it;
  const char* accept_icon;
};

// The entries are static, so the returned pointer stays valid. Null means that the kind has no
// path field, which is how show_dialog_body chooses between the shared form and the other bodies.
// A new path dialog needs an entry here and a case in run_dialog_action.
const PathDialog* path_dialog(DialogKind k) {
  static const PathDialog save{
      "Projekt, Wetterreihe, Varianten und Ergebnisse in einer lokalen .ortvalbp-Datei speichern.",
      "Salvare progetto, serie meteo, varianti e risultati in un file locale .ortvalbp.",
      "Speichern",
      "Salva",
      "Download"};
  static const PathDialog load{
      "Verknüpft .oplan automatisch. Unterstützt .ortvalbp, ORTVAL.plan Studie 1 und die bisherigen "
      "Pilotdateien "
      "als JSON. Importierte Dateien bleiben unverändert.",
      "Collegamento automatico con .oplan. Sono supportati .ortvalbp, ORTVAL.plan Studie 1 e i file pilota "
      "JSON. "
      "I dati originali restano invariati.",
      "Öffnen",
      "Apri",
      "Check"};
  static const PathDialog report{
      "Neuer lokaler Ordner für PDF, CSV und JSON. Die Dateien enthalten auch die Projektdaten und "
      "verwendeten "
      "Quellen.",
      "Nuova cartella locale per PDF, CSV e JSON. I file includono i dati del progetto e le fonti "
      "utilizzate.",
      "Dateien schreiben",
      "Scrivi file",
      "Download"};
  static const PathDialog acoustics{
      "Prüfdaten-Akustik.csv als Vorlage nutzen. Vollständige Oktavbänder von 63 bis 4000 Hz mit gemeinsamer "
      "Quelle. Leere Messreihen sperren den jeweiligen Weg. Vorhandene Bandwerte und Verbesserungsmaße im "
      "Entwurf "
      "werden ersetzt.",
      "Usare il modello Prüfdaten-Akustik.csv. Inserire le ottave da 63 a 4000 Hz con fonte comune. Le serie "
      "vuote "
      "escludono il percorso corrispondente. I dati e le correzioni della variante saranno sostituiti.",
      "In Entwurf übernehmen",
      "Applica alla variante",
      "Check"};
  static const PathDialog result{
      "Lokales Vapris-Ergebnis als JSON auf einem festen Raster. Das Archiv bleibt vom Projekt getrennt.",
      "Risultato locale Vapris in JSON su griglia fissa. L’archivio rimane separato dal progetto.",
      "Ergebnis öffnen",
      "Apri risultato",
      "Check"};
  static const PathDialog weather{
      "CSV mit stündlichen Daten in UTC. Pflichtfelder sind Zeit, Temperatur, relative Feuchte, "
      "Niederschlag, "
      "Windgeschwindigkeit und Windrichtung.",
      "CSV con dati orari UTC. Sono richiesti ora, temperatura, umidità relativa, precipitazioni, velocità e "
      "direzione del vento.",
      "Wetter übernehmen",
      "Carica meteo",
      "Check"};
  switch (k) {
    case DialogKind::save_project:
      return &save;
    case DialogKind::load_weather:
      return &weather;
    case DialogKind::load_acoustics:
      return &acoustics;
    case DialogKind::load_file:
      return &load;
    case DialogKind::export_report:
      return &report;
    case DialogKind::open_vapris_result:
      return &result;
    default:
      return nullptr;
  }
}

// The body of the open dialog; an error of its action is shown under it. `chooser_busy`: the file chooser
// over the dialog has the keys in this frame.
void show_dialog_body(StudyState& s, DialogKind kind, float width, bool opened, bool chooser_busy) {
  const bool it = italian(s);
  grundlage::Result<void> result;
  if (const PathDialog* d = path_dialog(kind)) {
    // The outer optional tells whether the chooser has answered, the inner one whether a path was
    // chosen; a cancel leaves the typed text alone. This comes before the buffer is filled, so the
    // chosen path shows in the same frame.
    if (auto answer = take_chooser_answer(s.chooser, study::dialog_chooser_tag); answer && *answer)
      s.path_text = **answer;
    secondary_label(it ? d->it : d->de);
    // Asked for in the opening frame alone; repeated in each frame it would hold the focus in the
    // path field and keep the user from tabbing to the buttons.
    if (opened) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    char buf[4096];
    // Copies at most 4095 bytes, which leaves room for the terminating zero. path_text is written
    // back only when the field reports an edit.
    const std::size_t n = std::min(s.path_text.size(), sizeof buf - 1);
    std::copy_n(s.path_text.data(), n, buf);
    buf[n] = 0;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(9, 8));
    if (ImGui::InputTextWithHint("##path", it ? "Percorso locale" : "Lokaler Pfad", buf, sizeof buf))
      s.path_text = buf;
    ImGui::PopStyleVar();
    if (row_button(s, "browse", it ? "Sfoglia …" : "Durchsuchen …", "Folder", width, false))
      choose_dialog_file(s.chooser, kind, s.path_text, it);
    ImGui::Dummy(ImVec2(0, 5));
    // Enter accepts from anywhere in the dialog. Two tests keep the chooser's keys out:
    // chooser_busy for one that was open when the frame began, s.chooser.open for one the browse
    // button has just opened, perhaps by this very Enter.
    const bool enter = !chooser_busy && !s.chooser.open &&
                       (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false));
    // The button stands first in the condition so that it is drawn in the frame of an Enter too;
    // the other way round, the short circuit would skip it.
    if (row_button(s, "accept", it ? d->accept_it : d->accept_de, d->accept_icon, width, true) || enter)
      result = run_dialog_action(s, kind);
  } else if (kind == DialogKind::open_project) {
    result = show_open_project_body(s, width);
  } else if (kind == DialogKind::new_project) {
    result = show_new_project_body(s, width);
  } else if (kind == DialogKind::project_data) {
    result = show_project_data_body(s, width);
  } else if (kind == DialogKind::search) {
    result = show_search_body(s, width, opened);
  } else if (kind == DialogKind::help) {
    result = show_help_body(s, width);
  } else if (kind == DialogKind::close_app || kind == DialogKind::switch_project) {
    if (s.run)
      warning_note(it ? "È in corso un calcolo. Chiudendo verrà interrotto."
                      : "Ein Rechenlauf ist aktiv. Beim Schließen wird er abgebrochen.");
    if (s.dirty) {
      warning_note(it ? "Ci sono modifiche non salvate." : "Es gibt ungespeicherte Änderungen.");
      if (row_button(s,
                     "save-first",
                     it ? "Torna al salvataggio" : "Zurück zum Speichern",
                     "Download",
                     width,
                     true)) {
        // The return leaves out the discard and cancel rows, which belong to the question just
        // left.
        open_dialog(s, DialogKind::save_project);
        return;
      }
    }
    if (kind == DialogKind::close_app) {
      if (row_button(s,
                     "discard",
                     it ? "Chiudi senza salvare" : "Ohne Speichern schließen",
                     "ArrowRight",
                     width,
                     false)) {
        // The run is cancelled and the close confirmed before the request, because
        // allow_window_close would otherwise find the unsaved changes or the run and ask again.
        if (s.run) s.run->cancel->cancel();
        s.close_confirmed = true;
        s.dialog.reset();
        plattform::fenster::request_close();
      }
    } else if (row_button(s,
                          "discard",
                          it ? "Scarta modifiche e apri" : "Änderungen verwerfen und öffnen",
                          "ArrowRight",
                          width,
                          false) &&
               s.pending_open) {
      // The waiting project is moved out and its slot emptied before the opening, so that no
      // moved-from project stays behind in the state.
      auto [next, path] = std::move(*s.pending_open);
      s.pending_open.reset();
      s.dirty = false;
      open_study_project(s, std::move(next), std::move(path), std::move(s.pending_digest));
    }
    // The discard row above may already have closed the dialog or changed its kind; the cancel row
    // then has nothing left to cancel.
    if (s.dialog == kind && row_button(s, "stay", it ? "Annulla" : "Abbrechen", "X", width, false)) {
      s.dialog.reset();
      s.pending_open.reset();
    }
  } else if (kind == DialogKind::edit_opening) {
    result = show_opening_edit_body(s, width);
  } else if (kind == DialogKind::replace_file) {
    warning_note(
        it ? "Il file selezionato esiste già. La sostituzione sovrascrive i contenuti precedenti."
           : "Die gewählte Projektdatei ist bereits vorhanden. Ersetzen überschreibt ihren bisherigen "
             "Inhalt.");
    ImGui::PushTextWrapPos(width);
    secondary_label(s.path_text);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 5));
    // There is no Enter shortcut as in the path dialogs: overwriting takes the button itself.
    // Passing on the kind replace_file is what skips the question about an existing file in
    // run_dialog_action.
    if (row_button(s, "accept", it ? "Sostituisci file" : "Projektdatei ersetzen", "Check", width, true))
      result = run_dialog_action(s, kind);
  }
  // Drawn under the body in this same frame by show_dialog_content. A success does not clear an
  // earlier message; show_dialog does that once no dialog is left.
  if (!result) s.message = result.error().text;
}

// The content of the dialog's scroll area: the body a little narrower than the area, the message under it.
void show_dialog_content(StudyState& s, float width, DialogKind kind, bool opened, bool chooser_busy) {
  const float inner = std::max(width - 9, 0.f);
  // Captions and notes wrap at the region's right edge, so the region itself is narrowed for the body.
  ImGuiWindow* area = ImGui::GetCurrentWindow();
  // These are fields of ImGui's own window, so both are put back once the body and its message are
  // drawn. What follows in the same window would otherwise wrap at the narrowed edge.
  const float right = area->ContentRegionRect.Max.x, work_right = area->WorkRect.Max.x;
  const float edge = std::min(right, ImGui::GetCursorScreenPos().x + inner);
  area->ContentRegionRect.Max.x = edge;
  area->WorkRect.Max.x = std::min(work_right, edge);
  ImGui::PushItemWidth(inner);
  show_dialog_body(s, kind, inner, opened, chooser_busy);
  ImGui::PopItemWidth();
  if (!s.message.empty() && s.dialog == kind) warning_note(s.message);
  area->ContentRegionRect.Max.x = right;
  area->WorkRect.Max.x = work_right;
  ImGui::Dummy(ImVec2(0, 3));
}

// The dialog's title; the opening dialog is titled by what it does.
std::string_view dialog_window_title(const StudyState& s, DialogKind kind) {
  if (kind == DialogKind::edit_opening && s.opening_edit && s.opening_edit->add_window)
    return pick(s, "Fenster einsetzen", "Aggiungi finestra");
  return study::dialog_title(kind, s.study.lang);
}

void show_dialog(StudyState& s, ImVec2 window) {
  // Kept as a copy, because the body may close the dialog or hand over to another kind. The
  // comparisons of s.dialog with kind further down detect exactly that.
  const DialogKind kind = *s.dialog;
  const std::string_view title = dialog_window_title(s, kind);
  // A window 900 wide gives 790, cut to 520; one 400 wide gives 290, raised to 320. A height of
  // 800 leaves 630, and one of 350 would leave 180 and gets 230.
  const float width = std::clamp(window.x - 110, 320.f, 520.f), height = std::max(window.y - 170, 230.f);
  // The body sees the opening in the first frame it is drawn, which may come a frame after the opening.
  const bool opened = s.dialog_opened;
  // While the chooser is over the dialog, its keys and clicks are the chooser's.
  const bool chooser_busy = s.chooser.open;
  // One popup id per kind, so that a hand-over to another kind opens a fresh window.
  const std::string id = std::string(title) + "##dialog" + std::to_string(int(kind));
  // Opened only when it is not open yet, since OpenPopup in each frame would keep starting the
  // popup anew.
  if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
  ImGui::SetNextWindowPos(ImVec2(window.x / 2, window.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(width + 48, 0), ImVec2(width + 48, height + 48 + 44));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24, 24));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 17);
  bool backdrop_click = false;
  if (ImGui::BeginPopupModal(id.c_str(),
                             nullptr,
                             ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) {
    s.dialog_buttons.clear();
    // The result is dropped on purpose: it empties the places noted earlier in the frame, so that
    // the loop below collects those of the dialog alone.
    take_item_places();
    // Cleared before the body runs, not after, because run_dialog_action sets it again when it
    // hands over to the replace question. That value has to last until the next dialog's first
    // frame.
    s.dialog_opened = false;
    bool measuring = false;
    const bool close = sheet_frame(
        width,
        height,
        title,
        italian(s),
        int(kind),
        [&] {
          if (s.dialog == kind) show_dialog_content(s, width, kind, opened, chooser_busy);
        },
        &measuring);
    // A frame that only measured the sheet does not count as the opening one; the flag goes back
    // on, so that the next frame still sets the keyboard focus.
    if (measuring && opened && s.dialog == kind) s.dialog_opened = true;
    if (close && !chooser_busy) s.dialog.reset();
    // The body's fields and rows, for pointer input in tests and the probe tour.
    for (auto& place : take_item_places())
      s.dialog_buttons.push_back(
          {std::move(place.id),
           {place.min.x, place.min.y, place.max.x - place.min.x, place.max.y - place.min.y}});
    const ImVec2 at = ImGui::GetWindowPos(), extent = ImGui::GetWindowSize();
    if (s.chooser.open && s.dialog == kind) draw_file_chooser(s.chooser, italian(s));
    // Tested against the dialog's whole rect, without clipping it to the current clip region, so a
    // click on the padding still counts as inside.
    backdrop_click = ImGui::IsMouseClicked(0) &&
                     !ImGui::IsMouseHoveringRect(at, ImVec2(at.x + extent.x, at.y + extent.y), false);
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    // chooser_busy is still true in the frame in which Escape closed the chooser, so that the same
    // key does not close the dialog as well. s.chooser.open covers a chooser opened in this frame.
    if ((backdrop_click || escape) && s.dialog == kind && !chooser_busy && !s.chooser.open) s.dialog.reset();
    // Covers a closed dialog and a hand-over alike, and has to come before EndPopup while this
    // popup is the current one. After a hand-over the next frame opens a popup under the new
    // kind's id.
    if (s.dialog != kind) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar(2);
  // The clean-up waits until no dialog is left. A hand-over keeps the message, the waiting project
  // and the saved focus for the dialog that follows.
  if (!s.dialog) {
    s.message.clear();
    // Closed unapplied: back to the variant the dialog left.
    if (s.opening_edit) {
      if (s.opening_edit->previous_variant) select_variant(s, *s.opening_edit->previous_variant);
      s.opening_edit.reset();
    }
    s.pending_open.reset();
    if (s.saved_focus) {
      // The window is looked up by id because it may no longer exist; the saved focus is then
      // simply dropped.
      if (ImGuiWindow* window = ImGui::FindWindowByID(s.saved_focus->window)) {
        ImGui::FocusWindow(window);
        ImGui::SetFocusID(s.saved_focus->widget, window);
      }
      s.saved_focus.reset();
    }
  }
}

}  // namespace

// Returns the newest 30 projects that lie directly in the folder, newest first. A folder that
// cannot be opened gives an empty list, not an error.
std::vector<std::string> list_local_projects() {
  std::vector<std::string> found;
  std::error_code ec;
  fs::directory_iterator it(fs::path(study::study_home_folder()) / "Projekte", ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // An error code of its own, so that one unreadable entry is skipped; in ec it would end the
    // whole listing.
    std::error_code e;
    if (it->path().extension() != ".ortvalbp" || !it->is_regular_file(e) || e) continue;
    found.push_back(it->path().string());
  }
  std::ranges::stable_sort(found, store::newer_file_first);
  if (found.size() > 30) found.resize(30);
  return found;
}

// Turns typed or pasted text into an absolute path without looking at the disk for it. White space
// goes first, then quotes around the path. URLs and paths that begin with two slashes or
// backslashes are refused: "//server/x" fails where "/srv/x" passes.
grundlage::Result<std::string> parse_local_path(std::string_view text) {
  text = grundlage::text::trim_white_space(text);
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  const char* refused = "Lokaler Pfad / Percorso locale";
  if (text.empty() || text.find("://") != std::string_view::npos) return fail(refused);
  if (text.size() > 1 && (text.starts_with("//") || text.starts_with("\\\\"))) return fail(refused);
  fs::path p{std::string(text)};
  if (p.is_absolute()) return p.string();
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) return fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
  // Joined but not normalized, so a ".." stays in the text; the comparisons with the project's own
  // path normalize both sides for that reason.
  return (here / p).string();
}

namespace {

// "<name>-2.ortvalbp", "<name>-3.ortvalbp", … beside the file: the first name not taken.
std::string free_sibling_name(const std::string& path) {
  // For "Haus.ortvalbp" the first try is "Haus-2.ortvalbp"; for "Haus-2.ortvalbp" it is
  // "Haus-2-2.ortvalbp". symlink_status does not follow links, so a link to nowhere counts as
  // taken. At 1000 the search gives up and returns that name untested, and the save dialog then
  // asks before replacing a file of that name.
  const fs::path p(path);
  for (int n = 2;; ++n) {
    fs::path next = p.parent_path() / (p.stem().string() + "-" + std::to_string(n) + p.extension().string());
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(next, ec)) || n > 999) return next.string();
  }
}

}  // namespace

grundlage::Result<void> save_study_to_path(StudyState& s, const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return fail(grundlage::folder_error_text(ec) + " · " + parent.string());
  }
  // The digest belongs to the file last opened or saved, so it is passed on only for that same
  // file. Under another path there is nothing to compare with, and none is given.
  const bool own =
      s.project_path && fs::path(*s.project_path).lexically_normal() == fs::path(path).lexically_normal();
  auto saved = store::save_study_project_checked(s.study, path, own ? s.project_digest : std::nullopt);
  if (!saved) {
    // Another window saved the file meanwhile: this state may still go under a new name.
    if (saved.error().text == store::text_file_changed) {
      // Path and message are filled in after open_dialog, so that the dialog shows the free name
      // and the reason. The error is still returned, as the caller reports it too.
      open_dialog(s, DialogKind::save_project);
      s.path_text = free_sibling_name(path);
      s.message = saved.error().text;
    }
    return std::unexpected(saved.error());
  }
  // Reached only after a successful write: a failed save leaves the path, the digest and the dirty
  // flag as they were, so the changes still count as unsaved.
  s.project_path = path;
  s.project_digest = std::move(*saved);
  s.dirty = false;
  if (s.study.link) s.study.link->changed = false;
  s.dialog.reset();
  show_toast(s, std::string(pick(s, "Projekt gespeichert", "Progetto salvato")), false);
  return {};
}

// Carries out the open dialog's action on s.path_text. An error leaves the dialog open for another
// try; the finished actions reset s.dialog, which show_dialog notices after the body.
grundlage::Result<void> run_dialog_action(StudyState& s, DialogKind kind) {
  auto parsed = parse_local_path(s.path_text);
  if (!parsed) return std::unexpected(parsed.error());
  fs::path p = *parsed;
  switch (kind) {
    case DialogKind::save_project:
    case DialogKind::replace_file: {
      // "Haus" becomes "Haus.ortvalbp", while "Haus.json" is refused. The last dot decides: "Haus
      // v1.2" already has the extension ".2" and is refused as well.
      if (!p.has_extension()) p.replace_extension("ortvalbp");
      if (!is_project_path(p)) return fail(".ortvalbp");
      std::error_code ec;
      const bool exists = fs::exists(fs::symlink_status(p, ec));
      const bool own = s.project_path && fs::path(*s.project_path).lexically_normal() == p.lexically_normal();
      // Saving over the project's own file needs no question. Any other existing file turns the
      // dialog into the replace question, which reads path_text again; it is therefore stored with
      // the added extension.
      if (exists && !ec && kind == DialogKind::save_project && !own) {
        s.path_text = p.string();
        s.dialog = DialogKind::replace_file;
        s.dialog_opened = true;
        return {};
      }
      return save_study_to_path(s, p.string());
    }
    case DialogKind::load_file: {
      std::optional<std::string> digest;
      auto read = study::read_study_project(p.string(), &digest);
      // An opening error names the file already; the others get it here.
      if (!read)
        return read.error().text.starts_with(p.string() + ": ")
                   ? std::unexpected(read.error())
                   : grundlage::fail(p.string() + ": " + read.error().text);
      std::optional<std::string> file;
      // Only an .ortvalbp file is handed on as the project's file; anything else opens without a
      // path.
      if (is_project_path(p)) file = p.string();
      // A file saved in the other language opens in the window's.
      read->lang = s.study.lang;
      open_study_project(s, std::move(*read), std::move(file), std::move(digest));
      return {};
    }
    case DialogKind::load_weather: {
      auto bytes = store::read_file_limited(p.string(), 256);
      if (!bytes) return std::unexpected(bytes.error());
      auto series =
          weather::read_weather_csv(grundlage::text::replace_malformed_utf8(p.filename().string()), *bytes);
      if (!series) return std::unexpected(series.error());
      // The study is touched only once reading and parsing have both succeeded.
      s.study.project.weather = std::move(*series);
      // Every variant's hygrothermal period is fitted into the new series.
      const std::uint64_t hours = s.study.project.weather.hours.size();
      // With a new series of 720 hours, a period of 8760 hours with output every 24 becomes 720
      // and 24. With 10 hours both become 10, and zeros become 1. m.hours has to be set first,
      // since it bounds output_hours.
      for (records::Case& c : s.study.project.cases) {
        records::Moisture& m = c.moisture;
        m.period_start = 0;
        m.hours = m.hours == 0 ? 1 : std::min(m.hours, hours);
        m.output_hours = m.output_hours == 0 ? 1 : std::min(m.output_hours, m.hours);
      }
      // The hour and the hours view of the old series mean nothing in the new one.
      s.selected_hour = 0;
      s.time_view = 0;
      s.dirty = true;
      go_to_page(s, StudyPage::weather);
      s.dialog.reset();
      show_toast(
          s,
          std::string(pick(s, "Wetter eingelesen · Ort bestätigen", "Dati letti · Confermare la località")),
          false);
      return {};
    }
    case DialogKind::open_vapris_result: {
      auto run = engine::read_external_result(p.string());
      if (!run) return std::unexpected(run.error());
      // Counted before the run is moved into the state. The view then starts at the last frame,
      // step 47 of 48, or at 0 when there are none.
      const std::size_t frames = run->result.frames.size();
      s.archived_run = std::move(*run);
      go_to_page(s, StudyPage::hygro);
      s.dialog.reset();
      s.show_archived_result = true;
      s.hygro_step = frames == 0 ? 0 : frames - 1;
      return {};
    }
    case DialogKind::load_acoustics: {
      // A larger file is refused before anything of it is read.
      std::error_code size_error;
      const auto size = fs::file_size(p, size_error);
      // When the size cannot be read, the test is passed over and the read below reports the
      // error.
      if (!size_error && size > catalog::max_product_csv_bytes) return fail("CSV > 256 KiB");
      auto bytes = store::read_file_limited(p.string(), 1);
      if (!bytes) return std::unexpected(bytes.error());
      // The draft: the active variant, or B while the reference A is active.
      auto& cases = s.study.project.cases;
      // With A active and three variants the target is 1; with variant 2 active it is 2. When A is
      // the only variant, it is the target itself. An empty list fails the range test below.
      const std::uint64_t target = s.study.selected == 0 && cases.size() > 1 ? 1 : s.study.selected;
      if (target >= cases.size()) return fail("Variante / Variante");
      if (auto ok = catalog::import_acoustic_products_csv(cases[target].sound, *bytes); !ok) return ok;
      select_variant(s, target);
      s.dirty = true;
      go_to_page(s, StudyPage::sound);
      s.dialog.reset();
      show_toast(
          s,
          std::string(pick(s, "Prüfdaten in Entwurf eingelesen", "Dati di prova importati nella variante")),
          false);
      return {};
    }
    case DialogKind::export_report: {
      // The report in the language chosen for it, which may differ from the window's.
      if (auto ok = report::export_study_report(s.study, p.string(), s.report_lang); !ok) return ok;
      s.dialog.reset();
      show_toast(
          s, std::string(pick(s, "Bericht gespeichert", "Relazione salvata")) + " · " + p.string(), false);
      return {};
    }
    default:
      return {};
  }
}

void open_dropped_file(StudyState& s, const std::string& path) {
  // The dialogs that read a file take the drop. Any other open dialog ignores it, so that a
  // pending question such as unsaved changes is not replaced.
  if (s.dialog && *s.dialog != DialogKind::load_file && *s.dialog != DialogKind::load_weather &&
      *s.dialog != DialogKind::load_acoustics && *s.dialog != DialogKind::open_vapris_result)
    return;
  const fs::path p(path);
  std::string name = p.filename().string();
  // Through unsigned char, because tolower is undefined for negative values, which non-ASCII bytes
  // can be.
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // An open weather, acoustics or result dialog takes the file as its own kind; otherwise the extension
  // (exactly "csv") or a name with "result" in any case tells it.
  DialogKind kind = DialogKind::load_file;
  // "Klima.csv" goes to the acoustics import on the sound page and to the weather import
  // elsewhere; "Run_Result.json" opens as a result. An open load_file dialog does not fix the
  // kind, so these rules apply to it too.
  if (s.dialog && *s.dialog != DialogKind::load_file)
    kind = *s.dialog;
  else if (p.extension() == ".csv")
    kind = s.page == StudyPage::sound ? DialogKind::load_acoustics : DialogKind::load_weather;
  else if (name.find("result") != std::string::npos)
    kind = DialogKind::open_vapris_result;
  open_dialog(s, kind);
  s.path_text = path;
  // Runs the action at once, as if the dialog had been accepted. After an error the dialog stays
  // open with the path and the message in it.
  if (auto ok = run_dialog_action(s, kind); !ok) s.message = ok.error().text;
}

namespace {

// A returned value means that the run was refused, and its text goes into a toast.
void start_jobs(StudyState& s, const std::vector<study::MethodJob>& jobs) {
  const std::string runs = (fs::path(study::study_home_folder()) / "Laeufe").string();
  if (auto refused = study::start_calculation_run(s.study, s.run, s.message, jobs, runs))
    show_toast(s, refused->text, refused->warning);
}

}  // namespace

void start_node_calculation(StudyState& s) {
  // Only a calculation page has a method; any other page starts nothing.
  const auto kind = study::page_kind(s.page);
  if (!kind) return;
  s.show_archived_result = false;
  start_jobs(s, {{s.study.selected, *kind}});
}

void start_variant_runs(StudyState& s) {
  const std::uint64_t active = s.study.selected;
  if (s.page == StudyPage::review) {
    const std::uint64_t cases[] = {active};
    return start_jobs(s, study::collect_method_jobs(cases, {}));
  }
  // A and the draft: the active variant, or B while A is active.
  const std::uint64_t draft = active == 0 && s.study.project.cases.size() > 1 ? 1 : active;
  // A active with a second variant gives 0 and 1; variant 3 active gives 0 and 3; A alone gives
  // just 0, as the test keeps it from being listed twice.
  std::vector<std::uint64_t> cases{0};
  if (draft != 0) cases.push_back(draft);
  start_jobs(s, study::collect_method_jobs(cases, {}));
}

// False keeps the window open and asks in a dialog. Its discard button sets close_confirmed, so
// that the next call lets the window go.
bool allow_window_close(StudyState& s) {
  if (s.close_confirmed || (!s.dirty && !s.run)) return true;
  open_dialog(s, DialogKind::close_app);
  return false;
}

void show_study_frame(StudyState& s, ImGuiContext* context) {
  ImGui::SetCurrentContext(context);
  if (!s.dialog && !s.chooser.open) {
    remember_focus(s);
    shortcuts(s);
  }
  receive_messages(s);
  // After the shortcuts and before the layout, so a merged plan is drawn in this same frame. A
  // dialog opened by a shortcut already holds the check back.
  watch_plan(s);
  // The first file dropped in this frame is opened.
  if (auto dropped = fenster::take_dropped_files(); !dropped.empty()) open_dropped_file(s, dropped.front());
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(hover_tint));
  ImGui::Begin("middle",
               nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  // Popped right after Begin, which has taken the values by then, so that the panels and dialogs
  // drawn inside do not inherit the missing padding and rounding.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  layout_workspace(s, size);
  // Tested after the layout, so that a dialog the workspace has just opened is drawn in the same
  // frame. With a dialog open, show_dialog draws the chooser itself, inside its popup.
  if (s.dialog)
    show_dialog(s, size);
  else if (s.chooser.open)
    draw_file_chooser(s.chooser, italian(s));  // asked for by the inspector
  ImGui::End();
  // The views' clickable regions follow the navigation's entries on the accessibility bus.
  std::erase_if(s.accessible_entries,
                [](const study::AccessibleEntry& e) { return !e.id.starts_with("nav"); });
  // The regions of the previous frame were removed above, or the list would grow with each frame.
  for (auto& entry : take_region_entries()) s.accessible_entries.push_back(std::move(entry));
}

}  // namespace studie::ui
