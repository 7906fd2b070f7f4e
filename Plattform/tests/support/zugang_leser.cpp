// A screen reader's view for the tests: finds the application by name on the accessibility bus and prints
// each entry of its window as "name<TAB>selected<TAB>focused" (1 or 0), or invokes the "click" action of
// the entry with the given name. Waits up to `--wait` seconds (30 unless given) for the application and for
// `--count` entries. Exit code 0 when done, 1 when the application or the entry was not found.
#include <atspi/atspi.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

// The reader stands for another program: under the sanitizers, what its client library leaves behind at
// exit (a reply still in flight) is not ours to report. The default below does not hold when the test run
// asks for leak checks by environment, so the reader also ends without the exit handlers that check.
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}

namespace {

std::string text_of(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

AtspiAccessible* find_frame(const std::string& app_name) {
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* found = nullptr;
  const gint apps = atspi_accessible_get_child_count(desktop, nullptr);
  for (gint i = 0; i < apps && !found; ++i) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (!app) continue;
    if (text_of(atspi_accessible_get_name(app, nullptr)) == app_name &&
        atspi_accessible_get_child_count(app, nullptr) > 0)
      found = atspi_accessible_get_child_at_index(app, 0, nullptr);
    g_object_unref(app);
  }
  g_object_unref(desktop);
  return found;
}

[[noreturn]] void finish(int status) {
  std::fflush(stdout);
  ::_exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) finish(2);
  const std::string app_name = argv[1];
  std::string click;
  int count = 1, wait_seconds = 30;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--click") == 0) click = argv[i + 1];
    if (std::strcmp(argv[i], "--count") == 0) count = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--wait") == 0) wait_seconds = std::atoi(argv[i + 1]);
  }
  if (atspi_init() < 0) finish(1);
  // The client library gives up on an application's answer after 800 ms; a test machine running many tests
  // at once, or the sanitizer build, answers slower than that, and a given-up call reads as a missing entry.
  atspi_set_timeout(20000, 20000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
  AtspiAccessible* frame = nullptr;
  for (;;) {
    frame = find_frame(app_name);
    if (frame && atspi_accessible_get_child_count(frame, nullptr) == count) break;
    if (frame) g_object_unref(frame);
    frame = nullptr;
    if (std::chrono::steady_clock::now() > deadline) finish(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  int status = click.empty() ? 0 : 1;
  const gint n = atspi_accessible_get_child_count(frame, nullptr);
  for (gint i = 0; i < n; ++i) {
    AtspiAccessible* entry = atspi_accessible_get_child_at_index(frame, i, nullptr);
    if (!entry) continue;
    const std::string name = text_of(atspi_accessible_get_name(entry, nullptr));
    if (click.empty()) {
      AtspiStateSet* states = atspi_accessible_get_state_set(entry);
      std::printf("%s\t%d\t%d\n",
                  name.c_str(),
                  atspi_state_set_contains(states, ATSPI_STATE_SELECTED) ? 1 : 0,
                  atspi_state_set_contains(states, ATSPI_STATE_FOCUSED) ? 1 : 0);
      g_object_unref(states);
    } else if (name == click) {
      AtspiAction* action = atspi_accessible_get_action_iface(entry);
      if (action && atspi_action_do_action(action, 0, nullptr)) status = 0;
      if (action) g_object_unref(action);
    }
    g_object_unref(entry);
  }
  g_object_unref(frame);
  atspi_exit();
  finish(status);
}
