/*
 * Writes a reference mesh as OBJ text with a metadata header and reads such text, or an OBJ
 * without that header, back into a mesh. The reader goes line by line, collects vertices, resolves
 * faces against the vertices read so far, cuts larger faces into triangles and settles the
 * metadata last. Writing starts and reading ends with validate_free, so both directions hold a
 * mesh to the same rules. Size limits are tested during reading, which stops an oversized file
 * early.
 */
#include "ortval-plan/src/modell/gelaende/obj/obj.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ortval-plan/src/modell/platte/triangulate.hpp"

namespace ortval::gelaende {
namespace {
using grundlage::fail;

// The closing blank is part of the match. Lines are trimmed first, so a header with nothing behind
// it counts as an ordinary comment.
constexpr std::string_view kHeader = "# ORTVAL-OBJ-1 ";

void append_number(std::string& out, double v) {
  // The longest fixed form of a double needs well under 400 characters, so the result code is not
  // checked. to_chars picks the shortest digits that read back as the same double, without
  // exponent and independent of the locale.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, r.ptr);
}

constexpr std::size_t kMaxNodes = 25000;
constexpr std::size_t kMaxTriangles = 50000;
// Counts the bytes of a trimmed line; the header line is exempt.
constexpr std::size_t kMaxLine = 64000;
constexpr std::size_t kMaxCorners = 128;

// The carriage return counts as blank, so files with Windows line ends read the same. The line
// feed is missing because the reader splits on it.
bool is_blank_byte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank_byte(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank_byte(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the word off the front of `line`, so repeated calls walk through it. An empty word means
// that nothing is left.
std::string_view next_word(std::string_view& line) {
  std::size_t a = 0;
  while (a < line.size() && is_blank_byte(line[a])) ++a;
  std::size_t b = a;
  while (b < line.size() && !is_blank_byte(line[b])) ++b;
  std::string_view w = line.substr(a, b - a);
  line.remove_prefix(b);
  return w;
}

bool parse_double(std::string_view w, double& out) {
  // from_chars accepts no leading plus, so it is removed here. The sign test keeps "+-5" from
  // being read as -5.
  if (w.starts_with('+')) {
    w.remove_prefix(1);
    if (w.empty() || w[0] == '+' || w[0] == '-') return false;
  }
  auto r = std::from_chars(w.data(), w.data() + w.size(), out);
  // The whole word must be used up, so "1.5x" fails, as does the empty word of a missing
  // coordinate. from_chars also reads "inf" and "nan", which the last test refuses.
  return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(out);
}

// A face corner "k", "k/t", "k//n" or "k/t/n" with an optional sign; it names a vertex already read, a
// negative number counting back from the last one.
bool parse_corner(std::string_view w, std::size_t vertices, std::size_t& out) {
  // Only the vertex number counts; texture and normal numbers are cut off unread.
  w = w.substr(0, w.find('/'));
  const bool negative = w.starts_with('-');
  if (negative || w.starts_with('+')) w.remove_prefix(1);
  if (w.empty() || w[0] < '0' || w[0] > '9') return false;
  unsigned long long k = 0;
  auto r = std::from_chars(w.data(), w.data() + w.size(), k);
  // With k between 1 and `vertices`, neither subtraction below can wrap. After 8 vertices, "8" and
  // "-1" both give index 7, and "-8" gives 0.
  if (r.ec != std::errc() || r.ptr != w.data() + w.size() || k == 0 || k > vertices) return false;
  out = negative ? vertices - static_cast<std::size_t>(k) : static_cast<std::size_t>(k - 1);
  return true;
}

using platte::Pt;

// Twice the signed area of the closed ring.
double shoelace(const std::vector<Pt>& ring) {
  // Positive for a counterclockwise ring: the square (0,0), (2,0), (2,2), (0,2) gives 8.
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Pt a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += a.x * b.y - a.y * b.x;
  }
  return sum;
}

// The face's corners on the coordinate plane xy, yz or zx where they span the largest area; a later plane
// wins a tie.
std::vector<Pt> choose_face_plane(const std::vector<std::array<double, 3>>& corners) {
  std::vector<Pt> best;
  // Starts below zero so that even a face without area gets a ring.
  double best_area = -1;
  for (int plane = 0; plane < 3; ++plane) {
    std::vector<Pt> ring;
    ring.reserve(corners.size());
    // The pairs are (x,y), (y,z) and (z,x). An upright wall has no area in the first but shows up
    // in one of the others.
    for (const auto& c : corners) ring.push_back({c[plane], c[(plane + 1) % 3]});
    const double area = std::abs(shoelace(ring));
    if (area >= best_area) {
      best_area = area;
      best = std::move(ring);
    }
  }
  return best;
}

// A face of 4 to 128 corners as triangles that keep the face's winding, or nothing when its best
// projection is no simple outline or does not cut into triangles. The triangles' corners are found among
// the ring's by their exact coordinates: a simple ring holds no point twice.
std::optional<std::vector<std::array<std::size_t, 3>>> cut_face(const Free& mesh,
                                                                const std::vector<std::size_t>& corners) {
  std::vector<std::array<double, 3>> points;
  points.reserve(corners.size());
  for (std::size_t c : corners) points.push_back(mesh.nodes[c]);
  // The ring keeps the order of `corners`, so position i in one belongs to position i in the
  // other; corner_of relies on this.
  const std::vector<Pt> ring = choose_face_plane(points);
  // Empty when the ring fails the outline check or the ear clipping.
  const std::vector<platte::Triangle> cut = platte::triangulate_polygon(ring);
  if (cut.empty()) return std::nullopt;
  const auto corner_of = [&](Pt p) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < ring.size(); ++i)
      if (ring[i].x == p.x && ring[i].y == p.y) return corners[i];
    return std::nullopt;
  };
  const bool ring_positive = shoelace(ring) > 0;
  std::vector<std::array<std::size_t, 3>> out;
  out.reserve(cut.size());
  for (const platte::Triangle& t : cut) {
    const auto c1 = corner_of(t.a), c2 = corner_of(t.b), c3 = corner_of(t.c);
    if (!c1 || !c2 || !c3) return std::nullopt;
    // The sign tells which way the cut triangle turns. Where it differs from the ring, the last
    // two corners are swapped, so a clockwise face yields clockwise triangles.
    const double turn = (t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x);
    if ((turn > 0) != ring_positive)
      out.push_back({*c1, *c3, *c2});
    else
      out.push_back({*c1, *c2, *c3});
  }
  return out;
}

}  // namespace

grundlage::Result<std::string> write_free_obj(const Free& mesh) {
  if (auto ok = validate_free(mesh); !ok) return std::unexpected(ok.error());
  // The metadata has to stay on the header's line, as the reader takes the text up to the line
  // feed as one record.
  auto meta = grundlage::json::write(mesh.meta);
  if (!meta) return std::unexpected(meta.error());
  std::string out(kHeader);
  out += *meta;
  out += "\n# Local XYZ, right-handed, Z up. Keep Y forward and Z up in Blender.\no ORTVAL_reference\n";
  // Vertices go before the faces, because the reader accepts only corners that name a vertex
  // already read. OBJ counts from 1, hence the +1 on each corner below.
  for (const auto& v : mesh.nodes) {
    out += 'v';
    for (double c : v) {
      out += ' ';
      append_number(out, c);
    }
    out += '\n';
  }
  for (const auto& t : mesh.triangles)
    out += "f " + std::to_string(t[0] + 1) + " " + std::to_string(t[1] + 1) + " " + std::to_string(t[2] + 1) +
           "\n";
  return out;
}

namespace {
std::unexpected<grundlage::Message> obj_line_error(std::size_t line) {
  return fail("Ungültiger OBJ-Eintrag in Zeile " + std::to_string(line) + ".");
}
}  // namespace

// Metadata of `existing` wins over the header, and the header over the file name. A header is
// still parsed and checked when `existing` replaces it.
grundlage::Result<Free> read_free_obj(std::string_view text, std::string_view file_name,
                                      const std::optional<Meta>& existing) {
  while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Free mesh;
  std::optional<Meta> header;
  std::size_t line_no = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number in a message matches the line in an editor.
    ++line_no;
    const std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Must come before the comment is cut off, since the header itself starts with '#' and its
    // JSON may contain one.
    if (line.starts_with(kHeader)) {
      if (header) return fail("Mehrere ORTVAL-Kopfzeilen im OBJ.");
      auto meta = grundlage::json::read<Meta>(line.substr(kHeader.size()));
      if (!meta) return fail("Metadaten im OBJ sind ungültig.");
      if (auto ok = check_free_meta(*meta); !ok) return std::unexpected(ok.error());
      header = std::move(*meta);
      continue;
    }
    if (line.size() > kMaxLine) return fail("Ein OBJ-Eintrag ist zu lang.");
    std::string_view rest = line.substr(0, line.find('#'));
    const std::string_view word = next_word(rest);
    if (word.empty()) continue;
    if (word == "v") {
      std::array<double, 3> v{};
      // A line with fewer than three coordinates fails here, because the missing word is empty.
      for (double& c : v)
        if (!parse_double(next_word(rest), c)) return obj_line_error(line_no);
      mesh.nodes.push_back(v);  // a weight or colour values behind the point do not count
    } else if (word == "f") {
      std::vector<std::size_t> corners;
      for (std::string_view w = next_word(rest); !w.empty(); w = next_word(rest)) {
        std::size_t i;
        // The count is tested before the corner is added, so the 129th corner makes the line
        // invalid.
        if (corners.size() == kMaxCorners || !parse_corner(w, mesh.nodes.size(), i))
          return obj_line_error(line_no);
        corners.push_back(i);
      }
      if (corners.size() < 3) return obj_line_error(line_no);
      if (corners.size() == 3) {
        mesh.triangles.push_back({corners[0], corners[1], corners[2]});
      } else {
        // One face that cannot be cut rejects the whole file, rather than leaving a hole in the
        // mesh.
        auto cut = cut_face(mesh, corners);
        if (!cut) return obj_line_error(line_no);
        for (const auto& t : *cut) mesh.triangles.push_back({t[0], t[1], t[2]});
      }
    } else if (word == "l" || word == "p" || word == "curv" || word == "curv2" || word == "surf") {
      return fail("Zeile " + std::to_string(line_no) +
                  " enthält Kurven, Linien oder Punkte. In Blender nur Flächen des ausgewählten Netzes "
                  "exportieren.");
    }  // every other statement (o, g, s, vn, vt, usemtl, mtllib, …) carries nothing for the reference
    // Tested after each statement, so the lists pass the limit by no more than one line's
    // additions.
    if (mesh.nodes.size() > kMaxNodes || mesh.triangles.size() > kMaxTriangles)
      return fail("Das Netz ist zu groß.");
  }
  mesh.meta = header ? std::move(*header) : new_free_meta(std::string(file_name));
  if (existing) {
    // Adding 1 to the largest version would wrap to 0.
    if (existing->version == std::numeric_limits<std::uint32_t>::max())
      return fail("Ungültige Versionsnummer.");
    mesh.meta = Meta{existing->source, existing->unit, existing->version + 1, existing->matrix};
  }
  if (auto ok = validate_free(mesh); !ok) return std::unexpected(ok.error());
  return mesh;
}

}  // namespace ortval::gelaende
