// The "Raumbuch" window in the editor frame driven headless: rooms named and applied, records following
// their rooms through moved and deleted walls and undo, and the book kept through saving and reopening.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

namespace fs = std::filesystem;
using fixtures::wall;
using raeume::RecordState;
using raeume::SelectionKind;

// Members are built in the order they stand and destroyed in reverse: the headless window comes
// first because the editor state is made from its context. The shell parts hold the addresses of
// the two records above them, so a Frames object must stay where it was made.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The shell's record parts the frames draw and change.
  ShellState window;
  ProjectWindows project;
  ShellParts shell{&window, &project};
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headless.bare([&] { run_editor_frame(*state, shell, app::WindowCalls{}); });
    }
  }
};

// Four rooms of 4 m in a square of 8 m: outer walls 1 … 8 in pieces, inner walls 9 … 12.
gebaeude::Items four_rooms() {
  // The list order matters: wall n stands at index n - 1, and the tests pick walls by that index.
  // The outer sides are split at their middles, so the inner walls meet them at wall ends.
  return {wall(1, {0, 0}, {4, 0}),
          wall(2, {4, 0}, {8, 0}),
          wall(3, {8, 0}, {8, 4}),
          wall(4, {8, 4}, {8, 8}),
          wall(5, {8, 8}, {4, 8}),
          wall(6, {4, 8}, {0, 8}),
          wall(7, {0, 8}, {0, 4}),
          wall(8, {0, 4}, {0, 0}),
          wall(9, {4, 0}, {4, 4}),
          wall(10, {4, 4}, {4, 8}),
          wall(11, {0, 4}, {4, 4}),
          wall(12, {4, 4}, {8, 4})};
}

// The result points into the live record list and is null when no record has the name. Copy the
// record, as the test does for the kitchen, when its old values are needed after a model change.
const raeume::Record* record_named(const app::EditorState& s, const std::string& name) {
  for (const auto& r : s.document.model.rooms.records)
    if (r.info.name == name) return &r;
  return nullptr;
}

TEST(RoomBookWindow, NameRoomsFollowChangesAndKeepThemOnDisk) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  ASSERT_TRUE(journal::apply_model_change(s, four_rooms(), gebaeude::clone_model(s.document.model), false));
  f.step();

  raeume::open_room_book(s);
  f.step(2);
  ASSERT_TRUE(s.project_view.dialogs.room_data);
  // Every closed room has an entry, whether or not a record is stored for it yet.
  ASSERT_EQ(s.project_view.dialogs.room_data->entries.size(), 4u);
  const char* names[] = {"Küche", "Bad"};
  for (std::size_t k = 0; k < 2; ++k) {
    // The dialog state is fetched anew in each pass, so no reference is carried over from the
    // commit and the frame of the pass before.
    raeume::RoomDataState& d = *s.project_view.dialogs.room_data;
    raeume::select_room_entry(d, SelectionKind::entry, k, s.document.model);
    // Numbers count from one while entries count from zero: entry 0 becomes "0.1" and entry 1
    // becomes "0.2".
    d.edited.number = "0." + std::to_string(k + 1);
    d.edited.name = names[k];
    f.step();
    ASSERT_TRUE(raeume::commit_room_data(s, false)) << s.project_view.dialogs.room_data->status;
    f.step();
  }
  // Only the two committed rooms have records; the other two entries of the list leave nothing in
  // the model.
  ASSERT_EQ(s.document.model.rooms.records.size(), 2u);
  // A copy, since the key and the area from before the wall moves are compared further down.
  const raeume::Record kitchen = *record_named(s, "Küche");
  EXPECT_EQ(kitchen.state, RecordState::linked);

  // The kitchen's outer wall moves out: same key, new area. (The kitchen is the room at the origin.)
  const bool kitchen_left = kitchen.key.find("/1-") != std::string::npos;
  // The moves below enlarge only rooms on the left side, so the test ends here if the first entry
  // was some other room.
  ASSERT_TRUE(kitchen_left);
  gebaeude::Items moved = s.document.items;
  // Both ends take x = -1, so the wall stays upright and the room grows from 4 × 4 m to 5 × 4 m
  // between the axes.
  moved[7].a.x = moved[7].b.x = -1;  // wall 8 from (0, 4) to (0, 0) …
  moved[0].a.x = -1;                 // … and the start of wall 1 with it
  moved[10].a.x = -1;                // and of wall 11
  // Wall 7 now slants from (0, 8) to (-1, 4). Without this its end would stay at (0, 4) and no
  // longer meet the end of wall 8.
  moved[6].b.x = -1;                 // wall 7 ends at (-1, 4)
  ASSERT_TRUE(journal::apply_model_change(s, moved, gebaeude::clone_model(s.document.model), false));
  EXPECT_EQ(record_named(s, "Küche")->key, kitchen.key);
  // Between the axes the gain is 20 - 16 = 4 m²; the limit of 3 leaves room for the wall
  // thickness, which makes the clear gain smaller.
  EXPECT_GT(record_named(s, "Küche")->last_area, kitchen.last_area + 3);

  // A deleted wall opens the kitchen: its record goes to review; undo links it again.
  gebaeude::Items opened = s.document.items;
  // Index 7 is wall 8 again. With it gone nothing closes the left side between (-1, 4) and (-1,
  // 0).
  opened.erase(opened.begin() + 7);
  ASSERT_TRUE(journal::apply_model_change(s, opened, gebaeude::clone_model(s.document.model), false));
  EXPECT_EQ(record_named(s, "Küche")->state, RecordState::review);
  f.step();
  // The deletion is the last change applied, so a single undo brings the wall back and the record
  // links without another commit.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(record_named(s, "Küche")->state, RecordState::linked);

  const fs::path dir = ortval::test_files::make_temp_folder("ortval-raumbuch");
  fs::create_directories(dir);
  const std::string path = (dir / "Raeume.oplan").string();
  const raeume::RoomBook book = s.document.model.rooms;
  ASSERT_TRUE(save_project_to_path(s, f.shell, path, "oplan"));
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  // The blank project in between empties the book, so the equality below can only come from the
  // file and not from records left in memory.
  EXPECT_TRUE(s.document.model.rooms.records.empty());
  request_project_open(s, f.shell, {app::OpenSource::Kind::project_file, path});
  EXPECT_EQ(s.document.model.rooms, book);
  f.step();
  fs::remove_all(dir);
}

TEST(RoomBookWindow, RefusalsStayInTheWindow) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  ASSERT_TRUE(journal::apply_model_change(s, four_rooms(), gebaeude::clone_model(s.document.model), false));
  raeume::open_room_book(s);
  raeume::RoomDataState& d = *s.project_view.dialogs.room_data;
  d.edited.number.clear();
  // A refused commit returns false, puts its reason in the dialog's status and writes no record to
  // the model.
  EXPECT_FALSE(raeume::commit_room_data(s, false));
  EXPECT_EQ(s.project_view.dialogs.room_data->status, "Eine Raumnummer eingeben.");
  EXPECT_TRUE(s.document.model.rooms.records.empty());
  f.step();
  // Taking the loaded values back drops the edit; the window must still be open after the next
  // frame.
  d.edited = d.loaded;
  f.step();
  EXPECT_TRUE(s.project_view.dialogs.room_data);
}

TEST(RoomBookWindow, ListSearchFiltersAndReopeningStartsAfresh) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, {app::OpenSource::Kind::blank, {}});
  ASSERT_TRUE(journal::apply_model_change(s, four_rooms(), gebaeude::clone_model(s.document.model), false));
  raeume::open_room_book(s);
  raeume::RoomDataState& d = *s.project_view.dialogs.room_data;
  raeume::select_room_entry(d, SelectionKind::entry, 0, s.document.model);
  d.edited.number = "0.1";
  d.edited.name = "Küche";
  ASSERT_TRUE(raeume::commit_room_data(s, false)) << s.project_view.dialogs.room_data->status;
  f.step();
  // The list view belongs to the shell's project windows, not to the dialog state, so it outlives
  // a closed dialog. A frame has to run before its list can be read.
  raeume::RoomListView& list = f.project.room_list;
  ASSERT_TRUE(list.list);
  EXPECT_EQ(list.list->rooms, 4u);
  // The lower-case text has to find "Küche", so the search ignores case; one of the four rooms
  // remains.
  list.search = "küche";
  f.step();
  EXPECT_EQ(list.list->rooms, 1u);

  // Dropping the dialog state closes the window, and one frame runs without it before the book is
  // opened again.
  s.project_view.dialogs.room_data.reset();
  f.step();
  raeume::open_room_book(s);
  f.step();
  // The search text would survive in the list view, so reopening has to clear it; otherwise the
  // list would still show one room instead of four.
  EXPECT_EQ(f.project.room_list.search, "");
  ASSERT_TRUE(f.project.room_list.list);
  EXPECT_EQ(f.project.room_list.list->rooms, 4u);
}

}  // namespace
}  // namespace ortval::studio
