// The exchange OBJ file of a free-form reference mesh.
#include <charconv>
#include <cmath>
#include <limits>

#include "ortval-plan/src/gelaende/site.hpp"

namespace ortval::gelaende {
namespace {
using grundlage::fail;

constexpr std::string_view kHeader = "# ORTVAL-OBJ-1 ";

void append_number(std::string& out, double v) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, r.ptr);
}

std::string_view next_word(std::string_view& line) {
  std::size_t a = line.find_first_not_of(" \t");
  if (a == std::string_view::npos) {
    line = {};
    return {};
  }
  std::size_t b = line.find_first_of(" \t", a);
  std::string_view w = line.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a);
  line = b == std::string_view::npos ? std::string_view{} : line.substr(b);
  return w;
}

bool parse_double(std::string_view w, double& out) {
  if (!w.empty() && w[0] == '+') w.remove_prefix(1);
  auto r = std::from_chars(w.data(), w.data() + w.size(), out);
  return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(out);
}

// A face corner "i", "i/t", "i//n" or "i/t/n"; negative numbers count back from the last vertex.
bool parse_corner(std::string_view w, std::size_t vertices, std::size_t& out) {
  w = w.substr(0, w.find('/'));
  long long i = 0;
  auto r = std::from_chars(w.data(), w.data() + w.size(), i);
  if (r.ec != std::errc() || r.ptr != w.data() + w.size() || i == 0) return false;
  if (i > 0) {
    out = static_cast<std::size_t>(i - 1);
    return true;
  }
  unsigned long long back = 0ULL - static_cast<unsigned long long>(i);  // no overflow at the lowest value
  if (back > vertices) return false;
  out = vertices - static_cast<std::size_t>(back);
  return true;
}

}  // namespace

grundlage::Result<std::string> write_reference_obj(const Free& mesh) {
  if (auto ok = check_reference(mesh); !ok) return std::unexpected(ok.error());
  auto meta = grundlage::json::write(mesh.meta);
  if (!meta) return std::unexpected(meta.error());
  std::string out(kHeader);
  out += *meta;
  out += "\n# Local XYZ, right-handed, Z up. Keep Y forward and Z up in Blender.\no ORTVAL_reference\n";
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

grundlage::Result<Free> read_reference_obj(std::string_view text, std::string_view file_name,
                                           const std::optional<Meta>& existing) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Free mesh;
  std::optional<Meta> header;
  std::size_t line_no = 0;
  while (!text.empty()) {
    ++line_no;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    auto unusable = [&] { return fail("Ungültiger OBJ-Eintrag in Zeile " + std::to_string(line_no) + "."); };
    if (line.starts_with(kHeader)) {
      if (header) return fail("Mehrere ORTVAL-Kopfzeilen im OBJ.");
      auto meta = grundlage::json::read<Meta>(line.substr(kHeader.size()));
      if (!meta) return fail("Metadaten im OBJ sind ungültig.");
      header = std::move(*meta);
      continue;
    }
    std::string_view rest = line;
    std::string_view word = next_word(rest);
    if (word.empty() || word.starts_with('#')) continue;
    if (word == "v") {
      std::array<double, 3> v{};
      for (double& c : v)
        if (!parse_double(next_word(rest), c)) return unusable();
      std::string_view w = next_word(rest);  // an optional weight
      double weight;
      if ((!w.empty() && !parse_double(w, weight)) || !next_word(rest).empty()) return unusable();
      mesh.nodes.push_back(v);
    } else if (word == "f") {
      std::vector<std::size_t> corners;
      for (std::string_view w = next_word(rest); !w.empty(); w = next_word(rest)) {
        std::size_t i;
        if (!parse_corner(w, mesh.nodes.size(), i)) return unusable();
        corners.push_back(i);
      }
      if (corners.size() < 3) return unusable();
      // A polygon becomes a fan of triangles around its first corner.
      for (std::size_t k = 1; k + 1 < corners.size(); ++k)
        mesh.triangles.push_back({corners[0], corners[k], corners[k + 1]});
    } else if (word != "vn" && word != "vt" && word != "vp" && word != "o" && word != "g" && word != "s" &&
               word != "usemtl" && word != "mtllib") {
      return unusable();
    }
  }
  if (header) {
    if (auto ok = check_reference_meta(*header); !ok) return std::unexpected(ok.error());
    mesh.meta = std::move(*header);
  } else {
    mesh.meta = default_reference_meta(std::string(file_name));
  }
  if (existing) {
    if (existing->version == std::numeric_limits<std::uint32_t>::max())
      return fail("Ungültige Versionsnummer.");
    mesh.meta = Meta{existing->source, existing->unit, existing->version + 1, existing->matrix};
  }
  if (auto ok = check_reference(mesh); !ok) return std::unexpected(ok.error());
  return mesh;
}

}  // namespace ortval::gelaende
