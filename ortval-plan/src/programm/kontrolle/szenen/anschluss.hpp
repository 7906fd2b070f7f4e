#pragma once
// The junction assistant run ("--anschluss-ki"): one free-text order for window 21 through the window
// workshop, the model's proposal corrected by hand and stored, adopted as the marked details, the project
// copy read back and the adoption undone. It takes no pictures; its report "Architektur-KI.txt" and the copy
// "Architektur-KI.json" go into a fresh run folder below "Test/Anschluss".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/detail/note.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::kontrolle {

inline constexpr std::uint32_t junction_run_window = 21;
inline constexpr std::uint32_t junction_run_frame_limit = 2500;
inline constexpr const char* junction_run_order =
    "Ändere Überstand auf 60 mm, Neigung auf 6 Grad, Montagefuge auf 15 mm. Alle übrigen Werte beibehalten.";

// The hand correction always changes the value: 65 mm, or 68 mm when the model already proposed 65.
float hand_corrected_overhang(float proposed);

// `Some("…")` or `None`, as the run reports name the status line.
std::string notice_debug_text(const app::ProjectView& state);

// The report's first part: "F-21 · " request, "Modellvorschlag · " the proposed detail, "Grund · ",
// "Prüfung · ", each line ending in a line feed.
std::string junction_job_summary(std::uint32_t window, const detail_ui::DetailOrder& job);
// The second part: the overhang of the last note and its origin lines.
std::string junction_hand_part(const detail::Note& note);
inline constexpr const char* junction_run_closing =
    "Neu geöffnet und Rücknahme geprüft. Die Übernahme wurde nur im synthetischen Test automatisch "
    "bestätigt.\n";

// A model proposal the run can work on: answered by the model, without an error text.
bool is_valid_model_proposal(const detail_ui::DetailOrder& job);

// One frame of the run.
void run_junction_assistant(app::EditorState& state, studio::Shell& shell, CheckRunBlock& run,
                            const std::filesystem::path& base);

}  // namespace ortval::kontrolle
