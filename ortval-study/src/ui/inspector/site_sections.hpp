#pragma once
// The inspector sections of the site page (the site draft that "Standort übernehmen" adopts) and of the
// weather page (the loaded series, its binding to the site and the facade rain load).
#include <string>

#include "ortval-study/src/records/weather.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

bool site_section(study::StudyState& s);
bool weather_section(study::StudyState& s);

// "%d.%m.%Y %H h" of the time in UTC.
std::string hour_text(const grundlage::dates::UtcTime& t);

}  // namespace studie::ui
