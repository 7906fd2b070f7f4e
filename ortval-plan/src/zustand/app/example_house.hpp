#pragma once
// The built-in example "Haus am Hof" opened as a ready project: two storeys derived from the example
// drawing, a section line through the ground storey, and the 3D view it opens with.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

// The house and working list of the example, validated.
grundlage::Result<projekt::Book> build_example_house(Items& working);

// Installs the example; the example is fixed data, and a failure of any step is a defect of the build,
// reported instead of a half-made project.
grundlage::Result<void> load_example_house(EditorState& state);
// Adds the example's straight flight on the ground storey, checked against the house, and keeps the result
// as the project's unchanged state; a refused check leaves the house without it.
grundlage::Result<void> add_example_stair(EditorState& state);

// Builds the sample "Wohnhaus mit Anbau" and opens it in the plan with its fixed camera; a failure of the
// sample builder is returned and leaves the open project as it was.
grundlage::Result<void> load_sample_house(EditorState& state);
// The opening half of load_sample_house, for a sample built elsewhere (the project-open worker).
void install_sample_house(EditorState& state, wohnhaus::SampleHouse sample);

}  // namespace ortval::app
