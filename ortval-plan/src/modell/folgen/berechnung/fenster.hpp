#pragma once
// The context a window's consequences rest on: the figures of the window and its wall and the window's
// construction-detail record, kept so that a later state can be checked against it.
#include <cstdint>
#include <optional>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::folgen {

struct WindowContext {
  std::uint32_t window{};
  std::optional<detail::Basis> figures;  // without the member items: a move along the wall keeps them
  std::optional<detail::Spec> detail;
};

WindowContext record_window_context(const gebaeude::Items& items, const projekt::Book& model,
                                    std::uint32_t window);
// True when the figures (beyond 0.01 mm or mm²) or the detail record derived again differ from the record.
bool window_context_changed(const WindowContext& recorded, const gebaeude::Items& items,
                            const projekt::Book& model);

}  // namespace ortval::folgen
