#pragma once
// The output data of the list tests: the defaults in one plan language (0 German, 1 Italian, 2 English,
// 3 French).
#include <cstddef>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"

namespace ortval::mengen {

inline ausgabe::Meta in(std::size_t lang) {
  ausgabe::Meta m;
  m.lang = lang;
  return m;
}

}  // namespace ortval::mengen
