#pragma once
// The wall-type change order: a reviewed build-up of one wall carried over to the wall's component type as
// a type draft, and the history note that saving such a draft leaves behind.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"

namespace ortval::typen::entwurf {

// A type draft for the wall's type (or a new one) whose build-up is the draft's, with the order attached;
// or the first refusal. Proves first that the detail itself could be adopted.
grundlage::Result<TypeDraft> type_draft_from_detail(const detail::DetailDraft& order,
                                                    const gebaeude::Items& items, const projekt::Book& model);

// For a draft with an open order: checks the order against the draft once more and appends its history
// note (type, source wall, the walls sharing the build-up) to `result`. Nothing for a draft without one.
grundlage::Result<void> record_order_provenance(const TypeDraft& draft, const gebaeude::Items& items,
                                                const projekt::Book& model, projekt::Book& result);

// "KI-Vorschlag · W-07" or "Manueller Entwurf · W-07" (the order's wall), with " · korrigiert" once the
// type's build-up left the proposal or the order was corrected in the detail.
std::string order_title(const TypeDraft& draft);

}  // namespace ortval::typen::entwurf
