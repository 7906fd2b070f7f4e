// The editor taking in the answer of its free-text order: still waiting, a worker that ended without an
// answer, a refusal, an answer to a changed text or model, and the adopted offer with the kept service.
#include <gtest/gtest.h>

#include "ortval-plan/src/profil_bearbeitung/auftrag.hpp"

namespace {
using namespace ortval;
using namespace ortval::profil::bearbeitung;
using profil::lokal_auftrag::ProfileOrderOutcome;
using profil::lokal_auftrag::ProfileOrderResult;

const std::string kText = "Rechteck 6000 x 5000 mm ab X 0 Y 0";

struct Order {
  ProfileEditor editor;
  app::EditorState state;
  std::optional<grundlage::OneShot<ProfileOrderResult>::Sender> sender;
  Order() {
    editor.order_text = kText;
    editor.running_order = RunningOrder{{}, std::chrono::steady_clock::now(), grundlage::new_cancel_flag()};
    sender.emplace(editor.running_order->answer.sender());
  }
  void answer(ProfileOrderResult r) {
    sender->send(std::move(r));
    sender.reset();
  }
};

ProfileOrderResult success(std::string task) {
  return ProfileOrderOutcome{std::make_shared<lokal::LocalModelService>(4711),
                             {std::move(task), std::string("qwen"), {6000, 5000, 0, 0, 0, 0, 0, std::nullopt}}};
}

TEST(ProfileOrderAnswer, TakenOrDropped) {
  {
    Order o;
    EXPECT_TRUE(poll_profile_order(o.editor, o.state));  // waiting
    const auto cancel = o.editor.running_order->cancel;
    o.sender.reset();
    EXPECT_FALSE(poll_profile_order(o.editor, o.state));
    EXPECT_EQ(o.editor.status_text, "Lokaler Auftrag wurde unterbrochen.");
    EXPECT_FALSE(o.editor.running_order);
    EXPECT_TRUE(cancel->cancelled.load());
  }
  {
    Order o;
    o.answer(grundlage::fail("Kein lokales Modell."));
    EXPECT_FALSE(poll_profile_order(o.editor, o.state));
    EXPECT_EQ(o.editor.status_text, "Kein lokales Modell.");
    EXPECT_FALSE(o.editor.proposal);
  }
  for (bool model_changed : {false, true}) {
    Order o;
    o.editor.model_changed = model_changed;
    o.answer(success(model_changed ? kText : kText + " "));
    EXPECT_FALSE(poll_profile_order(o.editor, o.state));
    EXPECT_EQ(o.editor.status_text, "Auftrag oder Zeichnung geändert. Antwort verworfen.");
    EXPECT_FALSE(o.editor.proposal);
    EXPECT_FALSE(o.state.local_model);
  }
  {
    Order o;
    o.editor.status_text = "läuft";
    o.answer(success(kText));
    EXPECT_FALSE(poll_profile_order(o.editor, o.state));
    ASSERT_TRUE(o.editor.proposal);
    EXPECT_EQ(o.editor.proposal->recipe.breite, 6000);
    EXPECT_TRUE(o.editor.order_mode && o.editor.side_panel_shown && o.editor.fit_view_requested);
    EXPECT_TRUE(o.editor.status_text.empty());
    ASSERT_TRUE(o.state.local_model);
    EXPECT_EQ(o.state.local_model->port, 4711);
    EXPECT_FALSE(poll_profile_order(o.editor, o.state));  // nothing runs any more
  }
  {
    // Stopping drops the receiving end at once; a later answer reaches nobody.
    Order o;
    stop_profile_order(o.editor);
    o.answer(success(kText));
    EXPECT_FALSE(poll_profile_order(o.editor, o.state));
    EXPECT_FALSE(o.editor.proposal);
  }
}

}  // namespace
