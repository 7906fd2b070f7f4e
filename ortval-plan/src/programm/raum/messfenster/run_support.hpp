#pragma once
// Small pieces every GPU run step uses: durations in milliseconds, numbers that are null when not finite,
// the 3D pane's rectangle, the window's run size and the one state of each run per GUI context.
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/json/value.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::raum::messfenster {

// The identifier the runs' states are kept under in each GUI context.
inline constexpr std::string_view run_state_identifier = "ORTVAL.plan/GPU-01/Prüflauf";

// A run's state per GUI context, under the runs' identifier and keyed by the state's type (one slot table
// per type): the frame that steps a run knows only its context.
template <class Run>
class RunSlots {
 public:
  void store(ImGuiContext* gui, std::shared_ptr<Run> run) { slots_[key(gui)] = std::move(run); }
  std::shared_ptr<Run> load(ImGuiContext* gui) const {
    const auto it = slots_.find(key(gui));
    return it == slots_.end() ? nullptr : it->second;
  }

 private:
  using Key = std::pair<ImGuiContext*, ImGuiID>;
  static Key key(ImGuiContext* gui) {
    return {gui, ImHashStr(run_state_identifier.data(), run_state_identifier.size())};
  }
  std::map<Key, std::shared_ptr<Run>> slots_;
};

inline double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The runs' time limits count whole seconds, so a limit of 280 still holds at 280.9 s.
inline std::int64_t whole_seconds_between(std::chrono::steady_clock::time_point a,
                                          std::chrono::steady_clock::time_point b) {
  return std::chrono::duration_cast<std::chrono::seconds>(b - a).count();
}

inline grundlage::json::Value finite_number(double v) {
  return std::isfinite(v) ? grundlage::json::Value(v) : grundlage::json::Value(nullptr);
}

// A measured figure in a run's message: the shortest digits that give it back, never in exponent form.
inline std::string plain_decimal(float v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

// The rectangle in points in which the editor drew the plan field, and with it the 3D pane.
inline std::array<float, 4> pane_rect(const app::EditorView& s) {
  const app::Rect& r = s.last_field_rect.rect;
  return {r.min_x, r.min_y, r.max_x, r.max_y};
}

// The drawing items over all storeys; the active storey counts with its working list.
inline std::uint64_t count_drawing_items(const app::Document& s) {
  if (!s.model.house) return s.items.size();
  std::uint64_t n = 0;
  for (std::size_t k = 0; k < s.model.house->levels.size(); ++k)
    if (const gebaeude::Items* items = gebaeude::storey_items_of(*s.model.house, s.items, k))
      n += items->size();
  return n;
}

inline float pixels_per_point() {
  const float p = ImGui::GetIO().DisplayFramebufferScale.x;
  return p > 0 ? p : 1.0f;
}

// True when the window measures 1920 × 1200 pixels; otherwise asks for that size.
inline bool window_has_run_size() {
  const ImGuiIO& io = ImGui::GetIO();
  const float p = pixels_per_point();
  if (std::lround(io.DisplaySize.x * p) == 1920 && std::lround(io.DisplaySize.y * p) == 1200) return true;
  plattform::fenster::request_inner_size(int(std::lround(1920 / p)), int(std::lround(1200 / p)));
  return false;
}

}  // namespace ortval::raum::messfenster
