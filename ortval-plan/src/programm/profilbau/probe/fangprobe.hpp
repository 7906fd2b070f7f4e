#pragma once
// The profile practice run of the command line ("--fang-test"): the extension drawn by hand through the
// measure row against the same extension typed as one command, review, adoption, a body order on it, the
// reference height changed and undone, saving and reopening, and the snap search measured on the example
// profile and on two office parks; its record in a fresh measuring folder.
#include <filesystem>
#include <string>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/fang/fang.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct HeldWindows;
}

namespace ortval::profil::probe {

// Into a new "0.9.9-Lage-NN" below `test_folder`, named in "Letzter-Lage.txt" at the end.
grundlage::Result<void> run_profile_practice_check(const std::filesystem::path& test_folder);

// The values panel's body button as the window shell runs it: the page goes into the held windows given.
grundlage::Result<geometriekern::Form> start_body_order_from_profile(app::EditorState& state,
                                                                     studio::HeldWindows& held,
                                                                     const std::string& key);

// The snap search at (x + 0.0007, y − 0.0004), 150 px/m: the first candidate of `kind` closer than 1e-8 m
// to (x, y) as a case record, else "{kind} an {point} fehlt. {candidates}".
grundlage::Result<grundlage::json::Object> measure_snap_case(const skizze::ProfileDraft& draft,
                                                             const fang::SnapIndex* index, double x, double y,
                                                             const fang::ReferenceAxes& axes,
                                                             fang::SnapKind kind);
// The five cases on the example profile "Nische".
grundlage::Result<grundlage::json::Array> measure_snap_cases();
// 1024 probes on the first storey of the office park (80 × 12 × 8, or 89 × 16 × 25 when `large`).
grundlage::Result<grundlage::json::Object> measure_snap_on_office_park(bool large);

}  // namespace ortval::profil::probe
