/*
 * Turns a free-text order into checked plan output settings with the help of a local language
 * model. start_output_order hands the order to a worker, which runs run_output_order and sends one
 * chat request; the caller then polls take_output_order, which collects the service and the answer
 * and maps the answer onto the current settings. The two sides share only the job's result and the
 * hand-over of the service, so the plan itself stays with the caller. Order matters at the end:
 * the worker gives the service back before its result, and the poll relies on that.
 */
#include "ortval-plan/src/modell/ausgabe/ki/ausgabe_ki.hpp"

#include <array>
#include <system_error>
#include <thread>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/papier/pdf.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"

namespace ortval::ausgabe_ki {

namespace {

namespace json = grundlage::json;
using grundlage::fail;

// The position in these arrays is the value kept in Meta: "IT" is language 1 and "A2" is format 1.
// Reordering them would change the meaning of settings already held, and the enums in
// build_output_request repeat the same codes.
constexpr std::array<std::string_view, 4> langs{"DE", "IT", "EN", "FR"};
constexpr std::array<std::string_view, 3> papers{"A3", "A2", "A1"};

// Only the text is folded to upper case, so the codes must be written in capitals. Lengths are
// compared first, which makes "a3" match "A3" while "A3 " with a trailing blank does not.
template <std::size_t N>
std::optional<std::size_t> code_index(const std::array<std::string_view, N>& codes, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (codes[i].size() != text.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < text.size(); ++k) {
      char c = text[k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = same && c == codes[i][k];
    }
    if (same) return i;
  }
  return std::nullopt;
}

// An index past the end gives an empty string instead of reading outside the array.
std::string code_of(const std::array<std::string_view, 4>& codes, std::size_t i) {
  return i < codes.size() ? std::string(codes[i]) : std::string();
}
std::string paper_of(std::size_t i) {
  return i < papers.size() ? std::string(papers[i]) : std::string();
}

}  // namespace

json::Value build_output_request(std::string_view model, std::string_view order, const ausgabe::Meta& meta) {
  const json::Value text = json::Object{{"type", "string"}};
  // All four fields are required and others are forbidden, so the model has to repeat a setting
  // the order does not mention. It finds those values under "bestand".
  json::Value schema = json::Object{
      {"type", "object"},
      {"properties",
       json::Object{{"lang", json::Object{{"type", "string"}, {"enum", json::Array{"DE", "IT", "EN", "FR"}}}},
                    {"paper", json::Object{{"type", "string"}, {"enum", json::Array{"A3", "A2", "A1"}}}},
                    {"scale",
                     json::Object{{"type", "integer"},
                                  {"enum",
                                   json::Array{static_cast<std::uint64_t>(20),
                                               static_cast<std::uint64_t>(50),
                                               static_cast<std::uint64_t>(100),
                                               static_cast<std::uint64_t>(200)}}}},
                    {"revision", text}}},
      {"required", json::Array{"lang", "paper", "scale", "revision"}},
      {"additionalProperties", false}};
  // The user message is itself JSON written into a string. Quotes or line breaks typed in the
  // order are escaped and cannot break the structure around them.
  const json::Value user = json::Object{{"auftrag", std::string(order)},
                                        {"bestand",
                                         json::Object{{"lang", code_of(langs, meta.lang.value)},
                                                      {"paper", paper_of(meta.format.value)},
                                                      {"revision", meta.revision},
                                                      {"scale", static_cast<std::uint64_t>(meta.scale)}}}};
  return json::Object{
      {"model", std::string(model)},
      {"temperature", 0.0},
      {"max_tokens", static_cast<std::uint64_t>(150)},
      {"stream", false},
      {"response_format",
       json::Object{
           {"type", "json_schema"},
           {"json_schema",
            json::Object{{"name", "Planausgabe"}, {"strict", true}, {"schema", std::move(schema)}}}}},
      {"messages",
       json::Array{json::Object{{"role", "system"}, {"content", std::string(output_system_text)}},
                   json::Object{{"role", "user"}, {"content", json::write(user)}}}}};
}

// Whatever the parser objected to, the caller sees this one message.
grundlage::Result<Reply> read_output_reply(std::string_view content) {
  auto reply = agent::read_output_reply(content);
  if (!reply) return fail("Ungültiger Ausgabevorschlag.");
  return reply;
}

grundlage::Result<Reply> request_output_settings(std::uint16_t port, std::string_view model,
                                                 std::string_view order, const ausgabe::Meta& meta) {
  // The deadline is fixed once and shared by both calls: if listing the models takes 10 s, the
  // chat has 240 s left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(250);
  std::string name(model);
  if (name.empty()) {
    auto listed = lokal::first_listed_model(port, deadline);
    if (!listed) return std::unexpected(listed.error());
    // Two levels are unpacked here: a failed listing was returned above, while a listing that
    // worked but named no model ends here.
    if (!*listed) return fail("Kein lokales Modell.");
    name = std::move(**listed);
  }
  auto answer = lokal::post_local_chat(port, build_output_request(name, order, meta), deadline);
  if (!answer) return std::unexpected(answer.error());
  const std::string* content = lokal::answer_content(*answer);
  if (!content) return fail("Antwort fehlt.");
  return read_output_reply(*content);
}

OutputResult run_output_order(OutputOrderJob job) {
  // Stays the answer when the editor dropped the order before a started service reached it.
  OutputResult result = fail("Auftrag beendet.");
  // Three outcomes: an error while getting the service, an empty service that leaves the preset
  // answer standing, or a service that is asked. The local handle is held until the request has
  // returned.
  auto service = lokal::service_for_worker(std::move(job.service), job.service_back);
  if (!service) {
    result = std::unexpected(service.error());
  } else if (*service) {
    const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(**service);
    result = request_output_settings(endpoint.port, endpoint.model, job.order, job.meta);
  }
  return result;
}

grundlage::Result<ausgabe::Meta> apply_plan_output_reply(const Reply& reply, const ausgabe::Meta& meta,
                                                         const gebaeude::Items& working,
                                                         const projekt::Book& model) {
  const auto lang = code_index(langs, reply.lang);
  if (!lang) return fail("Sprache wird nicht unterstützt.");
  const auto paper = code_index(papers, reply.paper);
  if (!paper) return fail("Blattformat wird nicht unterstützt.");
  if (reply.scale != 20 && reply.scale != 50 && reply.scale != 100 && reply.scale != 200)
    return fail("Maßstab nicht verfügbar.");
  // Working on a copy means a refusal further down leaves the caller's settings untouched, and
  // fields the reply does not cover keep their values.
  ausgabe::Meta next = meta;
  next.lang.value = *lang;
  next.format.value = *paper;
  next.scale = reply.scale;
  next.revision = reply.revision;
  if (auto ok = buero::validate_project_meta(next); !ok) return std::unexpected(ok.error());
  // Compared only after all four fields are set, so a reply that merely repeats the current
  // language, sheet, scale and index is refused rather than offered as a proposal.
  if (next == meta) return fail("Die Eingabe ergibt denselben Planstand.");
  // A dry run: the proposal reaches the review only when its sheets can really be printed.
  auto sheets = planblatt::compose_all_storey_sheets(working, model, next);
  if (!sheets) return std::unexpected(sheets.error());
  if (auto pdf = papier::write_floor_plan_pdf(std::move(*sheets)); !pdf) return std::unexpected(pdf.error());
  return next;
}

grundlage::Result<void> start_output_order(grundlage::JobRunner& runner, OutputOrderRun& run,
                                           std::string order, const ausgabe::Meta& meta,
                                           const projekt::Book& model, const gebaeude::Items& working,
                                           lokal::SharedLocalModelService service) {
  if (run.running()) return fail("Der lokale Agent ist beschäftigt.");
  auto [service_back, service_taken] = lokal::ServiceHandOver::open();
  auto result = runner.start(
      "Planausgabe",
      [job = OutputOrderJob{order, meta, std::move(service), std::move(service_back)}]() mutable {
        return run_output_order(std::move(job));
      });
  // A thread that cannot start refuses the order: the job it would have run is gone, nothing is kept.
  if (!result) return fail("Auftrag konnte nicht gestartet werden.");
  // The run is filled only from here on, once the start has succeeded; a refused start leaves it
  // as it was.
  run.result = std::move(*result);
  run.service_back = std::move(service_taken);
  run.order = std::move(order);
  // The snapshot is made on the calling thread and goes out with the proposal; the worker has no
  // part in it.
  run.snapshot.emplace(gebaeude::clone_model(model), working);
  run.base = meta;
  run.started = std::chrono::steady_clock::now();
  return {};
}

void drop_output_order(OutputOrderRun& run) {
  // Releasing the result makes running() false, so a new order can start. base and started keep
  // their old values until that start overwrites them.
  run.result.reset();
  run.service_back.reset();
  run.snapshot.reset();
  run.order.clear();
}

std::optional<grundlage::Result<OutputProposal>> take_output_order(
    OutputOrderRun& run, lokal::SharedLocalModelService& owner, const ausgabe::Meta& current,
    const gebaeude::Items& working, const projekt::Book& model,
    const std::function<void(std::chrono::milliseconds)>& repaint_after) {
  // The worker hands its service back before its result, so a late poll still finds it.
  const auto take_service = [&] { lokal::take_handed_over_service(owner, run.service_back); };
  take_service();
  if (!run.result) return std::nullopt;
  std::optional<OutputResult> reply;
  const auto poll = run.result.poll(reply);
  if (poll == grundlage::JobPoll::running) {
    if (repaint_after) repaint_after(std::chrono::milliseconds(330));
    return std::nullopt;
  }
  // The worker may have handed the service back between the first look and the poll. Once the poll
  // reports an end, the hand-over has already happened, so this second look finds it; resetting
  // the receiver first would lose the service.
  take_service();
  run.result.reset();
  run.service_back.reset();
  // The run is cleared before the outcome is judged, so a failed order also frees it for the next
  // one. The order's text stays in the run on failure.
  auto snapshot = std::move(run.snapshot);
  run.snapshot.reset();
  // Tested before the reply is opened, since an interrupted job need not have left one.
  if (poll == grundlage::JobPoll::interrupted) return fail("Auftrag unterbrochen.");
  if (!*reply) return std::unexpected(reply->error());
  // The reply is laid over the settings as they are now, not those the order was sent with;
  // run.base goes along so that the two can be compared.
  auto meta = apply_plan_output_reply(**reply, current, working, model);
  if (!meta) return std::unexpected(meta.error());
  return OutputProposal{std::move(*meta), std::move(run.order), std::move(*snapshot), run.base};
}

}  // namespace ortval::ausgabe_ki
