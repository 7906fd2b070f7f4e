#pragma once
// New study projects: the default case, the project around a model, and the project built from a plan
// snapshot with the planner's inputs taken over; and the one number format of every page and report.
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::model {

// Fixed-point text with a decimal comma and no thousands separator; a value rounding to zero prints
// without a sign, a non-finite one as "–".
std::string format_decimal(double v, int decimals);

// The part of a bilingual "Deutsch / Italiano" text for the language: Italian the second part (up to a
// further separator) when there is one, otherwise the first; a text without the separator whole.
std::string pick_language(std::string_view text, bool italian);

// The acoustic inputs every new case starts from.
records::Acoustics default_acoustics();

// The weather series belongs to the site: hours exist and their assignment was confirmed for this site.
grundlage::Result<void> check_weather_assignment(const records::Project& p);

// The build-up of a new case: brick and a calcium-silicate board with the default boundary values.
records::Fabric default_build_up();

// A case with the given name and model and the default inputs.
records::Case new_case(std::string name, records::Model model);

// A project with the cases "A" and "B" (equal), the German default site, no weather, no catalog.
records::Project new_project_from_model(records::Model model, std::string name, std::string uid,
                                        std::string sheet);

// The study project of a plan snapshot: model, site orientation, source digest, the planner's inputs
// and the wall-type catalog. Nothing half-built is returned.
grundlage::Result<records::Project> build_project_from_snapshot(std::string_view text);

// Where an opening sits on its face: distance of its start from the face's start point, width, height, sill.
struct Placement {
  double along{}, width{}, height{}, sill{};
};

// The placement of an opening already on its face, measured from the face's end point that is smaller by x,
// then by y.
Placement placement_of(const records::Face& f, const records::Opening& o);

// A new window centred in the widest free stretch of an exterior face (at least 8 cm): 68 % of the stretch,
// at most 1.4 m wide, half the room height up to 1.5 m high, its sill at 30 % of the room height up to 0.9 m.
std::optional<Placement> propose_window_in_face(const records::Face& f, double room_height);

// The edges of the windows (kind exactly "window") in the exterior faces, 2 · (width + height) each, in
// metres; −0 when there is none.
double window_perimeter(const records::Model& m);

// Puts the opening onto the face at list position `position`, refused outside the face or over another one.
grundlage::Result<void> place_opening(records::Face& face, std::size_t position, records::Opening opening,
                                      const Placement& at);

// Moves and resizes the opening `id` on every face that carries it; the model stays as it was on a refusal.
grundlage::Result<void> update_opening(records::Model& model, std::uint32_t id, const Placement& at);

// The same keeping the opening's start and height.
grundlage::Result<void> resize_opening(records::Model& model, std::uint32_t id, double width, double sill);

// One box room of length × width × height (each 1 to 100 m) with one window on the face along y = width.
grundlage::Result<records::Model> build_box_model(double length, double width, double height);
// New projects of the new-project dialog, with a time-based identity and sheet "01": one box room; a grid of
// box rooms side by side (1 to 16) on storeys (1 to 24), one window each; a single component of 1 m².
grundlage::Result<records::Project> new_box_project(std::string name, double length, double width,
                                                    double height);
grundlage::Result<records::Project> new_grid_project(std::string name, double length, double width,
                                                     double height, std::uint64_t rooms,
                                                     std::uint64_t storeys);
grundlage::Result<records::Project> new_component_project(std::string name);
// The built-in sample study "Haus am Hof" with its day of Dadoruv weather and its variants A and B.
records::Project load_sample_study();

// The labelled value of a plan input group: none when not given; a repeated label, another unit or a
// number outside [lo, hi] is "ORTVAL.plan · <label> [<unit>]".
grundlage::Result<std::optional<double>> lookup_plan_input(const records::Group& g, std::string_view label,
                                                           std::string_view unit, double lo, double hi);

// The five groups as stored in the project's plan inputs.
grundlage::json::Value groups_to_json(const std::vector<records::Group>& groups);

// Brings a project just built from a snapshot into the study's axes (y up), checks the wall angles and
// takes the planner's U-values, site and sun time over, leaving review notes in every model.
grundlage::Result<void> import_plan_snapshot(records::Project& p, std::string_view text);

}  // namespace studie::model
