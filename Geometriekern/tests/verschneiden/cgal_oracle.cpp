// Exact Boolean oracle: reads lines "op prism prism" (see prism_pairs.hpp) and writes per line
// "ok volume closed components" or "fail".
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Geometriekern/tests/verschneiden/cgal_prism.hpp"

namespace {

cgal_oracle::Mesh read_prism(std::istringstream& in) {
  std::size_t n = 0;
  in >> n;
  std::vector<cgal_oracle::PlanPoint> ring(n);
  for (auto& p : ring) in >> p.x >> p.y;
  double base = 0, height = 0, ox = 0, oy = 0;
  in >> base >> height >> ox >> oy;
  return cgal_oracle::prism_mesh(ring, base, height, ox, oy);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ifstream in(argv[1]);
  std::ofstream out(argv[2]);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream ls(line);
    int op = 0;
    ls >> op;
    auto a = read_prism(ls);
    auto b = read_prism(ls);
    const auto r = cgal_oracle::boolean(std::move(a), std::move(b), op);
    if (!r.ok) {
      out << "fail\n";
      continue;
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "ok %.17g %d %zu\n", r.volume, int(r.closed), r.components);
    out << buf;
  }
  return 0;
}
