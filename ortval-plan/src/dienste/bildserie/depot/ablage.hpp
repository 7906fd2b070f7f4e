#pragma once
// Chosen local originals taken into the project's media depot: each copied once into a work file, proven
// unchanged since its check, moved to its content-addressed name, and recorded as one capture state of its
// own. Contents already in the depot are only verified.
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"

namespace ortval::bildserie {

struct LocalSelectionResult {
  aufnahme::Media media;  // the old list, with the new capture state appended when anything was stored
  std::string depot;      // the depot folder beside the plan
  aufnahme::Media before;
};

// Blocking, for a worker thread; counts bytes on the flag. Originals committed before a failure stay in the
// depot, where a later call finds them.
grundlage::Result<LocalSelectionResult> store_local_selection(
    const std::string& plan_path, const aufnahme::Media& media,
    const std::vector<video::CheckedOriginal>& selection, const std::string& title,
    const grundlage::CancelFlag& cancel);

}  // namespace ortval::bildserie
