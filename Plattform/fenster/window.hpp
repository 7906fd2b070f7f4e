#pragma once
// The window shell: one GLFW window with an OpenGL 3.3 core context and Dear ImGui on it, running its
// event loop on the calling thread until the window closes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/gpu/adapter.hpp"

struct ImGuiContext;

namespace plattform::fenster {

struct WindowOptions {
  std::string title;
  std::optional<bild::Image> icon;
  int width = 1440, height = 900;  // inner size, points
  int min_width = 720, min_height = 620;
  bool unattended = false;       // placed off screen at (-8192, 0), neither focused on show nor raised
  bool auto_iconify = true;      // the further attribute set explicitly
  bool opengl_renderer = false;  // asked for with --cpu; both renderers are OpenGL here
  // Set: a window without a GL context whose frames this function paints on the processor, from the
  // toolkit's draw data at the given framebuffer size into RGBA rows from the top; each frame is copied to
  // the X11 window. The font atlas then has the texture id 1.
  std::function<std::vector<std::uint8_t>(int width, int height)> software_frame;
};

// What the application object sees when it is created.
struct CreationContext {
  ImGuiContext* gui{};
  std::optional<gpu::AdapterInfo> gpu;  // absent without a GPU render state
};

class App {
 public:
  virtual ~App() = default;
  virtual void update(ImGuiContext* gui) = 0;
  // Called after the frame has been rendered and before it is shown.
  virtual void after_render() {}
  // Asked outside a frame when the window manager closes the window; false keeps it open and draws a frame
  // at once, where the application can ask the user. request_close() closes without asking.
  virtual bool allow_close() { return true; }
};

using Creator = std::function<grundlage::Result<std::unique_ptr<App>>(const CreationContext&)>;

// Returns when the window has closed; a message when the window or its context could not be started or
// the creator refused, or when a software frame could not be shown.
grundlage::Result<void> run_native_window(const WindowOptions& options, const Creator& create);

// Calls for the running window, UI thread only; they do nothing without one.
void request_repaint_after(std::chrono::duration<double> delay);
// Counts the repaint requests made in this process, with or without a window: a headless frame's test sees
// whether the frame asked for the next one.
std::uint64_t repaint_requests();
void request_close();
// Counts the windows opened in this process; objects of the GPU context belong to one of them.
std::uint64_t window_serial();
// Counts the frames drawn in this process, by any window; from any thread. An idle window draws none: a frame
// follows input, a wake, a requested repaint, or the toolkit settling (a window measuring itself, a scroll, a
// blinking text cursor).
std::uint64_t frames_drawn();
// From any thread: the running window draws its next frame soon; nothing without one.
void wake_from_any_thread();
void request_inner_size(int width, int height);
// During a frame: the pointer shows a crosshair until a frame no longer asks for it.
void show_crosshair_cursor();
// Key codes of the window layer that the toolkit has no name for.
inline constexpr int key_f8 = 297;

// Input as the windowing system would deliver it, for unattended runs and tests that drive the editor:
// the pointer moves to (x, y) in points of the window, and a primary press is seen by the next frame
// and released in the frame after it. A key tap is the same for a key of the window layer (GLFW codes;
// letters are their upper-case character codes) with its modifier bits; it types no character.
void move_pointer(double x, double y);
void press_primary();
void tap_key(int key, int mods = 0);
// The paths of files dropped on the window since the last call, in order.
std::vector<std::string> take_dropped_files();
// The frame just rendered, read back from the back buffer (the software window's painted frame).
std::optional<bild::Image> capture_framebuffer();
// The screenshot command: the next frame is read back once it is rendered, and handed out once by
// take_screenshot in a later frame; none before it has arrived.
void request_screenshot();
std::optional<bild::Image> take_screenshot();

}  // namespace plattform::fenster
