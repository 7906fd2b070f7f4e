#pragma once
// The window tour: the editor driven unattended through its named stations, each prepared in one frame and
// captured as "<name>.png" after a few frames, at a fixed window size when a scale is given. The tour also
// covers its preparation before the first frame.
#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::fensterprobe {

struct TourStation {
  std::string_view name;
  bool waits_for_3d{};
  std::string_view group;  // empty: "-"
};
inline constexpr std::size_t tour_station_count = 141;
const std::array<TourStation, tour_station_count>& tour_stations();

// "--pruefab=<n>": the first argument of that form with an unsigned number (one leading "+" allowed);
// only 109, 118, 128 and 130 take effect.
std::optional<std::size_t> parse_start_station(const std::vector<std::string>& args);

struct TourState {
  std::filesystem::path folder;
  std::chrono::steady_clock::time_point started;
  std::size_t station = 0;
  unsigned frames_waited = 0;
  bool capture_pending = false;
  std::optional<MeasuringWindow> window;  // the wanted size and scale
  std::optional<std::size_t> start_station;
  std::mutex lock;
};

// What the tour asks of the window; the native window's calls by default (reading the 3D pane of `shell`),
// stand-ins in tests.
struct TourWindow {
  std::function<void()> close;
  std::function<void(std::chrono::milliseconds)> repaint_after;
  std::function<void()> request_screenshot;
  std::function<std::optional<plattform::bild::Image>()> take_screenshot;
  std::function<float()> pixel_density;
  std::function<void(float)> set_pixel_density;
  std::function<std::array<float, 2>()> inner_size;  // points
  std::function<void(int, int)> request_inner_size;
  std::function<bool(const app::EditorState&)> view_3d_current;
};
TourWindow native_tour_window(const studio::Shell& shell);

// How the tour ended when it ends the process: the exit code and the text of "Fehler.txt".
struct TourEnd {
  int exit_code{};
  std::string text;
};

// A station's preparation: nothing, or the failure text that ends the tour.
using StationPreparation =
    std::function<grundlage::Result<void>(app::EditorState&, studio::Shell&, std::size_t)>;
grundlage::Result<void> prepare_tour_station(app::EditorState& state, studio::Shell& shell,
                                             std::size_t station);

// One step; a TourEnd when the process is to end (time limit, failed preparation or capture).
inline constexpr std::chrono::seconds tour_time_limit{160};
std::optional<TourEnd> step_window_tour(
    TourState& tour, app::EditorState& state, studio::Shell& shell, const TourWindow& window,
    const StationPreparation& prepare = prepare_tour_station,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// "Test/Fenster/0.9.9/<width>[-<scale>]" below `base`.
std::filesystem::path tour_folder(const std::filesystem::path& base, const MeasuringWindow& window);
// Creates the folder, opens the start dialog without a notice and keeps a new tour state; the failure text
// "Bildbeleg · <error>" when the folder cannot be made. The default start plan is the creator's.
grundlage::Result<void> prepare_window_probe(app::EditorState& state, const app::WindowCalls& calls,
                                             const std::filesystem::path& base, const MeasuringWindow& window,
                                             const std::vector<std::string>& args);
// The tour state kept for the process; none without a tour.
std::shared_ptr<TourState> current_tour();
void set_current_tour(std::shared_ptr<TourState> tour);

}  // namespace ortval::fensterprobe
