#pragma once
// The two checks every user of the building bodies runs before relying on them: the record alone, then
// against the building model (storey references, each landing stair built and its headroom tested).
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::baukoerper {

grundlage::Result<void> check_volumes(const Volumes& volumes);

grundlage::Result<void> resolve_building_bodies(const Volumes& volumes, const projekt::Book& model);

}  // namespace ortval::baukoerper
