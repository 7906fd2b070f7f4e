// Registers the built-in two-station example as the dialog does and prints, as JSON, the pose of the fit
// on the marks, the final pose, the marks, and the points both stations were registered on, for the
// oracle script.
#include <cstdio>

#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace {

void print_pose(const char* name, const duzurazoruz::passung::Rigid& r) {
  std::printf("\"%s\": {\"rotation\": [", name);
  for (int i = 0; i < 3; ++i)
    std::printf(
        "%s[%.17g, %.17g, %.17g]", i ? ", " : "", r.rotation[i][0], r.rotation[i][1], r.rotation[i][2]);
  std::printf("], \"offset\": [%.17g, %.17g, %.17g]}, ", r.offset[0], r.offset[1], r.offset[2]);
}

void print_points(const char* name, const ortval::laserscan::LoadedScan& scan) {
  std::printf("\"%s\": [", name);
  const auto& points = *scan.preview;
  for (std::size_t i = 0; i < points.size(); ++i)
    std::printf("%s[%.17g, %.17g, %.17g]", i ? ", " : "", points[i].x, points[i].y, points[i].z);
  std::printf("]");
}

}  // namespace

int main() {
  using namespace ortval::laserscan;
  auto ws = build_example_scans(nullptr);
  if (!ws) {
    std::printf("{\"error\": \"%s\"}\n", ws.error().text.c_str());
    return 0;
  }
  if (auto ok = register_scan_pair(*ws, nullptr); !ok) {
    std::printf("{\"error\": \"%s\"}\n", ok.error().text.c_str());
    return 0;
  }
  const auto& sweeps = ws->fit->sweeps;
  std::printf("{");
  print_pose("start", sweeps.front().pose);
  print_pose("final", sweeps.back().pose);
  std::printf("\"marks\": [");
  for (std::size_t i = 0; i < ws->marks.size(); ++i) {
    const auto& m = ws->marks[i];
    std::printf(
        "%s{\"id\": \"%s\", \"check\": %s, \"source\": [%.17g, %.17g, %.17g], \"target\": [%.17g, %.17g, "
        "%.17g]}",
        i ? ", " : "",
        m.id.c_str(),
        m.role == duzurazoruz::passung::Role::check ? "true" : "false",
        m.source[0],
        m.source[1],
        m.source[2],
        m.target[0],
        m.target[1],
        m.target[2]);
  }
  std::printf("], ");
  print_points("b", *ws->b);
  std::printf(", ");
  print_points("a", *ws->a);
  std::printf("}\n");
  return 0;
}
