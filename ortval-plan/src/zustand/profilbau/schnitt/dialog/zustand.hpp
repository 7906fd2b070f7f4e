#pragma once
// The private state of the window "Körper verschneiden" and the operations that guard it. The window works
// on its own copy of the model; nothing reaches the project until a reviewed link change is adopted as one
// journal step after it was built again on the current model and found identical.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/massauftrag.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"
#include "ortval-plan/src/modell/raum/werkstueck/werkstueck.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/journal/ausstattung/link_check.hpp"

namespace ortval::profilbau {

using OffsetTexts = std::array<std::string, 3>;  // x, y, z in millimetres as typed

// The reviewed change of a link: before and after, both evaluations, the markers it was built under.
using LinkChange = journal::LinkChangeCheck;

// The running local order: what it was started from, so that a late answer to an older state is dropped.
struct LinkOrderJob {
  grundlage::Job<LinkOrderResult> result;  // dropping it cancels the order
  profil::Link link;                       // built from the inputs at the start
  std::string task;
  std::chrono::steady_clock::time_point started;
};

// Requests that leave or replace the window's work.
struct LinkPageChange {
  enum class Kind : std::uint8_t { open_link, new_link, shaft_example, new_body, close };
  Kind kind{};
  std::string key;  // the stored link to open
  friend bool operator==(const LinkPageChange&, const LinkPageChange&) = default;
};

// The plan section the cut view last drew, kept until its content, height or target changes.
struct LinkPlanCut {
  std::uint8_t mode{};  // 1 plan section at z, 2 vertical section through the tool's axis
  std::uint8_t display{};
  double z{};
  std::size_t target{};
  std::vector<geometriekern::Profile> shown;  // the chosen content's rings at z
  std::vector<geometriekern::Profile> tool;   // the moved tool's rings at z; empty for the tool content
  std::string message;                        // instead of a drawing
  std::string caption;
  // Plan section: the tool's reference point unmoved and moved. Vertical section: the axis's lower and
  // upper end, heights upwards negated like the rings.
  std::optional<std::array<geometriekern::Point, 2>> marks{};
  struct Level {
    std::string storey;
    double bottom{}, top{};  // metres
  };
  std::vector<Level> levels{};  // vertical section: each target's height range, in target order
};

// The outside-model check of a host dialog: the approval it holds and the request in flight; the
// approval and the request it was recorded for.
using OutsideCheckPanel = konto::ReleaseState;
using OutsideApproval = konto::OrderRelease;
using OutsideRequest = lokal::AccountOrder;

// The cut view's choices (target, height, mode, content, camera, drag, shown edge) and the sections and
// scenes it keeps for them.
struct CutViewState {
  std::size_t selected_target{};
  std::optional<geometriekern::EdgeKey> chosen_edge;  // of the "Schnittkante" list
  std::optional<TrackedEdge> shown_edge;              // highlighted alone; none shows every target
  std::uint8_t display = 1;                           // 0 "Ausgangsform", 1 "Ergebnis", 2 "Werkzeug"
  std::uint8_t mode = 0;                              // 0 3D, 1 "Grundriss", 2 "Schnitt"
  double cut_fraction = 0.5;                          // of the selected target's height
  bool dragging{};                                    // the tool follows the pointer in a section
  std::optional<LinkPlanCut> plan_cut;                // dropped with every new evaluation
  double zoom = 1;
  float pan_x{}, pan_y{};             // pixels
  float yaw = -0.45f, pitch = 0.76f;  // the 3D view's orbit
  bool tool_trace{};  // "Werkzeugspur": the tool's section rings at the cut height over the 3D view
  double scale{};     // pixels per metre of the last drawing
  // The 3D scene of one content (and of the single target an edge is shown on), dropped with every new
  // evaluation; shared so that the preview stays copyable.
  struct Scene {
    std::uint8_t display{};
    std::optional<std::size_t> single;
    std::optional<raum::werkstueck::BodyPreview> preview;  // none: no material to show
  };
  std::shared_ptr<Scene> scene;
  // A drag on the canvas: where it started, the drawing's pixels per metre then and the offset then.
  struct Drag {
    float x{}, y{};
    double scale{};
    double x0{}, y0{};
  };
  std::optional<Drag> drag;
};

// What the cut view and the status line draw from: the link last evaluated and the view's state.
struct LinkPreview : CutViewState {
  std::optional<profil::Link> link;  // none: nothing to show
  std::optional<grundlage::Result<LinkResult>> evaluation;
};

struct LinkEditorState {
  projekt::Book model;  // copy of the editor's model at opening; never refreshed
  LinkPreview preview;  // of the link shown, for the cut view and the status line
  LinkPreview page;     // of the link built from the page's inputs, for its material and edge sections
  std::string target_filter;
  profil::Link link;  // the working link as the page describes it
  OffsetTexts offset_texts;
  profil::Link opening_link;
  OffsetTexts opening_texts;
  std::optional<LinkOrderJob> order_job;
  OutsideCheckPanel outside;  // the outside-model check: open with an approval, sent with a job
  std::optional<LinkChange> proposal;
  // Opening markers.
  std::uint64_t generation{};
  std::string project;
  std::optional<std::size_t> storey;  // none without a house
  std::string storey_token;
  std::string key;           // the stored link's key, or a fresh one for a new link
  journal::LinkForms added;  // sketches and bodies brought along (the example's), not yet in the model
  std::string task;
  std::string status;  // red
  std::string hint;    // petrol
  std::optional<profil::Order> pending_order;
  std::optional<LinkPageChange> pending_action;
  bool model_changed{};  // never cleared
  bool show_previous{};  // the comparison shows "Bisher" instead of "Vorschlag"
  bool order_stage{};
  bool narrow_page{};
  bool narrow{};
  bool dictation{};
  bool finished{};
  bool open_bodies_window{};
};

// ---- Inputs and guards ----

// The offset text of a stored component: times 1000, 8 decimals, trimmed, decimal comma.
std::string offset_text(double metres);
OffsetTexts format_offset_mm(const Offset& offset);

// A text still equal to its component's own text keeps the stored value bit for bit; any other is read
// anew (U+2212 and "," accepted) within ±1,000,000,000 mm.
grundlage::Result<profil::Link> build_link_from_inputs(const profil::Link& link, const OffsetTexts& texts);

bool link_dialog_still_valid(const LinkEditorState& editor, const app::EditorState& state);

// ---- Editor operations ----

grundlage::Result<LinkEditorState> open_link_editor(const app::EditorState& state,
                                                    const std::optional<std::string>& key, bool example);
grundlage::Result<void> remember_link_edge(LinkEditorState& editor, const geometriekern::EdgeKey& edge);
// The working link with the pending order applied; without one, the link built from the inputs.
grundlage::Result<profil::Link> build_working_link_with_order(const LinkEditorState& editor);
// The link the editor stands for now: the released one, the order's, the inputs' or the stored one,
// depending on the proposal and the comparison shown.
grundlage::Result<profil::Link> current_editor_link(const LinkEditorState& editor);
grundlage::Result<void> run_typed_order(LinkEditorState& editor);
grundlage::Result<void> accept_order_offset(LinkEditorState& editor, const profil::Order& order);
grundlage::Result<void> take_order_into_link(LinkEditorState& editor);
grundlage::Result<void> propose_link_change(LinkEditorState& editor, const app::EditorState& state,
                                            bool release);

// ---- Background work and adoption ----

// Starts the local order on a worker thread ("Lokale KI beauftragen"); a refusal is returned and nothing
// starts.
grundlage::Result<void> start_link_order_job(LinkEditorState& editor, const app::EditorState& state);
// Once per frame before the window is drawn. True while a job or a sent outside check is still at work: the
// window then asks for a repaint after 150 ms. `account` is the editor's account state, none without one.
bool poll_link_dialog(LinkEditorState& editor, app::EditorState& state,
                      const konto::AccountState* account = nullptr);
// Sets the job's cancel flag and forgets it.
void drop_link_order_job(LinkEditorState& editor);
// The frame's step before the assistant panel takes a dictation: the one this window started replaces the
// task text (at most 580 characters) with a note to check it, or, failed, ends in the status line.
void take_link_dictation(LinkEditorState& editor, app::Session& state);

// The request the outside-model check would send for the current order.
grundlage::Result<OutsideRequest> build_outside_check_request(const LinkEditorState& editor,
                                                              const app::EditorState& state);

bool outside_check_open(const LinkEditorState& editor);
// "ChatGPT-Freigabe prüfen": the approval of the current order for the account's chosen model.
grundlage::Result<void> start_outside_check(LinkEditorState& editor, const app::EditorState& state,
                                            const konto::AccountState& account);
// "Einmal senden": one request on a worker thread, after the approval is tested again.
grundlage::Result<void> send_outside_check(LinkEditorState& editor, const app::EditorState& state,
                                           const konto::AccountState& account);
// Cancels a sent request and drops the approval.
void reset_outside_check(LinkEditorState& editor);

// "Freigabe": the pending proposal into the model; on success the window is finished.
grundlage::Result<void> adopt_link_approval(LinkEditorState& editor, app::EditorState& state);
// The change built again on the editor's current model must equal the reviewed one; then one journal step.
grundlage::Result<void> commit_link_approval(const LinkChange& change, app::EditorState& state,
                                             const std::optional<profil::Link>& current);

// ---- Leaving the work ----

// Nothing would be lost: the inputs as opened, no sources, jobs, orders or proposals, dictation off, and
// no task text typed in the order stage.
bool link_editor_untouched(const LinkEditorState& editor);
// Performs the change at once when nothing would be lost, else keeps it as the pending action.
void request_link_page_change(LinkEditorState& editor, const app::EditorState& state, LinkPageChange change);
void perform_link_page_change(LinkEditorState& editor, const app::EditorState& state, LinkPageChange change);

}  // namespace ortval::profilbau
