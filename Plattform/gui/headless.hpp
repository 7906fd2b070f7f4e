#pragma once
// A GUI context without a window or renderer: a display size, the font atlas built on the CPU, and frames
// stepped by the caller. Tests and benchmarks drive editor frames through it.
#include <chrono>

struct ImGuiContext;

namespace plattform::gui {

class HeadlessGui {
 public:
  // Creates and makes current a context of the given display size in points, with the editor's fonts.
  HeadlessGui(float width, float height);
  ~HeadlessGui();
  HeadlessGui(const HeadlessGui&) = delete;
  HeadlessGui& operator=(const HeadlessGui&) = delete;

  ImGuiContext* context() const { return context_; }
  bool fonts_loaded() const { return fonts_loaded_; }

  // Opens a frame that advances the GUI clock by `step`; end_frame renders the draw lists without
  // drawing them.
  void begin_frame(std::chrono::duration<double> step = std::chrono::milliseconds(16));
  void end_frame();

 private:
  ImGuiContext* context_{};
  bool fonts_loaded_{};
};

}  // namespace plattform::gui
