#include "ortval-plan/src/programm/main/entry.hpp"

#include <fcntl.h>
#include <imgui.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <span>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/zugang/zugang.hpp"
#include "ortval-plan/src/dienste/analyse/bauphysik/snapshot.hpp"
#include "ortval-plan/src/dienste/arbeitsstand/arbeitsstand.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/clickable.hpp"
#include "ortval-plan/src/fenster/studio/bedienung/bedienung.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/leiste.hpp"
#include "ortval-plan/src/fenster/tafeln/konto/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/fensterprobe/startplan.hpp"
#include "ortval-plan/src/programm/fensterprobe/update.hpp"
#include "ortval-plan/src/programm/fensterprobe/wolkenprobe.hpp"
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/werkstatt.hpp"
#include "ortval-plan/src/programm/main/bp_library_test.hpp"
#include "ortval-plan/src/programm/main/icon_png.hpp"
#include "ortval-plan/src/programm/main/self_tests.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::main {
namespace {

using fensterprobe::has_argument;

int snapshot_mode(const std::vector<std::string>& args) {
  if (args.size() != 4) {
    std::cerr << "Plan und Ausgabe erforderlich\n";
    return 2;
  }
  auto text = analyse::build_bp_plan_snapshot(args[2]);
  if (!text) {
    std::cerr << text.error().text << "\n";
    return 2;
  }
  if (auto ok = write_snapshot_file(args[3], *text); !ok) {
    std::cerr << ok.error().text << "\n";
    return 2;
  }
  return 0;
}

bool is_plan_file(const std::string& arg) {
  auto dot = arg.rfind('.');
  if (dot == std::string::npos || arg.find('/', dot) != std::string::npos) return false;
  std::string ext = arg.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(c | 0x20); });
  return ext == "oplan" || ext == "json";
}

std::optional<std::filesystem::path> start_file() {
  const auto& args = fensterprobe::process_arguments();
  for (std::size_t i = 1; i < args.size(); ++i)
    if (grundlage::text::valid_utf8(args[i]) && is_plan_file(args[i])) return std::filesystem::path(args[i]);
  return std::nullopt;
}

class PlanApp : public plattform::fenster::App {
 public:
  PlanApp(std::unique_ptr<studio::Shell> shell, std::unique_ptr<app::EditorState> state, FrameHook hook)
      : state_(std::move(state)), shell_(std::move(shell)), hook_(std::move(hook)) {
    // Without an accessibility bus the window runs as before.
    (void)plattform::zugang::connect("ORTVAL.plan", [] { plattform::fenster::wake_from_any_thread(); });
  }
  ~PlanApp() override { plattform::zugang::disconnect(); }
  PlanApp(const PlanApp&) = delete;
  PlanApp& operator=(const PlanApp&) = delete;
  void update(ImGuiContext*) override {
    stuecke::request_accessible_clicks(plattform::zugang::take_requested_clicks());
    fensterprobe::update_app_frame(*state_, *shell_);
    const auto entries = stuecke::accessible_entries();
    plattform::zugang::publish(entries);
  }
  void after_render() override {
    if (hook_) hook_(*state_, *shell_, frame_);
    ++frame_;
  }
  // The window manager's close goes through the question about unsaved work.
  bool allow_close() override { return studio::request_window_close(*state_, shell_->parts()); }

 private:
  // The shell's record ends before the editor state its windows work on.
  std::unique_ptr<app::EditorState> state_;
  std::unique_ptr<studio::Shell> shell_;
  FrameHook hook_;
  int frame_ = 0;
};

}  // namespace

std::filesystem::path base_folder() {
  return ORTVAL_BASE_DIR;
}

std::filesystem::path rotation_park_file(const std::filesystem::path& base) {
  return base / "Test" / "Campus" / "Bueropark-xxl.json";
}

grundlage::Result<void> install_rotation_park(app::EditorState& s, const std::filesystem::path& base) {
  const std::filesystem::path file = rotation_park_file(base);
  auto text = dateien::read_file_limited(file.string(), dateien::json_project_limit);
  if (!text) return grundlage::fail("XXL-Projekt · " + file.string() + " · " + text.error().text);
  auto park = modellkern::abbild::load_project_model(*text);
  if (!park) return grundlage::fail("XXL-Inhalt · " + park.error().text);
  if (park->items.size() != rotation_park_items)
    return grundlage::fail("XXL-Inhalt · " + std::to_string(park->items.size()) + " statt " +
                           std::to_string(rotation_park_items) + " Elemente");
  app::install_project(s, std::move(park->items), std::move(park->model), "Büropark XXL");
  s.view.three_d_mode = true;
  s.view.view3d.storey_spacing_m = 0;
  s.view.view3d.show_roof = true;
  s.project_view.status_notice.reset();
  return {};
}

std::filesystem::path work_state_folder() {
  // The user's data folder holds what the local application data folder holds elsewhere.
  if (auto data = plattform::user_data_folder())
    return std::filesystem::path(*data) / "ORTVAL" / "Lokal" / "Arbeitsstaende";
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path root = ec || exe.parent_path().empty() ? base_folder() : exe.parent_path();
  return root / "Lokal" / "Arbeitsstaende";
}

grundlage::Result<void> write_snapshot_file(const std::filesystem::path& path, std::string_view text) {
  // Never over an existing file: the caller names a path that does not exist yet.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return grundlage::fail(std::strerror(errno));
  std::size_t done = 0;
  int error = 0;
  while (done < text.size() && !error) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += std::size_t(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error) return {};
  // A truncated snapshot must not be read by the study program.
  ::unlink(path.c_str());
  return grundlage::fail(std::strerror(error));
}

void restore_work_state(app::EditorState& s, studio::ShellState& shell, const std::filesystem::path& folder) {
  // The store first: the latest local save and the last project come with it, and the plans' saved CAD
  // views live there too. A folder the editor cannot use changes nothing else.
  studio::set_work_state_folder(s, shell, folder);
  if (s.session.work_state_problem) return;
  auto nav = folder / "Navigation.json";
  s.session.navigation_file = nav;
  if (auto text = dateien::read_file_limited(nav.string(), 1 << 20))
    if (auto mode = dateien::leiste::read_navigation_mode(*text))
      s.view.navigation_mode = std::string(dateien::leiste::navigation_mode_word(*mode));
}

grundlage::Result<void> prepare_start(app::EditorState& s, studio::Shell& shell) {
  const auto& o = fensterprobe::launch_options();
  auto file = start_file();
  // The window probe, the point-cloud probe, the start-path probe and the GPU runs prepare their runs
  // here once they exist.
  bool probe = o.window_probe || o.point_cloud_probe || o.start_path_probe || o.gpu_run_mode;
  bool framed_run = has_argument("--parallel") || has_argument("--studio") || has_argument("--bilder") ||
                    has_argument("--ablauf");
  if (!probe && !file && !framed_run) {
    const bool section_start = has_argument("--schnitt") || has_argument("--schnitt-ki");
    if (section_start) {
      // The section command's own opener, with its guard and the element it shows.
      if (!shell.parts().open_window(s, "section"))
        app::show_status_notice(s, studio::missing_window_text("Schnitt"), 0);
    } else {
      if (has_argument("--haus") || has_argument("--haus-ki")) {
        if (auto ok = app::load_example_house(s); !ok) app::show_status_notice(s, ok.error().text, 1);
      } else if (has_argument("--treppe") || has_argument("--treppe-ki")) {
        if (auto ok = treppen::load_example_stair(s, shell.calls); !ok)
          app::show_status_notice(s, ok.error().text, 1);
      } else if (has_argument("--europa-ki")) {
        studio::start_output_order_scenario(s, shell.calls);
      } else {
        fensterprobe::prepare_default_start_plan(s, shell.calls);
        if (has_argument("--werkstatt-ki")) kontrolle::prepare_workshop_start(s.document);
        if (has_argument("--entwurf") || has_argument("--entwurf-ki")) {
          s.project_view.selection = {};
          for (std::uint32_t id : {1u, 2u, 4u, 20u, 24u})
            if (std::any_of(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
                  return i.id == id;
                }))
              s.project_view.plan_interaction.selected.insert(id);
        }
      }
    }
    if (!section_start) {
      s.document.history.undo.clear();
      s.document.history.redo.clear();
    }
  }
  if (!probe && !file && (has_argument("--parallel") || has_argument("--studio"))) {
    // The new editor's sample plan with window 18 focused and selected: the detail editor opens on its sill.
    auswahl::focus_plan_element(s, shell.calls, 18);
  }
  if (has_argument("--drehbilder")) {
    // The pictures are of the park or of nothing: the window does not open without it.
    if (auto ok = install_rotation_park(s, base_folder()); !ok) return ok;
  } else if (has_argument("--campus-bilder")) {
    studio::open_start_window(s, shell.window->shell);
  } else {
    const auto& args = fensterprobe::process_arguments();
    bool other = std::any_of(args.begin() + (args.empty() ? 0 : 1), args.end(), [](const std::string& a) {
      return a != "--wohnhaus" && a != "--cpu";
    });
    if (!file && other) {
      if (has_argument("--alltag") || has_argument("--alltag-stopp")) {
        // The everyday run checks the editor's own backup: both starts use the user's work-state folder.
        restore_work_state(s, shell.window->shell, work_state_folder());
        if (has_argument("--alltag")) studio::open_start_window(s, shell.window->shell);
      }
    } else {
      restore_work_state(s, shell.window->shell, work_state_folder());
      studio::open_start_window(s, shell.window->shell);
      if (file) {
        studio::request_project_open(
            s, shell.parts(), app::OpenSource{app::OpenSource::Kind::project_file, file->string()});
      } else if (has_argument("--wohnhaus")) {
        studio::request_project_open(
            s, shell.parts(), app::OpenSource{app::OpenSource::Kind::sample_house, {}});
      }
    }
  }
  if (has_argument("--konto")) {
    // The local accounts are read from the start, on their own thread, unless they are read or being read.
    std::unique_ptr<konto::AccountState>& account = shell.window->held.account;
    if (!account) account = std::make_unique<konto::AccountState>();
    konto::open_account_window(*account);
    s.session.account_window_open = true;
  }
  shell.window->shell.start_view_check =
      raum::messfenster::saved_view_check_active(fensterprobe::process_arguments());
  return {};
}

void register_3d_render_resources(const plattform::fenster::CreationContext& c) {
  // Without the GUI on the GPU (--cpu asks for the plain renderer) no 3D view paints through it. The
  // states are kept by context address, which a window of an earlier run in this process may have had.
  gpu::forget_shared_gpu_state(c.gui);
  if (c.gpu && !has_argument("--cpu"))
    gpu::store_shared_gpu_state(
        c.gui, raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, c.gpu->software});
}

grundlage::Result<std::unique_ptr<plattform::fenster::App>> create_app(
    const plattform::fenster::CreationContext& c, const FrameHook& hook) {
  const auto& o = fensterprobe::launch_options();
  register_3d_render_resources(c);
  // The composition root: the editor state and, beside it, the shell's record of its windows.
  auto shell = std::make_unique<studio::Shell>();
  // The shell asks the window check run of this process whether it is ending the window.
  shell->run_closing = [] { return kontrolle::process_check_run().check_closing; };
  auto state = studio::new_editor_state(c.gui);
  if (auto ok = prepare_start(*state, *shell); !ok) return std::unexpected(ok.error());
  // The per-frame update runs the point-cloud probe only without a window probe.
  if (o.point_cloud_probe && !o.window_probe) fensterprobe::start_point_cloud_probe(c);
  return std::make_unique<PlanApp>(std::move(shell), std::move(state), hook);
}

grundlage::Result<void> open_main_window(const FrameHook& hook) {
  const auto& o = fensterprobe::launch_options();
  plattform::fenster::WindowOptions w;
  w.title = std::string(window_title);
  if (auto icon = plattform::bild::decode_png(std::span(icon_png, icon_png_size))) w.icon = std::move(*icon);
  w.opengl_renderer = has_argument("--cpu");
  w.unattended = o.start_path_probe || o.point_cloud_probe ||
                 (o.gpu_run_mode && (*o.gpu_run_mode == 3 || *o.gpu_run_mode == 4 || *o.gpu_run_mode == 12 ||
                                     *o.gpu_run_mode == 13)) ||
                 o.window_probe;
  if (o.window_probe) {
    w.width = o.window_probe->width;
    w.height = o.window_probe->height;
  }
  w.auto_iconify = !(o.start_path_probe || o.point_cloud_probe ||
                     raum::messfenster::gpu_probe_active(fensterprobe::process_arguments()) ||
                     (o.window_probe && o.window_probe->scale_percent));
  auto ran = plattform::fenster::run_native_window(
      w, [&](const plattform::fenster::CreationContext& c) { return create_app(c, hook); });
  (void)raumansicht::wait_for_scene_jobs(std::chrono::seconds(30));
  // The windows' jobs end with the window: cancelled and joined while everything they use still exists. A
  // request still waiting for a slow model server is not waited for longer.
  (void)grundlage::job_runner().stop(std::chrono::seconds(5));
  return ran;
}

int run_program(const std::vector<std::string>& args) {
  fensterprobe::set_process_arguments(args);
  raum::set_opening_families_enabled(!fensterprobe::has_argument("--gpu-einzelteile"));
  if (args.size() > 1 && args[1] == "--bp-library-test") return run_bp_library_test(args);
  if (args.size() > 1 && args[1] == "--bp-snapshot") return snapshot_mode(args);
  if (auto code = run_self_test(args)) return *code;
  auto ok = open_main_window();
  if (!ok) {
    std::cerr << "ORTVAL.plan: " << ok.error().text << "\n";
    return 1;
  }
  return 0;
}

}  // namespace ortval::main
