// The join order in words: when a local model counts as available, the refusals before any thread starts,
// the request with both ids fixed by the schema, and answers taken, refused or discarded against the
// model-server stand-in.
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/lokal/presence.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace ortval::verbinden {
namespace {

namespace json = grundlage::json;

// An empty storey: the tool offers its two preview walls 1 and 2 as an L corner.
struct Tool {
  app::EditorState s;
  std::optional<std::shared_ptr<WallJoinState>> slot;  // the shell's slot of the tool
  WallJoinState* tool = nullptr;
  Tool() {
    open_wall_join_tool(s, slot);
    tool = wall_join_tool(slot);
  }
  grundlage::Result<void> start(std::string text) {
    tool->request_text = std::move(text);
    return start_join_order(*tool, s, current_join_items(s.document));
  }
  // Polls as the window does each frame until the order ended.
  void finish() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (tool->pending_order && std::chrono::steady_clock::now() < give_up) {
      grundlage::job_runner().take_finished();
      poll_join_order(slot, s);
      std::this_thread::yield();
    }
    ASSERT_FALSE(tool->pending_order);
  }
};

const json::Value* at(const json::Value& v, std::initializer_list<std::string_view> path) {
  const json::Value* cur = &v;
  for (std::string_view key : path) {
    const json::Object* o = cur ? cur->get<json::Object>() : nullptr;
    auto it = o ? o->find(key) : json::Object::const_iterator{};
    if (!o || it == o->end()) return nullptr;
    cur = &it->second;
  }
  return cur;
}

TEST(JoinOrder, LocalModelAvailabilityLooksOnlyAtPresence) {
  fixtures::StandIn standin("join-port");
  const std::string missing = (standin.dir / "fehlt").string();
  ::setenv("ORTVAL_GGUF", missing.c_str(), 1);
  for (const char* port : {"kein Port", ""}) {
    ::setenv("ORTVAL_LLM_PORT", port, 1);
    EXPECT_TRUE(lokal::read_local_model_port()) << "set, even to \"" << port << "\"";
  }
  ::setenv("ORTVAL_GGUF", (standin.dir / "model.gguf").c_str(), 1);
  ::unsetenv("ORTVAL_LLM_PORT");
  EXPECT_TRUE(lokal::read_local_model_port());  // stand-in server and model file exist
  ::setenv("ORTVAL_GGUF", missing.c_str(), 1);
  EXPECT_FALSE(lokal::read_local_model_port());
  ::setenv("ORTVAL_GGUF", (standin.dir / "model.gguf").c_str(), 1);
  ::setenv("ORTVAL_LLAMA_SERVER", missing.c_str(), 1);
  EXPECT_FALSE(lokal::read_local_model_port());
}

TEST(JoinOrder, RefusalsStartNothing) {
  fixtures::StandIn standin("join-refusals");
  Tool t;
  ASSERT_TRUE(t.tool);
  EXPECT_EQ(t.start("   ").error().text, "Einen Anschluss beschreiben.");
  t.s.session.jobs.detail_order_running = true;
  EXPECT_EQ(t.start("L-Ecke").error().text, "Das lokale Modell ist gerade beschäftigt.");
  t.s.session.jobs.detail_order_running = false;
  ::setenv("ORTVAL_LLAMA_SERVER", (standin.dir / "fehlt").c_str(), 1);
  EXPECT_EQ(t.start("L-Ecke").error().text,
            "Kein lokales Modell. Der Anschluss kann manuell bearbeitet werden.");
  t.tool->command.second = 77;
  EXPECT_EQ(t.start("L-Ecke").error().text, "Wand oder Linie im Plan wählen.");
  EXPECT_FALSE(t.tool->pending_order);
  EXPECT_TRUE(t.tool->notice.empty());
}

// The worker's body answers with the reason when the service cannot start.
TEST(JoinOrder, WorkerBodyDeliversFailuresAsItsResult) {
  fixtures::StandIn standin("join-worker");
  ::setenv("ORTVAL_LLAMA_SERVER", (standin.dir / "fehlt").c_str(), 1);
  const grundlage::Result<JoinAnswer> result =
      ask_model_for_wall_join(nullptr,
                              Command{.first = 1, .second = 2, .shape = JoinShape::corner, .run_mm = 1000},
                              json::Array{},
                              "L-Ecke");
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().text.empty());
}

// An answer discarded because the command changed meanwhile is not taken, but the service it started stays
// with the editor for the next order.
TEST(JoinOrder, ADiscardedAnswerStillHandsOnItsService) {
  fixtures::StandIn standin("join-discarded");
  standin.answer({
      R"({"first":1,"second":2,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":2500})",
  });
  Tool t;
  ASSERT_TRUE(t.start("Ecke bitte"));
  t.tool->command.run_mm = 1500;
  t.finish();
  EXPECT_EQ(t.tool->notice, "Auswahl oder Maße inzwischen geändert. Vorschlag verworfen.");
  EXPECT_EQ(t.tool->command.run_mm, 1500u);
  EXPECT_TRUE(t.s.session.local_model);
}

TEST(JoinOrder, AnswersAreCheckedLikeAHandMadeSetting) {
  fixtures::StandIn standin("join-answers");
  standin.answer({
      R"({"first":1,"second":2,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":2500})",
      R"({"first":1,"second":2,"shape":"unclear","keep_first":"a","keep_second":"a","face":"axis","run_mm":1000})",
      R"({"first":2,"second":1,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":1000})",
      "keine Anschlussangabe",
      R"({"first":1,"second":2,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":1000})",
      R"({"first":1,"second":2,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":3000})",
  });
  Tool t;

  // Taken: the parameters change, the plan does not, and the editor keeps the service for later orders.
  ASSERT_TRUE(t.start(std::string(join_order_example)));
  EXPECT_TRUE(t.tool->pending_order);
  t.finish();
  EXPECT_EQ(t.tool->notice, "");
  EXPECT_EQ(t.tool->command.shape, JoinShape::corner);
  EXPECT_EQ(t.tool->command.run_mm, 2500u);
  ASSERT_TRUE(t.tool->proposed_command);
  EXPECT_EQ(*t.tool->proposed_command, t.tool->command);
  EXPECT_TRUE(t.s.document.items.empty());
  ASSERT_TRUE(t.s.session.local_model);

  // The request: both ids fixed by the schema, the command, both components and the text as the user's.
  const auto requests = standin.requests();
  ASSERT_EQ(requests.size(), 1u);
  const json::Value& r = requests[0];
  EXPECT_EQ(json::write(*at(r, {"model"})), "\"ortval-local\"");
  EXPECT_EQ(json::write(*at(r, {"max_tokens"})), "200");
  EXPECT_EQ(json::write(*at(r, {"response_format", "json_schema", "name"})), "\"Anschluss\"");
  const json::Value* schema = at(r, {"response_format", "json_schema", "schema"});
  ASSERT_TRUE(schema);
  EXPECT_EQ(json::write(*at(*schema, {"properties", "first", "enum"})), "[1]");
  EXPECT_EQ(json::write(*at(*schema, {"properties", "second", "enum"})), "[2]");
  EXPECT_EQ(json::write(*at(*schema, {"additionalProperties"})), "false");
  const json::Array* messages = at(r, {"messages"})->get<json::Array>();
  ASSERT_TRUE(messages && messages->size() == 2);
  const auto user = json::parse_value(*at((*messages)[1], {"content"})->get<std::string>());
  ASSERT_TRUE(user);
  EXPECT_EQ(json::write(*at(*user, {"auftrag"})), "\"" + std::string(join_order_example) + "\"");
  EXPECT_EQ(at(*user, {"bauteile_meter"})->get<json::Array>()->size(), 2u);
  EXPECT_EQ(json::write(*at(*user, {"vorgabe", "shape"})), "\"corner\"");

  // Refused answers leave the parameters as they were and say why.
  struct Refused {
    const char* notice;
  };
  for (const Refused& c : {Refused{"Bitte die gewünschte Verbindung präzisieren."},
                           Refused{"Die KI darf keine anderen Bauteile wählen."},
                           Refused{"Ungültiger Anschlussbefehl."}}) {
    const Command kept = t.tool->command;
    t.tool->notice.clear();
    ASSERT_TRUE(t.start("Ecke bitte"));
    t.finish();
    EXPECT_EQ(t.tool->notice, c.notice);
    EXPECT_EQ(t.tool->command, kept) << c.notice;
    EXPECT_FALSE(t.tool->proposed_command) << c.notice;
  }

  // A command changed while the order ran discards its answer.
  t.tool->notice.clear();
  ASSERT_TRUE(t.start("Ecke bitte"));
  t.tool->command.run_mm = 1500;
  t.finish();
  EXPECT_EQ(t.tool->notice, "Auswahl oder Maße inzwischen geändert. Vorschlag verworfen.");
  EXPECT_EQ(t.tool->command.run_mm, 1500u);
  EXPECT_EQ(standin.requests().size(), 5u);  // every later order went to the one kept service

  // A cancelled order says so, and its answer, a usable one, never reaches the tool.
  ASSERT_TRUE(t.start("Ecke bitte"));
  cancel_join_order(*t.tool);
  EXPECT_FALSE(t.tool->pending_order);
  EXPECT_EQ(t.tool->notice, "Auftrag verworfen.");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (standin.requests().size() < 6 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  poll_join_order(t.slot, t.s);
  EXPECT_EQ(t.tool->notice, "Auftrag verworfen.");
  EXPECT_EQ(t.tool->command.run_mm, 1500u);
}

}  // namespace
}  // namespace ortval::verbinden
