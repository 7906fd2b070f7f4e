#pragma once
// The earthworks window "Abtrag und Auftrag" as a record: the inputs it edits on copies of the project's
// site, the recomputation after every edit, the actions that lead from loading a terrain over a typed
// order to the balance check, and the adoption of the checked site as one journal step.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"
#include "ortval-plan/src/zustand/editor/dictation.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::gelaende {

using Contours = std::vector<geometriekern::erdarbeit::Isoline>;

// The editable inputs, compared field by field with their state at opening.
struct EarthworksForm {
  std::array<std::string, 5> value_texts;  // x, y, z, sx, sy of the plane
  std::string interval_text;
  std::string datum_text;
  std::optional<Terrain> existing;
  std::optional<Terrain> target;
  std::optional<Trace> origin;
  bool lines{};
  bool design_3d{};
  bool show_land{};
  WorkDisplay display{WorkDisplay::earth};
  friend bool operator==(const EarthworksForm&, const EarthworksForm&) = default;
};

struct PreviewResult {
  EarthworksResult result;
  Contours contour_lines;
};

struct MapPoint {
  bool set{};
  double x{}, y{};
};

struct EarthworksWindow {
  std::string project_key;
  Site site_at_open;
  EarthworksForm form_at_open;
  EarthworksForm form;
  Contours contour_lines;
  std::string error_text, notice_text, result_error, order_text;
  std::optional<EarthworksResult> result;
  std::optional<Trace> proposal;
  std::optional<PreviewResult> proposal_result;
  std::optional<Site> checked_site;
  std::uint64_t journal_position{};
  std::array<float, 2> map_offset{};
  float map_zoom = 1.0f;
  bool check_shown{}, order_open{}, close_requested{}, edges_confirmed{}, show_mesh{}, show_previous{},
      listening{}, leave_notice{}, stale{};
  MapPoint hover_point, held_point;
};

inline constexpr const char* wedge_sample_source = "Keil · Bestand.csv";
inline constexpr const char* wedge_sample_text =
    "P;A;0;0;127.5\nP;B;12;0;130.5\nP;C;12;8;130.5\nP;D;0;8;127.5\nG;A;B;C;D\n";

// Texts and conversions of the input fields.
grundlage::Result<Grade> grade_from_texts(const std::array<std::string, 5>& texts);
std::array<std::string, 5> grade_to_texts(const Grade& grade);
grundlage::Result<double> interval_from_text(const EarthworksForm& form);
grundlage::Result<Target> design_from_form(const EarthworksForm& form);

EarthworksWindow open_earthworks_window(const app::Document& state);
// The editor's command: nothing while a window is open; else a new one, with a handed order submitted at
// once (its failure in the window's error line).
void open_earthworks_command(std::optional<EarthworksWindow>& open, const app::EditorState& state,
                             std::string_view order = {});
void refresh_earthworks(EarthworksWindow& w);

grundlage::Result<void> read_terrain_file(EarthworksWindow& w, bool target, const std::string& path);
void set_existing_terrain(EarthworksWindow& w, Terrain terrain);
void set_target_terrain(EarthworksWindow& w, Terrain terrain);
grundlage::Result<void> load_wedge_sample(EarthworksWindow& w);
// "Zum Planum": the target dropped, the map fitted again.
void drop_target_terrain(EarthworksWindow& w);
// "Einpassen": zoom 1, no offset, no held point, the check pane left.
void fit_earthworks_map(EarthworksWindow& w);

grundlage::Result<void> submit_earthworks_order(EarthworksWindow& w, std::string_view order);
grundlage::Result<void> accept_order_proposal(EarthworksWindow& w);
// The proposal dropped with its preview ("Verwerfen").
void discard_order_proposal(EarthworksWindow& w);
grundlage::Result<const EarthworksResult*> current_earthworks_result(const EarthworksWindow& w);

// The site that adopting the current form would install.
grundlage::Result<Site> build_checked_site(const EarthworksForm& form, const Site& site_at_open,
                                           const EarthworksResult& result);
// The window still belongs to the project as it is: same site, project, journal position, no open proposal,
// and no floor-plan order, local or with the outside account, that would bring one.
grundlage::Result<void> check_earthworks_current(const EarthworksWindow& w, const app::EditorState& state,
                                                 const app::WindowCalls& calls);
grundlage::Result<void> start_balance_check(EarthworksWindow& w, const app::EditorState& state,
                                            const app::WindowCalls& calls, bool removal);
// The larger uncovered area exceeds max(common, 1 m²) · 1e-8.
bool has_uncovered_edges(const Totals& totals);
bool check_needs_edge_confirmation(const EarthworksWindow& w);
grundlage::Result<void> adopt_earthworks(EarthworksWindow& w, app::EditorState& state,
                                         const app::WindowCalls& calls);

// "Diktieren": starts the editor's dictation for the order text; false while one runs.
bool start_earthworks_dictation(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls);
// A finished dictation replaces the order text (or its failure the error line) and ends the listening.
void deliver_earthworks_dictation(EarthworksWindow& w, const app::DictationMessage& result);
// Each frame, before the assistant panel: a listening window takes the editor's finished dictation.
void take_earthworks_dictation(std::optional<EarthworksWindow>& open, app::Session& state);

// "Abbrechen", "Schließen" and "Korrigieren": leaves the check or the order entry, closes, or asks first.
void step_back_earthworks_view(EarthworksWindow& w);
// Nothing edited since opening: the closing button reads "Schließen".
bool earthworks_unedited(const EarthworksWindow& w);

// The file text for `path` by its extension, written as a new file; the notice "Ausgegeben · {path}".
grundlage::Result<std::string> export_earthworks_files(const std::string& path, const Terrain& existing,
                                                       const Work& work, const EarthworksResult& result);
// "Ausgabe …": the result and the new site are checked before `ask` is asked for a file name (none:
// cancelled, nothing changes); the notice or the message lands in the window's lines.
void run_earthworks_output(EarthworksWindow& w, const std::function<std::optional<std::string>()>& ask);

// "Teilfläche ausprobieren" on the wedge: a partial level target over the wedge's middle.
grundlage::Result<void> try_sample_subarea(EarthworksWindow& w);

grundlage::json::Value write_trace_json(const Trace& trace);
grundlage::json::Value write_trace_json(const std::optional<Trace>& trace);

// The one status line under the map and its colour: 0 quiet, 1 body text, 2 teal, 3 warning.
struct StatusLine {
  std::string text;
  std::uint8_t tone{};
};
StatusLine earthworks_status_line(const EarthworksWindow& w);

}  // namespace ortval::gelaende
