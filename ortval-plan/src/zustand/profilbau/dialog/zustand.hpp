#pragma once
// The working state of the window "Körper aus Profil": one profile body of the active storey being made,
// changed or removed, with its typed measures, its orders, its examples, the prepared change and the mesh the
// view shows. Nothing here changes the model except `accept_body_change`, which applies the prepared change
// as one undoable step.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/modell/profilbau/lokal/lokal.hpp"
#include "ortval-plan/src/modell/raum/werkstueck/ansicht.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/profilbau/aenderung/aenderung.hpp"

namespace ortval::profilbau {

struct ProfileBodyExport;

inline constexpr const char* kBodyWindowTitle = "Körper aus Profil###Körper aus Profil";

// Measure keys in their fixed order (as the orders number them).
enum Measure : std::size_t { unterkante, hoehe, mx, my, innenradius, startwinkel, drehwinkel, versatz };

// The body as typed: the last accepted body and one text per measure key.
struct BodyInputs {
  profil::Body body;
  std::array<std::string, 8> texts;
  friend bool operator==(const BodyInputs&, const BodyInputs&) = default;
};

// 0 extrusion, 1 revolution, 2 sweep: the index of the form's motion.
std::size_t body_kind(const geometriekern::Form& form);
// The eight values in the page's units: millimetres, angles in degrees; keys the kind does not use are 0.
std::array<double, 8> display_values(const geometriekern::Form& form);
std::array<std::string, 8> format_measure_field_texts(const std::array<double, 8>& values);
BodyInputs inputs_from_body(const profil::Body& body);

struct MeasureRow {
  Measure key;
  const char* label;
};
// The rows a kind shows, in page order.
std::span<const MeasureRow> measure_rows(std::size_t kind);
const char* measure_unit(Measure key);    // "°" for the angles, else "mm"
const char* kind_name(std::size_t kind);  // "Extrusion", "Drehung", "Profilführung"

// The body the inputs describe. Untouched rows keep their stored value exactly; the first bad row gives its
// label, " · " and the reason.
grundlage::Result<profil::Body> show_decimal_input(const BodyInputs& inputs);

// What the user asked to switch to; waits while the page holds unsaved input.
struct PendingSwitch {
  enum class Kind : std::uint8_t { new_body, open_body, example, open_drawing, open_link, close };
  Kind kind{};
  std::optional<std::string> key;  // the body, or the drawing to edit (none: a new profile)
  std::size_t example{};
};

// Where the editor goes once the window has left.
struct BodyLeave {
  enum class Kind : std::uint8_t { close, profile_editor, link_window };
  Kind kind{};
  std::optional<std::string> drawing;  // for the profile editor: the drawing, none for a new profile
};

// The running order to the local model, with what it was started from. Copies of the editor share its job.
struct BodyOrderTask {
  std::shared_ptr<grundlage::Job<BodyModelResult>> result;
  geometriekern::Form form;
  std::string text;
  std::chrono::steady_clock::time_point started;
};

inline constexpr std::array<double, 3> kChordChoices = {0.01, 0.002, 0.0002};

// The mesh and section of the body the view shows, with what they were made from.
struct WorkpieceCache {
  profil::Body body;
  std::size_t quality{};
  double cut_fraction{};
  std::optional<std::string> error;
  geometriekern::koerper::Mesh mesh;
  geometriekern::Quantities quantities;
  double mesh_volume{};
  std::vector<std::vector<geometriekern::Point3>> section;  // one polyline per ring at the cut height
  std::vector<geometriekern::Profile> section_faces;        // the same faces as profiles
  std::optional<std::string> section_error;                 // the level cuts nothing
  double cut_z{};
  double cut_area{};
};

struct ProfileBodyEditor {
  BodyInputs inputs;
  BodyInputs baseline;
  std::optional<ProfileBodyChange> change;          // after "Körper prüfen" or "Entfernen …"
  std::optional<profil::koerper::Origin> proposal;  // an order's measures, not yet in the inputs
  std::optional<BodyOrderTask> task;
  std::optional<PendingSwitch> pending;
  ExampleDrawings example_drawings;  // drawings of a chosen example, created only on adoption
  Sketches drawings;                 // the storey's drawings plus the example's
  std::string order_text;
  std::string error;         // red
  std::string info;          // petrol
  std::string order_status;  // petrol, in the order entry
  std::optional<std::string> body_key;
  std::string project;
  std::size_t storey{};
  std::string storey_token;
  std::uint64_t opened_revision{};  // the model revision the page was opened on
  bool order_mode = false;
  bool show_before = false;
  bool page_shown = false;  // narrow: the page half instead of the view
  bool narrow = false;
  bool dictating = false;
  bool from_local_order = false;
  bool stale = false;
  std::size_t quality = 1;
  std::optional<WorkpieceCache> workpiece;
  // Mode, section switch and height, camera; and what the cache holds, as the view draws it (the preview
  // itself is made from the cache's mesh by the page, which has the GPU state).
  raum::werkstueck::WorkpieceView view;
  std::optional<BodyLeave> leave;
};
using BodyDialogState = ProfileBodyEditor;

// The name a new body starts with.
inline constexpr const char* kNewBodyName = "Profilkörper";
// The page's sample orders by body kind and its free sample; the body check run gives the same orders.
inline constexpr const char* kBodySampleOrders[] = {
    "Extrusion Höhe 320 mm, Unterkante \u221280 mm, X 120 mm, Y 35 mm",
    "Drehung Winkel 240°, Innenradius 1250 mm, Achse X 5400 mm, Achse Y 4200 mm, Start 25°, Unterkante 450 "
    "mm",
    "Profilführung Versatz 120 mm, Unterkante 630 mm"};
inline constexpr const char* kBodyFreeSample =
    "Für den schrägen Auszug brauche ich eine Höhe von 320 mm. Die Unterkante soll bei \u221280 mm liegen. "
    "Verschiebe das obere Profil in X um 120 mm und in Y um 35 mm.";
// A page on the stored body `key`, or on a new body of the active storey ("Profilkörper", an extrusion of
// 0,24 m on the storey's first closed drawing).
grundlage::Result<ProfileBodyEditor> open_body_dialog(const app::EditorState& state,
                                                      const std::optional<std::string>& key);
// "Körper hieraus erstellen": a page for a new body on the closed profile `key` of the open storey (its key
// as the cross-section, its reference height as the lower edge), handed to `install` in place of any open
// page; the form the page proposes. Nothing is installed on a refusal.
using InstallBodyPage = std::function<void(ProfileBodyEditor page)>;
grundlage::Result<geometriekern::Form> start_body_order_from_profile(const app::EditorState& state,
                                                                     const std::string& key,
                                                                     const InstallBodyPage& install);

// The project, its revision, the active storey and its token are still those the page was opened on.
bool body_dialog_is_current(const ProfileBodyEditor& editor, const app::EditorState& state);

// The kind a lower-case first word of an order names ("extrusion", "drehung", "profilführung" and the
// Italian words); none for any other word.
std::optional<std::size_t> body_kind_from_order(std::string_view order);
// The kind's start values, the typed base kept when it reads; a sweep takes the first open drawing as guide.
void set_profile_body_kind(ProfileBodyEditor& editor, std::size_t kind);

// The example n (0 terrace, 1 seat ring, 2 garden edge; others give 0) as a new body with new drawings.
void load_example_body(ProfileBodyEditor& editor, const app::Document& state, std::size_t n);
// The upright arch with a round hole that the ring and edge examples turn and sweep.
geometriekern::Profile example_edge_profile();
// A drawing of the page's storey (z = 0, no source) under a key free in the model and on the page, kept at
// the end of the page's example drawings; its key.
std::string add_example_drawing(ProfileBodyEditor& editor, const projekt::Book& model, std::string title,
                                geometriekern::Profile shape);

// No input differs from the opening state and nothing waits (request, order result, dictation, change,
// example drawings, a typed order).
bool page_is_clean(const ProfileBodyEditor& editor);
// Performs the switch at once on a clean page, else keeps it for "Entwurf verwerfen".
void request_page_action(ProfileBodyEditor& editor, const app::EditorState& state, PendingSwitch action);
void perform_page_action(ProfileBodyEditor& editor, const app::EditorState& state, PendingSwitch action);
// "Zurück", "Verwerfen", "Abbrechen", "Schließen", "Korrigieren", "Weiterarbeiten": the first step back that
// applies, the window's close at the end.
void profile_dialog_escape(ProfileBodyEditor& editor);

// The typed order read by key words ("Auftrag prüfen").
grundlage::Result<void> read_typed_body_order(ProfileBodyEditor& editor);
// An order's measures, checked against the current inputs and meshed before they are shown.
grundlage::Result<void> accept_body_order_result(ProfileBodyEditor& editor,
                                                 const profil::koerper::Origin& result);
// "In den Entwurf": the order's measures into the inputs.
grundlage::Result<void> adopt_body_proposal(ProfileBodyEditor& editor);
// "Lokale KI beauftragen": the order on a worker of its own.
grundlage::Result<void> start_local_body_order(ProfileBodyEditor& editor, const app::Session& state);
// "Diktieren": the editor's one dictation for the order text, unless one runs or an order is out.
bool start_body_dictation(ProfileBodyEditor& editor, app::EditorState& state, const app::WindowCalls& calls);
// The frame's step before the assistant panel takes a dictation: the one this page started replaces its
// order text (at most 580 characters) with a note to check it, or, failed, ends in the error line.
void take_body_dictation(ProfileBodyEditor& editor, app::Session& state);
// Each frame: the stale mark and the local order's answer. True while the order runs.
bool poll_body_dialog(ProfileBodyEditor& editor, app::EditorState& state);

// "Körper prüfen" (or, with `removal`, "Entfernen …"): the change prepared for review; the model is read
// only.
grundlage::Result<void> preview_body_change(ProfileBodyEditor& editor, const app::EditorState& state,
                                            bool removal);
// "Körper übernehmen" / "Körper entfernen": the prepared change applied as one step; the window then leaves.
grundlage::Result<void> accept_body_change(ProfileBodyEditor& editor, app::EditorState& state);

// The host's save dialog: the proposed file name in; the chosen path, none when cancelled.
using BodySaveDialog = std::function<std::optional<std::string>(std::string_view proposed)>;
// "Ausgabe …": the body of the inputs into one new file; the extension chooses OBJ, SVG, CSV or JSON.
// Cancelled: nothing; else "Ausgegeben · <path>" in the info line or the failure in the error line.
void show_body_outputs_dialog(ProfileBodyEditor& editor, const app::EditorState& state,
                              const BodySaveDialog& dialog);
// The save dialog of a prepared export: none when cancelled, else "Ausgegeben · <path>" once the file is
// written new. A path without extension becomes an OBJ file.
grundlage::Result<std::optional<std::string>> show_profile_body_export_dialog(
    const ProfileBodyExport& prepared, const BodySaveDialog& dialog);

// The body the view shows: the side of the prepared change or order chosen by "Bisher"/"Vorschlag", else the
// inputs' body.
grundlage::Result<profil::Body> preview_body_of_dialog(const ProfileBodyEditor& editor);
// Brings the mesh and section up to date; moving only the cut height recomputes the section alone.
void update_workpiece(ProfileBodyEditor& editor);
// The section at `fraction` of the solid's height: its faces, area and level, and one polyline per ring at
// that level (0,7 mm chords); a level that cuts nothing leaves its message.
void update_workpiece_section(WorkpieceCache& cache, const BodySolid& solid, double fraction);

struct BodyStatus {
  enum class Tone : std::uint8_t { error, info, hint };
  std::string text;
  Tone tone{};
};
// The one line under the view.
BodyStatus body_status_line(const ProfileBodyEditor& editor);

// True when a Boolean link uses the body as its tool or as a target.
bool body_used_by_link(const std::map<std::string, profil::Link>& links, const std::string& key);

// The body that an order on the active storey works on: the stored bodies from the last key down, the first
// whose cross-section is on this storey and whose kind fits the order's kind word.
std::optional<std::string> choose_body_for_order(const app::Document& state, std::string_view order);

}  // namespace ortval::profilbau
