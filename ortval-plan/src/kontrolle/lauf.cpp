#include "ortval-plan/src/kontrolle/lauf.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/app/example_house.hpp"
#include "ortval-plan/src/dateien_projekt/projektdatei.hpp"
#include "ortval-plan/src/kontrolle_klick/click.hpp"
#include "ortval-plan/src/studio_auswahl/auswahl.hpp"
#include "ortval-plan/src/studio_werkzeug/werkzeug.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool has(const std::vector<std::string>& args, std::string_view flag) {
  return has_any_flag(args, {flag});
}

// A run that cannot go on: its text on the error stream and in "Fehler.txt" of its folder, exit code 2.
[[noreturn]] void fail_run(const CheckRunBlock& run, const std::string& text) {
  std::cerr << text << "\n";
  if (run.folder) std::ofstream(*run.folder / "Fehler.txt", std::ios::binary | std::ios::trunc) << text;
  std::exit(2);
}

void close_run(CheckRunBlock& run) {
  run.check_closing = true;
  plattform::fenster::request_close();
}

// The workflow pictures: the plan as opened, the 3D model, a small plan drawn by clicks; "--ablauf" adds
// the assistant's proposal and its acceptance.
constexpr std::array<std::string_view, 5> workflow_names = {"01 Grundriss", "02 Modell", "03 Zeichnen",
                                                            "04 KI-Pruefung", "05 Uebernommen"};
constexpr std::uint32_t workflow_settle_frames = 5;

bool workflow_wants_picture(const app::EditorState& s, const CheckRunBlock& run, bool sequence) {
  if (run.check_stage <= 2) return true;
  if (run.check_stage == 3) return sequence && !s.assistant_order;
  if (run.check_stage == 4) return sequence;
  return false;
}

void after_workflow_picture(app::EditorState& s, CheckRunBlock& run, std::uint8_t pictured, bool sequence) {
  switch (pictured) {
    case 0:
      s.detail_focus.id.reset();
      s.three_d_mode = true;
      break;
    case 1: {
      s.three_d_mode = false;
      if (auto ok = dateien::open_project_file(s, app::OpenRequest{app::OpenRequest::Kind::blank, {}}, false); !ok)
        fail_run(run, "Lauf --bilder: neues Projekt nicht angelegt: " + ok.error().text);
      studio::switch_editor_tool(s, studio::wall_rectangle_tool);
      apply_plan_click(s, 1, 1);
      apply_plan_click(s, 9, 6);
      studio::switch_editor_tool(s, 0);
      apply_plan_click(s, 6, 1);
      apply_plan_click(s, 6, 6);
      // The first return ends the wall chain that is still pending, the second leaves the wall tool.
      studio::return_to_default_tool(s);
      if (s.tool != app::default_tool) studio::return_to_default_tool(s);
      s.fit_pending = true;
      if (s.items.size() != 5)
        fail_run(run, "Lauf --bilder: 5 Wände erwartet, gezeichnet " + std::to_string(s.items.size()) + ".");
      break;
    }
    case 2:
      if (!sequence) return close_run(run);
      if (auto ok = app::load_example_house(s); !ok) fail_run(run, "Lauf --ablauf: " + ok.error().text);
      studio::return_to_default_tool(s);
      studio::select_plan_element(s, 1);
      fail_run(run, "Lauf --ablauf: der Auftragseingang des Assistenten fehlt in diesem Programmstand.");
    default:
      close_run(run);
  }
}

void step_workflow_pictures(app::EditorState& s, CheckRunBlock& run, const std::vector<std::string>& args,
                            const fs::path& base) {
  const bool sequence = has_sequence_flag(args);
  std::optional<plattform::bild::Image> shot = plattform::fenster::take_screenshot();
  if (run.check_closing) return;  // a late screenshot after the close request is dropped
  if (shot) {
    if (run.check_stage >= workflow_names.size()) return;
    if (!run.folder) {
      auto folder = fresh_run_folder(base / "Test" / "Bilder", sequence ? "Ablauf" : "Bilder");
      if (!folder) fail_run(run, "Lauf: kein Ordner für die Bilder: " + folder.error().text);
      run.folder = *folder;
    }
    const fs::path file = *run.folder / (std::string(workflow_names[run.check_stage]) + ".png");
    if (auto ok = save_picture_png(*shot, file); !ok) fail_run(run, "Bild nicht gespeichert: " + ok.error().text);
    run.check_frame_times.reset();
    run.check_frames = 0;
    run.check_capture_pending = false;
    const std::uint8_t pictured = run.check_stage++;
    after_workflow_picture(s, run, pictured, sequence);
  } else {
    ++run.check_frames;
    if (workflow_wants_picture(s, run, sequence) && run.check_frames >= workflow_settle_frames &&
        !run.check_capture_pending) {
      run.check_capture_pending = true;
      plattform::fenster::request_screenshot();
    }
  }
  if (!run.check_closing && run.check_stage < workflow_names.size()) plattform::fenster::request_repaint_after(70ms);
}

}  // namespace

bool has_any_flag(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags) {
  for (std::size_t i = 1; i < args.size(); ++i)
    for (std::string_view f : flags)
      if (args[i] == f) return true;
  return false;
}
bool has_stair_flag(const std::vector<std::string>& a) { return has_any_flag(a, {"--treppe", "--treppe-ki"}); }
bool has_stair_ki_flag(const std::vector<std::string>& a) { return has(a, "--treppe-ki"); }
bool has_house_flag(const std::vector<std::string>& a) { return has_any_flag(a, {"--haus", "--haus-ki"}); }
bool has_house_ki_flag(const std::vector<std::string>& a) { return has(a, "--haus-ki"); }
bool has_section_flag(const std::vector<std::string>& a) { return has_any_flag(a, {"--schnitt", "--schnitt-ki"}); }
bool has_section_ki_flag(const std::vector<std::string>& a) { return has(a, "--schnitt-ki"); }
bool has_detail_flag(const std::vector<std::string>& a) { return has_any_flag(a, {"--parallel", "--studio"}); }
bool has_picture_flag(const std::vector<std::string>& a) { return has_any_flag(a, {"--bilder", "--ablauf"}); }
bool has_sequence_flag(const std::vector<std::string>& a) { return has(a, "--ablauf"); }

std::optional<DailyCheck> selected_daily_check(const std::vector<std::string>& a) {
  if (has(a, "--drehbilder")) return DailyCheck::rotation_pictures;
  if (has(a, "--campus-bilder")) return DailyCheck::campus_pictures;
  if (has(a, "--anschluss-ki")) return DailyCheck::junction_assistant;
  if (has(a, "--architektur")) return DailyCheck::architecture;
  if (has_any_flag(a, {"--alltag", "--alltag-stopp"})) return DailyCheck::everyday;
  if (has_any_flag(a, {"--entwurf", "--entwurf-ki"})) return DailyCheck::design;
  if (has(a, "--werkstatt-ki")) return DailyCheck::workshop;
  if (has(a, "--europa-ki")) return DailyCheck::sheet;
  if (has_stair_flag(a)) return DailyCheck::stair;
  if (has_house_flag(a)) return DailyCheck::house;
  if (has_section_flag(a)) return DailyCheck::section;
  if (has_detail_flag(a)) return DailyCheck::window_detail;
  if (has_picture_flag(a)) return DailyCheck::workflow_pictures;
  return std::nullopt;
}

std::optional<std::string> missing_run_text(DailyCheck run, const std::vector<std::string>& a) {
  struct Missing {
    std::string_view flag, what;
  };
  auto flag_of = [&](std::initializer_list<std::string_view> flags) {
    for (std::string_view f : flags)
      if (has(a, f)) return f;
    return *flags.begin();
  };
  Missing m;
  switch (run) {
    case DailyCheck::rotation_pictures: m = {"--drehbilder", "der Drehbilderlauf der großen Startszene"}; break;
    case DailyCheck::campus_pictures: m = {"--campus-bilder", "der Bilderlauf des Campus"}; break;
    case DailyCheck::junction_assistant: m = {"--anschluss-ki", "der Anschlusslauf des Assistenten"}; break;
    case DailyCheck::architecture: m = {"--architektur", "das Architekturszenario"}; break;
    case DailyCheck::everyday: m = {flag_of({"--alltag", "--alltag-stopp"}), "der Alltagslauf"}; break;
    case DailyCheck::design: m = {flag_of({"--entwurf", "--entwurf-ki"}), "der Entwurfslauf"}; break;
    case DailyCheck::workshop: m = {"--werkstatt-ki", "der Werkstattlauf"}; break;
    case DailyCheck::sheet: m = {"--europa-ki", "das Planblattszenario"}; break;
    case DailyCheck::stair: m = {flag_of({"--treppe", "--treppe-ki"}), "das Treppenszenario"}; break;
    case DailyCheck::house: m = {flag_of({"--haus", "--haus-ki"}), "das Hausszenario"}; break;
    case DailyCheck::section: m = {flag_of({"--schnitt", "--schnitt-ki"}), "das Schnittszenario"}; break;
    case DailyCheck::window_detail: m = {flag_of({"--parallel", "--studio"}), "das Fensterdetailszenario"}; break;
    case DailyCheck::workflow_pictures: return std::nullopt;
  }
  return "Lauf " + std::string(m.flag) + ": " + std::string(m.what) + " fehlt in diesem Programmstand.";
}

grundlage::Result<void> save_picture_png(const plattform::bild::Image& image, const fs::path& path) {
  return plattform::bild::write_png(path, image);
}

grundlage::Result<fs::path> fresh_run_folder(const fs::path& parent, std::string_view prefix) {
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return grundlage::fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
  for (int n = 1; n < 100000; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "-%03d", n);
    fs::path p = parent / (std::string(prefix) + number);
    if (::mkdir(p.c_str(), 0777) == 0) return p;
    if (errno != EEXIST) return grundlage::fail(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
  }
  return grundlage::fail("Kein freier Ordnername für den Lauf.");
}

void run_daily_check(app::EditorState& state, CheckRunBlock& run, const std::vector<std::string>& args,
                     const fs::path& base) {
  std::optional<DailyCheck> selected = selected_daily_check(args);
  if (!selected) return;
  if (*selected == DailyCheck::workflow_pictures) return step_workflow_pictures(state, run, args, base);
  if (run.check_closing) return;
  fail_run(run, *missing_run_text(*selected, args));
}

CheckRunBlock& process_check_run() {
  static CheckRunBlock run;
  return run;
}

}  // namespace ortval::kontrolle
