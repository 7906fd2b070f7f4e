// The plan output order: the request as sent, the answers it takes or refuses, the answer mapped onto the
// output settings, and one order through the worker against the model-server stand-in.
#include "ortval-plan/src/modell/ausgabe/ki/ausgabe_ki.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

using namespace ortval;
using namespace ortval::ausgabe_ki;
namespace json = grundlage::json;

// Brings success and refusal down to one string, so a table can compare both with the same check.
// Language and format appear as their numeric values: IT on A2 at 1:50 with index B reads "1 1
// 1:50 B".
std::string text_of(const grundlage::Result<ausgabe::Meta>& r) {
  if (!r) return r.error().text;
  return std::to_string(r->lang.value) + " " + std::to_string(r->format.value) +
         " 1:" + std::to_string(r->scale) + " " + r->revision;
}

TEST(OutputOrder, RequestAndUserText) {
  ausgabe::Meta meta;
  // Only the revision is set; the DE, A3 and 50 in the user text below come from the defaults.
  meta.revision = "C";
  const json::Value body = build_output_request("m", "Index D, A1", meta);
  const std::string text = json::write(body);
  // Any edit that changes the byte length of the system text fails here.
  EXPECT_EQ(output_system_text.size(), 395u);
  // The prefix holds because the keys are written in alphabetical order, max_tokens before
  // messages and content first within a message.
  EXPECT_EQ(text.substr(0, 56), R"({"max_tokens":150,"messages":[{"content":"Du bereitest e)");
  // The pointer leads into body, which has to outlive it.
  const auto* messages = lokal::json_member(&body, "messages")->get<json::Array>();
  ASSERT_TRUE(messages && messages->size() == 2);
  // The user message is itself JSON carried as a string: the order under auftrag, the present
  // settings under bestand.
  EXPECT_EQ(*lokal::json_member(&(*messages)[1], "content")->get<std::string>(),
            R"({"auftrag":"Index D, A1","bestand":{"lang":"DE","paper":"A3","revision":"C","scale":50}})");
  // All four keys are required, which is why the answer without a revision in the next test is
  // refused.
  EXPECT_NE(text.find(R"("required":["lang","paper","scale","revision"])"), std::string::npos);
  EXPECT_NE(text.find(R"("name":"Planausgabe","schema":)"), std::string::npos);
  EXPECT_NE(text.find(R"("temperature":0)"), std::string::npos);
}

TEST(OutputOrder, AnswersReadAndMapped) {
  // The defaults are the state each answer is compared with: DE, A3, 1:50, index A. An answer
  // repeating exactly these is refused as no change.
  const ausgabe::Meta meta;
  const gebaeude::Items plan = beispiel::build_example_plan();
  const projekt::Book model;
  struct Case {
    const char* content;
    const char* expected;
  };
  // Lower-case codes and blanks around the object are accepted. Text after the object, a missing
  // key and an additional key all end in the same refusal, while an unsupported value gets a text
  // naming its field.
  const Case cases[] = {
      {R"({"lang":"it","paper":"a2","scale":50,"revision":"B"})", "1 1 1:50 B"},
      {R"(  {"lang":"FR","paper":"A1","scale":200,"revision":"A"}  )", "3 2 1:200 A"},
      {R"({"lang":"DE","paper":"A3","scale":50,"revision":"A"})", "Die Eingabe ergibt denselben Planstand."},
      {R"({"lang":"ES","paper":"A3","scale":50,"revision":"A"})", "Sprache wird nicht unterstützt."},
      {R"({"lang":"DE","paper":"A4","scale":50,"revision":"A"})", "Blattformat wird nicht unterstützt."},
      {R"({"lang":"DE","paper":"A3","scale":75,"revision":"A"})", "Maßstab nicht verfügbar."},
      {R"({"lang":"DE","paper":"A3","scale":50,"revision":" "})", "Index hat keinen gültigen Eintrag."},
      {R"({"lang":"DE","paper":"A3","scale":50,"revision":"B"} x)", "Ungültiger Ausgabevorschlag."},
      {R"({"lang":"DE","paper":"A3","scale":50})", "Ungültiger Ausgabevorschlag."},
      {R"({"lang":"DE","paper":"A3","scale":50,"revision":"B","x":1})", "Ungültiger Ausgabevorschlag."},
      // The 12 m house does not fit an A3 sheet at 1:20.
      {R"({"lang":"IT","paper":"A3","scale":20,"revision":"A"})",
       "Piano terra · A3 · 1:20 · Scegli un foglio più grande o una scala più piccola."},
  };
  for (const Case& c : cases) {
    auto reply = read_output_reply(c.content);
    // Reading comes first, and mapping runs only on a reply that was read. Either stage may
    // refuse, and the case states just the final text.
    EXPECT_EQ(reply ? text_of(apply_plan_output_reply(*reply, meta, plan, model)) : reply.error().text,
              c.expected)
        << c.content;
  }
}

// Settings that compose but cannot be printed never reach the review.
TEST(OutputOrder, TheDryRunPrintsTheSheetsBeforeAProposalIsMade) {
  ausgabe::Meta meta;
  // The character sits in the present settings, not in the answer. The same answer values pass in
  // the table above, so the refusal can only come from printing this project name.
  meta.project = "Haus 日";
  const auto reply = read_output_reply(R"({"lang":"IT","paper":"A2","scale":50,"revision":"B"})");
  ASSERT_TRUE(reply);
  auto refused = apply_plan_output_reply(*reply, meta, beispiel::build_example_plan(), projekt::Book{});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Das Zeichen „日“ lässt sich in der PDF-Schrift nicht abbilden.");
}

TEST(OutputOrder, OneOrderThroughTheWorker) {
  fixtures::StandIn standin("ausgabe-ki");
  // One answer for each order that reaches the server, used in this sequence: the first is valid,
  // the second is no JSON.
  standin.answer({R"({"lang":"IT","paper":"A2","scale":50,"revision":"B"})", "kein JSON"});
  // The sending end travels with the order and the receiving end stays here, so the service
  // started by the worker can be collected afterwards.
  auto [service_back, service_taken] = lokal::ServiceHandOver::open();
  // The null service makes the worker start one itself; the later order passes the returned
  // service instead.
  std::optional<OutputResult> got =
      run_output_order({"Bereite Index B auf Italienisch vor. Alle Geschosse auf A2 im Maßstab 1:50.",
                        ausgabe::Meta{},
                        nullptr,
                        std::move(service_back)});
  ASSERT_TRUE(*got) << got->error().text;
  EXPECT_EQ((*got)->revision, "B");
  std::optional<lokal::SharedLocalModelService> service;
  // The service has already been handed over when the order returns, so a single poll is enough.
  ASSERT_EQ(service_taken.poll(service), lokal::ServiceHandOver::Receiver::Poll::received);

  // The handed-back service serves the next order; its answer is refused.
  got = run_output_order({"Index C", ausgabe::Meta{}, *service, lokal::ServiceHandOver::open().first});
  EXPECT_EQ(got->error().text, "Ungültiger Ausgabevorschlag.");
  const auto requests = standin.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(*lokal::json_member(&requests[0], "max_tokens")->get<std::uint64_t>(), 150u);

  // An order the editor dropped before its started service came back asks nothing and says so.
  auto [late, nobody] = lokal::ServiceHandOver::open();
  { const auto gone = std::move(nobody); }
  // The receiver was moved into the inner block and destroyed at its closing brace, so the sender
  // has no partner left when the order runs.
  got = run_output_order({"Index D", ausgabe::Meta{}, nullptr, std::move(late)});
  ASSERT_FALSE(*got);
  EXPECT_EQ(got->error().text, "Auftrag beendet.");
  // The count is unchanged from before, which shows that the dropped order sent no request.
  EXPECT_EQ(standin.requests().size(), 2u);
}

// The editor's side: one order from sending to its proposal, the service kept by the owner for the next.
TEST(OutputOrder, RunFromSendingToTheProposal) {
  fixtures::StandIn standin("ausgabe-lauf");
  standin.answer({R"({"lang":"IT","paper":"A2","scale":50,"revision":"B"})",
                  R"({"lang":"DE","paper":"A3","scale":50,"revision":"A"})"});
  const gebaeude::Items plan = beispiel::build_example_plan();
  projekt::Book model;
  model.meta = ausgabe::Meta{};  // with project data
  lokal::SharedLocalModelService owner;
  OutputOrderRun run;
  // Plays the editor's frames: collect finished jobs, then ask for the order's result. After 20
  // seconds it returns an empty optional, so a stuck order fails the test instead of hanging it.
  const auto finish = [&] {
    std::optional<grundlage::Result<OutputProposal>> taken;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!taken && std::chrono::steady_clock::now() < until) {
      grundlage::job_runner().take_finished();  // the runner's round of a frame
      // Empty means still running; a filled optional holds either the proposal or the refusal.
      taken = take_output_order(run, owner, model.meta, plan, model);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return taken;
  };
  const std::string order = "Bereite Index B auf Italienisch vor. Alle Geschosse auf A2 im Maßstab 1:50.";
  ASSERT_TRUE(start_output_order(grundlage::job_runner(), run, order, model.meta, model, plan, owner));
  const auto second =
      start_output_order(grundlage::job_runner(), run, "Index C", model.meta, model, plan, owner);
  // The refused start leaves the running order untouched: the proposal taken below still carries
  // the first order's text.
  ASSERT_FALSE(second) << "one order at a time";
  EXPECT_EQ(second.error().text, "Der lokale Agent ist beschäftigt.");
  auto taken = finish();
  ASSERT_TRUE(taken && *taken) << (taken ? (*taken).error().text : "no result");
  EXPECT_EQ(text_of((*taken)->meta), "1 1 1:50 B");
  EXPECT_EQ((*taken)->order, order);
  // The proposal keeps the plan it was worked out from, so it can be compared with the current
  // one.
  EXPECT_EQ((*taken)->snapshot.second, plan);
  EXPECT_FALSE(run.running());
  ASSERT_TRUE(owner) << "the started service stays with the owner";
  // Kept only to compare identity after the next order; owner still holds the service.
  const auto* first = owner.get();

  // The next order reuses it; an answer that changes nothing is refused.
  ASSERT_TRUE(
      start_output_order(grundlage::job_runner(), run, "Nichts ändern", model.meta, model, plan, owner));
  // Taking the first proposal did not apply it, so model.meta still has its defaults and the
  // second answer, DE on A3 at 1:50 with index A, changes nothing.
  taken = finish();
  ASSERT_TRUE(taken);
  ASSERT_FALSE(*taken);
  EXPECT_EQ(taken->error().text, "Die Eingabe ergibt denselben Planstand.");
  EXPECT_EQ(owner.get(), first);
  EXPECT_FALSE(take_output_order(run, owner, model.meta, plan, model)) << "nothing runs";

  // A worker that ends without an answer interrupts the order; the job ends and the wait asks for 330 ms.
  run.result = grundlage::testing::interrupted_job<OutputResult>();
  std::vector<std::chrono::milliseconds> repaints;
  const auto record = [&](std::chrono::milliseconds d) { repaints.push_back(d); };
  taken = take_output_order(run, owner, model.meta, plan, model, record);
  ASSERT_TRUE(taken && !*taken);
  EXPECT_EQ(taken->error().text, "Auftrag unterbrochen.");
  EXPECT_FALSE(run.running());
  const grundlage::testing::Release owed;
  run.result = grundlage::testing::held_job(owed, OutputResult(grundlage::fail("-")));
  // The held job has no result yet, so the take comes back empty and asks for another look later.
  EXPECT_FALSE(take_output_order(run, owner, model.meta, plan, model, record));
  // Exactly one entry: the interrupted take above was given the same recorder but had nothing left
  // to wait for.
  EXPECT_EQ(repaints, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(330)});

  // A dropped order is no longer running, and the answer its worker still owes is never read.
  drop_output_order(run);
  EXPECT_FALSE(run.running());
  EXPECT_FALSE(run.snapshot);
  EXPECT_FALSE(take_output_order(run, owner, model.meta, plan, model, record));
  EXPECT_EQ(repaints.size(), 1u) << "nothing waited for";
}

}  // namespace
