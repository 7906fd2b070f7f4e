#pragma once
// The rows of an image that are still being made in token order, so that a writer or a digest can take
// the first of them while the rest are made.
#include <cstddef>

#include "Grundlage/messages/message.hpp"

namespace ortval::modellkern::speicher {

class RowGate {
 public:
  virtual ~RowGate() = default;
  // Waits until the first `n` rows are made; the failure that stopped the making otherwise. Once all rows
  // are through, the image is complete and within its limits.
  virtual grundlage::Result<void> wait(std::size_t n) = 0;
};

}  // namespace ortval::modellkern::speicher
