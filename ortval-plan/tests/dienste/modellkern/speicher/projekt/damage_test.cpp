// Damaged project files: flipped bytes, cut-off files and edited rows. The load and the background open
// refuse them with the store's messages; an open that succeeds gives exactly the saved project.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"

using namespace ortval;
using namespace ortval::modellkern::speicher;
using namespace ortval::store_testing;

namespace {

// Three revisions of a project with lines enough for an interior page in the object tree, a project body on
// overflow pages and free pages left by erased lines.
struct Saved {
  Folder folder;
  std::string path;
  std::string bytes;
  gebaeude::Items items;
  projekt::Book model;
  Revision revision;
};

const Saved& saved_project() {
  static const std::unique_ptr<Saved> kept = [] {
    auto s = std::make_unique<Saved>();
    auto h = large_project(400, 6);
    s->path = saved(s->folder, h);
    auto l = load_project_store(s->path);
    std::optional<LoadedStore> slot = std::move(l->store);
    l->items.back().a.x += 1;
    l->items.back().b.x += 1;
    if (!save_project_store(s->path, l->items, l->model, slot->revision, slot)) std::abort();
    l->items.erase(l->items.begin(), l->items.begin() + 150);
    l->model.meta.project = "Haus am Hang";
    auto last = save_project_store(s->path, l->items, l->model, slot->revision, slot);
    if (!last) std::abort();
    slot.reset();
    s->items = std::move(l->items);
    s->model = std::move(l->model);
    s->revision = last->revision;
    std::ifstream in(s->path, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    s->bytes = b.str();
    return s;
  }();
  return *kept;
}

// The file under a name of its own, so that no open sees another case's file.
std::string write_case(const std::string& bytes) {
  static int n = 0;
  auto path = saved_project().folder.at("case-" + std::to_string(n++) + ".oplan");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// What the load and the background open make of one file: their messages, or "" where the open gave
// exactly the saved project.
struct Opened {
  std::string load, background;
};

std::string judged(const grundlage::Result<LoadedProject>& r) {
  if (!r) return r.error().text;
  const auto& s = saved_project();
  if (r->revision != s.revision || !gebaeude::same_items(r->items, s.items) ||
      !gebaeude::models_equal(r->model, s.model))
    return "(wrong project accepted)";
  return "";
}

Opened open_both(const std::string& path) {
  Opened out{judged(load_project_store(path)), "(no result)"};
  auto seen = open_on_thread(path);
  if (seen.result) out.background = judged(*seen.result);
  return out;
}

// A refusal in the store's own words: one of its sentences, or its error prefix with the German sentence of
// the database's code and the database's text as the detail.
bool store_refusal(const std::string& text) {
  static const std::string sentences[] = {text_digest_mismatch,
                                          text_project_row_missing,
                                          "Die Datenbankstruktur ist beschädigt.",
                                          "Die Revisionsfolge der Datei ist beschädigt.",
                                          "Diese Datei ist kein ORTVAL.plan-Projekt.",
                                          "Das Schema der Projektdatei wurde verändert.",
                                          "Das Projektschema ist unvollständig.",
                                          "Das Projekt enthält unerwartete Tabellen oder Regeln.",
                                          "Eine Objektzeile ist unvollständig oder zu groß.",
                                          "Die Objektablage ist zu groß oder nicht eindeutig."};
  for (const auto& s : sentences)
    if (text == s) return true;
  if (text.starts_with("Projektformat ") &&
      text.ends_with(" wird nicht unterstützt. Erwartet wird .oplan 2."))
    return true;
  for (const char* sentence : {"Die Projektdatei ist beschädigt.", "Die Datei ist keine Projektdatei."})
    if (text == std::string(text_store_error) + sentence) return true;
  return false;
}

}  // namespace

// A byte flipped, all bits or the lowest, in the file header's fields and at the heads, middles and ends of
// every page: schema, project and revision leaves, the object tree's interior and leaf pages, the project
// body's overflow page and the free pages. Flips the database cannot notice (free space, counters) load
// the saved project.
TEST(StoreDamage, FlippedBytesAreRefusedOrLoadTheSavedProject) {
  const auto& s = saved_project();
  const std::size_t page = 4096, pages = s.bytes.size() / page;
  std::vector<std::size_t> at = {0,  16, 17, 18, 19, 20, 21, 24, 28, 31, 32, 35, 36, 39, 40, 43, 44,
                                 47, 48, 51, 52, 55, 56, 59, 60, 63, 64, 67, 68, 71, 92, 95, 96, 99};
  for (std::size_t p = 0; p < pages; ++p) {
    std::size_t head = p == 0 ? 100 : 0;  // the b-tree page header: type, free block, cells, content, child
    for (std::size_t o :
         {head, head + 1, head + 3, head + 5, head + 8, head + 12, page / 2, page - 100, page - 1})
      at.push_back(p * page + o);
  }
  for (std::size_t offset : at)
    for (char mask : {'\x01', '\xff'}) {
      SCOPED_TRACE("page " + std::to_string(offset / page + 1) + " byte " + std::to_string(offset % page) +
                   " xor " + std::to_string(int(std::uint8_t(mask))));
      auto bytes = s.bytes;
      bytes[offset] ^= mask;
      auto path = write_case(bytes);
      auto opened = open_both(path);
      EXPECT_TRUE(opened.load.empty() || store_refusal(opened.load)) << opened.load;
      EXPECT_TRUE(opened.background.empty() || store_refusal(opened.background)) << opened.background;
      fs::remove(path);
    }
}

// A cut-off file never loads a part of the project. Whether the last byte carried data depends on how
// full the last page is; the database reads a missing tail as zeros.
TEST(StoreDamage, TruncatedFilesAreRefused) {
  const auto& s = saved_project();
  const std::string malformed = std::string(text_store_error) + "Die Projektdatei ist beschädigt.";
  const struct {
    std::size_t length;
    std::optional<std::string> message;  // none: refused in the store's words or the saved project
  } cuts[] = {{0, "Diese Datei ist kein ORTVAL.plan-Projekt."},
              {100, malformed},
              {4096, malformed},
              {s.bytes.size() / 2, malformed},
              {s.bytes.size() - 1, std::nullopt}};
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.length);
    auto opened = open_both(write_case(s.bytes.substr(0, cut.length)));
    for (const auto& text : {opened.load, opened.background}) {
      if (cut.message)
        EXPECT_EQ(text, *cut.message);
      else
        EXPECT_TRUE(text.empty() || store_refusal(text)) << text;
    }
  }
}

// Rows removed or edited behind the store's back, through the database library. The background open checks
// the newest revision row on its own first, so an edit of that row is its digest's mismatch there.
TEST(StoreDamage, RemovedOrEditedRowsAreRefused) {
  const std::string broken_chain = "Die Revisionsfolge der Datei ist beschädigt.";
  const struct {
    const char* name;
    const char* sql;
    std::string message, background;
  } edits[] = {
      {"project row removed", "DELETE FROM project", text_project_row_missing, text_project_row_missing},
      {"project body edited",
       "UPDATE project SET body=CAST(body||' ' AS BLOB)",
       text_digest_mismatch,
       text_digest_mismatch},
      {"object row removed",
       "DELETE FROM objects WHERE token=(SELECT min(token) FROM objects)",
       text_digest_mismatch,
       text_digest_mismatch},
      {"object moved to another storey",
       "UPDATE objects SET storey=storey+1 WHERE token=(SELECT max(token) FROM objects)",
       text_digest_mismatch,
       text_digest_mismatch},
      {"window's host removed",
       "UPDATE objects SET host=NULL WHERE host IS NOT NULL",
       text_digest_mismatch,
       text_digest_mismatch},
      {"first revision removed", "DELETE FROM revisions WHERE number=1", broken_chain, broken_chain},
      {"middle revision removed", "DELETE FROM revisions WHERE number=2", broken_chain, broken_chain},
      {"last revision removed",
       "DELETE FROM revisions WHERE number=3",
       text_digest_mismatch,
       text_digest_mismatch},
      {"last revision renumbered",
       "UPDATE revisions SET number=4 WHERE number=3",
       broken_chain,
       text_digest_mismatch},
      {"last revision's content edited",
       "UPDATE revisions SET content=upper(content) WHERE number=3",
       broken_chain,
       text_digest_mismatch},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    auto path = write_case(saved_project().bytes);
    ASSERT_EQ(raw(path, e.sql), "");
    auto opened = open_both(path);
    EXPECT_EQ(opened.load, e.message);
    EXPECT_EQ(opened.background, e.background);
  }
}
