// Loading a library: the built-in copy, the whole-library and per-wall checks with their messages, and
// the file size limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace bibliothek {
namespace {

// Changes the first occurrence and nothing after it, so the search text must be long enough to hit
// the intended place. If it is not found, the expectation fails the test and the text comes back
// unchanged; without that, a case could pass without testing its change. The function returns a
// value, which rules out ASSERT_NE here.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The built-in library's content on few lines, so that the cases below can change one value in place.
constexpr std::string_view library_text = R"({
  "schema": "ORTVAL.library/1",
  "hz": [63, 125, 250, 500, 1000, 2000, 4000],
  "materials": {
    "A": {"name": "Außenputz / Intonaco esterno", "role": "EXTERIOR_RENDER", "lambda": 0.8, "rho": 1700, "cp": 850, "mu": 18,
      "source": "Beispiel · synthetisch / Esempio sintetico", "alpha": null},
    "M": {"name": "Mineralwolle / Lana minerale", "role": "MINERAL_WOOL", "lambda": 0.036, "rho": 65, "cp": 840, "mu": 1,
      "source": "Beispiel · synthetisch / Esempio sintetico", "alpha": null},
    "H": {"name": "Holzfaser / Fibra di legno", "role": "WOOD_FIBRE", "lambda": 0.042, "rho": 150, "cp": 2100, "mu": 3,
      "source": "Beispiel · synthetisch / Esempio sintetico", "alpha": null},
    "Z": {"name": "Ziegel / Laterizio", "role": "MASONRY", "lambda": 0.42, "rho": 1100, "cp": 900, "mu": 10,
      "source": "Beispiel · synthetisch / Esempio sintetico", "alpha": null},
    "B": {"name": "Stahlbeton / Calcestruzzo armato", "role": "REINFORCED_CONCRETE", "lambda": 2.2, "rho": 2400, "cp": 1000,
      "mu": 90, "source": "Beispiel · synthetisch / Esempio sintetico", "alpha": null},
    "C": {"name": "Brettsperrholz / X-Lam", "role": "CLT", "lambda": 0.13, "rho": 480, "cp": 1600, "mu": 45,
      "source": "Beispiel · synthetisch / Esempio sintetico", "alpha": null},
    "I": {"name": "Innenputz / Intonaco interno", "role": "INTERIOR_PLASTER", "lambda": 0.7, "rho": 1400, "cp": 950, "mu": 10,
      "source": "Beispiel · synthetisch / Esempio sintetico", "alpha": [0.03, 0.04, 0.05, 0.06, 0.07, 0.07, 0.09]}
  },
  "walls": [
    {"id": "DEMO-01", "name": "Ziegel / Laterizio", "revision": 1, "source": "Beispiel · synthetisch / Esempio sintetico",
      "layers": ["A", "M", "Z", "I"], "mm": [10, 160, 175, 15], "r_db": [28, 34, 40, 47, 51, 55, 59],
      "r_source": "Beispiel · synthetisch / Esempio sintetico"},
    {"id": "DEMO-02", "name": "Stahlbeton / Calcestruzzo armato", "revision": 1,
      "source": "Beispiel · synthetisch / Esempio sintetico", "layers": ["A", "M", "B", "I"], "mm": [10, 160, 200, 15],
      "r_db": [31, 37, 43, 50, 54, 58, 62], "r_source": "Beispiel · synthetisch / Esempio sintetico"},
    {"id": "DEMO-03", "name": "Brettsperrholz / X-Lam", "revision": 1, "source": "Beispiel · synthetisch / Esempio sintetico",
      "layers": ["A", "H", "C", "I"], "mm": [10, 180, 140, 15], "r_db": null, "r_source": null}
  ]
}
)";

// Gives each case its own copy to change. It takes the short text above and not the shipped one,
// whose lists are spread over several lines and would not match the search texts.
std::string builtin() {
  return std::string(library_text);
}

// Includes the id because the material Z has the same name and stands earlier in the text; a
// search for the name alone would change the material and not the wall.
constexpr std::string_view demo01_walls = R"("id": "DEMO-01", "name": "Ziegel / Laterizio")";

// Ties the shipped text, the short text above and the loaded entries together, so a change to one
// of them has to be made in the others.
TEST(Library, BuiltinCopyHasTheThreeDemoWalls) {
  // The shipped text holds the same library, indented by two spaces with CR LF line ends.
  const std::string_view shipped = builtin_library_text();
  // The same number as in the compile-time check beside the built-in text; CRs are counted.
  EXPECT_EQ(shipped.size(), 3483u);
  EXPECT_NE(shipped.find("{\r\n  \"schema\": \"ORTVAL.library/1\",\r\n  \"hz\": [\r\n    63,\r\n"),
            std::string_view::npos);
  // Compares parsed values, so the different line breaks and indentation of the two texts do not
  // matter.
  EXPECT_EQ(grundlage::json::parse_value(shipped).value(),
            grundlage::json::parse_value(library_text).value());
  auto lib = builtin_library();
  // Must stop the test on failure: a built-in text that failed to load gives an empty list, and
  // the lines below index into it.
  ASSERT_EQ(lib.size(), 3u);
  EXPECT_EQ(lib[0].wall.id, "DEMO-01");
  EXPECT_EQ(lib[1].wall.id, "DEMO-02");
  EXPECT_EQ(lib[2].wall.id, "DEMO-03");
  EXPECT_FALSE(lib[2].wall.r_db);
  // Index 2 is the core layer, so this shows that the key "Z" was resolved to its material.
  EXPECT_EQ(lib[0].materials[2].name, "Ziegel / Laterizio");
  EXPECT_EQ(lib[1].materials[2].role, "REINFORCED_CONCRETE");
  ASSERT_TRUE(lib[0].materials[3].alpha);
  // The last of the seven values, which belongs to the 4000 Hz band. Exact comparison works
  // because the text and the literal both give the double nearest to 0.09.
  EXPECT_EQ((*lib[0].materials[3].alpha)[6], 0.09);
}

// Owns its text, since most texts are put together at run time.
struct Case {
  const char* name;
  std::string text;
  const char* message;  // null: accepted
};

// Swaps the content of the walls list for n small walls with the ids W0, W1 and so on. The ids
// must differ, or the case with 500 walls would fail as a duplicate. With n = 0 the list is left
// empty.
std::string walls_of(int n) {
  std::string text = builtin();
  // The search text is ten characters long, so adding 10 gives the position just after the opening
  // bracket. The last closing bracket in the text is the one that ends the walls list, so the text
  // from there on closes the document again.
  auto begin = text.find("\"walls\": [") + 10;
  auto end = text.rfind(']');
  std::string one = R"({"id": "W", "name": "n", "revision": 1, "source": "s", "layers": ["A", "M", "Z", "I"],
    "mm": [10, 160, 175, 15], "r_db": null, "r_source": null})";
  std::string list;
  for (int i = 0; i < n; ++i)
    list += (i ? "," : "") + replaced(one, "\"W\"", "\"W" + std::to_string(i) + "\"");
  return text.substr(0, begin) + list + text.substr(end);
}

// Besides the limits, the cases fix the order of the checks. In duplicate_id_first the second wall
// has a repeated id and thicknesses of 1, and the id must be reported. The material M is used by
// two walls, and its bad lambda is reported at the first. The faulty material X is accepted
// because no wall names it.
TEST(Library, ChecksAndTheirMessages) {
  const std::string t = builtin();
  // One name on each side of the limit; each "x" is one byte, so characters and bytes agree.
  const std::string name500(500, 'x'), name501(501, 'x');
  // The raw strings pass `\t` on as a JSON escape. The reader turns it into a real tab, and the
  // text check then refuses it, which is why name_with_tab expects the wall message and not a
  // reader error.
  const Case cases[] = {
      {"bands_in_other_order", replaced(t, "[63, 125,", "[125, 63,"), "Bibliothek / Libreria · Version, Hz"},
      {"negative_band", replaced(t, "[63, 125,", "[-63, 125,"), "Bibliothek / Libreria · Version, Hz"},
      {"schema", replaced(t, "ORTVAL.library/1", "ORTVAL.library/2"), "Bibliothek / Libreria · Version, Hz"},
      {"no_walls", walls_of(0), "Bibliothek / Libreria · Version, Hz"},
      {"500_walls", walls_of(500), nullptr},
      {"501_walls", walls_of(501), "Bibliothek / Libreria · Version, Hz"},
      {"duplicate_id_first",
       replaced(replaced(t, "\"DEMO-02\"", "\"DEMO-01\""), "[10, 160, 200, 15]", "[1, 1, 1, 1]"),
       "ID doppelt / duplicato DEMO-01"},
      {"missing_material",
       replaced(t, R"(["A", "M", "B", "I"])", R"(["A", "M", "Q", "I"])"),
       "Material / Materiale Q"},
      {"render_as_insulation",
       replaced(t, R"(["A", "M", "Z", "I"])", R"(["A", "A", "Z", "I"])"),
       "DEMO-01 · Schicht / Strato 2"},
      {"core_99_5", replaced(t, "[10, 160, 175, 15]", "[10, 160, 99.5, 15]"), "DEMO-01 · Schicht / Strato 3"},
      {"core_100", replaced(t, "[10, 160, 175, 15]", "[10, 160, 100, 15]"), nullptr},
      {"core_320", replaced(t, "[10, 160, 175, 15]", "[10, 160, 320, 15]"), nullptr},
      {"r_db_without_source",
       replaced(
           t,
           R"("r_db": [31, 37, 43, 50, 54, 58, 62], "r_source": "Beispiel · synthetisch / Esempio sintetico")",
           R"("r_db": [31, 37, 43, 50, 54, 58, 62], "r_source": null)"),
       "Bauteil oder Schalldämmung / Elemento o isolamento acustico"},
      {"name_500_bytes",
       replaced(t, demo01_walls, R"("id": "DEMO-01", "name": ")" + name500 + "\""),
       nullptr},
      {"name_501_bytes",
       replaced(t, demo01_walls, R"("id": "DEMO-01", "name": ")" + name501 + "\""),
       "Bauteil oder Schalldämmung / Elemento o isolamento acustico"},
      {"name_blank",
       replaced(t, demo01_walls, R"("id": "DEMO-01", "name": "   ")"),
       "Bauteil oder Schalldämmung / Elemento o isolamento acustico"},
      {"name_with_tab",
       replaced(t, demo01_walls, R"("id": "DEMO-01", "name": "a\tb")"),
       "Bauteil oder Schalldämmung / Elemento o isolamento acustico"},
      {"unused_faulty_material",
       replaced(t, R"("I": {)", R"("X": {"name": "", "role": "CLT", "lambda": -1, "rho": 0, "cp": 0, "mu": 0,
         "source": ""}, "I": {)"),
       nullptr},
      {"faulty_material_at_first_use",
       replaced(t, R"("lambda": 0.036)", R"("lambda": 0.00001)"),
       "DEMO-01 · Schicht / Strato 2"},
      {"alpha_above_one", replaced(t, "0.07, 0.09]", "0.07, 1.09]"), "DEMO-01 · Schicht / Strato 4"},
  };
  for (const Case& c : cases) {
    auto lib = parse_library(c.text);
    if (c.message) {
      // A result that succeeded has no error to read, so the test ends here and later cases do not
      // run.
      ASSERT_FALSE(lib) << c.name;
      EXPECT_EQ(lib.error().text, c.message) << c.name;
    } else {
      // The message is fetched on failure alone, because an accepted library has no error text.
      EXPECT_TRUE(lib) << c.name << ": " << (lib ? "" : lib.error().text);
    }
  }
}

// Here the JSON reader refuses the text before the library checks run: an extra key in a material,
// six bands and eight bands. Seven wrong bands would get past the reader and fail in
// parse_library.
TEST(Library, ReaderRefusesUndeclaredFieldsAndWrongLengths) {
  const std::string t = builtin();
  for (const std::string& text : {replaced(t, R"("mu": 18,)", R"("mu": 18, "extra": 1,)"),
                                  replaced(t, "[63, 125,", "[125,"),
                                  replaced(t, "4000]", "4000, 8000]")}) {
    auto lib = parse_library(text);
    ASSERT_FALSE(lib);
    // Reader errors carry a position with the word "line", which the library's own messages lack,
    // so this shows which stage refused the text.
    EXPECT_NE(lib.error().text.find("line"), std::string::npos) << lib.error().text;
  }
}

TEST(Library, FileLimitIsTwoMebibytes) {
  const ortval::test_files::TempFolder dir("ortval-bibliothek");
  std::string text = builtin();
  // Pads the valid library with spaces up to the wanted size. White space after the last brace is
  // allowed in JSON, so the size alone decides between the two files.
  auto write = [&](const char* name, std::size_t size) {
    std::string padded = text;
    padded.resize(size, ' ');
    ortval::test_files::write_new_file(dir / name, padded);
    return dir / name;
  };
  // The limit itself, 2097152 bytes, is still accepted; one byte more is refused.
  EXPECT_TRUE(read_library_file(write("exact.json", max_library_file_bytes)));
  auto big = read_library_file(write("big.json", max_library_file_bytes + 1));
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().text, "Max. 2 MiB");
  // The message is not compared, since for a missing file it comes from the file reader and not
  // from this library.
  EXPECT_FALSE(read_library_file(dir / "missing.json"));
}

// The study's inspector reads the library the user names; a named pipe there would hold it forever.
TEST(Library, PipeIsRefusedAtOnce) {
  const ortval::test_files::TempFolder dir("ortval-bibliothek");
  const auto pipe = dir / "rohr.json";
  // Nothing opens the pipe for writing, so a plain blocking open for reading would wait without
  // end.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The outer result tells whether the call came back without waiting, the inner one is what
  // read_library_file returned. Hence the two checks below, in this order.
  auto got = ortval::test_files::without_waiting(pipe, [&] { return read_library_file(pipe); });
  ASSERT_TRUE(got) << "waited on the pipe";
  ASSERT_FALSE(*got);
  // This is the file reader's own text, which read_library_file passes on because the reason has
  // nothing to do with size.
  EXPECT_EQ(got->error().text, "Keine reguläre Datei.");
}

}  // namespace
}  // namespace bibliothek
