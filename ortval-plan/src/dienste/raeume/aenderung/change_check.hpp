#pragma once
// The check every committed model change passes before it is installed: the dependent sections of the new
// model that may have become inconsistent, each examined only where the change could have affected it.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::raeume {

// Old and new items are the active storey's working lists; the new model is returned once it has passed,
// else the first failure's message.
grundlage::Result<projekt::Book> check_model_change(const gebaeude::Items& old_items,
                                                    const projekt::Book& old_model,
                                                    const gebaeude::Items& new_items,
                                                    projekt::Book new_model);

}  // namespace ortval::raeume
