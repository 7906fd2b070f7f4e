#pragma once
// The design run ("--entwurf", "--entwurf-ki"): the five selected items copied 9 m upwards by the copy
// command or by an assistant order, the state written as project file and IFC4 and read back, the copy
// undone, the storey and identities panels, and three outside IFC files read into the 3D reference view.
// Its eight pictures "Entwurf-<n>-<name>.png" and its result files go into a fresh run folder below
// "Test/Entwurf"; the IFC files are read from "Test/IFC-02".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::kontrolle {

inline constexpr const char* design_order =
    "Kopiere die Auswahl 9 m nach oben. Der horizontale Abstand bleibt gleich.";
inline constexpr double design_target_x = 0.0, design_target_y = -9.0;
inline constexpr std::size_t design_copied_items = 5;

// The assistant's values meet the order: a copy whose offset lies within 1e-8 m of (0, −9).
bool design_target_met(bool copy, double dx, double dy);

// "Entwurf-KI.txt": order, selection, copy flag, offset and verdict, one line each.
std::string design_assistant_report(const std::string& order, const std::vector<std::uint32_t>& selection,
                                    bool copy, double dx, double dy, bool met);

// One line of "Entwurf.txt" for a reference picture: the bodies, triangles and skipped elements of the
// model the view shows, or None.
std::string design_import_line(const char* picture, const ifc::IfcModel* shown);

// One frame of the run; "--entwurf-ki" sends the copy as an order to the assistant.
void run_design_check(app::EditorState& state, studio::Shell& shell, CheckRunBlock& run,
                      const std::vector<std::string>& args, const std::filesystem::path& base);

}  // namespace ortval::kontrolle
