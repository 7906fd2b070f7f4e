// Answers of the local model service: the HTTP answer as the chat client reads it (delivered in pieces of
// a size the second byte picks), the opening move reply, and a drawing answer read and checked against a
// small plan with and without a cut-out, and a build-up answer. The first byte picks which. A refusal must
// say something.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Grundlage/json/json.hpp"
#include "fuzz/support.hpp"
#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"
#include "ortval-plan/src/modell/agent/versatz/oeffnung.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/baustoff.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"

using fuzzing::said;
using namespace ortval;

namespace {

agent::Items plan(std::size_t lines) {
  using gebaeude::Kind;
  agent::Items items{{.a = {0, 0}, .b = {6, 0}, .thick = 0.24, .height = 2.5, .id = 1, .kind = Kind::wall},
                     {.a = {2, 0},
                      .b = {3, 0},
                      .thick = 0.24,
                      .height = 1.4,
                      .sill = 0.9,
                      .id = 2,
                      .host = 1,
                      .kind = Kind::window},
                     {.a = {6, 0}, .b = {6, 5}, .thick = 0.24, .height = 2.5, .id = 3, .kind = Kind::wall}};
  for (std::uint32_t i = 0; i < lines; ++i)
    items.push_back({.a = {0, 1.0 + i}, .b = {1, 1.0 + i}, .id = 10 + i, .kind = Kind::line});
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto text = fuzzing::text_of(data + 2, size - 2);
  switch (data[0] % 5) {
    case 0: {
      const std::size_t piece = 1 + data[1] % 64;
      std::size_t at = 0;
      lokal::ReadBytes read = [&](char* out, std::size_t n) -> plattform::netz::IoResult<std::size_t> {
        const std::size_t take = std::min({n, piece, text.size() - at});
        std::copy_n(text.data() + at, take, out);
        at += take;
        return take;
      };
      said(lokal::read_local_answer(read));
      break;
    }
    case 1: {
      const agent::OpeningMoveOrder order{"nach rechts", "125", "mm", 2};
      grundlage::json::Value choice =
          grundlage::json::Object{{"message", grundlage::json::Object{{"content", std::string(text)}}}};
      said(agent::parse_move_reply(order, plan(0), choice));
      break;
    }
    case 4: {
      assistenz::DetailOrder order;
      order.basis.id = data[1] % 2 ? 8u : 7u;
      order.basis.wall = 7;
      order.basis.width = 1200;
      order.basis.height = 1400;
      order.basis.wall_height = 2750;
      order.request = "Verwende Holzfaser und Brettsperrholz";
      if (data[1] & 2) order.slab_order = std::pair<float, float>{30, 55};
      said(assistenz::apply_buildup_answer(order, text));
      break;
    }
    default: {
      // 3 lines: the whole plan; 60: a cut-out around the window.
      const agent::Items items = plan(data[0] % 5 == 2 ? 3 : 60);
      said(agent::run_drawing_order(
          items, data[1] % 2 ? std::optional<std::uint32_t>(2u) : 3u, "Ändere die Zeichnung", text));
    }
  }
  return 0;
}
