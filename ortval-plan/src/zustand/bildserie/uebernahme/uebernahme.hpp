#pragma once
// A checked photo series taken into the project as one undoable change: the earlier version of the same
// capture replaced, the field book's image measures rebuilt from the series, the capture states of its
// originals installed, every series of the project checked again, then the commit path.
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/bildserie/depot/ablage.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::bildserie {

// The originals of a series stored beside the plan, ready to be installed with the series.
struct PreparedImport {
  std::optional<std::string> plan_path;  // the project file the import was prepared for
  LocalSelectionResult stored;
};

// The editor still has the project file and capture states the import was prepared for, and no assistant
// order or proposal is open.
grundlage::Result<void> check_project_state_unchanged(const app::EditorState& state,
                                                      const PreparedImport& import);

// The field book of `model` brought in line with its series before a commit: its image measures are those
// the reconstructions give, in the place the first of them held; a field book whose image measures were
// changed by hand is refused, and `model` is then unchanged.
grundlage::Result<void> update_image_measures(projekt::Book& model);

// `snapshot` is the project's series list as the caller saw it; it must still be the project's.
grundlage::Result<void> adopt_series(app::EditorState& state, const Images& snapshot, const Selection& series,
                                     const PreparedImport& import);

}  // namespace ortval::bildserie
