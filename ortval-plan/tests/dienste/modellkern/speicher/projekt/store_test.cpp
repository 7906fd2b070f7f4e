/*
 * Checks what makes a project file acceptable: the digests over its content and revisions, the
 * limits on its rows, its schema, and the order in which a load reports what is wrong. Most tests
 * write an intact file, alter it through raw(), a plain SQLite connection that knows nothing of
 * the seal, and compare the message a load then gives. Because each stage of checking has its own
 * message, the text also shows how far the load came. Files with broken rows but a matching seal
 * are made from a StoreImage instead. The remaining tests work in memory on ObjectRows and on
 * digest marks, both of which depend on the rows being in byte order of their tokens.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>

#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/reference_plan.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"

using namespace ortval::modellkern::speicher;
using namespace ortval::store_testing;

TEST(StoreDigest, KnownVectorsAndByteOrder) {
  // An image with a project body and no rows, the smallest input the content digest takes. The
  // Python script in the next test computes the same value from the bytes.
  StoreImage abc{"abc", {}};
  auto content = content_digest(abc);
  // Fixed values hold the byte layout in place: if it changed, files sealed before the change
  // would no longer verify.
  EXPECT_EQ(content, "0157bd8eadc87534e301d7ec6f5f7c5e99cb84164a987c3524181e63619e22f2");
  EXPECT_EQ(revision_digest(1, "", content, 0, 0, 0),
            "8e841f844bfb0f148457449f6dec3fce22b4d3b7b55f3c029018e182fa11131f");
  StoreImage cased{"abc",
                   {{"a", {0, 1, "WALL", std::nullopt, "x"}}, {"B", {0, 2, "WALL", std::nullopt, "y"}}}};
  // Tokens sort by byte and not by alphabet: B is 0x42 and a is 0x61, so B comes first although it
  // was given second.
  EXPECT_EQ(cased.rows.begin()->first, "B");
}

// Revision digests recomputed from the rows by an independent SHA-256 over the same byte layout.
TEST(StoreDigest, PythonRecomputesTheChainAndSqliteShellChecksIntegrity) {
  Folder f;
  auto h = project();
  auto path = saved(f, h);
  std::optional<LoadedStore> slot;
  auto loaded = load_project_store(path);
  ASSERT_TRUE(loaded);
  slot = std::move(loaded->store);
  auto items = loaded->items;
  items.back().a.x += 0.5;
  items.back().b.x += 0.5;
  // Adds revision 2, so the script has a link between two revisions to follow and not just a first
  // one.
  ASSERT_TRUE(save_project_store(path, items, loaded->model, slot->revision, slot));

  if (fs::exists("/usr/bin/python3")) {
    auto script = f.at("chain.py");
    // In the script, u packs a number into eight little-endian bytes and fld puts a field's length
    // before it, so neighbouring fields cannot run together: abc becomes 3, seven zero bytes, then
    // abc. The loop checks that each revision names the digest before it. After the loop, content
    // still holds the value of the last revision, and the rows now in the file are hashed against
    // that one. The raw string leaves the \0 for Python to read.
    std::ofstream(script) << R"(import hashlib, sqlite3, struct, sys
db = sqlite3.connect(sys.argv[1])
u = lambda v: struct.pack('<Q', v)
fld = lambda b: u(len(b)) + b
prev = ''
for n, parent, content, digest, o, w, r in db.execute('SELECT number,parent,content,digest,objects,written,removed FROM revisions ORDER BY number'):
    d = hashlib.sha256(b'ORTVAL.plan/2/revision\0' + u(n) + parent.encode() + content.encode() + u(o) + u(w) + u(r)).hexdigest()
    assert d == digest and parent == prev, n
    prev = digest
h = hashlib.sha256(b'ORTVAL.plan/2/content\0' + fld(db.execute('SELECT body FROM project').fetchone()[0]))
rows = db.execute('SELECT token,storey,local_id,kind,host,body FROM objects').fetchall()
rows.sort(key=lambda t: t[0].encode())
h.update(u(len(rows)))
for t, s, l, k, host, body in rows:
    h.update(fld(t.encode()) + struct.pack('<II', s, l) + fld(k.encode()) + fld((host or '').encode()) + fld(body))
assert h.hexdigest() == content
a = hashlib.sha256(b'ORTVAL.plan/2/content\0' + fld(b'abc') + u(0)).hexdigest()
assert a == '0157bd8eadc87534e301d7ec6f5f7c5e99cb84164a987c3524181e63619e22f2'
print('ok')
)";
    auto cmd = "/usr/bin/python3 " + script + " " + path;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[64] = {};
    std::fgets(buf, sizeof buf, p);
    // A failed assert in the script ends Python with a status other than 0 and writes to the error
    // stream, so both the status and the printed line are checked.
    EXPECT_EQ(pclose(p), 0);
    EXPECT_STREQ(buf, "ok\n");
  }
  // Skipping returns from the test, so this stands after the Python part, which has run by then.
  if (!fs::exists("/usr/bin/sqlite3")) GTEST_SKIP() << "no sqlite3 shell";
  FILE* p = popen(("/usr/bin/sqlite3 " + path + " 'PRAGMA integrity_check'").c_str(), "r");
  char buf[64] = {};
  std::fgets(buf, sizeof buf, p);
  pclose(p);
  // An intact database answers the check with the single line ok.
  EXPECT_STREQ(buf, "ok\n");
}

// One alteration: a name for the trace, the SQL run on a freshly saved file, and the complete
// message the load must give.
struct Tamper {
  const char* name;
  const char* sql;
  const char* message;
};

TEST(StoreVerify, RefusesEveryAlteredFile) {
  // The limits are tested from both sides by means of the message. A body of 4096 bytes passes the
  // size check and fails at the digest, while 4097 bytes already fail as too large; the same goes
  // for 64 and 65 characters in a token or host and 32 and 33 in a kind. A token of 64 umlauts has
  // 128 bytes and still passes, and one lead byte with 100 continuation bytes counts as a single
  // character.
  const Tamper rows[] = {
      {"application_id", "PRAGMA application_id=7", "Diese Datei ist kein ORTVAL.plan-Projekt."},
      {"user_version",
       "PRAGMA user_version=1",
       "Projektformat 1 wird nicht unterstützt. Erwartet wird .oplan 2."},
      {"fourth_table", "CREATE TABLE x(a)", "Das Projekt enthält unerwartete Tabellen oder Regeln."},
      {"index", "CREATE INDEX i ON objects(kind)", "Das Projekt enthält unerwartete Tabellen oder Regeln."},
      {"schema_text",
       "DROP TABLE revisions; CREATE TABLE revisions (number INTEGER PRIMARY KEY,  parent TEXT)",
       "Das Schema der Projektdatei wurde verändert."},
      {"incomplete", "DROP TABLE revisions", "Das Projektschema ist unvollständig."},
      {"long_token",
       "UPDATE objects SET token=printf('%.65c','t') WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"big_body",
       "UPDATE objects SET body=zeroblob(4097) WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"row_changed",
       "UPDATE objects SET body=CAST('{}' AS BLOB) WHERE token='1'",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      // length() stops at a NUL, so a field passes the limits with 2 MB behind it (a piece of its own).
      {"field_past_a_nul",
       "UPDATE objects SET kind='WALL'||char(0)||printf('%.2000000c','x') WHERE token='1'",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      // The limits count characters as the database does: up to a NUL, a lead byte with every
      // continuation byte after it as one, a stray continuation byte as one.
      {"token_64_umlauts",
       "UPDATE objects SET token=replace(printf('%.64c','a'),'a','ä') WHERE token='1'",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      {"token_65_umlauts",
       "UPDATE objects SET token=replace(printf('%.65c','a'),'a','ä') WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"token_65_stray_bytes",
       "UPDATE objects SET token=replace(printf('%.65c','a'),'a',CAST(x'80' AS TEXT)) WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"token_one_long_sequence",
       "UPDATE objects SET token=CAST(x'C3' AS TEXT)||replace(printf('%.100c','a'),'a',CAST(x'80' AS TEXT)) "
       "WHERE token='1'",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      {"token_empty",
       "UPDATE objects SET token='' WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"token_nul_first",
       "UPDATE objects SET token=char(0)||'x' WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"kind_33",
       "UPDATE objects SET kind=printf('%.33c','K') WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"kind_32_umlauts",
       "UPDATE objects SET kind=replace(printf('%.32c','a'),'a','ö') WHERE token='1'",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      {"host_empty",
       "UPDATE objects SET host='' WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"host_65",
       "UPDATE objects SET host=printf('%.65c','h') WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"host_64_umlauts",
       "UPDATE objects SET host=replace(printf('%.64c','a'),'a','ü') WHERE token='1'",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      {"body_empty",
       "UPDATE objects SET body=x'' WHERE token='1'",
       "Eine Objektzeile ist unvollständig oder zu groß."},
      {"body_at_limit",
       "UPDATE objects SET body=zeroblob(4096) WHERE token='1'",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      {"extra_row",
       "INSERT INTO objects VALUES('zz',0,77,'LINE',NULL,x'00')",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      {"no_revision",
       "DELETE FROM revisions",
       "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen."},
      {"parent_set",
       "UPDATE revisions SET parent='x' WHERE number=1",
       "Die Revisionsfolge der Datei ist beschädigt."},
      {"negative_storey",
       "UPDATE objects SET storey=-1 WHERE token='1'",
       "Die lokale Projektdatei konnte nicht verarbeitet werden. Die Projektdatei ist beschädigt."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder and file for each row, so that no alteration meets the traces of an earlier
    // one.
    Folder f;
    auto path = saved(f, project());
    // The error text is not looked at here: if the statement failed, the file would stay intact,
    // the load would succeed and the assertion below would stop the test.
    raw(path, row.sql);
    auto loaded = load_project_file(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().text, row.message);
  }
}

// Schema entries written by hand into the schema table, under the library's own names: each is refused at
// open, and a save against the revision the file had before leaves it as it is. The first trigger renumbers
// another row on every insert, which no seal would notice until the next open; the second never ends.
TEST(StoreVerify, HiddenSchemaEntriesAreRefusedAndNeverRun) {
  // SQLite reserves names that begin with sqlite_, so CREATE would refuse them. With
  // writable_schema on, the rows go straight into the schema table.
  const std::string inject =
      "PRAGMA writable_schema=ON; INSERT INTO sqlite_schema(type,name,tbl_name,rootpage,sql) VALUES";
  // The root page is 0 because triggers and views have no pages of their own.
  const std::pair<const char*, std::string> rows[] = {
      {"renumbering_trigger",
       "('trigger','sqlite_x','objects',0,'CREATE TRIGGER sqlite_x AFTER INSERT ON objects BEGIN UPDATE "
       "objects SET local_id=local_id+1000 WHERE token=(SELECT min(token) FROM objects WHERE "
       "token<>NEW.token); END')"},
      {"endless_trigger",
       "('trigger','sqlite_y','revisions',0,'CREATE TRIGGER sqlite_y BEFORE INSERT ON revisions BEGIN "
       "SELECT count(*) FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT n FROM "
       "r); END')"},
      {"view", "('view','sqlite_v','sqlite_v',0,'CREATE VIEW sqlite_v AS SELECT 1')"},
  };
  for (const auto& [name, entry] : rows) {
    SCOPED_TRACE(name);
    Folder f;
    auto h = project();
    auto path = saved(f, h);
    // Loaded while the file is still intact, to have items and a base revision for the save
    // attempted below.
    auto before = load_project_store(path);
    ASSERT_TRUE(before);
    // An empty error text shows that the entry really got in; otherwise the refusal below would
    // prove nothing.
    ASSERT_EQ(raw(path, inject + entry), "");
    // Taken after the entry was added, so the comparison at the end measures what the load and the
    // save did.
    const auto bytes = file_bytes(path);
    auto loaded = load_project_file(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().text, "Das Projekt enthält unerwartete Tabellen oder Regeln.");
    // A real change, so that the save has something to write and cannot end early as unchanged.
    auto items = before->items;
    items.back().a.x += 0.5;
    // The revisions table was not touched, so this base still matches the file. The refusal
    // therefore comes from the schema and is not a conflict.
    auto again = save_without_loaded_store(path, items, before->model, before->store->revision);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().text, "Das Projekt enthält unerwartete Tabellen oder Regeln.");
    EXPECT_EQ(file_bytes(path), bytes);
  }
}

// What the store's connections refuse whatever the file holds: a trigger does not fire and the schema table
// cannot be written.
TEST(StoreVerify, ConnectionsRunNoTriggersAndKeepTheSchema) {
  Folder f;
  auto path = saved(f, project());
  // An ordinary table and trigger, made by a connection that does run triggers.
  ASSERT_EQ(raw(path,
                "CREATE TABLE seen(n INTEGER); CREATE TRIGGER evil AFTER INSERT ON objects BEGIN INSERT INTO "
                "seen VALUES(1); END"),
            "");
  // Opening does not compare the schema: the file has an extra table and still opens. The refusal
  // seen in the tests above belongs to the load.
  auto c = open_project_store(path, true);
  ASSERT_TRUE(c);
  // Succeeds without firing the trigger, so nothing is added to seen.
  ASSERT_TRUE(execute_statement(*c, "INSERT INTO objects VALUES('zz',0,77,'LINE',NULL,x'00')"));
  // The same insert from outside does fire it. Token and id differ from the row above, so the two
  // rows do not collide.
  EXPECT_EQ(raw(path, "INSERT INTO objects VALUES('zy',0,78,'LINE',NULL,x'00')"), "");
  EXPECT_TRUE(execute_statement(*c, "PRAGMA writable_schema=ON"));
  EXPECT_FALSE(execute_statement(*c, "DELETE FROM sqlite_schema WHERE name='evil'"));
  auto count = [&](const char* sql) {
    // Stays at -1 when the query fails, which cannot be mistaken for a count of 0.
    int n = -1;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The callback stores the single value and returns 0 through the comma operator; any other
    // return value would make SQLite abort the query.
    sqlite3_exec(
        db,
        sql,
        [](void* out, int, char** v, char**) { return *static_cast<int*>(out) = std::atoi(v[0]), 0; },
        &n,
        nullptr);
    sqlite3_close(db);
    return n;
  };
  // The one row in seen comes from the outside connection, which runs triggers.
  EXPECT_EQ(count("SELECT count(*) FROM seen"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_schema WHERE name='evil'"), 1);
}

TEST(StoreVerify, FileChecks) {
  Folder f;
  auto path = saved(f, project());
  const std::string refused =
      "Die Datei ist schreibgeschützt oder kein reguläres Projekt. Bitte eine Kopie sichern.";
  // The link points to a valid project and is refused all the same, with the message a folder
  // gets.
  fs::create_symlink(path, f.at("link.oplan"));
  EXPECT_EQ(check_project_file(f.at("link.oplan"), false).error().text, refused);
  EXPECT_EQ(check_project_file(f.dir.string(), false).error().text, refused);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  // The second argument asks for writing. A read-only file passes when it is to be read and is
  // refused when it is to be written.
  EXPECT_TRUE(check_project_file(path, false));
  EXPECT_EQ(check_project_file(path, true).error().text, refused);
  // Gives the write permission back, which the resizing below needs.
  fs::permissions(path, fs::perms::owner_all);
  // The limit itself is still allowed and one byte more is not. The file is merely stretched with
  // zeros and passes, so this check looks at the file and not at what is in it.
  fs::resize_file(path, max_file_bytes);
  EXPECT_TRUE(check_project_file(path, false));
  fs::resize_file(path, max_file_bytes + 1);
  EXPECT_EQ(check_project_file(path, false).error().text, "Die Projektdatei ist größer als 512 MiB.");
}

TEST(StoreVerify, CancelStopsVerification) {
  Folder f;
  auto path = saved(f, project());
  auto c = open_project_store(path, false);
  ASSERT_TRUE(c);
  auto flag = grundlage::new_cancel_flag();
  // Set before the verification starts, so the result does not depend on timing.
  flag->cancel();
  EXPECT_EQ(verify_project_store(*c, flag).error().text, "Öffnen abgebrochen.");
}

// The load decodes the rows while its scan still reads them, in blocks of 16,384, whether it keeps the
// store or not: a sealed file with broken rows gives the first broken row's message, in one block or the
// next, and a storey list that names fewer rows than the file holds is the structure's message whatever
// the rows say. Rows changed, added or removed behind the seal are the seal's message before anything the
// rows say.
TEST(StoreLoad, RowsDecodedWhileReadKeepTheirMessagesInOrder) {
  Folder f;
  auto h = large_project(19000);
  // The image is built from a clone of the model, so h.model stays available for the comparisons
  // below.
  auto image =
      ortval::modellkern::abbild::build_model_image(h.working, ortval::gebaeude::clone_model(h.model));
  ASSERT_TRUE(image);
  const auto clean = *ortval::modellkern::abbild::encode_store_image(*image);
  // With fewer rows there would be no second block, and the cases across the boundary would test
  // nothing.
  ASSERT_GT(clean.rows.size(), 16384u);
  int files = 0;
  // Writes the image with a digest that fits it, broken rows included, so the load gets past the
  // seal and must find the fault while decoding. The counter gives each file its own name. It
  // throws because the fatal assertions of GoogleTest need a function that returns nothing.
  auto sealed = [&](const StoreImage& s) {
    auto path = f.at("rows-" + std::to_string(files++) + ".oplan");
    if (!create_project_file(path, s)) throw std::runtime_error("not written");
    return path;
  };
  // One file written straight from the image and one through the normal save, each loaded with and
  // without keeping the store.
  for (const auto& path : {sealed(clean), saved(f, h, "saved.oplan")})
    for (bool keep : {false, true}) {
      auto l = keep ? load_project_store(path) : load_project_file(path);
      ASSERT_TRUE(l) << l.error().text;
      EXPECT_TRUE(ortval::gebaeude::same_items(l->items, h.working));
      EXPECT_TRUE(ortval::gebaeude::models_equal(l->model, h.model));
      EXPECT_EQ(l->store.has_value(), keep);
    }

  // Counts rows in byte order of their tokens, so the position says which block a row falls into.
  auto token_at = [&](std::size_t k) { return std::next(clean.rows.begin(), std::ptrdiff_t(k))->first; };
  auto bad_body = [](StoreImage& s, const std::string& t) { s.rows.at(t).body = "{"; };
  auto bad_kind = [](StoreImage& s, const std::string& t) { s.rows.at(t).kind = "DIM"; };
  // The tilde, 0x7E, sorts after digits and letters, so the row lands at the end. It borrows a
  // valid body, so that being absent from the storey list is all that is wrong with it. The
  // unnamed parameter is there to fit the type Break.
  auto unlisted = [](StoreImage& s, const std::string&) {
    s.rows.emplace("~unlisted", ObjectRow{0, 99999, "LINE", std::nullopt, s.rows.begin()->second.body});
  };
  const std::string body_text = "Ungültige Parameter in der Projektdatei. ";
  const std::string kind_text = "Objektkennung, Typ oder Geschoss ist widersprüchlich.";
  const std::string structure_text = "Die Geschossstruktur der Projektdatei ist beschädigt.";
  using Break = void (*)(StoreImage&, const std::string&);
  const std::size_t last = clean.rows.size() - 1;
  // Positions 0 to 16383 form the first block and 16384 onwards the second. The cases put the
  // faults in different blocks, directly on either side of the boundary, both in the second block,
  // and on the very last row alone, which is broken twice in the same way. In the last case the
  // unlisted row outranks the broken row at 100, although that one comes first.
  const struct {
    std::size_t first;
    Break first_break;
    std::size_t second;
    Break second_break;
    std::string message;
  } cases[] = {
      {100, bad_kind, 17000, bad_body, kind_text},
      {16383, bad_body, 16384, bad_kind, body_text},
      {16500, bad_kind, last, bad_body, kind_text},
      {last, bad_body, last, bad_body, body_text},
      {100, bad_body, 0, unlisted, structure_text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
    // Each case breaks its own copy and is sealed after that, so the digest covers the broken
    // rows.
    auto s = clean;
    c.first_break(s, token_at(c.first));
    c.second_break(s, token_at(c.second));
    auto path = sealed(s);
    for (auto load : {load_project_file, load_project_store}) {
      auto l = load(path);
      ASSERT_FALSE(l);
      // The message about parameters goes on with details, hence the comparison of the start.
      EXPECT_TRUE(l.error().text.starts_with(c.message)) << l.error().text;
    }
    // Changes a row after sealing. The rows broken above are still in the file, but now the seal's
    // message must come instead of theirs.
    raw(path, "UPDATE objects SET body=CAST('{}' AS BLOB) WHERE token='" + token_at(17000) + "'");
    for (auto load : {load_project_file, load_project_store})
      EXPECT_EQ(load(path).error().text, text_digest_mismatch);
  }
  // One row too many at the end of the order, and one missing at its start.
  for (const char* sql : {"INSERT INTO objects VALUES('~extra',0,77,'LINE',NULL,x'00')",
                          "DELETE FROM objects WHERE token=(SELECT min(token) FROM objects)"}) {
    SCOPED_TRACE(sql);
    auto path = sealed(clean);
    raw(path, sql);
    for (auto load : {load_project_file, load_project_store})
      EXPECT_EQ(load(path).error().text, text_digest_mismatch);
  }
}

// Another project file as a reference plan: its building and only its walls, windows and doors, each on its
// storey; a file that is no intact project gives the store's message.
TEST(StoreReferencePlan, TakesTheBuildingAndTheWallsWindowsAndDoors) {
  Folder f;
  // Brings three drawing lines into the project, which must not turn up in the plan.
  auto h = large_project(3);
  auto path = saved(f, h);
  auto plan = read_reference_plan(path, grundlage::new_cancel_flag());
  ASSERT_TRUE(plan) << plan.error().text;
  ASSERT_TRUE(plan->house);
  ASSERT_EQ(plan->storeys.size(), h.model.house->levels.size());
  for (std::size_t s = 0; s < plan->storeys.size(); ++s) {
    // Multisets ignore the order of the items but still notice one that appears twice.
    std::multiset<std::uint32_t> want, got;
    for (const auto& it : *ortval::gebaeude::model_storey_items(h.model, h.working, s))
      if (it.kind == ortval::gebaeude::Kind::wall || it.kind == ortval::gebaeude::Kind::window ||
          it.kind == ortval::gebaeude::Kind::door)
        want.insert(it.id);
    for (const auto& it : plan->storeys[s]) got.insert(it.id);
    EXPECT_EQ(got, want) << "storey " << s;
  }
  // Without this, empty sets on both sides would pass the comparison above.
  EXPECT_FALSE(plan->storeys[0].empty());

  // The walls keep their kind and body and change just their ids, behind the seal. Reading a plan
  // verifies the digest as well, so the file is refused.
  ASSERT_EQ(raw(path, "UPDATE objects SET local_id=local_id+1000 WHERE kind='WALL'"), "");
  EXPECT_EQ(read_reference_plan(path, grundlage::new_cancel_flag()).error().text, text_digest_mismatch);
}

// Rows given in any order come out in byte order of their tokens, those alike in their first eight bytes
// included; of equal tokens the last one given stays.
TEST(StoreRows, RowsGivenInAnyOrderAreSortedAndTheLastOfEqualTokensStays) {
  // The id records which of the given entries a row came from, so the result shows which one
  // stayed.
  auto row = [](std::uint32_t id) { return ObjectRow{0, id, "LINE", std::nullopt, "{}"}; };
  auto listed = [](const ObjectRows& rows) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    for (const auto& [token, r] : rows) out.emplace_back(token, r.local_id);
    return out;
  };
  using Listed = std::vector<std::pair<std::string, std::uint32_t>>;
  // Token a is given with 2, 4 and 6 and keeps 6, b is given with 1 and 5 and keeps 5, and c has
  // its only row, 3.
  EXPECT_EQ(listed(ObjectRows(
                {{"b", row(1)}, {"a", row(2)}, {"c", row(3)}, {"a", row(4)}, {"b", row(5)}, {"a", row(6)}})),
            (Listed{{"a", 6}, {"b", 5}, {"c", 3}}));

  // Chosen for the edges of a comparison by eight-byte prefix: tokens shorter than that, one of
  // exactly eight bytes, two that differ after them, one with a NUL inside, which needs its length
  // given, and one with bytes above 0x7F, which must compare as unsigned.
  const std::string tokens[] = {"10",
                                "1",
                                std::string("1\0", 2),
                                "item-ab-2",
                                "item-ab-10",
                                "item-ab-",
                                "\xc3\xa4",
                                "9",
                                "item-aa",
                                "2"};
  std::vector<ObjectRows::value_type> given;
  // 7 and 10 share no factor, so each run of ten takes all ten tokens in mixed order, and k / 10
  // adds a digit from 0 to 3. For k = 13, 91 % 10 is 1, which gives token 1 with the digit 1,
  // hence 11. All 40 tokens differ.
  for (std::uint32_t k = 0; k < 40; ++k)
    given.push_back({tokens[k * 7 % 10] + std::to_string(k / 10), row(k)});
  Listed want;
  // Copied before given is moved away. The tokens are unique, so sorting the pairs never comes
  // down to the id.
  for (const auto& [token, r] : given) want.emplace_back(token, r.local_id);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(listed(ObjectRows(std::move(given))), want);
}

// The digest that goes on from the last mark before the first changed row equals the digest hashed from the
// start, wherever the change falls, and leaves the marks a fresh hash would leave.
TEST(StoreDigest, MarkedDigestGoesOnFromTheMarkBeforeTheChange) {
  std::vector<ObjectRows::value_type> rows;
  // The tokens run from t100000 to t111999, all of one length, so byte order and k agree and a
  // row's index is its k. At 250 bytes a body, the rows come to about 3 MB, enough for several
  // marks.
  for (std::uint32_t k = 0; k < 12000; ++k)
    rows.push_back({"t" + std::to_string(100000 + k),
                    {0, k, "LINE", std::nullopt, std::string(250, char('a' + k % 26))}});
  const StoreImage image{"body", ObjectRows(std::move(rows))};
  DigestMarks marks;
  const std::string whole = content_digest(image, &marks);
  // marks[1] is used below and needs a mark on either side of it.
  ASSERT_GE(marks.size(), 3u);
  const std::size_t mark = marks[1].row, last = image.rows.size() - 1;

  struct Case {
    const char* name;
    // The row to change, and how many bytes to add to its body.
    std::size_t row;
    std::size_t grow;
  };
  // The row of a mark and the one before it lie on either side of the point where the digest may
  // resume from that mark and where it has to go back to an earlier one. The last case lengthens a
  // row by 3000 bytes, so all later rows move within the hashed bytes and the old marks behind the
  // change cannot be kept.
  for (const Case& c : {Case{"first row", 0, 0},
                        Case{"row of a mark", mark, 0},
                        Case{"row before a mark", mark - 1, 0},
                        Case{"middle", last / 2, 0},
                        Case{"last row", last, 0},
                        Case{"body grown", mark + 1, 3000}}) {
    SCOPED_TRACE(c.name);
    StoreImage changed = image;
    ObjectRow& row = (changed.rows.begin() + std::ptrdiff_t(c.row))->second;
    // The bodies consist of letters, so this always changes the row; the ASSERT_NE below confirms
    // that the digest noticed.
    row.body[0] = '#';
    row.body.append(c.grow, 'x');
    // content_digest_from updates the marks it is given, so each case starts from a copy of the
    // original ones.
    DigestMarks fresh, resumed = copy_digest_marks(marks);
    const std::string expected = content_digest(changed, &fresh);
    ASSERT_NE(expected, whole);
    EXPECT_EQ(content_digest_from(changed, c.row, resumed), expected);
    // Must hold before the loop, which uses the index of one list in the other.
    ASSERT_EQ(resumed.size(), fresh.size());
    for (std::size_t k = 0; k < fresh.size(); ++k) {
      EXPECT_EQ(resumed[k].row, fresh[k].row);
      // Finishing ends a hash state, so it is done on copies. Equal results show that both marks
      // had taken in the same bytes.
      EXPECT_EQ(resumed[k].state.copy().finish(), fresh[k].state.copy().finish());
    }
  }
  DigestMarks none;
  // The image is unchanged and there is no mark to resume from, so the given row 5 makes no
  // difference and the result is the full digest. The empty list is filled on the way.
  EXPECT_EQ(content_digest_from(image, 5, none), whole);  // without marks from the start
  EXPECT_FALSE(none.empty());
}
