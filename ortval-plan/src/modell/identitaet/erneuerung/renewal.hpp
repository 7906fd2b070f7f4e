#pragma once
// The identities of a model about to replace another, kept current on every path that installs a whole
// model: the edit tools' commit, the store's model transactions, the sample building and the test runs.
#include <cstdint>
#include <set>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"

namespace ortval::identitaet {

// The new model's identities after a change from the old pair: unchanged slots keep their tokens, new or
// reclassified ones get generated tokens, vanished ones lose theirs. Moves and resizes that keep every id
// and kind only copy the old map.
void update_identity_tokens(const std::vector<gebaeude::Item>& old_items, const projekt::Book& old_model,
                            const std::vector<gebaeude::Item>& new_items, projekt::Book& new_model);

// For a change that created the items new_ids (a transform's copies and split pieces): refused while the
// project has no identifier, since the tokens of the new items belong to it; otherwise a new item still
// without a token gets one, tokens already given stay, and the map is checked like check_item_identities.
grundlage::Result<void> update_item_identities(const std::vector<gebaeude::Item>& items, projekt::Book& model,
                                               const std::set<std::uint32_t>& new_ids);

// For a change that creates no items: the model's identities still fit its slots with this item list (every
// mapped slot exists, every token is valid and used once). The first failure is the message.
grundlage::Result<void> check_item_identities(const std::vector<gebaeude::Item>& items,
                                              const projekt::Book& model);

}  // namespace ortval::identitaet
