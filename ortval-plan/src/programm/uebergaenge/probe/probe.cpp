/*
 * Checks the transitions between measured areas from the solved network to the saved plan.
 * run_transition_test takes an example atlas through the point list, the report, adoption by the
 * editor, undo, redo and saving, then repeats parts of this with a shifted check point and with
 * missing ties. The first network and the model copies taken before and after adoption are the
 * references, so the order of the steps matters. run_bound_source_probe then builds a small atlas
 * from the points of a photo plan and of a scan plan and expects it to be complete only with its
 * sources. The first failure ends the run.
 */
#include "ortval-plan/src/programm/uebergaenge/probe/probe.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <imgui.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "Duzurazoruz/src/uebergang/areas.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/uebergaenge/bericht/quellen.hpp"
#include "ortval-plan/src/dienste/uebergaenge/liste/liste.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/bildserie/probe/probe.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/uebergaenge/uebernahme/uebernahme.hpp"

namespace ortval::uebergaenge {

namespace {

namespace fs = std::filesystem;
namespace speicher = modellkern::speicher;
using duzurazoruz::uebergang::apply_transition;
using duzurazoruz::uebergang::network_is_complete;
using duzurazoruz::uebergang::TransitionNetwork;
using grundlage::fail;
using grundlage::Result;

// Names the new run folders and also the scan run's folders searched by last_scan_test_plan, so a
// change here also changes which scan plan is found.
constexpr const char* kVersion = "0.9.9";

grundlage::Message depot_failure(const std::error_code& ec) {
  return grundlage::Message{"Lokales Mediendepot · " + grundlage::system_error_text(ec)};
}

Result<void> write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the last test brings out errors that appear only when buffered bytes are
  // written; left to the destructor they would go unnoticed.
  if (out) out.close();
  if (!out)
    return std::unexpected(depot_failure(std::error_code(errno ? errno : EIO, std::generic_category())));
  return {};
}

Result<TransitionNetwork> network_of(const Atlas& atlas) {
  // The source list is empty, so ties bound to a photo or scan number have nothing to back them
  // and their area stays open. run_bound_source_probe relies on this for its counter-check.
  return check_transition_draft(atlas, {});
}

// Bit for bit: the same coordinates, not merely equal values.
bool same_bits(const Atlas& a, const Atlas& b) {
  // Sizes are compared before the elements on both levels, so one index is valid for both atlases
  // in the loops.
  if (a.bindings != b.bindings || a.nodes.size() != b.nodes.size()) return false;
  for (std::size_t i = 0; i < a.nodes.size(); ++i) {
    const Station &x = a.nodes[i], &y = b.nodes[i];
    if (x.label != y.label || x.relative != y.relative || x.ties.size() != y.ties.size()) return false;
    for (std::size_t j = 0; j < x.ties.size(); ++j) {
      const Tie &s = x.ties[j], &t = y.ties[j];
      if (s.code != t.code || s.role != t.role || s.at != t.at) return false;
      // memcmp separates values that == takes as equal, such as 0.0 and -0.0, so the point list
      // must bring back each coordinate exactly.
      for (int k = 0; k < 3; ++k)
        if (std::memcmp(&s.point[k], &t.point[k], sizeof(double)) != 0) return false;
    }
  }
  return true;
}

Result<void> report_into(const fs::path& folder, const Atlas& atlas, const projekt::Book& model,
                         const std::optional<std::string>& capture, const grundlage::CancelFlag& cancel) {
  // The report is built in memory before its folder is made, so a failed build leaves no empty
  // folder behind.
  auto files = write_transition_report(atlas, model, capture, cancel);
  if (!files) return std::unexpected(files.error());
  return write_report_files(folder, *files);
}

// IEEE total order of two distances.
bool total_less(double a, double b) {
  // Maps the bits to integers that sort like the numbers. Positive values keep their bits; for
  // negative ones all bits but the sign are flipped, because a larger magnitude must sort lower.
  // So -0.0 becomes -1 and +0.0 becomes 0, which puts -0.0 first.
  auto key = [](double v) {
    std::int64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    return bits < 0 ? ~bits ^ std::numeric_limits<std::int64_t>::min() : bits;
  };
  return key(a) < key(b);
}

// Six numbers spread as far apart as the points allow; the smallest number first.
std::vector<std::uint64_t> spread_numbers(const std::map<std::uint64_t, std::array<double, 3>>& points) {
  // The map must not be empty, since its first entry is read at once; the caller makes sure of at
  // least six points.
  std::vector<std::uint64_t> chosen{points.begin()->first};
  while (chosen.size() < 6) {
    std::optional<std::uint64_t> best;
    double best_distance = 0;
    for (const auto& [number, p] : points) {
      // The distance from the candidate to its closest chosen point; the candidate with the
      // largest one is taken. With points 1, 2 and 3 at x = 0, 1 and 5, number 1 comes first, then
      // 3 with distance 5, then 2, whose nearest is 1 while the chosen ones have 0.
      double nearest = std::numeric_limits<double>::infinity();
      for (std::uint64_t c : chosen) {
        const auto& q = points.at(c);
        const double d = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
        if (!std::isnan(d) && d < nearest) nearest = d;
      }
      if (!best || !total_less(nearest, best_distance)) {  // equal values: the higher number wins
        best = number;
        best_distance = nearest;
      }
    }
    chosen.push_back(*best);
  }
  return chosen;
}

// A turn about the z axis with cosine 0.6 and sine 0.8, followed by a shift. As 0.36 + 0.64 = 1,
// distances are kept, so a rigid transition can fit the points up to rounding. For example, (1, 0,
// 0) becomes (4.7, 5.0, -1.7).
std::array<double, 3> known_transition(const std::array<double, 3>& p) {
  return {0.6 * p[0] - 0.8 * p[1] + 4.1, 0.8 * p[0] + 0.6 * p[1] + 4.2, p[2] - 1.7};
}

}  // namespace

fs::path last_scan_test_plan(const fs::path& scan_folder) {
  std::optional<std::pair<fs::file_time_type, fs::path>> newest;
  for (int n = 0; n <= 999; ++n) {
    char name[32];
    if (n == 0)
      std::snprintf(name, sizeof name, "%s", kVersion);
    else
      std::snprintf(name, sizeof name, "%s-%02d", kVersion, n);
    const fs::path plan = scan_folder / name / "Aufmass.oplan";
    std::error_code ec;
    // With an error code passed in, a missing folder simply gives false, so gaps in the numbering
    // do not stop the search.
    if (!fs::is_regular_file(plan, ec)) continue;
    const auto written = fs::last_write_time(plan, ec);
    // On equal write times the later number wins. A plan whose time cannot be read is passed over.
    if (!ec && (!newest || written >= newest->first)) newest.emplace(written, plan);
  }
  // The fallback is returned without a test that it exists; the probe that loads the plan is the
  // first to open it.
  return newest ? newest->second : scan_folder / "0.9.7-01" / "Aufmass.oplan";
}

Result<fs::path> transition_run_folder(const fs::path& test_folder) {
  auto run = pruefordner::claim_run_folder(
      test_folder, pruefordner::stem_then_numbered(std::string("Rundgang-") + kVersion), 1000);
  if (run) return *run;
  if (run.error()) return std::unexpected(depot_failure(run.error()));
  return fail("Kein freier Prüfordner.");
}

Result<void> write_report_files(const fs::path& folder, const std::vector<ReportFile>& files) {
  std::error_code ec;
  // create_directory gives false without an error when the folder is already there, so that case
  // gets its own code. The folder must be new and its parent must exist, which keeps reports of
  // different steps apart.
  if (!fs::create_directory(folder, ec))
    return std::unexpected(depot_failure(ec ? ec : std::make_error_code(std::errc::file_exists)));
  for (const ReportFile& f : files)
    if (auto ok = write_file(folder / f.name, f.bytes); !ok) return ok;
  return {};
}

Result<void> run_bound_source_probe(const std::string& plan, const fs::path& out, bool expect_scan,
                                    const grundlage::CancelFlag& cancel) {
  auto loaded = speicher::load_project_file(plan);
  if (!loaded) return std::unexpected(loaded.error());
  const projekt::Book& model = loaded->model;
  auto sources = collect_point_sources(model);
  if (!sources) return std::unexpected(sources.error());
  if (sources->empty()) return fail("Keine Punktquelle vorhanden.");
  const PointSource& source = sources->front();
  // Only the first source is used. Its kind must be the one the caller asked for, or the photo and
  // scan probes could both take the same branch below.
  if ((source.kind == SourceKind::scan) != expect_scan) return fail("Falscher Belegtyp.");
  const std::string capture = aufnahme::depot_folder_for_plan(plan);
  // Brings both kinds to one form, number to position: track numbers for a photo, record numbers
  // for scan rows. The number later goes into the tie and links it to its source.
  std::map<std::uint64_t, std::array<double, 3>> points;
  if (source.kind == SourceKind::photo) {
    points = source.tracks;
  } else {
    auto rows = read_scan_rows(capture, model.media, source.scan, {}, cancel);
    if (!rows) return std::unexpected(rows.error());
    for (const auto& p : rows->sample) points.emplace(p.record, std::array<double, 3>{p.x, p.y, p.z});
  }
  Atlas atlas = new_transition_atlas();
  auto area = add_transition_area(atlas, "Gebundene Probe", source.key, source.relative);
  if (!area) return std::unexpected(area.error());
  if (points.size() < 6) return fail("Zu wenige Punkte.");
  const auto chosen = spread_numbers(points);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const std::string code = "P" + std::to_string(i + 1);
    // P1 to P4 become anchors, P5 and P6 check points.
    const TieRole role = i < 4 ? TieRole::anchor : TieRole::check;
    const auto& p = points.at(chosen[i]);
    // A number 0 is refused by the mark rules below, with their message; a number beyond 32 bits names no
    // mark.
    if (chosen[i] > std::numeric_limits<std::uint32_t>::max()) return fail("Zu wenige Punkte.");
    const Tie bound{code, role, static_cast<std::uint32_t>(chosen[i]), p};
    // Each code is set twice with the same role: in the new area with its source number, and in
    // node 0 without a number at the position known_transition gives. These pairs connect the two.
    if (auto ok = set_transition_mark(atlas, *area, false, 0, bound); !ok) return ok;
    if (auto ok = set_transition_mark(atlas, 0, false, 0, Tie{code, role, std::nullopt, known_transition(p)});
        !ok)
      return ok;
  }
  // The same atlas is checked with and without the sources. It must be complete with them and
  // leave area 1 open without them; either result alone would not show that the binding counts.
  auto with = check_transition_draft(atlas, *sources);
  if (!with) return std::unexpected(with.error());
  auto without = network_of(atlas);
  if (!without) return std::unexpected(without.error());
  if (!network_is_complete(*with) || without->open != std::vector<std::uint64_t>{1})
    return fail("Belegbindung fehlt.");
  auto files = write_transition_report(atlas, model, capture, cancel);
  if (!files) return std::unexpected(files.error());
  const bool sample = std::any_of(
      files->begin(), files->end(), [](const ReportFile& f) { return f.name == "Arbeitsstand.ply"; });
  if (!sample) return fail("Gemeinsame Punktwolke fehlt.");
  if (auto ok = write_report_files(out, *files); !ok) return ok;
  // Moves one bound point off the position its source gives while its number stays, so the check
  // before adoption must refuse it. This comes after the report is written, because it spoils the
  // atlas.
  atlas.nodes[1].ties[0].point[2] += 0.003;
  if (verify_before_adoption(atlas, model, capture, cancel)) return fail("Erfundene Quellzeile akzeptiert.");
  return {};
}

Result<void> run_transition_test(const fs::path& test_folder) {
  return run_transition_test(test_folder, {});
}

Result<void> run_transition_test(const fs::path& test_folder, const BoundPlans& plans) {
  auto folder = transition_run_folder(test_folder);
  if (!folder) return std::unexpected(folder.error());
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  // The editor as the program starts it; the toolkit's context only serves that start, no window opens.
  ImGuiContext* gui = ImGui::CreateContext();
  std::unique_ptr<app::EditorState> started = studio::new_editor_state(gui);
  ImGui::DestroyContext(gui);
  app::EditorState& editor = *started;
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  laserscan::modell::open_sample_house_for_test(editor, std::move(*house));
  const std::string store = (*folder / "Rundgang.oplan").string();
  // All saves go to the same file, and their number matters: four are made before the comparison
  // with revision 4 further down, so one more or less would change that figure.
  auto save = [&]() -> Result<void> {
    if (auto saved = dateien::save_project_copy(editor, app::WindowCalls{}, store, "oplan"); !saved)
      return std::unexpected(saved.error());
    return {};
  };
  if (auto ok = save(); !ok) return ok;
  // A copy, because the editor's model changes below. It is the base for the first adoption, the
  // reference for undo and later the outdated state that must be refused.
  const projekt::Book before = editor.document.model;

  const Atlas atlas = example_transition_atlas();
  auto r1 = network_of(atlas);
  if (!r1) return std::unexpected(r1.error());
  if (!network_is_complete(*r1) || r1->checks != 6 || r1->checks_ok != 6) return fail("Rundgang misslungen.");

  const auto list = write_transition_point_list(atlas);
  if (!list) return fail("Punktliste fehlt.");
  auto parsed = parse_transition_point_list(*list);
  if (!parsed) return std::unexpected(parsed.error());
  if (!same_bits(*parsed, atlas)) return fail("Punktliste weicht ab.");

  if (auto ok = report_into(*folder / "Vollstaendig", atlas, before, std::nullopt, cancel); !ok) return ok;

  if (auto ok = adopt_transitions(editor, before, atlas); !ok) return ok;
  const projekt::Book after = editor.document.model;
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (!gebaeude::models_equal(editor.document.model, before)) return fail("Rücknahme unvollständig.");
  journal::undo_redo_command(editor, app::WindowCalls{}, true);
  if (!gebaeude::models_equal(editor.document.model, after)) return fail("Wiederholung unvollständig.");
  if (auto ok = save(); !ok) return ok;

  Atlas warning = atlas;
  // Guards the fixed indexes below, also for the gap copy, which is made from the same atlas.
  if (warning.nodes.size() < 3 || warning.nodes[2].ties.size() < 5) return fail("Rundgang misslungen.");
  warning.nodes[2].ties[4].point[2] += 0.2;
  auto r2 = network_of(warning);
  if (!r2) return std::unexpected(r2.error());
  // The shifted tie is a check point, so the transforms must equal those of the first run exactly
  // while the passed checks fall from 6 to 5. A difference would mean that check points feed the
  // solution.
  if (r2->transforms != r1->transforms || network_is_complete(*r2) || r2->checks_ok != 5)
    return fail("Kontrolle beeinflusst die Lösung.");
  if (auto ok = report_into(*folder / "Warnung", warning, after, std::nullopt, cancel); !ok) return ok;

  Atlas gap = atlas;
  // Only node 2 loses ties, yet areas 2 and 3 must both end up open, and area 3 must not yield a
  // position for a point.
  std::erase_if(gap.nodes[2].ties, [](const Tie& t) { return t.code == "T03" || t.code == "T04"; });
  auto r3 = network_of(gap);
  if (!r3) return std::unexpected(r3.error());
  if (r3->open != std::vector<std::uint64_t>{2, 3} || apply_transition(r3->transforms, 3, {0, 0, 0}))
    return fail("Keller trotz Lücke platziert.");
  if (auto ok = report_into(*folder / "Luecke", gap, after, std::nullopt, cancel); !ok) return ok;

  // The editor now stands at the state after the first adoption, so the older base must be
  // refused. The next call passes the same gap with the current base and must succeed: an
  // incomplete network may be adopted, an outdated base may not.
  if (adopt_transitions(editor, before, gap)) return fail("Alter Planstand akzeptiert.");
  if (auto ok = adopt_transitions(editor, after, gap); !ok) return ok;

  if (auto ok = save(); !ok) return ok;
  {
    auto loaded = speicher::load_project_file(store);
    if (!loaded) return std::unexpected(loaded.error());
    if (loaded->model.bridges != gap) return fail("Lücke nicht gespeichert.");
    // The open areas are worked out again from the loaded ties, so this tests that the stored data
    // still leads to the same gap.
    auto network = network_of(loaded->model.bridges);
    if (!network) return std::unexpected(network.error());
    if (network->open != std::vector<std::uint64_t>{2, 3}) return fail("Lücke nicht gespeichert.");
  }

  // Takes back only the adoption of the gap. The fourth save then has to hold the first adoption
  // again, with the same transforms as at the start.
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (auto ok = save(); !ok) return ok;
  {
    auto loaded = speicher::load_project_file(store);
    if (!loaded) return std::unexpected(loaded.error());
    auto network = network_of(loaded->model.bridges);
    if (!network) return std::unexpected(network.error());
    if (loaded->revision.number != 4 || !gebaeude::same_items(loaded->items, editor.document.items) ||
        !gebaeude::models_equal(loaded->model, after) || network->transforms != r1->transforms)
      return fail("Gespeicherte Aufnahme weicht ab.");
  }

  // Without plans given: the plan the depth-map run of this program last wrote, as its record names it,
  // and the newest plan of the scan run.
  grundlage::Result<fs::path> depth_plan = plans.depth_map ? grundlage::Result<fs::path>(*plans.depth_map)
                                                           : bildserie::last_depth_map_plan(test_folder);
  if (!depth_plan) return std::unexpected(depth_plan.error());
  if (auto ok = run_bound_source_probe(depth_plan->string(), *folder / "Bild", false, cancel); !ok) return ok;
  const fs::path scan_plan =
      plans.scan ? *plans.scan : last_scan_test_plan(test_folder.parent_path() / "AUF-09");
  if (auto ok = run_bound_source_probe(scan_plan.string(), *folder / "Scan", true, cancel); !ok) return ok;
  // Written as the last step, so the file names the latest run that passed. It holds the folder
  // name alone, without the path.
  return write_file(test_folder / "Letzter-Rundgang.txt", folder->filename().string());
}

}  // namespace ortval::uebergaenge
