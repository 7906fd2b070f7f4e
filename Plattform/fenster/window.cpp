#include "Plattform/fenster/window.hpp"
#include "Plattform/fenster/density.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "Grundlage/jobs/wake.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Plattform/fenster/resident_gl_driver.hpp"
#include "Plattform/fenster/x11_frame.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/input_queue.hpp"

namespace plattform::fenster {

static_assert(key_f8 == GLFW_KEY_F8);
namespace {

GLFWwindow* current_window = nullptr;
// Whether GLFW is between init and terminate, for wakes from worker threads.
std::mutex wake_mutex;
bool glfw_running = false;
std::uint64_t serial = 0;
std::atomic<std::uint64_t> frames{0};  // read by test threads
std::atomic<std::uint64_t> repaints{0};
App* current_app = nullptr;
double repaint_at = 0;  // glfwGetTime() of the earliest requested repaint, 0 for none
bool close_refused = false;
gui::InputQueue input;
std::vector<std::string> dropped_files;
// The software window's last painted frame, as copied to the window (BGRA) or as painted (RGBA).
bool software_mode = false;
bild::Image software_image;
bool software_image_bgra = false;
// The toolkit has no crosshair cursor: asked for during a frame, GLFW's is set after it, and the backend
// keeps its hands off the cursor until a frame no longer asks.
bool crosshair_asked = false, crosshair_shown = false;
GLFWcursor* crosshair_cursor = nullptr;
bool screenshot_asked = false;
std::optional<bild::Image> screenshot;
// The window's own pixel density, 0 for the windowing system's; the backend sets the display size and
// scale from the windowing system each frame, so they are set again after it. Pointer positions from the
// windowing system are turned into points with the scale of the latest frame.
float own_density = 0;
PointScale pointer_scale;

PointScale current_point_scale(GLFWwindow* window) {
  if (own_density <= 0) return {};
  int w = 0, h = 0, fw = 0, fh = 0;
  glfwGetWindowSize(window, &w, &h);
  glfwGetFramebufferSize(window, &fw, &fh);
  return points_per_screen_unit(w, h, fw, fh, own_density);
}

// After the backend's new frame and before the queue's input, which the pointer's scale already went into.
void apply_own_density(GLFWwindow* window) {
  pointer_scale = current_point_scale(window);
  if (own_density <= 0) return;
  ImGuiIO& io = ImGui::GetIO();
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window, &fw, &fh);
  io.DisplaySize = ImVec2(float(fw) / own_density, float(fh) / own_density);
  io.DisplayFramebufferScale = ImVec2(own_density, own_density);
  if (io.MousePos.x != -FLT_MAX && io.MousePos.y != -FLT_MAX)
    io.MousePos = ImVec2(io.MousePos.x * pointer_scale.x, io.MousePos.y * pointer_scale.y);
}

void settle_cursor(GLFWwindow* window) {
  ImGuiIO& io = ImGui::GetIO();
  if (crosshair_asked) {
    if (!crosshair_cursor) crosshair_cursor = glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR);
    if (crosshair_cursor) {
      glfwSetCursor(window, crosshair_cursor);
      io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
      crosshair_shown = true;
    }
  } else if (crosshair_shown) {
    io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    crosshair_shown = false;
  }
  crosshair_asked = false;
}

void swap_red_blue(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

std::string glfw_error_text() {
  const char* text = nullptr;
  glfwGetError(&text);
  return text ? text : "GLFW-Fehler";
}

// Seconds until the toolkit's picture changes by itself, none when it is at rest. Immediate mode needs
// further frames after the one that saw a change: a window that appears measures itself hidden first and
// sizes itself over the next frames, a scroll or keyboard focus asked for takes effect in the next frame,
// a modal window dims what lies behind it over a few frames, and an active text field blinks its cursor
// (visible 0.8 s of every 1.2 s).
std::optional<double> toolkit_settles_in() {
  const ImGuiContext& g = *GImGui;
  if (g.NavMoveSubmitted || g.NavMoveForwardToNextFrame || g.NavInitRequest || g.NavNextActivateId != 0)
    return 0.0;
  for (const ImGuiWindow* w : g.Windows) {
    if (!w->Active) continue;
    if (w->Hidden || w->HiddenFramesCanSkipItems > 0 || w->HiddenFramesCannotSkipItems > 0 ||
        w->HiddenFramesForRenderOnly > 0 || w->AutoFitFramesX > 0 || w->AutoFitFramesY > 0 ||
        w->ScrollTarget.x != FLT_MAX || w->ScrollTarget.y != FLT_MAX)
      return 0.0;
  }
  if (g.DimBgRatio < 1 && ImGui::GetTopMostPopupModal()) return 1.0 / 60;
  if (g.ActiveId != 0 && g.InputTextState.ID == g.ActiveId && g.IO.ConfigInputTextCursorBlink) {
    const float anim = g.InputTextState.CursorAnim;
    if (anim <= 0) return double(-anim) + 0.8;
    const double phase = std::fmod(double(anim), 1.2);
    return (phase <= 0.8 ? 0.8 - phase : 1.2 - phase) + 0.01;
  }
  return std::nullopt;
}

// Pasted text loses the direction overrides the character queue drops from typed text.
const char* (*backend_clipboard)(void*) = nullptr;
const char* clipboard_without_bidi_controls(void* user) {
  static std::string text;
  const char* raw = backend_clipboard ? backend_clipboard(user) : nullptr;
  if (!raw) return nullptr;
  text = grundlage::text::without_bidi_controls(raw);
  return text.c_str();
}

// Input goes through the queue rather than the toolkit's backend, which would fold a press and release
// between two frames into no change; the backend keeps the cursor shapes, clipboard and display size.
void install_callbacks(GLFWwindow* window) {
  // Shortcuts go by the character on the key, as the layout gives it, not by the key's place.
  glfwSetKeyCallback(window, [](GLFWwindow*, int key, int scancode, int action, int mods) {
    input.key(gui::key_by_character(key, glfwGetKeyName(key, scancode)), action, mods);
  });
  glfwSetCharCallback(window, [](GLFWwindow*, unsigned int c) { input.character(c); });
  glfwSetMouseButtonCallback(window, [](GLFWwindow*, int button, int action, int mods) {
    input.mouse_button(button, action, mods);
  });
  glfwSetCursorPosCallback(window, [](GLFWwindow*, double x, double y) {
    input.pointer(x * pointer_scale.x, y * pointer_scale.y);
  });
  glfwSetScrollCallback(window, [](GLFWwindow*, double dx, double dy) { input.scroll(dx, dy); });
  glfwSetWindowFocusCallback(window, [](GLFWwindow*, int focused) { input.focus(focused != 0); });
  glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
    ImGui_ImplGlfw_CursorEnterCallback(w, entered);
    // A pointer back where it left gets no position of its own: without one every click would miss.
    if (entered)
      input.pointer_entered();
    else
      input.pointer_left();
  });
  glfwSetDropCallback(window, [](GLFWwindow*, int count, const char** paths) {
    for (int i = 0; i < count; ++i)
      if (paths[i]) dropped_files.emplace_back(paths[i]);
  });
  glfwSetMonitorCallback(ImGui_ImplGlfw_MonitorCallback);
  // The window manager's close asks the application; request_close() sets the flag without coming here.
  glfwSetWindowCloseCallback(window, [](GLFWwindow* w) {
    if (current_app && !current_app->allow_close()) {
      glfwSetWindowShouldClose(w, GLFW_FALSE);
      close_refused = true;
    }
  });
  if (glfwGetWindowAttrib(window, GLFW_HOVERED)) {
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    input.pointer(x, y);
  }
}

}  // namespace

void request_repaint_after(std::chrono::duration<double> delay) {
  repaints.fetch_add(1, std::memory_order_relaxed);
  if (!current_window) return;
  double at = glfwGetTime() + std::max(0.0, delay.count());
  if (repaint_at == 0 || at < repaint_at) repaint_at = at;
}

std::uint64_t window_serial() {
  return serial;
}

std::uint64_t frames_drawn() {
  return frames.load();
}

std::uint64_t repaint_requests() {
  return repaints.load(std::memory_order_relaxed);
}

void show_crosshair_cursor() {
  if (current_window) crosshair_asked = true;
}

std::vector<std::string> take_dropped_files() {
  return std::exchange(dropped_files, {});
}

void wake_from_any_thread() {
  // The one GLFW call made for any thread; without a window there is nothing to wake.
  std::lock_guard lock(wake_mutex);
  if (glfw_running) glfwPostEmptyEvent();
}

void move_pointer(double x, double y) {
  if (current_window) input.pointer(x, y);
}

void press_primary() {
  if (!current_window) return;
  input.mouse_button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
  input.mouse_button(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
}

void tap_key(int key, int mods) {
  if (!current_window) return;
  input.key(key, GLFW_PRESS, mods);
  input.key(key, GLFW_RELEASE, mods);
}

void request_close() {
  if (current_window) glfwSetWindowShouldClose(current_window, GLFW_TRUE);
}

void request_inner_size(int width, int height) {
  if (!current_window) return;
  const PointScale s = current_point_scale(current_window);
  // Within what a window can measure, whatever the density.
  auto units = [](double v) { return int(std::clamp(std::round(v), 1.0, 32767.0)); };
  glfwSetWindowSize(current_window, units(width / s.x), units(height / s.y));
}

void set_pixel_density(float density) {
  if (!current_window) return;
  own_density = std::isfinite(density) && density > 0 ? density : 0;
  pointer_scale = current_point_scale(current_window);
}

PointScale points_per_screen_unit(int window_width, int window_height, int framebuffer_width,
                                  int framebuffer_height, float density) {
  if (!std::isfinite(density) || density <= 0) return {};
  auto axis = [density](int window, int framebuffer) {
    return window > 0 && framebuffer > 0 ? float(framebuffer) / (float(window) * density) : 1.0f / density;
  };
  return {axis(window_width, framebuffer_width), axis(window_height, framebuffer_height)};
}

std::optional<bild::Image> capture_framebuffer() {
  if (!current_window) return std::nullopt;
  if (software_mode) {
    if (software_image.rgba.empty()) return std::nullopt;
    bild::Image copy = software_image;
    if (software_image_bgra) swap_red_blue(copy.rgba);
    return copy;
  }
  int w = 0, h = 0;
  glfwGetFramebufferSize(current_window, &w, &h);
  if (w <= 0 || h <= 0) return std::nullopt;
  bild::Image image{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4)};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // OpenGL counts rows from the bottom.
  std::size_t row = std::size_t(w) * 4;
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(image.rgba.begin() + std::ptrdiff_t(y * row),
                     image.rgba.begin() + std::ptrdiff_t((y + 1) * row),
                     image.rgba.begin() + std::ptrdiff_t((h - 1 - y) * row));
  return image;
}

void request_screenshot() {
  screenshot_asked = true;
  screenshot.reset();
}

std::optional<bild::Image> take_screenshot() {
  return std::exchange(screenshot, std::nullopt);
}

namespace {

void keep_screenshot() {
  if (!screenshot_asked) return;
  screenshot_asked = false;
  screenshot = capture_framebuffer();
}

}  // namespace

grundlage::Result<void> run_native_window(const WindowOptions& options, const Creator& create) {
  keep_gl_driver_loaded();
  if (!glfwInit()) return grundlage::fail(glfw_error_text());
  const bool software = bool(options.software_frame);
  if (software) {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
  } else {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  }
  if (options.unattended) {
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
  }
  glfwWindowHint(GLFW_AUTO_ICONIFY, options.auto_iconify ? GLFW_TRUE : GLFW_FALSE);
  GLFWwindow* window =
      glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!window) {
    std::string text = glfw_error_text();
    glfwTerminate();
    return grundlage::fail(text);
  }
  glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (options.unattended) glfwSetWindowPos(window, -8192, 0);
  if (options.icon) {
    GLFWimage icon{
        options.icon->width, options.icon->height, const_cast<unsigned char*>(options.icon->rgba.data())};
    glfwSetWindowIcon(window, 1, &icon);
  }
  if (!software) {
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
  }
  current_window = window;
  software_mode = software;
  software_image = {};
  software_image_bgra = false;
  ++serial;
  {
    std::lock_guard lock(wake_mutex);
    glfw_running = true;
  }
  // A worker's result wakes the window, which otherwise sleeps until the next input.
  grundlage::set_result_wake(&wake_from_any_thread);

  IMGUI_CHECKVERSION();
  ImGuiContext* gui = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  auto finish = [&] {
    glfwSetMonitorCallback(nullptr);
    input = {};
    dropped_files.clear();
    close_refused = false;
    if (!software) ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    software_mode = false;
    software_image = {};
    crosshair_asked = crosshair_shown = false;
    crosshair_cursor = nullptr;  // glfwTerminate destroys it
    own_density = 0;
    pointer_scale = {};
    ImGui::DestroyContext(gui);
    current_window = nullptr;
    grundlage::set_result_wake(nullptr);
    {
      std::lock_guard lock(wake_mutex);
      glfw_running = false;
    }
    glfwDestroyWindow(window);
    glfwTerminate();
  };
  if (software) {
    ImGui_ImplGlfw_InitForOther(window, false);
  } else {
    ImGui_ImplGlfw_InitForOpenGL(window, false);
  }
  install_callbacks(window);
  backend_clipboard = ImGui::GetIO().GetClipboardTextFn;
  ImGui::GetIO().GetClipboardTextFn = clipboard_without_bidi_controls;
  if (!software) ImGui_ImplOpenGL3_Init("#version 330");
  if (auto f = gui::load_fonts(); !f) {
    finish();
    return std::unexpected(f.error());
  }
  if (software) {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int tw = 0, th = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &tw, &th);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t(1)));
  }

  CreationContext context{gui, {}};
  if (!software) context.gpu = gpu::read_adapter_info();
  auto app = create(context);
  if (!app) {
    finish();
    return std::unexpected(app.error());
  }
  current_app = app->get();
  std::optional<std::string> software_error;
  unsigned software_frames = 0;
  // Frames drawn in a row only because the toolkit was still settling; bounded, so that a state that never
  // settles cannot keep the processor busy.
  int settling_frames = 0;
  while (!glfwWindowShouldClose(window)) {
    if (!software) ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    apply_own_density(window);
    // After the backend, which polls pointer and buttons: the queue's state replaces what it read.
    bool took_input = input.deliver(ImGui::GetIO());
    ImGui::NewFrame();
    repaint_at = 0;
    (*app)->update(gui);
    settle_cursor(window);
    ImGui::Render();
    ++frames;
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    if (software) {
      // A minimised or empty window draws nothing.
      if (w > 0 && h > 0 && !glfwGetWindowAttrib(window, GLFW_ICONIFIED)) {
        if (double(w) * double(h) > 48'000'000.0) {
          software_error = "X11 · Fenstergröße / Dimensione finestra";
          break;
        }
        software_image = {w, h, options.software_frame(w, h)};
        software_image_bgra = false;
        if (software_image.rgba.size() != std::size_t(w) * std::size_t(h) * 4) {
          software_error = "X11 · Abmessungen / Dimensioni";
          break;
        }
        keep_screenshot();
        (*app)->after_render();
        swap_red_blue(software_image.rgba);
        software_image_bgra = true;
        if (auto failed = put_x11_frame(window, w, h, software_image.rgba)) {
          software_error = std::move(failed);
          break;
        }
        ++software_frames;
      }
    } else {
      glViewport(0, 0, w, h);
      glClearColor(0.45f, 0.55f, 0.60f, 1.0f);  // the toolkit's default clear colour
      glClear(GL_COLOR_BUFFER_BIT);
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
      keep_screenshot();
      (*app)->after_render();
      glfwSwapBuffers(window);
    }
    if (glfwWindowShouldClose(window)) break;
    // Immediate mode: draw at once while input is queued, once more after input and after a refused close
    // so that hover and the changed state settle, and while the toolkit settles. Otherwise the window
    // sleeps until an event, a wake from a worker or the earliest requested repaint; with none it sleeps
    // without a timeout.
    std::optional<double> settles = toolkit_settles_in();
    if (settles && *settles <= 0 && settling_frames >= 8) settles.reset();
    if (took_input || !input.empty() || close_refused) {
      close_refused = false;
      settling_frames = 0;
      glfwPollEvents();
      continue;
    }
    if (settles && *settles <= 0) {
      ++settling_frames;
      glfwPollEvents();
      continue;
    }
    settling_frames = 0;
    std::optional<double> wait;
    if (repaint_at > 0) wait = std::max(0.0, repaint_at - glfwGetTime());
    if (settles) wait = wait ? std::min(*wait, *settles) : *settles;
    // Painting on the processor: the first frames 32 ms apart while the window comes up, later at least
    // 10 ms apart.
    if (software) wait = software_frames < 5 ? 0.032 : wait ? std::max(*wait, 0.010) : wait;
    if (!wait) {
      glfwWaitEvents();
    } else if (*wait <= 0) {
      glfwPollEvents();
    } else {
      glfwWaitEventsTimeout(*wait);
    }
  }
  current_app = nullptr;
  app->reset();
  finish();
  if (software_error) return grundlage::fail(*software_error);
  return {};
}

}  // namespace plattform::fenster
