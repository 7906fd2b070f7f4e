/*
 * Sends a typed wall-join order to the local language model and brings its answer back into the
 * join tool. start_join_order checks the state and copies the inputs into a job; on the worker,
 * ask_model_for_wall_join readies the service, posts the request and returns the text together
 * with the service. poll_join_order, meant to be called repeatedly, collects the result and
 * applies it if command and text are still those that were sent. The tool's pending_order ties
 * these steps together and marks an order as running.
 */
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"

#include <chrono>
#include <cstdlib>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"
#include "ortval-plan/src/modell/lokal/presence.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::verbinden {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

// The parameter names and choice words here have to match answer_schema; a shape or face changed
// in one place must be changed in the other. The word unclear gives the model a way to decline.
constexpr std::string_view system_prompt =
    "Du wählst die Parameter eines einzelnen Anschlusses. IDs first und second sowie deren Reihenfolge sind "
    "fest. "
    "keep_first und keep_second sind die stehen bleibenden Endpunkte a oder b. Für T-Trimmung oder "
    "Verlängerung "
    "des ersten Bauteils bis zum zweiten wähle tee. face axis ist die Achse, near die zugewandte Wandfläche, "
    "far "
    "die abgewandte. Für eine gemeinsame L-Ecke beider Bauteile wähle corner. Für beidseitiges Durchführen "
    "wähle "
    "cross mit Mindestüberstand run_mm in mm. Für corner und cross ist face axis. Unveränderte Felder aus "
    "der "
    "Vorgabe übernehmen. Bei unklarer Aufgabe oder anderen Operationen wähle unclear. Gib nur JSON aus.";

constexpr auto order_deadline = std::chrono::seconds(200);

json::Value text_enum(std::initializer_list<const char*> words) {
  json::Array values;
  for (const char* w : words) values.emplace_back(std::string(w));
  return json::Object{{"type", "string"}, {"enum", std::move(values)}};
}

// The ids are enums with a single value, so for a command joining 12 to 15 no other pair fits the
// schema. Every property is required, so run_mm has to be present even for a tee, where the prompt
// gives it no role.
json::Value answer_schema(const Command& c) {
  json::Object properties{
      {"first",
       json::Object{{"type", "integer"}, {"enum", json::Array{json::Value(std::uint64_t(c.first))}}}},
      {"second",
       json::Object{{"type", "integer"}, {"enum", json::Array{json::Value(std::uint64_t(c.second))}}}},
      {"shape", text_enum({"tee", "corner", "cross", "unclear"})},
      {"keep_first", text_enum({"a", "b"})},
      {"keep_second", text_enum({"a", "b"})},
      {"face", text_enum({"axis", "near", "far"})},
      {"run_mm",
       json::Object{{"type", "integer"}, {"minimum", std::uint64_t(1)}, {"maximum", std::uint64_t(100000)}}},
  };
  json::Array required;
  for (const char* k : {"first", "second", "shape", "keep_first", "keep_second", "face", "run_mm"})
    required.emplace_back(std::string(k));
  return json::Object{{"type", "object"},
                      {"additionalProperties", false},
                      {"required", std::move(required)},
                      {"properties", std::move(properties)}};
}

}  // namespace

json::Value join_order_request(std::string_view model, const Command& command, const json::Value& components,
                               std::string_view order_text) {
  // Writing the message as JSON escapes quotes and line breaks in the order text, which keeps it
  // inside its own field.
  const json::Value user = json::Object{{"vorgabe", agent::command_to_value(command)},
                                        {"bauteile_meter", components},
                                        {"auftrag", std::string(order_text)}};
  return lokal::measure_role_request(
      model, 200, "Anschluss", answer_schema(command), system_prompt, json::write(user));
}

// Runs on the worker and works on its arguments alone, without touching editor state. A null
// service means that the editor holds none yet, and one is started; an existing one is confirmed
// first.
grundlage::Result<JoinAnswer> ask_model_for_wall_join(lokal::SharedLocalModelService service,
                                                      const Command& command, const json::Value& components,
                                                      const std::string& order_text) {
  if (!service) {
    auto started = lokal::start_local_model_service();
    if (!started) return std::unexpected(started.error());
    // Released again (its server ended) when this order fails below.
    service = std::make_shared<lokal::LocalModelService>(std::move(*started));
  } else if (auto ok = lokal::confirm_local_model_service(*service); !ok) {
    return std::unexpected(ok.error());
  }
  const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);
  // One deadline covers both finding the model and the chat. It is set once the service is ready,
  // so time spent starting it does not count against the 200 seconds.
  const auto deadline = std::chrono::steady_clock::now() + order_deadline;
  auto model = lokal::endpoint_model(endpoint, deadline, "Kein lokales Modell.");
  if (!model) return std::unexpected(model.error());
  auto answer = lokal::post_local_chat(
      endpoint.port, join_order_request(*model, command, components, order_text), deadline);
  if (!answer) return std::unexpected(answer.error());
  const std::string* content = lokal::answer_content(*answer);
  if (!content) return fail("Keine lokale Antwort.");
  // The text is copied out while the answer it points into is still alive. The service goes along
  // so that a newly started one outlives this function.
  return JoinAnswer{*content, std::move(service)};
}

// The checks run from the plan's state to the model's availability, and the first refusal is
// returned. The tool is changed after the job has started, so a refusal here leaves an earlier
// notice and the order text as they were.
grundlage::Result<void> start_join_order(WallJoinState& tool, app::EditorState& s, const app::Items& items) {
  if (auto ok = check_join_plan_unchanged(tool, s); !ok) return ok;
  auto pair = find_join_pair(tool.command, items);
  if (!pair) return fail("Wand oder Linie im Plan wählen.");
  if (grundlage::text::trim_white_space(tool.request_text).empty())
    return fail("Einen Anschluss beschreiben.");
  // Orders from the assistant, detail, stair and plan output work block this one as well as an
  // earlier join order, so they do not compete for the model.
  if (tool.pending_order || s.project_view.assistant_order || s.session.jobs.detail_order_running ||
      s.session.jobs.stair_job_running || s.session.jobs.plan_output_running)
    return fail("Das lokale Modell ist gerade beschäftigt.");
  if (!s.session.local_model && !lokal::read_local_model_port())
    return fail("Kein lokales Modell. Der Anschluss kann manuell bearbeitet werden.");
  // The pair is turned into JSON before the job starts, so the worker does not read the plan's
  // items while the editor goes on changing them.
  json::Value components =
      json::Array{gebaeude::input_item_to_value(pair->first), gebaeude::input_item_to_value(pair->second)};
  auto result = grundlage::job_runner().start("Wandanschluss",
                                              [service = s.session.local_model,
                                               command = tool.command,
                                               components = std::move(components),
                                               order_text = tool.request_text]() mutable {
                                                return ask_model_for_wall_join(
                                                    std::move(service), command, components, order_text);
                                              });
  if (!result) return fail("Auftrag konnte nicht gestartet werden.");
  // Text and command are kept as they were sent; poll_join_order compares them with the tool's
  // current ones.
  tool.pending_order = JoinOrderJob{std::move(*result), tool.request_text, tool.command};
  tool.notice.clear();
  return {};
}

void cancel_join_order(WallJoinState& tool) {
  // The worker runs to its end; its answer goes with the dropped handle.
  tool.pending_order.reset();
  tool.notice = "Auftrag verworfen.";
}

void poll_join_order(std::optional<std::shared_ptr<WallJoinState>>& slot, app::EditorState& s) {
  WallJoinState* open = wall_join_tool(slot);
  if (!open || !open->pending_order) return;
  WallJoinState& tool = *open;
  std::optional<grundlage::Result<JoinAnswer>> result;
  if (tool.pending_order->result.poll(result) == grundlage::JobPoll::running) {
    // Asks for another frame so that polling goes on even when there is no user input.
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(180));
    return;
  }
  // The job is moved out and the slot cleared before the outcome is looked at, so a failed or
  // outdated order also leaves the tool free for the next one.
  const JoinOrderJob job = std::move(*tool.pending_order);
  tool.pending_order.reset();
  // The job is no longer running but left no result, unlike the case below, where the worker
  // returned an error with its own text.
  if (!result) {
    tool.notice = "Lokaler Auftrag wurde unterbrochen.";
    return;
  }
  if (!*result) {
    tool.notice = result->error().text;
    return;
  }
  // The editor keeps a service the order started, even when the answer itself comes too late.
  if ((*result)->service) s.session.local_model = (*result)->service;
  // Editing the order text or choosing another wall while the model works makes the answer
  // outdated, even if it would still fit the plan.
  if (!(tool.command == job.command) || tool.request_text != job.request_text) {
    tool.notice = "Auswahl oder Maße inzwischen geändert. Vorschlag verworfen.";
    return;
  }
  (void)apply_join_command_text(s, slot, (*result)->text);  // a refusal lands in the tool's notice
}

}  // namespace ortval::verbinden
