/*
 * Draws the window's page for each frame and applies what its buttons ask for. show_asbuilt_window
 * first takes a finished job's result, then chooses by what the window record holds: a running
 * job, a check, a preview with its comparison, a derivation, or none of these. The pages change
 * that record, so request_preview and correct_preview switch between editing and adoption by
 * setting or dropping the preview. Adoption needs a confirmed preview, a current baseline and a
 * saved project before start_reload_job runs. Steps the window does not carry out itself are
 * returned to the caller as an action.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/seiten.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/strips.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/beleg/beleg.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/werkzeugleiste.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/werkzeugseiten.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/bildpruefung_seite.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/zeichnung/bereich.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace pieces = stuecke;

void progress_page(AsBuiltWindow& w) {
  pieces::heading("Bestand aus Laserscan", 19);
  pieces::spaced_separator(6);
  ImGui::Dummy(ImVec2(0, 16));
  if (w.job && w.job->cancel())
    zeilen::scan_evidence_progress(w.job_label, *w.job->cancel());
  else
    zeilen::show_job_progress_row(w.job_label);
}

std::string storey_text(const app::Document& s) {
  return gebaeude::storey_label(s.model, projekt::active_storey(s.model));
}

// The right-hand button: "Projekt speichern …" until the project has a file, enabled once confirmed.
void show_adoption_button(AsBuiltWindow& w, app::EditorState& s, const AsBuiltHost& host) {
  // Aligns the button right by its width of 201. With the cursor at 140 and 500 points left it
  // starts at 439; with only 150 left the sum would be 89, so the maximum keeps it at 140 and off
  // the button before it.
  ImGui::SameLine(
      std::max(ImGui::GetCursorPosX(), ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - 201));
  const char* text = app::saved_project_file(s.document) ? "Bestand übernehmen" : "Projekt speichern …";
  if (show_wide_button(w.confirmed, text)) click_adoption_button(w, s, host);
}

void show_adoption_row(AsBuiltWindow& w, app::EditorState& s, const AsBuiltHost& host) {
  // Correcting drops the preview, so the row ends here and no adoption click can follow in the
  // same frame.
  if (look::semi_choice_button(127, "Korrigieren", false).clicked) {
    correct_preview(w);
    return;
  }
  show_adoption_button(w, s, host);
}

// Needs both the preview and its comparison, which are dereferenced unchecked; show_asbuilt_window
// tests them together before the call.
void adoption_page(AsBuiltWindow& w, float width, float height, app::EditorState& s,
                   const AsBuiltHost& host) {
  pieces::heading("Bestand übernehmen   ·   " + storey_text(s.document), 19);
  pieces::coloured_text(asbuilt_item_summary(*w.preview), 13, pieces::kInk);
  pieces::spaced_separator(6);
  show_adoption_evidence(width, height - 8, *w.preview, *w.preview_comparison);
  look::checkbox("Ich habe Lage, Innenseite, Öffnungen und Annahmen geprüft.", &w.confirmed);
  pieces::spaced_separator(6);
  if (!w.notice.empty())
    show_notice_copy(w.notice, pieces::kWarning);
  else
    show_hint("Alle Änderungen lassen sich gemeinsam mit Strg+Z zurücknehmen.");
  show_adoption_row(w, s, host);
}

// The tab row "Bestand": the piece's view mode is the tool page, its display choice the narrow pane. The
// tools' area and wall stay on another page; the first corner and the tool message belong to the old one.
void show_page_tabs(ToolState& tool, bool narrow) {
  // The tab piece works on a record of its own, so page and pane are copied in and read back
  // afterwards. The pane is taken over each time, the page only when it changed, because a change
  // also resets tool state.
  pieces::ScanModelView view;
  view.view = static_cast<std::uint8_t>(tool.page);
  view.display = tool.pane;
  pieces::scan_model_view_tabs(view, narrow);
  if (view.view != static_cast<std::uint8_t>(tool.page)) {
    tool.page = ToolPage(view.view);
    tool.first_corner.reset();
    tool.message.clear();
  }
  tool.pane = view.display;
}

// The drawing of the edit step and its tools side by side; a narrow window shows the one the pane names, over
// the full width.
void layout_edit_step(AsBuiltWindow& w, Derivation& d, app::EditorState& s, float width, float area_height,
                      bool narrow) {
  // The tools take a third of the width within 335..410 points, the drawing the rest less 15.
  const float panel = std::clamp(0.34f * width, 335.0f, 410.0f);
  // For example, a width of 1000 gives a panel of 340; at 900 the 306 is raised to 335, and at
  // 1300 the 442 is cut to 410.
  netz::show_scan_evidence_list_detail(
      narrow,
      w.tool.pane == 1,
      width,
      panel,
      area_height,
      [&] {
        // The lower bound of 1 keeps the width positive when the content region has no room left.
        show_drawing_area(w.tool,
                          d.recipe,
                          *d.bundle,
                          *d.witnesses,
                          s,
                          std::max(1.0f, ImGui::GetContentRegionAvail().x),
                          area_height,
                          narrow);
      },
      [&] {
        const float tools = std::max(1.0f, ImGui::GetContentRegionAvail().x);
        // Each wall keeps its own scroll position.
        kopfzeilen::keyed_scroll_area(
            tools, area_height, w.tool.wall, "Werkzeuge", std::to_string(w.tool.area), [&] {
              show_asbuilt_tools(tools, w.tool, {d.recipe, *d.bundle, *d.witnesses, s}, narrow);
            });
      });
}

AsBuiltAction show_derivation_page(AsBuiltWindow& w, float width, float height, app::EditorState& s,
                                   const AsBuiltHost& host) {
  Derivation& d = *w.derivation;
  // An open image check takes the whole page. Once show_image_check returns true it is closed
  // here, and the tools are drawn again from the next frame on.
  if (w.tool.image_check) {
    if (show_image_check(*w.tool.image_check,
                         width,
                         height,
                         d,
                         s,
                         {host.open_photo, host.repaint, host.account, host.send_account},
                         w.image_texture)) {
      w.tool.image_check.reset();
      w.notice.clear();
    }
    return {};
  }
  const bool narrow = pieces::scan_model_narrow(width);
  // Copied before any tool is drawn, since the drawing and the tools work on d.recipe itself; the
  // comparison further down finds this frame's edits by it.
  const Recipe before = d.recipe;
  AsBuiltAction action;
  // The main area is the window height less 24, but never more than the rows above and below it leave, so
  // that the tool bar stays in view.
  rahmen::fitted_content("ableitung", 140, 146, [&](float room) {
    // While the discard question is open the tools are visible but locked. The question is drawn
    // after EndDisabled, or its own buttons would be locked as well.
    ImGui::BeginDisabled(w.discard_asked);
    show_page_tabs(w.tool, narrow);
    pieces::spaced_separator(6);
    show_area_wall_stepper(w.tool, narrow, *d.bundle, d.recipe);
    ImGui::Dummy(ImVec2(0, 6));
    // With a height of 700 and a room of 600 the area is min(676, 600) = 600; with a height of 150
    // the 126 is first raised to 146. The room has the last word, so the area can fall below 146.
    layout_edit_step(w, d, s, width, std::min(std::max(height - 24, 146.0f), room), narrow);
    ImGui::EndDisabled();
    pieces::spaced_separator(6);
    if (w.discard_asked) {
      bool discard = false;
      stuecke::confirm_discard(w.discard_asked, discard);
      if (discard) action = {1, 0};
      // Leaves only the drawing function; the action set above is returned at the end of the page.
      // Hint and tool bar are skipped while the question is open.
      return;
    }
    if (!w.notice.empty())
      show_notice_copy(w.notice, pieces::kWarning);
    else
      show_hint(tools_status_hint(w.tool, d.recipe, *d.bundle, active_elevation(s.document.model)));
    bool check_changes = false;
    show_tools_bar(w.tool, w.discard_asked, check_changes, w.notice, d.recipe, *d.bundle);
    // An edit makes the old notice obsolete. This has to come before request_preview, whose
    // refusal in the same frame would otherwise be cleared at once.
    if (recipe_edited(before, d.recipe)) w.notice.clear();
    if (check_changes) request_preview(w, s);
  });
  return action;
}

AsBuiltAction empty_page(AsBuiltWindow& w) {
  pieces::heading("Raum aus Messflächen", 19);
  pieces::spaced_separator(6);
  if (!w.notice.empty()) show_notice_copy(w.notice, pieces::kWarning);
  pieces::add_hint_text(
      "Aufrechte, benachbarte Wände wählen. Einzelne Flächen und verdeckte Bereiche bleiben als Befund "
      "erhalten.",
      12);
  if (look::semi_choice_button(163, "Zu den Flächen", false).clicked) return {1, 0};
  return {};
}

// The detail of the selected comparison line; each image finding of the element's wall (its own gap only)
// is followed by its original-photo check.
void show_check_element_detail(float width, float height, AsBuiltCheck& c, const AsBuiltHost& host) {
  // The selected index must be within the comparison's lines and the receipt must be set;
  // check_page_rows tests both before it draws the body.
  const ComparisonPage& page = c.page;
  const ComparisonLine& line = page.comparison->lines[c.selected];
  // EndChild stands outside the condition because ImGui requires it for each BeginChild, even one
  // that returns false.
  if (ImGui::BeginChild("Elementdetail", ImVec2(width, height))) {
    const auto& rooms = page.receipt->snapshot.recipe.rooms;
    // The callback's index is used as that of a cut in the line's wall. Area, wall and cut are
    // each checked against the receipt's recipe first, and a cut without a picture finding gets no
    // photo check.
    show_evidence_lines(check_detail_lines(*page.receipt, c.selected, *page.comparison), [&](std::size_t g) {
      if (line.area >= rooms.size() || line.wall >= rooms[line.area].walls.size()) return;
      const auto& cuts = rooms[line.area].walls[line.wall].cuts;
      if (g >= cuts.size() || !cuts[g].picture) return;
      // Several cuts can show the same controls below each other; the index in the ID stack keeps
      // their ImGui IDs apart.
      ImGui::PushID(int(g));
      show_original_check(c.photo_check, *cuts[g].picture, host.open_photo, host.repaint);
      ImGui::PopID();
    });
  }
  ImGui::EndChild();
}

// The check wall view and the element detail side by side; a narrow window shows the one the pane names.
void show_check_body(float width, float body, bool narrow, AsBuiltCheck& c, const AsBuiltHost& host) {
  const ComparisonPage& page = c.page;
  // A width of 1000 gives 360, which leaves the wall view 640 and the detail 345 after its margin
  // of 15. At 900 the 324 is raised to 345, at 1200 the 432 is cut to 409. In a narrow window the
  // detail is passed 0, which ImGui takes as the remaining width.
  const float detail_width = narrow ? width : std::clamp(0.36f * width, 345.0f, 409.0f);
  netz::show_scan_list_detail(
      narrow,
      c.pane,
      width,
      body,
      {},
      [&] {
        const float view = narrow ? std::max(1.0f, width - 15) : std::max(1.0f, width - detail_width);
        show_check_wall_view(
            view, body, *page.receipt, *page.comparison, *c.original_state, c.selected, c.pane, narrow);
      },
      [&] { show_check_element_detail(narrow ? 0 : detail_width - 15, body, c, host); });
}

AsBuiltAction check_page_rows(AsBuiltWindow& w, float width, float body, bool narrow, app::EditorState& s,
                              const AsBuiltHost& host);

AsBuiltAction check_page(AsBuiltWindow& w, float width, float height, app::EditorState& s,
                         const AsBuiltHost& host) {
  AsBuiltCheck& c = *w.check;
  // Polled before drawing, so that a photo check that has finished can already show its result in
  // this frame.
  poll_photo_check(c.photo_check, host.repaint);
  const bool narrow = pieces::scan_model_narrow(width);
  AsBuiltAction action;
  // The check body is the window height less 150, but never more than the rows above and below it leave, so
  // that the control row stays in view.
  rahmen::fitted_content("scanvergleich", 150, 146, [&](float room) {
    // For example, a height of 800 with a room of 700 gives 650; a height of 200 gives 146, or
    // less if the room is smaller.
    action = check_page_rows(w, width, std::min(std::max(height - 150, 146.0f), room), narrow, s, host);
  });
  return action;
}

AsBuiltAction check_page_rows(AsBuiltWindow& w, float width, float body, bool narrow, app::EditorState& s,
                              const AsBuiltHost& host) {
  AsBuiltCheck& c = *w.check;
  ComparisonPage& page = c.page;
  if (page.receipt) {
    show_check_header(*page.receipt, c.selected, c.pane, narrow);
  } else {
    pieces::heading("Scanvergleich", 19);
    if (narrow) show_pane_toggle(c.pane);
  }
  pieces::spaced_separator(6);
  // The order matters: the comparison is tested before its lines are counted. The branches below
  // index the selected line and dereference the original's state on the strength of this one test.
  const bool verified = c.original_state && page.comparison && c.selected < page.comparison->lines.size();
  // Set anew each frame, so an unverified page, or a line whose element does not exist, leaves
  // nothing marked.
  page.marked.reset();
  if (!verified) {
    pieces::heading("Original nicht bestätigt", 16, pieces::kWarning);
    pieces::coloured_text(
        "Die gespeicherte Zuordnung bleibt erhalten. Für die geometrische Gegenprobe muss das Original "
        "vollständig und unverändert im Medienordner liegen.",
        12,
        pieces::kSecondary);
    const std::string hash = page.receipt ? page.receipt->snapshot.basis.scan.hash : std::string();
    pieces::coloured_text("SHA-256    " + hash, 12, pieces::kSecondary);
  } else {
    const ComparisonLine& line = page.comparison->lines[c.selected];
    show_notice_copy(checked_original_line(*page.comparison, c.selected, s.document.model.media),
                     line.modified ? pieces::kWarning : pieces::kAccent);
    if (line.exists) page.marked = line.item;
    // show_check_body dereferences the receipt, so without one only the notice line above is
    // drawn.
    if (page.receipt) show_check_body(width, body, narrow, c, host);
  }
  pieces::spaced_separator(6);
  if (!w.notice.empty())
    show_notice_copy(w.notice, pieces::kWarning);
  else if (!page.status_text.empty())
    show_notice_copy(page.status_text, pieces::kAccent);
  else
    show_hint("Die Anzeige vergleicht den heutigen Modellstand mit denselben Quellpunkten.");

  // The page record carries values into the controls and their results out. Recheck and action are
  // reset first, or a click from an earlier frame would take effect again; the notice goes in and
  // comes back because the controls and the report export share it with the window.
  page.opened_for_element = w.opened_for_element != 0;
  page.element = w.element;
  page.recheck = false;
  page.action = {};
  page.notice = w.notice;
  show_scan_comparison_controls(page, host.choose_folder);
  if (host.folder_chosen && host.folder_chosen()) export_scan_comparison_report(page, host.choose_folder);
  w.notice = page.notice;
  // Runs after all drawing, because it clears the comparison and original that the rows above
  // refer to, and after the notice was copied back, so that the copy cannot overwrite one it sets.
  if (page.recheck) start_original_check_job(w, s, host.repaint);
  return page.action;
}

}  // namespace

// The width of 201 is also what show_adoption_button subtracts to align the button; the two must
// stay equal.
bool show_wide_button(bool enabled, std::string_view text) {
  return pieces::highlighted_apply_button(text, enabled, 201);
}

// The derivation with its recipe stays, so the edit page returns on the next frame. The
// confirmation goes with the preview it was given for.
void correct_preview(AsBuiltWindow& w) {
  w.preview.reset();
  w.preview_comparison.reset();
  w.confirmed = false;
  w.notice.clear();
}

void request_preview(AsBuiltWindow& w, const app::EditorState& s) {
  if (!w.derivation) {
    w.notice = "Raum fehlt.";
    return;
  }
  // A refusal only sets the notice and leaves any earlier preview and confirmation as they were.
  auto built = build_asbuilt_preview(*w.derivation, s);
  if (!built) {
    w.notice = built.error().text;
    return;
  }
  // Preview and comparison are set together, since the adoption page is chosen only when both are
  // there. Confirmation starts at false because the user has not yet checked this preview.
  w.preview = std::make_unique<Preview>(std::move(built->preview));
  w.preview_comparison = std::move(built->comparison);
  w.notice.clear();
  w.confirmed = false;
}

void click_adoption_button(AsBuiltWindow& w, app::EditorState& s, const AsBuiltHost& host) {
  if (!w.confirmed) {
    w.notice = "Lage, Innenseite und Annahmen zuerst prüfen.";
    return;
  }
  if (!w.derivation) {
    w.notice = "Erneut öffnen.";
    return;
  }
  // Tested at each click, before saving as well as before adopting, because the plan may have
  // changed since the derivation took its baseline.
  if (auto ok = check_baseline_current(*w.derivation, s); !ok) {
    w.notice = ok.error().text;
    return;
  }
  // Without a project file the click only saves. It returns whether or not that worked, so the
  // adoption takes another click.
  if (!app::saved_project_file(s.document)) {
    if (host.save_project && host.save_project()) {
      w.derivation->baseline.title = s.document.project_title;  // saving may name the project
      w.notice.clear();
    }
    return;
  }
  // One job at a time: a click while one is running changes nothing.
  if (w.job) return;
  start_reload_job(w, s.document, host.originals, host.repaint);
}

// Names the recording whose hash matches the comparison's original. The media are searched from
// the end, so the last of several matches wins; empty entries are skipped, and without a match the
// label stays "Aufnahme". The row must exist, as at() throws otherwise.
std::string checked_original_line(const ScanComparison& comparison, std::size_t row,
                                  const aufnahme::Media& media) {
  std::string label = "Aufnahme";
  for (auto it = media.rbegin(); it != media.rend(); ++it) {
    if (!*it) continue;
    const auto& hashes = (*it)->hashes;
    if (std::any_of(
            hashes.begin(), hashes.end(), [&](const auto& h) { return h.second == comparison.original; })) {
      label = (*it)->data.name;
      break;
    }
  }
  return "Original geprüft    ·    " + label + "    ·    " + std::to_string(comparison.count) +
         " Messpunkte    ·    " + line_status_text(comparison.lines.at(row));
}

AsBuiltAction show_asbuilt_window(AsBuiltWindow& w, float width, float height, app::EditorState& s,
                                  const AsBuiltHost& lent) {
  // Without a photo dialog of the host, the editor's file chooser answers the review's photo asks.
  std::optional<AsBuiltHost> own;
  // The chooser is kept in the window so that a question lasts over several frames, and it is
  // driven before the job and page tests so that a waiting worker is served whichever page is
  // shown. The host is copied, which leaves the caller's own unchanged.
  if (!lent.open_photo) {
    if (!w.photo_chooser) w.photo_chooser = std::make_unique<PhotoChooser>();
    w.photo_chooser->drive(s.session.file_chooser);
    own = lent;
    own->open_photo = w.photo_chooser->dialog();
  }
  const AsBuiltHost& host = own ? *own : lent;
  // Polling comes before the page choice, so a result applied now already decides this frame's
  // page. An action other than 0 is returned without drawing one.
  if (AsBuiltAction taken = poll_asbuilt_job(w, s, host.repaint); taken.kind != 0) return taken;
  if (w.job) {
    progress_page(w);
    return {};
  }
  // The order ranks the pages: a check hides a preview, and a preview hides the derivation it was
  // built from, which stays in the record for correcting.
  if (w.check) return check_page(w, width, height, s, host);
  if (w.preview && w.preview_comparison) {
    adoption_page(w, width, height, s, host);
    return {};
  }
  if (w.derivation) return show_derivation_page(w, width, height, s, host);
  return empty_page(w);
}

}  // namespace ortval::laserscan::modell
