// The laser-scan dialog: the example PLY bytes, the jobs' slot rules, the question before unsaved work is
// replaced, the placement transform, and the dialog as a user meets it in headless frames: the example
// loaded, the stations fitted and the scan state checked; the station panes and the foot with "Zum Aufmaß".
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/rows.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using duzurazoruz::wolke::CloudPoint;

TEST(ExamplePly, HeaderThenTwentySevenBytesPerPointInEitherByteOrder) {
  const std::vector<CloudPoint> points = {{1.5, -2.25, 3.0, 1, 0, 1}, {0.125, 4.0, -1.0, 2, 0, 1}};
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    std::string out = "x";  // appends to what the buffer holds
    ASSERT_TRUE(write_example_ply(out, points, order));
    const std::string header =
        std::string("xply\nformat binary_") + (order == ByteOrder::little ? "little" : "big") +
        "_endian 1.0\ncomment ORTVAL Plan · Raumprobe\nelement vertex 2\nproperty double z\n"
        "property uchar red\nproperty double x\nproperty uchar green\nproperty double y\n"
        "property uchar blue\nend_header\n";
    ASSERT_EQ(out.substr(0, header.size()), header);
    ASSERT_EQ(out.size(), header.size() + 2 * 27);
    const char* rec = out.data() + header.size() + 27;  // the second point
    auto read = [&](const char* at) {
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) {
        const int shift = order == ByteOrder::little ? 8 * i : 8 * (7 - i);
        bits |= std::uint64_t(static_cast<unsigned char>(at[i])) << shift;
      }
      return std::bit_cast<double>(bits);
    };
    EXPECT_EQ(read(rec), -1.0);
    EXPECT_EQ(static_cast<unsigned char>(rec[8]), 52);
    EXPECT_EQ(read(rec + 9), 0.125);
    EXPECT_EQ(static_cast<unsigned char>(rec[17]), 144);
    EXPECT_EQ(read(rec + 18), 4.0);
    EXPECT_EQ(static_cast<unsigned char>(rec[26]), 172);
  }
  // More points than one 8 KiB buffer holds.
  std::string big;
  ASSERT_TRUE(write_example_ply(big, example_station_points(0), ByteOrder::little));
  EXPECT_EQ(big.size() - (big.find("end_header\n") + 11), example_station_points(0).size() * 27);
}

std::string xyz(double shift) {
  std::ostringstream s;
  for (int i = 0; i < 40; ++i) s << i * 0.1 + shift << ' ' << (i % 7) * 0.2 << ' ' << (i % 3) * 0.5 << '\n';
  return s.str();
}
ScanJob open_job(const std::string& name, const std::string& bytes, Slot slot) {
  return ScanJob{ScanJobKind::open_scan, OpenScanRequest{memory_scan_source(name, bytes), Unit::metre, slot}};
}

TEST(ScanJobs, SlotRulesOfOpeningAScan) {
  auto flag = grundlage::new_cancel_flag();
  auto example = run_scan_job(ScanJob{ScanJobKind::example, {}}, {}, flag);
  auto* built = std::get_if<ScanJobResult::NewWorkspace>(&example.value);
  ASSERT_TRUE(built);
  ScanWorkspace ws = built->workspace;
  ASSERT_TRUE(ws.a && ws.b);
  EXPECT_EQ(ws.a->source.name, "Erdgeschoss-A.ply");
  EXPECT_EQ(ws.a->info.points, example_station_points(0).size());
  EXPECT_EQ(ws.marks.size(), 8u);
  EXPECT_DOUBLE_EQ(ws.marks[0].target[0], 0.003);
  EXPECT_DOUBLE_EQ(ws.marks[5].target[0], 1.2);  // control points stay
  ws.frame = Local{{1, 2, 3}, 10};
  ASSERT_TRUE(register_scan_pair(ws, flag));

  // A new A leaves only A.
  auto a = std::get<ScanJobResult::NewWorkspace>(
      run_scan_job(open_job("Neu.xyz", xyz(0), Slot::a), ws, flag).value);
  EXPECT_TRUE(a.workspace.a && !a.workspace.b && a.workspace.marks.empty() && !a.workspace.fit);
  EXPECT_TRUE(std::holds_alternative<Station>(a.workspace.frame));
  // A second B keeps A and the placement, drops the pairs and the fit.
  auto b = std::get<ScanJobResult::NewWorkspace>(
      run_scan_job(open_job("B2.xyz", xyz(0.05), Slot::b), ws, flag).value);
  EXPECT_EQ(b.workspace.a->hash, ws.a->hash);
  EXPECT_EQ(b.workspace.b->source.name, "B2.xyz");
  EXPECT_TRUE(b.workspace.marks.empty() && !b.workspace.fit);
  EXPECT_EQ(b.workspace.frame, ws.frame);
  // The same bytes as A under another name.
  ScanWorkspace only_a = a.workspace;
  auto same = run_scan_job(open_job("anderswo/Kopie.xyz", xyz(0), Slot::b), only_a, flag);
  ASSERT_TRUE(std::holds_alternative<std::string>(same.value));
  EXPECT_EQ(std::get<std::string>(same.value), "B muss eine andere Aufnahme sein als A.");
  // The two single-scan examples open alone as A.
  for (auto [kind, name] : {std::pair{ScanJobKind::corner_room, "Eckraum.ply"},
                            std::pair{ScanJobKind::apartment, "Wohnung.ply"}}) {
    auto one = run_scan_job(ScanJob{kind, {}}, ws, flag);
    auto* room = std::get_if<ScanJobResult::NewWorkspace>(&one.value);
    ASSERT_TRUE(room) << name;
    EXPECT_EQ(room->workspace.a->source.name, name);
    EXPECT_FALSE(room->workspace.b);
    EXPECT_TRUE(room->workspace.marks.empty());
  }
  // A job whose flag was set ends with the cancellation text.
  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();
  auto stopped = run_scan_job(ScanJob{ScanJobKind::example, {}}, {}, cancelled);
  EXPECT_EQ(std::get<std::string>(stopped.value), grundlage::kCancelledText);
}

TEST(ScanJobs, UnsavedWorkIsReplacedOnlyAfterTheQuestion) {
  ScanDialogState d;
  d.changed = true;
  d.workspace.a = std::get<ScanJobResult::NewWorkspace>(
                      run_scan_job(open_job("A.xyz", xyz(0), Slot::a), {}, nullptr).value)
                      .workspace.a;
  request_scan_job(d, ScanJob{ScanJobKind::example, {}});
  ASSERT_TRUE(d.pending);
  EXPECT_FALSE(d.job);
  request_scan_job(d, open_job("A2.xyz", xyz(1), Slot::a));  // the later request replaces the parked one
  ASSERT_TRUE(d.pending);
  EXPECT_EQ(d.pending->kind, ScanJobKind::open_scan);
  // Opening B while none is loaded never asks.
  EXPECT_FALSE(scan_job_replaces_workspace(d, open_job("B.xyz", xyz(2), Slot::b)));
  EXPECT_FALSE(scan_job_replaces_workspace(d, ScanJob{ScanJobKind::fit, {}}));
  d.workspace.b = d.workspace.a;
  EXPECT_TRUE(scan_job_replaces_workspace(d, open_job("B.xyz", xyz(2), Slot::b)));

  // The question says what goes: a new A also empties B, its pairs and the fit; a new B keeps A.
  ScanWorkspace full = d.workspace;
  full.marks.resize(3);
  full.fit.emplace();
  ScanWorkspace only_a = d.workspace;
  only_a.b.reset();
  struct Case {
    const ScanWorkspace* workspace;
    ScanJob job;
    const char* note;
  } cases[] = {
      {&full,
       open_job("A2.xyz", xyz(1), Slot::a),
       "Dabei werden Scan A, Scan B, die Punktpaare und die Einpassung verworfen."},
      {&full,
       open_job("B2.xyz", xyz(2), Slot::b),
       "Dabei werden Scan B, die Punktpaare und die Einpassung verworfen. Scan A bleibt."},
      {&d.workspace, ScanJob{ScanJobKind::example, {}}, "Dabei werden Scan A und Scan B verworfen."},
      {&only_a, open_job("A2.xyz", xyz(1), Slot::a), "Dabei wird Scan A verworfen."},
      {&only_a, ScanJob{ScanJobKind::example, {}}, "Dabei wird Scan A verworfen."},
  };
  for (const Case& c : cases) {
    ScanDialogState asking;
    asking.workspace = *c.workspace;
    EXPECT_EQ(replace_preview_note(asking, c.job), c.note);
  }
  EXPECT_EQ(replace_preview_note(ScanDialogState{}, ScanJob{ScanJobKind::example, {}}),
            "Die ungesicherten Änderungen werden verworfen.");
}

TEST(ScanJobs, OpenScansKeepTheirVerifiedOriginals) {
  ScanDialogState d;
  app::EditorState editor;
  auto install = [&](ScanJob job) {
    auto result = run_scan_job(job, d.workspace, nullptr);
    ASSERT_TRUE(std::holds_alternative<ScanJobResult::NewWorkspace>(result.value))
        << std::get<std::string>(result.value);
    install_scan_job_result(d, editor, std::move(result));
  };
  install(open_job("A.xyz", xyz(0), Slot::a));
  auto originals = open_scan_originals(d);
  ASSERT_EQ(originals.size(), 1u);
  EXPECT_EQ(originals[0].digest, d.workspace.a->hash);
  EXPECT_EQ(originals[0].capture.name, "A.xyz");
  EXPECT_EQ(originals[0].capture.checksum.size(), 64u);
  // B joins; A keeps the original it was verified with, and the new workspace shows the starting view.
  d.pick.zoom = 3, d.pick.yaw = 1, d.pick.pan = {20, 5};
  install(open_job("B.xyz", xyz(0.5), Slot::b));
  EXPECT_EQ(d.pick.zoom, 1.0f);
  EXPECT_EQ(d.pick.yaw, PickView{}.yaw);
  EXPECT_EQ(d.pick.pan, (std::array<float, 2>{0, 0}));
  originals = open_scan_originals(d);
  ASSERT_EQ(originals.size(), 2u);
  EXPECT_EQ(originals[0].digest, d.workspace.a->hash);
  EXPECT_EQ(originals[1].digest, d.workspace.b->hash);
  EXPECT_EQ(originals[1].capture.name, "B.xyz");
  // A new A leaves B's original behind with B.
  install(open_job("C.xyz", xyz(1), Slot::a));
  originals = open_scan_originals(d);
  ASSERT_EQ(originals.size(), 1u);
  EXPECT_EQ(originals[0].capture.name, "C.xyz");
  EXPECT_FALSE(d.original_b);

  // A file that changed after it was opened is no original of the scan; a depot scan needs its project.
  const ortval::test_files::TempFolder folder_temp("originale");
  const std::filesystem::path folder = folder_temp.path();
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Raum.xyz").string();
  std::ofstream(path, std::ios::binary) << xyz(0);
  auto opened = open_scan_source(local_source_from_path(path).value(), Unit::metre, nullptr);
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_TRUE(verify_scan_original(*opened, std::nullopt, nullptr));
  std::ofstream(path, std::ios::binary) << xyz(2);
  EXPECT_EQ(verify_scan_original(*opened, std::nullopt, nullptr).error().text,
            "Die Datei hat sich seit dem Öffnen geändert. Den Scan erneut öffnen.");
  LoadedScan depot = *opened;
  depot.source.descriptor.where = DepotScanOriginal{{}, folder.string(), opened->hash};
  EXPECT_EQ(verify_scan_original(depot, std::nullopt, nullptr).error().text, "Quellbeleg fehlt.");
}

TEST(ScanRoomRequests, HandedOnWithTheReferenceScanOnce) {
  ScanDialogState d;
  d.workspace = build_example_scans(nullptr).value();
  ASSERT_TRUE(register_scan_pair(d.workspace, nullptr));
  EXPECT_FALSE(take_scan_room_request(d));  // no point-cloud window
  d.cloud = std::make_unique<CloudWindowState>();
  d.cloud->origin = d.workspace.b;  // the window shows B; the derivation still refers to A
  auto& panel = d.cloud->planes;
  panel.finding.emplace();
  panel.finding->planes.resize(3);
  panel.excluded = {1};
  EXPECT_FALSE(take_scan_room_request(d));  // nothing pressed
  panel.room_requested = true;
  auto request = take_scan_room_request(d);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->finding.planes.size(), 3u);
  EXPECT_EQ(request->excluded, (std::set<std::size_t>{1}));
  EXPECT_EQ(request->source.sha256, d.workspace.a->source.sha256);
  ASSERT_TRUE(request->record) << request->record.error().text;
  EXPECT_EQ(request->record->reference.hash, d.workspace.a->hash);
  EXPECT_TRUE(panel.pending);
  EXPECT_FALSE(take_scan_room_request(d));  // taken once
  end_scan_room_request(d);
  EXPECT_FALSE(panel.pending);
  // Without a reference scan the window's own scan is read, and the link's message goes along.
  d.workspace.a.reset();
  panel.room_requested = true;
  request = take_scan_room_request(d);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->source.sha256, d.workspace.b->source.sha256);
  ASSERT_FALSE(request->record);
  EXPECT_EQ(request->record.error().text, "Bezugsscan öffnen.");
}

TEST(Placement, CentreOfTheMeasuringAreaAndChangeDetection) {
  ScanWorkspace ws;
  ws.a.emplace();
  ws.a->info.min = {0, 0, 0};
  ws.a->info.max = {4, 2, 3};
  ws.frame = Local{{100, 50, 0}, 0};
  auto c = frame_centre_in_plan(ws);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ((*c)[0], 102);
  EXPECT_DOUBLE_EQ((*c)[1], 49);
  EXPECT_DOUBLE_EQ((*c)[2], 1.5);
  ws.frame = Station{};
  EXPECT_FALSE(frame_centre_in_plan(ws));
  const Frame nan_local = Local{{std::nan(""), 0, 0}, 0};
  EXPECT_FALSE(same_frame_values(nan_local, nan_local));
  EXPECT_FALSE(same_frame_values(Local{}, Station{}));
  EXPECT_TRUE(same_frame_values(Local{{1, 2, 3}, 4}, Local{{1, 2, 3}, 4}));
}

TEST(ProjectScanFiles, EachStoredOriginalOnceUnderItsNewestPackage) {
  auto package =
      [](std::string name, std::vector<std::tuple<std::string, std::string, std::string>> captures) {
        auto study = std::make_shared<aufnahme::Study>();
        study->data.name = std::move(name);
        study->data.areas = {{std::string(32, '1'), "Haus", {}, std::nullopt, std::nullopt},
                             {std::string(32, '2'), "Keller", {}, std::string(32, '1'), std::nullopt}};
        for (auto& [id, ext, hash] : captures) {
          aufnahme::Capture c;
          c.id = id;
          c.name = id + "." + ext;
          c.ext = ext;
          c.area = std::string(32, '2');
          study->data.captures.push_back(c);
          if (!hash.empty()) study->hashes[id] = hash;
        }
        return std::shared_ptr<const aufnahme::Study>(study);
      };
  const std::string h1(64, 'a'), h2(64, 'b'), h3(64, 'c');
  const aufnahme::Media media = {
      package("Alt", {{"scan1", "las", h1}, {"foto", "jpg", h2}}),
      package("Neu", {{"scan1b", "las", h1}, {"gross", "E57", h3}, {"ohne", "ply", ""}})};
  const auto files = collect_project_scan_files("/tmp/depot", media, {"e57", "las", "laz", "ply", "xyz"});
  ASSERT_EQ(files.size(), 1u);  // the capital E57 and the capture without its original are not listed
  EXPECT_EQ(files[0].label, "Neu · Haus / Keller");
  EXPECT_EQ(files[0].source.name, "scan1b.las");
  EXPECT_TRUE(std::holds_alternative<DepotScanOriginal>(files[0].source.where));

  Record station{Scan{h1, {}}, Pair{Scan{std::string(64, 'd'), {}}, {}, ""}, Station{}};
  app::EditorState editor;
  editor.document.model.media = media;
  EXPECT_EQ(station_binding_label(editor.document, h2), "foto.jpg");
  EXPECT_EQ(saved_station_label(editor.document, station),
            "scan1b.las");  // the newest package; B has no original
  // A stored pair without control marks fails the check; a station without B has nothing to check.
  EXPECT_EQ(station_fit_check(station).error().text,
            "Für die Lageprüfung zwei unabhängige Kontrollpunkte ergänzen.");
  EXPECT_TRUE(station_fit_check(Record{Scan{h1, {}}, std::nullopt, Station{}}));
  station.reference.hash = std::string(64, 'e');
  EXPECT_EQ(saved_station_label(editor.document, station), "");
  EXPECT_EQ(station_binding_label(editor.document, station.reference.hash), std::nullopt);
}

TEST(PointPairs, NamesRemovalTemplateAndReport) {
  using duzurazoruz::passung::Mark;
  using duzurazoruz::passung::Role;
  ScanDialogState d;
  d.workspace.marks = {Mark{"M1", Role::anchor, {}, {}}, Mark{"M3", Role::anchor, {}, {}}};
  add_point_pair(d);
  EXPECT_EQ(d.workspace.marks.back().id, "M2");
  EXPECT_EQ(d.selected_mark, 2u);
  d.workspace.marks = {Mark{"m1", Role::check, {}, {}}};
  add_point_pair(d);
  EXPECT_EQ(d.workspace.marks.back().id, "M1");  // names compare case-sensitively
  d.workspace.marks.push_back(Mark{"X", Role::anchor, {}, {}});
  d.selected_mark = 0;
  apply_pair_edit(d, PairEdit{false, true, std::nullopt});
  ASSERT_EQ(d.workspace.marks.size(), 2u);
  EXPECT_EQ(d.workspace.marks[0].id, "M1");
  EXPECT_EQ(d.selected_mark, 0u);
  EXPECT_TRUE(d.changed);

  // The sample list is written into a new folder and reads back as the eight example pairs.
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-paare");
  write_registration_report_or_template(d, true, dir.string());
  EXPECT_EQ(d.status,
            "Punktliste mit Beispieldaten gespeichert · " + (dir / "Punktvorlage").string() +
                ". Durch eigene Messwerte ersetzen.");
  load_point_pairs_file(d, (dir / "Punktvorlage" / "Punktliste.csv").string());
  EXPECT_EQ(d.status, "Punktliste geladen. Zuordnung A und B prüfen.");
  const auto sample = example_station_marks();
  ASSERT_EQ(d.workspace.marks.size(), sample.size());
  for (std::size_t i = 0; i < sample.size(); ++i) {  // ten decimals in the file
    EXPECT_EQ(d.workspace.marks[i].id, sample[i].id);
    EXPECT_EQ(d.workspace.marks[i].role, sample[i].role);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(d.workspace.marks[i].source[k], sample[i].source[k], 1e-10);
      EXPECT_NEAR(d.workspace.marks[i].target[k], sample[i].target[k], 1e-10);
    }
  }
  // A report needs a fit of the current pairs; with only A it is one station.
  d.workspace = std::get<ScanJobResult::NewWorkspace>(
                    run_scan_job(ScanJob{ScanJobKind::example, {}}, {}, nullptr).value)
                    .workspace;
  ASSERT_TRUE(register_scan_pair(d.workspace, nullptr));
  d.workspace.marks[0].source[0] += 0.01;
  write_registration_report_or_template(d, false, dir.string());
  EXPECT_EQ(d.status, "Nach der Änderung erneut einpassen.");
  EXPECT_TRUE(d.status_is_warning);
  // "Bericht …" shows that refusal at once and asks for no folder.
  app::Session session;
  d.status.clear();
  ask_registration_report_folder(d, session, false);
  EXPECT_EQ(d.status, "Nach der Änderung erneut einpassen.");
  EXPECT_FALSE(session.file_chooser.open);
  EXPECT_FALSE(d.report_folder_for);
  // "Vorlage …" asks for the target folder; a cancel keeps the status, a chosen folder receives the list.
  const std::filesystem::path chosen = ortval::test_files::make_temp_folder("ortval-paare-ziel");
  ask_registration_report_folder(d, session, true);
  ASSERT_TRUE(session.file_chooser.open);
  EXPECT_EQ(session.file_chooser.title, "Zielordner");
  EXPECT_EQ(dateiwahl::chooser_mode(session.file_chooser), dateiwahl::ChooserMode::folder);
  session.file_chooser.open = false;
  take_registration_report_folder(d, session);
  EXPECT_FALSE(d.report_folder_for);
  EXPECT_EQ(d.status, "Nach der Änderung erneut einpassen.");
  ask_registration_report_folder(d, session, true);
  session.file_chooser.open = false;  // the chooser's answer, as its dialog leaves it
  session.file_chooser.picked = chosen.string();
  take_registration_report_folder(d, session);
  EXPECT_EQ(d.status,
            "Punktliste mit Beispieldaten gespeichert · " + (chosen / "Punktvorlage").string() +
                ". Durch eigene Messwerte ersetzen.");
  d.workspace.b.reset();
  d.workspace.fit.reset();
  write_registration_report_or_template(d, false, dir.string());
  EXPECT_EQ(d.status, "Prüfbericht gespeichert · " + (dir / "Einpassung").string());
  EXPECT_TRUE(std::filesystem::exists(dir / "Einpassung" / "Stationen.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Einpassung" / "Punktliste.csv"));
  // Not UTF-8.
  { std::ofstream(dir / "kaputt.csv") << "Name;Art\xff\n"; }
  const auto before = d.workspace.marks;
  load_point_pairs_file(d, (dir / "kaputt.csv").string());
  EXPECT_EQ(d.status, "stream did not contain valid UTF-8");
  EXPECT_EQ(d.workspace.marks, before);
  std::filesystem::remove_all(dir);
}

TEST(PickView, ScaleBarProjectionFloorAndPicking) {
  EXPECT_EQ(pick_scale_bar(100 / 0.37), (std::pair<double, std::string>{0.2, "200,0 mm"}));
  EXPECT_EQ(pick_scale_bar(100 / 7.0), (std::pair<double, std::string>{5.0, "5 m"}));

  ScanDialogState d;
  auto one_point = std::make_shared<std::vector<CloudPoint>>(std::vector<CloudPoint>{{1, 2, 3, 7, 0, 0}});
  d.workspace.a.emplace();
  d.workspace.a->preview = one_point;
  const std::array<float, 4> rect{0, 0, 400, 300};
  const PickProjection p = fit_pick_view_projection(d, rect);
  EXPECT_TRUE(std::isfinite(p.scale));
  const auto at = project_pick_point(p, {1, 2, 3});
  EXPECT_NEAR(at[0], 200, 1e-9);
  EXPECT_NEAR(at[1], 150, 1e-9);

  d.workspace.marks = {duzurazoruz::passung::Mark{"P1", duzurazoruz::passung::Role::anchor, {}, {}}};
  d.selected_mark = 0;
  d.pick.pick_target = 1;  // waiting for B, but only A is shown
  pick_at(d, p, rect, 205, 150);
  EXPECT_EQ(d.pick.pick_target, 1);
  EXPECT_EQ(d.workspace.marks[0].target, (std::array<double, 3>{0, 0, 0}));
  ASSERT_TRUE(d.pick.last);
  d.pick.pick_target = 0;
  pick_at(d, p, rect, 220, 150);  // farther than 13 points
  EXPECT_EQ(d.pick.pick_target, 0);
  pick_at(d, p, rect, 210, 155);
  EXPECT_EQ(d.pick.pick_target, 2);
  EXPECT_EQ(d.workspace.marks[0].target, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(d.status, "Punkt P1 aus Scan A gesetzt. Nach dem Ergänzen erneut einpassen.");
  EXPECT_EQ(d.page, ScanPage::pairs);
}

// Presses a button the way keyboard navigation does: through the widget itself, in the next frame, in the
// first window of the last frame whose name begins or ends with `window_path`.
bool press(const char* window_path, const char* label) {
  for (ImGuiWindow* w : GImGui->Windows)
    if (w->Active && (std::string_view(w->Name).starts_with(window_path) ||
                      std::string_view(w->Name).ends_with(window_path))) {
      ImGui::ActivateItem(w->GetID(label));
      return true;
    }
  return false;
}

// "Öffnen" of a saved station hands a copy of that station on, the newest listed first.
TEST(SavedStations, OpenButtonRequestsItsStation) {
  plattform::testing::HeadlessWindow gui({800, 600});
  app::EditorState editor;
  std::vector<Record> stations(2);
  stations[0].reference.hash = std::string(64, 'a');
  stations[1].reference.hash = std::string(64, 'b');
  std::optional<Record> request;
  std::unique_ptr<laserscan::modell::AsBuiltWindow> comparison;
  auto frame = [&](std::optional<int> press_row) {
    gui.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::Begin("Gespeichert");
      const ImGuiID window = ImGui::GetCurrentWindow()->ID;
      if (press_row)
        ImGui::ActivateItem(ImHashStr("Öffnen", 0, ImHashData(&*press_row, sizeof(int), window)));
      saved_stations_list(editor, stations, comparison, false, request);
      ImGui::End();
    });
  };
  frame(std::nullopt);
  EXPECT_FALSE(request);
  frame(0);
  frame(std::nullopt);
  ASSERT_TRUE(request);
  EXPECT_EQ(*request, stations[0]);
}

// The as-built receipts stand above the stations, newest first; "Scanvergleich" opens the comparison of
// its receipt into the one slot, replacing the view there, and does nothing while the new scan is unsaved.
TEST(SavedStations, ComparisonRowsOpenTheirReceiptIntoTheSlot) {
  plattform::testing::HeadlessWindow gui({800, 600});
  app::EditorState editor;
  auto receipt = [](std::vector<std::pair<const char*, bool>> rooms) {
    laserscan::modell::Receipt r;
    for (auto [name, keep] : rooms)
      r.snapshot.recipe.rooms.push_back(
          laserscan::modell::Choice{.keep = keep, .name = name, .walls = {}, .end = {}});
    return std::make_shared<const laserscan::modell::Receipt>(std::move(r));
  };
  editor.document.model.stock = {receipt({{"Keller", true}}),
                                 receipt({{"Küche", true}, {"Bad", false}, {"Flur", true}})};
  EXPECT_EQ(receipt_label(*editor.document.model.stock[1]), "Küche · Flur");
  EXPECT_EQ(receipt_label(*receipt({{"Bad", false}})), "");
  std::vector<Record> stations(1);
  std::unique_ptr<laserscan::modell::AsBuiltWindow> comparison;
  std::optional<Record> request;
  bool changed = true;
  auto frame = [&](std::optional<int> press_row) {
    gui.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::Begin("Gespeichert");
      const ImGuiID rows = ImHashStr("belege", 0, ImGui::GetCurrentWindow()->ID);
      if (press_row)
        ImGui::ActivateItem(ImHashStr("Scanvergleich", 0, ImHashData(&*press_row, sizeof(int), rows)));
      saved_stations_list(editor, stations, comparison, changed, request);
      ImGui::End();
    });
  };
  auto click = [&](int row) {
    frame(row);
    frame(std::nullopt);
  };
  frame(std::nullopt);
  click(0);
  EXPECT_FALSE(comparison);
  changed = false;
  click(0);
  ASSERT_TRUE(comparison && comparison->check);
  EXPECT_EQ(comparison->check->page.receipt, editor.document.model.stock[1]);
  // Without a project file the original cannot be checked: the view says so and starts nothing.
  EXPECT_EQ(comparison->notice, "Für die Prüfung wird die lokale Projektdatei benötigt.");
  EXPECT_FALSE(comparison->job);
  click(1);
  ASSERT_TRUE(comparison && comparison->check);
  EXPECT_EQ(comparison->check->page.receipt, editor.document.model.stock[0]);
  EXPECT_FALSE(request);
  EXPECT_FALSE(open_scan_comparison_view(editor, 2, {}));
}

// A click asks for a folder through the editor's chooser, which starts beside the project file; its answer
// reaches the window in a later frame, a cancel changes nothing.
TEST(CloudFolderRequest, ChooserAnswerReachesTheWindow) {
  CloudWindowState w;
  app::FileChooser chooser;
  const std::string start = std::filesystem::temp_directory_path().string();
  w.save_folder = start;
  w.folder_wanted = FolderUse::finding;
  answer_cloud_folder_request(w, chooser);
  EXPECT_FALSE(w.folder_wanted);
  EXPECT_TRUE(chooser.open);
  EXPECT_EQ(chooser.tag, "scanbefund-ordner");
  EXPECT_EQ(chooser.folder, std::filesystem::path(start).lexically_normal().string());
  chooser.open = false;  // cancelled
  answer_cloud_folder_request(w, chooser);
  EXPECT_FALSE(chooser.open);
  EXPECT_FALSE(w.planes.message);
  // Another dialog's question on show: the click is dropped, that question stays.
  chooser = app::FileChooser{};
  chooser.open = true;
  chooser.tag = "andere";
  w.folder_wanted = FolderUse::measuring_points;
  answer_cloud_folder_request(w, chooser);
  EXPECT_EQ(chooser.tag, "andere");
  EXPECT_FALSE(w.folder_wanted);
  // The chosen folder goes to the finding's save (which fails here, so the finding stays).
  chooser = app::FileChooser{};
  chooser.purpose = app::FileChooser::Purpose::pick_file;
  chooser.tag = "scanbefund-ordner";
  chooser.picked = "/nonexistent";
  w.planes.finding.emplace();
  w.planes.finding->planes.resize(1);
  answer_cloud_folder_request(w, chooser);
  EXPECT_FALSE(chooser.picked);
  EXPECT_TRUE(w.planes.error);
  EXPECT_TRUE(w.planes.finding);
}

// The scan window in a headless frame on an empty editor.
struct ScanDialogWindow : ::testing::Test {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 800)};
  app::EditorState editor;
  ScanDialogState d;
  bool open = true;

  void frame() {
    headless.bare([&] {
      grundlage::job_runner().take_finished();  // as the editor frame does before drawing
      poll_scan_job(d, editor);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      show_scan_dialog(d, editor, app::WindowCalls{}, open);
    });
  }
  void until_job_ends() {
    for (int i = 0; i < 100000 && d.job; ++i) {
      frame();
      std::this_thread::yield();
    }
    frame();
  }
};

// The values column beside the picture.
// The child window whose name holds `part` (the first one).
ImGuiWindow* window_named(std::string_view part) {
  for (ImGuiWindow* w : GImGui->Windows)
    if (std::string_view(w->Name).find(part) != std::string_view::npos) return w;
  return nullptr;
}

// Whether the scroll area `key` was drawn in the last frame.
bool area_drawn(std::string_view key) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "/%08X", ortval::rahmen::scroll_id(key));
  for (ImGuiWindow* w : GImGui->Windows)
    if (w->Active && std::string_view(w->Name).ends_with(suffix)) return true;
  return false;
}

std::string werte_window() {
  for (ImGuiWindow* w : GImGui->Windows)
    if (std::string_view(w->Name).find("/werte_") != std::string_view::npos) return w->Name;
  return "-";
}

// A running job fills the bottom row with its text, its bar and "Stoppen", which asks the job to end.
TEST_F(ScanDialogWindow, RunningJobRowStopsTheJob) {
  // The work ends only when the test lets it, so the job stays running after its flag is set.
  grundlage::testing::Release release;
  const grundlage::CancelFlag flag = grundlage::new_cancel_flag();
  RunningScanJob running{grundlage::testing::held_job(release, ScanJobResult{std::string("frei")}, flag),
                         "Beispiel aufbauen"};
  flag->start(10);
  flag->advance(4);
  d.job = std::move(running);
  frame();
  frame();
  ASSERT_TRUE(press("Laserscans", "Stoppen"));
  frame();
  ASSERT_TRUE(d.job);
  EXPECT_TRUE(d.job->job.cancel_flag()->cancelled.load());
}

TEST_F(ScanDialogWindow, ExampleLoadedFittedAndChecked) {
  frame();
  EXPECT_FALSE(prepare_scan_check(d)) << "no scan, nothing to check";
  ASSERT_TRUE(press("Laserscans/##inhalt", "Beispiel laden"));
  frame();
  ASSERT_TRUE(d.job);
  EXPECT_EQ(d.job->label, "Beispiel aufbauen");
  until_job_ends();
  ASSERT_TRUE(d.workspace.a && d.workspace.b);
  EXPECT_EQ(d.status, "Beispiel · Fünf Passpunkte bestimmen die Lage. Drei weitere Punkte prüfen sie.");
  EXPECT_FALSE(d.status_is_warning);
  EXPECT_TRUE(d.changed);

  // With unsaved work the bar's example button asks first; "Behalten" keeps everything.
  const std::string hash_a = d.workspace.a->hash;
  ASSERT_TRUE(press("Laserscans", "Beispiel laden"));
  frame();
  ASSERT_TRUE(d.pending);
  frame();
  ASSERT_TRUE(press("Laserscans", "Behalten"));
  frame();
  EXPECT_FALSE(d.pending);
  EXPECT_FALSE(d.job);

  ASSERT_TRUE(press("Laserscans", "Einpassen"));
  frame();
  ASSERT_TRUE(d.job);
  until_job_ends();
  ASSERT_TRUE(d.workspace.fit) << d.status;
  EXPECT_EQ(d.status, controls_within_limit_text());
  EXPECT_EQ(d.workspace.a->hash, hash_a);
  // The move of the pass points stays within the check of the control points.
  EXPECT_LT(duzurazoruz::passung::final_check_statistics(*d.workspace.fit).max_mm, 20.0);

  ASSERT_TRUE(press("Laserscans", "Stand prüfen"));
  frame();
  EXPECT_TRUE(d.check_open);
  EXPECT_EQ(d.status, "Die Originale werden vor dem Speichern erneut geprüft.");
  auto check = prepare_scan_check(d);
  ASSERT_TRUE(check);
  EXPECT_FALSE(check->saved) << "a new station replaces none";
  frame();
  // The check takes the place of the page row and the page.
  EXPECT_TRUE(area_drawn("Scanstand prüfen"));
  const ImGuiWindow* page_column = window_named("Laserscans/##inhalt");
  EXPECT_TRUE(page_column == nullptr || !page_column->Active);
  // A project with a file keeps the station: the originals go into its depot, the link into the model.
  const ortval::test_files::TempFolder dir_folder("ortval-dialog");
  const std::filesystem::path dir = dir_folder / "ortval-dialog";
  std::filesystem::create_directories(dir);
  editor.document.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
  frame();
  ASSERT_TRUE(press("Laserscans", "Scanstand übernehmen"));
  frame();
  ASSERT_TRUE(d.job);
  EXPECT_EQ(d.job->label, "Originale übernehmen");
  until_job_ends();
  EXPECT_FALSE(d.status_is_warning) << d.status;
  ASSERT_EQ(editor.document.model.scans.size(), 1u);
  ASSERT_TRUE(editor.project_view.status_notice);
  EXPECT_EQ(editor.project_view.status_notice->text,
            "Scanstand übernommen. Zum dauerhaften Sichern das Projekt speichern.");
  EXPECT_EQ(editor.project_view.status_notice->kind, 1) << "a reminder to save";
  EXPECT_EQ(d.saved_stations, editor.document.model.scans);
  EXPECT_FALSE(d.check_open);
  check = prepare_scan_check(d);
  ASSERT_TRUE(check && check->saved);
  EXPECT_EQ(*check->saved, editor.document.model.scans[0])
      << "the kept station is the one a second check would replace";
  std::filesystem::remove_all(dir);
  editor.document.current_file.reset();
  // The kept station needs no second check: "Stand prüfen" waits for a change.
  ASSERT_TRUE(press("Laserscans", "Stand prüfen"));
  frame();
  EXPECT_FALSE(d.check_open);
  // Turning the refinement switch on the view page drops the fit.
  frame();
  // The switch is clicked with the pointer: found by moving down the values column until it is hovered.
  ImGuiWindow* werte = ImGui::FindWindowByName(werte_window().c_str());
  ASSERT_TRUE(werte);
  const ImGuiID switch_id = werte->GetID("Lage verfeinern");
  ImGuiIO& io = ImGui::GetIO();
  bool found = false;
  for (float y = werte->Pos.y + 4; y < werte->Pos.y + werte->Size.y && !found; y += 4) {
    io.MousePos = ImVec2(werte->Pos.x + 20, y);
    frame();
    found = GImGui->HoveredId == switch_id;
  }
  ASSERT_TRUE(found);
  io.MouseDown[0] = true;
  frame();
  io.MouseDown[0] = false;
  frame();
  EXPECT_FALSE(d.workspace.fit);
  EXPECT_FALSE(d.workspace.refine);

  // The point-cloud window of a project without a file has no folder for its tiles.
  ASSERT_TRUE(press("Laserscans", "Punktwolke"));
  frame();
  ASSERT_TRUE(d.cloud);
  EXPECT_EQ(d.cloud->message, "Kein lokaler Arbeitsordner verfügbar.");
  frame();
  // A dialog shrunk below the smallest cloud view grows back to it.
  ImGui::SetWindowSize("Laserscans", ImVec2(300, 200));
  frame();
  frame();
  const ImVec2 shown = ImGui::FindWindowByName("Laserscans")->Size;
  EXPECT_GE(shown.x, 515);
  EXPECT_GE(shown.y, 180 + 212);
  ASSERT_TRUE(press("Laserscans", "Zum Scanvergleich"));
  frame();
  EXPECT_FALSE(d.cloud) << "the window's own way back";
}

// The unit box beside "A öffnen …" offers the units, and the one chosen applies to the next file of A.
TEST_F(ScanDialogWindow, UnitChoiceForTheNextFile) {
  frame();
  ImGuiWindow* page = window_named("Laserscans/##inhalt");
  ASSERT_NE(page, nullptr);
  headless.activate(plattform::testing::HeadlessWindow::id_under(page->ID, "Einheit", {"A"}));
  frame();
  frame();
  ASSERT_TRUE(press("##Combo_00", "mm"));
  frame();
  EXPECT_EQ(d.unit_a, Unit::millimetre);
  EXPECT_EQ(d.unit_b, Unit::metre);
}

// The comparison in the slot takes the place of the pages until its "Zurück" releases it.
TEST_F(ScanDialogWindow, ComparisonShownInPlaceOfThePagesUntilBack) {
  editor.document.model.stock = {std::make_shared<const laserscan::modell::Receipt>()};
  d.comparison = open_scan_comparison_view(editor, 0, {});
  ASSERT_TRUE(d.comparison);
  frame();
  EXPECT_EQ(d.comparison->notice, "Für die Prüfung wird die lokale Projektdatei benötigt.");
  ASSERT_TRUE(press("Laserscans/##inhalt", "Zurück"));
  frame();
  frame();
  EXPECT_FALSE(d.comparison);
  EXPECT_TRUE(open);
}

// A new A empties B, so it asks even when the pair holds no unsaved work (as after adopting it).
TEST_F(ScanDialogWindow, NewReferenceScanAsksBeforeEmptyingTheSecond) {
  frame();
  ASSERT_TRUE(press("Laserscans/##inhalt", "Beispiel laden"));
  frame();
  until_job_ends();
  ASSERT_TRUE(d.workspace.a && d.workspace.b);
  const std::string hash_b = d.workspace.b->hash;
  d.changed = false;

  const auto dir = ortval::test_files::make_temp_folder("laserscan-neu");
  const auto file = dir / "Neu.xyz";
  std::ofstream(file) << xyz(0.3);
  auto choose_new_a = [&] {
    editor.session.file_chooser = app::FileChooser{};
    editor.session.file_chooser.purpose = app::FileChooser::Purpose::pick_file;
    editor.session.file_chooser.tag = "laserscan-a";
    editor.session.file_chooser.picked = file.string();
    frame();
  };

  choose_new_a();
  ASSERT_TRUE(d.pending);
  EXPECT_FALSE(d.job);
  ASSERT_TRUE(press("Laserscans", "Behalten"));
  frame();
  EXPECT_FALSE(d.pending);
  ASSERT_TRUE(d.workspace.b);
  EXPECT_EQ(d.workspace.b->hash, hash_b);

  choose_new_a();
  ASSERT_TRUE(d.pending);
  ASSERT_TRUE(press("Laserscans", "Neu einlesen"));
  frame();
  until_job_ends();
  ASSERT_TRUE(d.workspace.a) << d.status;
  EXPECT_EQ(d.workspace.a->source.name, "Neu.xyz");
  EXPECT_FALSE(d.workspace.b);
  // With only A loaded and nothing unsaved, another A starts at once.
  d.changed = false;
  choose_new_a();
  EXPECT_FALSE(d.pending);
  EXPECT_TRUE(d.job);
  until_job_ends();
  std::filesystem::remove_all(dir);
}

TEST_F(ScanDialogWindow, StationPanesAndFootAct) {
  // Activates the item of `label` in the child window named by `part`, below an integer ID when given.
  auto press_in = [&](std::string_view part, const char* label, std::optional<int> row = std::nullopt) {
    ImGuiWindow* w = window_named(part);
    if (!w) return false;
    const ImGuiID seed = row ? ImHashData(&*row, sizeof(int), w->ID) : w->ID;
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(label, 0, seed)); });
    frame();
    return true;
  };
  frame();
  ASSERT_TRUE(press("Laserscans/##inhalt", "Beispiel laden"));
  frame();
  until_job_ends();
  ASSERT_TRUE(d.workspace.a && d.workspace.b);

  // The station view column holds the picture with its view buttons.
  d.pick.zoom = 3;
  ASSERT_TRUE(press_in("Laserscans/##inhalt", "Übersicht"));
  EXPECT_EQ(d.pick.zoom, 1);
  // "Von oben" looks straight down: the screen's up is the plan's Y.
  ASSERT_TRUE(press_in("Laserscans/##inhalt", "Von oben"));
  EXPECT_EQ(d.pick.yaw, 0);
  EXPECT_FLOAT_EQ(d.pick.pitch, 1.5707964f);
  // Choosing the shown scans drops a pending pick and the last picked point.
  d.pick.pick_target = 1;
  d.pick.last = PickedPoint{};
  d.pick.zoom = 3;
  ASSERT_TRUE(press_in("Laserscans/##inhalt", "B"));
  EXPECT_EQ(d.pick.shown, 1);
  EXPECT_EQ(d.pick.pick_target, 2);
  EXPECT_FALSE(d.pick.last);
  EXPECT_EQ(d.pick.zoom, 1);
  ASSERT_TRUE(press_in("Laserscans/##inhalt", "Beide"));
  EXPECT_EQ(d.pick.shown, 2);

  // The pairs page: a row of the list pane selects its pair, the pairs panel removes it.
  d.page = ScanPage::pairs;
  frame();
  ASSERT_GE(d.workspace.marks.size(), 3u);
  const std::string third = d.workspace.marks[2].id;
  const std::size_t count = d.workspace.marks.size();
  const std::string row_label = third + "  " + mark_row_look(d.workspace.marks[2], d.workspace.fit).text;
  // The list stands in the station pane's own scroll area.
  char station_list[16];
  std::snprintf(station_list, sizeof station_list, "/%08X", ortval::rahmen::scroll_id("Stationen"));
  ASSERT_TRUE(press_in(station_list, row_label.c_str(), 2));
  EXPECT_EQ(d.selected_mark, 2u);
  ASSERT_TRUE(press_in("/punktpaar", "Entfernen"));
  ASSERT_EQ(d.workspace.marks.size(), count - 1);
  for (const auto& mark : d.workspace.marks) EXPECT_NE(mark.id, third);

  // The fit row, then the check's sub-step and "Zurück" out of it.
  d.page = ScanPage::view;
  frame();
  ASSERT_TRUE(press("Laserscans", "Einpassen"));
  frame();
  until_job_ends();
  ASSERT_TRUE(d.workspace.fit) << d.status;
  ASSERT_TRUE(press("Laserscans", "Stand prüfen"));
  frame();
  ASSERT_TRUE(d.check_open);
  ASSERT_TRUE(press("Laserscans", "Zurück"));
  frame();
  EXPECT_FALSE(d.check_open);

  // "Zum Aufmaß" with unsaved inputs asks; "Weiter prüfen" stays, "Verwerfen" leaves.
  ASSERT_TRUE(d.changed);
  ASSERT_TRUE(press("Laserscans", "Zum Aufmaß"));
  frame();
  EXPECT_TRUE(d.discard_question);
  EXPECT_TRUE(open);
  ASSERT_TRUE(press("Laserscans", "Weiter prüfen"));
  frame();
  EXPECT_FALSE(d.discard_question);
  EXPECT_TRUE(open);
  ASSERT_TRUE(press("Laserscans", "Zum Aufmaß"));
  frame();
  ASSERT_TRUE(d.discard_question);
  ASSERT_TRUE(press("Laserscans", "Verwerfen"));
  frame();
  EXPECT_FALSE(open);
  EXPECT_FALSE(d.discard_question);

  // Without unsaved inputs it leaves at once.
  open = true;
  d.changed = false;
  frame();
  ASSERT_TRUE(press("Laserscans", "Zum Aufmaß"));
  frame();
  EXPECT_FALSE(open);
  EXPECT_FALSE(d.discard_question);
}

}  // namespace
