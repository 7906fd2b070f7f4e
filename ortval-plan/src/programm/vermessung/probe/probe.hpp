#pragma once
// The built-in end-to-end check of the survey reference on the sample house: the example reference fitted
// and set, the project saved and reloaded, the report files, two IFC4 exports with and without the
// reference, a table of test transformations, and the undo that removes the reference again.
#include <filesystem>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::vermessung {

// The first free "0.9.9", "0.9.9-01" … "0.9.9-999" below `base` (which must exist), created one level only.
grundlage::Result<std::filesystem::path> create_free_test_folder(const std::filesystem::path& base);

// The 425 transformations of "Koordinaten.json": 25 placements turned in steps of 14.93°, 17 points each.
grundlage::json::Value reference_transform_table();

// The whole run below `base` ("Test/KER-08" of the program's base folder).
grundlage::Result<void> run_reference_test(const std::filesystem::path& base);

}  // namespace ortval::vermessung
