/*
 * Runs the work of the scan dialog as one job at a time and installs what comes back.
 * request_scan_job either parks a job in `pending` or passes it to start_scan_job, which gives
 * run_scan_job a copy of the workspace. poll_scan_job has to be called repeatedly until the job
 * ends; install_scan_job_result then replaces the workspace, writes an adoption into the editor
 * state or shows an error text. Scans and their originals are matched by hash throughout. The
 * functions at the end read saved stations and scan files from the project and pass room requests
 * on.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan {
namespace {

using grundlage::Result;

// The whole source once more for the depot, checked against the fingerprint the scan was opened with.
Result<AdoptedOriginal> read_original(const LoadedScan& scan, const grundlage::CancelFlag& flag) {
  auto read = read_scan_source_bytes(scan.source.descriptor, flag, kScanSourceLimit);
  if (!read) return std::unexpected(read.error());
  // The depot looks originals up by this hash, so bytes that changed since opening must not enter
  // under the old one.
  if (read->sha256 != scan.hash)
    return grundlage::fail("Die Datei hat sich seit dem Öffnen geändert. Den Scan erneut öffnen.");
  return AdoptedOriginal{std::move(read->bytes), scan.hash};
}

// A plain text as result stands for failure: install_scan_job_result shows it as a warning and
// leaves the workspace alone.
ScanJobResult message(std::string text) {
  return ScanJobResult{std::move(text)};
}

// The new workspace with the originals of its scan A (when `with_a`) and B verified; the first failure
// instead.
ScanJobResult verified_workspace(ScanWorkspace ws, bool changed, bool with_a,
                                 const std::optional<std::string>& project,
                                 const grundlage::CancelFlag& flag) {
  // The workspace is moved in first, so the loop below points at the scans in their final place.
  // `changed` passes through to the dialog.
  ScanJobResult::NewWorkspace fresh{std::move(ws), changed, {}};
  for (const std::optional<LoadedScan>* scan : {with_a ? &fresh.workspace.a : nullptr, &fresh.workspace.b}) {
    // The pointer is null when A is to be skipped, and the optional is empty when the workspace
    // has no such scan.
    if (!scan || !*scan) continue;
    auto original = verify_scan_original(**scan, project, flag);
    if (!original) return message(original.error().text);
    fresh.originals.push_back(std::move(*original));
  }
  return ScanJobResult{std::move(fresh)};
}

// The original of the scan: one the job just verified, else one the dialog held already.
std::optional<modell::VerifiedOriginal> original_of(const std::optional<LoadedScan>& scan,
                                                    const ScanDialogState& d,
                                                    const std::vector<modell::VerifiedOriginal>& fresh) {
  // Matching goes by hash and not by slot, so an original is found even if its scan was held in
  // the other slot before.
  if (!scan) return std::nullopt;
  for (const modell::VerifiedOriginal& v : fresh)
    if (v.digest == scan->hash) return v;
  for (const auto* held : {&d.original_a, &d.original_b})
    if (*held && (*held)->digest == scan->hash) return **held;
  return std::nullopt;
}

// A new A empties a loaded B.
bool drops_second_scan(const ScanDialogState& d, const ScanJob& job) {
  // The kind is tested first because std::get on the payload throws when it holds another request.
  return job.kind == ScanJobKind::open_scan && std::get<OpenScanRequest>(job.payload).slot == Slot::a &&
         d.workspace.b.has_value();
}

}  // namespace

const char* scan_job_label(ScanJobKind kind) {
  switch (kind) {
    case ScanJobKind::example:
      return "Beispiel aufbauen";
    case ScanJobKind::corner_room:
      return "Schrägen Bestandsraum aufbauen";
    case ScanJobKind::apartment:
      return "Wohnung mit Nische aufbauen";
    case ScanJobKind::open_scan:
      return "Scan prüfen";
    case ScanJobKind::fit:
      return "Stationen einpassen";
    case ScanJobKind::reopen_originals:
      return "Originale prüfen";
    case ScanJobKind::adopt_originals:
      return "Originale übernehmen";
  }
  return "";
}

// The 20 mm is fixed wording here; whether the fit passes is decided by assess_registration.
std::string controls_within_limit_text() {
  return "Kontrollen innerhalb 20 mm. Die Aussage gilt für die geprüften Punkte.";
}

// Tells whether the job throws away scans the dialog holds. Opening A always counts, opening B
// only when a B is loaded. A fit does not count, although its result also arrives as a new
// workspace, because it keeps the scans that are open.
bool scan_job_replaces_workspace(const ScanDialogState& d, const ScanJob& job) {
  switch (job.kind) {
    case ScanJobKind::example:
    case ScanJobKind::corner_room:
    case ScanJobKind::apartment:
    case ScanJobKind::reopen_originals:
      return true;
    case ScanJobKind::open_scan: {
      const auto& r = std::get<OpenScanRequest>(job.payload);
      return r.slot == Slot::a || d.workspace.b.has_value();
    }
    case ScanJobKind::fit:
    case ScanJobKind::adopt_originals:
      return false;
  }
  return false;
}

// Builds the text of the question from what is really loaded. With A, B and marks present, opening
// a new A gives "Dabei werden Scan A, Scan B und die Punktpaare verworfen."; replacing only B,
// with no marks or fit, gives "Dabei wird Scan B verworfen. Scan A bleibt."
std::string replace_preview_note(const ScanDialogState& d, const ScanJob& job) {
  const bool only_b =
      job.kind == ScanJobKind::open_scan && std::get<OpenScanRequest>(job.payload).slot == Slot::b;
  std::vector<std::string> lost;
  if (d.workspace.a && !only_b) lost.push_back("Scan A");
  if (d.workspace.b) lost.push_back("Scan B");
  if (!d.workspace.marks.empty()) lost.push_back("die Punktpaare");
  if (d.workspace.fit) lost.push_back("die Einpassung");
  // With nothing loaded there is nothing to name, so the note speaks only of the unsaved changes.
  if (lost.empty()) return "Die ungesicherten Änderungen werden verworfen.";
  std::string list = lost[0];
  // The last entry is joined with "und", the ones before it with a comma.
  for (std::size_t i = 1; i < lost.size(); ++i) list += (i + 1 == lost.size() ? " und " : ", ") + lost[i];
  std::string note = "Dabei " + std::string(lost.size() > 1 ? "werden " : "wird ") + list + " verworfen.";
  if (only_b && d.workspace.a) note += " Scan A bleibt.";
  return note;
}

// The entry for jobs that may cost the user work. A request during a running job is dropped. One
// that would discard unsaved changes or a loaded B waits in `pending` and does not start here; a
// fit starts at once even with unsaved changes, since it replaces nothing.
void request_scan_job(ScanDialogState& d, ScanJob job) {
  if (d.job) return;
  // Even a saved or reopened B is not emptied without the question.
  if ((d.changed || drops_second_scan(d, job)) && scan_job_replaces_workspace(d, job)) {
    d.pending = std::move(job);
    return;
  }
  start_scan_job(d, std::move(job));
}

// Starts without asking, so the question has to be settled before. On success it takes the place
// of the running job and clears what was shown for the old state.
void start_scan_job(ScanDialogState& d, ScanJob job) {
  // The label is read before the job is moved into the closure below.
  RunningScanJob running{{}, scan_job_label(job.kind)};
  // The closure owns the job and a copy of the workspace, so the dialog can keep drawing its own
  // while the job runs. The copy is moved on when the closure runs, so it serves for one run only.
  auto started = grundlage::job_runner().start(
      "Plan · Laserscan",
      [job = std::move(job), copy = d.workspace](const grundlage::CancelFlag& cancel) mutable {
        return run_scan_job(job, std::move(copy), cancel);
      });
  // If the start fails, only the status changes; a job already running goes on.
  if (!started) {
    d.status = started.error().text;
    d.status_is_warning = true;
    return;
  }
  running.job = std::move(*started);
  // The earlier job is cancelled only now that its successor has really started.
  if (d.job) d.job->job.cancel();
  d.job = std::move(running);
  d.check_open = false;
  d.depot_list.reset();
  d.status.clear();
  // Without a repaint nothing would poll the job until the next input. poll_scan_job renews the
  // request while the job runs.
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(45));
}

// Does the work of a job using only its arguments, never the dialog state, and turns each error it
// meets into a message. Results that bring in new scans go through verified_workspace, so a
// workspace is handed back only with its originals verified.
ScanJobResult run_scan_job(const ScanJob& job, ScanWorkspace ws, const grundlage::CancelFlag& flag) {
  switch (job.kind) {
    case ScanJobKind::example: {
      auto built = build_example_scans(flag);
      if (!built) return message(built.error().text);
      return verified_workspace(std::move(*built), true, true, job.project, flag);
    }
    case ScanJobKind::corner_room:
    case ScanJobKind::apartment: {
      auto built = job.kind == ScanJobKind::corner_room ? build_corner_room_example(flag)
                                                        : build_apartment_example(flag);
      if (!built) return message(built.error().text);
      return verified_workspace(std::move(*built), true, true, job.project, flag);
    }
    case ScanJobKind::open_scan: {
      const auto& r = std::get<OpenScanRequest>(job.payload);
      auto scan = open_scan_source(r.source, r.unit, flag);
      if (!scan) return message(scan.error().text);
      if (r.slot == Slot::a) {
        // A new A starts from an empty workspace: B, the marks and the fit do not carry over, and
        // the frame goes back to Station.
        ScanWorkspace fresh;
        fresh.a = std::move(*scan);
        fresh.frame = Station{};
        fresh.refine = true;
        return verified_workspace(std::move(fresh), true, true, job.project, flag);
      }
      // Compared by content, so a renamed copy of A is refused as well. The dialog keeps its
      // workspace as it was.
      if (ws.a && ws.a->hash == scan->hash) return message("B muss eine andere Aufnahme sein als A.");
      ws.b = std::move(*scan);
      // Marks and fit refer to points of the former B and mean nothing for the new one.
      ws.fit.reset();
      ws.marks.clear();
      // A is not verified again; original_of finds its original among those the dialog holds.
      return verified_workspace(std::move(ws), true, false, job.project, flag);
    }
    case ScanJobKind::fit: {
      if (auto ok = register_scan_pair(ws, flag); !ok) return message(ok.error().text);
      // No originals are attached: the scans are the same, so the ones already held are found by
      // hash again.
      return ScanJobResult{ScanJobResult::NewWorkspace{std::move(ws), true}};
    }
    case ScanJobKind::reopen_originals: {
      const auto& r = std::get<ReopenRequest>(job.payload);
      auto opened = open_scan_link(r.depot_folder, r.media, r.link, flag);
      if (!opened) return message(opened.error().text);
      ScanWorkspace back;
      back.a = std::move(opened->a);
      back.b = std::move(opened->b);
      if (opened->fit) {
        // Copied out before the fit is moved away below. A link without a fit comes back with no
        // marks.
        back.marks = opened->fit->marks;
        back.refine = opened->fit->refine;
      }
      back.fit = std::move(opened->fit);
      back.frame = std::move(opened->frame);
      // Passed as unchanged, because it is the state the project already has.
      return verified_workspace(std::move(back), false, true, job.project, flag);
    }
    case ScanJobKind::adopt_originals: {
      // A copy, as the request inside the job is const. Only this copy gets the originals and the
      // package.
      ScanAdoption adoption = std::get<AdoptRequest>(job.payload).adoption;
      for (const LoadedScan* scan : workspace_scans(ws)) {
        // Both conditions are needed: a scan opened from a file is read again even if the project
        // already knows its hash, and a depot scan is skipped only when the given media list it.
        if (find_scan_original(adoption.media, scan->hash) &&
            std::holds_alternative<DepotScanOriginal>(scan->source.descriptor.where))
          continue;  // already kept in the project
        auto original = read_original(*scan, flag);
        if (!original) return message(original.error().text);
        adoption.originals.push_back(std::move(*original));
      }
      const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::system_clock::now().time_since_epoch());
      // Prepared after the loop, since the package is built from all originals collected there.
      adoption.package = prepare_originals_package(adoption.originals,
                                                   workspace_scans(ws),
                                                   adoption.media,
                                                   "Laserscans",
                                                   static_cast<std::uint64_t>(now.count()));
      return ScanJobResult{std::move(adoption)};
    }
  }
  return message("Der Scan konnte nicht verarbeitet werden.");
}

// Chooses the status by what is still to be done: B without a fit comes first, then the verdict on
// the fit, and last a lone A. A fit that fails its assessment shows the reason as a warning.
void set_workspace_status(ScanDialogState& d) {
  const ScanWorkspace& ws = d.workspace;
  d.status_is_warning = false;
  if (ws.b && !ws.fit) {
    d.status = ws.marks.empty()
                   ? "Mindestens drei Passpunkte setzen oder die Punktliste laden."
                   : "Beispiel · Fünf Passpunkte bestimmen die Lage. Drei weitere Punkte prüfen sie.";
  } else if (ws.fit) {
    if (auto ok = duzurazoruz::passung::assess_registration(*ws.fit); !ok) {
      d.status = ok.error().text;
      d.status_is_warning = true;
    } else {
      d.status = controls_within_limit_text();
    }
  } else {
    d.status = "Einheit und Ausrichtung von A prüfen. B ist optional.";
  }
}

// Returns true only when an adoption was written into the document. False covers failures as well
// as a newly installed workspace, so it must not be read as an error.
bool install_scan_job_result(ScanDialogState& d, app::EditorState& state, ScanJobResult result) {
  if (auto* text = std::get_if<std::string>(&result.value)) {
    d.status = std::move(*text);
    d.status_is_warning = true;
    return false;
  }
  if (auto* adoption = std::get_if<ScanAdoption>(&result.value)) {
    if (auto ok = apply_scan_adoption(state, *adoption); !ok) {
      d.status = ok.error().text;
      d.status_is_warning = true;
      return false;
    }
    // The dialog's copy of the saved stations is taken from the document after the adoption
    // changed it, and from then on nothing counts as unsaved in the dialog.
    d.saved_stations = state.document.model.scans;
    d.changed = false;
    d.check_open = false;
    app::show_status_notice(state, "Scanstand übernommen. Zum dauerhaften Sichern das Projekt speichern.", 1);
    return true;
  }
  auto& fresh = std::get<ScanJobResult::NewWorkspace>(result.value);
  // Has to come before the search for originals, which goes by the hashes of the new scans.
  d.workspace = std::move(fresh.workspace);
  // A scan kept from before keeps its original; a scan that left takes its original with it.
  auto a = original_of(d.workspace.a, d, fresh.originals);
  auto b = original_of(d.workspace.b, d, fresh.originals);
  // Both are found before either is stored, because original_of still reads the two old ones.
  // Storing the first at once could lose the original the second needs.
  d.original_a = std::move(a);
  d.original_b = std::move(b);
  // The selection is an index into the old marks and could point at another mark or past the end.
  d.selected_mark.reset();
  // A new workspace is looked at from the starting view.
  const PickView start;
  d.pick.pan = start.pan;
  d.pick.yaw = start.yaw;
  d.pick.pitch = start.pitch;
  d.pick.zoom = start.zoom;
  if (d.workspace.a) d.unit_a = d.workspace.a->info.unit;
  if (d.workspace.b) d.unit_b = d.workspace.b->info.unit;
  d.page = ScanPage::view;
  d.changed = fresh.changed;
  set_workspace_status(d);
  return false;
}

// Called again and again while a job runs; true has the same meaning as in
// install_scan_job_result.
bool poll_scan_job(ScanDialogState& d, app::EditorState& state) {
  if (!d.job) return false;
  // Taken before the poll, which empties the handle: whether the user stopped the job.
  const grundlage::CancelFlag flag = d.job->job.cancel_flag();
  std::optional<ScanJobResult> result;
  if (d.job->job.poll(result) == grundlage::JobPoll::running) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(64));
    return false;
  }
  // A job that ended without a value becomes a general error. A cancelled one is discarded even if
  // it still finished, so a stopped job never changes the workspace.
  if (!result)
    result = message("Der Scan konnte nicht verarbeitet werden.");
  else if (flag->cancelled.load())
    result = message(grundlage::kCancelledText);
  // Emptied before installing, so the dialog counts as idle once the result is in place.
  d.job.reset();
  return install_scan_job_result(d, state, std::move(*result));
}

// The middle of A's bounding box, carried through the frame into the plan. A box from 0, 0, 0 to
// 4, 6, 3 passes 2, 3, 1.5 to the frame. There is no result without an A or with a Station frame.
std::optional<std::array<double, 3>> frame_centre_in_plan(const ScanWorkspace& ws) {
  if (!ws.a || std::holds_alternative<Station>(ws.frame)) return std::nullopt;
  const auto& info = ws.a->info;
  return frame_to_plan_point(
      ws.frame,
      {(info.min[0] + info.max[0]) / 2, (info.min[1] + info.max[1]) / 2, (info.min[2] + info.max[2]) / 2});
}

// Compares exactly, without a tolerance, so the smallest change of a value counts as a difference.
bool same_frame_values(const Frame& a, const Frame& b) {
  // Both must hold the same kind of frame, which is what allows the std::get calls on `b` below.
  if (a.index() != b.index()) return false;
  if (const auto* la = std::get_if<Local>(&a)) {
    const auto& lb = std::get<Local>(b);
    return la->at[0] == lb.at[0] && la->at[1] == lb.at[1] && la->at[2] == lb.at[2] && la->angle == lb.angle;
  }
  if (const auto* ga = std::get_if<Grid>(&a)) {
    const auto& gb = std::get<Grid>(b);
    const auto& pa = ga->placement;
    const auto& pb = gb.placement;
    return ga->code == gb.code && ga->height == gb.height && pa.local == pb.local && pa.grid == pb.grid &&
           pa.angle == pb.angle && pa.scale == pb.scale;
  }
  // For the remaining kind no values are compared; being the same kind is enough.
  return true;
}

// Adds up only scans whose hash the media do not have yet. A new file of 3,145,728 bytes gives
// 3.0, one already kept adds 0.
double new_original_mebibytes(const ScanWorkspace& ws, const aufnahme::Media& media) {
  std::uint64_t bytes = 0;
  for (const LoadedScan* scan : workspace_scans(ws))
    if (!find_scan_original(media, scan->hash)) bytes += scan->source.bytes;
  return static_cast<double>(bytes) / double(1 << 20);
}

// An original is handed out only together with its scan, so one left over without a scan is not
// passed on.
std::vector<modell::VerifiedOriginal> open_scan_originals(const ScanDialogState& d) {
  std::vector<modell::VerifiedOriginal> out;
  if (d.workspace.a && d.original_a) out.push_back(*d.original_a);
  if (d.workspace.b && d.original_b) out.push_back(*d.original_b);
  return out;
}

// Describes where the bytes of the scan come from, has them verified, and accepts the result only
// if its digest equals the hash the scan was opened with.
Result<modell::VerifiedOriginal> verify_scan_original(const LoadedScan& scan,
                                                      const std::optional<std::string>& project,
                                                      const grundlage::CancelFlag& flag) {
  const ScanSourceDescriptor& d = scan.source.descriptor;
  modell::OriginalSource source;
  if (const auto* depot = std::get_if<DepotScanOriginal>(&d.where)) {
    // A depot original is located through the project file, so without a project path it cannot be
    // checked.
    if (!project) return grundlage::fail("Quellbeleg fehlt.");
    source = modell::depot_original_source(depot->capture, *project, depot->hash);
  } else if (const auto* file = std::get_if<LocalScanFile>(&d.where)) {
    source = modell::file_original_source(file->path);
  } else {
    source.where = modell::MemoryOriginal{std::get<MemoryScanBytes>(d.where).bytes};
    source.ext = d.ext;
    // Lowers ASCII letters only, independent of the locale: "E57" becomes "e57", other characters
    // stay as they are.
    for (char& c : source.ext)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  source.name = scan.source.name;
  auto verified = modell::verify_original(std::move(source), flag, modell::kOriginalSizeCeiling);
  if (!verified) return std::unexpected(verified.error());
  // Catches a source that was exchanged after opening and is in itself perfectly readable.
  if (verified->digest != scan.hash)
    return grundlage::fail("Die Datei hat sich seit dem Öffnen geändert. Den Scan erneut öffnen.");
  return verified;
}

}  // namespace ortval::laserscan

namespace ortval::laserscan {

// The depot folder is derived from the path of the project file, so a document without one has no
// depot.
std::optional<std::string> project_depot_folder(const app::Document& state) {
  const std::optional<std::string> project_file = app::project_file_path(state);
  if (!project_file) return std::nullopt;
  return aufnahme::depot_folder_for_plan(*project_file);
}

// Reopens a saved station through request_scan_job, so the question about unsaved changes or a
// loaded B applies here too. Without a depot folder nothing happens. The project path goes along
// because verify_scan_original needs it for depot originals.
void open_point_cloud_window(ScanDialogState& d, const Record& scan, const app::EditorState& state) {
  const auto depot = project_depot_folder(state.document);
  if (!depot) return;
  request_scan_job(d,
                   ScanJob{ScanJobKind::reopen_originals,
                           ReopenRequest{*depot, state.document.model.media, scan},
                           app::project_file_path(state.document)});
}

// Lists each stored scan content once, for the given extensions. The walk goes from the last study
// to the first, so of several captures with the same hash the one in the later study is listed.
std::vector<ProjectScanFile> collect_project_scan_files(const std::string& depot_folder,
                                                        const aufnahme::Media& media,
                                                        const std::vector<std::string>& extensions) {
  std::vector<ProjectScanFile> out;
  std::set<std::string> listed;
  for (auto it = media.rbegin(); it != media.rend(); ++it) {
    if (!*it) continue;
    const aufnahme::Study& study = **it;
    for (const aufnahme::Capture& capture : study.data.captures) {
      if (std::find(extensions.begin(), extensions.end(), capture.ext) == extensions.end()) continue;
      auto stored = study.hashes.find(capture.id);
      // A capture without a stored hash is left out. The hash is entered only after the extension
      // matched, so a capture of another type does not block a fitting one with the same content.
      if (stored == study.hashes.end() || !listed.insert(stored->second).second) continue;
      std::string label = study.data.name;
      const std::string path = aufnahme::place_path(study.data, capture.area);
      // The place is added only where there is one: "study · place", otherwise the name of the
      // study alone.
      if (!path.empty()) label += " · " + path;
      ScanSourceDescriptor source = scan_source_request(depot_folder, capture, stored->second);
      source.name = capture.name;
      out.push_back({std::move(label), std::move(source), capture.ext});
    }
  }
  return out;
}

// A station without a second scan has no fit to judge and passes.
grundlage::Result<void> station_fit_check(const Record& station) {
  if (!station.pair) return {};
  return duzurazoruz::passung::assess_registration(station.pair->fit);
}

// Looks the name up by hash. There is none when the media do not know the hash or the original has
// no capture.
std::optional<std::string> station_binding_label(const app::Document& state, const std::string& binding) {
  auto original = find_scan_original(state.model.media, binding);
  if (!original || !original->capture) return std::nullopt;
  return original->capture->name;
}

// Joins the names of the reference and, for a pair, of its source, in this order and with a plus
// between them. A scan whose name is not found is left out, so the label can hold one name or be
// empty.
std::string saved_station_label(const app::Document& state, const Record& station) {
  std::vector<std::string> names;
  for (const std::string* hash :
       {&station.reference.hash, station.pair ? &station.pair->source.hash : nullptr}) {
    if (!hash) continue;
    if (auto label = station_binding_label(state, *hash)) names.push_back(std::move(*label));
  }
  std::string label;
  for (std::size_t i = 0; i < names.size(); ++i) label += (i ? "  +  " : "") + names[i];
  return label;
}

// Takes a waiting room request from the planes of the cloud and adds the scan it refers to and a
// record of the workspace. After a successful take the caller ends it with end_scan_room_request.
std::optional<ScanRoomRequest> take_scan_room_request(ScanDialogState& d) {
  if (!d.cloud) return std::nullopt;
  auto request = take_room_request(d.cloud->planes);
  if (!request) return std::nullopt;
  // The open A is preferred; the scan the cloud came from stands in when no A is loaded.
  const LoadedScan* reference = d.workspace.a     ? &*d.workspace.a
                                : d.cloud->origin ? &*d.cloud->origin
                                                  : nullptr;
  if (!reference) {
    // Without a reference nothing is handed out and no caller would end the request, so it is
    // ended here.
    d.cloud->planes.pending = false;
    return std::nullopt;
  }
  return ScanRoomRequest{std::move(request->finding),
                         std::move(request->excluded),
                         reference->source,
                         build_scan_state_record(d.workspace)};
}

// Does nothing when the cloud is already gone, so it may also be called after the cloud was
// closed.
void end_scan_room_request(ScanDialogState& d) {
  if (d.cloud) d.cloud->planes.pending = false;
}

}  // namespace ortval::laserscan
