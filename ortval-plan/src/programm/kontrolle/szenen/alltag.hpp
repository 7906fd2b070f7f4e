#pragma once
// The everyday run in two program starts. "--alltag-stopp" starts the window workshop on windows 20, 21
// and 24 (21 by hand, 20 and 24 through the local model), backs up the editor's work state while the model
// works on a window and closes the program with that job running. "--alltag" opens that backup from the
// work-state folder, checks every job's state, the project copy, the search, a wall junction and the switch
// to a new plan, with six pictures. Both starts share one run folder below "Test/Alltag": the first makes
// it, the second continues in the newest one whose "Alltag.txt" holds the first start's one line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/programm/kontrolle/lauf.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::kontrolle {

inline constexpr std::uint32_t everyday_hand_window = 21;
inline constexpr float everyday_hand_overhang_mm = 65.0f;
inline constexpr std::uint32_t everyday_frame_limit = 3000;
inline constexpr const char* everyday_junction_order =
    R"({"first":9,"second":8,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":1000})";

// "Lokales Modell bereit · F-<running> läuft · F-21 von Hand 65 mm · F-24 wartet" and a line feed.
std::string everyday_first_line(std::uint32_t running);
// "Neuer Prozess · F-20 <label> · F-21 <hand> mm · F-24 <label> · keine automatische Ausführung" and a line
// feed; the hand value in its shortest decimal form (65 shows as 65).
std::string everyday_second_line(std::string_view label_20, float hand_21, std::string_view label_24);
inline constexpr const char* everyday_third_line =
    "Projekt getrennt von Detailentwürfen gespeichert und erneut gelesen.\n";

// A text of exactly one line, ending in its line feed.
bool is_single_line(std::string_view text);
// The first start's run folder: the newest folder below `parent` (the highest number) whose "Alltag.txt"
// holds one line; none when there is none.
std::optional<std::filesystem::path> first_start_folder(const std::filesystem::path& parent);

// One frame of either start; `args` tell which.
void run_everyday(app::EditorState& state, studio::Shell& shell, CheckRunBlock& run,
                  const std::vector<std::string>& args, const std::filesystem::path& base);

}  // namespace ortval::kontrolle
