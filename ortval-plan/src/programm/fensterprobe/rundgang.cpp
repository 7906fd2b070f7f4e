/*
 * Drives the editor through a fixed table of stations and saves a screenshot of each, with nobody
 * at the window. prepare_window_probe makes the folder, loads the start plan and stores a
 * TourState; each later call of step_window_tour moves that state on by one step: correct the
 * window, wait, request the image, write it, prepare the next station. Station numbers are places
 * in the table of build_stations, and prepare_tour_station switches on the same numbers. Many
 * stations build on the plan, window or view left by earlier ones, so their order matters. A
 * failure ends the tour as a TourEnd with its text in the folder.
 */
#include "ortval-plan/src/programm/fensterprobe/rundgang.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/programm/fensterprobe/startplan.hpp"

#include <imgui.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

#include "Grundlage/messages/try.hpp"
#include "Plattform/fenster/density.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/studio/fenster/aufmassfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/fokus.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/tour.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/rundgang.hpp"
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/rundgang/rundgang.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/dialog.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/programm/aufnahme/probe/probe.hpp"
#include "ortval-plan/src/programm/fensterprobe/szenen.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/profilbau/probe/ansichten.hpp"
#include "ortval-plan/src/programm/profilbau/probe/probe.hpp"
#include "ortval-plan/src/programm/raum/messfenster/fitting_views.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::fensterprobe {

namespace fs = std::filesystem;
using grundlage::fail;

namespace {

// Part of the path made by tour_folder, so a new value sends the captures into a folder of their
// own and leaves the earlier ones in place.
constexpr std::string_view version = "0.9.9";

// A station's number is its place in this table, counted from 0: Einstieg 0, Konto 1, Grundriss 2,
// Modell 3, Suche 4. The preparations use these bare numbers, so a name inserted in the middle
// shifts all that follow, and the cases, the range checks and the numbers in parse_start_station
// must shift with them. Each name also becomes a file name, so two alike would share one picture.
std::array<TourStation, tour_station_count> build_stations() {
  std::array<TourStation, tour_station_count> out{};
  std::size_t i = 0;
  // The names of all calls together must come to exactly tour_station_count. One more would be
  // written past the end of the array; one fewer would leave the last station without a name.
  const auto add =
      [&](std::initializer_list<std::string_view> names, std::string_view group, bool waits = false) {
        for (std::string_view n : names) out[i++] = {n, waits, group};
      };
  add({"Einstieg", "Konto", "Grundriss"}, "");
  // The wait flag counts for a whole call, so a 3D station among plain ones needs a call of its
  // own, as here and for GelaendeImHaus and Profilbau3D.
  add({"Modell"}, "", true);
  add({"Suche"}, "");
  add({"Wohnhaus"}, "Wohnhaus", true);
  add({"Anbau", "Schnitt", "Struktur", "Aufmass"}, "");
  add({"Mobil", "Beleg", "Zuordnung"}, "Aufnahmeprüfung");
  add({"Geschosse", "Hoehenfolge"}, "Geschossprüfung");
  add({"Fensterfokus", "Geschossansicht"}, "", true);
  add({"Kamera", "Kalibrierung", "Kamerawerte", "Kamerastart"}, "Kameraprüfung");
  add({"Vermessung", "Kontrollpunkte", "Bezug"}, "");
  add({"Scans", "Einpassung", "Passpunkte", "Scanstand"}, "Laserscan");
  add({"Bildstart", "Bildpaar", "Bildauswahl", "Bildpruefung"}, "Bildfolge");
  add({"Punktwolke"}, "Punktwolke");
  add({"Messflaechen"}, "Messflächen");
  add({"Raumtiefe", "Raumpruefung", "Ausgleich", "Massbelege"}, "Raumtiefe");
  add({"Wandtyp", "Aufbau"}, "Wandaufbau");
  add({"Karte", "Kontrollbild"}, "Tiefenkarte");
  add({"Uebergaenge", "Unterbrechung"}, "Anschluss");
  add({"Quellen", "Materialannahme", "Quellenverlauf", "Messung"}, "Bauteilquellen");
  add({"Folgen", "Wandmengen", "Planbezuege", "Neuberechnung"}, "Änderungsfolgen");
  add({"Masskontrolle", "Fertigung", "Messfreigabe", "Massnachweis"}, "Maßkontrolle");
  add({"Bestandsraum",
       "Wandmessung",
       "Luecke",
       "Scanlage",
       "Bestandsvorschau",
       "Scanvergleich",
       "Vergleichswerte"},
      "Bestandsraum");
  add({"Verlauf", "Wiederholen"}, "Verlauf");
  // Numbers 65 to 68, in the same group as 56 to 62. The group is only text at the head of a
  // failure message, so it need not be one unbroken run.
  add({"Bildrahmen", "Ausschnitt", "Kantenbeleg", "Bildkorrektur"}, "Bestandsraum");
  add({"Versatz", "Versatzpruefung"}, "Verlauf");
  add({"Profil", "Profilwerte", "Profilpruefung", "Profilfehler", "Profilauftrag", "ProfilImPlan"}, "Profil");
  add({"Erdarbeiten", "Hoehenlinien", "Teilflaeche", "Gelaendeauftrag", "Gelaendepruefung"}, "Gelände");
  add({"GelaendeImHaus"}, "Gelände", true);
  add({"Profilplatte",
       "Profilring",
       "Profilweg",
       "Profilquerschnitt",
       "Profilbauauftrag",
       "Profilbaufreigabe",
       "Profilbaufolge"},
      "Profilkörper");
  add({"Profilbau3D"}, "Profilkörper", true);
  add({"LaengeWinkel", "Bezugsachse", "Lageauftrag", "Lagepruefung"}, "Punktmaß");
  add({"Schnittbox", "TuerOffen", "Schnittkante"}, "Schnittbox", true);
  add({"Teilpunkt",
       "Trennung",
       "Kollision",
       "Spiegelachse",
       "Spiegelpruefung",
       "Streckrahmen",
       "Mehrlaenge",
       "Wandauswahl"},
      "Umformen");
  add({"Eckradius", "Bogenpruefung", "SplineMass"}, "Rundung");
  add({"Schacht",
       "Hochschnitt",
       "Deckenloch",
       "Werkzeug",
       "Schachtauftrag",
       "Schachtpruefung",
       "Schachtkante",
       "Schachtlage",
       "Schachtfehler"},
      "Schacht");
  add({"Griff",
       "Fensteransicht",
       "Bruestung",
       "Fensterachse",
       "Sturzauftrag",
       "Sturzpruefung",
       "Masszahl",
       "Tuergriff",
       "Hoehenfehler",
       "Fensterseite"},
      "Griff");
  add({"SchachtImHaus", "SchachtImEG"}, "Durchbruch im Haus", true);
  add({"Putz",
       "PutzGeteilt",
       "PutzFenster",
       "PutzFensterGeteilt",
       "Schraeg",
       "SchraegGeteilt",
       "Versprung",
       "Garten",
       "Hof",
       "Sued",
       "Westecke"},
      "Fassadenprobe",
      true);
  return out;
}

// A function-local static, made on first use, so the kept tour does not depend on the order in
// which globals are set up. current_tour and set_current_tour both go through it.
std::shared_ptr<TourState>& tour_slot() {
  static std::shared_ptr<TourState> tour;
  return tour;
}

// Names the station when its preparation or its capture fails; the time limit reports the plain
// name instead. Station 110 gives "Schacht", station 2, which has no group, gives "Grundriss".
std::string group_or_name(const TourStation& s) {
  return std::string(s.group.empty() ? s.name : s.group);
}

// Replaces the text of an earlier run, since the same version, width and scale lead to the same
// folder again. Binary mode keeps the bytes as given, without changing line ends.
void write_failure(const fs::path& folder, const std::string& text) {
  std::ofstream(folder / "Fehler.txt", std::ios::binary | std::ios::trunc) << text;
}

// The selection is read back to learn whether the id was taken. A station that went on without it
// would capture a picture with the wrong thing selected, or nothing.
grundlage::Result<void> select(app::EditorState& s, std::uint32_t id) {
  auswahl::select_plan_element(s, id);
  if (s.project_view.selection.item != id) return fail("Bauteil " + std::to_string(id) + " fehlt im Plan.");
  return {};
}

// The photo-series stations on the series window the editor holds, opened when missing. A station that
// resets the window keeps the texture upload the editor gave it, else its pages would show no images.
grundlage::Result<void> prepare_series_station(app::EditorState& s, studio::Shell& shell,
                                               std::size_t station) {
  // Must come first, because the series window is dereferenced right after it.
  studio::open_series_window(s, shell.project->held);
  std::unique_ptr<bildserie::SeriesWindow>& series = shell.project->held.series;
  bildserie::TextureUpload upload = series->image_textures.upload;
  auto ran = bildserie::run_series_tour_station(*series, s, int(station));
  if (!series->image_textures.upload) series->image_textures.upload = std::move(upload);
  return ran;
}

// The transition stations: 42 closes the series window and opens the transitions window on the example,
// 43 takes two marks out of its third area.
grundlage::Result<void> prepare_transition_station(app::EditorState& s, studio::Shell& shell,
                                                   std::size_t station) {
  studio::HeldWindows& held = shell.project->held;
  if (station == 42) {
    held.series.reset();
    held.transitions.reset();
  }
  // The tour function works on an optional dialog that it may fill or empty, while the shell holds
  // a shared pointer. The dialog is moved into the slot for the call and then into a new shared
  // object, also when the call failed, so the shell is not left with a moved-from dialog. A
  // pointer taken before this call no longer leads to the dialog shown.
  std::optional<uebergaenge::TransitionDialog> slot;
  if (held.transitions) slot.emplace(std::move(*held.transitions));
  auto ran = uebergaenge::run_transition_tour_station(slot, s.document.model, station == 42 ? '*' : '+');
  held.transitions = slot ? std::make_shared<uebergaenge::TransitionDialog>(std::move(*slot)) : nullptr;
  return ran;
}

// The camera stations' test field lies in the run's folder, beside and not among the captures.
grundlage::Result<fs::path> series_folder() {
  // The folder is known only from the stored tour, so a caller that runs the camera stations by
  // themselves has to set a tour state first.
  const std::shared_ptr<TourState> tour = current_tour();
  if (!tour) return fail("Der Ordner des Rundgangs fehlt.");
  return tour->folder / "Messfeld";
}

// The derived gaps are unclear until checked: the studio window's gap labelled a window, as its image
// check would, so that the preview of 60 holds the window over 2 m that the contour probe of 61 widens.
grundlage::Result<void> label_studio_window(laserscan::modell::AsBuiltWindow& w) {
  if (!w.derivation) return fail("Entwurf fehlt.");
  auto gap = laserscan::modell::find_studio_window(w.derivation->recipe);
  if (!gap) return std::unexpected(gap.error());
  // Written into the recipe itself, found by the positions of area, wall and cut. The label
  // therefore outlasts station 60 and is still there for 61, until 65 derives the room anew.
  w.derivation->recipe.rooms[gap->area].walls[gap->wall].cuts[gap->cut].label =
      laserscan::modell::GapLabel::window;
  return {};
}

// For preparations that report by an optional sentence. There an empty optional means success,
// while an empty Result is one too but a filled optional must become a failure.
grundlage::Result<void> from_sentence(const std::optional<std::string>& failure) {
  if (failure) return fail(*failure);
  return {};
}

}  // namespace

const std::array<TourStation, tour_station_count>& tour_stations() {
  // Built once, on the first call. Names and groups are views of string literals, so what is taken
  // from the table stays valid for the rest of the run.
  static const std::array<TourStation, tour_station_count> stations = build_stations();
  return stations;
}

// Chooses the station that follows the first capture. Each of the four numbers taken installs a
// plan of its own, so it can do without the stations before it. For example --pruefab=+109 gives
// 109, --pruefab=109x is passed over and the search goes on, and --pruefab=5 ends the search with
// no station.
std::optional<std::size_t> parse_start_station(const std::vector<std::string>& args) {
  constexpr std::string_view prefix = "--pruefab=";
  // Starts at 1 because the first entry is the program path.
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (!a.starts_with(prefix)) continue;
    a.remove_prefix(prefix.size());
    if (a.starts_with('+')) a.remove_prefix(1);
    if (a.empty() || a.front() < '0' || a.front() > '9') continue;
    unsigned long long n = 0;
    const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), n);
    // from_chars stops at the first character that is no digit, so only the end pointer tells 109x
    // from 109. A number too large for the type sets ec. Both cases move on to the next argument.
    if (ec != std::errc() || end != a.data() + a.size()) continue;
    if (n == 109 || n == 118 || n == 128 || n == 130) return std::size_t(n);
    return std::nullopt;
  }
  return std::nullopt;
}

// The returned functions keep a reference to shell, which must therefore outlive the TourWindow.
// Density and size are read from ImGui when a function is called, so an ImGui context must be
// current then, though not here.
TourWindow native_tour_window(const studio::Shell& shell) {
  namespace win = plattform::fenster;
  TourWindow w;
  w.close = [] { win::request_close(); };
  w.repaint_after = [](std::chrono::milliseconds d) { win::request_repaint_after(d); };
  w.request_screenshot = [] { win::request_screenshot(); };
  w.take_screenshot = [] { return win::take_screenshot(); };
  w.pixel_density = [] { return ImGui::GetIO().DisplayFramebufferScale.x; };
  // The window holds the density from the next frame on; the GUI's own values are the backend's each frame.
  w.set_pixel_density = [](float d) { win::set_pixel_density(d); };
  w.inner_size = [] {
    return std::array<float, 2>{ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y};
  };
  w.request_inner_size = [](int width, int height) { win::request_inner_size(width, height); };
  // Gives false while the 3D pane does not exist yet, so the tour goes on waiting for it.
  w.view_3d_current = [&shell](const app::EditorState&) {
    const studio::ShellState& sh = shell.window->shell;
    const raumansicht::SceneWindow* pane = sh.scene_window ? sh.scene_window->get() : nullptr;
    return pane && raumansicht::is_3d_view_current(*pane);
  };
  return w;
}

// Leaves the editor in the state that the next frames draw; the capture itself is made by
// step_window_tour. The cases below are sorted by kind, not by number, and a station may rely on
// what the one before it in the table left behind: 3 only turns the plan of 2 to 3D, and 6 selects
// an item in the house that 5 loads.
grundlage::Result<void> prepare_tour_station(app::EditorState& s, studio::Shell& shell, std::size_t station) {
  // Comes before the switch, so that a window the station itself opens is not closed again.
  close_other_station_windows(s, shell, station);
  switch (station) {
    case 1:
      s.session.start_dialog.open = false;
      s.session.account_window_open = true;
      return {};
    case 2: {
      s.session.account_window_open = false;
      projekt::Book book = projekt::default_book();
      // The project goes in first, then the windows start over on it, and only then is item 21
      // selected, since it has to be found in the new plan.
      app::install_project(s, beispiel::build_example_plan(), std::move(book), "Haus am Hof");
      start_station_windows_over(s, shell);
      if (auto ok = select(s, 21); !ok) return ok;
      s.project_view.assistant_fields.floor_plan_order =
          "Verschiebe das ausgewählte Fenster um 125 mm nach rechts.";
      s.view.three_d_mode = false;
      return {};
    }
    case 3:
      s.view.three_d_mode = true;
      return {};
    case 4:
      // Assigns a whole new dialog, so nothing from its earlier use shows in the picture.
      s.session.start_dialog = {};
      s.session.start_dialog.open = true;
      return {};
    case 5: {
      s.session.start_dialog.open = false;
      auto house = wohnhaus::build_sample_house();
      if (!house) return std::unexpected(house.error());
      laserscan::modell::open_sample_house_for_test(s, std::move(*house));
      start_station_windows_over(s, shell);
      return {};
    }
    case 6:
      s.view.three_d_mode = false;
      if (auto ok = select(s, 125); !ok) return ok;
      s.view.fit_pending = true;
      return {};
    case 7:
      if (!shell.parts().open_window(s, "section"))
        return fail("Die Schnittansicht fehlt in diesem Programmstand.");
      return {};
    case 8: {
      studio::switch_editor_tool(s, shell.calls, app::EditorTool::Select);
      if (auto ok = select(s, 125); !ok) return ok;
      auto dialog = gliederung::open_structure_dialog(s);
      if (!dialog) return std::unexpected(dialog.error());
      shell.project->shell.structure_dialog =
          std::make_shared<gliederung::StructureDialog>(std::move(*dialog));
      return {};
    }
    case 9:
      if (!shell.parts().open_window(s, "survey"))
        return fail("Der Aufmaßdialog fehlt in diesem Programmstand.");
      return {};
    case 10:
    case 11:
    case 12: {
      studio::SurveyWindows& survey = shell.project->held.survey;
      return aufnahme::run_capture_tour_station(s,
                                                survey.capture,
                                                survey.workspace,
                                                int(station),
                                                ORTVAL_BASE_DIR,
                                                studio::capture_media_decoder());
    }
    case 13:
    case 14:
      return prepare_storey_tour_station(s, shell, station);
    case 17:
    case 18:
    case 19:
    case 20: {
      auto folder = series_folder();
      if (!folder) return std::unexpected(folder.error());
      return prepare_camera_tour_station(s, shell, station, *folder);
    }
    case 21:
    case 22:
    case 23:
      prepare_survey_tour_station(s, shell, station);
      return {};
    case 24:
    case 25:
    case 26:
    case 27:
    case 32:
    case 33:
      return prepare_scan_tour_station(s, shell, station, ORTVAL_BASE_DIR);
    case 63:
    case 64:
    case 69:
    case 70:
      return prepare_history_tour_station(s, shell, station);
    case 15:
      // Item 124 has to be selected before the camera is aimed, because the aim is taken from the
      // selection.
      if (auto ok = select(s, 124); !ok) return ok;
      s.view.three_d_mode = true;
      studio::focus_3d_on_selection(s);
      return {};
    case 16: {
      // Undoes the aim that station 15 gave the camera, so that the storey is seen from a fixed
      // angle at base zoom. The 3D mode is not set here and stays as it was found.
      app::PlanOrbitView& c = s.view.view3d.camera;
      c.focus_target.reset();
      c.zoom = 1;
      c.pan_x = c.pan_y = 0;
      c.yaw = -0.65f;
      c.pitch = 0.92f;
      s.view.view3d.single_storey = true;
      return {};
    }
    case 28:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35:
    case 36:
    case 37:
    case 40:
    case 41:
      return prepare_series_station(s, shell, station);
    case 42:
    case 43:
      return prepare_transition_station(s, shell, station);
    case 44:
    case 45:
    case 46:
    case 47: {
      studio::SurveyWindows& survey = shell.project->held.survey;
      return aufnahme::run_sources_tour_station(
          s,
          shell.calls,
          survey.sources,
          survey.sources_last_part,
          int(station),
          [&shell](app::EditorState& e) { tour_view_preset(e, shell); });
    }
    case 38:
    case 39:
      return prepare_wall_type_tour_station(s, shell, station);
    case 48:
    case 49:
    case 50:
    case 51:
      return prepare_consequence_tour_station(s, shell, station);
    case 52:
    case 53:
    case 54:
    case 55:
      return prepare_measure_control_tour_station(s, shell, station);
    case 56:
      return prepare_asbuilt_room_tour_station(s, shell, ORTVAL_BASE_DIR);
    case 65: {
      // The image check starts on a fresh window: the house loaded again and the room derived anew.
      if (auto room = prepare_asbuilt_room_tour_station(s, shell, ORTVAL_BASE_DIR); !room) return room;
      // Dereferenced without a test because the preparation above succeeds only with a window that
      // holds a finished derivation.
      laserscan::modell::AsBuiltWindow& w = *shell.project->held.asbuilt;
      w.tool = laserscan::modell::first_gap_cursor(w.derivation->recipe, *w.derivation->bundle);
      return laserscan::modell::run_asbuilt_tour_station(w, s, shell.calls, 65);
    }
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 66:
    case 67:
    case 68: {
      // The as-built room comes from the sample cloud at stations 56 and 65 only.
      laserscan::modell::AsBuiltWindow* asbuilt = shell.project->held.asbuilt.get();
      // These stations go on with the room kept in the shell, so a run that entered among them,
      // without 56 or 65, would end here.
      if (!asbuilt) return fail("Raum fehlt.");
      if (station == 60) TRY(label_studio_window(*asbuilt));
      // The contour probe may read the scan from the point-cloud window as well as from its own source.
      std::vector<laserscan::modell::VerifiedOriginal> originals;
      if (station == 61 && shell.project->held.scan)
        originals = laserscan::open_scan_originals(*shell.project->held.scan);
      return laserscan::modell::run_asbuilt_tour_station(
          *asbuilt, s, shell.calls, int(station), std::move(originals));
    }
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 76:
      return from_sentence(profil::probe::prepare_profile_station(s, shell, int(station)));
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
      return prepare_terrain_tour_station(s, shell, station);
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 90:
      return from_sentence(profilbau::show_profile_body_window_view(s, shell, int(station)));
    case 91:
    case 92:
    case 93:
    case 94:
      return from_sentence(profil::probe::prepare_point_measure_station(s, shell, int(station)));
    case 95:
    case 96:
    case 97:
      return raum::messfenster::show_tour_fitting_view(s, shell.window->shell, int(station));
    case 106:
    case 107:
    case 108:
      return prepare_rounding_tour_station(s, shell, station);
    default:
      if (station >= 98 && station <= 105) return prepare_transform_tour_station(s, shell, station);
      if (station >= 109 && station <= 117) return prepare_shaft_tour_station(s, shell, station);
      if (station >= 118 && station <= 127) return prepare_grip_tour_station(s, shell, station);
      if (station == 128 || station == 129) return prepare_breakthrough_tour_station(s, shell, station);
      if (station >= 130 && station <= 140) return prepare_facade_tour_station(s, shell, station);
      break;
  }
  // Inside the table only station 0 gets this far, because 1 to 140 are all taken above; its start
  // dialog is set up by prepare_window_probe. A number past the table needs no preparation and
  // counts as success.
  if (station >= tour_station_count) return {};
  return fail("Die Station " + std::string(tour_stations()[station].name) +
              " ist in diesem Programmstand nicht enthalten.");
}

// A call takes one step and returns, so that the window can draw in between. For a station without
// corrections, five calls only wait, the sixth requests the image, and a later one fetches and
// writes it and prepares the next station. An empty return means go on; the call after the last
// station returns it too, as the close request then ends the run in the normal way.
std::optional<TourEnd> step_window_tour(TourState& t, app::EditorState& s, studio::Shell& shell,
                                        const TourWindow& w, const StationPreparation& prepare,
                                        std::chrono::steady_clock::time_point now) {
  // Stands before the time check, so a tour that has all its pictures is not reported as late, and
  // before the table access, for which this number would be out of range.
  if (t.station >= tour_station_count) {
    s.session.closing = true;
    if (w.close) w.close();
    return std::nullopt;
  }
  const TourStation& station = tour_stations()[t.station];
  // The limit is for the whole tour, not for one station. It also ends the waits that have no
  // limit of their own: a window that does not take the wanted size, a 3D view that does not
  // become current, an image that does not arrive.
  if (now - t.started > tour_time_limit) {
    const std::string text = "Zeitlimit in " + std::string(station.name);
    write_failure(t.folder, text);
    return TourEnd{2, text};
  }
  // The tour needs frames without any input, so each step asks for the next one itself.
  if (w.repaint_after) w.repaint_after(std::chrono::milliseconds(32));

  // Stays empty in a run without a scale. Density and size are then left alone, and an image of
  // any size is accepted.
  std::optional<std::array<int, 2>> wanted;
  if (t.window && t.window->scale_percent) {
    // With width 1280 and scale 150 the density must be 1.5, the window 1280 points wide and the
    // image 1280 * 150 / 100 = 1920 pixels wide. A call makes one correction, the density before
    // the size, and the size is judged again in a later call under the new density.
    const float density = float(*t.window->scale_percent) / 100.0f;
    const auto size = w.inner_size();
    if (std::abs(w.pixel_density() - density) > 0.001f) {
      w.set_pixel_density(density);
    } else if (std::hypot(size[0] - float(t.window->width), size[1] - float(t.window->height)) > 0.8f) {
      w.request_inner_size(t.window->width, t.window->height);
    } else {
      // Integer division drops the fraction: width 1001 at 125 percent wants 125125 / 100 = 1251
      // pixels.
      wanted = std::array<int, 2>{t.window->width * *t.window->scale_percent / 100,
                                  t.window->height * *t.window->scale_percent / 100};
    }
    if (!wanted) {
      // A correction throws away the frames counted and a capture under way, so a picture is taken
      // only after the window has kept the right size for the full wait.
      t.frames_waited = 0;
      t.capture_pending = false;
      return std::nullopt;
    }
  }

  if (t.capture_pending) {
    std::optional<plattform::bild::Image> shot = w.take_screenshot();
    // The image may take several calls to arrive; until then the station stays pending and nothing
    // else moves.
    if (!shot) return std::nullopt;
    // An image of another size, such as one drawn before the window had changed, is dropped, and
    // the wait and the request start again.
    if (wanted && (shot->width != (*wanted)[0] || shot->height != (*wanted)[1])) {
      t.capture_pending = false;
      t.frames_waited = 0;
      return std::nullopt;
    }
    if (auto written = plattform::bild::write_png(t.folder / (std::string(station.name) + ".png"), *shot);
        !written) {
      const std::string text = group_or_name(station) + " · " + written.error().text;
      write_failure(t.folder, text);
      return TourEnd{2, text};
    }
    t.frames_waited = 0;
    // The jump comes after station 0 is captured, so a shortened tour still has that picture. The
    // start dialog is closed here because station 1, which otherwise closes it, is skipped.
    const bool first = t.station == 0;
    ++t.station;
    if (first && t.start_station) {
      t.station = *t.start_station;
      s.session.start_dialog.open = false;
    }
    t.capture_pending = false;
    // After the last station there is nothing to prepare; the next call finds the number at the
    // end of the table and closes the window.
    if (t.station < tour_station_count) {
      if (auto prepared = prepare(s, shell, t.station); !prepared) {
        const std::string text = group_or_name(tour_stations()[t.station]) + " · " + prepared.error().text;
        write_failure(t.folder, text);
        return TourEnd{2, text};
      }
    }
    // A notice left by the preparation would stand in the picture. Text that a station wants to
    // show has to be in its own window.
    s.project_view.status_notice.reset();
    return std::nullopt;
  }

  ++t.frames_waited;
  // The sixth call is the first that may request an image, which gives the new state some frames
  // to settle.
  if (t.frames_waited <= 5) return std::nullopt;
  // The count goes on growing while the 3D view lags behind, so the request goes out in the first
  // call that finds the view current.
  if (station.waits_for_3d && !(w.view_3d_current && w.view_3d_current(s))) return std::nullopt;
  t.capture_pending = true;
  w.request_screenshot();
  return std::nullopt;
}

// The height is not in the path, so runs with the same width and scale but different heights share
// a folder. Width 1280 with scale 150 ends in "1280-150", without a scale in "1280".
fs::path tour_folder(const fs::path& base, const MeasuringWindow& window) {
  std::string last = std::to_string(window.width);
  if (window.scale_percent) last += "-" + std::to_string(*window.scale_percent);
  return base / "Test" / "Fenster" / std::string(version) / last;
}

// The folder is made first, so a failure there leaves the editor as it was. The start dialog is
// what station 0 captures, and the notice is cleared because loading the plan may have set one.
// The tour state is stored last, when it is complete.
grundlage::Result<void> prepare_window_probe(app::EditorState& s, const app::WindowCalls& calls,
                                             const fs::path& base, const MeasuringWindow& window,
                                             const std::vector<std::string>& args) {
  const fs::path folder = tour_folder(base, window);
  std::error_code ec;
  // A folder that exists already is no error, so a repeated run writes into the one it used
  // before.
  fs::create_directories(folder, ec);
  if (ec) return fail("Bildbeleg · " + grundlage::folder_error_text(ec));
  prepare_default_start_plan(s, calls);
  s.session.start_dialog = {};
  s.session.start_dialog.open = true;
  s.project_view.status_notice.reset();
  // Kept on the heap because TourState holds a mutex and can be neither copied nor moved.
  auto tour = std::make_shared<TourState>();
  tour->folder = folder;
  // Taken after the start plan is loaded, so that loading does not count toward the time limit.
  tour->started = std::chrono::steady_clock::now();
  tour->window = window;
  tour->start_station = parse_start_station(args);
  set_current_tour(std::move(tour));
  return {};
}

std::shared_ptr<TourState> current_tour() {
  return tour_slot();
}
// Replaces only the kept reference; a caller that still holds the pointer from current_tour keeps
// the earlier state alive.
void set_current_tour(std::shared_ptr<TourState> tour) {
  tour_slot() = std::move(tour);
}

}  // namespace ortval::fensterprobe
