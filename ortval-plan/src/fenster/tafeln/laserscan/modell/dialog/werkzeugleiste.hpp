#pragma once
// The rows around the as-built editing tools: the area and wall stepper above them and the tool bar below.
#include <string>

#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"

namespace ortval::laserscan::modell {

// Area drop-down, wall drop-down with "‹" and "›" (not on the "Lage" page), "Aufnehmen", and outside the
// narrow layout the area's summary line.
void show_area_wall_stepper(ToolState& tools, bool narrow, const Bundle& bundle, Recipe& recipe);
// "Zu den Flächen" (asks to discard), "Zurücksetzen" (empties the tool message and the step's notice),
// "Änderungen prüfen".
void show_tools_bar(ToolState& tools, bool& discard_asked, bool& check_changes, std::string& step_message,
                    Recipe& recipe, const Bundle& bundle);

}  // namespace ortval::laserscan::modell
