// The pages of the laser-scan dialog drawn with the GUI toolkit.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/bodies.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/cloud_body.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/strips.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/eingabe.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/rows.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/seiten.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan {
namespace {

using duzurazoruz::passung::Report;
using duzurazoruz::passung::Rigid;

// Converted once when the program loads and shared by the text helpers below; ink_colour is also
// the default colour of semibold().
const ImVec4 muted_colour = look::vec4(look::muted);
const ImVec4 ink_colour = look::vec4(look::text_navy);
const ImVec4 warning_colour = look::vec4(look::warning_red);
const ImVec4 teal_colour = look::vec4(look::teal);

// printf-style formatting into a fixed buffer. Results longer than 511 bytes are cut there. The
// arguments go through C varargs, so strings must be handed over as c_str() and 64-bit counts cast
// to the type the pattern names. A temporary from decimal_comma() lives until the end of the full
// call, which is long enough.
template <class... A>
std::string format(const char* pattern, A... args) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

// A null font means "keep the current one". Font and colour are pushed and popped in matching
// pairs, because ImGui's stacks outlive the call. The text goes through "%s", so a percent sign in
// a file name is not read as a format.
void coloured_text(const ImVec4& colour, ImFont* font, const std::string& text) {
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
  if (font) ImGui::PopFont();
}
void muted(const std::string& text) {
  coloured_text(muted_colour, plattform::gui::fonts().small, text);
}
void semibold(const std::string& text, const ImVec4& colour = ink_colour) {
  coloured_text(colour, plattform::gui::fonts().semi, text);
}
// The semibold face at a size of its own, wrapped like the other lines.
void semibold_at(float size, const std::string& text) {
  // The font is pushed before the scale is worked out, because GetFont() returns the current font
  // and its base size is the divisor. With a 16-point face, size 20 gives a scale of 1.25.
  ImFont* font = plattform::gui::fonts().semi;
  if (font) ImGui::PushFont(font);
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  coloured_text(ink_colour, nullptr, text);
  // The scale belongs to the window and not to the font stack, so popping the font would leave it
  // in force for everything drawn afterwards.
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

const char* unit_text(Unit unit) {
  switch (unit) {
    case Unit::metre:
      return "m";
    case Unit::millimetre:
      return "mm";
    case Unit::centimetre:
      return "cm";
    case Unit::foot:
      return "ft";
  }
  // Reached for a value outside the enumeration, which a cast from a byte as in unit_choice_list()
  // could produce.
  return "m";
}
// The name is looked up by the enumerator's number, without a range check. The table must
// therefore follow the order of PointFormat from 0, and a new format needs its entry at the same
// position.
const char* format_text(duzurazoruz::wolke::PointFormat f) {
  constexpr const char* names[] = {"xyz", "ply", "e57", "las", "laz"};
  return names[static_cast<int>(f)];
}

// Decides whether the "Depot" button is enabled. Null entries in the media list are skipped, and
// the first one with a capture settles the answer.
bool project_has_captures(const app::Document& state) {
  for (const auto& study : state.model.media)
    if (study && !study->data.captures.empty()) return true;
  return false;
}

// The tag ties a chooser's answer to the slot that asked. show_open_row() asks with it and
// take_chosen_file() collects with it in a later frame, so both must use this function.
std::string file_tag(Slot slot) {
  return slot == Slot::a ? "laserscan-a" : "laserscan-b";
}

// A file the chooser handed back for a slot becomes the job "Scan prüfen".
void take_chosen_file(ScanDialogState& d, app::Session& state, Slot slot) {
  // Polled while the slot is drawn. Without an answer for this tag there is nothing to do, and the
  // status line stays as it is.
  auto path = dateiwahl::take_picked_file(state.file_chooser, file_tag(slot));
  if (!path) return;
  auto source = local_source_from_path(*path);
  // A failed source is turned into a failed format that carries the same error, so the one check
  // below reports either a bad path or an unsupported extension.
  auto format = source ? duzurazoruz::passung::format_from_extension(source->ext)
                       : grundlage::Result<duzurazoruz::wolke::PointFormat>(std::unexpected(source.error()));
  if (!format) {
    d.status = format.error().text;
    d.status_is_warning = true;
    return;
  }
  // E57 is read in metres whatever the unit list shows. For the other formats the slot's own
  // choice counts: a LAS file for B with unit_b on millimetre is opened in millimetres.
  const Unit unit =
      *format == duzurazoruz::wolke::PointFormat::e57 ? Unit::metre : (slot == Slot::a ? d.unit_a : d.unit_b);
  // The source is moved out here, so this has to stay behind the format lookup that reads its
  // extension.
  request_scan_job(d, ScanJob{ScanJobKind::open_scan, OpenScanRequest{std::move(*source), unit, slot}});
}

// "Eigener Ursprung", "Lokal einsetzen", "Landeskoordinaten" in one row; the last needs the project's
// coordinate system.
void frame_choice_row(Frame& frame, const app::Document& state) {
  if (look::radio_button("Eigener Ursprung", std::holds_alternative<Station>(frame))) frame = Station{};
  ImGui::SameLine();
  // The second test keeps values already entered. Without it, a click on the option that is
  // already active would put the origin back to 0/0/0 and the angle to 0.
  if (look::radio_button("Lokal einsetzen", std::holds_alternative<Local>(frame)) &&
      !std::holds_alternative<Local>(frame))
    frame = Local{{0, 0, 0}, 0};
  ImGui::SameLine();
  const auto& system = state.model.coordinates;
  // Unlike the local choice there is no guard against a repeated click: pressing it again copies
  // the project's current system into the frame, which is how a changed reference gets reassigned.
  // The optional is read after a reported click, so this relies on the disabled button reporting
  // none.
  if (add_enabled_if(system.has_value(), [&] {
        return look::radio_button("Landeskoordinaten", std::holds_alternative<Grid>(frame));
      }))
    frame = Grid{system->crs, system->height, system->placement};
  // ImGui does not count a disabled item as hovered unless asked to, and the hint is meant for
  // exactly that state.
  if (!system && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Zuerst unter Grundstück → Vermessung den Bezug festlegen.");
}

}  // namespace

// Edits the workspace's frame in place and compares it at the end with a copy taken at the start.
// That way a click on a choice and typing in the fields are noticed by one test, without separate
// change flags.
void show_reference_placement_page(ScanDialogState& d, app::EditorState& state) {
  // This has to be a copy made before any widget runs; a reference would change along with the
  // frame and the comparison at the end would find no difference.
  const Frame before = d.workspace.frame;
  Frame& frame = d.workspace.frame;
  stuecke::heading("Wo liegt der Bezugsscan A?", 17, look::text_navy);
  muted("Die Einpassung legt B auf A. Hier legst du fest, wo beide gemeinsam im Projekt liegen.");
  ImGui::Dummy(ImVec2(0, 12));
  frame_choice_row(frame, state.document);
  // The variant is examined after the choice row, so a click there already shows the matching
  // fields in the same frame.
  if (std::holds_alternative<Station>(frame)) {
    muted("Stationen untereinander prüfen. Die Lage zum Gebäudemodell bleibt offen.");
  } else if (auto* local = std::get_if<Local>(&frame)) {
    muted("Stationsursprung als Projektkoordinate in Metern. X nach rechts, Y nach unten und Z nach oben.");
    // The fields write straight into the Local held by the frame. For a Grid the values are just
    // displayed, since they come from the project's coordinate system.
    local_origin_fields(local->at, local->angle);
    muted(
        "Bei 0° zeigt Scan-X nach rechts und Scan-Y im Grundriss nach oben. Positive Winkel drehen gegen den "
        "Uhrzeigersinn.");
  } else if (auto* grid = std::get_if<Grid>(&frame)) {
    ImGui::TextUnformatted((grid->code + " · " + grid->height).c_str());
    muted(format("X = Ost · Y = Nord · Z = Höhe   Winkel %s° · Maßstab XY %s",
                 grundlage::text::decimal_comma(grid->placement.angle, 6).c_str(),
                 grundlage::text::decimal_comma(grid->placement.scale, 8).c_str()));
    muted("Die Projektion und den Höhenbezug der Scandatei mit der Vermessung vergleichen.");
  }
  if (!scan_comparison_is_current(frame, state.document.model))
    coloured_text(
        warning_colour, nullptr, "Bezug geändert. Landeskoordinaten erneut zuweisen oder Ursprung lösen.");
  // The line is left out when no centre can be given for the workspace.
  if (auto centre = frame_centre_in_plan(d.workspace))
    ImGui::TextUnformatted(format("Mitte des Messbereichs im Plan · X %s   Y %s   Z %s m",
                                  grundlage::text::decimal_comma((*centre)[0], 3).c_str(),
                                  grundlage::text::decimal_comma((*centre)[1], 3).c_str(),
                                  grundlage::text::decimal_comma((*centre)[2], 3).c_str())
                               .c_str());
  // A real change in the values marks the dialog as changed, which show_station_actions() needs to
  // enable the check button, and removes a status text that described the earlier frame.
  if (!same_frame_values(before, frame)) {
    d.changed = true;
    d.status.clear();
  }
}

// The shared picker works on a byte, so the unit goes out as its number and comes back by a cast.
// This holds as long as the picker and Unit number their entries alike. It draws list entries and
// belongs between begin_combo() and EndCombo().
void unit_choice_list(Unit& unit) {
  auto code = static_cast<std::uint8_t>(unit);
  rahmen::point_cloud_unit_choice(code);
  unit = static_cast<Unit>(code);
}

void show_open_row(ScanDialogState& d, app::EditorState& state, Slot slot) {
  const char* letter = slot == Slot::a ? "A" : "B";
  Unit& unit = slot == Slot::a ? d.unit_a : d.unit_b;
  stuecke::heading(letter, 15, slot == Slot::a ? look::teal : look::slot_b_orange);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(56);
  // EndCombo() may be called just when the combo reported itself open; ImGui asserts otherwise.
  if (look::begin_combo("Einheit", unit_text(unit))) {
    unit_choice_list(unit);
    ImGui::EndCombo();
  }
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Einheit für die nächste Datei festlegen. E57 liegt in Metern vor.");
  ImGui::SameLine();
  // This opens the question and returns at once. The chosen path turns up in a later frame, when
  // take_chosen_file() asks for the same tag.
  if (look::button((std::string(letter) + " öffnen …").c_str()))
    dateiwahl::ask_for_file(state.session.file_chooser,
                            file_tag(slot),
                            "Punktwolke öffnen",
                            {app::ChooserFilter{"Punktwolken", {"e57", "las", "laz", "ply", "xyz"}}});
  ImGui::SameLine();
  const bool captures = project_has_captures(state.document);
  if (!captures) ImGui::BeginDisabled();
  // Setting depot_list makes show_station_dialog_page() draw the project's scan list instead of
  // the current page, and it remembers which slot the chosen file is for.
  if (look::button("Depot") && captures) d.depot_list = slot;
  if (!captures) ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Eine bereits aufgenommene Datei öffnen");
}

void show_scan_slot(ScanDialogState& d, app::EditorState& state, Slot slot) {
  // Both slots can be drawn in one frame with equal labels such as "Depot" and "Einheit". The
  // slot's own ID scope keeps ImGui from treating them as the same widget.
  ImGui::PushID(slot == Slot::a ? "A" : "B");
  show_open_row(d, state, slot);
  // The answer is collected here, so a file chosen for a slot waits until a page that draws this
  // slot is shown.
  take_chosen_file(d, state.session, slot);
  const auto& scan = slot == Slot::a ? d.workspace.a : d.workspace.b;
  if (scan) {
    semibold(scan->source.name);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", scan->hash.c_str());
    const auto& info = scan->info;
    // The size is the extent of the bounding box per axis: a minimum of 2.5 and a maximum of 14 in
    // X give 11.5 m.
    muted(format("%llu Punkte · %s · %s\n%s × %s × %s m",
                 static_cast<unsigned long long>(info.points),
                 format_text(info.format),
                 unit_text(info.unit),
                 grundlage::text::decimal_comma(info.max[0] - info.min[0], 2).c_str(),
                 grundlage::text::decimal_comma(info.max[1] - info.min[1], 2).c_str(),
                 grundlage::text::decimal_comma(info.max[2] - info.min[2], 2).c_str()));
  }
  ImGui::PopID();
}

// Grows with the workspace: slot A first, slot B once A is loaded, and the fit settings and
// results once both are there. With a fit it shows the statistics, without one just the number of
// marked pairs.
void show_station_summary(ScanDialogState& d, app::EditorState& state) {
  ScanWorkspace& ws = d.workspace;
  show_scan_slot(d, state, Slot::a);
  if (!ws.a) return;
  ImGui::Dummy(ImVec2(0, 6));
  show_scan_slot(d, state, Slot::b);
  if (!ws.b) return;
  ImGui::Dummy(ImVec2(0, 6));
  // The checkbox works on a copy, and the workspace is written in the branch below, together with
  // everything that depends on the setting.
  bool refine = ws.refine;
  const bool switched = look::checkbox("Lage verfeinern", &refine);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Nach der Einpassung anhand gemeinsamer Messpunkte in kleinen Schritten nachführen.");
  // A fit belongs to the setting it was computed with. Switching therefore drops it, closes the
  // check view that would show it, and lets the panel fall back to the pair count in the same
  // frame.
  if (switched) {
    ws.refine = refine;
    ws.fit.reset();
    d.check_open = false;
    d.changed = true;
    d.status.clear();
  }
  if (ws.fit && !switched) {
    const Report& fit = *ws.fit;
    const auto pass = duzurazoruz::passung::final_anchor_statistics(fit);
    const auto checks = duzurazoruz::passung::final_check_statistics(fit);
    semibold(format("%llu Passpunkte · RMS %s mm",
                    static_cast<unsigned long long>(pass.count),
                    grundlage::text::decimal_comma(pass.rms_mm, 2).c_str()));
    // Red when a check point is over 20 mm, but also when there are fewer than two checks. One
    // check at 3 mm stays red, because a single one is not counted as enough; two checks with a
    // maximum of 12 mm turn teal.
    semibold(checks.count > 0 ? format("%llu Kontrollen · max. %s mm",
                                       static_cast<unsigned long long>(checks.count),
                                       grundlage::text::decimal_comma(checks.max_mm, 2).c_str())
                              : std::string("Kontrollpunkte fehlen"),
             checks.over_20 > 0 || checks.count < 2 ? warning_colour : teal_colour);
    // The guard covers both back() and the subtraction below, which would wrap around on an empty
    // list. The first entry is not counted as a step: four sweeps are shown as 3 steps. The
    // fraction is scaled to percent, so 0.734 reads as 73.4.
    if (!fit.sweeps.empty()) {
      const auto& last = fit.sweeps.back();
      muted(format(
          "%u Paare bis 100 mm · %s %%\nRMS der Auswahl %s mm · Schritte %zu",
          last.matched,
          grundlage::text::decimal_comma(100.0 * duzurazoruz::passung::matched_fraction(fit), 1).c_str(),
          grundlage::text::decimal_comma(last.rms_mm, 2).c_str(),
          fit.sweeps.size() - 1));
    }
    const Rigid pose = final_pose(fit);
    muted(format("B nach A · %s° um Z\nΔ  %s / %s / %s m",
                 grundlage::text::decimal_comma(rotation_angle_deg(pose), 4).c_str(),
                 grundlage::text::decimal_comma(pose.offset[0], 4).c_str(),
                 grundlage::text::decimal_comma(pose.offset[1], 4).c_str(),
                 grundlage::text::decimal_comma(pose.offset[2], 4).c_str()));
  } else {
    muted(format("%zu Punktpaare", ws.marks.size()));
  }
  if (look::button("Punktpaare bearbeiten")) d.page = ScanPage::pairs;
}

// Offers what the workspace is ready for. Without A there is nothing; A alone, or A and B with a
// fit, can be checked and reported; A and B without a fit can just be fitted, so an unfitted pair
// never reaches the check from here.
void show_station_actions(ScanDialogState& d, app::EditorState& state, float panel_width) {
  const ScanWorkspace& ws = d.workspace;
  if (!ws.a) return;
  if (!ws.b || ws.fit) {
    // The check needs something new to store and a frame that still agrees with the project. A
    // changed survey reference blocks it until the placement page has been dealt with.
    const bool enabled = d.changed && scan_comparison_is_current(ws.frame, state.document.model);
    if (station_check_button(enabled)) {
      d.check_open = true;
      d.status_is_warning = false;
      d.status = "Die Originale werden vor dem Speichern erneut geprüft.";
    }
    ImGui::SameLine();
    if (look::button("Bericht …", ImVec2(panel_width > 650 ? 122 : 96, 0)))
      ask_registration_report_folder(d, state.session, false);
    return;
  }
  // The button stands first in the condition so that it is drawn while a job runs, too; its click
  // is then ignored. Swapping the two operands would make it vanish during a job.
  if (look::button("Einpassen", ImVec2(130, 0)) && !d.job) start_scan_job(d, ScanJob{ScanJobKind::fit, {}});
}

// Builds what show_station_check() displays: the record of the present workspace and, if there is
// one, the saved station it would replace. It yields nothing when no record can be built. The
// accesses to ws.a below rely on a record existing only with A loaded.
std::optional<ScanCheck> prepare_scan_check(const ScanDialogState& d) {
  auto link = build_scan_state_record(d.workspace);
  if (!link) return std::nullopt;
  const ScanWorkspace& ws = d.workspace;
  ScanCheck check{std::move(*link), std::nullopt};
  for (const Record& r : d.saved_stations) {
    // The second scan matches when both sides have none or both have the same content hash. A
    // saved station with A alone is thus not matched by a workspace with A and B, even if A is
    // identical.
    const bool same_b = (!r.pair && !ws.b) || (r.pair && ws.b && r.pair->source.hash == ws.b->hash);
    // Files are compared by hash and not by name, so a renamed scan still finds its station. The
    // first match in the stored order wins.
    if (r.reference.hash == ws.a->hash && same_b) {
      check.saved = r;
      break;
    }
  }
  return check;
}

// Draws the summary shown before a station is adopted. It takes everything as const and changes
// nothing; the record to compare with was already looked up by prepare_scan_check().
void show_station_check(const ScanDialogState& d, const app::Document& state, const ScanCheck& check_data) {
  const ScanCheck* check = &check_data;
  const ScanWorkspace& ws = d.workspace;
  semibold_at(20, "Scanstand prüfen");
  const Record* saved = check->saved ? &*check->saved : nullptr;
  muted(saved ? "Die geänderte Zuordnung ersetzt den ausgewählten Scanstand."
              : "Der Scanstand wird dem Projekt hinzugefügt.");
  for (const LoadedScan* scan : workspace_scans(ws)) {
    ImGui::Dummy(ImVec2(0, 8));
    // The letter is found by comparing addresses, so workspace_scans() has to return pointers into
    // this workspace. Pointers to copies would label both scans "B".
    semibold_at(14,
                format("%s   %s · %llu Punkte · %s",
                       scan == &*ws.a ? "A" : "B",
                       scan->source.name.c_str(),
                       static_cast<unsigned long long>(scan->info.points),
                       unit_text(scan->info.unit)));
    muted("SHA-256   " + scan->hash);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", scan->hash.c_str());
  }
  ImGui::Dummy(ImVec2(0, 8));
  if (const auto* local = std::get_if<Local>(&ws.frame))
    semibold_at(14,
                format("Lokaler Ursprung   %s / %s / %s m · %s°",
                       grundlage::text::decimal_comma(local->at[0], 3).c_str(),
                       grundlage::text::decimal_comma(local->at[1], 3).c_str(),
                       grundlage::text::decimal_comma(local->at[2], 3).c_str(),
                       grundlage::text::decimal_comma(local->angle, 3).c_str()));
  else if (const auto* grid = std::get_if<Grid>(&ws.frame))
    semibold_at(14, "Vermessung   " + grid->code + " · " + grid->height);
  else
    semibold_at(14, "Kein Lagebezug zum Gebäude");
  // A pair without a fit has no pose to show, so this whole section needs both.
  if (ws.b && ws.fit) {
    const Report& fit = *ws.fit;
    const Rigid pose = final_pose(fit);
    ImGui::TextUnformatted(format("B → A   ΔX %s   ΔY %s   ΔZ %s m · %s° um Z",
                                  grundlage::text::decimal_comma(pose.offset[0], 4).c_str(),
                                  grundlage::text::decimal_comma(pose.offset[1], 4).c_str(),
                                  grundlage::text::decimal_comma(pose.offset[2], 4).c_str(),
                                  grundlage::text::decimal_comma(rotation_angle_deg(pose), 4).c_str())
                               .c_str());
    if (saved) {
      // Starts at zero, which is also what is displayed when the saved station has no pair or its
      // fit has no sweeps.
      std::array<double, 3> before{};
      if (saved->pair && !saved->pair->fit.sweeps.empty())
        before = saved->pair->fit.sweeps.back().pose.offset;
      muted(format("Bisher   ΔX %s   ΔY %s   ΔZ %s m",
                   grundlage::text::decimal_comma(before[0], 4).c_str(),
                   grundlage::text::decimal_comma(before[1], 4).c_str(),
                   grundlage::text::decimal_comma(before[2], 4).c_str()));
    }
    const auto pass = duzurazoruz::passung::final_anchor_statistics(fit);
    const auto checks = duzurazoruz::passung::final_check_statistics(fit);
    ImGui::TextUnformatted(format("%llu Passpunkte · %llu Kontrollen · %llu über 20 mm",
                                  static_cast<unsigned long long>(pass.count),
                                  static_cast<unsigned long long>(checks.count),
                                  static_cast<unsigned long long>(checks.over_20))
                               .c_str());
    // A failed assessment is a warning and does not stop the process; show_adopt_button() then
    // offers to store the station as unchecked.
    if (auto ok = duzurazoruz::passung::assess_registration(fit); !ok)
      coloured_text(warning_colour, nullptr, ok.error().text + " Der Stand bleibt ungeprüft.");
    // Each mark is measured again under the final pose, so these residuals belong to the same
    // shift and rotation that are printed above.
    for (const auto& mark : fit.marks)
      muted(format(
          "%s   %s   %s mm",
          mark.id.c_str(),
          mark.role == duzurazoruz::passung::Role::check ? "Kontrolle" : "Passpunkt",
          grundlage::text::decimal_comma(duzurazoruz::passung::mark_residual_mm(mark, pose), 2).c_str()));
  }
  // Tells how much the project's data folder will grow; the media list is passed along to
  // determine what would be new.
  muted(format(
      "Neue Belege im lokalen Datenordner · %s MiB. Bestehende Bauteile bleiben unverändert. Strg+Z löst "
      "die Verknüpfung. Die Originale bleiben erhalten.",
      grundlage::text::decimal_comma(new_original_mebibytes(ws, state.model.media), 2).c_str()));
}

// One button with three meanings, depending on the state at the time of drawing. Nothing is drawn
// when the workspace gives no record.
void show_adopt_button(ScanDialogState& d, app::EditorState& state) {
  auto link = build_scan_state_record(d.workspace);
  if (!link) return;
  const bool unsaved = !app::project_file_path(state.document);
  // Applies to pairs with a fit that the assessment rejects. A single scan has nothing to assess
  // and is never called unchecked.
  const bool unchecked =
      link->pair && d.workspace.fit && !duzurazoruz::passung::assess_registration(*d.workspace.fit);
  // The missing project file comes first: an unsaved project with a rejected fit shows "Projekt
  // speichern …", and "Ungeprüft ablegen" appears after it has been saved.
  const char* text = unsaved     ? "Projekt speichern …"
                     : unchecked ? "Ungeprüft ablegen"
                                 : "Scanstand übernehmen";
  if (!look::button(text, ImVec2(196, 0))) return;
  if (unsaved) {
    // save_project may be an empty function, hence the first test. The path is asked for again
    // afterwards, so success is announced only if the project now really has a file. Adoption does
    // not follow in the same click; the user presses the relabelled button once more.
    if (d.save_project && d.save_project(state) && app::project_file_path(state.document)) {
      d.status = "Projekt gesichert. Die Übernahme fügt die Scanbelege hinzu.";
      d.status_is_warning = false;
    }
    return;
  }
  // The button stays visible during a job, so a click that arrives then has to be dropped here
  // before another job is started.
  if (d.job) return;
  start_scan_job(
      d, ScanJob{ScanJobKind::adopt_originals, AdoptRequest{prepare_scan_adoption(state, *link, {})}});
}

// Each entry ties a label and a width to a job kind, so a further example needs a row here and a
// ScanJobKind to go with it. The jobs go through request_scan_job(), like opening a file.
void show_example_buttons(ScanDialogState& d) {
  struct Example {
    const char* text;
    float width;
    ScanJobKind kind;
  };
  constexpr Example examples[] = {{"Beispiel laden", 157, ScanJobKind::example},
                                  {"Schräger Eckraum", 182, ScanJobKind::corner_room},
                                  {"Wohnung mit Nische", 177, ScanJobKind::apartment}};
  for (std::size_t i = 0; i < std::size(examples); ++i) {
    if (i > 0) ImGui::SameLine();
    if (look::semi_choice_button(examples[i].width, examples[i].text, i == 0).clicked)
      request_scan_job(d, ScanJob{examples[i].kind, {}});
  }
}

void show_start_page(ScanDialogState& d, app::EditorState& state) {
  ImGui::Dummy(ImVec2(0, 8));
  stuecke::heading("Mit einem Bezugsscan beginnen", 19, look::text_navy);
  muted(
      "Wähle die Einheit und lade einen Scan. Anschließend kannst du einen zweiten Standort mit gemeinsamen "
      "Punkten einpassen.");
  ImGui::Dummy(ImVec2(0, 12));
  // The same row as in the station summary, which means a file chosen from the start page is also
  // picked up here.
  show_scan_slot(d, state, Slot::a);
  muted("E57 in Metern · LAS, LAZ, PLY oder XYZ in der gewählten Einheit");
  ImGui::Dummy(ImVec2(0, 20));
  stuecke::spaced_separator(6);
  ImGui::Dummy(ImVec2(0, 10));
  stuecke::heading("Drei Scans zum Ausprobieren", 16, look::text_navy);
  muted(
      "Zwei Standorte einpassen, eine schiefe Ecke messen oder aus einer Wohnung mit Nische Wände, Öffnungen "
      "und "
      "Platten ableiten.");
  ImGui::Dummy(ImVec2(0, 6));
  show_example_buttons(d);
}

// Where the cloud window keeps its tiles: a depot of "/p/daten" gives "/p/daten/Scans". Without a
// depot folder there is no value, and the callers pass that on as it is.
std::optional<std::string> scan_tile_folder(const app::Document& state) {
  auto depot = project_depot_folder(state);
  if (!depot) return std::nullopt;
  return *depot + "/Scans";
}

// Needs d.cloud to be set. It may replace the cloud window while running, so the caller has to
// test d.cloud again afterwards.
void show_cloud_bar(ScanDialogState& d, app::EditorState& state) {
  CloudWindowState& w = *d.cloud;
  stuecke::heading("Punktwolke", 20, look::text_navy);
  if (d.workspace.b) {
    for (std::uint8_t slot : {std::uint8_t{0}, std::uint8_t{1}}) {
      ImGui::SameLine();
      const char* text = slot == 0 ? "Scan A" : "Scan B";
      // The second condition keeps a click on the scan already shown from opening it anew.
      if (look::selectable(text, w.scan == slot, 0, ImGui::CalcTextSize(text)) && w.scan != slot) {
        // The assignment replaces the window that w refers to. w must not be used after it, which
        // is why the function leaves at once and the presets are missing for this one frame.
        d.cloud = open_scan_cloud_window(
            slot == 0 ? d.workspace.a : d.workspace.b, slot, scan_tile_folder(state.document), false);
        return;
      }
    }
  }
  struct Preset {
    const char* text;
    double yaw, pitch;
  };
  // The angles are in radians: 1.5708 is a quarter turn, so "Oben" looks straight down, while
  // "Übersicht" stands at about -28° yaw and 34° pitch. A preset replaces the whole camera, so its
  // remaining values go back to 0, 0 and 1 as well.
  for (const Preset& p :
       {Preset{"Übersicht", -0.49, 0.59}, Preset{"Vorne", 0, 0}, Preset{"Oben", 0, 1.5707963267948966}}) {
    ImGui::SameLine();
    if (look::button(p.text)) w.camera = ViewCamera{p.yaw, p.pitch, 0, 0, 1};
  }
  // Offered from the first measuring point on, so a half-finished measurement can be dropped too;
  // both ends are cleared together.
  if (w.measuring.a) {
    ImGui::SameLine();
    if (look::button("Maß löschen")) w.measuring.a.reset(), w.measuring.b.reset();
  }
}

// The tabs follow the data: what needs scan A, scan B or saved stations appears once these exist.
void show_dialog_bar(ScanDialogState& d, app::EditorState& state, float width) {
  stuecke::heading("Laserscans", 20, look::text_navy);
  const ScanWorkspace& ws = d.workspace;
  auto tab = [&](const char* text, ScanPage page) {
    ImGui::SameLine();
    // The size is taken from the text, because an ImGui selectable without one stretches over the
    // remaining row and would leave no room for the next tab.
    if (look::selectable(text, d.page == page, 0, ImGui::CalcTextSize(text))) d.page = page;
  };
  if (ws.a) {
    tab("Ansicht", ScanPage::view);
    ImGui::SameLine();
    // The window opened here is drawn from the next frame on, since show_scan_dialog() looks at
    // d.cloud before it draws this bar.
    if (look::button("Punktwolke"))
      d.cloud = open_scan_cloud_window(ws.a, 0, scan_tile_folder(state.document), false);
  }
  if (ws.b) tab("Punktpaare", ScanPage::pairs);
  if (ws.a) tab("Lage", ScanPage::placement);
  if (!d.saved_stations.empty()) tab("Gespeichert", ScanPage::saved);
  if (ws.a && width > 720) {
    ImGui::SameLine();
    if (look::button("Beispiel laden")) request_scan_job(d, ScanJob{ScanJobKind::example, {}});
  }
}

// Just notes the wish in open_request. The caller acts on it after the list is finished, so the
// stations are not touched while they are being walked through.
void open_saved_station_button(const Record& station, const std::string& label,
                               std::optional<Record>& open_request) {
  if (look::button("Öffnen")) open_request = station;
  ImGui::SameLine();
  stuecke::heading(label, 14);
}

// Joins the names of the kept rooms: "Küche" kept, "Flur" not kept and "Bad" kept give "Küche ·
// Bad". The separator depends on the text so far and not on the index, so a dropped first room
// leaves no leading dot. With no room kept the label is empty.
std::string receipt_label(const modell::Receipt& receipt) {
  std::string label;
  for (const modell::Choice& room : receipt.snapshot.recipe.rooms) {
    if (!room.keep) continue;
    if (!label.empty()) label += " · ";
    label += room.name;
  }
  return label;
}

// position counts from the end of the stock, as in saved_stations_list(): with five receipts, 0
// means index 4 and 4 means index 0. A position past the end or an empty entry gives a null
// pointer, and the dialog then stays on its pages.
std::unique_ptr<modell::AsBuiltWindow> open_scan_comparison_view(const app::EditorState& state,
                                                                 std::size_t position,
                                                                 const modell::RepaintAfter& repaint) {
  const modell::Stock& receipts = state.document.model.stock;
  // The range test has to come first. The sizes are unsigned, so the subtraction would wrap around
  // for a position that is too large.
  if (position >= receipts.size() || !receipts[receipts.size() - 1 - position]) return nullptr;
  auto view = std::make_unique<modell::AsBuiltWindow>();
  view->check = std::make_unique<modell::AsBuiltCheck>();
  view->check->page.receipt = receipts[receipts.size() - 1 - position];
  // The job is started after the receipt has been stored in the view, as the view is all it gets
  // besides the state and the repaint call.
  modell::start_original_check_job(*view, state, repaint);
  return view;
}

namespace {
void repaint_after(int ms) {
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(ms));
}
}  // namespace

void scan_comparison_button(const std::string& label, std::size_t position,
                            std::unique_ptr<modell::AsBuiltWindow>& comparison, bool changed,
                            const app::EditorState& state) {
  // Begin and end of the disabled block hang on the same parameter, which does not change in
  // between, so the pair stays balanced.
  if (changed) ImGui::BeginDisabled();
  const bool clicked = look::button("Scanvergleich");
  if (changed) {
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("Zuerst den neuen Scan sichern oder verwerfen.");
  }
  // The old view goes first: dropping it stops its check.
  if (clicked && !changed) {
    comparison.reset();
    comparison = open_scan_comparison_view(state, position, repaint_after);
  }
  ImGui::SameLine();
  stuecke::heading(label, 14);
}

// Lists the receipts and then the stations, both from the last entry to the first. Receipts act
// directly by filling comparison, while a station's button just fills open_request.
void saved_stations_list(const app::EditorState& state, const std::vector<Record>& stations,
                         std::unique_ptr<modell::AsBuiltWindow>& comparison, bool changed,
                         std::optional<Record>& open_request) {
  const modell::Stock& receipts = state.document.model.stock;
  // Both loops push plain numbers that start at 0. This outer scope keeps receipt 0 and station 0
  // apart for ImGui.
  ImGui::PushID("belege");
  for (std::size_t position = 0; position < receipts.size(); ++position) {
    // The mirrored index must stay the same as in open_scan_comparison_view(), which is given
    // position and not the receipt itself.
    const auto& receipt = receipts[receipts.size() - 1 - position];
    if (!receipt) continue;
    ImGui::PushID(static_cast<int>(position));
    scan_comparison_button(receipt_label(*receipt), position, comparison, changed, state);
    stuecke::spaced_separator(6);
    ImGui::PopID();
  }
  ImGui::PopID();
  // Counts down without an unsigned wrap: the value is tested and then lowered, so three stations
  // are visited as 2, 1, 0 and an empty list is not entered.
  for (std::size_t n = stations.size(); n-- > 0;) {
    const Record& station = stations[n];
    ImGui::PushID(static_cast<int>(n));
    open_saved_station_button(station, saved_station_label(state.document, station), open_request);
    // Both warnings are for information. The station can still be opened, which is how its
    // placement gets checked again.
    if (!scan_comparison_is_current(station.frame, state.document.model))
      coloured_text(warning_colour, nullptr, "Vermessungsbezug geändert. Lage erneut prüfen.");
    if (auto ok = station_fit_check(station); !ok) coloured_text(warning_colour, nullptr, ok.error().text);
    stuecke::spaced_separator(6);
    ImGui::PopID();
  }
}

// Needs d.comparison to be set. The host is built anew for the frame, and its functions refer to
// the dialog and the editor state, so it must not be kept beyond this call.
void show_scan_comparison(ScanDialogState& d, app::EditorState& state, const app::WindowCalls& calls,
                          float width, float height) {
  modell::AsBuiltHost host;
  host.save_project = [&d, &state] { return d.save_project && d.save_project(state); };
  // "Bericht …" publishes beside the project file, as the as-built window does.
  host.choose_folder = [&state](const std::string&) -> std::optional<std::string> {
    // No dialog is shown: the argument is ignored and the folder of the project file is the
    // answer. An unsaved project has none and gives no value.
    const std::optional<std::string> project_file = app::project_file_path(state.document);
    if (!project_file) return std::nullopt;
    return plattform::parent_folder(*project_file);
  };
  host.repaint = repaint_after;
  host.originals = open_scan_originals(d);
  const modell::AsBuiltAction action = modell::show_asbuilt_window(*d.comparison, width, height, state, host);
  // Kind 2 shows an element in the plan, kind 1 closes the comparison, and kind 3 does both. The
  // view is dropped last, and any other kind leaves it open.
  if (action.kind == 2 || action.kind == 3) auswahl::focus_plan_element(state, calls, action.element);
  if (action.kind == 1 || action.kind == 3) d.comparison.reset();
}

void show_saved_stations_page(ScanDialogState& d, app::EditorState& state, float height) {
  stuecke::heading("Gespeicherte Stationen", 16);
  if (d.saved_stations.empty()) {
    stuecke::secondary_label("Noch kein Scanstand übernommen.");
    return;
  }
  const auto depot = project_depot_folder(state.document);
  // Reopening needs the depot folder for its request, so without one the page ends after its
  // heading.
  if (!depot) return;
  std::optional<Record> open_request;
  // Leaves 40 points for the heading, but never goes below a height of 40: a page of 300 gives a
  // list of 260, and one of 60 still gives 40.
  ImGui::BeginChild("gespeichert", ImVec2(0, std::max(40.0f, height - 40)), false);
  saved_stations_list(state, d.saved_stations, d.comparison, d.changed, open_request);
  ImGui::EndChild();
  // The job is requested after EndChild(), when neither the list nor its ID scopes are in use any
  // more. The project path goes with the job, so it records which project it was asked for.
  if (open_request)
    request_scan_job(d,
                     ScanJob{ScanJobKind::reopen_originals,
                             ReopenRequest{*depot, state.document.model.media, std::move(*open_request)},
                             app::project_file_path(state.document)});
}

namespace {

// The station summary in a scroll area with a fixed id.
void station_values_scroll(ScanDialogState& d, app::EditorState& state, ImVec2 size) {
  // ImGui requires EndChild() after every BeginChild(), whatever that returns, so its result is
  // not tested here.
  ImGui::BeginChild("werte", size, false);
  show_station_summary(d, state);
  ImGui::EndChild();
}

// "Zurück" and the list's title; true when "Zurück" was pressed.
bool show_scan_list_header() {
  const bool back = look::button("Zurück");
  if (back) return true;
  ImGui::SameLine();
  stuecke::heading("Scans im Projekt", 16, look::text_navy);
  return false;
}

}  // namespace

void project_scan_source_list(const std::vector<ProjectScanFile>& files, ScanDialogState& d, Slot slot,
                              const std::optional<std::string>& project) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Two files may carry the same name, and the button's label is that name; the index keeps
    // their IDs apart.
    ImGui::PushID(static_cast<int>(i));
    muted(files[i].label);
    const bool clicked = look::button(files[i].source.name.c_str());
    // Popped before the click is evaluated, so that both the continue and the return leave the ID
    // stack balanced.
    ImGui::PopID();
    if (!clicked) continue;
    // The same rule as in take_chosen_file(): metres for E57, otherwise the unit chosen for the
    // slot.
    const Unit unit = files[i].ext == "e57" ? Unit::metre : (slot == Slot::a ? d.unit_a : d.unit_b);
    request_scan_job(d,
                     ScanJob{ScanJobKind::open_scan, OpenScanRequest{files[i].source, unit, slot}, project});
    return;  // the list stops drawing after a click
  }
}

// The lower limits keep the size positive. ImGui reads a zero or negative child size as relative
// to the room that is left, which would turn a tiny pane into a large one.
void scan_station_side_pane(ScanDialogState& d, app::EditorState& state, float height) {
  // The values scroll inside the framed pane, which keeps 8 points of frame on its right.
  station_values_scroll(
      d, state, ImVec2(std::max(1.0f, ImGui::GetContentRegionAvail().x - 8), std::max(40.0f, height - 14)));
}

void scan_station_view(ScanDialogState& d, float width, float height) {
  show_point_pick_view(d, width, height);
}

void show_station_dialog_page(ScanDialogState& d, app::EditorState& state, float width, float height) {
  // While a slot waits for a file from the project, the list takes the place of the page. d.page
  // stays untouched, so "Zurück" leads to where the user was.
  if (d.depot_list) {
    if (show_scan_list_header()) {
      d.depot_list.reset();
      return;
    }
    const auto depot = project_depot_folder(state.document);
    if (!depot) return;
    const auto files =
        collect_project_scan_files(*depot, state.document.model.media, {"e57", "las", "laz", "ply", "xyz"});
    if (files.empty()) {
      muted("Keine E57-, LAS-, LAZ-, PLY- oder XYZ-Datei im Projekt.");
      return;
    }
    ImGui::BeginChild("projektscans", ImVec2(0, std::max(40.0f, height - 36)), false);
    project_scan_source_list(files, d, *d.depot_list, app::project_file_path(state.document));
    ImGui::EndChild();
    return;
  }
  switch (d.page) {
    case ScanPage::view:
      // Without A the view is the start page. From a width of 850 the picture and the values stand
      // side by side; below that they take turns, and values_open tells which one is shown. A
      // width of 849 therefore already needs the switch button.
      if (!d.workspace.a) {
        show_start_page(d, state);
      } else if (width >= 850) {
        stuecke::scan_station_columns(
            width,
            292,
            height,
            [&](float view_width, float view_height) { scan_station_view(d, view_width, view_height); },
            [&] { scan_station_side_pane(d, state, height); });
      } else if (d.values_open) {
        if (look::button("Zur Ansicht")) d.values_open = false;
        // The 32 points taken off here and in the branch below belong to the button row above.
        station_values_scroll(d, state, ImVec2(0, std::max(40.0f, height - 32)));
      } else {
        second_station_button(d.workspace.b, d.workspace.fit, d.values_open);
        show_point_pick_view(d, width, height - 32);
      }
      break;
    case ScanPage::pairs:
      show_point_pairs_page(d, state.session, height);
      break;
    case ScanPage::placement:
      // The child lets the form scroll when it is taller than the page; the other pages are handed
      // the height and see to that themselves.
      ImGui::BeginChild("lage", ImVec2(0, height), false);
      show_reference_placement_page(d, state);
      ImGui::EndChild();
      break;
    case ScanPage::saved:
      show_saved_stations_page(d, state, height);
      break;
  }
}

// Draws the question for a job that is waiting in d.pending. The job starts or is dropped by one
// of the two buttons, and until then show_scan_dialog() holds the page still.
void ask_replace_preview(ScanDialogState& d) {
  if (!d.pending) return;
  semibold("Vorschau ersetzen?");
  ImGui::TextWrapped("%s", replace_preview_note(d, *d.pending).c_str());
  if (look::button("Behalten", ImVec2(120, 0))) {
    d.pending.reset();
    return;
  }
  ImGui::SameLine();
  if (look::button("Neu einlesen", ImVec2(142, 0))) {
    // Moving out of an optional leaves it holding an emptied job, so it needs the explicit reset.
    // It is done before the start, so that the question is already settled when the new job
    // begins.
    ScanJob job = std::move(*d.pending);
    d.pending.reset();
    start_scan_job(d, std::move(job));
  }
}

// Works in two halves over several frames: first it collects folders that were chosen earlier,
// then it puts a new request from the window to the chooser. The two uses have separate tags, so a
// folder cannot end up with the wrong one.
void answer_cloud_folder_request(CloudWindowState& w, app::FileChooser& chooser) {
  for (const FolderUse use : {FolderUse::finding, FolderUse::measuring_points})
    if (auto folder = dateiwahl::take_picked_file(chooser, cloud_folder_tag(use)))
      use_chosen_folder(w, use, *folder);
  if (!w.folder_wanted) return;
  const FolderUse use = *w.folder_wanted;
  // Cleared before the chooser is looked at. If another question is open, the request is dropped
  // and not queued, and the user has to ask again.
  w.folder_wanted.reset();
  if (chooser.open) return;  // another dialog's question is on show
  // Starts in the project's folder if there is one; an unsaved project passes an empty string.
  dateiwahl::ask_for_folder(chooser,
                            std::string(cloud_folder_tag(use)),
                            use == FolderUse::finding ? "Befund speichern" : "Messpunkte speichern",
                            w.save_folder.value_or(std::string()));
}

// True means that the cloud window has filled this frame and the dialog must not draw its own
// body; false hands the frame back to the dialog.
bool show_scan_dialog_window(ScanDialogState& d, app::EditorState& state) {
  if (!d.cloud) return false;
  // Worked out afresh for each frame, since the project can be saved for the first time or under
  // another path while the window is open.
  d.cloud->save_folder.reset();
  if (const auto project_file = app::project_file_path(state.document))
    d.cloud->save_folder = plattform::parent_folder(*project_file);
  d.cloud->host_busy = d.job.has_value();
  answer_cloud_folder_request(*d.cloud, state.session.file_chooser);
  // The finished import is taken before the bar, so the bar already sees this frame's view.
  take_cloud_import(*d.cloud);
  show_cloud_bar(d, state);
  stuecke::spaced_separator(6);
  // show_cloud_bar() may have put another window into d.cloud, and opening it can fail. The lines
  // below dereference it, so it is tested again.
  if (!d.cloud) return false;
  const ImVec2 room = ImGui::GetContentRegionAvail();
  // The view takes the room minus a margin, within fixed limits. 1000 points of width give 928,
  // 500 give the minimum of 515, and 1400 the maximum of 1190; a height of 700 gives 488.
  const float w = std::clamp(room.x - 72, 515.0f, 1190.0f), h = std::clamp(room.y - 212, 212.0f, 636.0f);
  // The window keeps at least the room of the smallest cloud view.
  const ImVec2 size = ImGui::GetWindowSize();
  // Just enlarges: a dimension that is already sufficient keeps its value. With the smallest view
  // height of 212 the window gets at least 392 points.
  if (size.x < w || size.y < 180 + h)
    ImGui::SetWindowSize(ImVec2(std::max(size.x, w), std::max(size.y, 180 + h)));
  // The result is still true when the window has just been closed, because it has already drawn
  // into this frame; the dialog's pages return with the next one.
  if (show_point_cloud_window(*d.cloud, w, h)) d.cloud.reset();
  return true;
}

void show_scan_dialog(ScanDialogState& d, app::EditorState& state, const app::WindowCalls& calls,
                      bool& open) {
  ImGui::SetNextWindowSize(ImVec2(980, 640), ImGuiCond_FirstUseEver);  // the picture with its values column
  // ImGui wants End() even when the window is collapsed and begin reports false, so each early
  // return in this function calls it first.
  if (!rahmen::begin_window("Laserscans", &open, 0)) {
    ImGui::End();
    return;
  }
  d.saved_stations = state.document.model.scans;  // follows the project, also through undo
  // Taken before the cloud window gets its turn, so a report folder chosen earlier is also handled
  // while a point cloud is on show.
  take_registration_report_folder(d, state.session);
  const float width = ImGui::GetContentRegionAvail().x;
  if (show_scan_dialog_window(d, state)) {
    ImGui::End();
    return;
  }
  // The status line and the foot piece: its buttons stand 34 points high in a framed group. The page row
  // and its separator take one row above the page.
  const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + 50;
  const float bar = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
  // What is left after the page row and the foot, but at least 80 points, so a very low window
  // still shows part of the page.
  const float page_height = std::max(80.0f, ImGui::GetContentRegionAvail().y - bar - footer);
  // The functions capture this frame's locals by reference and must not be kept after this
  // function returns.
  rahmen::ScanBodyParts<ScanCheck> parts;
  parts.prepare_check = [&] { return prepare_scan_check(d); };
  parts.check = [&](const ScanCheck& check) { show_station_check(d, state.document, check); };
  // The two flags are ignored, because show_dialog_bar() reads the loaded scans from the workspace
  // itself.
  parts.pages = [&](bool, bool) { show_dialog_bar(d, state, width); };
  parts.content = [&] {
    // The page's own width: a scroll bar of the page takes its share of the window's width.
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // An open comparison takes the place of the page until it is dropped; the page choice is kept
    // underneath.
    if (d.comparison)
      show_scan_comparison(d, state, calls, std::min(width, room.x), room.y);
    else
      show_station_dialog_page(d, state, std::min(width, room.x), room.y);
  };
  // A running job or an open question below the page holds the page still.
  rahmen::scan_window_body(!d.job && !d.pending && !d.discard_question,
                           d.check_open,
                           d.workspace.a.has_value(),
                           d.workspace.b.has_value(),
                           width,
                           page_height,
                           parts);
  ImGui::Separator();
  // Dereferences d.job without a test, so it may be called just when a job exists. The first flag
  // handed to show_pointcloud_body() says whether it does.
  const auto job_panel = [&] { zeilen::cloud_job_progress(d.job->label, *d.job->job.cancel_flag()); };
  // The foot draws the discard question while its flag is set, else the station foot piece.
  const auto foot = [&] { show_station_footer(d, state, width, open); };
  // The flags are read after the body has been drawn, so a job, question or status set by a click
  // in the page shows up in the same frame.
  stuecke::show_pointcloud_body(
      {d.job.has_value(), d.pending.has_value(), d.discard_question, d.status, d.status_is_warning},
      {job_panel, [&] { ask_replace_preview(d); }, foot, foot});
  ImGui::End();
}

// Draws either the discard question or the regular foot, never both. open is the window's own
// flag, so clearing it closes the dialog from the next frame on.
void show_station_footer(ScanDialogState& d, app::EditorState& state, float width, bool& open) {
  if (d.discard_question) {
    bool discard = false;
    stuecke::discard_question(d.discard_question, discard);
    if (discard) {
      // The flag is cleared along with the closing; otherwise the dialog would greet the user with
      // the old question when it is opened again.
      d.discard_question = false;
      open = false;
    }
    return;
  }
  // Mode 2 of the station window: a reference scan is loaded.
  const std::uint8_t mode = d.workspace.a ? 2 : 0;
  bool leave = false;
  // The foot gets changed, discard_question and leave together, so it can raise the question or
  // ask to leave; the window's flag itself is changed here.
  stuecke::scan_station_footer(
      mode,
      d.check_open,
      d.changed,
      d.discard_question,
      leave,
      [&] { show_adopt_button(d, state); },
      [&] { show_station_actions(d, state, width); });
  if (leave) open = false;
}

}  // namespace ortval::laserscan
