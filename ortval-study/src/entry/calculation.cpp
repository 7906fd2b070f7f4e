#include "ortval-study/src/entry/calculation.hpp"

#include <algorithm>
#include <chrono>

#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/engine/acoustics/acoustics.hpp"
#include "ortval-study/src/engine/daylight/daylight.hpp"
#include "ortval-study/src/engine/energy/energy.hpp"
#include "ortval-study/src/engine/thermal/finite_volume.hpp"
#include "ortval-study/src/engine/thermal/heat_bridge.hpp"
#include "ortval-study/src/entry/envelope.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/store/fingerprints.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/src/study/results.hpp"

namespace studie::entry {

using grundlage::fail;
using records::CalculationKind;

namespace {

bool cancelled(const grundlage::CancelFlag& cancel) {
  return cancel && cancel->cancelled.load(std::memory_order_acquire);
}

grundlage::Result<records::Output> run_engine(const records::Project& p, const records::Case& c,
                                              std::uint64_t zone, CalculationKind kind,
                                              const std::string& run_folder,
                                              const engine::SolverSettings& solver,
                                              const grundlage::CancelFlag& cancel) {
  switch (kind) {
    case CalculationKind::heat: {
      auto heat = compute_envelope_transmission(c);
      if (!heat) return std::unexpected(heat.error());
      return records::Output(std::move(*heat));
    }
    case CalculationKind::bridge: {
      auto bridge = engine::run_heat_bridge(c, cancel);
      if (!bridge) return std::unexpected(bridge.error());
      return records::Output(std::move(*bridge));
    }
    case CalculationKind::energy: {
      auto energy = engine::compute_zone_energy(p, c, cancel);
      if (!energy) return std::unexpected(energy.error());
      return records::Output(std::move(*energy));
    }
    case CalculationKind::light: {
      auto light = engine::compute_daylight(p, c, zone, cancel);
      if (!light) return std::unexpected(light.error());
      return records::Output(std::move(*light));
    }
    case CalculationKind::sound: {
      auto sound = engine::compute_acoustics(c, zone, cancel);
      if (!sound) return std::unexpected(sound.error());
      return records::Output(std::move(*sound));
    }
    case CalculationKind::hygro: {
      auto run = engine::run_hygro_engine(run_folder, solver, p, c, cancel);
      if (!run) return std::unexpected(run.error());
      return records::Output(std::move(*run));
    }
  }
  return fail(text_no_engine);
}

}  // namespace

grundlage::Result<records::Record> run_calculation(const records::Project& p, std::uint64_t case_index,
                                                   std::uint64_t zone, CalculationKind kind,
                                                   const std::string& run_folder,
                                                   const grundlage::CancelFlag& cancel) {
  if (p.component && study::needs_room(kind)) return fail(text_needs_room);
  if (cancelled(cancel)) return fail(engine::text_cancelled);
  if (case_index >= p.cases.size()) return fail("Variante");
  const records::Case& c = p.cases[case_index];
  if (kind != CalculationKind::light)
    if (auto ok = catalog::representative_wall_warning(p, c); !ok) return std::unexpected(ok.error());
  const std::uint64_t key_zone = study::zone_counts(kind) ? zone : 0;
  // The run time counts from the stamp to the completeness check.
  const auto start = std::chrono::steady_clock::now();
  // The solver setting is read once: the stamp and the run pin the same solver.
  const engine::SolverSettings solver =
      kind == CalculationKind::hygro ? engine::resolve_hygro_solver() : engine::SolverSettings{};
  std::string stamp = kind == CalculationKind::hygro
                          ? store::calculation_input_fingerprint(kind, p, case_index, key_zone, solver.digest)
                          : store::calculation_input_fingerprint(kind, p, case_index, key_zone);
  auto result = run_engine(p, c, zone, kind, run_folder, solver, cancel);
  if (!result) return std::unexpected(result.error());
  if (cancelled(cancel)) return fail(engine::text_cancelled);
  if (auto ok = model::check_result_complete(*result); !ok) return std::unexpected(ok.error());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  records::Record r;
  // A hygrothermal record carries the id of its solver run.
  const auto* run = std::get_if<records::Run>(&*result);
  r.id = run ? run->id : store::utc_timestamp_text();
  r.version = std::string(records::engine_version(kind));
  r.case_index = case_index;
  r.zone = key_zone;
  r.stamp = std::move(stamp);
  r.elapsed_ms =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  r.result = std::move(*result);
  return r;
}

bool store_calculation_result(records::Study& s, records::Record r) {
  const CalculationKind kind = r.result.kind();
  const std::string present =
      kind == CalculationKind::hygro
          ? store::calculation_input_fingerprint(
                kind, s.project, r.case_index, r.zone, engine::resolve_hygro_solver().digest)
          : store::calculation_input_fingerprint(kind, s.project, r.case_index, r.zone);
  if (present != r.stamp) return false;
  std::erase_if(s.records, [&](const records::Record& old) {
    return old.result.kind() == kind && old.case_index == r.case_index && old.zone == r.zone;
  });
  s.records.push_back(std::move(r));
  return true;
}

grundlage::Result<void> calculate_all_cases(records::Study& s) {
  if (auto ok = study::check_plan_unchanged(s); !ok) return ok;
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  for (std::uint64_t c = 0; c < s.project.cases.size(); ++c)
    for (CalculationKind k : {CalculationKind::heat,
                              CalculationKind::bridge,
                              CalculationKind::energy,
                              CalculationKind::light,
                              CalculationKind::sound}) {
      if (s.project.component && study::needs_room(k)) continue;
      auto r = run_calculation(s.project, c, s.zone, k, ".", cancel);
      if (!r) return std::unexpected(r.error());
      store_calculation_result(s, std::move(*r));
    }
  return {};
}

}  // namespace studie::entry
