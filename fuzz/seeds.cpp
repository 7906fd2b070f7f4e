// Writes the seeds of the fuzz corpora with the project's own writers: fuzz_seeds <fuzz/corpus folder>.
// Each seed starts with the mode byte its harness reads, where the harness has modes. The real point-cloud
// files of the corpus are copied by hand, not written here.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "Bibliothek/src/library.hpp"
#include "Duzurazoruz/src/kacheln/codec/codec.hpp"
#include "Duzurazoruz/src/kacheln/schreiben/writer.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/baustelle/paket.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/detail/auftraege.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/daten/laserscan/punktliste/punktliste.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/zip.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/ids/ids.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"
#include "ortval-plan/src/dienste/arbeitsstand/arbeitsstand.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/modell/gelaende/obj/obj.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/view_cache_support.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"
#include "ortval-study/tests/support/canonical_text.hpp"
#include "ortval-study/tests/support/fixtures.hpp"
#include "ortval-study/tests/support/plan_snapshot.hpp"

namespace fs = std::filesystem;
using namespace ortval;

namespace {

// Set once by main before the first seed function runs; seed puts every file below it, so no seed
// may be written earlier.
fs::path root;

// Unwraps a result so that calls can be nested as arguments. A refusal prints its text and ends
// the whole program with status 1, so code behind a must call can rely on having the value.
template <class T>
T must(grundlage::Result<T> r) {
  if (!r) {
    std::fprintf(stderr, "%s\n", r.error().text.c_str());
    std::exit(1);
  }
  // A Result<void> holds nothing to move out. For it this line is dropped at compile time, and the
  // call just checks for failure.
  if constexpr (!std::is_void_v<T>) return std::move(*r);
}

// The target is the corpus subfolder and is created on demand. Writing truncates, so a second run
// replaces a seed of the same name and leaves other files in the folder alone. Binary mode and the
// explicit length keep NUL bytes and line ends as given.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(root / target);
  std::ofstream out(root / target / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Reads to the end in binary mode. A path that cannot be opened gives an empty string and no
// error, so callers check that the file was written first.
std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the number itself in front as one byte, not its digit: mode(2, "ab") is the three bytes
// 0x02, 'a', 'b'. The project store harness, for example, takes data[0] % 3 and hands on the bytes
// from data + 1.
std::string mode(int m, const std::string& bytes) {
  return std::string(1, char(m)) + bytes;
}

// The planner's project files of a one-storey house with a window.
void plan_seeds(const fs::path& scratch) {
  auto h = fixtures::house_of(1);
  h.model.meta.uid = "ORTVAL-FUZZ-HOF";
  // The window refers to the house's first item by its id, which is read from the fixture so that
  // the link holds whatever id the fixture gives.
  h.working.push_back(fixtures::window(9, {2, 0}, {3, 0}, h.working.front().id));
  const std::string project = must(projekt::write_project_file(projekt::project_file(h.model, h.working)));
  // The project JSON harness reads from the first byte and has no modes, so its seeds go out
  // without a mode byte.
  seed("project_json", "house.json", project);

  auto image = must(modellkern::abbild::encode_store_image(
      must(modellkern::abbild::roundtrip_model_image(h.working, h.model))));
  // These two are row bodies and not whole project documents. They are meant for the harness's
  // partial reads, where a complete project file would not fit the shape of a single object.
  seed("project_json", "project_row.json", image.body);
  seed("project_json", "object_row.json", image.rows.begin()->second.body);
  // Builds the text that image_of in the store harness splits: the project body, then for each
  // object 0xFF and six fields parted by 0x1F. The order must stay token, storey, local id, kind,
  // host, body, because image_of picks fields by position and skips a row that does not have
  // exactly six. An object without a host still writes the empty field, which image_of reads back
  // as no host.
  std::string rows = image.body;
  for (const auto& [token, row] : image.rows)
    rows += "\xff" + token + "\x1f" + std::to_string(row.storey) + "\x1f" + std::to_string(row.local_id) +
            "\x1f" + row.kind + "\x1f" + row.host.value_or("") + "\x1f" + row.body;
  seed("oplan_store", "rows", mode(2, rows));

  const auto path = (scratch / "p.oplan").string();
  must(modellkern::speicher::save_without_loaded_store(path, h.working, h.model, std::nullopt));
  const std::string store = file_bytes(path);
  // Both seeds hold the same store bytes. Under mode 1 the harness itself computes the digests
  // again before opening, so nothing is resealed here.
  seed("oplan_store", "house", mode(0, store));
  seed("oplan_store", "house_resealed", mode(1, store));

  detail::auftraege::Recovery recovery;
  recovery.title = "Hof";
  recovery.project = project;
  seed("work_state", "recovery", mode(0, must(grundlage::json::write(recovery))));
  seed("work_state", "last_project", mode(1, must(grundlage::json::write(std::string("/home/a/Hof.oplan")))));

  // The digest is a filler of 64 characters, the length of a SHA-256 in hex, and is not computed
  // from any content. The cache files and the camera below all use this same revision.
  const identitaet::Revision current{7, std::string(64, 'a')};
  auto spec = store_testing::spec_for(current);
  seed("view_cache", "scene", mode(0, store_testing::cache_file(spec)));
  seed("view_cache", "scene_resealed", mode(1, store_testing::cache_file(spec)));
  // Changes the shared spec for the next seed. The two scenes above must be written before this
  // line, and the block below takes a fresh spec for the same reason.
  spec.format = spec.schema = 3;
  seed("view_cache", "scene3_resealed", mode(1, store_testing::cache_file(spec)));
  {
    auto c = store_testing::spec_for(current);
    std::string payload = store_testing::payload_of(c);
    // The payload is built before the header because the header states its size. The file is then
    // put together as an eight-character tag, the length of the JSON, the JSON header and the
    // payload; the length must be that of the JSON alone, or a reader would cut header and payload
    // at the wrong place.
    raum::Header header{4, current, c.view, c.ranges, {1, 2}, payload.size()};
    std::string json = must(grundlage::json::write(header));
    std::string out = "OPLVIEW4";
    store_testing::put_u32(out, std::uint32_t(json.size()));
    seed("view_cache", "scene_inflated", mode(2, out + json + payload));
  }
  const std::string camera = must(grundlage::json::write(std::pair(current, store_testing::camera())));
  seed("view_cache", "camera", mode(3, camera));
  seed("view_cache", "camera_sealed", mode(4, store_testing::sealed(camera)));
}

void site_seeds() {
  gelaende::Free mesh;
  mesh.meta = gelaende::new_free_meta("gelaende.obj");
  // Four corners of a 4 by 3 rectangle at different heights, split along the diagonal from node 0
  // to node 2. Indices count from 0 here, and both triangles run counter-clockwise seen from
  // above.
  mesh.nodes = {{0, 0, 0}, {4, 0, 0.5}, {4, 3, 1}, {0, 3, 0.25}};
  mesh.triangles = {{0, 1, 2}, {0, 2, 3}};
  const std::string obj = must(gelaende::write_free_obj(mesh));
  seed("terrain", "reference.obj", mode(0, obj));
  seed("terrain", "next_version.obj", mode(1, obj));
  // Written by hand to reach input unlike the writer's own: one face with four corners, counted
  // from 1 as OBJ does. The third corner is raised by 0.5, so the four do not lie in one plane.
  seed("terrain", "plain.obj", mode(0, "v 0 0 0\nv 1 0 0\nv 1 1 0.5\nv 0 1 0\nf 1 2 3 4\n"));
  // Orders are plain sentences. This one names a target height with a decimal comma, while the
  // next asks for equal earth volumes and names no height; both carry a negative slope.
  seed("terrain", "order", mode(2, "Planum auf 235,4 m, X 2 %, Y -1 %"));
  seed("terrain", "order_balance", mode(2, "Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent"));
}

void exchange_seeds() {
  baustelle::Reply r;
  r.schema = 1;
  r.id = "0123456789abcdef0123456789abcdef";
  r.project = "ORTVAL-MUSTER-HOF";
  r.number = 3;
  // Fillers with the length of a SHA-256 in hex, not digests of real files. All values of the
  // reply are fixed, so the seed does not depend on when it is written.
  r.manifest = r.pdf = r.package = std::string(64, 'b');
  r.page = "A-1";
  r.index = "b";
  r.category = baustelle::Category::defect;
  r.date = "2026-12-14";
  r.author = "MK";
  r.place = "EG Flur";
  r.title = "Riss";
  r.text = "Riss im Putz";
  seed("exchange_reply", "site_reply", mode(0, must(grundlage::json::write(r))));
  const auto t = buero::template_of(buero::Office{"DE", "Bayern", 1, {}}, projekt::missing_meta());
  seed("exchange_reply", "office_template", mode(1, must(grundlage::json::write(t))));
  seed("exchange_reply",
       "ops_reply",
       mode(2, R"({"ops":[{"op":"add","kind":"wall","a":[0,0],"b":[4,0]},{"op":"delete","id":3}]})"));
  // The same mode as the list of operations above, but with a question in place of operations, so
  // both shapes of answer are in the corpus.
  seed("exchange_reply", "ops_question", mode(2, R"({"frage":"Welche Wand ist gemeint?"})"));
  seed(
      "exchange_reply",
      "gap_reply",
      mode(3, R"({"klasse":"fenster","hinweis":"Heller Rahmen im Bild","pruefen":"Brüstungshöhe vor Ort"})"));
  std::array<std::string, 4> files;
  std::array<std::string_view, 4> contents;
  // Each view points into the string beside it, so the string is set first and must stay where it
  // is. The fixed array ensures that; in a growing vector the strings could move, and views of
  // texts as short as these could be left dangling.
  for (std::size_t i = 0; i < 4; ++i) {
    files[i] = "Inhalt " + std::to_string(i + 1) + "\n";
    contents[i] = files[i];
  }
  auto issued = must(planbuch::make_manifest("ORTVAL-MUSTER-HOF", 1, "2026-01-05", "MK", {"A-1"}, contents));
  seed("exchange_reply", "issue_manifest", mode(4, issued.text));
}

void library_seeds() {
  const std::string_view text = bibliothek::builtin_library_text();
  // One wall with the materials it uses keeps the seed small.
  auto v = must(grundlage::json::parse_value(text));
  seed("material_library", "builtin.json", std::string(text));
  (void)v;
}

void study_seeds(const fs::path& scratch) {
  const auto path = (scratch / "box.ortvalbp").string();
  // Ends the program on a failed save, as must does, before file_bytes could read a missing file
  // as an empty seed.
  if (auto ok = studie::store::save_study_project(studie::testing::box_study(), path); !ok) {
    std::fprintf(stderr, "%s\n", ok.error().text.c_str());
    std::exit(1);
  }
  const std::string project = file_bytes(path);
  seed("study_project", "box", mode(0, project));
  seed("study_project", "box_resealed", mode(1, project));
  studie::records::Model m = studie::testing::box_model();
  m.faces[0].azimuth = 12;
  // The JSON is spliced together as text. The schema name comes from the program's constant and
  // follows a change there, while the other fields around the model are fixed text. The inserted
  // parts are not escaped, so the model must already be complete JSON.
  const std::string snapshot = R"({"schema":")" + std::string(studie::model::snapshot_schema) +
                               R"(","method":"… Y unten …","model":)" +
                               must(studie::store::canonical_text(m)) +
                               R"(,"origin":{"x":1},"commit":{"number":3,"digest":"d"},"approved":false,)"
                               R"("stale":false,"face_azimuth_deg":[270.5],"open_inputs":["north"],)"
                               R"("meta":{"project":"Haus","uid":"P-1","code":"A-1"},"catalog":{}})";
  seed("study_project", "snapshot", mode(2, snapshot));
  seed("study_project", "snapshot_catalog", mode(3, snapshot));
  seed("study_project",
       "plan_snapshot",
       mode(2,
            studie::testing::plan_snapshot(
                studie::testing::plan_inputs(studie::testing::u_group(), studie::testing::site_group()))));
  studie::records::Outcome outcome;
  outcome.weather_source = studie::weather::sample_source;
  outcome.accepted_steps = outcome.weather_hours = 24;
  seed("study_project", "outcome", mode(4, must(grundlage::json::write(outcome))));
  // The first day of the built-in series.
  std::string_view csv = studie::weather::sample_weather_csv();
  std::size_t end = 0;
  // Each pass moves to the next line end, so after 25 passes end is at the 25th one and the seed
  // keeps 25 lines with the last newline. If the text has fewer, end becomes npos and the whole
  // text is taken; adding 1 to npos would wrap to 0 and leave an empty seed.
  for (int line = 0; line < 25 && end != std::string_view::npos; ++line) end = csv.find('\n', end + 1);
  seed("weather_csv",
       "sample_day.csv",
       std::string(csv.substr(0, end == std::string_view::npos ? end : end + 1)));
}

void tile_seeds(const fs::path& scratch) {
  using namespace duzurazoruz::kacheln;
  std::vector<duzurazoruz::wolke::CloudPoint> pts;
  std::uint64_t record = 0;
  // Record numbers rise strictly but skip one at every third point: 1, 2, 4, 5, 6, 8 and so on, so
  // the 120 points end at record 160. The points lie in rows of eleven; i / 11 is a whole-number
  // division that gives the row. For i = 25 that is column 3, row 2, so x is 1.11 and y is 0.42.
  // The last field is 0 for even i and never 0 for odd i, for example 257 for i = 1.
  for (std::size_t i = 0; i < 120; ++i) {
    record += (i % 3 == 2) ? 2 : 1;
    pts.push_back({double(i % 11) * 0.37,
                   double(i / 11) * 0.21,
                   double(i % 7) * 0.1,
                   record,
                   std::uint16_t(i % 3),
                   std::uint32_t(i % 2 ? 1 + 256 * (i % 256) : 0)});
  }
  // The bounds start inside out, so the first point replaces both ends on each axis. Count and
  // last record differ (120 and 160) because of the gaps, and both must describe exactly the
  // points pushed below.
  Source s{std::string(64, 'a'),
           duzurazoruz::wolke::PointUnit::metre,
           {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}},
           pts.size(),
           pts.back().record};
  for (const auto& p : pts) {
    const double xyz[3] = {p.x, p.y, p.z};
    // The comma joins both updates into one statement; with a semicolon the second would fall
    // outside the loop, which has no braces.
    for (int a = 0; a < 3; ++a)
      s.bounds.min[a] = std::min(s.bounds.min[a], xyz[a]),
      s.bounds.max[a] = std::max(s.bounds.max[a], xyz[a]);
  }
  const auto path = (scratch / "scan-01.opc").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  auto w = must(create_tile_writer(TileFile(fd), s));
  for (const auto& p : pts) must(push_tile_point(w, p));
  { auto file = must(finish_tile_writer(std::move(w))); }
  // Read only after the block above has ended and the finished file object is destroyed. The
  // writer was moved from there and must not be used again.
  const std::string tiles = file_bytes(path);
  seed("tile_file", "scan", mode(0, tiles));
  seed("tile_file", "scan_resealed", mode(1, tiles));
  seed("tile_file", "scan_pages_resealed", mode(2, tiles));

  // The page harness decodes into the box -1 to 1.
  std::vector<duzurazoruz::wolke::CloudPoint> small(pts.begin(), pts.begin() + 40);
  // Dividing by 4 brings the copy into that box: the largest x is 10 * 0.37 = 3.7 and becomes
  // 0.925, and y and z stay below 0.2. The points in pts keep their values.
  for (auto& p : small) p.x /= 4, p.y /= 4, p.z /= 4;
  const std::string page = must(encode_tile_page(small.data(), small.size()));
  // The page is preceded by two bytes that hold the number of points less one, 39 for the 40
  // points taken above; the two numbers must change together. The bytes are in the machine's own
  // order, 0x27 0x00 on a little-endian one.
  const std::uint16_t count = 40 - 1;
  seed("tile_page", "page", std::string(reinterpret_cast<const char*>(&count), 2) + page);
}

// One wall with a window exported as IFC4, its data section alone, and two small files of the other schemas.
void ifc_seeds() {
  gebaeude::Items items{fixtures::wall(1, {0, 0}, {4, 0})};
  items.push_back(fixtures::window(2, {1.5, 0}, {2.5, 0}, 1));
  const std::string step = must(ifc::export_ifc4_step(items, projekt::Book{}, ausgabe::Meta{}, 0));
  seed("ifc_file", "wall_window.ifc", mode(0, step));
  seed("ifc_file", "wall_window_layer.ifc", mode(2, step));
  seed("ifc_file", "wall_window_bodies.ifc", mode(3, step));
  // Cuts out the records between the section marks; 6 is the length of "DATA;\n". The header
  // section closes with ENDSEC; too, so the end is searched from the back. Both marks must be in
  // the export, as a missing one is not noticed here.
  const std::size_t from = step.find("DATA;\n") + 6, to = step.rfind("ENDSEC;");
  seed("ifc_file", "wall_window_records", mode(1, step.substr(from, to - from)));
  seed("ifc_file", "wall_window_records_bodies", mode(4, step.substr(from, to - from)));
  const std::string units = "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#2=IFCUNITASSIGNMENT((#1));\n";
  seed(
      "ifc_file",
      "ifc2x3.ifc",
      mode(
          0,
          "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('a.ifc','',(''),(''),'','','');\n"
          "FILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n" +
              units +
              "#3=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'M\\X2\\00FC\\X0\\hle \\S\\d',$,$,$,$,$,#2);\n"
              "#4=IFCWALL('1YvctVUKr0kugbFTf53O9$',$,'W''1',$,$,$,$,$);\nENDSEC;\nEND-ISO-10303-21;\n"));
  seed("ifc_file",
       "ifc4x3_add2.ifc",
       mode(0,
            "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4X3_ADD2'));\nENDSEC;\nDATA;\n" + units +
                "#3=IFCPROJECT('2YvctVUKr0kugbFTf53O9L',$,'\\PB\\\\S\\a',$,$,$,$,$,#2);\n"
                "/* a road */ "
                "#4=IFCROAD('3YvctVUKr0kugbFTf53O9L',$,$,$,$,$,$,$,$,$);\nENDSEC;\nEND-ISO-10303-21;\n"));
}

// A package of one topic with viewpoint and snapshot and one without; its entries and XML documents alone.
void bcf_seeds() {
  referenzen::Issue seen;
  seen.id = "b0000000-0000-4000-8000-000000000002";
  seen.view = "c0000000-0000-4000-8000-000000000003";
  // The ampersand and angle brackets make the writer escape the title in the XML.
  seen.title = "Tür & <Wand>";
  seen.status = "Open";
  seen.author = "Planung";
  seen.date = "2026-12-12T09:30:05Z";
  seen.ids = {"0YvctVUKr0kugbFTf53O9L"};
  seen.notes = {referenzen::Note{
      "d0000000-0000-4000-8000-000000000004", "2026-12-13T10:00:00Z", "Bau", "Bitte prüfen"}};
  seen.camera = referenzen::Camera{{1.5, -2.25, 0.1}, {0, 0, -1}, {0, 1, -0.0}, 12.5};
  // Given as hex digits, not raw bytes: the PNG signature with no image data behind it.
  seen.png = "89504e470d0a1a0a0000";
  referenzen::Issue plain;
  plain.id = "A0000000-0000-4000-8000-00000000000F";
  plain.view = "e0000000-0000-4000-8000-000000000005";
  plain.title = "Brüstung";
  plain.description = "Höhe prüfen";
  const std::string package = must(referenzen::write_bcf_zip({seen, plain}));
  seed("bcf_package", "two_topics.bcfzip", mode(0, package));
  seed("bcf_package", "two_topics_resealed.bcfzip", mode(1, package));
  const auto entries = must(referenzen::read_zip_entries(package));
  std::string list;
  // Entries are parted by 0x1E and a name from its content by 0x1F; the first entry gets no
  // separator in front, so the list does not begin with an empty entry. Modes 2 and 3 receive the
  // same list.
  for (const auto& [name, content] : entries) list += (list.empty() ? "" : "\x1e") + name + "\x1f" + content;
  seed("bcf_package", "entries_stored", mode(2, list));
  seed("bcf_package", "entries_deflated", mode(3, list));
  seed("bcf_package", "version.xml", mode(4, entries.at("bcf.version")));
  // A topic's files lie in a folder named by its id. The names must match those in the package,
  // because at throws on an unknown one and so ends the run.
  seed("bcf_package", "markup.xml", mode(4, entries.at(seen.id + "/markup.bcf")));
  seed("bcf_package", "viewpoint.xml", mode(4, entries.at(seen.id + "/viewpoint.bcfv")));
}

void ids_seeds() {
  seed("ids_file", "walls.ids", referenzen::write_ids_xml(referenzen::preset_exchange_rules(true)));
  seed("ids_file",
       "handover.ids",
       referenzen::write_ids_xml({referenzen::wall_handover_rule(), referenzen::window_list_rule()}));
}

}  // namespace

// The small text readers: a control-point pair list, a terrain text, an acoustic product sheet and a pilot
// plan fitted to the built-in sample study.
void reader_seeds() {
  std::string marks;
  ortval::laserscan::write_mark_list_csv(
      marks,
      {{"P1", duzurazoruz::passung::Role::anchor, {1.5, -2, 0.003}, {4, 5, 6}},
       {"K 7", duzurazoruz::passung::Role::check, {10.25, 3, 1}, {12.5, 8.75, 1.25}}});
  seed("control_points", "two_marks.csv", marks);
  // The same header as the written list, but with a row typed by hand: semicolons part the fields
  // so that 1,5 can be one number, and 3e-3 adds an exponent.
  seed("control_points",
       "comma_decimals.csv",
       std::string(ortval::laserscan::kMarkListHeader) + "\nA;Kontrolle;1,5;-2;3e-3;4;5;6\n");
  seed("terrain_text", "courtyard.csv", ortval::gelaende::courtyard_terrain_text());
  std::string sheet = "hz,wall_alpha,ceiling_alpha,floor_alpha,glass_r_db,source\n";
  // The glass value uses whole-number division, so it is 20 at 63 Hz, 21 at 125 Hz and 60 at 4000
  // Hz.
  for (int hz : {63, 125, 250, 500, 1000, 2000, 4000})
    sheet += std::to_string(hz) + ",0.1,0.2,0.3," + std::to_string(20 + hz / 100) + ",Prüfbericht 12\n";
  seed("acoustic_products", "seven_bands.csv", sheet);
  const auto sample = studie::model::load_sample_study();
  // The study's uid and the fingerprint of its first case are read from the sample, so the plan
  // keeps naming that study if its model changes. The item and room paths are fixed text and do
  // not follow such a change.
  seed(
      "pilot_plan",
      "window_and_target.json",
      R"({"format":"ORTVAL.kelvora/BZ-Pilot/1","context":{"plan":")" + sample.uid +
          R"(","revision":"A","sha256":")" + sample.cases[0].model.fingerprint +
          R"(","opening":"item/21","host":"item/5","room":"room/0/5-6-8-11/1","region":"Südtirol / Alto Adige",)"
          R"("country":"IT","town":"Dadoruv-Bozen","asOf":"2027-01-15"},"widthMm":1200,"sillMm":900,)"
          R"("targetMs":30000,"notes":{"+3":"früher","RT":"Prüfbericht 7"}})");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <fuzz/corpus folder>\n", argv[0]);
    return 2;
  }
  root = argv[1];
  // Working files go to a folder outside the corpus, so they are not taken for seeds. The process
  // id in its name keeps two runs at the same time apart.
  const fs::path scratch = fs::temp_directory_path() / ("ortval-seeds-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  plan_seeds(scratch);
  site_seeds();
  exchange_seeds();
  library_seeds();
  study_seeds(scratch);
  tile_seeds(scratch);
  ifc_seeds();
  bcf_seeds();
  ids_seeds();
  reader_seeds();
  fs::remove_all(scratch);
  return 0;
}
