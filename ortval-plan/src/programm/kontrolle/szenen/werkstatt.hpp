#pragma once
// The workshop run ("--werkstatt-ki"): the services and window tools of the example house, one picture
// each, then the local model's window detail orders for windows 21 and 57 through the window workshop, and
// the whole adoption road: two valid proposals, adoption as one group, the notes, the project file read
// back, and undo. Pictures "Werkstatt-<n>-<name>.png" and the files "Werkstatt.json",
// "Werkstatt-Technik.csv", "Werkstatt.ifc", "Werkstatt-Ergebnis.json" and "Werkstatt.txt" go into a fresh
// run folder below "Test/Werkstatt".
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::kontrolle {

inline constexpr std::uint32_t workshop_run_window = 21;         // the series' opening and the hand decision
inline constexpr std::uint32_t workshop_run_element = 11;        // the wall the offset command takes
inline constexpr std::uint32_t workshop_run_second_window = 57;  // the upper storey's window above 21
inline constexpr std::array<std::string_view, 9> workshop_run_pictures = {
    "Grundriss", "Serie", "Versatz", "Elektro", "Luft", "IFC", "Auftrag", "Pruefung", "Detail"};

// The start project of the run: the example house as a new editor opens it, with its lights in the
// circuits E-01 and E-02 and its air outlets in the air system L-01 on both storeys, counted as saved.
void prepare_workshop_start(app::Document& state);

// "IFC (Körper, Dreiecke, übersprungen) = Some((b, t, s))" of the read reference model, or "= None".
std::string workshop_import_line(const std::optional<ifc::IfcModel>& model);
// "{window} · KI {true|false} · {proposed detail} · {reason} · {check} · Fehler {error}", one line per filed
// job (answered, failed or stored by hand), in ascending window id, each ending in a line feed.
std::string workshop_job_lines(const std::map<std::uint32_t, detail_ui::DetailOrder>& jobs);
// Every marked window has a filed job answered by the model, without an error, whose proposal still fits
// the plan.
bool two_valid_proposals(const std::set<std::uint32_t>& marked,
                         const std::map<std::uint32_t, detail_ui::DetailOrder>& jobs, const app::Items& items,
                         const projekt::Book& model);

struct WorkshopVerdict {
  bool two_valid = false;
  grundlage::Result<void> adoption;
  std::size_t notes{};
  bool json_matches = false;
  bool undo_matches = false;
};
// The five summary lines, each ending in a line feed; a refusal is written Err("…").
std::string workshop_summary_lines(const WorkshopVerdict& verdict);

// One frame of the run.
void run_workshop(app::EditorState& state, studio::Shell& shell, CheckRunBlock& run,
                  const std::vector<std::string>& args, const std::filesystem::path& base);

}  // namespace ortval::kontrolle
