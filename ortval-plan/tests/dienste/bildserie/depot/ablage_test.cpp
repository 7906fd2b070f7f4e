// Chosen originals stored in the media depot as a capture state of their own: stored once by content,
// proven unchanged since their check, and nothing recorded when a file changed, grew or the job was
// cancelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ortval-plan/src/daten/bildserie/laden.hpp"
#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"
#include "ortval-plan/src/dienste/bildserie/depot/ablage.hpp"
#include "ortval-plan/tests/daten/bildserie/media_support.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval::bildserie;

struct Folder {
  std::string path = ortval::testing::fresh_folder("bild-ablage");
  std::string plan = path + "/Haus.oplan";
  ~Folder() { fs::remove_all(path); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    return path + "/" + name;
  }
  std::vector<video::CheckedOriginal> check(const std::vector<std::string>& paths) const {
    std::vector<video::CheckedOriginal> out;
    const auto sources = video::collect_media_sources(paths).value();
    for (const auto& s : sources) {
      auto read = video::read_media_original(s, nullptr, video::kPhotoLimit);
      EXPECT_TRUE(read) << read.error().text;
      if (read) out.push_back(read->original);
    }
    return out;
  }
  // Work files and originals in the depot.
  std::vector<std::string> depot_names() const {
    std::vector<std::string> out;
    if (fs::exists(plan + ".Daten"))
      for (const auto& e : fs::directory_iterator(plan + ".Daten"))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(LocalSelection, StoredOnceByContentAndAgainNothing) {
  Folder f;
  const std::string a = f.write("a.jpg", std::string(1'500'000, 'a')), b = f.write("b.png", "zweites Bild");
  const auto checked = f.check({a, b, a});
  auto cancel = grundlage::new_cancel_flag();
  auto first = store_local_selection(f.plan, {}, checked, "Bildfolge", cancel);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->depot, f.plan + ".Daten");
  EXPECT_TRUE(first->before.empty());
  ASSERT_EQ(first->media.size(), 1u);
  const auto& m = first->media[0]->data;
  EXPECT_EQ(m.name, "Bildfolge");
  ASSERT_EQ(m.captures.size(), 2u);
  EXPECT_EQ(m.captures[0].name, "a.jpg");
  EXPECT_EQ(m.areas.at(0).name, "Lokale Auswahl");
  EXPECT_EQ(cancel->done.load(), cancel->total.load() - checked[2].capture.bytes);  // the repeat is not read
  std::vector<std::string> stored{checked[0].fingerprint + ".bin", checked[1].fingerprint + ".bin"};
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(f.depot_names(), stored);

  // The same selection again stores nothing; the other order in a fresh project gives the same ids.
  auto again = store_local_selection(f.plan, first->media, checked, "Bildfolge", nullptr);
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(again->media, first->media);
  Folder g;
  const std::string b2 = g.write("b.png", "zweites Bild"), a2 = g.write("a.jpg", std::string(1'500'000, 'a'));
  auto other = store_local_selection(g.plan, {}, g.check({b2, a2}), "Bildfolge", nullptr);
  ASSERT_TRUE(other) << other.error().text;
  EXPECT_EQ(other->media[0]->data.id, m.id);
  EXPECT_EQ(other->media[0]->data.areas[0].id, m.areas[0].id);

  // Known content under another file type contradicts the stored capture.
  const std::string c = g.write("c.png", std::string(1'500'000, 'a'));
  EXPECT_EQ(store_local_selection(f.plan, first->media, f.check({c}), "Bildfolge", nullptr).error().text,
            "Ein vorhandener Beleg hat widersprüchliche Dateiangaben.");
}

TEST(LocalSelection, ChangedGrownOrCancelledRecordsNothing) {
  Folder f;
  const std::string a = f.write("a.jpg", "erstes Bild");
  const auto checked = f.check({a});
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(store_local_selection(f.plan, {}, checked, "Bildfolge", cancel).error().text,
            grundlage::kCancelledText);

  const struct {
    std::string content, message;
  } cases[] = {
      {"ERSTES Bild", "„a.jpg“ wurde nach der Prüfung verändert. Neu einlesen."},
      {"erstes Bild, länger", "„a.jpg“ ist leer oder überschreitet die Dateigröße für diese Prüfung."},
      {"", "„a.jpg“ ist leer oder überschreitet die Dateigröße für diese Prüfung."},
  };
  for (const auto& c : cases) {
    f.write("a.jpg", c.content);
    auto r = store_local_selection(f.plan, {}, checked, "Bildfolge", nullptr);
    ASSERT_FALSE(r) << c.content;
    EXPECT_EQ(r.error().text, c.message);
    EXPECT_TRUE(f.depot_names().empty()) << c.content;  // no work file and no original left behind
  }
}

}  // namespace

namespace {

// Photos of the box room loaded, their originals stored, and the stored series proved against them; a
// changed or missing original is refused.
TEST(StoredSeries, ReproducesItselfFromTheDepotOnly) {
  Folder f;
  const auto photos = ortval::testing::write_room_photos(f.path, 3, "png");
  auto loaded = load_series_images(video::collect_media_sources(photos).value(), 0, 0, false, nullptr);
  ASSERT_TRUE(loaded) << loaded.error().text;
  auto stored = store_local_selection(f.plan, {}, loaded->originals, "Bildfolge", nullptr);
  ASSERT_TRUE(stored) << stored.error().text;
  const Selection& s = loaded->selection;
  for (const auto& p : photos) fs::remove(p);  // only the depot holds them now

  auto again = verify_stored_series(stored->depot, stored->media, s, grundlage::new_cancel_flag());
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(*again, s);
  const auto sources = series_media_sources(s, stored->media, stored->depot).value();
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[1].name, "view01.png");

  // Without its capture state the series has no evidence.
  EXPECT_EQ(verify_stored_series(stored->depot, {}, s, nullptr).error().text, "Beleg einer Bildfolge fehlt.");
  // One byte changed in a stored original.
  const std::string original = stored->depot + "/" + s.frames[1].file + ".bin";
  {
    std::fstream io(original, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(100);
    io.put('\x5a');
  }
  EXPECT_EQ(verify_stored_series(stored->depot, stored->media, s, nullptr).error().text,
            "Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  fs::remove(original);
  EXPECT_EQ(verify_stored_series(stored->depot, stored->media, s, nullptr)
                .error()
                .text.rfind("Lokales Mediendepot · ", 0),
            0u);
}

}  // namespace
