#pragma once
// Another project file taken as a reference plan: its building and the walls, windows and doors of each
// storey, nothing else of it. The file is verified like any project file before a byte of it is used.
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::modellkern::speicher {

struct ReferencePlan {
  std::optional<gebaeude::House> house;
  std::vector<std::vector<gebaeude::Item>> storeys;  // by storey index, each in token order
};

// Meant for a worker thread: opens its own read-only connection and honours the cancel flag while verifying.
grundlage::Result<ReferencePlan> read_reference_plan(const std::string& path,
                                                     const grundlage::CancelFlag& cancel);

}  // namespace ortval::modellkern::speicher
