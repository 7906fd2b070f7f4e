#pragma once
// The saved CAD view of the work state: while the editor runs, a 3D view that has stood still for 600 ms is
// written to the plan's ".blick" file on a background thread, so that re-entering the plan starts from it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane_fwd.hpp"
#include "ortval-plan/src/modell/raum/prepared.hpp"
#include "ortval-plan/src/modell/raum/view.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::raum::einstieg {

using Clock = std::chrono::steady_clock;

// What a save job answers: the completion value or a message; none when it stopped without an answer.
using CadViewAnswer = std::optional<grundlage::Result<std::uint64_t>>;
// The running save job with its cancel flag; dropped, it cancels the worker.
using CadViewJob = grundlage::Job<CadViewAnswer>;

struct CadViewWatch {
  std::optional<std::uint64_t> last_completion;
  CadViewJob job;
  std::optional<std::string> error;  // while set, watching pauses
  std::optional<View> observed;
  std::optional<Clock::time_point> observed_since;
  std::optional<View> saved;  // none: watching is off
};

// Yaw −0.65, pitch 0.69, zoom 1, no pan, gap 0, cap and single off, level 0.
View default_saved_view();
// The yaw wrapped into [0, 2π); a view outside the saved bounds (pitch 0.035 … 1.58, zoom 0.01 … 2048,
// |pan| ≤ 10,000, level ≤ 511, gap 0 … 50) becomes the default view.
View checked_saved_view(View view);
// The editor's current 3D camera with its storey gap, cap and single switches and active storey, checked; the
// default view while the plan field does not show 3D. `pane` is the editor's 3D pane, which holds the cap
// switch.
View current_saved_view(const app::EditorState& state,
                        const std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane);

// The editor's project view of a saved view direction: its level as the storey, its gap, its single switch
// and its camera; none without one.
std::optional<app::SavedProjectView> project_view_of(const std::optional<View>& view);
// Restores that project view and the view's cap switch; without a view only the scene is marked for
// rebuilding.
void restore_saved_view(app::EditorState& state, const app::WindowCalls& calls,
                        std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane,
                        const std::optional<View>& view);

// The body of the thread "CAD-Blickrichtung": writes the ".blick" file whole through the view state
// writer and answers last + 1.
grundlage::Result<std::uint64_t> save_view_direction(const View& view, const identitaet::Revision& revision,
                                                     const std::filesystem::path& path, std::uint64_t last);

// The ".oview" file's bytes: "OPLVIEW4", the header length and JSON head, the compressed scene sections in
// the order the store reads them, sealed by the SHA-256 of all before; none above the cache file limit.
std::optional<std::string> encode_display_snapshot(const modellkern::speicher::PreviewScene& scene,
                                                   const identitaet::Revision& revision);

// What the thread "CAD-Ansicht speichern" saves: a copy of the project and the view it is seen in.
struct CadViewSnapshot {
  gebaeude::Items items;  // the active storey's
  projekt::Book model;
  View view;
  identitaet::Revision revision;
  WorkStatePaths paths;
};
inline constexpr std::string_view preview_limit_text =
    "Die Darstellungsdaten überschreiten die Vorschaugrenze.";
inline constexpr std::string_view cache_too_large_text =
    "Die Vorlage ist zu groß für den schnellen Einstieg.";
// Prepares the scene and writes the ".oview" and ".blick" files whole; stops without answer once cancelled.
CadViewAnswer save_cad_view_job(const CadViewSnapshot& snapshot, const grundlage::CancelFlag& cancel);

// Where the plan's CAD view lives and whether the editor may save it now.
struct CadViewPlace {
  std::filesystem::path work_state, plan;
  identitaet::Revision revision;  // of the open plan file
  bool busy{};
  bool quick_entry{};  // the plan file is large enough to be entered through its saved CAD view
};

// Saves the whole CAD view (scene and direction) of a quick-entry plan with a house in the background; the
// job before is cancelled. Nothing for other plans.
void save_cad_view(CadViewWatch& watch, const app::EditorState& state,
                   const std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane,
                   const CadViewPlace& place);

inline constexpr std::string_view view_job_gone_text = "Vorschau unterbrochen.";
inline constexpr std::string_view job_start_text = "Lokaler Auftrag konnte nicht gestartet werden.";

// Once per frame: takes the answer of a job the frame's runner has finished (none, or a job that threw,
// pauses watching with `view_job_gone_text`), and saves the view direction once the view has stood
// still for 600 ms: the direction alone, or the whole CAD view when the storey, gap or cap/single setting
// changed. Gives the repaint delay it asks for, if any.
std::optional<std::chrono::milliseconds> watch_cad_view(
    CadViewWatch& watch, const app::EditorState& state,
    const std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane, const CadViewPlace& place,
    Clock::time_point now);

}  // namespace ortval::raum::einstieg
