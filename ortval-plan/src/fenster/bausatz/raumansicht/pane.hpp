#pragma once
// The editor's 3D pane: it compares a copy of the model inputs with the editor state every frame, builds the
// scene on "CAD-3D" worker threads and paints it through the GPU paint callback.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/aenderung.hpp"
#include "ortval-plan/src/modell/raum/navigation_scene.hpp"
#include "ortval-plan/src/modell/raum/preview.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/view3d.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

struct ImGuiContext;

namespace ortval::raumansicht {

// The parameters of one picture; mode 1 interactive, 0 static, 2 no key. Floats compare numerically, so NaN
// never matches.
struct ViewKey {
  std::uint64_t revision{};
  float pan_x{}, pan_y{};
  std::uint64_t width{}, height{};
  float yaw{}, pitch{}, zoom{};
  std::uint8_t mode{2};
  friend bool operator==(const ViewKey&, const ViewKey&) = default;
};

// A copy of everything the scene is built from.
struct SceneInputs {
  projekt::Book model;
  gebaeude::Items items;  // the displayed list of the active storey
  std::uint32_t selection_kind{}, selected_id{};
  float spread{};
  bool selection_independent{}, roof{}, level_only{};
};

struct BuiltScene {
  raum::SceneSource source;
  raum::NavigationScene navigation;
  std::shared_ptr<raum::SceneHandle> handle;  // none: the GPU form does not fit
  // The navigation scene in CPU mode (lines, symbols and panes kept) for the previews of a GPU scene; made
  // on first use by whichever thread needs it, dropped by an in-place edit.
  mutable std::mutex cpu_navigation_mutex;
  mutable std::optional<raum::NavigationScene> cpu_navigation;
};

// The scene the moving previews draw: a GPU scene's CPU-mode navigation scene, else its own.
const raum::NavigationScene& preview_navigation(const BuiltScene& built);

using BuildMessage = std::pair<std::uint64_t, std::shared_ptr<const BuiltScene>>;
using ImageMessage = std::pair<ViewKey, raum::RgbImage>;

// A GPU pick on its way: valid only while model, selection, view and pane stay as they were.
struct PendingPick {
  grundlage::OneShot<raum::gpu::PickResult> receiver;
  std::uint32_t selection_kind{}, selected_id{};
  std::chrono::steady_clock::time_point started;
  ViewKey key;
  std::uint64_t frame_stamp{};
  std::array<float, 4> rect{};
  int last_frame{};
  float pixels_per_point{};
  bool full_detail{};
};

struct LastPick {
  std::string token;  // identity token of the hit item, empty for nothing
  std::size_t storey{};
  std::uint32_t id{};
  std::uint64_t drawn{};
  std::chrono::steady_clock::time_point started, submitted, completed, taken;
};

// What a pick hands the host: nothing, a message, or a hit (found false: the background).
struct PaneHit {
  bool found{};
  std::size_t storey{};
  std::uint32_t id{};
};
using PickOutcome = std::variant<std::monostate, std::string, PaneHit>;

// The model's extent in model coordinates, computed lazily for the section box at a model revision.
struct ModelBox {
  bool valid{};
  std::array<double, 3> lo{}, hi{};
  std::uint64_t revision{};
};

// The section box and the view style switches of the pane; the box stays in model coordinates so that it
// keeps its place when the scene origin moves. Not written to the project.
struct SectionBox {
  ModelBox model;
  std::array<double, 3> lo{0, 0, 0}, hi{1, 1, 1};
  bool panel_open{};
  std::uint8_t tab{};  // 0 "Grenzen", 1 "Sichtbarkeit"
  bool active{};
  bool edges{true}, shading{true};
};

// One selected component taken out of the way: hidden, or seen through and skipped by the click.
struct PartTreatment {
  std::string label, token;
  std::uint32_t id{};
  std::uint8_t kind{};  // 0 hidden, 1 see-through
  friend bool operator==(const PartTreatment&, const PartTreatment&) = default;
};

// What the pane hands its paint callback: the box in scene coordinates (lo.w 1 while active) and the keys
// (marked id, treated id, treatment 0 none / 1 hidden / 2 see-through, style bits 1 edges / 2 shading).
struct SceneUniform {
  std::array<float, 4> lo{}, hi{};
  std::array<std::uint32_t, 4> keys{0, 0, 0, 3};
  friend bool operator==(const SceneUniform&, const SceneUniform&) = default;
};

struct SceneWindow {
  std::optional<PendingPick> pending_pick;
  std::optional<LastPick> last_pick;
  std::optional<plattform::gui::Texture> texture;  // the CPU picture shown
  // The four scene jobs on the runner, each answering with its message; a replaced or dropped one is joined
  // by the runner and its answer dropped.
  grundlage::Job<BuildMessage> full_build;
  grundlage::Job<BuildMessage> quick_build;  // a null scene: no quick scene could be made
  grundlage::Job<raumansicht::ImageMessage> detail_image;
  grundlage::Job<raumansicht::ImageMessage> preview_image;  // the navigation view while moving
  ViewKey requested, shown;
  bool shown_is_preview{};
  std::uint64_t previews_shown{};  // preview images accepted
  std::shared_ptr<raum::gpu::GpuFrameStats> stats = std::make_shared<raum::gpu::GpuFrameStats>();
  std::shared_ptr<const SceneInputs> inputs;
  std::uint64_t revision{};
  std::shared_ptr<const BuiltScene> built;
  double detail_start{};
  std::uint64_t frame_stamp{};
  SceneUniform uniform;
  SectionBox section;
  std::optional<PartTreatment> treatment;
  std::optional<raum::PendingEdit> pending_edit;
  bool provisional{}, failed{}, cpu_mode{};
  // The cap switch of the 3D view, saved and restored with the CAD view; held here for the same reason. It
  // survives a scene reset and changes nothing in the picture.
  bool cap{};
};

struct PaneStatus {
  bool gpu{};  // paint the scene's callback
  std::optional<plattform::gui::Texture> texture;
  std::optional<std::string> text;
};

inline constexpr std::string_view building_text = "3D wird aufgebaut …";
inline constexpr std::string_view failed_text = "3D nicht verfügbar · Doppelklick zum Wiederholen";
inline constexpr std::string_view provisional_text = "Modell bedienbar · Details folgen";
inline constexpr std::string_view over_budget_text = "CPU · Modell überschreitet das GPU-Pufferlimit";

// Waits until every scene thread the pane started has ended, at most `limit`; false when some still run.
// A program ends only after its scene threads: one still building while the process tears down its globals
// would crash the exit.
bool wait_for_scene_jobs(std::chrono::milliseconds limit);

// The 3D view values the pane reads from the editor state.
float storey_spread(const app::EditorView& state);
// The cap switch of the editor's pane: off while there is none. Switching it on makes the pane.
bool cap_switch(const std::optional<std::shared_ptr<SceneWindow>>& pane);
void set_cap_switch(std::optional<std::shared_ptr<SceneWindow>>& pane, bool on);

SceneInputs capture_scene_inputs(const app::EditorState& state, bool keep_selection);
bool scene_inputs_are_current(const SceneInputs& inputs, const app::EditorState& state);
// A fresh, empty 3D view state, shared by the editor's pane with whatever draws or measures through it; the
// editor makes its own with itself, a measuring run or the room panel one when a state comes without.
std::shared_ptr<SceneWindow> new_view_3d_state();

bool is_3d_view_current(const SceneWindow& pane);
// Where the pane's GPU scene stands, read in one go: ready (an uploaded scene that is no longer
// provisional), uploading (a build runs or only a provisional scene stands), failed, or drawn on the CPU;
// all false while the pane draws on the CPU or has failed, apart from that flag.
struct GpuWorkerStatus {
  bool ready{}, uploading{}, failed{}, cpu_mode{};
};
GpuWorkerStatus read_gpu_worker_status(const SceneWindow& pane);
void reset_3d_scene(SceneWindow& pane);
// The user's choice of CPU rendering. A change drops a pending pick, the requested view and the picture
// jobs, and starts the scene anew when it was prepared for the other path.
void set_cpu_mode(SceneWindow& pane, bool on);

// A click at (x, y) points in the pane's rectangle; pick_in_3d_window polls a pending pick once per frame.
PickOutcome start_3d_pick(SceneWindow& pane, const app::EditorState& state, const std::array<float, 4>& rect,
                          float x, float y);
PickOutcome pick_in_3d_window(SceneWindow& pane, const app::EditorState& state,
                              const std::array<float, 4>& rect);
// Whether a pending pick may still be answered in the frame numbered frame_count: the same model, selection,
// frame stamp, view key, rect, full-detail switch and display scale, and the pane drawn in the frame before.
bool pick_request_still_valid(const PendingPick& pick, const SceneWindow& pane, const app::EditorState& state,
                              const std::array<float, 4>& rect, int frame_count, float pixels_per_point);
void cancel_3d_pick(SceneWindow& pane);
// The item with that local id: the displayed list of the active storey first, then the other storeys.
std::optional<PaneHit> find_item_by_id(const app::EditorState& state, std::uint32_t id);

// What the pane shows at (x, y) points in its rectangle, by the CPU ray through the built scene; none for
// the background, outside the rectangle, without a current scene or for a static view.
std::optional<PaneHit> pick_at_pane_point(const SceneWindow& pane, const app::EditorState& state,
                                          const std::array<float, 4>& rect, float x, float y);

// The focus target in scene coordinates: minus the scene origin, lifted by the active storey's base.
raum::Vec3 focus_target_point(const app::OrbitFocus& target, const app::EditorState& state);

// The zoom and pan that frame the focus distance around the target at the pane centre, as far as the focus
// scale has moved, on top of the editor's own zoom and pan; for an image of W × H pixels.
struct FocusView {
  float zoom{}, pan_x{}, pan_y{};
};
FocusView focus_view_on_target(const app::OrbitFocus& target, const app::EditorState& state,
                               const raum::NavigationScene& navigation, std::uint64_t width,
                               std::uint64_t height);

// Where the focus target lands in the pane: its distance from the pane centre and the scale, both in
// physical pixels, and the requested zoom.
struct FocusMeasure {
  float offset_px{}, px_per_m{}, zoom{};
};
// None without a built scene, a requested view or a focus target; w × h the pane in points.
std::optional<FocusMeasure> measure_focus_target(const SceneWindow& pane, const app::EditorState& state,
                                                 float w, float h, float pixels_per_point);

// Copies of the scene figures and of the interactive view's last frame record.
std::array<std::uint64_t, 7> read_scene_figures(raum::gpu::GpuFrameStats& stats);
std::array<std::uint64_t, 13> read_frame_record(const SceneWindow& pane);
// The pane draws on the GPU and its last frame of the interactive view had detail levels to choose from.
bool scene_has_detail_levels(const SceneWindow& pane);

inline constexpr std::string_view outside_text = "Auswahlpunkt außerhalb der Ansicht.";
inline constexpr std::string_view unreadable_text = "Auswahlpuffer nicht lesbar. Bitte erneut wählen.";
inline constexpr std::string_view gone_text = "Das Bauteil ist in diesem Modellstand nicht mehr sichtbar.";
inline constexpr std::string_view preparing_text = "Schnitt wird noch vorbereitet.";
inline constexpr std::string_view late_text =
    "Die Grafikkarte hat nicht rechtzeitig geantwortet. Bitte erneut wählen.";

// Accepts a finished CPU picture for the requested key, or drops it; false when dropped.
bool take_rendered_image(SceneWindow& pane, const ViewKey& key, const raum::RgbImage& image, bool is_preview);

// The full scene of the inputs; a handle only with a GPU state and when the packed form fits it.
std::shared_ptr<const BuiltScene> build_full_scene(const SceneInputs& inputs,
                                                   const std::optional<raum::SharedGpuState>& gpu);

// The lighter scene of a very large house, shown until the full build is ready; none without a house or
// when its packed form does not fit the GPU.
std::shared_ptr<const BuiltScene> build_quick_scene(const SceneInputs& inputs,
                                                    const raum::SharedGpuState& gpu);
// A quick scene goes first when `wants_quick_items` holds for the inputs.
bool wants_quick_scene(const std::optional<raum::SharedGpuState>& gpu, bool interactive, bool cpu_mode,
                       const SceneInputs& inputs);

// A door or window changed in place: queued for the next frame when the pane shows a GPU scene and no
// other edit waits; otherwise, and without an edit, the scene is reset. True when queued.
bool queue_pending_edit(SceneWindow& pane, const std::optional<raum::PendingEdit>& edit);
// The edit a journal step made, read forwards or, for an undo, backwards: only when it changed exactly one
// item, a door or window that kept its identity token, row, kind and host wall, and nothing else.
std::optional<raum::PendingEdit> pending_edit_from_journal(const journal::JournalStep& step, bool undo);
// The edit of the opening `id` from the history's newest step: the commit's or a redo's forwards, an undo's
// backwards, whichever leads from what the pane shows to what the plan shows; none when neither does.
std::optional<raum::PendingEdit> pending_edit_of_history(const SceneWindow& pane,
                                                         const app::EditorState& state, std::uint32_t id,
                                                         bool committed);
// Turns the change the commit path or undo and redo left in the editor state into a queued edit, or a reset.
void refresh_3d_after_change(SceneWindow& pane, app::EditorState& state);

// The 3D badge's adapter name: "OpenGL · Software" or "GPU"; none without a GPU state or while a pane
// (none: no pane is open) holds no GPU scene.
std::optional<std::string> adapter_label(const SceneWindow* pane, ImGuiContext* gui);
// Takes the queued edit: patches the shown scene in place, or resets it when that is not possible.
void apply_pending_edit(SceneWindow& pane, const app::EditorState& state);

// One frame: width and height are the pane's size in points; t the GUI's input clock in seconds.
PaneStatus show_3d_window(SceneWindow& pane, ImGuiContext* gui, const app::EditorState& state, float width,
                          float height, bool interactive, double t);

// The fitted camera of the built scene for a target of W × H pixels with the key's yaw, pitch, zoom and pan.
raum::OrthoView pane_camera(const BuiltScene& built, const ViewKey& key, float width, float height);

}  // namespace ortval::raumansicht