#pragma once
// Scripted runs of the program's main window for window tests: steps that act once they are reached and
// say when the run may go on, with keys, clicks and the window manager's close sent through the X server.
// Include it last: it brings Xlib's macros.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/main/entry.hpp"
// Last: Xlib's macros.
#include "Plattform/tests/support/x_events.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::fixtures {

// Asked each frame, with the editor state and the program's shell record the window draws, until it says the
// run may go on; a step that needs only the state leaves the record out.
class Step {
 public:
  Step() = default;
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, Step> &&
           std::invocable<F&, app::EditorState&, studio::Shell&>) Step(F f)
      : run_(std::move(f)) {}
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, Step> &&
           !std::invocable<F&, app::EditorState&, studio::Shell&> && std::invocable<F&, app::EditorState&>)
      Step(F f)
      : run_([f = std::move(f)](app::EditorState& s, studio::Shell&) mutable { return f(s); }) {}
  bool operator()(app::EditorState& s, studio::Shell& shell) const { return run_(s, shell); }
  explicit operator bool() const { return bool(run_); }

 private:
  std::function<bool(app::EditorState&, studio::Shell&)> run_;
};

// A step that never finishes ends the run after a frame budget, so that a fault fails the test instead of
// hanging it.
struct Script {
  std::vector<Step> steps;
  std::size_t at = 0;
  int idle = 0;
  std::string stuck;
  bool ran_out = false;  // every step finished, and the script closed the window
  // The script's own close asks nothing about what is still open: the run checks something else.
  bool close_without_asking = false;
  bool run(const std::vector<std::string>& args) {
    fensterprobe::set_process_arguments(args);
    auto ok = main::open_main_window([&](app::EditorState& s, studio::Shell& shell, int) {
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      const auto end = [&] {
        if (close_without_asking) s.session.closing = true;
        plattform::fenster::request_close();
      };
      if (at == steps.size()) {
        ran_out = true;
        return end();
      }
      if (++idle > 400) {
        stuck = "Schritt " + std::to_string(at) + " endet nicht";
        return end();
      }
      if (steps[at](s, shell)) ++at, idle = 0;
    });
    EXPECT_TRUE(ok) << (ok ? "" : ok.error().text);
    EXPECT_EQ(stuck, "");
    return ok && stuck.empty();
  }
};

// Some frames for the queued input to reach the editor.
inline Step frames(int n) {
  auto left = std::make_shared<int>(n);
  return [left](app::EditorState&) { return --*left <= 0; };
}
template <class F>
Step act(F f) {
  if constexpr (std::invocable<F&, app::EditorState&, studio::Shell&>)
    return [f](app::EditorState& s, studio::Shell& shell) mutable {
      f(s, shell);
      return true;
    };
  else
    return [f](app::EditorState& s) mutable {
      f(s);
      return true;
    };
}
template <class F>
Step until(F f) {
  return Step(std::move(f));
}

inline Step ctrl(char letter) {
  return act(
      [letter](app::EditorState&) { plattform::testing::Sender().tap(KeySym(letter | 0x20), ControlMask); });
}
inline Step key(KeySym k) {
  return act([k](app::EditorState&) { plattform::testing::Sender().tap(k); });
}
inline Step type(std::string text) {
  return act([text](app::EditorState&) { plattform::testing::Sender().type(text); });
}
inline void click(int x, int y) {
  plattform::testing::Sender x11;
  x11.motion(x, y);
  x11.button(true, x, y);
  x11.button(false, x, y);
}
// A click at the share (fx, fy) of the plan field.
inline Step click_at(double fx, double fy) {
  return act([fx, fy](app::EditorState& s) {
    const auto& r = s.view.last_field_rect.rect;
    click(int(r.min_x + (r.max_x - r.min_x) * fx), int(r.min_y + (r.max_y - r.min_y) * fy));
  });
}

// The toolkit's window of that name, or with an empty name the top pop-up; none unless drawn last frame.
inline ImGuiWindow* shown_window(const std::string& name) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* w = name.empty() ? (g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window)
                                : ImGui::FindWindowByName(name.c_str());
  return w && w->WasActive ? w : nullptr;
}

// Finds a control by its label as a user does, by pointing: the pointer goes through the X server along the
// window (along its first row of controls and across its middle; down its left part for a pop-up) until the
// toolkit reports the control with that label under it, and clicks it there.
// The label may depend on the state (a marker that the caption carries), so it is asked for in each frame.
inline Step click_control(std::string window, std::function<std::string(app::EditorState&)> label_of) {
  struct Sweep {
    int at = -1, wait = 0;
    float x = 0, y = 0;
  };
  auto sweep = std::make_shared<Sweep>();
  return [window, label_of, sweep](app::EditorState& s) {
    const std::string label = label_of(s);
    ImGuiWindow* w = shown_window(window);
    if (!w) return false;
    if (sweep->at >= 0) {
      const ImVec2 m = ImGui::GetIO().MousePos;
      if ((std::abs(m.x - sweep->x) > 0.5f || std::abs(m.y - sweep->y) > 0.5f) && ++sweep->wait < 4)
        return false;
      if (ImGui::GetCurrentContext()->HoveredId == w->GetID(label.c_str())) {
        click(int(sweep->x), int(sweep->y));
        return true;
      }
    }
    ++sweep->at;
    sweep->wait = 0;
    if (window.empty()) {
      sweep->x = w->Pos.x + 30;
      sweep->y = w->Pos.y + 4 + 6.0f * float(sweep->at);
    } else {
      // Along the first row of controls, then across the middle.
      const int columns = std::max(1, int((w->Size.x - 8) / 14));
      const float first_row = w->Pos.y + w->WindowPadding.y + ImGui::GetFrameHeight() / 2;
      sweep->x = w->Pos.x + 4 + 14.0f * float(sweep->at % columns);
      sweep->y = sweep->at < columns ? first_row : w->Pos.y + w->Size.y / 2;
      if (sweep->at >= 2 * columns) return false;  // never found
    }
    if (sweep->x > w->Pos.x + w->Size.x || sweep->y > w->Pos.y + w->Size.y) return false;  // never found
    plattform::testing::Sender().motion(int(sweep->x), int(sweep->y));
    return false;
  };
}

inline Step click_control(std::string window, std::string label) {
  return click_control(std::move(window), [label](app::EditorState&) { return label; });
}

// The ID of a control in `window`, as the window's ID stack gives it: the label under the pushed scopes,
// each a text or a number.
struct ControlPath {
  std::vector<std::string> scopes;
  std::vector<int> numbers;  // a number scope stands where `scopes` holds an empty text
  std::string label;
  ImGuiID in(ImGuiWindow* w) const {
    ImGuiID seed = w->ID;
    std::size_t n = 0;
    for (const std::string& scope : scopes)
      seed = scope.empty() ? ImHashData(&numbers[n++], sizeof(int), seed) : ImHashStr(scope.c_str(), 0, seed);
    return ImHashStr(label.c_str(), 0, seed);
  }
};

// Finds a control anywhere in a window or its child windows (those whose name starts with `window`, which
// may name a child by the start of its name) by its label, where a sweep would take too long: the toolkit's
// keyboard focus is put on the label's ID, and once a window has drawn the control under that focus the
// pointer goes to the middle of its rectangle through the X server and clicks it there; with `click_it` false
// the step ends once the control is drawn, enabled or not. A control no window draws is never found.
inline Step press_control(std::string window, ControlPath path, bool click_it = true) {
  struct Aim {
    int stage = 0, wait = 0;
    std::size_t candidate = 0;
    ImGuiWindow* in = nullptr;
    ImVec2 at{};
  };
  auto aim = std::make_shared<Aim>();
  return [window, path, click_it, aim](app::EditorState&) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    if (aim->stage == 0) {
      std::vector<ImGuiWindow*> candidates;
      for (ImGuiWindow* w : g.Windows) {
        const std::string name = w->Name;
        if (w->WasActive && name.rfind(window, 0) == 0) candidates.push_back(w);
      }
      if (candidates.empty()) return false;
      aim->in = candidates[aim->candidate++ % candidates.size()];
      ImGui::SetFocusID(path.in(aim->in), aim->in);
      aim->stage = 1, aim->wait = 0;
      return false;
    }
    // The window is looked up again each frame: the toolkit may have dropped it since (a closed modal).
    ImGuiWindow* w = nullptr;
    for (ImGuiWindow* shown : g.Windows)
      if (shown == aim->in) w = shown;
    if (!w || !w->WasActive) return aim->stage = 0, false;
    const ImGuiID id = path.in(w);
    if (aim->stage == 1) {
      if (g.NavId != id || !g.NavIdIsAlive) {
        if (++aim->wait > 3) aim->stage = 0;
        return false;
      }
      if (!click_it) return true;
      const ImRect rect = ImGui::WindowRectRelToAbs(w, w->NavRectRel[0]);
      if (!w->InnerClipRect.Contains(rect)) {  // scrolled out of its window: brought in as a user would
        ImGui::ScrollToRect(w, rect, ImGuiScrollFlags_AlwaysCenterY);
        aim->wait = 0;
        return false;
      }
      aim->at = rect.GetCenter();
      plattform::testing::Sender().motion(int(aim->at.x), int(aim->at.y));
      aim->stage = 2, aim->wait = 0;
      return false;
    }
    if (g.HoveredId != id) {
      if (++aim->wait > 8) aim->stage = 0;
      return false;
    }
    click(int(aim->at.x), int(aim->at.y));
    return true;
  };
}
inline Step press_control(std::string window, std::string label, bool click_it = true) {
  return press_control(std::move(window), ControlPath{{}, {}, std::move(label)}, click_it);
}
// Ends once the window draws the control with that label.
inline Step control_drawn(std::string window, std::string label) {
  return press_control(std::move(window), ControlPath{{}, {}, std::move(label)}, false);
}

}  // namespace ortval::fixtures
