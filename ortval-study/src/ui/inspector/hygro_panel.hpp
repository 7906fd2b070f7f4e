#pragma once
// The inputs of the hygrothermal run: period and output interval from the weather series, time step, grid,
// initial and boundary values, and the façade's orientation and driving-rain load.
#include <cstdint>

#include "ortval-study/src/records/case.hpp"
#include "ortval-study/src/records/results.hpp"

namespace studie::ui {

void show_hygro_grid_panel(bool editable, bool it, bool& changed, records::Moisture& m,
                           std::uint64_t weather_hours, double& inside, double& width, double& height);
bool show_rain_exposure_fields(bool it, records::Moisture& m);

// The id, the result's and the solver's digests, the accepted time steps and the weather source of a run.
void show_run_identity(const records::Run& run, bool it);

}  // namespace studie::ui
