#pragma once
// The canonical text of a value in memory, for comparing small values in the tests.
#include <string>

#include "ortval-study/src/canonical/canonical.hpp"

namespace studie::store {

template <class T>
grundlage::Result<std::string> canonical_text(const T& v) {
  std::string out;
  auto ok = write_canonical(v, fingerprint_buffer, [&](std::string_view b) -> grundlage::Result<void> {
    out.append(b);
    return {};
  });
  if (!ok) return std::unexpected(ok.error());
  return out;
}

}  // namespace studie::store
