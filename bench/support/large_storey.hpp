#pragma once
// The large storey of the editor benchmarks: walls 0.45 m long and 0.12 m thick on a grid of 200 columns,
// 0.5 m apart.
#include <cstdint>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval_bench {

inline ortval::app::Items large_storey(std::uint32_t count = 20000) {
  ortval::app::Items items;
  for (std::uint32_t i = 0; i < count; ++i) {
    ortval::app::Item w;
    w.id = i + 1;
    w.kind = ortval::gebaeude::Kind::wall;
    double x = double(i % 200) * 0.5, y = double(i / 200) * 0.5;
    w.a = {x, y};
    w.b = {x + 0.45, y};
    w.thick = 0.12;
    w.height = 3;
    items.push_back(w);
  }
  return items;
}

}  // namespace ortval_bench
