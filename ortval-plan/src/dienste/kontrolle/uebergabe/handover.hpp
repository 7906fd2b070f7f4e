#pragma once
// What the handover and conversion stages of the scripted runs hand to their writers: the plan book issued
// with its issue folder's files, and the files of the phase comparison against the frozen existing state.
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/phasen/ausgabe/ausgabe.hpp"

namespace ortval::kontrolle {

struct IssuedPlanBook {
  planbuch::Sheets sheets;                   // the model's plan book with the new register entry
  std::vector<planbuch::PackageFile> files;  // the new issue folder's files
};

// Issues the model's plan book for `items` (the active storey's working list); reads only, the caller
// installs the sheets. A refusal of the issue is handed back unchanged.
grundlage::Result<IssuedPlanBook> issue_plan_book(const projekt::Book& model, const gebaeude::Items& items);

// The frozen existing state compared with the components of every storey (the active one from `items`),
// as the phase comparison's files.
std::vector<phasen::OutputFile> phase_comparison_files(const gebaeude::Items& items,
                                                       const projekt::Book& model);

}  // namespace ortval::kontrolle
