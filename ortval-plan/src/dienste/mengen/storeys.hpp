#pragma once
// The storeys of the lists, each worked on by itself: a storey's rows depend on its own item list alone, so
// the storeys of a large house are evaluated side by side and their results joined in storey order, which
// gives exactly what one walk from the bottom up gives.
#include <cstddef>
#include <vector>

#include <tbb/parallel_for.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::mengen {

// The item list of storey n as the lists read it: the working list for the active storey, else the
// storey's own; the working list alone without a house.
inline const gebaeude::Items& storey_list(const projekt::Book& model, const gebaeude::Items& working,
                                          std::size_t n) {
  return model.house ? *gebaeude::storey_items_of(*model.house, working, n) : working;
}

inline std::size_t list_storeys(const projekt::Book& model) {
  return model.house ? model.house->levels.size() : 1;
}

// One result per storey, f(n, items) run for every storey, possibly on several threads at once; f reads the
// model and writes nothing but its own result.
template <class Result, class F>
std::vector<Result> per_storey(const projekt::Book& model, const gebaeude::Items& working, F&& f) {
  std::vector<Result> out(list_storeys(model));
  tbb::parallel_for(
      std::size_t{0}, out.size(), [&](std::size_t n) { out[n] = f(n, storey_list(model, working, n)); });
  return out;
}

}  // namespace ortval::mengen
