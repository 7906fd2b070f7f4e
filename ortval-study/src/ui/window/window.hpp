#pragma once
// The study window on the window shell (GLFW, OpenGL 3.3 and the GUI toolkit, or with `--software` a window
// without a GL context whose frames are painted on the processor): the study frame every frame, and with a
// native probe file a picture of the window written as PNG after the first frames, after which
// the window closes by itself.
#include <functional>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/entry/start.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::software_window {

// The software window's frame of its own while nothing happens.
inline constexpr int idle_repaint_ms = 8000;

// Called after every frame's UI with the state, for tests that drive the window.
using FrameHook = std::function<void(study::StudyState&)>;

// What the window is started with: the study, the project file it came from, and a native probe's picture
// path when the window only takes its picture and closes.
struct StartRecord {
  records::Study study;
  std::optional<std::string> project_path;
  std::optional<std::string> probe;
  std::optional<std::string> project_digest;  // of the project file as the start read it
};

// Runs the window until it closes; the toolkit's failure to open it is the returned error.
grundlage::Result<void> open_study_window(records::Study study, std::optional<std::string> project_path,
                                          const entry::Options& options, const FrameHook& hook = {});

// The message box of a failed start in a small window of its own, painted on the processor, until the user
// closes it; nothing without a display. The hook runs after every frame, for tests.
void show_error_box(const std::string& text, const std::function<void()>& hook = {});

// The Dadoruv pilot's open-file dialog in a window of its own, for ".oplan" and ".json" plans: the chosen
// path, or none when the user cancelled or closed the window. The hook runs after every frame, for tests.
grundlage::Result<std::optional<std::string>> choose_pilot_plan(
    const std::function<void(study::FileChooser&)>& hook = {});

}  // namespace studie::software_window
