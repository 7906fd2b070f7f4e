#include "ortval-study/src/entry/start.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/src/study/plan_link.hpp"

namespace studie::entry {

namespace fs = std::filesystem;
using grundlage::fail;

namespace {

constexpr const char* text_argument = "Argument / Argomento";
constexpr const char* text_path = "Pfad / percorso";
constexpr const char* text_exists = "Datei vorhanden / File esistente";
// The parts of the program this build does not carry.
constexpr const char* text_no_window = "Fenster nicht verfügbar / Finestra non disponibile";

// The Dadoruv pilot: a plan with a current analysis export, placed in the province.
grundlage::Result<void> prepare_pilot(records::Study& s, const std::string& path) {
  const auto& p = s.project;
  if (!p.plan_inputs || p.cases.empty() || p.cases.front().model.stale)
    return fail("Aktueller Analyseexport erforderlich / Esportazione aggiornata necessaria");
  auto& site = s.project.site;
  site.country = "IT";
  site.region = "Provincia autonoma di Dadoruv";
  site.city.clear();
  if (!site.oriented) {
    site.lat = 46.5;
    site.lon = 11.35;
  }
  if (s.project.name == "ORTVAL.plan") s.project.name = fs::path(path).stem().string();
  return {};
}

bool exists_at(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

grundlage::Result<void> create_parent(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return {};
  std::error_code ec;
  fs::create_directories(parent, ec);
  // The same German sentence and path as the window's save.
  if (ec) return fail(grundlage::folder_error_text(ec) + " · " + parent.string());
  return {};
}

// The fault hook writes into "Fehler.txt", opened when the program starts: a signal handler may only
// write(2). `fault_file_created` tells whether the file is ours to remove after a clean run.
int fault_fd = -1;
bool fault_file_created = false;

void fault_write(const char* text) {
  if (fault_fd < 0) return;
  if (::ftruncate(fault_fd, 0) != 0) return;
  ::lseek(fault_fd, 0, SEEK_SET);
  ssize_t ignored = ::write(fault_fd, text, std::strlen(text));
  ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  ignored = ::write(STDERR_FILENO, "\n", 1);
  (void)ignored;
}

}  // namespace

void report_fault(const char* text) {
  fault_write(text);
}

namespace {

void on_signal(int sig) {
  const char* text = sig == SIGSEGV  ? "SIGSEGV: Speicherzugriffsfehler / Errore di accesso alla memoria"
                     : sig == SIGBUS ? "SIGBUS: Busfehler / Errore di bus"
                     : sig == SIGFPE ? "SIGFPE: Rechenfehler / Errore aritmetico"
                                     : "SIGABRT: Programm abgebrochen / Programma interrotto";
  report_fault(text);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void on_terminate() {
  std::string text = "std::terminate";
  if (auto e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      text += ": ";
      text += x.what();
    } catch (...) {
    }
  }
  report_fault(text.c_str());
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void install_fault_hook() {
  std::error_code ec;
  const fs::path home = study::study_home_folder();
  fs::create_directories(home, ec);
  const std::string file = (home / "Fehler.txt").string();
  fault_file_created = !exists_at(file);
  fault_fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  std::set_terminate(on_terminate);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(sig, on_signal);
}

// After a clean run the hook's file goes again when the hook made it and nothing was written.
void remove_fault_hook() {
  if (fault_fd < 0) return;
  ::close(fault_fd);
  fault_fd = -1;
  const std::string file = (fs::path(study::study_home_folder()) / "Fehler.txt").string();
  std::error_code ec;
  if (fault_file_created && fs::file_size(file, ec) == 0 && !ec) fs::remove(file, ec);
}

}  // namespace

grundlage::Result<Options> parse_command_line(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> grundlage::Result<std::string> {
      if (i + 1 >= args.size()) return fail(text_path);
      return args[++i];
    };
    if (a == "--de") {
      o.lang = records::Lang::de;
    } else if (a == "--it") {
      o.lang = records::Lang::it;
    } else if (a == "--save" || a == "--export" || a == "--native-probe" || a == "--probe" ||
               a == "--probe-solver") {
      auto v = value();
      if (!v) return std::unexpected(v.error());
      if (a == "--save") {
        o.save = *v;
      } else if (a == "--export") {
        o.export_path = *v;
      } else if (a == "--native-probe") {
        if (exists_at(*v)) return fail(text_exists);
        if (auto ok = create_parent(*v); !ok) return std::unexpected(ok.error());
        o.native_probe = *v;
      } else {
        if (exists_at(*v)) return fail("Neuen Testordner wählen / Nuova cartella");
        o.probe = *v;
        o.probe_solver = a == "--probe-solver";
        return o;
      }
    } else if (a == "--calculate") {
      o.calculate = true;
    } else if (a == "--hygro") {
      o.hygro = true;
    } else if (a == "--software") {
      o.software = true;
    } else if (a == "--plan-bz") {
      o.plan_bz = true;
    } else if (a == "--version") {
      o.version = true;
      return o;
    } else if (!o.study_file && !a.starts_with("--")) {
      o.study_file = a;
    } else {
      return fail(text_argument);
    }
  }
  return o;
}

grundlage::Result<void> run_headless_steps(records::Study& s, const Options& o, bool from_file) {
  if (auto ok = study::check_plan_unchanged(s); !ok) return ok;
  if (o.calculate && from_file)
    if (auto ok = calculate_all_cases(s); !ok) return ok;
  if (o.hygro) {
    const std::string runs = (fs::path(study::study_home_folder()) / "Laeufe").string();
    auto r = run_calculation(
        s.project, s.selected, s.zone, records::CalculationKind::hygro, runs, grundlage::new_cancel_flag());
    if (!r) return std::unexpected(r.error());
    if (!store_calculation_result(s, std::move(*r))) return fail("Vapris");
  }
  if (o.save) {
    if (exists_at(*o.save)) return fail(text_exists);
    if (auto ok = create_parent(*o.save); !ok) return ok;
    if (auto ok = store::save_study_project(s, *o.save); !ok) return ok;
  }
  if (o.export_path) return report::export_study_report(s, *o.export_path, s.lang);
  return {};
}

grundlage::Result<void> start_physics_app(const std::vector<std::string>& args, std::string& out,
                                          const WindowRunner& window, const TourRunner& tour,
                                          const PlanChooser& choose_plan) {
  auto options = parse_command_line(args);
  if (!options) return std::unexpected(options.error());
  Options& o = *options;
  if (o.version) {
    out = app_id;
    out += ' ';
    out += records::program_version;
    out += '\n';
    return {};
  }
  if (o.probe) {
    if (!tour) return fail(text_no_window);
    return tour(*o.probe, o.probe_solver);
  }
  records::Study s;
  if (o.plan_bz) {
    std::string plan;
    if (o.study_file) {
      plan = *o.study_file;
    } else {
      if (!choose_plan) return fail(text_no_window);
      auto chosen = choose_plan();
      if (!chosen) return std::unexpected(chosen.error());
      // A cancelled dialog ends the program as a success, without a window.
      if (!*chosen) return {};
      plan = std::move(**chosen);
    }
    const std::string ext = fs::path(plan).extension().string();
    if (ext != ".json" && ext != ".oplan") return fail("Plan JSON");
    auto read = study::read_study_project(plan);
    if (!read) return std::unexpected(read.error());
    s = std::move(*read);
    if (auto ok = prepare_pilot(s, plan); !ok) return ok;
  } else if (o.study_file) {
    auto read = study::read_study_project(*o.study_file, &o.study_file_digest);
    if (!read) return std::unexpected(read.error());
    s = std::move(*read);
  } else {
    s = study::new_study_from_model(model::load_sample_study());
    if (auto ok = calculate_all_cases(s); !ok) return ok;
  }
  if (o.lang) s.lang = *o.lang;
  if (!o.save && !o.export_path) {
    if (o.hygro || o.calculate) return fail("--calculate / --hygro + --export / --save");
    if (!window) return fail(text_no_window);
    std::optional<std::string> project_path;
    if (o.study_file && !o.plan_bz && fs::path(*o.study_file).extension() == ".ortvalbp")
      project_path = o.study_file;
    if (auto ok = window(std::move(s), std::move(project_path), o); !ok) return ok;
    if (o.native_probe) {
      std::error_code ec;
      if (!fs::is_regular_file(fs::symlink_status(*o.native_probe, ec)))
        return fail(o.software ? "Windows · PNG" : "Kein natives Bild / Nessuna immagine nativa");
    }
    return {};
  }
  return run_headless_steps(s, o, true);
}

void write_startup_error(const std::string& text) {
  std::error_code ec;
  const fs::path home = study::study_home_folder();
  fs::create_directories(home, ec);
  // Written through a file of its own: the hook's open descriptor points at the file being replaced.
  (void)store::write_file_through_temp((home / "Fehler.txt").string(), text);
  fault_file_created = false;
  std::cerr << text << '\n';
}

bool wants_error_box(const std::vector<std::string>& args) {
  auto has = [&](std::string_view flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
  if (has("--plan-bz") && !has("--export") && !has("--save")) return true;
  return std::none_of(args.begin(), args.end(), [](const std::string& a) { return a.starts_with("--"); });
}

int run_physics_app(int argc, char** argv, const WindowRunner& window, const TourRunner& tour,
                    const ErrorBoxRunner& box, const PlanChooser& choose_plan) {
  install_fault_hook();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out;
  auto started = start_physics_app(args, out, window, tour, choose_plan);
  std::cout << out << std::flush;
  if (started) {
    remove_fault_hook();
    return 0;
  }
  write_startup_error(started.error().text);
  if (box && wants_error_box(args)) box(started.error().text);
  remove_fault_hook();
  return 1;
}

}  // namespace studie::entry
