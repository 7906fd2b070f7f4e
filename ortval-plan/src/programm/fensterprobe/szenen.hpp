#pragma once
// The scenes of the window tour's own station groups: the sample house installed with the tour's view
// preset, and the facade probe's small wall scenes.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::fensterprobe {

// The tour's fixed view of a new scene: the windows of the stations before closed, 3D pane closed, orbit
// -0.65 / 0.46, scene rebuilt.
void tour_view_preset(app::EditorState& state, studio::Shell& shell);
// A station sets its scene up before the editor's frame: the windows of the project before end at once, so
// that the windows the station opens next are the new project's.
void start_station_windows_over(app::EditorState& state, studio::Shell& shell);
// "Wohnhaus mit Anbau" installed as the open project with the tour's fixed view.
// With `bodies`, the house carries the slabs, the shaft and the link of the breakthrough checks.
grundlage::Result<void> install_house_scene(app::EditorState& state, studio::Shell& shell,
                                            bool bodies = false);

// The sample measuring room `target/Messraum` below `base`, where the scan stations keep their clouds.
std::filesystem::path sample_room_folder(const std::filesystem::path& base);
// The built sample cloud (scan A of `built`) written into the sample measuring room as `name` and opened
// from there, as a cloud chosen from that folder would be; "Das Beispiel fehlt." without the folder.
grundlage::Result<laserscan::ScanWorkspace> open_in_sample_room(const std::filesystem::path& base,
                                                                const std::string& name,
                                                                laserscan::ScanWorkspace built,
                                                                const grundlage::CancelFlag& cancel);

// Station 56 ("Bestandsraum"): the sample house with the as-built room derived from the sample apartment
// cloud "Wohnung.ply" of the sample measuring room below `base` at a point spacing of 8 mm, held as the
// workflow window; the derivation is waited for.
grundlage::Result<void> prepare_asbuilt_room_tour_station(app::EditorState& state, studio::Shell& shell,
                                                          const std::filesystem::path& base);

// Stations 38-39 ("Wandaufbau"): 38 closes the type window; 39 brings the house's component types up to
// its walls, doors and windows, as the type window's update does (the sample house carries none), and
// opens the window on the first wall type, those in use in the plan first, then by number; "Wandtyp
// fehlt." without one.
grundlage::Result<void> prepare_wall_type_tour_station(app::EditorState& state, studio::Shell& shell,
                                                       std::size_t station);

// Stations 48-51 ("Änderungsfolgen") on the consequence check's sample: the window moved (48), widened (49)
// or its wall thickened (51), then the review of the whole project with window 125 in focus, on the page of
// the station.
grundlage::Result<void> prepare_consequence_tour_station(app::EditorState& state, studio::Shell& shell,
                                                         std::size_t station);

// Stations 52-55 ("Maßkontrolle"), each on a fresh measure-control window of the open plan: the overview,
// the fabrication role, the confirmation with an internal note, the evidence of the selected measure. The
// opener's refusal is the station's failure.
grundlage::Result<void> prepare_measure_control_tour_station(app::EditorState& state, studio::Shell& shell,
                                                             std::size_t station);

// Stations 77-82 ("Gelände") on the sample house with the earthworks window on the wedge sample: the
// existing terrain, contour lines with the first plane value 4.5, the sample's partial area, the typed
// order entered, the ordered formation checked, and the formation adopted and shown in 3D.
grundlage::Result<void> prepare_terrain_tour_station(app::EditorState& state, studio::Shell& shell,
                                                     std::size_t station);

// Stations 98-105 ("Umformen") on the house with its bodies: the transform window on wall 122 with the
// station's operation typed in (split at 0.5 m, mirror axis, stretch frame, lengthening), checked at 99,
// 100 and 102; 105 asks for the walls to transform.
grundlage::Result<void> prepare_transform_tour_station(app::EditorState& state, studio::Shell& shell,
                                                       std::size_t station);

// Rounding stations 106-108: the house with the corner-rounding order of the profile sketch, under the
// tour's view preset.
grundlage::Result<void> prepare_rounding_tour_station(app::EditorState& state, studio::Shell& shell,
                                                      std::size_t station);

// Stations 109-117 ("Schacht"): the link window on the sample's shaft link with the typed shaft order,
// parsed only (113) or taken into the link with the offset entry 320 mm and the view of the station; the
// offset 12400 mm at 117 shows the tool missing its targets.
grundlage::Result<void> prepare_shaft_tour_station(app::EditorState& state, studio::Shell& shell,
                                                   std::size_t station);

// Stations 118-127 ("Griff"): the opening dialog on window 125 (door 126 at 125) with the sill and width
// order checked and taken, then the grip view's mode, entry or values of the station.
grundlage::Result<void> prepare_grip_tour_station(app::EditorState& state, studio::Shell& shell,
                                                  std::size_t station);

// Stations 128-129 ("Durchbruch im Haus"): the shaft link with the offset 320 / -80 / 0 mm checked and
// adopted into the house, shown in the 3D pane (the active storey alone at 129).
grundlage::Result<void> prepare_breakthrough_tour_station(app::EditorState& state, studio::Shell& shell,
                                                          std::size_t station);

// Stations 130-136: walls 0.36 m thick and 3.6 m high with ids from 1 (corner, split, window, slanted,
// stepped); any other station gets none.
std::vector<gebaeude::Item> facade_wall_scene(std::size_t station);
// Stations 130-140 ("Fassadenprobe"): a wall scene, or the house from four fixed sides, in the 3D pane.
grundlage::Result<void> prepare_facade_tour_station(app::EditorState& state, studio::Shell& shell,
                                                    std::size_t station);

// Every window a station opens (the start page, "KI und Konto", the section view, the dialogs and tool
// windows of the station groups), closed unless `station` is one of its own, so that no window of an earlier
// station shows in a later capture.
void close_other_station_windows(app::EditorState& state, studio::Shell& shell, std::size_t station);

// Stations 13-14 ("Geschossprüfung"): 13 installs the house with the 3D pane open and the storey window with
// a new storey "Tiefkeller" of clear height 2.45 m ("Einstieg Geschosse fehlt." when it cannot open); 14
// computes that order's stack from a copy of the plan and shows it ("Entwurf fehlt." without the order).
grundlage::Result<void> prepare_storey_tour_station(app::EditorState& state, studio::Shell& shell,
                                                    std::size_t station);

// The camera window's test field "Feld-01.png" … "Feld-08.png" as PNG files in `folder`.
grundlage::Result<void> write_test_field_series(const std::filesystem::path& folder);
// Stations 17-20 ("Kameraprüfung") in "Kameraprofil": 17 opens it and imports the test-field series written
// to `series_folder`, 18 computes the profile, 19 shows the typed lens, 20 adopts the computed profile and
// opens the window afresh on the project's profiles. The opener's refusal and a failed job end the station.
grundlage::Result<void> prepare_camera_tour_station(app::EditorState& state, studio::Shell& shell,
                                                    std::size_t station,
                                                    const std::filesystem::path& series_folder);

// Stations 21-23: "Georeferenzierung" opened afresh (a refusal is the opener's notice); 22 and 23 on the
// built-in series placed from its pass points, 22 on the residual page, 23 on the check of the reference.
void prepare_survey_tour_station(app::EditorState& state, studio::Shell& shell, std::size_t station);

// Stations 24-27, 32-33 ("Laserscan", "Punktwolke", "Messflächen"): 24 the empty dialog; 25 the built-in
// station pair fitted (the fit's failure text ends the station); 26 its pass points; 27 its view page;
// 32 and 33 the corner room "Eckraum.ply", written into the sample measuring room below `base` and opened
// from there, in the point-cloud window (33 in its plane mode with the planes of the automatic search).
grundlage::Result<void> prepare_scan_tour_station(app::EditorState& state, studio::Shell& shell,
                                                  std::size_t station, const std::filesystem::path& base);

// Stations 63-64, 69-70 ("Verlauf"): 63 the sample house with window 125 moved 175 mm along its wall in one
// step and the change history open, 64 that step taken back, 69 "Öffnungen versetzen" on the sample house
// with the sample order for windows 125 and 57 read into its rows, 70 the same with its check run to the
// preview.
grundlage::Result<void> prepare_history_tour_station(app::EditorState& state, studio::Shell& shell,
                                                     std::size_t station);

}  // namespace ortval::fensterprobe
