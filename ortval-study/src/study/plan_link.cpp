/*
 * Turns a path into a study. A plan path passes the local-path checks, yields its snapshot
 * directly or through a spawned reader, and becomes a study whose link holds the accepted project
 * as base, its revision and the file's stamp; a later refresh compares against these. A project
 * file is parsed and, if linked, refreshed at once. Other JSON is told apart by its keys and gives
 * a study without a link.
 */
#include "ortval-study/src/study/plan_link.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/model/pilot.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/src/study/plan_refresh.hpp"

extern char** environ;

namespace studie::study {

namespace fs = std::filesystem;

namespace {

// Names that reach the views lose the characters that reorder what is drawn, so a name cannot show other
// text than it holds; every other character stays.
void drop_bidi_controls(records::Project& p) {
  auto clean = [](std::string& text) { text = grundlage::text::without_bidi_controls(text); };
  clean(p.name);
  for (auto& c : p.cases) {
    clean(c.name);
    for (auto& z : c.model.zones) {
      clean(z.name);
      clean(z.usage);
    }
    for (auto& l : c.fabric.layers) clean(l.name);
    for (auto& in : c.detail.inserts) clean(in.label);
  }
}

}  // namespace

namespace {

constexpr std::size_t snapshot_limit_mib = 256;

grundlage::Result<std::string> own_executable() {
  std::error_code ec;
  // On Linux this link names the running program's file, so the reader is looked for beside the
  // program and not in the working directory.
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return grundlage::fail(grundlage::system_error_text(ec) + ": /proc/self/exe");
  return p.string();
}

bool is_regular_file(const std::string& path) {
  std::error_code ec;
  // The overload with an error code answers false for a missing or unreadable entry instead of
  // throwing.
  return fs::is_regular_file(path, ec);
}

std::string lower_extension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Runs the reader with inherited streams and waits for it; its exit code, or the system's error text.
grundlage::Result<int> run_reader(const std::string& reader, const std::string& plan,
                                  const std::string& out) {
  // argv takes writable char pointers, so the arguments are local strings that stay alive until
  // the spawn has returned.
  std::string a0 = reader, a1 = "--bp-snapshot", a2 = plan, a3 = out;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  pid_t pid{};
  // posix_spawn returns its error number and does not report through errno, so the text is made
  // from rc; waitpid below does use errno.
  int rc = ::posix_spawn(&pid, reader.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) return grundlage::fail(grundlage::system_error_text(rc) + ": " + reader);
  int status = 0;
  // A signal can interrupt the wait with EINTR. Giving up then would leave the child unreaped and
  // its output possibly half written, so the wait is repeated.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return grundlage::fail(grundlage::system_error_text(errno) + ": " + reader);
  // A reader ended by a signal has no exit code and gives -1, which the caller refuses like every
  // other code except 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string file_name_from_title(std::string_view title) {
  std::string out;
  for (std::size_t i = 0; i < title.size();) {
    char32_t c = 0;
    // decode_utf8 gives the length of the character at i, and 0 where none can be decoded.
    // Stepping one byte in that case keeps the loop moving and yields one "_" for each such byte.
    const std::size_t n = grundlage::text::decode_utf8(title, i, c);
    if (n == 0) {  // a stray byte is no letter
      out += '_';
      ++i;
      continue;
    }
    const bool ascii_kept =
        (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-';
    // "Haus 3/B" becomes "Haus_3_B". The ü in "Müller" is code point 252, above 170, and is copied
    // with both its bytes.
    if (ascii_kept || (c >= 170 && grundlage::text::is_alphanumeric(c)))
      out.append(title.substr(i, n));
    else
      out += '_';
    i += n;
  }
  return out;
}

std::string study_home_folder() {
  if (const char* home = std::getenv("ORTVAL_BP_HOME")) return home;
  // An installed program's folder is not writable: what would lie beside the program lies in the user's
  // data folder instead.
  const auto data = plattform::user_data_folder();
  return ((data ? fs::path(*data) / "ortval-study" : fs::path()) / "Lokal").string();
}

std::string study_report_folder() {
  // With the variable set, reports stay under that home folder. The last line also serves when the
  // variable is unset but the user has no documents folder.
  if (!std::getenv("ORTVAL_BP_HOME"))
    if (const auto documents = plattform::user_documents_folder())
      return (fs::path(*documents) / "Berichte").string();
  return (fs::path(study_home_folder()) / "Berichte").string();
}

grundlage::Result<PlanFetch> accept_plan_snapshot(std::string_view text) {
  auto value = grundlage::json::parse_value(text);
  if (!value) return grundlage::fail("ORTVAL.plan · JSON: " + value.error().text);
  // Points into the parsed value, so value must live until the revision is copied into the result.
  // It stays null when "commit" is missing or no object, or when "number" is missing or of another
  // type.
  const std::uint64_t* number = nullptr;
  if (const auto* o = value->get<grundlage::json::Object>())
    if (auto c = o->find("commit"); c != o->end())
      if (const auto* co = c->second.get<grundlage::json::Object>())
        if (auto n = co->find("number"); n != co->end()) number = n->second.get<std::uint64_t>();
  if (!number) return grundlage::fail("Planrevision");
  auto project = model::build_project_from_snapshot(text);
  if (!project) return std::unexpected(project.error());
  // The identity must be more than white space, since a later refresh recognises the plan by
  // comparing this uid.
  if (!project->plan_inputs || grundlage::text::trim_white_space(project->uid).empty())
    return grundlage::fail("Plan-ID");
  if (auto ok = model::check_model_state(project->cases.front().model); !ok)
    return std::unexpected(ok.error());
  if (auto ok = model::validate_project(*project); !ok) return std::unexpected(ok.error());
  // Cleaning comes last, after all checks, so both a new study's project and the base of its link
  // start from the same cleaned names.
  drop_bidi_controls(*project);
  return PlanFetch{std::move(*project), *number};
}

grundlage::Result<PlanFetch> fetch_plan_snapshot(const std::string& path,
                                                 const grundlage::Result<std::string>& located) {
  // The path is checked before the file is touched and before a reader problem is reported, so a
  // wrong path gets its own message.
  if (auto ok = check_local_plan_path(path); !ok) return std::unexpected(ok.error());
  if (!is_regular_file(path)) return grundlage::fail("Plan fehlt / Piano assente");
  const std::string name = fs::path(path).filename().string();
  // A snapshot needs no reader and returns here, so it opens even when the reader could not be
  // located.
  if (name.size() >= 13 && name.ends_with(".bp-plan.json")) {
    auto text = store::read_file_limited(path, snapshot_limit_mib);
    if (!text) return std::unexpected(text.error());
    return accept_plan_snapshot(*text);
  }
  if (!located) return std::unexpected(located.error());
  const std::string& reader = *located;
  if (!is_regular_file(reader)) return grundlage::fail("ORTVAL-PlanReader fehlt / manca");
  const fs::path folder = fs::path(study_home_folder()) / "Plan";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return grundlage::fail(grundlage::folder_error_text(ec) + ": " + folder.string());
  // The timestamp name differs for each call, so two fetches running at once do not write the same
  // output file.
  const std::string out = (folder / (store::utc_timestamp_text() + ".json")).string();
  auto code = run_reader(reader, path, out);
  if (!code) return std::unexpected(code.error());
  // The output is read and then removed before the exit code is judged, so a failing reader leaves
  // no file behind. Its exit code also takes precedence over a read error, which would only be a
  // consequence.
  auto text = store::read_file_limited(out, snapshot_limit_mib);
  fs::remove(out, ec);
  if (*code != 0) return grundlage::fail("Plan nicht lesbar / Piano non leggibile");
  if (!text) return std::unexpected(text.error());
  return accept_plan_snapshot(*text);
}

grundlage::Result<PlanFetch> fetch_plan_snapshot(const std::string& path) {
  auto self = own_executable();
  // The failure is handed on as the reader's result instead of being returned, so path errors
  // still come first and snapshot files still open.
  if (!self) return fetch_plan_snapshot(path, std::unexpected(self.error()));
  return fetch_plan_snapshot(path, (fs::path(*self).parent_path() / "ORTVAL-PlanReader").string());
}

grundlage::Result<records::Study> open_study_from_plan(const std::string& path) {
  if (path.empty()) return grundlage::fail(grundlage::system_error_text(ENOENT));
  std::error_code ec;
  const std::string absolute = fs::absolute(path, ec).string();
  if (ec)
    return std::unexpected(format_error_message(
        "{}: {}", {grundlage::system_error_text(ec, {}, grundlage::PathKind::folder), path}));
  // Taken before the read and compared after it: a file written in between has another size or
  // time, and the snapshot might then mix two states.
  const auto before = plan_file_stamp(absolute);
  auto fetched = fetch_plan_snapshot(absolute);
  if (!fetched) return std::unexpected(fetched.error());
  if (plan_file_stamp(absolute) != before)
    return std::unexpected(format_error_message("Plan wurde geändert / Piano modificato"));
  // The study starts with the same first selection as one made from the model alone.
  records::Study s = new_study_from_model(fetched->project);
  records::Link link;
  link.path.text = absolute;
  link.base = std::move(fetched->project);
  link.revision = fetched->revision;
  // The stamp from before the read is stored, so a write that comes after the comparison above
  // still shows as a change in check_plan_unchanged.
  link.stamp = before;
  s.link = std::move(link);
  return s;
}

records::Study new_study_from_model(records::Project p) {
  records::Study s;
  s.project = std::move(p);
  if (s.project.cases.empty()) return s;
  // The pointers below refer to s.project, not to the parameter, which has already been moved
  // from.
  const auto& faces = s.project.cases.front().model.faces;
  const records::Face* chosen = nullptr;
  const records::Opening* window = nullptr;
  for (const auto& f : faces)
    for (const auto& o : f.openings)
      if (o.id == 21 && !window) chosen = &f, window = &o;
  // Without opening 21, the first opening of kind "window" in a face without a "to" is taken. The
  // test on window keeps the first match, as the loops run on to the end.
  if (!window)
    for (const auto& f : faces)
      for (const auto& o : f.openings)
        if (!window && !f.to && o.kind == "window") chosen = &f, window = &o;
  if (window) {
    s.opening = window->id;
    s.zone = chosen->from;
  }
  return s;
}

namespace {

grundlage::Result<records::Study> read_study_source(const std::string& path,
                                                    std::optional<std::string>* digest) {
  // The name decides first, so a ".bp-plan.json" file becomes a linked study, while the same
  // snapshot under another .json name is opened further down without a link.
  if (is_plan_path(path)) return open_study_from_plan(path);
  // The limit is wanted in MiB: 536870912 shifted right by 20 bits is 512.
  auto bytes = store::read_file_limited(path, store::max_project_bytes >> 20);
  if (!bytes) return std::unexpected(bytes.error());
  std::string_view text = *bytes;
  // Only the view skips the three bytes of the byte-order mark; bytes keeps them for the digest.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (lower_extension(path) == ".ortvalbp") {
    // The digest covers the raw bytes, byte-order mark included, because a later save compares it
    // with the file on disk. It is set before parsing, so it is filled even when the parse fails.
    if (digest) *digest = grundlage::hashing::sha256_hex(*bytes);
    auto study = store::parse_project_file(text);
    // A plan changed since the save is taken over now; a failed refresh stays as the link's message and
    // the study still opens.
    if (study && study->link) (void)compare_plan_with_study(*study);
    return study;
  }
  auto value = grundlage::json::parse_value(text);
  if (!value) return std::unexpected(value.error());
  if (const auto* o = value->get<grundlage::json::Object>()) {
    auto schema = o->find("schema");
    if (schema != o->end() && schema->second.get<std::string>() &&
        *schema->second.get<std::string>() == model::snapshot_schema) {
      auto project = model::build_project_from_snapshot(text);
      if (!project) return std::unexpected(project.error());
      return new_study_from_model(std::move(*project));
    }
    // Reached only when "schema" does not name the snapshot schema, so a document with both keys
    // is read as a snapshot.
    if (o->contains("format")) {
      auto project = model::read_pilot_plan(*value);
      if (!project) return std::unexpected(project.error());
      return new_study_from_model(std::move(*project));
    }
  }
  return grundlage::fail("ORTVAL.plan Studie 1 / .ortvalbp / Pilot JSON");
}

}  // namespace

grundlage::Result<records::Study> read_study_project(const std::string& path,
                                                     std::optional<std::string>* digest) {
  auto study = read_study_source(path, digest);
  if (!study) return study;
  drop_bidi_controls(study->project);
  // The base is cleaned along with the project. A refresh compares the two, and cleaning only one
  // would make an untouched name look edited in the study.
  if (study->link) drop_bidi_controls(study->link->base);
  return study;
}

}  // namespace studie::study
