#pragma once
// The profile body check run ("--profilbau-test", "--profilbau-ki-test"): on the sample house it drives the
// body page as a user would — an order against the same values typed by hand, review, one adoption, undo
// and redo, bodies of all three kinds with their four outputs, a shared profile that cannot be removed or
// kinked and whose replacement reports both bodies, saving and reopening — and writes "Pruefung.json".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::profilbau {

// True when one argument is exactly "--profilbau-ki-test": the run then includes the local model's steps.
bool model_test_requested(std::span<const std::string> arguments);

// Runs in a fresh measuring folder "0.9.9-Koerper-NN" ("0.9.9-Lokal-NN" with `model_variant`, which asks
// the local model) below `test_folder`, then names it in "Letzter-Koerper.txt" / "Letzter-Lokal.txt".
grundlage::Result<void> run_profile_body_check(const std::filesystem::path& test_folder, bool model_variant);

// The example n of the body page reviewed and applied as one step; its key, or `missing` when the review
// prepares nothing. `edit` changes one measure text first.
grundlage::Result<std::string> add_example_body(app::EditorState& state, std::size_t n, const char* missing,
                                                std::optional<std::pair<Measure, const char*>> edit = {});

// The figures of one written body, as "Pruefung.json" lists them.
struct BodyOutputRecord {
  std::string label;                 // "datei"
  std::uint64_t coarse_triangles{};  // "grob_dreiecke": the 10 mm mesh
  double coarse_volume{};            // "grob_m3": that mesh's own volume
  double height_share{};             // "hoehenanteil"
  std::string key;                   // "id"
  std::optional<std::string> guide;  // "leitweg", null without one
  std::string sketch;                // "querschnitt"
  double volume{};                   // "volumen_m3": the solid's net volume, unmeshed
};
grundlage::json::Object to_json(const BodyOutputRecord& record);

// The four outputs of the stored body `key` as "<label>.svg|obj|csv|json" in `folder`, each written new and
// proven not to be replaced; the record of the body's figures.
grundlage::Result<BodyOutputRecord> write_body_outputs(const std::filesystem::path& folder,
                                                       const projekt::Book& model, const std::string& key,
                                                       const std::string& label, double height_share = 0.5);

struct TerraceBody {
  std::string body;    // the applied body's key
  std::string sketch;  // its cross-section drawing
};
// The terrace example applied as one step.
grundlage::Result<TerraceBody> add_example_terrace_body(app::EditorState& state);

// What replacing the drawing `key` by the circle of 0,825 m about (2,8, 10,5) would change; reads only.
grundlage::Result<profil::bearbeitung::ProfileChange> replace_terrace_profile_with_circle(
    const app::EditorState& state, const std::string& key);

struct BodyProjectCounts {
  std::size_t profiles{}, bodies{}, faces{};
};
// The scene faces of the bodies: more than 40, all on the active storey, none on the storey above.
grundlage::Result<BodyProjectCounts> project_body_summary(const projekt::Book& model);

// The profile editor opened on the change's drawing with the change's shape, reviewed there and left open
// when it finds the same consequences ("Änderungsfolgen abweichend." otherwise).
std::optional<std::string> open_changed_profile(app::EditorState& state, studio::Shell& shell,
                                                const std::string& key,
                                                const profil::bearbeitung::ProfileChange& change);

// The window tour's stations 83 … 90 of the body tool, prepared on the sample house: the body window with
// an example, its section, an order proposal or a prepared change (83 … 88); the three examples applied and
// the profile editor showing a shared profile's consequences (89) or the 3D view (90). A sentence on failure.
std::optional<std::string> show_profile_body_window_view(app::EditorState& state, studio::Shell& shell,
                                                         int station);

}  // namespace ortval::profilbau
