/*
 * Turns JSON library text into a list of checked wall entries, or into the first message that says
 * why it could not. The built-in text and the bytes of a file take the same path: parse_library
 * reads the JSON and checks the library as a whole, then resolve_library_entries joins each wall
 * with its materials and passes it to check_library_wall. One faulty wall refuses the whole
 * library, so a caller gets no partial list. Material values are checked through the walls that
 * use them, so a faulty material that no wall names does not stop loading.
 */
#include "Bibliothek/src/library.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace bibliothek {
namespace {

// The text as it ships: two-space indentation, CR LF line ends, no line end after the last brace.
constexpr std::string_view builtin_lines = R"({
  "schema": "ORTVAL.library/1",
  "hz": [
    63,
    125,
    250,
    500,
    1000,
    2000,
    4000
  ],
  "materials": {
    "A": {
      "name": "Außenputz / Intonaco esterno",
      "role": "EXTERIOR_RENDER",
      "lambda": 0.8,
      "rho": 1700,
      "cp": 850,
      "mu": 18,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "alpha": null
    },
    "M": {
      "name": "Mineralwolle / Lana minerale",
      "role": "MINERAL_WOOL",
      "lambda": 0.036,
      "rho": 65,
      "cp": 840,
      "mu": 1,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "alpha": null
    },
    "H": {
      "name": "Holzfaser / Fibra di legno",
      "role": "WOOD_FIBRE",
      "lambda": 0.042,
      "rho": 150,
      "cp": 2100,
      "mu": 3,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "alpha": null
    },
    "Z": {
      "name": "Ziegel / Laterizio",
      "role": "MASONRY",
      "lambda": 0.42,
      "rho": 1100,
      "cp": 900,
      "mu": 10,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "alpha": null
    },
    "B": {
      "name": "Stahlbeton / Calcestruzzo armato",
      "role": "REINFORCED_CONCRETE",
      "lambda": 2.2,
      "rho": 2400,
      "cp": 1000,
      "mu": 90,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "alpha": null
    },
    "C": {
      "name": "Brettsperrholz / X-Lam",
      "role": "CLT",
      "lambda": 0.13,
      "rho": 480,
      "cp": 1600,
      "mu": 45,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "alpha": null
    },
    "I": {
      "name": "Innenputz / Intonaco interno",
      "role": "INTERIOR_PLASTER",
      "lambda": 0.7,
      "rho": 1400,
      "cp": 950,
      "mu": 10,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "alpha": [
        0.03,
        0.04,
        0.05,
        0.06,
        0.07,
        0.07,
        0.09
      ]
    }
  },
  "walls": [
    {
      "id": "DEMO-01",
      "name": "Ziegel / Laterizio",
      "revision": 1,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "layers": [
        "A",
        "M",
        "Z",
        "I"
      ],
      "mm": [
        10,
        160,
        175,
        15
      ],
      "r_db": [
        28,
        34,
        40,
        47,
        51,
        55,
        59
      ],
      "r_source": "Beispiel · synthetisch / Esempio sintetico"
    },
    {
      "id": "DEMO-02",
      "name": "Stahlbeton / Calcestruzzo armato",
      "revision": 1,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "layers": [
        "A",
        "M",
        "B",
        "I"
      ],
      "mm": [
        10,
        160,
        200,
        15
      ],
      "r_db": [
        31,
        37,
        43,
        50,
        54,
        58,
        62
      ],
      "r_source": "Beispiel · synthetisch / Esempio sintetico"
    },
    {
      "id": "DEMO-03",
      "name": "Brettsperrholz / X-Lam",
      "revision": 1,
      "source": "Beispiel · synthetisch / Esempio sintetico",
      "layers": [
        "A",
        "H",
        "C",
        "I"
      ],
      "mm": [
        10,
        180,
        140,
        15
      ],
      "r_db": null,
      "r_source": null
    }
  ]
})";

// The array is sized in advance as the text length plus one CR for each line feed, so the loop
// fills it to the last byte. Both steps run at compile time; a size that was too small would stop
// the build.
constexpr auto builtin_bytes = [] {
  std::array<char, builtin_lines.size() + std::ranges::count(builtin_lines, '\n')> out{};
  std::size_t at = 0;
  for (char c : builtin_lines) {
    if (c == '\n') out[at++] = '\r';
    out[at++] = c;
  }
  return out;
}();
// Views the constant array above, which lives as long as the program. The array has no closing
// zero byte, so the length has to travel with the pointer.
constexpr std::string_view builtin_text(builtin_bytes.data(), builtin_bytes.size());
// Pins the length in bytes with the CRs counted. An edit of the text that changes its length has
// to change this number and the same one in the tests.
static_assert(builtin_text.size() == 3483);

// Compared as a whole with the library's `hz`, so the order counts: 125 before 63 is refused
// although all seven bands are there.
constexpr std::array<std::int32_t, 7> bands_hz = {63, 125, 250, 500, 1000, 2000, 4000};
// Shared by all faults of the wall itself, so the message does not tell which field was wrong.
// Layer faults get a message with the layer number instead.
constexpr std::string_view wall_message = "Bauteil oder Schalldämmung / Elemento o isolamento acustico";

// Both limits belong to the range. A NaN fails both comparisons and so counts as outside.
bool in(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

// The layer counts from 0 at the outside. The default branch stands for layer 3, as the callers
// pass 0 to 3.
bool role_fits(std::size_t layer, std::string_view role) {
  switch (layer) {
    case 0:
      return role == "EXTERIOR_RENDER";
    case 1:
      return role == "MINERAL_WOOL" || role == "WOOD_FIBRE";
    case 2:
      return role == "MASONRY" || role == "REINFORCED_CONCRETE" || role == "CLT";
    default:
      return role == "INTERIOR_PLASTER";
  }
}

// Limits in mm for each layer, ends included: a core of 100 or 320 passes, one of 99.5 does not.
// The layer indexes the arrays directly and must be 0 to 3.
bool thickness_fits(std::size_t layer, float mm) {
  static constexpr float lo[4] = {5, 40, 100, 5}, hi[4] = {35, 260, 320, 35};
  return mm >= lo[layer] && mm <= hi[layer];
}

// Answers yes or no for one layer; check_library_wall adds the wall's id and the layer number. The
// layer key is held to the text rules too, so a blank key is refused even if a material is stored
// under it.
bool layer_fits(const Entry& e, std::size_t n) {
  const Material& m = e.materials[n];
  if (!role_fits(n, m.role) || !thickness_fits(n, e.wall.mm[n]) || !is_library_text(e.wall.layers[n]) ||
      !is_library_text(m.name) || !is_library_text(m.source))
    return false;
  // The lower limits lie above zero, so zero and negative values fail. A lambda of 0.00001 is
  // refused because it is below 0.0001.
  if (!in(m.lambda, 0.0001, 500) || !in(m.rho, 0.1, 50000) || !in(m.cp, 0.1, 100000) ||
      !in(m.mu, 0.01, 10000000))
    return false;
  // A material without absorption values passes; when given, each of the seven must lie between 0
  // and 1.
  if (m.alpha)
    for (double a : *m.alpha)
      if (!in(a, 0, 1)) return false;
  return true;
}

}  // namespace

// The length is counted in bytes, so a letter such as "ü" uses two of the 500. Validity is tested
// before the loop, which relies on decoding to move forward. Empty text never enters the loop and
// is refused as blank.
bool is_library_text(std::string_view text) {
  if (text.size() > 500 || !grundlage::text::valid_utf8(text)) return false;
  bool blank = true;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    pos += grundlage::text::decode_utf8(text, pos, cp);
    // Tabs and line breaks fall into the first range, so they are refused even between letters.
    if (cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F)) return false;
    if (!grundlage::text::is_white_space(cp)) blank = false;
  }
  return !blank;
}

// Checks the wall's own fields before the layers, so a wall with both kinds of fault reports the
// wall message. The sound values and their source must be given together or both left out.
grundlage::Result<void> check_library_wall(const Entry& e) {
  const Wall& w = e.wall;
  bool wall_ok = is_library_text(w.id) && is_library_text(w.name) && is_library_text(w.source) &&
                 w.revision != 0 && w.r_db.has_value() == w.r_source.has_value() &&
                 (!w.r_source || is_library_text(*w.r_source));
  if (wall_ok && w.r_db)
    for (double r : *w.r_db)
      if (!in(r, -20, 150)) wall_ok = false;
  if (!wall_ok) return grundlage::fail(std::string(wall_message));
  // Layers are numbered from 1 in the message: a fault at n = 1, the insulation, is reported as
  // layer 2. The id can be used here because it has passed the text check.
  for (std::size_t n = 0; n < 4; ++n)
    if (!layer_fits(e, n)) return grundlage::fail(w.id + " · Schicht / Strato " + std::to_string(n + 1));
  return {};
}

// Errors of the JSON reader are passed on unchanged, with their line and column.
grundlage::Result<std::vector<Entry>> parse_library(std::string_view text) {
  auto lib = grundlage::json::read<Library>(text);
  if (!lib) return std::unexpected(lib.error());
  if (lib->schema != "ORTVAL.library/1" || lib->hz != bands_hz || lib->walls.empty() ||
      lib->walls.size() > 500)
    return grundlage::fail("Bibliothek / Libreria · Version, Hz");
  return resolve_library_entries(std::move(*lib));
}

// Takes the library by value so that its walls can be moved out. Materials are copied, since
// several walls may name the same one.
grundlage::Result<std::vector<Entry>> resolve_library_entries(Library library) {
  std::vector<Entry> out;
  out.reserve(library.walls.size());
  std::set<std::string> seen;
  for (Wall& wall : library.walls) {
    // The id is tested before the wall's materials and values, so a repeated id is reported even
    // if the second wall has other faults.
    if (!seen.insert(wall.id).second) return grundlage::fail("ID doppelt / duplicato " + wall.id);
    Entry entry;
    for (std::size_t n = 0; n < 4; ++n) {
      auto m = library.materials.find(wall.layers[n]);
      if (m == library.materials.end()) return grundlage::fail("Material / Materiale " + wall.layers[n]);
      entry.materials[n] = m->second;
    }
    // The wall is moved after its layer keys have been looked up; from here on only the entry is
    // read.
    entry.wall = std::move(wall);
    if (auto ok = check_library_wall(entry); !ok) return std::unexpected(ok.error());
    out.push_back(std::move(entry));
  }
  return out;
}

std::string_view builtin_library_text() {
  return builtin_text;
}

// A failed parse gives an empty list without a message, so callers that need the reason have to
// call parse_library.
std::vector<Entry> builtin_library() {
  auto lib = parse_library(builtin_text);
  return lib ? std::move(*lib) : std::vector<Entry>{};
}

grundlage::Result<std::vector<Entry>> read_library_file(const std::filesystem::path& path) {
  using Reason = plattform::ReadFailure::Reason;
  auto bytes =
      plattform::read_regular_file(path.string(), max_library_file_bytes, plattform::LastLink::followed);
  if (!bytes) {
    // A file found too large and one that grew while being read give the same size message; other
    // failures keep the text of the file reader.
    const auto why = bytes.error().reason;
    return grundlage::fail(why == Reason::too_large || why == Reason::grew ? std::string("Max. 2 MiB")
                                                                           : bytes.error().text);
  }
  return parse_library(*bytes);
}

}  // namespace bibliothek
