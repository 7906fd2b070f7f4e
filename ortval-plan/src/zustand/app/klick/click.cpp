#include "ortval-plan/src/zustand/app/klick/click.hpp"

#include <cmath>

#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"
#include "ortval-plan/src/modell/detail/ui/length.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::kontrolle {
namespace {

using gebaeude::Kind;
using gebaeude::Pt;

constexpr double chain_tolerance_m = 1e-4;

double distance(Pt a, Pt b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// A new item of the tool's kind with the defaults of the field; id 0 takes the next free id.
app::Item new_item(const app::EditorView& s, Kind kind, Pt a, Pt b) {
  app::Item it;
  it.a = a;
  it.b = b;
  it.thick = s.default_wall_thickness;
  it.height = s.default_wall_height;
  it.kind = kind;
  return it;
}

grundlage::Result<app::Items> placed_opening(const app::EditorState& s, Pt p) {
  Kind kind = Kind(s.view.tool);
  double width = kind == Kind::door ? s.view.default_door_width : s.view.default_window_width;
  if (!s.project_view.typed_length.empty()) {
    auto typed = parse_opening_width(s.project_view.typed_length);
    if (!typed) return std::unexpected(typed.error());
    width = *typed;
  }
  auto placed = modellkern::transaktion::place_new_opening(s.document.items, 0, p.x, p.y, width, kind);
  if (!placed) return std::unexpected(placed.error());
  Pt mid{(placed->a.x + placed->b.x) / 2, (placed->a.y + placed->b.y) / 2};
  // The opening must land where the pointer is: within ten screen points plus half the wall.
  if (!(distance(mid, p) <= 10.0 / s.view.zoom + 0.5 * placed->thick))
    return grundlage::fail("Auf eine Wand zeigen.");
  placed->id = 0;
  return app::Items{*placed};
}

void refuse(app::EditorState& s, const grundlage::Message& m) {
  app::show_status_notice(s, m.text, 1);
}

}  // namespace

bool is_draw_tool(std::uint8_t t) {
  return t <= 7;
}
bool is_opening_tool(std::uint8_t t) {
  return t == std::uint8_t(Kind::door) || t == std::uint8_t(Kind::window);
}
bool is_two_point_tool(std::uint8_t t) {
  return t == std::uint8_t(Kind::wall) || t == std::uint8_t(Kind::line) || t == std::uint8_t(Kind::circle) ||
         t == std::uint8_t(Kind::dim) || t == app::EditorTool::WallRectangle;
}
bool is_drawing_tool(std::uint8_t t) {
  return is_draw_tool(t) || t == app::EditorTool::WallRectangle;
}

grundlage::Result<double> parse_opening_width(std::string_view text) {
  auto w = detail_ui::parse_length_input(text);
  if (!w) return w;
  if (!(*w >= 0.001 && *w <= 1000))
    return grundlage::fail("Die Öffnungsbreite muss zwischen 1 mm und 1000 m liegen.");
  return w;
}

grundlage::Result<app::Items> tool_result_at(const app::EditorState& s, Pt p) {
  if (s.view.tool == app::EditorTool::WallRectangle) {
    if (!s.project_view.step_start) return grundlage::fail("Erste Ecke setzen.");
    Pt c0 = *s.project_view.step_start;
    Pt c1{p.x, c0.y}, c2 = p, c3{c0.x, p.y};
    return app::Items{new_item(s.view, Kind::wall, c0, c1),
                      new_item(s.view, Kind::wall, c1, c2),
                      new_item(s.view, Kind::wall, c2, c3),
                      new_item(s.view, Kind::wall, c3, c0)};
  }
  if (!is_draw_tool(s.view.tool)) return grundlage::fail("Zeichenwerkzeug wählen.");
  Kind kind = Kind(s.view.tool);
  if (kind == Kind::light || kind == Kind::air) return app::Items{new_item(s.view, kind, p, p)};
  if (is_opening_tool(s.view.tool)) return placed_opening(s, p);
  if (!s.project_view.step_start) return grundlage::fail("Ersten Punkt setzen.");
  return app::Items{new_item(s.view, kind, *s.project_view.step_start, p)};
}

void apply_plan_click(app::EditorState& s, double x, double y) {
  if (s.project_view.open_proposal || s.project_view.assistant_order) return;
  const Pt p{x, y};
  s.project_view.typed_length.clear();
  if (is_two_point_tool(s.view.tool) && !s.project_view.step_start) {
    s.project_view.step_start = s.project_view.chain_start = p;
    s.session.canvas_edit_running = true;  // the guards of storey and building changes wait for the step
    return;
  }
  auto drawn = tool_result_at(s, p);
  if (!drawn) return refuse(s, drawn.error());
  std::vector<kern::Op> ops;
  for (app::Item& it : *drawn) ops.push_back(kern::AddOp{std::move(it)});
  auto items = umformen::update_dependent_geometry(
      s.document.items,
      ops,
      s.view.keep_wall_joints,
      gebaeude::highest_item_id(s.document.model.house, s.document.items));
  if (!items) return refuse(s, items.error());
  if (auto ok = app::apply_checked_change(s, std::move(*items)); !ok) return refuse(s, ok.error());
  s.project_view.status_notice.reset();
  bool chain = s.view.tool == std::uint8_t(Kind::wall) || s.view.tool == std::uint8_t(Kind::line);
  if (chain && s.project_view.chain_start && distance(p, *s.project_view.chain_start) > chain_tolerance_m) {
    s.project_view.step_start = p;
  } else {
    s.project_view.step_start.reset();
    s.project_view.chain_start.reset();
  }
  s.session.canvas_edit_running = s.project_view.step_start.has_value();
}

}  // namespace ortval::kontrolle
