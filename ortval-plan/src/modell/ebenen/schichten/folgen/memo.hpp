#pragma once
// The inspector's consequences caption for one item, remembered until the model changes.
#include <cstdint>

namespace ortval::schichten {

struct ConsequenceMemo {
  std::int32_t id{};
  std::uint8_t state{2};  // 2 empty, 0 no consequences, 1 consequences to check
};

}  // namespace ortval::schichten
