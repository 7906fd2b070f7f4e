#pragma once
// Opening a project file on a worker thread: the newest revision row is checked first, an early 3D preview
// goes to the editor (from the view cache when it fits that revision, else from the walls, windows and
// doors of two storeys), then the file is verified and decoded as a plain load does. A file that changed
// while it was read is refused. The editor polls the preview channel and the job's result every frame and
// never waits.
#include <chrono>
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::modellkern::speicher {

// The 3D view cache file and the view state file of one project.
struct ViewCachePaths {
  std::string cache, state;
};

// Sent at most once, before the final result, when the open gets past the newest revision row.
struct OpenPreview {
  Revision revision;
  std::optional<PreviewScene> preview;
  std::uint64_t objects{};
  double elapsed_ms{};  // since the open began
  bool from_cache{};
};

// The final result; on success the project always comes with its LoadedStore.
using OpenOutcome = grundlage::Result<LoadedProject>;

// The editor keeps the preview channel and polls it; the request carries its sending end to the worker.
struct OpenChannels {
  grundlage::OneShot<OpenPreview> preview;
};

struct OpenRequest {
  std::string path;
  grundlage::CancelFlag cancel;
  bool preview_wanted = true;
  std::optional<ViewCachePaths> view_cache;
  std::chrono::steady_clock::time_point started;
  // Dropped once the preview is sent or given up, so the editor sees that none will follow.
  std::optional<grundlage::OneShot<OpenPreview>::Sender> preview_channel;
};

OpenRequest make_open_request(std::string path, grundlage::CancelFlag cancel, bool preview_wanted,
                              std::optional<ViewCachePaths> view_cache, const OpenChannels& channels);

// The job's body: runs the open; its outcome is the job's value.
OpenOutcome run_open_thread(OpenRequest request);

OpenOutcome open_project_in_background(const std::string& path, const grundlage::CancelFlag& cancel,
                                       OpenRequest& request);

// What the store preview is made of: a house with the walls, windows and doors of the active and the top
// storey, and the active storey's list.
struct PreviewModel {
  projekt::Book model;
  gebaeude::Items active;
};
// Runs inside the open's read transaction; none when the project body, a storey or a row does not fit.
std::optional<PreviewModel> preview_from_store(Connection& c, const grundlage::CancelFlag& cancel);

// The prepared preview scene of a preview model; none without a house.
std::optional<PreviewScene> build_preview(const gebaeude::Items& active, const projekt::Book& model);

}  // namespace ortval::modellkern::speicher
