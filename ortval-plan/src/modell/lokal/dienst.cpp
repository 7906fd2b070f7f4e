/*
 * Finds or starts a model service and keeps it usable. start_local_model_service takes the port
 * set in the environment, or else locates the server and model files, spawns the server on a free
 * port and polls until that child holds the port and answers the health request.
 * confirm_local_model_service repeats the process and port checks later and replaces a lost server
 * inside the same object, under the mutex that local_model_name also takes. The destructor runs
 * release_local_model_service, so a started server does not outlive its service object.
 */
#include "ortval-plan/src/modell/lokal/dienst.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/netz/netz.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"

#ifndef ORTVAL_BASE_DIR
#define ORTVAL_BASE_DIR "."
#endif

namespace ortval::lokal {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using grundlage::fail;

constexpr const char* missing_text =
    "Lokales Modell fehlt. ORTVAL_LLAMA_SERVER und ORTVAL_GGUF setzen oder ORTVAL_LLM_PORT für einen lokalen "
    "Dienst wählen.";
constexpr const char* runtime_below_suite = "Torvik/engine/runtime";
constexpr const char* default_server = "b13171/llama-server";
constexpr const char* default_model = "Qwen3.5-9B-Q4_K_M.gguf";

// Keeps unset apart from set but empty: only an unset variable gives nullopt, so a value_or
// default at the callers does not replace an empty value.
std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// stat follows symbolic links, so a link to a regular file passes; a folder or a dangling link
// does not.
bool regular_file(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The program's own folder in the build tree; the suite folder is its grandparent.
fs::path base_folder() {
  return fs::path(ORTVAL_BASE_DIR) / "ortval-plan";
}

// Changes only the bytes A to Z, so the bytes of multi-byte UTF-8 characters pass through
// untouched.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The health exchange once: true only for an "HTTP/1.1 200" answer.
bool healthy(std::uint16_t port) {
  auto s = plattform::netz::connect_loopback(port, 450ms);
  if (!s) return false;
  (void)s->set_read_timeout(1s);
  (void)s->write_all("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  char buf[160];
  // One read has to bring at least the 12 bytes of "HTTP/1.1 200". A shorter first piece counts as
  // not healthy, which only costs the start loop another round.
  auto n = s->read_some(buf, sizeof buf);
  if (!n) return false;
  std::string text = grundlage::text::replace_malformed_utf8(std::string_view(buf, *n));
  return text.size() >= 12 && text.starts_with("HTTP/1.1 200");
}

}  // namespace

WaitClock system_wait_clock() {
  return {[] { return Clock::now(); }, [](Clock::duration d) { std::this_thread::sleep_for(d); }};
}

LocalModelService::~LocalModelService() {
  release_local_model_service(*this);
}

void release_local_model_service(LocalModelService& service) {
  if (!service.server) return;
  std::optional<plattform::prozess::Child> child = std::move(service.server);
  // Moving out of an optional leaves it engaged, so this reset is what makes a second call, such
  // as the destructor's after an explicit release, return at the top.
  service.server.reset();
  child->release();
}

grundlage::Result<std::uint16_t> parse_local_port(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::uint32_t value = 0;
  if (text.empty()) return fail("Ungültiger lokaler KI-Port");
  // Leading zeros are digits like any other; only the value decides.
  for (char c : text) {
    if (c < '0' || c > '9') return fail("Ungültiger lokaler KI-Port");
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit so that value cannot overflow: it is at most 65535 before the next
    // step, which gives at most 655359. "65536" reaches 6553 and then fails here, "+080" gives 80,
    // and a lone "+" was refused as empty above.
    if (value > 65535) return fail("Ungültiger lokaler KI-Port");
  }
  if (value == 0) return fail("Ungültiger lokaler KI-Port");
  return static_cast<std::uint16_t>(value);
}

std::vector<std::string> server_arguments(std::uint16_t port, const std::string& model_file) {
  return {"--offline",
          "--host",
          "127.0.0.1",
          "--port",
          std::to_string(port),
          "-t",
          "4",
          "-np",
          "1",
          "-c",
          "8192",
          "--reasoning",
          "off",
          "--no-warmup",
          "--alias",
          std::string(local_model_alias),
          "-m",
          model_file};
}

// Each variable replaces only its own path. With both set, the runtime folder no longer matters
// and every candidate folder gives the same pair.
LocalModelFiles resolve_local_model_paths(const std::string& runtime_folder) {
  fs::path runtime(runtime_folder);
  return {env("ORTVAL_LLAMA_SERVER").value_or((runtime / default_server).string()),
          env("ORTVAL_GGUF").value_or((runtime / default_model).string())};
}

LocalModelFiles locate_local_model_files() {
  const fs::path base = base_folder().lexically_normal();
  std::vector<fs::path> parts(base.begin(), base.end());
  // For a base of /w/S/b/ortval-plan the tail is b/ortval-plan and the suite name is S. An
  // executable in that folder matches the tail on the first step below and yields /w/S. With the
  // fallback base "." only one part is left, the suite name is empty, no candidate arises and the
  // last return decides.
  const fs::path tail = parts.size() >= 2 ? parts[parts.size() - 2] / parts.back() : base;
  const std::string suite_name = parts.size() >= 3 ? parts[parts.size() - 3].string() : std::string();
  std::vector<fs::path> candidates;
  const std::string exe = plattform::prozess::own_executable();
  if (!exe.empty()) {
    const fs::path exe_folder = fs::path(exe).parent_path();
    fs::path folder = exe_folder;
    // Looks at seven folders at most, the executable's own included. The root is its own parent,
    // which the break below catches.
    for (int i = 0; i < 7 && !folder.empty(); ++i) {
      const fs::path parent = folder.parent_path();
      if (folder.has_parent_path() && parent.filename() / folder.filename() == tail) {
        if (parent.has_parent_path() && parent.parent_path() != parent)
          candidates.push_back(parent.parent_path());
      } else if (grundlage::text::valid_utf8(folder.filename().string()) && !suite_name.empty() &&
                 lower_ascii(folder.filename().string()) == lower_ascii(suite_name)) {
        candidates.push_back(folder);
      }
      if (parent == folder) break;
      folder = parent;
    }
    if (!suite_name.empty()) {
      // Also covers a suite folder lying beside the executable or beside the executable's folder,
      // which the walk upwards cannot meet.
      candidates.push_back(exe_folder / suite_name);
      if (exe_folder.has_parent_path()) candidates.push_back(exe_folder.parent_path() / suite_name);
    }
  }
  for (const fs::path& c : candidates) {
    // The order of the candidates is their rank. A folder needs both files to win, so one holding
    // only the model is passed over.
    LocalModelFiles files = resolve_local_model_paths((c / runtime_below_suite).string());
    if (regular_file(files.server) && regular_file(files.model)) return files;
  }
  // The paths come back unchecked here, so callers must test the files themselves, as the start
  // does.
  return resolve_local_model_paths((base / "../.." / runtime_below_suite).string());
}

grundlage::Result<LocalModelService> start_local_model_service() {
  return start_local_model_service(system_wait_clock());
}

grundlage::Result<LocalModelService> start_local_model_service(const WaitClock& clock) {
  // A set port is used or refused, never passed over for a server of the program's own.
  // A value that is not valid UTF-8 counts as not set.
  if (auto port_text = env("ORTVAL_LLM_PORT"); port_text && grundlage::text::valid_utf8(*port_text)) {
    auto port = parse_local_port(*port_text);
    if (!port) return std::unexpected(port.error());
    // Neither server nor started is set, so release leaves this service alone and confirm returns
    // at once. Nothing is asked on the port here.
    return LocalModelService(*port);
  }
  LocalModelFiles files = locate_local_model_files();
  if (!regular_file(files.server) || !regular_file(files.model)) return fail(missing_text);
  auto port = plattform::netz::free_loopback_port();
  if (!port) return fail(port.error());
  auto child =
      plattform::prozess::spawn({.program = files.server, .args = server_arguments(*port, files.model)});
  if (!child) return fail("Lokales Sprachmodell nicht gestartet. " + child.error());
  LocalModelService service(*port);
  service.server = std::move(*child);
  service.started = true;
  const Clock::time_point deadline = clock.now() + health_wait;
  for (;;) {
    // Looked at only when a round begins: a round begun just before the deadline still runs to its
    // end and may succeed a little later.
    if (clock.now() >= deadline) {
      release_local_model_service(service);
      return fail("Der lokale Modelldienst antwortet nicht rechtzeitig.");
    }
    // Two layers: the outer result fails when the child could not be queried, the inner optional
    // holds a status only once the child has ended.
    auto ended = service.server->try_wait();
    if (!ended) {
      release_local_model_service(service);
      return fail(ended.error());
    }
    if (*ended) {
      std::string status = (*ended)->text();
      release_local_model_service(service);
      return fail("Der lokale Modelldienst wurde vorzeitig beendet (" + status + ").");
    }
    // The free port was closed again before the server got it: another local program may have taken it
    // and would answer in the server's place. Only a port whose listener the child's own process group
    // holds counts (the group of its own that the child was started in).
    auto holder = plattform::netz::listening_port_holder(service.port, service.server->pid());
    if (!holder) {
      release_local_model_service(service);
      return fail("Der lokale Modelldienst lässt sich nicht prüfen. (" + holder.error() + ")");
    }
    if (*holder == plattform::netz::PortHolder::other) {
      release_local_model_service(service);
      return fail(
          "Der Port des lokalen Modelldienstes ist von einem anderen Programm belegt. Bitte erneut "
          "versuchen.");
    }
    // Health is asked only after the port is known to be the child's. While neither case applies,
    // as when nobody listens yet, the loop sleeps and looks again.
    if (*holder == plattform::netz::PortHolder::group && healthy(service.port)) return service;
    clock.sleep(200ms);
  }
}

LocalModelEndpoint local_model_name(const LocalModelService& service) {
  std::unique_lock<std::mutex> lock;
  // Waits while another thread restarts the server, so port and server are read as a matching
  // pair. A moved-from service has no guard left and is read without a lock.
  if (service.guard) lock = std::unique_lock(*service.guard);
  if (service.server) return {service.port, std::string(local_model_alias)};
  // An empty or malformed name stays empty, which makes endpoint_model ask the service for its
  // list.
  std::string name = env("ORTVAL_LLM_MODEL").value_or("");
  if (!grundlage::text::valid_utf8(name)) name.clear();
  return {service.port, name};
}

grundlage::Result<void> confirm_local_model_service(LocalModelService& service) {
  if (!service.started || !service.guard) return {};
  // Held through the whole restart, including the health wait, so other holders block here and
  // then find the new server instead of starting a second one.
  const std::lock_guard lock(*service.guard);
  if (service.server) {
    auto ended = service.server->try_wait();
    // A failed query of the child falls through to the restart just like an ended child. A failed
    // port query below only reports and leaves the server running.
    if (ended && !*ended) {
      auto holder = plattform::netz::listening_port_holder(service.port, service.server->pid());
      if (!holder) return fail("Der lokale Modelldienst lässt sich nicht prüfen. (" + holder.error() + ")");
      if (*holder == plattform::netz::PortHolder::group) return {};
    }
  }
  // Ended, or its port is no longer its own: never asked again, and no old port named meanwhile.
  release_local_model_service(service);
  // If the new start fails, port stays 0 and server empty while started stays true, so the next
  // call tries again.
  service.port = 0;
  auto fresh = start_local_model_service();
  if (!fresh)
    return fail("Der lokale Modelldienst war beendet und ließ sich nicht neu starten. " + fresh.error().text);
  // Taken over member by member: moving the whole object would also replace guard, the mutex that
  // is locked right now. started is copied too, because the fresh service may be an external one
  // if the environment now names a port.
  service.server = std::move(fresh->server);
  service.port = fresh->port;
  service.started = fresh->started;
  return {};
}

grundlage::Result<void> start_local_model_if_needed(SharedLocalModelService& service) {
  if (service) return confirm_local_model_service(*service);
  auto started = start_local_model_service();
  if (!started) return std::unexpected(started.error());
  // Reached only after a successful start, so the caller's pointer stays null on failure and the
  // next call starts anew.
  service = std::make_shared<LocalModelService>(std::move(*started));
  return {};
}

grundlage::Result<std::string> endpoint_model(const LocalModelEndpoint& endpoint,
                                              std::chrono::steady_clock::time_point deadline,
                                              std::string_view missing) {
  // A known name costs no exchange; only an empty one sends a request, bounded by deadline.
  if (!endpoint.model.empty()) return endpoint.model;
  auto listed = first_listed_model(endpoint.port, deadline);
  if (!listed) return std::unexpected(listed.error());
  if (!*listed) return grundlage::fail(std::string(missing));
  return std::move(**listed);
}

}  // namespace ortval::lokal
