// The floor-plan order worker run on the test's thread against the model-server stand-in: a cut-out
// order comes back as storey operations, and an order dropped while its service started releases that
// service instead of handing it to an editor that no longer waits.
#include <gtest/gtest.h>

#include "Grundlage/json/value.hpp"

#include "ortval-plan/src/zustand/app/order_worker.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace ortval::app {
namespace {

struct Channels {
  grundlage::OneShot<lokal::SharedLocalModelService> handback;
  // The order on a storey whose wall 1 holds window 21.
  OrderWorkerJob job(std::string text) {
    OrderWorkerJob j{handback.sender()};
    j.order_text = std::move(text);
    j.items = fixtures::four_walls(1);
    j.items.push_back(fixtures::window(21, {4, 0}, {5, 0}, 1));
    return j;
  }
};

// How many items the order's context document showed the model.
std::size_t shown_item_count(const grundlage::json::Value& body) {
  using grundlage::json::Array, grundlage::json::Object, grundlage::json::Value;
  const Array& messages = *body.get<Object>()->at("messages").get<Array>();
  const std::string& user = *messages.back().get<Object>()->at("content").get<std::string>();
  const Value doc = grundlage::json::parse_value(user).value();
  return doc.get<Object>()->at("doc").get<Object>()->at("items").get<Array>()->size();
}

TEST(LocalOrderWorker, CutOutOrderBecomesOneSetOfTheWallWhoseWindowFollows) {
  fixtures::StandIn standin("auftragsarbeiter");
  standin.answer({"{\"ops\":[{\"op\":\"move\",\"id\":1,\"dx\":0,\"dy\":0.5}]}"});
  Channels c;
  OrderWorkerJob job = c.job("Schiebe die Wand einen halben Meter nach unten");
  job.selection_kind = 1;
  job.selection_id = 1;
  job.keep_wall_with_openings = true;
  const OrderReply reply = local_order_worker(std::move(job));

  const auto* ops = std::get_if<std::vector<agent::Op>>(&reply);
  ASSERT_TRUE(ops) << std::get<grundlage::Message>(reply).text;
  ASSERT_EQ(ops->size(), 1u);
  const auto* set = std::get_if<agent::Set>(&(*ops)[0]);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->item.id, 1u);
  EXPECT_DOUBLE_EQ(set->item.a.y, 0.5);
  EXPECT_DOUBLE_EQ(set->item.b.y, 0.5);
  // The model saw the cut-out only: the wall and its window, not the three other walls.
  const auto requests = standin.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(shown_item_count(requests[0]), 2u);
  // The started service is handed back for the next order.
  std::optional<lokal::SharedLocalModelService> service;
  EXPECT_EQ(c.handback.poll(service), grundlage::OneShot<lokal::SharedLocalModelService>::Poll::received);
  EXPECT_TRUE(service && *service);
}

TEST(LocalOrderWorker, OrderDroppedWhileTheServiceStartsIsAbandoned) {
  fixtures::StandIn standin("auftragsabbruch");
  standin.answer({"{\"ops\":[]}"});
  Channels c;
  OrderWorkerJob job = c.job("Zeichne eine Wand");
  job.abandoned = grundlage::new_cancel_flag();
  job.abandoned->cancel();
  EXPECT_EQ(std::get<grundlage::Message>(local_order_worker(std::move(job))).text, "Auftrag abgebrochen.");
  std::optional<lokal::SharedLocalModelService> service;
  EXPECT_EQ(c.handback.poll(service), grundlage::OneShot<lokal::SharedLocalModelService>::Poll::sender_gone);
  EXPECT_TRUE(standin.requests().empty());  // the model was never asked
}

}  // namespace
}  // namespace ortval::app
