/*
 * Carries identity tokens from one model state to the next and checks that they match its slots.
 * The slots come from the outline of a model together with its item list, so both must belong to
 * the same state. update_identity_tokens sets the whole map by comparing two states, whereas
 * update_item_identities only adds tokens for the named items and then runs check_item_identities.
 */
#include "ortval-plan/src/modell/identitaet/erneuerung/renewal.hpp"

#include <string>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"

namespace ortval::identitaet {
namespace {

bool same_outline(const ModelOutline& a, const ModelOutline& b) {
  if (a.house != b.house || a.floor_finish != b.floor_finish || a.stairs != b.stairs ||
      a.items.size() != b.items.size())
    return false;
  // Compared position by position, so the same items in another order count as a change and go
  // through the renewal.
  for (std::size_t i = 0; i < a.items.size(); ++i)
    if (a.items[i].id != b.items[i].id || a.items[i].kind != b.items[i].kind) return false;
  return true;
}

}  // namespace

void update_identity_tokens(const std::vector<gebaeude::Item>& old_items, const projekt::Book& old_model,
                            const std::vector<gebaeude::Item>& new_items, projekt::Book& new_model) {
  const auto before = projekt::model_outline(old_model, old_items);
  const auto after = projekt::model_outline(new_model, new_items);
  if (same_outline(before, after)) {
    new_model.identities = old_model.identities;
    return;
  }
  new_model.identities = renew_identity_map(
      old_model.identities, list_model_element_keys(before), list_model_element_keys(after));
}

grundlage::Result<void> check_item_identities(const std::vector<gebaeude::Item>& items,
                                              const projekt::Book& model) {
  const ElementKeys slots = list_model_element_keys(projekt::model_outline(model, items));
  std::vector<Entry> entries = projekt::identity_entries(model, items);
  // A mapped slot the model no longer has goes in as well, so the map check names it instead of it
  // vanishing silently.
  for (const auto& [slot, token] : model.identities)
    if (!slots.contains(slot)) entries.push_back({slot, "", token});
  // Only the verdict is used: the map built here is dropped and the model keeps its own.
  auto checked = build_identity_map(entries, slots);
  if (!checked) return std::unexpected(checked.error());
  return {};
}

grundlage::Result<void> update_item_identities(const std::vector<gebaeude::Item>& items, projekt::Book& model,
                                               const std::set<std::uint32_t>& new_ids) {
  if (model.meta.uid.empty()) return grundlage::fail("Die Projektkennung fehlt.");
  // Tokens given earlier in the same change stay: the room book may already be keyed by them.
  for (std::uint32_t id : new_ids)
    if (std::string key = "item/" + std::to_string(id); !model.identities.contains(key))
      model.identities.emplace(std::move(key), new_identity_token());
  // Each new item now has a token under its key, such as item/12 for id 12. They are in the model
  // before the check, so they remain there when it returns an error.
  return check_item_identities(items, model);
}

}  // namespace ortval::identitaet
