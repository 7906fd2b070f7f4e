#pragma once
// The inspector sections of the evaluation pages: variants, test bench, proofs and report.
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

bool variants_section(study::StudyState& s);
bool review_section(study::StudyState& s);
bool proofs_section(study::StudyState& s);
bool report_section(study::StudyState& s);

}  // namespace studie::ui
