/*
 * Checks that opening a project on a thread hands over a quick preview and then the loaded
 * project, or an error message with neither. Tests build small project files in a temporary
 * folder, alter some with SQL or plain writes, and run the open through one helper that collects
 * preview and result. The preview comes either from a cache beside the project or from the project
 * database itself. The last test skips the thread and calls the database preview directly, to
 * reach its choice of storeys, its size limit and its cancellation.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ortval-plan/src/dienste/modellkern/speicher/datei/sqlite.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/background_open.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/view_cache_support.hpp"

using namespace ortval;
using namespace ortval::modellkern::speicher;
using namespace ortval::store_testing;

TEST(BackgroundOpen, HandsOnePreviewThenTheLoadedProject) {
  Folder f;
  auto h = project();
  auto path = saved(f, h);
  auto seen = open_on_thread(path);
  ASSERT_TRUE(seen.result && *seen.result) << error_of(seen);
  const auto& opened = **seen.result;
  EXPECT_TRUE(gebaeude::same_items(opened.items, h.working));
  EXPECT_TRUE(gebaeude::models_equal(opened.model, h.model));
  ASSERT_TRUE(opened.store);
  EXPECT_EQ(opened.store->revision.number, 1u);
  EXPECT_EQ(opened.store->verified, 9u);

  ASSERT_TRUE(seen.preview);
  // Preview and result must name the same revision, otherwise the picture shown first could belong
  // to a different state than the project that replaces it.
  EXPECT_EQ(seen.preview->revision, opened.store->revision);
  EXPECT_EQ(seen.preview->objects, 9u);
  EXPECT_FALSE(seen.preview->from_cache);
  EXPECT_GE(seen.preview->elapsed_ms, 0.0);
  // The store preview: the walls and the window packed by the 3D view, seen from the default camera.
  ASSERT_TRUE(seen.preview->preview);
  const PreviewScene& scene = *seen.preview->preview;
  EXPECT_FALSE(scene.points.empty());
  EXPECT_FALSE(scene.instances.empty());
  EXPECT_FALSE(scene.glass.empty());
  EXPECT_EQ(scene.view, (raum::View{-0.65f, 0.69f, 1, {0, 0}, 0, false, false, h.model.house->active}));
  auto prepared = prepared_from_preview(scene);
  ASSERT_TRUE(prepared);
  // The prepared scene is moved from here, so the refusal check further down has to prepare a
  // second one from the same preview.
  auto finished = raum::finish_prepared_scene(std::move(*prepared), {raum::stored_scene_budget, false, true});
  ASSERT_TRUE(finished && finished->second->packed);
  EXPECT_EQ(finished->second->packed->boxes.size(), scene.instances.size());
  EXPECT_GE(finished->second->radius, 1.0f);
  // A device whose buffers are too small for the boxes refuses the prepared scene.
  auto again = prepared_from_preview(scene);
  EXPECT_FALSE(
      raum::finish_prepared_scene(std::move(*again), {56 * scene.instances.size() - 1, false, true}));

  // The kept state lets the next save trust it.
  std::optional<LoadedStore> slot = std::move(seen.result->value().store);
  // `opened` refers into `seen.result`, whose store has just been moved to `slot`. Its items and
  // model are still intact, but the revision has to be read from `slot` from here on.
  auto items = opened.items;
  items.back().a.x += 0.1;
  items.back().b.x += 0.1;
  // The save takes the slot's revision as its base and reports back through the slot, so
  // `incremental` is read from it afterwards.
  auto s = save_project_store(path, items, opened.model, slot->revision, slot);
  ASSERT_TRUE(s) << s.error().text;
  EXPECT_TRUE(slot && slot->incremental);
}

TEST(BackgroundOpen, ForeignBrokenOrCancelledFilesGiveTheirMessageAndChangeNothing) {
  Folder f;
  auto good = saved(f, project());
  std::ofstream(f.at("text.oplan")) << "kein Projekt";
  auto broken = saved(f, project(), "broken.oplan");
  // Raises the stored object count by one and leaves the digest as it was, so the row no longer
  // matches it.
  raw(broken, "UPDATE revisions SET objects=objects+1");
  auto empty = saved(f, project(), "empty.oplan");
  raw(empty, "DELETE FROM revisions");
  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();

  struct Case {
    const char* name;
    std::string path;
    grundlage::CancelFlag cancel;
    std::string message;
    bool preview;
  } cases[] = {
      {"foreign file",
       f.at("text.oplan"),
       nullptr,
       std::string(text_store_error) + "Die Datei ist keine Projektdatei.",
       false},
      {"revision row off its digest", broken, nullptr, text_digest_mismatch, false},
      {"no revision row",
       empty,
       nullptr,
       std::string(text_store_error) + "Die Projektdatei ist beschädigt.",
       false},
      {"cancelled before the start", good, cancelled, text_cancelled, false},
  };
  for (auto& c : cases) {
    auto before = read_file_stamp(c.path);
    // A case without a flag gets a fresh one that is never cancelled.
    auto seen = open_on_thread(c.path, c.cancel ? c.cancel : grundlage::new_cancel_flag());
    EXPECT_EQ(error_of(seen), c.message) << c.name;
    EXPECT_EQ(seen.preview.has_value(), c.preview) << c.name;
    // An equal stamp before and after shows that the refused open did not write to the file.
    EXPECT_EQ(read_file_stamp(c.path), before) << c.name;
  }
  auto after = load_project_file(good);
  EXPECT_TRUE(after) << after.error().text;
}

TEST(BackgroundOpen, ViewCacheOfThisRevisionGivesTheCachedPreview) {
  Folder f;
  auto path = saved(f, project());
  // The cache and the saved camera are both tied to a revision, so the real one is read from the
  // file first.
  auto revision = load_project_store(path)->store->revision;
  ViewCachePaths paths{f.at("p.oview"), f.at("p.blick")};
  auto put = [](const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  };
  put(paths.cache, cache_file(spec_for(revision)));
  auto saved_view = camera();
  // A yaw unlike the cached camera's shows which of the two cameras the preview took.
  saved_view.yaw = 2.0f;
  put(paths.state, sealed(*grundlage::json::write(std::pair{revision, saved_view})));

  auto seen = open_on_thread(path, grundlage::new_cancel_flag(), paths);
  ASSERT_TRUE(seen.preview && seen.result && *seen.result) << error_of(seen);
  EXPECT_TRUE(seen.preview->from_cache);
  ASSERT_TRUE(seen.preview->preview);
  EXPECT_EQ(seen.preview->preview->view.yaw, 2.0f);  // the saved camera of the same view settings

  saved_view.single = true;  // another view setting: the cached camera stays
  put(paths.state, sealed(*grundlage::json::write(std::pair{revision, saved_view})));
  seen = open_on_thread(path, grundlage::new_cancel_flag(), paths);
  ASSERT_TRUE(seen.preview && seen.preview->preview);
  EXPECT_EQ(seen.preview->preview->view.yaw, camera().yaw);

  // A cache written for an older revision is not used; the store preview takes over.
  put(paths.cache, cache_file(spec_for({revision.number + 4, revision.digest})));
  // Only the number is off, 5 against the file's 1, while the digest still matches: an equal
  // digest alone does not make a cache usable.
  seen = open_on_thread(path, grundlage::new_cancel_flag(), paths);
  ASSERT_TRUE(seen.preview && seen.result && *seen.result);
  EXPECT_FALSE(seen.preview->from_cache);
}

TEST(BackgroundOpen, StorePreviewTakesTheActiveAndTopStoreyWithinItsLimit) {
  Folder f;
  // The lambda returns a value, so it can only use EXPECT; gtest's ASSERT macros need a function
  // returning void. Callers assert on the returned preview instead.
  auto read_preview = [](const std::string& path) {
    auto conn = open_project_store(path, false);
    EXPECT_TRUE(conn);
    // One transaction around the preview makes its queries see a single state of the database.
    EXPECT_TRUE(execute_statement(*conn, "BEGIN DEFERRED"));
    auto p = preview_from_store(*conn, nullptr);
    EXPECT_TRUE(execute_statement(*conn, "COMMIT"));
    return p;
  };
  auto single = read_preview(saved(f, project(1), "one.oplan"));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->active.size(), 5u);  // four walls and the window
  // The active storey's items are delivered in `active`, and its plan in the model stays empty.
  EXPECT_TRUE(single->model.house->levels[0].plan->items.empty());

  auto three = read_preview(saved(f, project(3), "three.oplan"));
  ASSERT_TRUE(three);
  EXPECT_EQ(three->active.size(), 5u);
  // The middle storey is neither active nor on top, so its plan stays empty, while the top one
  // brings its four walls.
  EXPECT_TRUE(three->model.house->levels[1].plan->items.empty());
  EXPECT_EQ(three->model.house->levels[2].plan->items.size(), 4u);

  // 20,001 walls, windows and doors on the active storey are more than one preview list takes.
  auto crowded = saved(f, project(1), "crowded.oplan");
  // Adds 19,996 copies of a wall to storey 0, with tokens x1 to x19996 and ids 100001 to 119996.
  // With the five items already there that makes 20,001. The casts are there because the body is
  // stored as a blob but edited as JSON text.
  raw(crowded,
      "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k+1 FROM n WHERE k<19996) "
      "INSERT INTO objects SELECT 'x'||k, 0, 100000+k, 'WALL', NULL, CAST(json_set(CAST((SELECT body FROM "
      "objects WHERE kind='WALL' LIMIT 1) AS TEXT),'$.item.id',100000+k) AS BLOB) FROM n");
  auto full = saved(f, project(1), "full.oplan");
  // Copies the crowded rows except x19996 and those already present: 5 + 19,995 = 20,000, exactly
  // the limit.
  raw(full,
      "ATTACH '" + crowded +
          "' AS c; INSERT INTO objects SELECT * FROM c.objects WHERE token<>'x19996' AND token NOT IN "
          "(SELECT token FROM objects)");
  EXPECT_TRUE(read_preview(full));  // 20,000 items
  // One item over the limit gives no preview at all, not a shortened one.
  EXPECT_FALSE(read_preview(crowded));

  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();
  auto conn = open_project_store(saved(f, project(2), "cancel.oplan"), false);
  ASSERT_TRUE(conn);
  // The connection opened normally, so the missing preview is due to the flag set beforehand.
  EXPECT_FALSE(preview_from_store(*conn, cancelled));
}
