#include "ortval-study/src/ui/window/window.hpp"

#include <cstdlib>
#include <filesystem>
#include <span>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/texture.hpp"
#include "Plattform/zugang/zugang.hpp"
#include "imgui.h"
#include "ortval-study/src/ui/dialogs/file_chooser.hpp"
#include "ortval-study/src/ui/frame/error_box.hpp"
#include "ortval-study/src/ui/frame/frame.hpp"
#include "ortval-study/src/ui/probe/renderer.hpp"
#include "ortval-study/src/ui/style/brand.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::software_window {

namespace fenster = plattform::fenster;

namespace {

class StudyApp final : public fenster::App {
 public:
  StudyApp(study::StudyState state, std::optional<std::string> probe, bool software, const FrameHook& hook,
           std::optional<std::string>& probe_error)
      : state_(std::move(state)),
        probe_(std::move(probe)),
        software_(software),
        hook_(hook),
        probe_error_(probe_error) {
    // Without an accessibility bus the window runs as before.
    (void)plattform::zugang::connect(entry::app_id, [] { fenster::wake_from_any_thread(); });
  }
  ~StudyApp() override { plattform::zugang::disconnect(); }

  void update(ImGuiContext* gui) override { update_physics_frame(gui); }

  // One frame: the study frame, then with a native probe the pacing towards its picture and the close.
  void update_physics_frame(ImGuiContext* gui) {
    for (const std::string& id : plattform::zugang::take_requested_clicks()) {
      if (id.starts_with("nav"))
        ui::click_navigation_entry(state_, id);
      else
        ui::click_region_entry(id);
    }
    ui::show_study_frame(state_, gui);
    plattform::zugang::publish(state_.accessible_entries);
    if (hook_) hook_(state_);
    if (!probe_) {
      // Painted on the processor, the window also shows a frame of its own every 8 s when idle, and
      // follows a running calculation at 32 ms; a sooner repaint the frame asked for still wins.
      if (software_) {
        using std::chrono::milliseconds;
        fenster::request_repaint_after(state_.run ? milliseconds(32) : milliseconds(idle_repaint_ms));
      }
      return;
    }
    ++frames_;
    if (frames_ >= 181 || done_) return fenster::request_close();
    fenster::request_repaint_after(std::chrono::milliseconds(32));
  }

  // The picture is the back buffer just rendered: the window's content as the user sees it.
  void after_render() override {
    if (!probe_ || done_ || (frames_ != 4 && frames_ != 30)) return;
    auto image = fenster::capture_framebuffer();
    if (!image) return;
    done_ = true;
    if (software_) {
      // The software window's failed picture ends its run, and the start fails with it.
      const std::string name = std::filesystem::path(*probe_).filename().string();
      if (name.empty() || !grundlage::text::valid_utf8(*probe_)) {
        probe_error_ = "PNG";
      } else if (auto ok = ui::probe::capture_probe_screenshot(*image, *probe_); !ok) {
        probe_error_ = ok.error().text;
      }
      return;
    }
    if (auto ok = ui::probe::capture_probe_screenshot(*image, *probe_); !ok)
      entry::write_startup_error(ok.error().text);
  }

  bool allow_close() override { return ui::allow_window_close(state_); }

 private:
  study::StudyState state_;
  std::optional<std::string> probe_;
  bool software_;
  const FrameHook& hook_;
  std::optional<std::string>& probe_error_;
  unsigned frames_ = 0;
  bool done_ = false;
};

class ErrorBoxApp final : public fenster::App {
 public:
  ErrorBoxApp(const std::string& text, const std::function<void()>& hook) : text_(text), hook_(hook) {}
  void update(ImGuiContext*) override {
    if (ui::show_error_box_body(text_)) fenster::request_close();
    if (hook_) hook_();
  }

 private:
  const std::string& text_;
  const std::function<void()>& hook_;
};

class PlanChooserApp final : public fenster::App {
 public:
  PlanChooserApp(study::FileChooser& chooser, const std::function<void(study::FileChooser&)>& hook)
      : chooser_(chooser), hook_(hook) {}
  void update(ImGuiContext*) override {
    ui::draw_file_chooser(chooser_, false);
    if (hook_) hook_(chooser_);
    if (!chooser_.open) fenster::request_close();
  }

 private:
  study::FileChooser& chooser_;
  const std::function<void(study::FileChooser&)>& hook_;
};

// A frame painted on the processor from the font atlas.
std::function<std::vector<std::uint8_t>(int, int)> software_painter() {
  auto textures = std::make_shared<ui::probe::TextureStore>();
  return [textures](int width, int height) {
    ui::probe::update_font_texture(*textures, *ImGui::GetIO().Fonts);
    const ImDrawData* frame = ImGui::GetDrawData();
    if (!frame) return std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4, 255);
    return ui::probe::render_frame_pixels(*textures, *frame, width, height);
  };
}

}  // namespace

grundlage::Result<std::optional<std::string>> choose_pilot_plan(
    const std::function<void(study::FileChooser&)>& hook) {
  constexpr const char* title = "ORTVAL.plan · Analyse / Analisi";
  study::FileChooser chooser;
  ui::open_file_chooser(chooser,
                        "pilot",
                        {.mode = study::FileChooser::Mode::open_file,
                         .title = title,
                         .filter_name = "ORTVAL.plan",
                         .extensions = {"oplan", "json"},
                         .folder = plattform::user_documents_folder().value_or(std::string())});
  fenster::WindowOptions window;
  window.title = title;
  window.icon = ui::sign_image();
  window.width = 760, window.height = 560;
  window.min_width = 360, window.min_height = 320;
  // Painted on the processor, as the error box: the dialog comes before any window that needs the GPU.
  window.software_frame = software_painter();
  auto ran = fenster::run_native_window(
      window,
      [&](const fenster::CreationContext& context) -> grundlage::Result<std::unique_ptr<fenster::App>> {
        ui::apply_study_theme(context.gui);
        ImGui::GetIO().IniFilename = nullptr;
        return std::make_unique<PlanChooserApp>(chooser, hook);
      });
  if (!ran) return std::unexpected(ran.error());
  // The window closed by its frame is no choice.
  if (!chooser.answer) return std::optional<std::string>();
  return std::move(*chooser.answer);
}

void show_error_box(const std::string& text, const std::function<void()>& hook) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return;
  fenster::WindowOptions window;
  window.title = ui::error_box_title;
  window.icon = ui::sign_image();
  window.width = 520, window.height = 210;
  window.min_width = 320, window.min_height = 160;
  // Painted on the processor: a start may have failed for want of a working graphics driver.
  window.software_frame = software_painter();
  // A box that cannot open leaves the error file and standard error as the report.
  (void)fenster::run_native_window(
      window,
      [&](const fenster::CreationContext& context) -> grundlage::Result<std::unique_ptr<fenster::App>> {
        ui::apply_study_theme(context.gui);
        ImGui::GetIO().IniFilename = nullptr;
        return std::make_unique<ErrorBoxApp>(text, hook);
      });
}

grundlage::Result<std::unique_ptr<fenster::App>> create_study_app(StartRecord start,
                                                                  const fenster::CreationContext& context,
                                                                  bool software, const FrameHook& hook,
                                                                  std::optional<std::string>& probe_error) {
  ui::apply_study_theme(context.gui);
  study::StudyState state = study::new_study_state(
      std::move(start.study), std::move(start.project_path), std::move(start.project_digest));
  study::enter_start_page(state, start.probe.has_value());
  // The window's GPU context is current here.
  if (software) {
    state.brand_texture = ui::probe::wordmark_texture_id;
    state.sign_texture = ui::probe::sign_texture_id;
  } else {
    // Before the backend's first frame uploads the atlas: text drawn by the GPU as the software path draws
    // it.
    ui::probe::lift_font_atlas_for_gpu(*ImGui::GetIO().Fonts);
    const auto& wordmark = ui::screen_wordmark_image();
    const auto& sign = ui::sign_image();
    auto brand = plattform::gui::upload_rgba_texture(wordmark.width, wordmark.height, wordmark.rgba);
    auto mark = plattform::gui::upload_rgba_texture(sign.width, sign.height, sign.rgba);
    state.brand_texture = brand.id;
    state.sign_texture = mark.id;
    state.texture_owner = std::make_shared<std::pair<plattform::gui::Texture, plattform::gui::Texture>>(
        std::move(brand), std::move(mark));
  }
  return std::make_unique<StudyApp>(std::move(state), std::move(start.probe), software, hook, probe_error);
}

grundlage::Result<void> open_study_window(records::Study study, std::optional<std::string> project_path,
                                          const entry::Options& options, const FrameHook& hook) {
  fenster::WindowOptions window;
  window.title = entry::app_id;
  window.icon = ui::sign_image();
  if (options.native_probe) window.width = 1280, window.height = 760;
  window.min_width = 660;
  window.min_height = 540;
  // The software window paints each frame on the processor from the font atlas, the wordmark and the sign.
  if (options.software) {
    auto textures = std::make_shared<ui::probe::TextureStore>();
    ui::probe::add_image_texture(*textures, ui::probe::wordmark_texture_id, ui::screen_wordmark_image());
    ui::probe::add_image_texture(*textures, ui::probe::sign_texture_id, ui::sign_image());
    window.software_frame = [textures](int width, int height) {
      ui::probe::update_font_texture(*textures, *ImGui::GetIO().Fonts);
      const ImDrawData* frame = ImGui::GetDrawData();
      if (!frame) return std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4, 255);
      return ui::probe::render_frame_pixels(*textures, *frame, width, height);
    };
  }
  // A save by another window after the start read the file is then noticed by the first save.
  std::optional<std::string> digest;
  if (project_path && options.study_file == project_path) digest = options.study_file_digest;
  StartRecord start{std::move(study), std::move(project_path), options.native_probe, std::move(digest)};
  std::optional<std::string> probe_error;
  auto ran = fenster::run_native_window(
      window,
      [&](const fenster::CreationContext& context) -> grundlage::Result<std::unique_ptr<fenster::App>> {
        return create_study_app(std::move(start), context, options.software, hook, probe_error);
      });
  if (!ran) return ran;
  if (probe_error) return grundlage::fail(*probe_error);
  return {};
}

}  // namespace studie::software_window
