/*
 * Saves the example house twice into one plan file, its walls built from two variants of the same
 * library entry, and writes a snapshot after each save. The second save builds on the revision of
 * the first. A finished run leaves the plan, two snapshots and a copy of the plan as it stood
 * after the first save. A failure prints one message and returns 2, leaving behind what was
 * written so far.
 */
#include "ortval-plan/src/programm/main/bp_library_test.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/dienste/analyse/bauphysik/snapshot.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/raeume/raumbuch/room_book.hpp"
#include "ortval-plan/src/programm/main/entry.hpp"
#include "ortval-plan/src/zustand/analyse/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::main {
namespace {

namespace fs = std::filesystem;

int refused(const std::string& message) {
  std::cerr << message << '\n';
  return 2;
}

// The second variant: revision 2, 39 dB at 500 Hz, and a poorer insulation.
void change_library_wall(bibliothek::Entry& entry) {
  // Relies on the entry having at least two materials and, where sound values exist, at least four
  // of them.
  entry.wall.revision = 2;
  if (entry.wall.r_db) (*entry.wall.r_db)[3] = 39;
  entry.materials[1].lambda = 0.048;
}

}  // namespace

int run_bp_library_test(const std::vector<std::string>& args) {
  if (args.size() < 3) return refused("Ziel");
  const fs::path target = args[2];
  // One new folder: its parent must exist, and an existing target is never written into.
  if (::mkdir(target.c_str(), 0777) != 0)
    return refused(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));

  // A fresh editor on a UI context of its own, as the editor starts; no window is opened.
  plattform::gui::HeadlessGui gui(1440, 900);
  // The state uses the context of `gui`, which is declared first and therefore destroyed last.
  auto state = studio::new_editor_state(gui.context());
  app::EditorState& s = *state;
  if (auto loaded = app::load_example_house(s); !loaded) return refused(loaded.error().text);
  kontrolle::fill_default_room_book(s.document.model, s.document.items);
  analyse::refresh_building_analysis(s.document);

  const std::string plan = (target / "Haus.oplan").string();
  // Kept outside the loop: empty for the first save, then carrying its revision into the second.
  std::optional<modellkern::speicher::Revision> last;
  std::optional<modellkern::speicher::LoadedStore> store;
  for (int variant = 1; variant <= 2; ++variant) {
    // Parsed anew in each pass, so the second variant changes an untouched entry.
    auto library = bibliothek::parse_library(bibliothek::builtin_library_text());
    if (!library) return refused(library.error().text);
    if (library->empty()) return refused("Schichten");
    bibliothek::Entry entry = library->front();
    if (variant == 2) change_library_wall(entry);
    for (const app::Item& item : s.document.items) {
      if (item.kind != gebaeude::Kind::wall) continue;
      detail::Spec spec;
      // Copied, not moved, because the next wall needs the same entry.
      spec.catalogue = entry;
      if (!detail::match_library_entry(spec)) return refused("Schichten");
      // In the second pass this replaces the build-up the wall received in the first.
      s.document.model.walls.insert_or_assign(item.id, std::move(spec));
    }
    auto saved =
        modellkern::speicher::save_project_store(plan, s.document.items, s.document.model, last, store);
    if (!saved) return refused(saved.error().text);
    last = saved->revision;
    // Built from the path of the saved plan and not from the open document, so it reflects what
    // the save wrote.
    auto snapshot = analyse::build_bp_plan_snapshot(plan);
    if (!snapshot) return refused(snapshot.error().text);
    const fs::path snapshot_file = target / ("R" + std::to_string(variant) + ".bp-plan.json");
    if (auto written = write_snapshot_file(snapshot_file, *snapshot); !written)
      return refused(written.error().text);
    if (variant == 1) {
      // The copy keeps the first revision only: the store lets go of the file before its bytes are read.
      store.reset();
      // The limit of 2^34 bytes is 16 GiB.
      auto bytes = dateien::read_file_limited(plan, std::uint64_t(1) << 34);
      if (!bytes) return refused(bytes.error().text);
      if (auto copied = write_snapshot_file(target / "A.oplan", *bytes); !copied)
        return refused(copied.error().text);
    }
  }
  return 0;
}

}  // namespace ortval::main
