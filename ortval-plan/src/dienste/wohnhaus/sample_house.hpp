#pragma once
// The sample project "Wohnhaus mit Anbau": basement, the example plan as the ground floor with a new
// extension, and an upper floor, built from fixed numbers that self-tests and check runs rely on.
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::wohnhaus {

struct SampleHouse {
  projekt::Book model;
  gebaeude::Items working;  // the ground floor, the active storey
};

grundlage::Result<SampleHouse> build_sample_house();

// The sample's project document: the default project data under `name`, with the project code "WH-01".
void create_sample_project(projekt::Book& document, std::string name);

grundlage::Result<void> build_sample_structure(projekt::Book& model);

// The field book's four practice measures on the ground floor's extension ("M-01" … "M-04"), appended.
grundlage::Result<void> add_sample_measures(projekt::Book& model, const gebaeude::Items& ground_floor);

// One linked record per room of the three storeys, named from a fixed table by storey and label point and
// numbered U.01, E.01, O.01 …; checked as a whole before it is returned.
grundlage::Result<std::vector<raeume::Record>> build_sample_room_book(const gebaeude::Items& items,
                                                                      const projekt::Book& model);

}  // namespace ortval::wohnhaus
