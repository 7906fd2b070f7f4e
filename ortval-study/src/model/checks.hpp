#pragma once
// The checks every study model, case, project and study passes before it is used or saved. Each stops at
// the first breach and returns its German / Italian message; none changes what it checks.
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::model {

// Sizes, revision, zones with their outlines, faces with their area balance and openings, decks.
grundlage::Result<void> validate_model(const records::Model& m);

// The model state a plan snapshot must have: not stale, no gaps, at least one face.
grundlage::Result<void> check_model_state(const records::Model& m);

// Layer count, envelope values, parallel path, finishes and layer materials.
grundlage::Result<void> validate_build_up(const records::Fabric& f);

// Country, coordinates, time offset, north and the reference date.
grundlage::Result<void> validate_site(const records::Site& s);

// Model, fabric, time steps and inserts.
grundlage::Result<void> validate_case(const records::Case& c);

// Format, identity, name and case count; site; weather; every case with the zones of the first; notes.
grundlage::Result<void> validate_project(const records::Project& p);

// Every number of a study is finite: a non-finite one would be written as null and the file would not open
// again. The message names the field.
grundlage::Result<void> check_finite_numbers(const records::Study& s);

// The project and a link's base, the plan identity, the selection and the stored results with their own
// content checks. Only results of a kind `zoned` holds may carry a zone other than 0.
grundlage::Result<void> check_study_inputs(const records::Study& s, bool (*zoned)(records::CalculationKind));

// check_study_inputs with Light, Sound and Hygro results kept per zone; also the finite numbers.
grundlage::Result<void> validate_study(const records::Study& s);

}  // namespace studie::model
