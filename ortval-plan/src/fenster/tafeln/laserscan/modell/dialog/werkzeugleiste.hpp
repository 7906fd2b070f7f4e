#pragma once
// The rows around the as-built editing tools: the area and wall stepper above them and the tool bar below.
#include <string>

#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::laserscan::modell {

// One 13-point line in a colour, the same text as its tooltip: taking the text, copying a lent one, and a
// fixed text in slate.
void show_notice_owned(std::string text, look::Rgb colour);
void show_notice_copy(const std::string& text, look::Rgb colour);
void show_hint(const std::string& text);

// Area drop-down, wall drop-down with "‹" and "›" (not on the "Lage" page), "Aufnehmen", and outside the
// narrow layout the area's summary line.
void show_area_wall_stepper(ToolState& tools, bool narrow, const Bundle& bundle, Recipe& recipe);
// "Zu den Flächen" (asks to discard), "Zurücksetzen" (empties the tool message and the step's notice),
// "Änderungen prüfen".
void show_tools_bar(ToolState& tools, bool& discard_asked, bool& check_changes, std::string& step_message,
                    Recipe& recipe, const Bundle& bundle);

}  // namespace ortval::laserscan::modell
