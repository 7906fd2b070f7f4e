/*
 * Drives the modal window once per frame: the background job is polled, the body drawn, then the
 * footer, and only after the popup has ended is a profile adopted or the window closed.
 * CalibrationDialog is the state they all share; body parts change it directly, and
 * derive_calibration_frame works out from it what status line and main button may offer, so the
 * footer has to run after the body. The footer only reports its wishes through adopt and close.
 * Picker ticks are index pairs into the project's media and are resolved when an import starts.
 */
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/messrahmen/rahmen.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/layouts.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/layout_pieces.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/kamera/profildienst/profildienst.hpp"

namespace ortval::kamera {
namespace {

namespace pieces = stuecke;

// The comparison is exact: the extension has to be lower case and without a dot to count.
bool is_photo_original(const aufnahme::Capture& c) {
  return c.ext == "png" || c.ext == "heic" || c.ext == "jpg" || c.ext == "jpeg";
}

// Refers to the item drawn last, so it must directly follow its button. AllowWhenDisabled lets the
// hint appear on a disabled button too, where the footer explains what is still needed. The "%s"
// keeps a percent sign in the text from being read as a format.
void tooltip(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// Without the reset, a tab left on its second page would make the next one start there as well.
void choose_tab(CalibrationDialog& dialog, CalibrationTab tab) {
  dialog.tab = tab;
  dialog.step = 0;
}

// The pages follow the tab order field, manual, project; a chosen tab starts at its first step.
void show_calibration_header(CalibrationDialog& dialog, bool wide) {
  auto page = static_cast<std::uint8_t>(dialog.tab);
  // The header clears this flag when a tab is picked. Calling choose_tab regardless would set the
  // step back to 0 in every frame and the second page could never stay open.
  bool untouched = true;
  kopfzeilen::camera_profile_header(page, !dialog.catalog.items.empty(), wide, untouched);
  if (!untouched) choose_tab(dialog, static_cast<CalibrationTab>(page));
}

void field_image_import_row(CalibrationDialog& dialog, const app::Document& editor,
                            const CalibrationWindowHost& host) {
  // Calling an empty std::function throws, so the chooser is tested first. An empty list, as after
  // a cancelled choice, starts no job and leaves the current set alone.
  if (pieces::plain_choice_button("Fotos wählen …") && host.choose_photo_files) {
    auto paths = host.choose_photo_files();
    if (!paths.empty()) start_calibration_job(dialog, host.repaint, ImportFiles{std::move(paths)});
  }
  tooltip("Ersetzt die noch nicht übernommenen Messfeldbilder.");
  if (has_project_photos(editor.model.media)) {
    ImGui::SameLine();
    if (pieces::plain_choice_button("Aus Aufnahmen")) {
      // Each opening of the picker begins without ticks; those of an earlier visit are not kept.
      dialog.picker_open = true;
      dialog.ticked.clear();
    }
  }
  ImGui::SameLine();
  if (pieces::plain_choice_button("Beispiel laden"))
    start_calibration_job(dialog, host.repaint, LoadExample{});
  tooltip("Acht synthetische Fotos laden. Ersetzt den offenen Bildsatz.");
  ImGui::SameLine();
  if (pieces::plain_choice_button("Messfeld sichern …") && host.choose_folder)
    if (auto folder = host.choose_folder()) save_test_field_sheet(dialog, *folder);
}

// The stored photos of the picker: per imported capture a line, under it a box per photo original.
void show_photo_picker(CalibrationDialog& dialog, const app::Document& editor) {
  const auto captures = picker_captures(editor.model.media);
  // all_of is also true for an empty list, so the hint covers a project without captures as well
  // as one whose captures hold no photo.
  if (std::all_of(captures.begin(), captures.end(), [](const PickerCapture& c) { return c.photos.empty(); }))
    pieces::add_hint_text("Keine JPEG-, PNG- oder HEIC-Aufnahmen hinterlegt.");
  for (const PickerCapture& capture : captures) {
    pieces::heading(capture.heading, 14, pieces::kInk);
    for (const PickerPhoto& photo : capture.photos) {
      const std::pair key{photo.study, photo.capture};
      bool ticked = std::find(dialog.ticked.begin(), dialog.ticked.end(), key) != dialog.ticked.end();
      // Combines both indices into one id: study 2, capture 7 gives 200007. The ids stay distinct
      // as long as a study has fewer than 100000 captures.
      ImGui::PushID(static_cast<int>(photo.study * 100000 + photo.capture));
      // At the limit only the boxes not yet ticked are locked, so a choice can still be taken back
      // to make room.
      ImGui::BeginDisabled(!ticked && dialog.ticked.size() >= max_calibration_photos);
      // The checkbox flips only the local copy; toggle_picker_photo makes the change in the
      // dialog, and the next frame reads it from there.
      if (look::checkbox(photo.label.c_str(), &ticked))
        toggle_picker_photo(dialog, photo.study, photo.capture);
      ImGui::EndDisabled();
      ImGui::PopID();
    }
  }
}

void project_photo_actions(CalibrationDialog& dialog, const app::Document& editor,
                           const CalibrationWindowHost& host) {
  if (pieces::plain_choice_button("Zurück zum Bildsatz")) dialog.picker_open = false;
  ImGui::SameLine();
  const std::size_t n = dialog.ticked.size();
  if (pieces::highlighted_apply_button(std::to_string(n) + " Fotos prüfen", n >= 1)) {
    // The index pairs are turned into captures with their hashes here, so the job receives no
    // positions in the media list.
    auto entries = ticked_project_photos(dialog, editor.model.media);
    dialog.picker_open = false;
    start_calibration_job(
        dialog, host.repaint, ImportProjectPhotos{std::move(entries), editor.current_file->path});
  }
}

rahmen::CalibrationState layout_state(const CalibrationDialog& dialog) {
  return {dialog.picker_open, dialog.tab != CalibrationTab::field, static_cast<std::uint32_t>(dialog.step)};
}

}  // namespace

plattform::gui::Texture upload_display_image(const DisplayImage& image) {
  std::vector<std::uint8_t> rgba;
  // Three bytes per pixel become four: 6 bytes of RGB for two pixels give 8 bytes of RGBA.
  rgba.reserve(image.rgb.size() / 3 * 4);
  // The bound i + 2 leaves out an incomplete last pixel instead of reading past the end. Alpha is
  // 255, fully opaque.
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    rgba.insert(rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255});
  return plattform::gui::upload_rgba_texture(image.width, image.height, rgba, "Kamerabild");
}

void save_test_field_sheet(CalibrationDialog& dialog, const std::string& folder) {
  // On success the result carries where the package was stored, which goes into the message; a
  // failure shows its own text as an error in the same status line.
  auto published = studio::paket::publish_file_package(
      folder, "Kamera-Messfeld", {{test_field_file_name, test_field_svg()}});
  if (published)
    set_calibration_message(
        dialog,
        false,
        "Messfeld.svg gespeichert · " + *published + ". A4 quer bei 100 % drucken und Punktabstand messen.");
  else
    set_calibration_message(dialog, true, published.error().text);
}

grundlage::Result<CalibrationDialog> open_calibration_window(const app::EditorState& editor) {
  if (editor.project_view.open_proposal || editor.project_view.assistant_order)
    return grundlage::fail("Den laufenden Entwurf zuerst prüfen.");
  CalibrationDialog d;
  // The dialog gets its own copy of the catalog as it stands at opening. Panes, checks and the
  // adoption below read this copy and not the editor's.
  d.catalog = editor.document.model.cameras;
  d.chosen_profile = d.catalog.active;
  d.open = true;
  // With no stored profile the project tab would have nothing to list, so the window starts with
  // the test field.
  d.tab = d.catalog.items.empty() ? CalibrationTab::field : CalibrationTab::project;
  return d;
}

float two_pane_width(CalibrationTab tab) {
  return tab == CalibrationTab::field ? 970 : 640;
}

CalibrationFrame derive_calibration_frame(const CalibrationDialog& dialog, float width) {
  CalibrationFrame f;
  f.candidate = candidate_profile(dialog);
  const Catalog& catalog = dialog.catalog;
  if (f.candidate) {
    f.same_as_active = catalog.active < catalog.items.size() && catalog.items[catalog.active] == *f.candidate;
    // A trial run: the catalog is passed as const and the resulting one is thrown away; only the
    // error text of a refusal is kept.
    if (auto next = upsert_camera_profile(catalog, *f.candidate); !next) f.objection = next.error().text;
  }
  f.in_use = count_in_use(dialog);
  // True while a narrow window still shows its first page, so the values have not been seen. At a
  // width of 800 this holds for the "Messfeld" tab, which needs 970, but not for the other two,
  // which need 640.
  f.check_first = dialog.step == 0 && width < two_pane_width(dialog.tab);
  // Open picks block the adoption although a candidate exists, and so does a candidate equal to
  // the active profile, which would change nothing.
  f.can_adopt = f.candidate && !f.objection && !dialog.picks && !f.same_as_active;
  return f;
}

StatusLine calibration_status(const CalibrationDialog& dialog, const CalibrationFrame& frame) {
  // The order is the priority. An already active profile and an objection explain why the button
  // is locked, so they come before the message of the last action; general guidance appears only
  // when none of these applies.
  if (frame.same_as_active) return {"Dieses Profil ist bereits aktiv.", false};
  if (frame.objection) return {*frame.objection, true};
  if (!dialog.message.empty()) return {dialog.message, dialog.error};
  if (dialog.tab != CalibrationTab::field || !dialog.photos.empty()) {
    if (dialog.tab == CalibrationTab::field && !dialog.computed)
      return {"Bilder prüfen. Nur Fotos mit unveränderter Optik und Auflösung verwenden.", false};
    return {"Die Übernahme wechselt das aktive Profil. Die Zeichnung bleibt unverändert.", false};
  }
  return {"Messfeld fotografieren oder mit dem Beispielsatz beginnen.", false};
}

FooterAction calibration_footer_action(const CalibrationDialog& dialog, const CalibrationFrame& frame) {
  // Without a candidate only the "Messfeld" tab has something to do, namely compute one. Elsewhere
  // the empty action means that no button is drawn.
  if (!frame.candidate) {
    if (dialog.tab != CalibrationTab::field) return {};
    return {"Profil berechnen",
            frame.in_use >= 5 && frame.in_use <= max_calibration_photos && !dialog.picks,
            "Fünf bis 24 Aufnahmen auswählen und Ecken prüfen."};
  }
  // In a narrow window the button first leads to the values page; once the step is 1, check_first
  // is false and the same button adopts.
  if (frame.check_first) return {"Werte prüfen", frame.can_adopt, {}};
  return {
      dialog.tab == CalibrationTab::project ? "Profil aktivieren" : "Profil übernehmen", frame.can_adopt, {}};
}

// Each request takes back one layer only. With the picker open and picks pending, the first closes
// the picker, the second drops the picks and the third asks about unsaved entries. A running job
// refuses every request until it has ended or been stopped.
bool request_calibration_close(CalibrationDialog& dialog) {
  if (dialog.task) return false;
  if (dialog.picker_open) {
    dialog.picker_open = false;
    return false;
  }
  if (dialog.picks) {
    dialog.picks.reset();
    return false;
  }
  if (dialog.changed) {
    // Toggling lets a second Escape withdraw the question; it never discards by itself.
    dialog.confirm_discard = !dialog.confirm_discard;
    return false;
  }
  return true;
}

bool has_project_photos(const aufnahme::Media& media) {
  for (const auto& study : media)
    if (study && std::any_of(study->data.captures.begin(), study->data.captures.end(), is_photo_original))
      return true;
  return false;
}

std::vector<PickerCapture> picker_captures(const aufnahme::Media& media) {
  std::vector<PickerCapture> out;
  for (std::size_t s = 0; s < media.size(); ++s) {
    // Empty slots are skipped without renumbering: s and c remain positions in the media list, as
    // toggle_picker_photo and ticked_project_photos expect.
    if (!media[s]) continue;
    PickerCapture line{media[s]->data.name + " · R" + std::to_string(media[s]->data.revision), {}};
    const auto& captures = media[s]->data.captures;
    // The size is rounded up to whole KiB: 2048 bytes show as 2, 2049 as 3.
    for (std::size_t c = 0; c < captures.size(); ++c)
      if (is_photo_original(captures[c]))
        line.photos.push_back(
            {s, c, captures[c].name + " · " + std::to_string((captures[c].bytes + 1023) / 1024) + " KiB"});
    out.push_back(std::move(line));
  }
  return out;
}

// Ticks keep the order in which they were set. At the limit a further one is ignored here too,
// independent of the locked boxes.
void toggle_picker_photo(CalibrationDialog& dialog, std::size_t study, std::size_t capture) {
  const std::pair key{study, capture};
  const auto at = std::find(dialog.ticked.begin(), dialog.ticked.end(), key);
  if (at != dialog.ticked.end())
    dialog.ticked.erase(at);
  else if (dialog.ticked.size() < max_calibration_photos)
    dialog.ticked.push_back(key);
}

std::vector<ProjectPhoto> ticked_project_photos(const CalibrationDialog& dialog,
                                                const aufnahme::Media& media) {
  std::vector<ProjectPhoto> out;
  for (const auto& [s, c] : dialog.ticked) {
    // The media may have changed since the tick was set, so stale pairs are left out and the
    // result can be shorter than the list of ticks.
    if (s >= media.size() || !media[s] || c >= media[s]->data.captures.size()) continue;
    const aufnahme::Capture& capture = media[s]->data.captures[c];
    // A capture without a recorded hash is passed on with an empty string.
    const auto hash = media[s]->hashes.find(capture.id);
    out.push_back({capture, hash == media[s]->hashes.end() ? std::string() : hash->second});
  }
  return out;
}

void show_calibration_body(CalibrationDialog& dialog, const app::EditorState& editor,
                           const CalibrationWindowHost& host, float width, float height) {
  const app::Document& document = editor.document;
  rahmen::CalibrationState state = layout_state(dialog);
  // Every part may change the tab, the step or the picker; the layout reads them afresh after each.
  const auto live = [&](auto part) {
    // The part is captured by value because live has returned by the time the wrapper runs. State
    // and dialog are held by reference, so the wrappers must not outlive this call.
    return [&, part](auto... at) {
      part(at...);
      state = layout_state(dialog);
    };
  };
  rahmen::CalibrationParts parts;
  parts.header = live([&](bool wide) { show_calibration_header(dialog, wide); });
  parts.photo_list = live([&] { show_photo_picker(dialog, document); });
  parts.photo_actions = live([&] { project_photo_actions(dialog, document, host); });
  parts.field_import_row = live([&] { field_image_import_row(dialog, document, host); });
  parts.columns = live([&](float left, float right, float pane_height) {
    zeilen::show_camera_left_pane(
        left,
        dialog.tab == CalibrationTab::field,
        pane_height,
        [&] { show_calibration_image_view(dialog, host, pane_height); },
        [&] { show_calibration_inputs(dialog); });
    ImGui::SameLine(0, 20);
    zeilen::show_camera_right_pane(right, pane_height, [&] { show_calibration_values(dialog); });
  });
  parts.pages = live([&] {
    std::optional<teile::PhotoSetCount> photo_set;
    if (dialog.tab == CalibrationTab::field) {
      // Counts the photos marked for use; the other tabs pass no count at all.
      const auto used =
          std::count_if(dialog.photos.begin(), dialog.photos.end(), [](const auto& p) { return p.use; });
      photo_set = teile::PhotoSetCount{static_cast<std::size_t>(used), dialog.photos.size()};
    }
    teile::show_photo_set_tabs(dialog.step, photo_set);
  });
  parts.image = live([&](float page_height) { show_calibration_image_view(dialog, host, page_height); });
  parts.values = live([&](float) { show_calibration_values(dialog); });
  parts.profiles = live([&](float) { show_calibration_inputs(dialog); });
  rahmen::show_calibration_body(state, document.current_file.has_value(), width, height, parts);
  // The layout works on state, so a change it makes to the picker flag has to be carried back.
  // Parts that open or close the picker have already refreshed state, so their change is not lost
  // here.
  dialog.picker_open = state.picking_project_photos;
}

void show_calibration_footer(CalibrationDialog& dialog, std::optional<Profile>& adopt, bool& close,
                             const RepaintAfter& repaint, float width) {
  const CalibrationFrame frame = derive_calibration_frame(dialog, width);
  // The clamp avoids a negative offset when the window is narrower than the button; with 0,
  // SameLine places it right behind the previous item.
  auto right_aligned = [&](float button_width) { ImGui::SameLine(std::max(0.f, width - button_width)); };
  if (dialog.task) {
    // Relaxed order is enough, as the number is only displayed and no other data is read on the
    // strength of it.
    const std::uint64_t done =
        dialog.task->progress ? dialog.task->progress->load(std::memory_order_relaxed) : 0;
    const std::string text = dialog.task->total ? "Fotos lesen und prüfen · " + std::to_string(done) +
                                                      " von " + std::to_string(dialog.task->total)
                                                : "Optik und Bildlagen werden berechnet …";
    pieces::coloured_text(text, 14, pieces::kInk);
    right_aligned(110);
    // Only asks the job to stop; the task stays in the dialog, and this branch keeps drawing until
    // it has been cleared.
    if (pieces::plain_choice_button("Stoppen", 110)) dialog.task->job.cancel();
    return;
  }
  // The picker brings its own buttons in the body, so the footer stays empty meanwhile.
  if (dialog.picker_open) return;
  if (dialog.confirm_discard) {
    pieces::coloured_text("Eingaben verwerfen?", 14, pieces::kInk);
    right_aligned(250);
    if (pieces::plain_choice_button("Weiter prüfen", 120)) dialog.confirm_discard = false;
    ImGui::SameLine();
    if (pieces::highlighted_apply_button("Verwerfen", true, 120)) close = true;
    return;
  }
  const StatusLine status = calibration_status(dialog, frame);
  pieces::coloured_text(status.text, 12, status.red ? pieces::kWarning : pieces::kSecondary);
  if (pieces::plain_choice_button("Zum Aufmaß", 130)) {
    // Changed entries lead to the question first. Unlike a click outside, this button does not
    // stop at open picks.
    if (dialog.changed)
      dialog.confirm_discard = true;
    else
      close = true;
  }
  const FooterAction action = calibration_footer_action(dialog, frame);
  if (action.label.empty()) return;
  right_aligned(170);
  if (pieces::highlighted_apply_button(action.label, action.enabled, 170)) {
    // One button, three uses: compute when there is no candidate, go on to the values page, or
    // hand the candidate to the caller, which adopts it after the popup has ended.
    if (!frame.candidate) {
      start_calibration_job(
          dialog,
          repaint,
          ComputeProfile{photos_in_use(dialog),
                         std::string(grundlage::text::trim_white_space(dialog.camera_label)),
                         dialog.spacing_mm,
                         dialog.example ? ProfileOrigin::example : ProfileOrigin::measured});
    } else if (frame.check_first) {
      dialog.step = 1;
    } else {
      adopt = frame.candidate;
    }
  }
  if (!action.tooltip.empty()) tooltip(action.tooltip.c_str());
}

CalibrationExit show_calibration_window(CalibrationDialog& dialog, app::EditorState& editor,
                                        const CalibrationWindowHost& host) {
  if (!dialog.open) return CalibrationExit::closed;
  // Polled before anything is drawn, so a finished job already shows its result in this frame.
  poll_calibration_job(dialog, host.repaint);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const messrahmen::ContentSize size = messrahmen::camera_content_size(display.x, display.y);
  const ImVec2 pad = ImGui::GetStyle().WindowPadding;
  // Equal minimum and maximum fix the width, while the height can follow the content through
  // AlwaysAutoResize.
  ImGui::SetNextWindowSizeConstraints(ImVec2(size.width + 2 * pad.x, size.min_height),
                                      ImVec2(size.width + 2 * pad.x, FLT_MAX));
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  constexpr const char* kName = "Kameraprofil##kalibrierung";
  // Must use the same name as BeginPopupModal below, since ImGui matches a popup by its id.
  rahmen::open_modal_in_turn(kName);
  std::optional<Profile> adopt;
  bool close = false, close_request = false;
  if (ImGui::BeginPopupModal(kName,
                             nullptr,
                             ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_AlwaysAutoResize)) {
    messrahmen::CameraBlocks blocks;
    blocks.upper_area = [&](float width, float height, bool inputs_enabled) {
      knoepfe::enabled_panel_scope(inputs_enabled,
                                   [&] { show_calibration_body(dialog, editor, host, width, height); });
    };
    // The body may have changed the tab or the inputs: the footer works on this frame's state.
    blocks.profile_footer = [&](float width) {
      show_calibration_footer(dialog, adopt, close, host.repaint, width);
    };
    // The upper area gives way where the whole window would reach past the program window.
    rahmen::fitted_sized_content("kamera-inhalt", size.height, 180, 120, [&](float height) {
      // The minimum height shrinks by as much as the upper area does: if 700 is cut to 600, a
      // minimum of 760 becomes 660.
      const messrahmen::ContentSize fitted{size.width, height, size.min_height - (size.height - height)};
      messrahmen::camera_window_content(
          fitted, messrahmen::camera_inputs_enabled(dialog.task.has_value(), dialog.confirm_discard), blocks);
    });
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) {
      const bool outside = rahmen::clicked_beside_window();
      // The false turns off key repeat. A held Escape would otherwise send a request again and
      // again, closing several layers or flipping the discard question back and forth.
      close_request = outside || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    }
    ImGui::EndPopup();
  }
  if (adopt) {
    // On failure the window stays open with the reason in its status line; on success it returns
    // at once, ahead of any close request of the same frame.
    if (auto applied = apply_camera_profile(editor, dialog.catalog, *adopt); applied) {
      app::show_status_notice(editor, "Kameraprofil übernommen. Die Maße bleiben unverändert.", 1);
      dialog.open = false;
      return CalibrationExit::adopted;
    } else {
      set_calibration_message(dialog, true, applied.error().text);
    }
  }
  // Only a click outside or Escape goes through the layered rules; a close set by the footer is
  // already decided.
  if (close_request && !close) close = request_calibration_close(dialog);
  if (close) {
    if (dialog.task) dialog.task->job.cancel();
    dialog.open = false;
    return CalibrationExit::closed;
  }
  return CalibrationExit::open;
}

}  // namespace ortval::kamera
