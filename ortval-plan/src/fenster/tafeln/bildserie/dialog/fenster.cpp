/*
 * Draws the modal window for a photo series and turns its clicks into changes of one SeriesWindow.
 * In a frame, show_series_window first takes the file chooser's answers, then draws the page named
 * by w.mode above a status footer. The open series is a draft: edits change it in place and set
 * draft_changed, which makes closing or replacing it ask first. Longer work runs as a job on a
 * copy of the draft; w.work holds it until take_series_outcome collects the result and installs
 * it, shows it or reports its failure. A job that would replace a changed draft waits in
 * pending_job until the user decides.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/messrahmen/rahmen.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/bodies.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/ausgleich.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/optik.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/pruefung.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::bildserie {
namespace {

// Maps channels of 0 to 255 to ImGui's 0 to 1, so 51 becomes 0.2; the result is fully opaque.
ImVec4 colour(look::Rgb c) {
  return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f);
}
constexpr look::Rgb kInk = look::text_navy, kGrey = look::muted, kFailure = look::warning_red;

// The kinds whose result takes the place of the open series. request_series_job holds these back
// while the draft has changes; the other kinds start without a question.
bool replaces_series(SeriesJob::Kind k) {
  return k == SeriesJob::Kind::example || k == SeriesJob::Kind::evaluate_images ||
         k == SeriesJob::Kind::verify_evidence;
}

void draw_line(const CheckLine& l) {
  show_check_line(l);
}

// A text line, or the table it stands for.
void draw_panel_line(const SeriesWindow& w, const CheckLine& l) {
  // With a depth present, show_overview_line gets the line whatever its table is, so the later
  // branches serve a series without one. A scale_status line with no scale to show matches no
  // branch and draws nothing.
  if (w.open_series && w.open_series->selection.depth)
    show_overview_line(*w.open_series->selection.depth, w.measure_state, l);
  else if (l.table == CheckLine::Table::comparison)
    show_control_comparison(w.measure_state);
  else if (l.table == CheckLine::Table::scale_status && w.measure_state.scale)
    scale_status_label(*w.measure_state.scale);
  else if (l.table == CheckLine::Table::none)
    draw_line(l);
}

// The returned function keeps a reference to the window and reads open_series when called. It must
// not outlive the window and needs an open series at the time of the call.
SeriesTextureLookup image_lookup(SeriesWindow& w) {
  return [&w](std::uint64_t image) { return series_image_texture(w.image_textures, *w.open_series, image); };
}

// A match taken out or put back: the camera path is gone with it.
void after_match_toggle(SeriesWindow& w) {
  // Views and readings are derived again from the selection as match_navigation left it; the
  // former ones would still describe the old camera path.
  w.depth_view = depth_map_view_defaults(w.open_series->selection);
  w.relative_view = RelativePositionView{};
  w.measure_state = measure_state_of(*w.open_series);
  w.series_notice.clear();
  w.notice_failure = false;
  w.draft_changed = true;
}

void show_comparison_page(SeriesWindow& w) {
  const auto& links = w.open_series->selection.links;
  // Leaves before the index arithmetic below: with no links, size() - 1 would wrap to a huge
  // number and the clamp would let a bad index through.
  if (links.empty()) {
    draw_line({"Keine verbundenen Ansichten. Unter Bilder die Auswahl prüfen.", CheckLine::Tone::grey, 12});
    return;
  }
  const float W = ImGui::GetContentRegionAvail().x, H = ImGui::GetContentRegionAvail().y;
  // The index can be left over from a longer list: with four links, 9 becomes 3.
  w.selected_link = std::min<std::uint64_t>(w.selected_link, links.size() - 1);
  pair_navigation(w.selected_link, w.selected_match, w.open_series->selection, W);
  // Bound only after pair_navigation has worked on selected_link, so the titles and images below
  // follow the pair chosen in this frame.
  const Link& link = links[w.selected_link];
  pair_titles(*w.open_series, link);
  // Leaves 145 points for the rows around the images but gives them at least 96: a height of 600
  // yields 455, a height of 200 yields 96 instead of 55.
  image_pair_view(w.image_textures, *w.open_series, link, w.selected_match, W, std::max(H - 145, 96.f));
  if (match_navigation(*w.open_series, w.selected_link, w.selected_match)) after_match_toggle(w);
  // Looks the link up again instead of using `link`, because match_navigation was given the index
  // and the series and after_match_toggle may have run since.
  pair_geometry_line(w.open_series->selection.links[w.selected_link]);
  if (H > 320)
    draw_line({"Einen Punkt links oder rechts wählen. Die gelbe Linie zeigt seine Zuordnung.",
               CheckLine::Tone::grey,
               12});
}

void images_page_row(SeriesWindow& w) {
  const float W = ImGui::GetContentRegionAvail().x, H = ImGui::GetContentRegionAvail().y;
  // A share of the width within fixed limits: 700 gives 259, 600 would give 222 and is raised to
  // 246, 900 would give 333 and is cut to 316.
  const float side = std::clamp(0.37f * W, 246.f, 316.f);
  bool changed = false;
  stuecke::photo_series_view_columns(
      side,
      H,
      [&] { changed = image_list_column(side, H, *w.open_series, w.selected_image, w.excluded_images); },
      [&] {
        // Inside the framed group: its padding of 8 × 6 points on each side stays free.
        const float width = std::max(ImGui::GetContentRegionAvail().x - 8, 1.f),
                    height = std::max(H - 12, 1.f);
        ImGui::BeginChild("bildkarte", ImVec2(width, height), false);
        image_card(w.image_textures, *w.open_series, w.selected_image, height);
        ImGui::EndChild();
      });
  // `changed` is set inside the column body above, so it can be read only after the columns are
  // drawn. The ticks live in excluded_images; the frames' own marks stay as they are until a
  // rematch has been installed.
  if (changed)
    set_series_notice(w,
                      false,
                      "Für die neue Auswahl den Abgleich wiederholen. Manuell verworfene Punkte werden neu "
                      "bewertet.");
}

// The canvas column beside the side panel, which scrolls by itself.
void map_page_row(SeriesWindow& w, const DepthWork* map, float W, float side, float height, bool compact) {
  // Leads from a pose's position to its photo. Frame numbers count from 1 and 0 means that there
  // is none, so number 3 loads image 2; without the check, 0 would give no valid index.
  const PathTextureLookup photos = [&w](std::uint64_t position) -> std::optional<plattform::gui::Texture> {
    const auto& poses = w.open_series->selection.depth->model.poses;
    if (position >= poses.size() || poses[position].frame.number == 0) return std::nullopt;
    return series_image_texture(w.image_textures, *w.open_series, poses[position].frame.number - 1);
  };
  const OverlayUpload overlay = [&w](int columns, int rows, const std::vector<std::uint8_t>& rgba) {
    // A window without an upload function yields no overlay texture instead of calling an empty
    // function.
    return w.image_textures.upload ? w.image_textures.upload(columns, rows, rgba, "Tiefenkarte", true)
                                   : std::nullopt;
  };
  DepthViewState& view = w.depth_view;
  // The canvas gets what the side panel and one item spacing leave over, so both panes fill the
  // width exactly.
  const float canvas = W - side - ImGui::GetStyle().ItemSpacing.x;
  rahmen::photo_series_two_panes(
      canvas,
      side,
      height,
      [&] {
        show_depth_map_column(view,
                              *w.open_series,
                              map,
                              canvas,
                              height,
                              compact,
                              photos,
                              overlay,
                              w.measure_state.scale ? w.measure_state.scale->scale : std::nullopt);
      },
      [&] {
        show_depth_panel(
            view, map, *w.open_series, w.measure_state.scale ? &*w.measure_state.scale : nullptr);
      });
}

// The depth map page: the control row, then the canvas column beside the side panel.
void show_map_page(SeriesWindow& w) {
  // While the ticks differ from the marks of the last match, the map would belong to another
  // choice of images, so only the hint is drawn.
  if (image_selection_changed(w)) {
    draw_line({"Die Bildauswahl neu abgleichen oder zurücksetzen.", CheckLine::Tone::grey, 12});
    return;
  }
  const auto& depth = w.open_series->selection.depth;
  if (!depth) {
    // Without a depth there is no map to show. The switch takes effect with the next frame, where
    // the depth page offers to compute the camera path.
    w.mode = SeriesPage::depth;
    return;
  }
  DepthViewState& view = w.depth_view;
  // A spacing of 0 or a reference past the last pose cannot be used, for instance after the poses
  // became fewer. The defaults replace the whole view, so the map is moved out first and put back
  // afterwards; otherwise the assignment would drop it.
  if (view.spacing == 0 || view.reference >= depth->model.poses.size()) {
    auto map = std::move(view.map);
    view = depth_map_view_defaults(w.open_series->selection);
    view.map = std::move(map);
  }
  const float W = ImGui::GetContentRegionAvail().x, H = ImGui::GetContentRegionAvail().y;
  const bool compact = W < 760;
  // Narrow windows give the panel a larger share within smaller limits: a width of 600 gives 234,
  // a width of 1000 gives 320.
  const float side = compact ? std::clamp(0.39f * W, 196.f, 268.f) : std::clamp(0.32f * W, 260.f, 350.f);
  const float height = std::max(H - 39, 122.f);
  const DepthChoice choice{view.reference, view.spacing};
  DepthPageRequests requests;
  // A map counts only for the reference and spacing it was computed with. The view may hold one
  // for another choice; the controls then get null.
  const DepthWork* map = map_matches(view.map.get(), choice) ? view.map.get() : nullptr;
  show_depth_controls(*w.open_series, view, compact, map, requests);
  // Checked a second time because the controls may have changed the choice. With the pointer from
  // above, this frame would draw the old map under the new reference or spacing.
  map = map_matches(view.map.get(), DepthChoice{view.reference, view.spacing}) ? view.map.get() : nullptr;
  map_page_row(w, map, W, side, height, compact);
  if (requests.to_relative_view) w.mode = SeriesPage::depth;
  // Detaching drops only the surface; the model with its poses stays. The return skips the
  // requests below, so a job asked for in the same frame is not started on the changed draft.
  if (requests.detach) {
    w.open_series->selection.depth->surface.reset();
    w.depth_view = depth_map_view_defaults(w.open_series->selection);
    w.draft_changed = true;
    set_series_notice(
        w,
        false,
        "Die Karte wurde aus dem Entwurf gelöst. Die Aufnahmen und die Kamerabahn bleiben erhalten.");
    return;
  }
  // The flag lives in the view and outlasts the frame. It is cleared as it is taken; otherwise
  // each later visit to the map page would jump to the adjustment again.
  if (view.scale_request) {
    view.scale_request = false;
    w.mode = SeriesPage::adjustment;
  }
  if (requests.job) {
    SeriesJob job =
        depth_job(requests.job->choice.reference, requests.job->choice.spacing, requests.job->cross_check);
    // The earlier work travels with the job. request_series_job drops the job, and this with it,
    // while another one is running.
    job.previous = std::move(requests.job->previous);
    request_series_job(w, std::move(job));
  }
}

// The adjustment page: the toolbar, then the overview and the reading editor; their request after drawing.
void show_adjustment_page(SeriesWindow& w) {
  // Dereferences without a check: the caller must make sure that a series is open and has a depth,
  // as series_view does.
  const Reconstruction& r = *w.open_series->selection.depth;
  const float W = ImGui::GetContentRegionAvail().x, H = ImGui::GetContentRegionAvail().y;
  std::optional<ScalePanelRequest> request;
  const float top = ImGui::GetCursorPosY();
  adjustment_toolbar(request,
                     r.adjustment.has_value(),
                     r.tracking.has_value(),
                     w.open_series->selection.example,
                     r.measures.size());
  // The toolbar's height is measured from the cursor instead of assumed. The panels then get the
  // rest, counting at least 38 for the toolbar: with 500 of height and a toolbar of 30 they get
  // 500 - 38 - 9 = 453.
  const float toolbar = ImGui::GetCursorPosY() - top;
  adjustment_columns(
      r, w.measure_state, w.relative_view, request, W, std::max(H - std::max(toolbar, 38.f) - 9, 95.f));
  // Applied last because both panels read `r`, and a request can change the readings or the page
  // they are drawn from.
  if (request) apply_scale_request(w, *request);
}

}  // namespace

SeriesWindow open_series_window(const app::Document& state) {
  SeriesWindow w;
  w.saved_series = state.model.images;
  return w;
}

// There is one notice at a time: a newer text replaces the older one, and its failure flag goes
// with it.
void set_series_notice(SeriesWindow& w, bool failure, std::string text) {
  w.series_notice = std::move(text);
  w.notice_failure = failure;
}

void set_failure_notice(SeriesWindow& w, std::string text) {
  set_series_notice(w, true, std::move(text));
}

// Compares the ticks with the manual marks of the last match, frame by frame. With frame 2 marked,
// the set {2} is unchanged, while {2, 4} and the empty set are changes. A frame rejected for
// another reason counts as not excluded here, so excluding it by hand is a change too. Without an
// open series the answer is false.
bool image_selection_changed(const SeriesWindow& w) {
  if (!w.open_series) return false;
  const auto& frames = w.open_series->selection.frames;
  for (std::uint64_t i = 0; i < frames.size(); ++i)
    if (w.excluded_images.contains(i) != (frames[i].reason == Rejection::manual)) return true;
  return false;
}

void request_series_job(SeriesWindow& w, SeriesJob job) {
  // One job at a time on this way: a request made while another job runs is dropped without a
  // notice.
  if (w.work) return;
  // Holds the job back instead of starting it when it would replace a changed draft. The footer
  // shows the question for as long as pending_job is set, which needs the window to be open. A
  // further replacing job takes the place of the one already waiting.
  if (w.open && replaces_series(job.kind) &&
      (w.pending_job || w.draft_changed || (w.open_series && image_selection_changed(w)))) {
    w.pending_job = std::move(job);
    return;
  }
  start_series_job(grundlage::job_runner(), w, std::move(job));
}

// Gives a job its own state to work on, so the draft on screen is not touched until the result is
// installed. Without an open series the snapshot is empty.
std::optional<SeriesState> adoption_snapshot(const SeriesWindow& w) {
  // The record is copied; the decoded images and their sources are held by shared pointers and stay shared.
  return w.open_series;
}

// Starts at once, without the question or the check for a running job that request_series_job
// makes. Callers use it when the user has already decided or when the kind keeps the series.
void start_series_job(grundlage::JobRunner& runner, SeriesWindow& w, SeriesJob job) {
  std::optional<SeriesState> copy = adoption_snapshot(w);
  // A rematch takes the ticks as the new manual marks and clears the other rejections, so those
  // frames are judged afresh. Only the copy is written: if the job fails, the open series keeps
  // its marks and the selection still counts as changed.
  if (job.kind == SeriesJob::Kind::rematch && copy)
    for (std::uint64_t i = 0; i < copy->selection.frames.size(); ++i)
      copy->selection.frames[i].reason =
          w.excluded_images.contains(i) ? std::optional{Rejection::manual} : std::nullopt;
  auto started = start_series_work(runner, std::move(job), std::move(copy));
  // A job that cannot start leaves the window as it was, including one already running; only the
  // notice changes.
  if (!started) return set_failure_notice(w, started.error().text);
  w.work = std::move(*started);  // the old one is cancelled
  w.checking = false;
  w.series_notice.clear();
  w.notice_failure = false;
  // Brings a frame without user input, so that the job's row appears. While there is no result
  // yet, take_series_outcome renews the request with 60 ms.
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(45));
}

// Puts a job's result in place of the open series and resets what referred to the former one. The
// order matters: `state` refers into `install` and is emptied by the move further down, so
// whatever is read from it comes before that.
void install_series_state(SeriesWindow& w, SeriesInstall install) {
  SeriesState& state = install.state;
  // The ticks are taken from the new manual marks, so image_selection_changed is false right after
  // the installation.
  w.excluded_images.clear();
  for (std::uint64_t i = 0; i < state.selection.frames.size(); ++i)
    if (state.selection.frames[i].reason == Rejection::manual) w.excluded_images.insert(i);
  // The input fields on the page for a new series follow the clip that was read; a series without
  // one sets them to 0 s and 5 images per second.
  w.video_start_s = state.selection.clip ? state.selection.clip->start : 0;
  w.video_fps = state.selection.clip ? state.selection.clip->fps : 5;
  // The reading form outlives an adjustment or a track refinement, which keep the readings.
  const bool same_readings = w.open_series && w.open_series->selection.depth && state.selection.depth &&
                             w.open_series->selection.depth->measures == state.selection.depth->measures;
  // Set aside before install.measure overwrites it, since the form may be needed again.
  MeasureState previous = std::move(w.measure_state);
  w.open_series = std::move(state);
  w.measure_state = std::move(install.measure);
  // The correction is a position in the list of readings. It is carried over only when both lists
  // are equal; in another list it could name a different reading.
  if (same_readings) {
    w.measure_state.form = std::move(previous.form);
    w.measure_state.correction = previous.correction;
  }
  w.relative_view = relative_view_from(std::move(install.framing));
  // The selected pair, match and image are positions in the former series and could lie outside
  // the new one.
  w.selected_link = 0;
  w.selected_match.reset();
  w.selected_image = 0;
  // The cached textures show the former images, so they are dropped and loaded again on demand.
  w.image_textures.textures.clear();
  w.depth_view = depth_view_from(install.depth);
  // A newly installed series counts as an unsaved change. take_series_outcome replaces this value
  // afterwards with what the job reported.
  w.draft_changed = true;
  w.depth_work.reset();
  w.chosen_media.clear();
  const Selection& s = w.open_series->selection;
  // Opens the furthest page the result supports: the depth if there is one, else the comparison of
  // pairs, and without links the list of images.
  w.mode = s.depth ? SeriesPage::depth : s.links.empty() ? SeriesPage::images : SeriesPage::comparison;
  // The first case that fits gives the notice, so missing links outrank the cut at 60 images, and
  // that outranks the hint about the lens.
  if (s.links.empty())
    set_failure_notice(w, "Keine verbundenen Ansichten. Belichtung, Bildfolge und Überlappung prüfen.");
  else if (s.more)
    set_series_notice(w,
                      false,
                      "Die ersten 60 Bilder im gewählten Zeitabschnitt sind sichtbar. Für den nächsten "
                      "Abschnitt die Startzeit ändern.");
  else if (!s.depth && !s.lens)
    set_series_notice(
        w, false, "Zuordnung in Bildpunkten. Für die spätere Rekonstruktion das Kameraprofil prüfen.");
  else if (!s.depth)
    set_series_notice(w, false, "Die Bildbewegung bestätigt noch keinen räumlichen Maßstab.");
  else
    set_series_notice(w, false, "Mit „Zum Bildpaar“ die Zuordnung prüfen und bei Bedarf korrigieren.");
}

// Polls the running job once and returns true only when the series was adopted into the project,
// which also closes the window. False covers the rest: no job, no result yet, a failure, or a
// result that goes on being edited.
bool take_series_outcome(SeriesWindow& w, app::EditorState& state) {
  if (!w.work) return false;
  std::optional<SeriesTaken> outcome =
      take_series_result(*w.work, w.open_series ? &*w.open_series : nullptr, state, w.saved_series);
  if (!outcome) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(60));  // the progress row moves on
    return false;
  }
  // The job is finished from here on, whether it failed or not, so its row disappears and new
  // requests are accepted. After a failure the open series and its draft state stay as they were.
  w.work.reset();
  if (outcome->failed) {
    set_failure_notice(w, std::move(outcome->notice));
    return false;
  }
  if (outcome->series) {
    install_series_state(w, std::move(*outcome->series));
    // Must follow the installation, which sets the flag to true: a result that changed nothing
    // would otherwise ask before closing. The adjustment below likewise replaces the page and the
    // notice chosen there.
    w.draft_changed = outcome->changed;
    if (outcome->adjusted) {
      w.mode = SeriesPage::adjustment;
      set_series_notice(
          w, false, "Bildabweichungen, Maßbelege und offene Kontrollen vor der Übernahme prüfen.");
    }
    return false;
  }
  if (outcome->depth) {
    // Only adds to the flag: a map that merely confirmed the stored state leaves it alone, and
    // earlier changes are not forgotten.
    w.draft_changed = w.draft_changed || outcome->replaced;
    w.mode = SeriesPage::map;
    w.depth_work = std::move(outcome->depth);
    // The view gets its own shared copy, while w.depth_work stays with the window for the report.
    show_depth_outcome(w.depth_view, std::make_shared<const DepthWork>(*w.depth_work));
    set_series_notice(w,
                      false,
                      outcome->replaced
                          ? "Tiefen sind abgeleitet. Unabhängige Kontrollmaße bleiben erforderlich."
                          : "Bilder, Kameras und Tiefen stimmen mit dem gespeicherten Stand überein.");
    return false;
  }
  if (outcome->adopted) {
    w.open = false;
    // A warning, as the scan and camera adoptions post theirs: the project still needs saving.
    app::show_status_notice(state, "Bildfolge übernommen. Zum dauerhaften Sichern das Projekt speichern.", 1);
    return true;
  }
  set_series_notice(w, false, std::move(outcome->notice));
  return false;
}

// Condenses the window into the flags the adoption footer works with. They are a snapshot: clicks
// handled after the call are not in it.
stuecke::PhotoAdoption series_adoption_state(const SeriesWindow& w) {
  stuecke::PhotoAdoption d;
  d.sub_view = w.checking;
  // A running job counts as editing even before the first series is open.
  d.editing = w.open_series.has_value() || w.work.has_value();
  d.busy = w.work.has_value();
  d.job_result_pending = w.pending_job.has_value();
  d.match_step_pending = image_selection_changed(w);
  d.has_match = w.open_series && !w.open_series->selection.links.empty();
  d.choice_differs = w.draft_changed;
  return d;
}

// Closes the window at once when nothing would be lost, else raises the question in the footer.
// With `toggle`, asking again takes the question back, which the close gesture uses; without it
// the question stays up.
void request_series_close(SeriesWindow& w, bool toggle) {
  const bool ask = w.work || w.draft_changed || w.pending_job ||
                   (w.open_series && !w.open_series->selection.frames.empty() && image_selection_changed(w));
  if (ask)
    w.confirm_discard = toggle ? !w.confirm_discard : true;
  else
    w.open = false;
}

// Goes back one step per gesture: first a waiting job, then the check, then the media page, then
// the window itself. With a changed draft and the check open, the first Escape leaves the check,
// the second asks, and the third withdraws the question. A running job blocks the gesture.
void series_close_gesture(SeriesWindow& w) {
  if (w.work) return;
  if (w.pending_job) {
    w.pending_job.reset();
    w.confirm_discard = false;
  } else if (w.checking) {
    w.checking = false;
  } else if (w.mode == SeriesPage::media) {
    w.mode = SeriesPage::fresh;
  } else {
    request_series_close(w, true);
  }
}

// Sixty images at most, divided in whole seconds: 5 per second reach 12 s, 10 per second reach 6
// s. A rate of 0 shows 0 instead of dividing by it.
std::string video_section_note(std::uint32_t fps) {
  return "max. " + std::to_string(fps ? 60 / fps : 0) + " s · bis zu 60 Bilder";
}

// Only opens the chooser. The answer arrives in a later frame, where show_series_window picks it
// up by the same tag. A project that has a file offers its own folder as the start.
void ask_for_series_media(app::EditorState& state) {
  std::vector<std::string> endings(video::kSeriesMediaExtensions.begin(),
                                   video::kSeriesMediaExtensions.end());
  std::string folder;
  if (const auto project_file = app::project_file_path(state.document))
    folder = std::filesystem::path(*project_file).parent_path().string();
  dateiwahl::ask_for_files(state.session.file_chooser,
                           std::string(kSeriesMediaTag),
                           "Fotos oder Video",
                           {{"Fotos und Videos", std::move(endings)}},
                           std::move(folder));
}

// The start and rate are those set on the page when the answer is taken. The job goes through
// request_series_job, so a changed draft is asked about first.
void take_series_media(SeriesWindow& w, const std::vector<std::string>& paths) {
  auto job = chosen_media_job(paths, w.video_start_s, w.video_fps);
  if (!job) return set_failure_notice(w, job.error().text);
  request_series_job(w, std::move(*job));
}

// Returns the ticks to the manual marks of the last match by the same rule as
// install_series_state. The notice goes too, as it may still call for a rematch that is no longer
// needed.
void reset_image_selection(SeriesWindow& w) {
  w.excluded_images.clear();
  if (w.open_series)
    for (std::uint64_t i = 0; i < w.open_series->selection.frames.size(); ++i)
      if (w.open_series->selection.frames[i].reason == Rejection::manual) w.excluded_images.insert(i);
  w.series_notice.clear();
  w.notice_failure = false;
}

// Ties the question for the folder to its answer: adjustment_status_footer asks with this tag and
// show_series_window takes the folder back with it.
constexpr const char* series_report_tag = "bildserie-bericht";

void save_series_report(SeriesWindow& w, const std::string& parent) {
  if (!w.open_series) return;
  auto published = save_series_report_files(*w.open_series, w.depth_work ? &*w.depth_work : nullptr, parent);
  if (!published) return set_failure_notice(w, published.error().text);
  set_series_notice(w, false, "Bilderliste, Zuordnungen und Bildfolge gespeichert · " + *published);
}

// Builds one line of the saved list, with numbers counting from 1. For index 0 with six frames,
// one of them rejected, and links of 40 inliers with 3 removed and 10 with 12 removed, it reads "1
// · name · 5 Bilder · 37 Zuordnungen". The name is that of the first frame's capture and stays
// empty if the media hold none with that digest.
std::string saved_series_line(std::size_t index, const Selection& s, const aufnahme::Media& media) {
  std::string name;
  if (!s.frames.empty())
    if (const aufnahme::Capture* c = find_capture_by_digest(media, s.frames[0].file)) name = c->name;
  std::uint64_t used = 0, pairs = 0;
  for (const auto& f : s.frames) used += !f.reason;
  for (const Link& l : s.links) {
    const std::size_t n = l.pair.inliers.size(), removed = l.removed.positions.size();
    // The sizes are unsigned, so the difference is taken only when it is positive; 10 - 12 would
    // wrap to a huge count.
    pairs += removed >= n ? 0 : n - removed;
  }
  return std::to_string(index + 1) + " · " + name + " · " + std::to_string(used) + " Bilder · " +
         std::to_string(pairs) + " Zuordnungen";
}

// Carries out a request from the adjustment page in one of three ways. Adjusting and refining
// start a job and return, the view request only changes the page, and the other kinds prepare a
// list of readings and meet in the common solve at the end.
void apply_scale_request(SeriesWindow& w, const ScalePanelRequest& request) {
  using Kind = ScalePanelRequest::Kind;
  if (!w.open_series || !w.open_series->selection.depth) return;
  const Reconstruction& r = *w.open_series->selection.depth;
  // The cases fill this separate list and leave r.measures itself alone; only the solve below gets
  // it together with the series.
  std::vector<Reading> readings;
  switch (request.kind) {
    case Kind::adjust:
      return start_series_job(
          grundlage::job_runner(), w, series_job(SeriesJob::Kind::adjust, request.release));
    case Kind::refine:
      return start_series_job(
          grundlage::job_runner(), w, series_job(SeriesJob::Kind::refine_tracks, request.release));
    case Kind::test_readings: {
      auto loaded = load_test_measures(r);
      if (!loaded) return set_failure_notice(w, loaded.error().text);
      readings = std::move(*loaded);
      break;
    }
    case Kind::remove:
      // A position past the end is ignored, since erasing there would be undefined. With three
      // readings, positions 0 to 2 are valid and 1 removes the second.
      if (request.position >= r.measures.size()) return;
      readings = r.measures;
      readings.erase(readings.begin() + static_cast<std::ptrdiff_t>(request.position));
      break;
    case Kind::store:
      readings = readings_with_form(r.measures, w.measure_state);
      break;
    case Kind::relative_view:
    default:
      w.mode = SeriesPage::depth;
      return;
  }
  auto solved = solve_series_readings(*w.open_series, std::move(readings));
  // Returns before the form is reset, so after a refused reading the entered values are still
  // there to be corrected.
  if (!solved) return set_failure_notice(w, solved.error().text);
  w.measure_state.scale = std::move(solved->scale);
  w.measure_state.history = std::move(solved->history);
  // Besides emptying the form for the next reading, this drops the correction: after a removal its
  // position could name another reading.
  reset_reading_form(w.measure_state);
  w.draft_changed = true;
  set_series_notice(w, false, "Strecken im Entwurf aktualisiert. Vor der Übernahme die Abweichungen prüfen.");
}

// Takes the depth out of the draft together with what was derived from it; links, matches and
// image ticks stay. The page is not changed, so the depth page then offers to compute the camera
// path.
void remove_room_depth(SeriesWindow& w) {
  if (!w.open_series) return;
  w.open_series->selection.depth.reset();
  w.relative_view = RelativePositionView{};
  w.measure_state = MeasureState{};
  // Derived after the depth is gone, so that the defaults fit the selection without it.
  w.depth_view = depth_map_view_defaults(w.open_series->selection);
  w.depth_work.reset();
  w.draft_changed = true;
  set_series_notice(w,
                    false,
                    "Raumtiefe und zugehörige Maßbelege aus dem Entwurf entfernt. Gespeicherte Daten "
                    "bleiben bis zur Übernahme bestehen.");
}

// "Bildauswahl verwerfen?": "Weiter prüfen" keeps the draft, "Verwerfen" runs the waiting job or closes.
void photo_selection_discard_actions(SeriesWindow& w) {
  stuecke::coloured_text("Bildauswahl verwerfen?", 14, kInk);
  ImGui::SameLine();
  if (look::semi_choice_button(127, "Weiter prüfen", false).clicked) {
    w.confirm_discard = false;
    // Keeping the draft also gives up the job that wanted to replace it; otherwise the footer
    // would go on asking.
    w.pending_job.reset();
  }
  ImGui::SameLine();
  if (look::semi_choice_button(112, "Verwerfen", true).clicked) {
    w.confirm_discard = false;
    auto job = std::move(w.pending_job);
    // Moving from an optional leaves it holding an emptied job. Without the reset the footer would
    // still see a waiting job and ask again.
    w.pending_job.reset();
    // The waiting job is started directly, because request_series_job would find the draft still
    // changed and park it once more.
    if (job)
      start_series_job(grundlage::job_runner(), w, std::move(*job));
    else
      w.open = false;
  }
}

void adjustment_status_footer(SeriesWindow& w, app::EditorState& state) {
  // A waiting job raises the same question as a requested close, so either one sets the second
  // flag.
  const rahmen::PhotoSeriesFooterState foot_state{
      w.work.has_value(), w.confirm_discard || w.pending_job.has_value(), w.series_notice, w.notice_failure};
  rahmen::PhotoSeriesFooterRows rows;
  // This row reads w.work without a check, so it may be drawn only while the first flag of
  // foot_state is set.
  rows.stop_row = [&] {
    stuecke::spinner(8);
    ImGui::SameLine();
    stuecke::coloured_text(w.work->label, 14, kInk);
    const std::uint64_t total = w.work->cancel->total.load(), done = w.work->cancel->done.load();
    // A total of 0 means that the amount of work is not known, and no bar is drawn, which also
    // avoids the division. Otherwise 30 of 60 fills half, and the limit keeps a count above the
    // total from passing the end.
    if (total != 0) {
      ImGui::SameLine();
      ImGui::ProgressBar(std::min(1.f, static_cast<float>(done) / static_cast<float>(total)), ImVec2(140, 0));
    }
    ImGui::SameLine();
    // Only asks the job to stop. w.work and this row stay until take_series_outcome has received
    // the job's end.
    if (look::button("Stoppen")) w.work->cancel->cancel();
  };
  rows.discard_actions = [&] { photo_selection_discard_actions(w); };
  rows.series_actions = [&] {
    const auto photo_adoption_row = [&] {
      // Adoption needs a project file, so a project without one gets the save button in its place.
      // The notice appears only if saving succeeded; a following frame then finds the file and
      // offers the adoption.
      if (!app::project_file_path(state.document)) {
        if (look::semi_choice_button(196, "Projekt speichern …", true).clicked && w.save_project &&
            w.save_project(state))
          set_series_notice(w, false, "Projekt gesichert. Jetzt kann die Bildfolge übernommen werden.");
      } else if (look::semi_choice_button(196, "Bildfolge übernehmen", true).clicked && w.open_series) {
        request_series_job(w, adopt_evidence_job(state));
      }
    };
    const auto photo_matching_row = [&] {
      // A changed choice of images comes first: until it is matched again or reset, the check and
      // the report are not offered, as their links belong to the former choice.
      if (w.open_series && image_selection_changed(w)) {
        if (look::semi_choice_button(156, "Neu abgleichen", true).clicked)
          start_series_job(grundlage::job_runner(), w, series_job(SeriesJob::Kind::rematch));
        ImGui::SameLine();
        if (look::semi_choice_button(123, "Zurücksetzen", false).clicked) reset_image_selection(w);
      } else if (w.open_series && !w.open_series->selection.links.empty()) {
        // Runs each time the row is drawn. A selection that fails shows its reason and disables
        // both buttons; the check is also disabled while the draft holds no change.
        const auto checked = check_series_selection(w.open_series->selection);
        if (!checked) set_failure_notice(w, checked.error().text);
        ImGui::BeginDisabled(!checked || !w.draft_changed);
        if (look::semi_choice_button(159, "Auswahl prüfen", true).clicked) {
          w.checking = true;
          set_series_notice(w, false, "Vor der Übernahme werden die Prüfsummen erneut verglichen.");
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::BeginDisabled(!checked);
        // The chooser is shared with the rest of the editor, so a question already open there is
        // not replaced.
        if (look::semi_choice_button(111, "Bericht …", false).clicked && !state.session.file_chooser.open) {
          const auto project_file = app::project_file_path(state.document);
          dateiwahl::ask_for_folder(state.session.file_chooser,
                                    series_report_tag,
                                    "Zielordner für die Bildprüfung",
                                    project_file ? plattform::parent_folder(*project_file) : std::string());
        }
        ImGui::EndDisabled();
      }
    };
    // The foot reads the state before this frame's clicks; "Auswahl prüfen" may open the sub-view meanwhile.
    stuecke::PhotoAdoption foot = series_adoption_state(w);
    bool leave = false, confirm = false;
    // Without an open series that has links or a changed selection there is no selection button.
    const bool selection_buttons =
        w.open_series && (image_selection_changed(w) || !w.open_series->selection.links.empty());
    stuecke::photo_series_adoption_footer(
        foot,
        leave,
        confirm,
        photo_adoption_row,
        selection_buttons ? stuecke::Body(photo_matching_row) : stuecke::Body());
    if (w.checking && !foot.sub_view) w.checking = false;  // "Zur Auswahl"
    // "Zum Aufmaß": the window's own close rule, which also asks for a changed draft without a match.
    if (leave || confirm) request_series_close(w, false);
  };
  rahmen::show_photo_series_footer(foot_state, rows);
}

void photo_series_pages(SeriesWindow& w) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour(kInk));
  // Scales the title to 20 points whatever the font's base size is. The scale belongs to the
  // window and must go back to 1, or the tabs would grow too.
  ImGui::SetWindowFontScale(20.f / ImGui::GetFont()->FontSize);
  ImGui::TextUnformatted("Bildfolge");
  ImGui::SetWindowFontScale(1.f);
  ImGui::PopStyleColor();
  auto tab = [&](const char* label, SeriesPage page, bool selected) {
    ImGui::SameLine();
    if (look::selectable(label, selected, 0, ImGui::CalcTextSize(label))) w.mode = page;
  };
  // These tabs work on the open series and are left out without one; the tab for saved series
  // depends only on the saved list.
  if (w.open_series) {
    tab("Vergleich", SeriesPage::comparison, w.mode == SeriesPage::comparison);
    // The adjustment and the map are reached from the depth page and have no tab of their own, so
    // this one stays selected for them.
    tab("Raumtiefe",
        SeriesPage::depth,
        w.mode == SeriesPage::depth || w.mode == SeriesPage::adjustment || w.mode == SeriesPage::map);
    tab("Bilder", SeriesPage::images, w.mode == SeriesPage::images);
    tab("Optik", SeriesPage::lens, w.mode == SeriesPage::lens);
    tab("Neu", SeriesPage::fresh, w.mode == SeriesPage::fresh);
  }
  if (!w.saved_series.empty()) tab("Gespeichert", SeriesPage::saved, w.mode == SeriesPage::saved);
}

// Draws the page for w.mode. A branch that finds its page impossible draws little or nothing and
// sets another mode, which takes effect in the next frame.
void series_view(float width, float height, SeriesWindow& w, app::EditorState& state) {
  // The page never takes less room than the window body gives it, so the frame around it keeps its size.
  ImGui::BeginGroup();
  if (w.open_series && w.mode == SeriesPage::lens) {
    // ImGui reads a child height of 0 as the remaining space and a negative one as a distance from
    // the end, so the height is kept at 1 or more. The other scrolling pages do the same.
    ImGui::BeginChild("##optik", ImVec2(0, std::max(height, 1.f)));  // the page scrolls by itself
    const LensPage page = lens_page(w, state.document.model.cameras);
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
      // The buttons stand directly above the line that note_at names. The page was built before
      // the click, so its other lines still show the former state in this frame.
      if (page.note_at == i) {
        if (page.offered && look::semi_choice_button(200, "Diesem Bildsatz zuweisen", false).clicked)
          assign_profile_lens(w, *page.offered);
        if (page.release && look::semi_choice_button(200, "Zuordnung lösen", false).clicked)
          release_series_lens(w);
      }
      draw_line(page.lines[i]);
    }
    ImGui::EndChild();
  } else if (w.mode == SeriesPage::fresh) {
    ImGui::BeginChild("##neu", ImVec2(0, std::max(height, 1.f)));  // the page scrolls by itself
    ImGui::Dummy(ImVec2(0, 6));
    draw_line({"Den gleichen Bereich aus mehreren Richtungen aufnehmen", CheckLine::Tone::ink, 17});
    draw_line(
        {"Wähle zwei bis 60 Fotos in Aufnahmereihenfolge oder einen Abschnitt aus einem Video. Der "
         "Abgleich "
         "erfolgt lokal.",
         CheckLine::Tone::grey,
         12});
    ImGui::Dummy(ImVec2(0, 10));
    // Originals of other kinds still open the page, which then says that none of them fits.
    const bool project_media =
        app::project_file_path(state.document) && holds_stored_originals(state.document.model.media);
    if (look::semi_choice_button(172, "Fotos oder Video …", true).clicked) ask_for_series_media(state);
    ImGui::SameLine();
    ImGui::BeginDisabled(!project_media);
    if (look::button("Im Projekt wählen")) w.mode = SeriesPage::media;
    ImGui::EndDisabled();
    draw_line({"Videoausschnitt", CheckLine::Tone::ink, 14, 12});
    ImGui::TextUnformatted("Ab");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100);
    look::drag_scalar("##start", ImGuiDataType_U32, &w.video_start_s, 1.f, nullptr, nullptr, "%u s");
    // Applied after the drag, which has no limits of its own: 90,000 s becomes 86,400 s, one day.
    w.video_start_s = std::min<std::uint32_t>(w.video_start_s, 86'400);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    const std::string shown = std::to_string(w.video_fps) + " Bilder/s";
    if (look::begin_combo("Bildrate", shown.c_str())) {
      // The closed box shows the rate even if it is none of these four, as one taken from a clip
      // could be; then no entry is marked as selected.
      for (const std::uint32_t fps : {1u, 2u, 5u, 10u})
        if (look::selectable((std::to_string(fps) + " Bilder/s").c_str(), fps == w.video_fps))
          w.video_fps = fps;
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    draw_line({video_section_note(w.video_fps), CheckLine::Tone::grey, 13});
    draw_line({"MP4 und MOV benötigen einen lokalen FFmpeg-Decoder. Keine Tonspur wird verarbeitet.",
               CheckLine::Tone::grey,
               12});
    ImGui::Dummy(ImVec2(0, 8));
    stuecke::spaced_separator(6);
    ImGui::Dummy(ImVec2(0, 8));
    draw_line({"Fassade mit Hauseingang", CheckLine::Tone::ink, 16});
    draw_line({"Sechs Blickrichtungen, wiederkehrende Fenster, zwei Wiederholungen und ein unscharfes Bild.",
               CheckLine::Tone::grey,
               12});
    ImGui::Dummy(ImVec2(0, 6));
    if (look::semi_choice_button(167, "Bildbeispiel laden", false).clicked)
      request_series_job(w, series_job(SeriesJob::Kind::example));
    ImGui::EndChild();
  } else if (w.mode == SeriesPage::media) {
    // The stored originals belong to a project file. Without one the page has nothing to read and
    // gives way to the page for a new series.
    if (!app::project_file_path(state.document)) {
      w.mode = SeriesPage::fresh;
    } else {
      const auto media = project_series_media(state.document.model.media);
      if (look::button("Zur Dateiauswahl")) w.mode = SeriesPage::fresh;
      ImGui::SameLine();
      ImGui::BeginDisabled(w.chosen_media.empty());
      // The ticks stay set until install_series_state clears them, so a reading that failed can be
      // repeated with the same choice.
      if (look::button("Auswahl einlesen"))
        request_series_job(w, project_media_job(state, w.video_start_s, w.video_fps, w.chosen_media));
      ImGui::EndDisabled();
      if (media.empty())
        draw_line(
            {"Im Projekt sind keine passenden Bilder oder Filme vorhanden.", CheckLine::Tone::grey, 12});
      // A long list scrolls below the buttons.
      ImGui::BeginChild("##projektmedien", ImVec2(0, std::max(height - 44, 1.f)));
      for (const auto& [digest, capture] : media) {
        bool ticked = w.chosen_media.contains(digest);
        // The digest serves as the widget ID, because two captures may share a name and ImGui
        // would then mix up their boxes.
        ImGui::PushID(digest.c_str());
        if (look::checkbox(capture->name.c_str(), &ticked)) {
          if (ticked)
            w.chosen_media.insert(digest);
          else
            w.chosen_media.erase(digest);
        }
        ImGui::PopID();
      }
      ImGui::EndChild();
    }
  } else if (w.mode == SeriesPage::saved) {
    ImGui::BeginChild("##gespeichert", ImVec2(0, std::max(height, 1.f)));  // the page scrolls by itself
    std::shared_ptr<const Selection> chosen;
    // The list counts down, so the entry saved last stands on top: three entries appear as 3, 2,
    // 1. An empty place is skipped without changing the numbers of the others. Without a project
    // file no entries are shown.
    if (app::project_file_path(state.document))
      for (std::size_t i = w.saved_series.size(); i-- > 0;) {
        if (!w.saved_series[i]) continue;
        ImGui::PushID(static_cast<int>(i));
        if (look::button("Öffnen")) chosen = w.saved_series[i];
        ImGui::PopID();
        ImGui::SameLine();
        draw_line(
            {saved_series_line(i, *w.saved_series[i], state.document.model.media), CheckLine::Tone::ink, 14});
        stuecke::spaced_separator(6);
      }
    // The click is only noted in the loop and acted on here. `chosen` shares ownership of the
    // selection, so the job has it whatever happens to the list.
    if (chosen) request_series_job(w, verify_evidence_job(state, std::move(chosen)));
    ImGui::EndChild();
  } else if (w.open_series && w.mode == SeriesPage::images) {
    images_page_row(w);
  } else if (w.open_series && w.mode == SeriesPage::comparison) {
    show_comparison_page(w);
  } else if (w.open_series && w.mode == SeriesPage::map) {
    show_map_page(w);
  } else if (w.open_series && (w.mode == SeriesPage::depth || w.mode == SeriesPage::adjustment) &&
             image_selection_changed(w)) {
    // Both pages rest on a camera path computed for the former choice of images, so they stay
    // closed until the choice is matched again or reset.
    draw_line({w.mode == SeriesPage::depth
                   ? "Die Bildauswahl hat sich geändert. Zuerst neu abgleichen oder zurücksetzen."
                   : "Zuerst die Bildauswahl neu abgleichen oder zurücksetzen.",
               CheckLine::Tone::grey,
               12});
  } else if (w.open_series && (w.mode == SeriesPage::depth || w.mode == SeriesPage::adjustment)) {
    // A reference to the optional itself, so the checks further down also see a depth that a click
    // has removed meanwhile.
    const auto& depth = w.open_series->selection.depth;
    // The adjustment needs a camera path: without one the depth page offers to compute it.
    if (!depth && w.mode == SeriesPage::adjustment) w.mode = SeriesPage::depth;
    if (!depth) {
      // The panel scrolls by itself; its job starts at once, as the adjustment's jobs do.
      ImGui::BeginChild("##kameraweg", ImVec2(0, std::max(height, 1.f)));
      const CameraPathPanel panel = camera_path_panel(w);
      for (const CheckLine& l : panel.lines) draw_line(l);
      std::optional<SeriesJob> requested;
      // The camera path needs a lens: without one the panel offers only the way to the lens page.
      if (panel.lens) {
        ImGui::Dummy(ImVec2(0, 10));
        ImGui::BeginDisabled(!panel.enabled);
        if (look::semi_choice_button(198, "Geometrie berechnen", true).clicked)
          requested = series_job(SeriesJob::Kind::camera_path);
        ImGui::EndDisabled();
      } else if (look::button("Optik wählen")) {
        w.mode = SeriesPage::lens;
      }
      ImGui::EndChild();
      if (requested) start_series_job(grundlage::job_runner(), w, std::move(*requested));
    }
    const bool adjustment_page = w.mode == SeriesPage::adjustment;  // not the page the bar switches to
    if (depth && !depth->model.points.empty() && w.mode == SeriesPage::depth) {
      const float width = ImGui::GetContentRegionAvail().x, height = ImGui::GetContentRegionAvail().y;
      RelativePositionView& view = w.relative_view;
      // A reset view has no visibility, and one of another length belongs to other points. Both
      // are built anew, since the visibility is read in step with the points.
      if (view.visibility.size() != depth->model.points.size()) view = build_relative_view(depth->model);
      // The branch requires at least one point, so size() - 1 cannot wrap here.
      view.selected_point = std::min<std::uint64_t>(view.selected_point, depth->model.points.size() - 1);
      const std::uint64_t clean = clean_count(view.visibility);
      relative_view_header(depth->model, width, clean, view);
      const auto pair = relative_view_panel(view,
                                            depth->model,
                                            *w.open_series,
                                            std::clamp(0.28f * width, 173.f, 310.f),
                                            std::max(height - 99, 105.f),
                                            image_lookup(w));
      point_card(view, depth->model.points[view.selected_point], width, clean);
      PairBarRequest bar;
      show_scale_pair_bar(bar, w.measure_state, view, width);
      if (bar.page) w.mode = static_cast<SeriesPage>(*bar.page);
      // Removing the depth wins over a pair picked in the same frame. Otherwise the pick opens the
      // comparison at the link and match behind the point, so that it can be checked there.
      if (bar.remove_depth) {
        remove_room_depth(w);
      } else if (pair) {
        w.selected_link = pair->link;
        w.selected_match = pair->match;
        w.mode = SeriesPage::comparison;
      }
    }
    if (depth && adjustment_page) show_adjustment_page(w);
  }
  ImGui::EndGroup();
  const ImVec2 from = ImGui::GetItemRectMin(), drawn = ImGui::GetItemRectSize();
  // Fills up what the page left free by laying an empty item over the group from its start. With
  // 800 × 500 given and 620 × 340 drawn, the item is 800 × 500; with 620 × 700 drawn it is 800 ×
  // 700, so a longer page is not cut.
  if (drawn.x < width || drawn.y < height) {
    ImGui::SetCursorScreenPos(from);
    ImGui::Dummy(ImVec2(std::max(width, drawn.x), std::max(height, drawn.y)));
  }
}

void show_series_window(SeriesWindow& w, app::EditorState& state) {
  // The window steps aside while the editor's file chooser asks for its media or the report's folder, and
  // takes the answer once chosen.
  if (state.session.file_chooser.open) return;
  // Answers are taken before the window is drawn, so a job or a notice that follows from them
  // already shows in this frame. The tags keep the media and the report folder apart.
  if (auto paths = dateiwahl::take_picked_files(state.session.file_chooser, kSeriesMediaTag))
    take_series_media(w, *paths);
  if (const auto folder = dateiwahl::take_picked_file(state.session.file_chooser, series_report_tag))
    save_series_report(w, *folder);
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const messrahmen::ContentSize size = messrahmen::adjustment_content_size(screen.x, screen.y);
  // Centred anew in each frame, because the height follows the content. The constraints below fix
  // the width by giving the same minimum and maximum and leave only the height free.
  ImGui::SetNextWindowPos(ImVec2(screen.x / 2, screen.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(size.width + 16, size.min_height),
                                      ImVec2(size.width + 16, 100000));
  rahmen::open_modal_in_turn("Bilder auf der Baustelle");
  // The title is also the popup's ID and must match the one passed to open_modal_in_turn. When
  // this returns false, EndPopup must not be called, hence the plain return.
  if (!ImGui::BeginPopupModal(
          "Bilder auf der Baustelle",
          nullptr,
          ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize))
    return;
  // Read before the blocks are drawn, so the content and the footer agree within a frame; a click
  // that starts a job or raises the question counts from the next one.
  const bool enabled =
      messrahmen::adjustment_idle(w.work.has_value(), w.confirm_discard, w.pending_job.has_value());
  messrahmen::AdjustmentBlocks blocks;
  blocks.upper_area = [&](float W, float H, bool idle) {
    ImGui::BeginChild("Inhalt", ImVec2(W, H + 40), true);
    const float width = ImGui::GetContentRegionAvail().x;
    rahmen::PhotoSeriesBodyParts parts;
    parts.pages = [&] { photo_series_pages(w); };
    parts.content = [&] {
      const ImVec2 page = ImGui::GetContentRegionAvail();
      series_view(page.x, page.y, w, state);
    };
    parts.check = [&](std::optional<std::size_t> saved_match) {
      for (const CheckLine& line : series_check_lines(w, state.document.model.media, saved_match))
        draw_panel_line(w, line);
    };
    const std::vector<rahmen::SeriesPick> saved = series_picks(w.saved_series);
    rahmen::photo_series_window_body(
        idle,
        w.checking,
        w.open_series.has_value(),
        w.open_series ? series_pick(w.open_series->selection) : rahmen::SeriesPick{},
        saved,
        width,
        H,
        parts);
    ImGui::EndChild();
  };
  blocks.status_footer = [&] { adjustment_status_footer(w, state); };
  // Runs the blocks set up above, which hold references to locals of this function and must not be
  // kept beyond it.
  messrahmen::adjustment_window_content(size, enabled, blocks);
  // The keyboard may rest in one of the window's own children (the page, the image list). The gestures also
  // act while the confirmation is shown: a second Escape takes it back.
  const bool beside =
      ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && rahmen::clicked_beside_window();
  if (!w.work && (rahmen::escape_steps_back() || beside)) series_close_gesture(w);
  // Comes after the content, the footer and the gesture, as each of them may clear w.open. ImGui
  // closes the popup it is currently inside, so this has to stand before EndPopup.
  if (!w.open) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

}  // namespace ortval::bildserie
