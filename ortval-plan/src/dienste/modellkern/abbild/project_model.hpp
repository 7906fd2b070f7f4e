#pragma once
// A project document in JSON turned into the model with its identities, and the checks every loaded or
// decoded model passes.
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::modellkern::abbild {

struct LoadedModel {
  gebaeude::Items items;
  projekt::Book model;
  bool older_format{};
};
grundlage::Result<LoadedModel> load_project_model(std::string_view text);

grundlage::Result<void> check_loaded_model(const gebaeude::Items& items, const projekt::Book& model);
// The project data and that of every plan state: what a save writes must pass it, since a load refuses it.
grundlage::Result<void> check_project_data(const projekt::Book& model);
grundlage::Result<void> check_derived_parts(const gebaeude::Items& items, const projekt::Book& model);
// check_loaded_model, then check_derived_parts, with the same verdict and message, for a model that passed
// both and has since changed only in values of working items (ids, kinds, hosts and order kept): the
// storeys it did not touch are not walked again.
grundlage::Result<void> check_changed_items(const gebaeude::Items& items, const projekt::Book& model);
// Rebuilds the identities map from element entries after the checks.
grundlage::Result<void> apply_identities(const gebaeude::Items& items, projekt::Book& model,
                                         const std::vector<identitaet::Entry>& entries);
// All four coordinates within ±300005 m and the points at least 5 cm apart.
bool section_line_valid(const gebaeude::Axis& line);

}  // namespace ortval::modellkern::abbild
