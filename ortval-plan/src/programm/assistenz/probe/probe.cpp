/*
 * Puts one fixed order to the local model and stores the outcome as JSON. A draft is built from
 * the figures of one window in the example plan, its basis and spec go out with the order, and the
 * answer is written back into the draft before that is resolved against the drawing. The entry
 * function turns success or failure into a file with a single key and into an exit code.
 */
#include "ortval-plan/src/programm/assistenz/probe/probe.hpp"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/anfrage.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::assistenz {

const char* const detail_selftest_order =
    "Plane die Fensterbank mit 60 mm Überstand und 6° Neigung. Schlage auch eine passende Rahmenlage vor. "
    "Wanddicke beibehalten.";

namespace {

namespace json = grundlage::json;
using grundlage::fail;

// ["a", "b"] with quotes and backslashes escaped.
std::string quoted_list(const std::vector<std::string>& lines) {
  std::string out = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += i ? ", \"" : "\"";
    for (char c : lines[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "]";
}

}  // namespace

grundlage::Result<json::Value> run_detail_selftest() {
  const auto started = std::chrono::steady_clock::now();
  const gebaeude::Items sample = beispiel::build_example_plan();
  const projekt::Book model{};
  // The figures are looked up by the window's number, and an empty result ends the run before the
  // model service is started.
  auto basis = gebaeude::wall_figures(sample, selftest_window);
  if (!basis) return fail("Fenster " + std::to_string(selftest_window) + " fehlt.");
  detail::DetailDraft draft = detail::make_detail_draft(model, *basis);
  draft.request = detail_selftest_order;

  auto service = lokal::start_local_model_service();
  if (!service) return std::unexpected(service.error());
  const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);

  DetailOrder order;
  order.basis = draft.basis;
  order.request = draft.request;
  order.spec = draft.current;
  auto answered = request_buildup_proposal(endpoint.port, endpoint.model, order);
  if (!answered) return std::unexpected(answered.error());
  // Only current and suggested take the answer's spec. draft.base keeps its earlier state, so the
  // failure message can list what changed from base to current.
  draft.current = answered->spec;
  draft.suggested = answered->spec;
  draft.reason = answered->reason;
  draft.check = answered->check;
  draft.ai = true;

  // The order concerns sill values and the frame position, so resolving the draft must give back
  // the sample's items unchanged. The comparison below fails otherwise.
  auto resolved = detail::resolve_detail(draft, sample, model);
  if (!resolved) return std::unexpected(resolved.error());
  // Numbers, not texts: 60.0 and 6.0 pass.
  if (answered->spec.slope != 6 || answered->spec.projection != 60 || resolved->items != sample)
    return fail("Maßauftrag nicht eingehalten. " +
                quoted_list(detail_ui::describe_spec_changes(draft.base, draft.current)));

  json::Object result;
  // The cast drops fractions, so 59.9 s is stored as 59. The time includes starting the service.
  result.emplace("sekunden",
                 static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::steady_clock::now() - started)
                                                .count()));
  // With an empty history the key is still written, with an empty JSON value. Otherwise the last
  // note is taken.
  result.emplace(
      "bericht",
      resolved->model.history.empty() ? json::Value{} : note_to_value(resolved->model.history.back()));
  return json::Value(std::move(result));
}

int run_detail_selftest_entry(const std::filesystem::path& base) {
  auto result = run_detail_selftest();
  json::Object file;
  if (result)
    file.emplace("Ok", std::move(*result));
  else
    file.emplace("Err", result.error().text);
  const std::string text = json::write_pretty(json::Value(std::move(file)));
  if (auto written = dateien::write_file_atomically((base / "Test" / "Detail-KI.json").string(), text);
      !written) {
    std::cerr << "Detail-KI.json: " << written.error().text << '\n';
    return 1;
  }
  // Moving the value out above leaves the result in its success state, so it can still decide the
  // exit code here.
  return result ? 0 : 1;
}

}  // namespace ortval::assistenz
