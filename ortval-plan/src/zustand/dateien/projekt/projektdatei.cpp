/*
 * Opens, saves and backs up projects in their file forms: the .oplan store, the JSON project and
 * the local work state. open_project_file reads the source completely, then backs up or discards
 * the present work, and only then installs the new project. save_project_copy writes the target
 * and, for the two project formats, lets after_save set the new comparison base and renew the
 * backup. Both paths share the document's file binding and the session's record of the last
 * written and restorable work states, so these fields have to change together.
 */
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"

#include <filesystem>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/grund/names.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/drawing.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::dateien {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;
using grundlage::Result;
using Kind = app::OpenSource::Kind;
using modellkern::speicher::has_oplan_extension;

// Compares path elements without asking the file system: "a//b" equals "a/b", while "a/./b" does
// not.
bool same_path(const std::string& a, const std::string& b) {
  return fs::path(a) == fs::path(b);
}

// Only work-state files of this folder are ever removed.
void remove_restored_from(app::EditorState& s) {
  // Without a work-state folder the note of the restored file is kept, as nothing can be said
  // about where it belongs.
  if (!s.document.restored_from || !s.session.work_state_store) return;
  fs::path p(*s.document.restored_from);
  // The file must lie directly in the folder, end in ".stand" and not be the work state this
  // window itself writes. A file that fails one of these tests is left on disk and merely
  // forgotten by the reset below.
  if (p.parent_path() == fs::path(s.session.work_state_store->folder()) && p.extension() == ".stand" &&
      p != fs::path(s.session.work_state_store->work_state_path()))
    remove_abandoned_work_state(p.string());
  s.document.restored_from.reset();
}

// Whether the restorable work state is kept work of the project now open: an open that bypasses the
// project page (a file given on the command line, "Öffnen …") must still offer it.
bool kept_work_of_open_project(const app::EditorState& s) {
  if (!s.session.latest_local_save) return false;
  auto bytes = read_file_limited(*s.session.latest_local_save, work_state_limit);
  if (!bytes) return false;
  auto kept = parse_work_state(*bytes);
  // An empty uid matches nothing; otherwise two projects without one would pass for the same
  // project. An unreadable or refused work state also counts as no match.
  return kept && !kept->model.meta.uid.empty() && kept->model.meta.uid == s.document.model.meta.uid;
}

// The document copy's check: what was written reads back as the editor's drawing and model.
ReadBackCheck same_project_check(const app::Document& s) {
  // The returned check holds the document by reference, so it has to run before the document
  // changes or goes away.
  return [&s](std::string_view back) { return verify_written_file("json", s.model, s.items, back); };
}

// The read copy against the model and the active storey's items; a copy the reader refuses keeps its
// reader's message.
Result<bool> reads_back_as(std::string_view bytes, const projekt::Book& model, const app::Items& items) {
  auto loaded = modellkern::abbild::load_project_model(bytes);
  if (!loaded) return std::unexpected(loaded.error());
  // False means the copy was readable but differs; a copy that could not be read has already left
  // as an error. Callers give the two cases different messages.
  return gebaeude::same_items(loaded->items, items) && gebaeude::models_equal(loaded->model, model);
}

// The saved state becomes the new comparison base; the path is remembered and the work state renewed.
std::string after_save(app::EditorState& s, const app::WindowCalls& calls, const std::string& path) {
  // These fields are set before the backup below, which consults the restored mark and the unsaved
  // changes to decide whether a work state is still needed. The clone keeps later edits of the
  // model out of the comparison base.
  s.document.baseline_model = gebaeude::clone_model(s.document.model);
  s.document.saved_items = s.document.items;
  s.document.restored_work_state = false;
  s.document.changed_mark = false;
  s.document.project_title = project_title_from_path(path);
  // The file is already written when this runs, so a failure here comes back as a note to show and
  // not as a failed save. If both steps fail, the later note replaces the earlier one.
  std::string note;
  if (auto r = app::remember_last_project(s.session, path); !r)
    note = "Pfad nicht vorgemerkt. " + r.error().text;
  // Without a work-state folder there is nothing to write; that is no failure of the save.
  if (s.session.work_state_store)
    if (auto w = write_work_state_backup(s, calls); !w) note = "Pfad nicht vorgemerkt. " + w.error().text;
  return note;
}

// What one source yields before anything is installed. Items, model and title serve several kinds;
// `tasks` comes only from a work state, `store` and `revision` only from an .oplan file, and
// `import_bytes` only from a JSON project.
struct Loaded {
  app::Items items;
  projekt::Book model;
  std::string title;
  std::optional<detail::auftraege::Snapshot> tasks;  // of a work state
  std::optional<modellkern::speicher::LoadedStore> store;
  identitaet::Revision revision;
  std::optional<std::string> import_bytes;
};

// Touches no editor state, so a source that cannot be read leaves the open project as it is. Kinds
// without a source of their own return an empty result, which open_project_file does not install.
Result<Loaded> load_source(const app::OpenSource& r,
                           std::optional<modellkern::speicher::LoadedProject> preloaded) {
  Loaded out;
  switch (r.kind) {
    case Kind::blank:
    case Kind::example:
    case Kind::close:
      return out;
    case Kind::office_park: {
      auto park = bueropark::build_office_park_model(bueropark::gross_park);
      if (!park) return std::unexpected(park.error());
      out.items = std::move(park->working);
      out.model = std::move(park->model);
      return out;
    }
    case Kind::sample_house: {
      auto house = wohnhaus::build_sample_house();
      if (!house) return std::unexpected(house.error());
      out.items = std::move(house->working);
      out.model = std::move(house->model);
      return out;
    }
    case Kind::project_file:
      out.title = project_title_from_path(r.path);
      if (has_oplan_extension(r.path)) {
        // A store the caller has already read is used instead of reading the file again. The other
        // kinds ignore `preloaded`.
        auto p = preloaded ? Result<modellkern::speicher::LoadedProject>(std::move(*preloaded))
                           : modellkern::speicher::load_project_store(r.path);
        if (!p) return std::unexpected(p.error());
        out.items = std::move(p->items);
        out.model = std::move(p->model);
        out.revision = p->revision;
        out.store = std::move(p->store);
        return out;
      } else {
        auto bytes = read_file_limited(r.path, json_project_limit);
        if (!bytes) return std::unexpected(bytes.error());
        auto m = modellkern::abbild::load_project_model(*bytes);
        if (!m) return std::unexpected(m.error());
        out.items = std::move(m->items);
        out.model = std::move(m->model);
        // The exact bytes are kept so that a later save can tell whether the source still holds
        // what was read. For an older format they stay empty, and the document then has no import
        // copy.
        if (!m->older_format) out.import_bytes = std::move(*bytes);
        return out;
      }
    case Kind::work_state_file: {
      auto bytes = read_file_limited(r.path, work_state_limit);
      if (!bytes) return std::unexpected(bytes.error());
      auto w = parse_work_state(*bytes);
      if (!w) return std::unexpected(w.error());
      out.items = std::move(w->items);
      out.model = std::move(w->model);
      out.title = std::move(w->title);
      out.tasks = std::move(w->tasks);
      return out;
    }
  }
  return out;
}

// Names read from a file lose the characters that reorder what is drawn, after the reader's checks, so
// that a name whose rule refuses them is refused with its own text. The file keeps them until the next
// save; the sealed analysis results stay as they were written.
void drop_bidi_controls_in_names(projekt::Book& model) {
  // Moved out before the names are changed and put back afterwards, so the replacement cannot
  // reach the results.
  analyse::folgen::Results sealed = std::move(model.results);
  grund::drop_bidi_controls(model);
  model.results = std::move(sealed);
}

}  // namespace

// Serves both the JSON export and the project part of a work state, so the two hold the same
// encoding.
Result<std::string> encode_project_file(const app::Items& items, const projekt::Book& model) {
  return projekt::write_project_file(projekt::project_file(model, items));
}

std::string project_title_from_path(const std::string& path) {
  // Only the last extension goes: "/x/Haus.oplan" gives "Haus" and "Plan.v2.json" gives "Plan.v2".
  // A file name need not be valid UTF-8, hence the replacement.
  return grundlage::text::replace_malformed_utf8(fs::path(path).stem().string());
}

app::ImportSource make_import_source(const std::string& path, std::string bytes) {
  return app::ImportSource{path, std::move(bytes)};
}

// Queued, pending and running orders each count alone, as any of them would be lost with the
// window's state.
bool detail_orders_open(const app::ProjectView& s) {
  return !s.detail_orders.queue.empty() || !s.detail_orders.pending.empty() || s.detail_orders.in_progress;
}

// A restored work state counts as unsaved even without a further edit, because no project file
// holds it yet.
bool has_unsaved_work(const app::EditorState& s) {
  return s.document.restored_work_state || app::has_unsaved_changes(s.document) ||
         detail_orders_open(s.project_view);
}

// Brings the local work state in line with the editor: removes it when nothing is unsaved, leaves
// it when it is already current, and otherwise writes it anew. The order of the steps ensures that
// an older copy is given up only after its successor is on disk.
Result<void> write_work_state_backup(app::EditorState& s, const app::WindowCalls& calls) {
  // A missing folder is an error here, so a caller for whom it is no failure, such as after_save,
  // asks for the store first.
  if (!s.session.work_state_store) return fail("Kein lokaler Sicherungsordner.");
  detail::auftraege::Snapshot tasks = calls.collect_detail_work(s);
  tasks.project = s.document.model.meta.uid;
  // Collected detail jobs are a reason of their own to keep a backup, even if the plan itself is
  // saved.
  if (!s.document.restored_work_state && !app::has_unsaved_changes(s.document) &&
      !detail_orders_open(s.project_view) && tasks.jobs.empty()) {
    discard_work_state_backup(s);
    return {};
  }
  auto project = encode_project_file(s.document.items, s.document.model);
  if (!project) return std::unexpected(project.error());
  detail::auftraege::Recovery r;
  r.version = 1;
  r.title = s.document.project_title;
  r.project = std::move(*project);
  r.tasks = std::move(tasks);
  auto bytes = grundlage::json::write(r);
  if (!bytes) return std::unexpected(bytes.error());
  const std::string& path = s.session.work_state_store->work_state_path();
  std::error_code ec;
  // Equal bytes alone do not suffice: if the file has been removed in the meantime, it is written
  // again.
  if (s.session.last_written_work_state && *s.session.last_written_work_state == *bytes &&
      fs::exists(path, ec))
    return {};
  // Reading a work state uses the same limit, so a larger file could be written but not restored.
  if (bytes->size() > work_state_limit) return fail("Arbeitsstand ist zu groß für die lokale Sicherung.");
  if (auto w = write_work_state_atomically(path, *bytes); !w) return w;
  s.session.last_written_work_state = std::move(*bytes);
  // The restored work now lives in the new file, so its source may go. Done before the write, a
  // failed write would have cost the user both.
  remove_restored_from(s);
  // Searched again last, so the session does not go on offering a file that was just removed or
  // replaced.
  s.session.latest_local_save = find_restorable_work_state(*s.session.work_state_store);
  return {};
}

// Gives up the backup after a save or when the user leaves the work behind.
void discard_work_state_backup(app::EditorState& s) {
  if (!s.session.work_state_store) return;
  std::error_code ec;
  // Removed only if this session wrote it. Otherwise the file may be work from earlier that can
  // still be restored.
  if (s.session.last_written_work_state) fs::remove(s.session.work_state_store->work_state_path(), ec);
  s.session.last_written_work_state.reset();
  remove_restored_from(s);
  s.session.latest_local_save = find_restorable_work_state(*s.session.work_state_store);
}

// Replaces the open project by the requested one. With `keep`, the present work is first put into
// the local backup; without it, that backup is discarded. Kinds that end in `break` share the tail
// that unbinds any file, while project files set their binding themselves and return.
Result<void> open_project_file(app::EditorState& s, const app::WindowCalls& calls,
                               const app::OpenSource& request, bool keep,
                               std::optional<modellkern::speicher::LoadedProject> preloaded) {
  // Read first, so a damaged or missing source ends the call before the present work is backed up
  // or dropped.
  auto loaded = load_source(request, std::move(preloaded));
  if (!loaded) return std::unexpected(loaded.error());
  drop_bidi_controls_in_names(loaded->model);

  if (keep) {
    // Both steps must succeed before anything of the open project is replaced: if the work cannot
    // be kept, the opening is called off.
    if (auto w = write_work_state_backup(s, calls); !w) return w;
    if (auto r = app::renew_work_state_lease(s); !r) return r;
  } else {
    discard_work_state_backup(s);
  }

  // Nothing the window held of the left project (a floor-plan order, a proposal, a selection, a dialog)
  // reaches the new one; the request itself is carried out now.
  app::start_project_view(s.project_view);
  // Cleared before the switch, so a kind that fails further down does not leave the request
  // waiting.
  s.session.pending_open.reset();

  std::optional<std::string> notice;
  std::uint8_t kind = 0;
  switch (request.kind) {
    // Closing resets the view and the pending request; the document itself is not replaced here.
    case Kind::close:
      return {};
    case Kind::blank: {
      app::install_project(s, {}, messung::default_project_settings(), "Unbenannt");
      break;
    }
    case Kind::example:
      if (auto ok = app::load_example_house(s); !ok) return ok;
      if (auto ok = app::add_example_stair(s); !ok) return ok;
      // Opened from the file commands, the example shows in the plan with the default tool.
      studio::switch_editor_tool(s, calls, app::EditorTool::Select);
      // Emptied last, after the stair and the tool switch, so undo cannot lead back behind the
      // finished example.
      s.document.history = {};
      break;
    case Kind::office_park:
      // Given a new uid at each opening, because kept work is matched to a project by uid. With a
      // fixed one, the work state of one office park would be offered for another.
      loaded->model.meta.uid = messung::new_project_meta("Büropark").uid;
      app::install_project(s, std::move(loaded->items), std::move(loaded->model), "Büropark");
      notice = "Büropark · " + std::to_string(bueropark::gross_park.storeys) +
               " Geschosse. Wähle eine Öffnung und zoome zum Bearbeiten in den Grundriss.";
      break;
    case Kind::sample_house:
      // Each project made from the sample is a project of its own.
      loaded->model.meta.uid = messung::new_project_meta("Wohnhaus mit Anbau").uid;
      app::install_sample_house(s, wohnhaus::SampleHouse{std::move(loaded->model), std::move(loaded->items)});
      break;
    case Kind::project_file: {
      bool store = has_oplan_extension(request.path);
      app::install_project(s, std::move(loaded->items), std::move(loaded->model), loaded->title);
      // A store binds the document to its path and revision, which the next save builds on. A JSON
      // source is only remembered as the place it came from, so the binding fields are cleared and
      // the import fields set; the two groups exclude each other.
      if (store) {
        notice = "Projekt geöffnet · Dateirevision " + std::to_string(loaded->revision.number);
        s.document.current_file = app::CurrentFile{request.path, loaded->title, loaded->revision};
        s.document.loaded_store = std::move(loaded->store);
        s.document.import_source.reset();
        s.document.import_copy.reset();
      } else {
        notice =
            "JSON-Projekt importiert. Speichern legt eine neue .oplan-Datei an. Die Quelle bleibt erhalten.";
        s.document.current_file.reset();
        s.document.loaded_store.reset();
        s.document.import_source = request.path;
        if (loaded->import_bytes)
          s.document.import_copy = make_import_source(request.path, std::move(*loaded->import_bytes));
        else
          s.document.import_copy.reset();
      }
      // Captures make the check of their evidence the more pressing message, so this replaces the
      // notice chosen above.
      if (!s.document.model.media.empty())
        notice = "Projekt geöffnet · " + std::to_string(s.document.model.media.size()) +
                 " Aufnahmestände. Belege vor der Verwendung unter Aufmaß → Aufnahmen prüfen.";
      // The project is already open at this point. A path that cannot be remembered only changes
      // the notice and its kind.
      if (auto r = app::remember_last_project(s.session, request.path); !r) {
        notice = "Projekt geöffnet. Pfad nicht vorgemerkt. " + r.error().text;
        kind = 1;
      }
      s.document.restored_work_state = false;
      // Comes after the backup step above, which has searched for restorable work anew. The hint
      // is skipped when a warning is due, so that the warning stays the message shown.
      if (kind == 0 && kept_work_of_open_project(s)) {
        notice = *notice +
                 ". Ein lokal behaltener Arbeitsstand dieses Projekts liegt vor: "
                 "„Arbeitsstand wiederherstellen“ auf der Projektseite.";
        s.session.start_dialog = {};
        s.session.start_dialog.open = true;
      }
      if (notice) app::show_status_notice(s, *notice, kind);
      return {};
    }
    case Kind::work_state_file:
      app::install_project(s, std::move(loaded->items), std::move(loaded->model), loaded->title);
      if (loaded->tasks) calls.restore_detail_work(s, std::move(*loaded->tasks));
      s.document.restored_work_state = true;
      // Remembered so that remove_restored_from can clear the file away once a newer backup holds
      // this work or the work is discarded.
      s.document.restored_from = request.path;
      // The kept work is the project now open, so it is no longer offered for restoring.
      s.session.latest_local_save.reset();
      // A warning of the detail orders' restore stands in place of the restore notice.
      if (s.project_view.status_notice) break;
      notice =
          s.document.model.media.empty()
              ? "Arbeitsstand wiederhergestellt. Bitte separat speichern und offene Detailaufträge prüfen."
              : "Arbeitsstand wiederhergestellt. Als neues Projekt speichern und Belege unter Aufmaß aus "
                "der ursprünglichen .oaufnahme-Datei wiederherstellen.";
      break;
  }
  // The work-state case has just set this mark and must keep it, or has_unsaved_work would take
  // the restored project for a saved one.
  if (request.kind != Kind::work_state_file) s.document.restored_work_state = false;
  // No `.oplan` file holds these projects: the next save asks for a new file.
  s.document.current_file.reset();
  s.document.loaded_store.reset();
  s.document.import_source.reset();
  s.document.import_copy.reset();
  if (notice) app::show_status_notice(s, *notice, kind);
  return {};
}

Result<void> verify_json_copy(const app::Document& s, std::string_view bytes) {
  auto same = reads_back_as(bytes, s.model, s.items);
  if (!same) return std::unexpected(same.error());
  if (!*same) return fail("Die JSON-Kopie stimmt nicht mit dem Modell überein.");
  return {};
}

Result<void> verify_written_file(std::string_view extension, const projekt::Book& model,
                                 const app::Items& items, std::string_view bytes) {
  // Only JSON is read back into a model here. Other extensions pass without comparison.
  if (extension != "json") return {};
  auto same = reads_back_as(bytes, model, items);
  if (!same) return std::unexpected(same.error());
  if (!*same) return fail("Die Datei stimmt nach dem Lesen nicht mit dem Modell überein.");
  return {};
}

Result<void> write_verified_project_copy(const std::string& path, std::string_view bytes,
                                         const app::EditorState& s) {
  return write_file_verified(
      path, bytes, [&s](std::string_view back) { return verify_json_copy(s.document, back); });
}

// Writes the open project to `target` and returns a note, empty when there is nothing to tell.
// "oplan" and "json" also make the written state the new comparison base; "svg" and "dxf" are mere
// exports. The target is checked before it is written, and the document's binding changes only
// after the write has succeeded.
Result<std::string> save_project_copy(app::EditorState& s, const app::WindowCalls& calls,
                                      const std::string& target, std::string_view format) {
  if (format == "oplan") {
    std::optional<identitaet::Revision> base;
    // The originals lie in the media depot beside the plan: a copy under another name takes them along.
    std::optional<std::string> new_depot;
    // Saving over the bound file passes its revision as base and leaves the depot alone. Bound to
    // /a/Haus.oplan and saved to /b/Haus.oplan, a project with captures has no base, needs a free
    // name, and gets the depot copied from /a first.
    if (s.document.current_file && same_path(s.document.current_file->path, target)) {
      base = s.document.current_file->revision;
    } else if (!s.document.model.media.empty()) {
      std::error_code ec;
      auto st = fs::symlink_status(target, ec);
      // A target that does not exist is the normal case for a new name. Because the link itself is
      // examined, even one pointing nowhere counts as an occupied name.
      if (ec && ec != std::errc::no_such_file_or_directory)
        return fail(grundlage::system_error_text(ec, "Das Ziel konnte nicht geprüft werden."));
      if (fs::exists(st)) return fail("Das Ziel ist belegt. Für die Kopie einen neuen Namen wählen.");
      // The originals lie beside the bound project file, else beside the JSON source it came from.
      const std::optional<std::string> from = s.document.current_file
                                                  ? std::optional<std::string>(s.document.current_file->path)
                                                  : s.document.import_source;
      if (from) {
        const std::string folder = aufnahme::depot_folder_for_plan(target);
        // Noted only if the folder was not there before, since a failure below removes it with all
        // its contents. A folder that already existed must not be lost that way.
        if (!fs::exists(fs::symlink_status(folder, ec))) new_depot = folder;
        if (auto copied = aufnahme::copy_depot_for_plan_copy(
                *from, target, s.document.model.media, grundlage::new_cancel_flag());
            !copied) {
          if (new_depot) fs::remove_all(*new_depot, ec);
          return std::unexpected(copied.error());
        }
      }
    }
    auto saved = modellkern::speicher::save_project_store(
        target, s.document.items, s.document.model, base, s.document.loaded_store);
    if (!saved) {
      // A depot made for this copy goes with the failed save; nothing else refers to it.
      std::error_code ec;
      if (new_depot) fs::remove_all(*new_depot, ec);
      return std::unexpected(saved.error());
    }
    // Carries the revision just written, so the next save to this path builds on it and not on the
    // one before.
    s.document.current_file = app::CurrentFile{target, project_title_from_path(target), saved->revision};
    s.document.import_copy.reset();
    return after_save(s, calls, target);
  }

  // Exports must not replace the bound project, whatever its extension, nor take a name that would
  // later be opened as a store.
  if ((s.document.current_file && same_path(s.document.current_file->path, target)) ||
      has_oplan_extension(target))
    return fail("Die Projektdatei bleibt erhalten. Bitte einen eigenen Exportnamen wählen.");
  const bool drawing = format == "svg" || format == "dxf";
  std::string bytes;
  if (drawing) {
    bytes = format == "svg" ? ausgabe_export::export_plan_svg_file(s.document.items, s.document.model)
                            : ausgabe_export::export_plan_dxf_file(s.document.items, s.document.model);
  } else if (format == "json") {
    auto encoded = encode_project_file(s.document.items, s.document.model);
    if (!encoded) return std::unexpected(encoded.error());
    // The reader applies the same limit, so a larger copy could not be opened again.
    if (encoded->size() > json_project_limit) return fail("Projekt größer als 256 MiB.");
    bytes = std::move(*encoded);
  } else {
    return fail("Dateiformat unbekannt.");
  }
  // The imported JSON source is replaced only by a JSON copy, and only while it holds what was read.
  if (s.document.import_copy && same_path(s.document.import_copy->path, target)) {
    // Stays false for a drawing, so an SVG or DXF cannot replace the source. For JSON, a file that
    // is gone, unreadable or different from the bytes read is refused as well.
    bool untouched = false;
    if (!drawing) {
      auto now = read_file_limited(target, json_project_limit);
      untouched = now && *now == s.document.import_copy->bytes;
    }
    if (!untouched)
      return fail(
          "Die Datei wurde außerhalb dieses Fensters verändert oder entfernt. Bitte mit "
          "Strg+Umschalt+S eine Kopie sichern.");
  }
  if (drawing) {
    // A drawing of the active storey leaves the project's file and saved state as they are.
    if (auto w = write_file_atomically(target, bytes); !w) return std::unexpected(w.error());
    return std::string();
  }
  // The written bytes are read back and compared with the document, so the fields below change
  // only for a copy that reproduces it.
  if (auto w = write_file_verified(target, bytes, same_project_check(s.document)); !w)
    return std::unexpected(w.error());
  s.document.current_file.reset();
  s.document.loaded_store.reset();
  // The new bytes become the expected content of this file. A second JSON save to the same path
  // thus passes the comparison above, as long as nothing else has changed the file.
  s.document.import_copy = make_import_source(target, std::move(bytes));
  return after_save(s, calls, target);
}

// Performs a real save, so the editor is bound to `path` afterwards, even if the comparison then
// fails. False means the file was read but its revision number, items or model differ; a failed
// save or read comes back as the error.
grundlage::Result<bool> copy_reopens_as_saved(app::EditorState& state, const app::WindowCalls& calls,
                                              const std::string& path, std::uint64_t revision) {
  if (auto saved = save_project_copy(state, calls, path, "oplan"); !saved)
    return std::unexpected(saved.error());
  // Read anew from disk, so the comparison covers what was stored and not what the save held in
  // memory.
  auto loaded = modellkern::speicher::load_project_file(path);
  if (!loaded) return std::unexpected(loaded.error());
  return loaded->revision.number == revision && gebaeude::same_items(loaded->items, state.document.items) &&
         gebaeude::models_equal(loaded->model, state.document.model);
}

}  // namespace ortval::dateien
