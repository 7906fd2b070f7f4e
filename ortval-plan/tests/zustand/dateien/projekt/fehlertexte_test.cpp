// The texts of failed opens and saves: real broken, foreign, missing and unreadable files go through the
// editor's file commands, and each library or system error reaches the user as its German sentence with the
// library's or the system's own text kept as the detail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>

#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"

namespace ortval::dateien {
namespace {

namespace fs = std::filesystem;
using store_testing::Folder;
using Kind = app::OpenSource::Kind;

// Stands before refusals that come from the store library. The "damaged middle pages" row expects
// its sentence without it, because that text comes from the store's own structure check.
constexpr std::string_view store_prefix = "Die lokale Projektdatei konnte nicht verarbeitet werden. ";
// Marker the child sends back when it could not give up root. The test compares the whole string
// with it, so it must stay unlike the error texts in the table.
constexpr std::string_view no_unprivileged_user = "<no unprivileged user>";

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string contents(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// One level deep: a subfolder is noted by a marker and its contents are not looked at. The map
// sorts by name, so two snapshots compare equal whatever order the directory is listed in.
std::map<std::string, std::string> folder_contents(const Folder& f) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::directory_iterator(f.dir))
    out[e.path().filename().string()] = e.is_directory() ? "<folder>" : contents(e.path().string());
  return out;
}

// Overwrites bytes [from, to) of a file; `to` counted back from the end when negative.
void overwrite(const std::string& path, std::ptrdiff_t from, std::ptrdiff_t to) {
  // Patches the bytes in memory and writes them all back, so the file keeps its length. For 40960
  // bytes, the range 4096 to -4096 ends at 36864 and leaves the first and last page whole.
  std::string bytes = contents(path);
  auto end = to < 0 ? std::ptrdiff_t(bytes.size()) + to : to;
  // A file too small for the range stops here: with 8192 bytes, 4096 to -4096 gives the end 4096
  // and an empty range. The assertion leaves only this helper, so the caller goes on with an
  // undamaged file.
  ASSERT_LT(from, end);
  ASSERT_LE(end, std::ptrdiff_t(bytes.size()));
  for (auto i = from; i < end; ++i) bytes[std::size_t(i)] = char(0xA5);
  // The stream is a temporary and closes at the end of the statement, so the damage is in the file
  // before the editor opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A store file of many pages (4096 bytes each), written by the store.
std::string large_store(const Folder& f, const std::string& name) {
  return store_testing::saved(f, store_testing::large_project(400), name);
}

// fn's text, computed in a forked child that gives up root first: root would read any file.
std::string as_unprivileged_user(const std::function<std::string()>& fn) {
  // The child has its own copy of the memory, so its result comes back as text through a pipe. A
  // test expectation failing inside fn would be lost with the child; fn has to report through its
  // return value.
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "<no pipe>";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // Real, effective and saved user are all changed, so root cannot be taken back. A run that is
    // not root skips the change and calls fn directly.
    std::string out =
        ::getuid() == 0 && ::setresuid(65534, 65534, 65534) != 0 ? std::string(no_unprivileged_user) : fn();
    // A write may take fewer bytes than offered, hence the loop. The child then leaves through
    // _exit, so it neither returns into the test loop nor runs the exit handlers it shares with
    // the parent.
    for (std::size_t done = 0; done < out.size();) {
      ssize_t n = ::write(pipe_fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buf[512];
  // The read ends only when no write end is open, which is why the parent closes its own first.
  // Reading comes before waitpid, since a text larger than the pipe's buffer would otherwise block
  // the child while the parent waits for it.
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  ::close(pipe_fds[0]);
  ::waitpid(pid, nullptr, 0);
  return out;
}

// One case: make prepares the folder, act runs a file command on the editor, and expected builds
// the text from the folder, whose path is part of some messages.
struct Row {
  const char* name;
  std::function<void(const Folder&)> make;
  std::function<grundlage::Result<void>(app::EditorState&, const Folder&)> act;
  std::function<std::string(const Folder&)> expected;
  bool unprivileged = false;
};

// The test house, bound to a store file at revision 7.
std::unique_ptr<app::EditorState> editor_with_bound_project(const Folder& f) {
  // Builds the project anew on each call, so one editor can be acted on while a second serves as
  // the untouched comparison. The bound file anders.oplan is not created; the binding is plain
  // data that a refusal has to leave alone.
  auto h = store_testing::project();
  auto s = std::make_unique<app::EditorState>();
  app::install_project(*s, h.working, gebaeude::clone_model(h.model), "Hof");
  s->document.current_file = app::CurrentFile{f.at("anders.oplan"), "anders", {7, "d"}};
  return s;
}

// Path and revision number in one string, ending in " @ 7" for the bound test project, or empty
// without a binding.
std::string binding(const app::EditorState& s) {
  if (!s.document.current_file) return "";
  return s.document.current_file->path + " @ " + std::to_string(s.document.current_file->revision.number);
}

grundlage::Result<void> open(app::EditorState& s, Kind kind, const std::string& path) {
  return open_project_file(s, ortval::app::WindowCalls{}, {kind, path}, false);
}

TEST(FailureTexts, EachLibraryAndSystemErrorGivesItsGermanText) {
  // The system's part in parentheses is compared word for word, so these rows need the system's
  // messages in English.
  const Row rows[] = {
      {"missing project file",
       [](const Folder&) {},
       [](app::EditorState& s, const Folder& f) { return open(s, Kind::project_file, f.at("fehlt.oplan")); },
       [](const Folder& f) {
         return f.at("fehlt.oplan") + " · Die Datei wurde nicht gefunden. (No such file or directory)";
       }},
      {"unreadable project file",
       [](const Folder& f) {
         // The project is a valid one, so only the missing read right can cause the refusal.
         store_testing::saved(f, store_testing::project(), "gesperrt.oplan");
         ::chmod(f.at("gesperrt.oplan").c_str(), 0);
       },
       [](app::EditorState& s, const Folder& f) {
         return open(s, Kind::project_file, f.at("gesperrt.oplan"));
       },
       [](const Folder& f) {
         return f.at("gesperrt.oplan") + " · Keine Berechtigung für diese Datei. (Permission denied)";
       },
       true},
      {"unreadable JSON project",
       [](const Folder& f) {
         std::ofstream(f.at("gesperrt.json")) << "{}";
         ::chmod(f.at("gesperrt.json").c_str(), 0);
       },
       [](app::EditorState& s, const Folder& f) {
         return open(s, Kind::project_file, f.at("gesperrt.json"));
       },
       [](const Folder& f) {
         return f.at("gesperrt.json") + " · Keine Berechtigung für diese Datei. (Permission denied)";
       },
       true},
      {"text file named .oplan",
       [](const Folder& f) { std::ofstream(f.at("notiz.oplan")) << "Einkaufsliste: Ziegel, Mörtel\n"; },
       [](app::EditorState& s, const Folder& f) { return open(s, Kind::project_file, f.at("notiz.oplan")); },
       [](const Folder&) { return std::string(store_prefix).append("Die Datei ist keine Projektdatei."); }},
      // The store's own structure check finds damaged table pages and says so in its fixed words.
      {"damaged middle pages",
       [](const Folder& f) { overwrite(large_store(f, "kaputt.oplan"), 4096, -4096); },
       [](app::EditorState& s, const Folder& f) { return open(s, Kind::project_file, f.at("kaputt.oplan")); },
       [](const Folder&) { return std::string("Die Datenbankstruktur ist beschädigt."); }},
      // Behind the file header the first page holds the schema, which the library itself refuses.
      {"damaged schema page",
       [](const Folder& f) { overwrite(large_store(f, "kaputt.oplan"), 100, 4096); },
       [](app::EditorState& s, const Folder& f) { return open(s, Kind::project_file, f.at("kaputt.oplan")); },
       [](const Folder&) { return std::string(store_prefix).append("Die Projektdatei ist beschädigt."); }},
      {"broken JSON project",
       [](const Folder& f) { std::ofstream(f.at("kaputt.json")) << "Grundriss EG, Stand März"; },
       [](app::EditorState& s, const Folder& f) { return open(s, Kind::project_file, f.at("kaputt.json")); },
       [](const Folder&) {
         // The text begins with a letter that starts no JSON value, so the reader stops at the
         // very first character.
         return std::string(
             "Die Datei ist kein gültiges Projekt-JSON. (Zeile 1, Spalte 1: Hier muss ein Wert stehen.)");
       }},
      {"broken work state",
       [](const Folder& f) { std::ofstream(f.at("Sitzung.stand")) << "{\"version\": 1,"; },
       [](app::EditorState& s, const Folder& f) {
         return open(s, Kind::work_state_file, f.at("Sitzung.stand"));
       },
       [](const Folder&) {
         // The content {"version": 1, is 14 characters long and ends after the comma, which gives
         // column 14.
         return std::string("Unlesbare Sicherung. EOF while parsing an object at line 1 column 14");
       }},
      {"folder named .json",
       [](const Folder& f) { fs::create_directory(f.at("Ordner.json")); },
       [](app::EditorState& s, const Folder& f) { return open(s, Kind::project_file, f.at("Ordner.json")); },
       [](const Folder& f) {
         return f.at("Ordner.json") + " · Das ist ein Ordner, keine Datei. (Is a directory)";
       }},
      {"disk full while saving",
       [](const Folder&) {},
       [](app::EditorState& s, const Folder& f) -> grundlage::Result<void> {
         // The second call stands before the check of r, so both ways out of the lambda pass it
         // and the fault does not reach later writes.
         plattform::inject_write_fault(0, ENOSPC);
         auto r = save_project_copy(s, ortval::app::WindowCalls{}, f.at("Kopie.json"), "json");
         plattform::inject_write_fault(-1, 0);
         if (!r) return std::unexpected(r.error());
         return {};
       },
       [](const Folder&) {
         return std::string("Schreiben fehlgeschlagen. Der Datenträger ist voll. (No space left on device)");
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Folder f;
    row.make(f);
    // Taken after make, so the prepared damage and locked files belong to the expected state.
    auto before_files = folder_contents(f);
    // The refusal's text, or a note of what went wrong instead; the editor must stay as it was.
    auto attempt = [&]() -> std::string {
      // Both editors are built inside the lambda, so it works the same in the forked child, where
      // only the returned text reaches the parent.
      auto s = editor_with_bound_project(f);
      auto before = editor_with_bound_project(f);
      auto r = row.act(*s, f);
      std::string out = r ? "<no failure>" : r.error().text;
      // A change to the editor is appended to the message, so the one string comparison below
      // fails for a wrong text and for a changed editor alike.
      if (!gebaeude::same_items(s->document.items, before->document.items) ||
          !gebaeude::models_equal(s->document.model, before->document.model) ||
          s->document.project_title != before->document.project_title || binding(*s) != binding(*before))
        out += " <editor changed>";
      return out;
    };
    std::string got = row.unprivileged ? as_unprivileged_user(attempt) : attempt();
    if (got == no_unprivileged_user) continue;  // root that cannot give up its rights reads any file
    EXPECT_EQ(got, row.expected(f));
    // Also catches files left behind, such as a partly written Kopie.json after the disk-full row.
    EXPECT_EQ(folder_contents(f), before_files);
  }
}

}  // namespace
}  // namespace ortval::dateien
