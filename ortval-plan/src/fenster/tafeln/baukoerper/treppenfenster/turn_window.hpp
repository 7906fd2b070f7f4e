#pragma once
// The window of one landing stair: its state, the stored stair or a new one it opens on, what each frame
// derives (trial volumes, stair body, headroom clash, status line), the variants made from the edited
// stair or from the local model's measures, and the window body with its requests to the editor.
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/baukoerper/turn.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/variant_order.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/headroom.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::baukoerper {

struct TurnWindow {
  std::optional<Turn> stored;  // none while a new stair is made
  Turn edited;
  Turn opened;  // the edited stair as the window opened, for telling a changed draft
  std::string order;
  std::vector<Turn> variants;
  std::string message;
  Turn snapshot;  // the edited stair when the running variant order started
  std::optional<VariantJob> job;
  bool example = false;  // the stair between two new free slabs
  bool remove = false;   // removal of the stored stair requested
};

inline constexpr const char* turn_pending_refusal = "Bitte die Vorschau übernehmen oder verwerfen.";

// The first stored stair; else a new one on the highest free slab above 0.5 m; else (or asked for) the
// example between two new slabs appended to `working`.
TurnWindow open_turn_window(Volumes& working, const gebaeude::Items& items, const projekt::Book& model,
                            bool example);

// Stored and edited copies of `turn`, everything else as on opening.
void open_stored_turn(TurnWindow& window, const Turn& turn);
// `turn` as a new stair: nothing stored, everything else as on opening.
void open_new_turn(TurnWindow& window, const Turn& turn);

// The base volumes with the edited stair placed, or without the stored one while removal is asked.
grundlage::Result<Volumes> apply_multi_flight_stair(const TurnWindow& window, const Volumes& base);

// What one frame shows: trial volumes, stair body, clash, the first error, the status line.
struct TurnFrame {
  grundlage::Result<Volumes> trial;
  grundlage::Result<TurnBody> body;
  std::optional<HeadroomClash> clash;
  std::optional<std::string> status;  // the first error of the trial, the volume check or the resolution
  std::string line;                   // the status line's text
  bool line_warning = false;
};
TurnFrame derive_turn_frame(const TurnWindow& window, const Volumes& base, const projekt::Book& model);

// Four variants of the edited stair (L, L mirrored, U, U mirrored), or those the measures ask for.
std::optional<std::string> make_turn_variants(TurnWindow& window,
                                              const std::optional<agent::TurnMeasures>& measures);

// "L rechts  ·  18 × 265 mm", with "  !" when its test failed.
std::string turn_variant_label(const Turn& variant, bool failed);

// The first error of placing the variant and checking the result, or none.
std::optional<std::string> test_turn_variant(const Turn& variant, const Volumes& base,
                                             const projekt::Book& model);

// Takes a finished variant order; the answer counts only while the edited stair is the snapshot.
void poll_turn_variant_order(TurnWindow& window);

// The window's content width on a screen this wide: clamp(screen − 72, 790, 1170).
float turn_window_width(float screen_width);

// A variant order runs, removal is asked, nothing is stored, or the edited stair differs from the stored.
bool turn_pending(const TurnWindow& window);
bool turn_adopt_enabled(const TurnWindow& window, bool status_empty);

// The window's requests to the editor frame in one frame.
struct TurnWindowRequests {
  bool adopt = false, discard = false, close = false;
};

// The plan ("GRUNDRISS") and unfolding ("ABWICKLUNG  ·  BEWEGUNGSRAUM") of the edited stair, or in 14 points
// red the error that kept its body from being built; a point picked in the plan becomes the stair's pivot.
void plan_view_cell(TurnWindow& window, const Volumes& base, const TurnFrame& frame, float height);
// The left column: the child "mehrlauf_vorschau" around the plan view cell.
void show_turn_preview_column(TurnWindow& window, const Volumes& base, const TurnFrame& frame, float width,
                              float height);
// The right column, 334 points wide: the shared scroll area "mehrlauf_optionen" with the edited stair's
// fields.
void show_turn_options_column(TurnWindow& window, const Volumes& base, const projekt::Book& model,
                              float height);

// "Varianten berechnen", the order text, and "Agent fragen" or, while the order runs, "Abbrechen".
void show_variant_order_controls(TurnWindow& window, const grundlage::Result<TurnBody>& body,
                                 const lokal::SharedLocalModelService& service, bool busy);
// "Agent fragen" is offered: no order runs, the order is not blank, the body was built, no removal asked.
bool variant_order_startable(const TurnWindow& window, const grundlage::Result<TurnBody>& body);
// A click on "Agent fragen"; refused with a message while another local-model order runs.
void start_variant_order(TurnWindow& window, const grundlage::Result<TurnBody>& body,
                         const lokal::SharedLocalModelService& service, bool busy);

// The note and the buttons "Schließen"/"Verwerfen" and "Übernehmen"/"Entfernen"; their clicks as requests.
TurnWindowRequests show_turn_window_footer(TurnWindow& window, bool status_empty);

// The window body for one frame; `busy` tells that another local-model order runs.
TurnWindowRequests show_turn_window(TurnWindow& window, const Volumes& base, const projekt::Book& model,
                                    const lokal::SharedLocalModelService& service, bool busy);

// A close request: true when the window may close, else the refusal is the message.
bool request_turn_close(TurnWindow& window);

}  // namespace ortval::baukoerper
