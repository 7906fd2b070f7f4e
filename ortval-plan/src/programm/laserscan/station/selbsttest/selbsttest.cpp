/*
 * Claims numbered run folders for the scan self-tests and checks the derivation of planes on a
 * synthetic corner room. The room's source is read a second time and compared by hash, then its
 * points go through an automatic derivation. From the leaning wall found there, three measured
 * points are picked as the start of a manual derivation. Both findings, and the automatic one with
 * an exclusion, are written to folders of their own.
 */
#include "ortval-plan/src/programm/laserscan/station/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <cmath>
#include <fstream>
#include <system_error>

#include "Duzurazoruz/src/flaechen/stuetzung/planes.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace ortval::laserscan {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;

grundlage::Result<void> write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) return fail(grundlage::system_error_text(errno));
  return {};
}

}  // namespace

grundlage::Result<fs::path> claim_scan_run_folder(const fs::path& parent) {
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  auto run = pruefordner::claim_run_folder(
      parent, pruefordner::stem_then_numbered(std::string(kSelfTestVersion)), 1000);
  // Three outcomes are told apart: a claimed folder, a system error with a non-zero code, and a
  // zero code, which stands for no free name.
  if (run) return *run;
  if (run.error()) return fail(grundlage::system_error_text(run.error()));
  return fail("Kein freier Prüfordner.");
}

grundlage::Result<fs::path> run_scan_finding_test(const fs::path& base) {
  auto folder = claim_scan_run_folder(base / "Test" / "AUF-11");
  if (!folder) return std::unexpected(folder.error());
  const grundlage::CancelFlag flag = grundlage::new_cancel_flag();
  auto room = build_corner_room_example(flag);
  if (!room) return std::unexpected(room.error());
  const LoadedScan& scan = *room->a;
  auto again = read_scan_source_bytes(scan.source.descriptor, flag, 5'242'880);
  if (!again) return std::unexpected(again.error());
  const std::string& bytes = *again->bytes;
  std::error_code ec;
  fs::create_directories(*folder, ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  // Written before the hash is compared, so after a mismatch the differing bytes remain in the run
  // folder.
  if (auto w = write_file(*folder / "Eckraum.ply", bytes); !w) return std::unexpected(w.error());
  if (again->sha256 != scan.hash) return fail("Quelldatei verändert.");

  // Every measured point: the room has fewer than the preview holds.
  std::vector<duzurazoruz::wolke::CloudPoint> points = *scan.preview;
  if (points.size() != scan.info.points) return fail("Anzahl Eckraum.ply.");
  const FindingSource source = finding_source_from_info(scan.hash, scan.info);
  auto automatic = derive_scan_finding(source, points, points.size(), false, 0.008, FindingMode{}, flag);
  if (!automatic) return std::unexpected(automatic.error());
  const duzurazoruz::flaechen::MeasuringPlane* wall = nullptr;
  for (const auto& plane : automatic->planes) {
    const double tilt = duzurazoruz::flaechen::tilt_from_vertical_deg(plane);
    // The targets below gain 0.024 m in y per metre of height, a lean of about 1.37 degrees, and
    // 90 − 1.37 = 88.63 falls within this range. A plumb wall at 90 does not.
    if (tilt >= 88 && tilt < 89) {
      wall = &plane;
      break;
    }
  }
  if (!wall) return fail("Wandneigung fehlt.");
  const std::set<std::uint64_t> support(wall->rows.begin(), wall->rows.end());
  // Three places on the leaning wall, two low and 4.6 m apart in x, one high, so they are not in
  // line and fix a plane. The first is x 2.05, y 2.5084, z 0.19.
  const std::array<std::array<double, 3>, 3> targets{{{0.8 + 1.25, 0.35 * 0.024 + 2.5, 0.35 - 0.16},
                                                      {5.4 + 1.25, 0.47 * 0.024 + 2.5, 0.47 - 0.16},
                                                      {1.6 + 1.25, 2.4 * 0.024 + 2.5, 2.4 - 0.16}}};
  std::array<std::uint64_t, 3> rows{};
  for (std::size_t t = 0; t < 3; ++t) {
    double best = INFINITY;
    bool found = false;
    for (const auto& p : automatic->points) {
      // Only points supporting the wall may be chosen, so a nearer point of another surface cannot
      // become a start point. On equal distances the first one stays.
      if (!support.count(p.record)) continue;
      const double d = std::hypot(p.x - targets[t][0], p.y - targets[t][1], p.z - targets[t][2]);
      if (d < best) best = d, rows[t] = p.record, found = true;
    }
    if (!found) return fail("Startpunkt fehlt.");
  }
  // Everything but the mode matches the automatic call, so differences between the two findings
  // come from the chosen rows.
  auto manual = derive_scan_finding(source, points, points.size(), false, 0.008, FindingMode{rows}, flag);
  if (!manual) return std::unexpected(manual.error());
  // Holds plain pointers to automatic and manual, which both outlive the loop.
  struct Saved {
    const char* name;
    const ScanFinding* finding;
    std::set<std::size_t> excluded;
  };
  for (const Saved& s : {Saved{"Automatik", &*automatic, {}},
                         Saved{"Manuell", &*manual, {}},
                         Saved{"Auswahl", &*automatic, {0}}}) {
    fs::create_directories(*folder / s.name, ec);
    if (ec) return fail(grundlage::system_error_text(ec));
    auto files = write_scan_finding_files(*s.finding, s.excluded);
    if (!files) return std::unexpected(files.error());
    for (const auto& [name, text] : *files)
      if (auto w = write_file(*folder / s.name / name, text); !w) return std::unexpected(w.error());
  }
  return *folder;
}

}  // namespace ortval::laserscan
