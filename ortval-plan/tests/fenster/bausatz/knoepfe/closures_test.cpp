// The operations neighbouring dialogs draw through: a disabled scope that ignores clicks, choice rows
// that write once, the height anchor list, sections that keep their own open state, the button table.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval;
using knoepfe::ChoiceEntry;

struct Frames {
  plattform::testing::HeadlessWindow headless{
      ImVec2(800, 600), "Host", ImVec2(780, 580), ImGuiWindowFlags_NoDecoration};
  ImVec2 last_min{}, last_max{};
  // One frame with the pointer at `at`; `draw` records the rectangle of the item it names.
  void frame(ImVec2 at, bool down, const std::function<void(Frames&)>& draw) {
    headless.pointer(at, down);
    headless.frame([&] { draw(*this); });
  }
  void mark() {
    last_min = ImGui::GetItemRectMin();
    last_max = ImGui::GetItemRectMax();
  }
  ImVec2 centre() const {
    return {std::floor((last_min.x + last_max.x) / 2) + 0.5f,
            std::floor((last_min.y + last_max.y) / 2) + 0.5f};
  }
  void click(const std::function<void(Frames&)>& draw) {
    const ImVec2 at = centre();
    frame(at, false, draw);
    frame(at, true, draw);
    frame(at, false, draw);
  }
};

TEST(Closures, DisabledScopeIgnoresClicksOfTheButton) {
  for (bool enabled : {false, true}) {
    Frames f;
    int clicks = 0;
    auto draw = [&](Frames& fr) {
      if (knoepfe::enabled_choice_button(enabled, knoepfe::ClosureButton::offset_check).clicked) ++clicks;
      fr.mark();
    };
    f.frame({0, 0}, false, draw);
    EXPECT_NEAR(f.last_max.x - f.last_min.x, 172, 0.5) << "the width stays when disabled";
    f.click(draw);
    EXPECT_EQ(clicks, enabled ? 1 : 0);
  }
  const auto look = knoepfe::closure_button_look(knoepfe::ClosureButton::site_plan_book);
  EXPECT_EQ(look.label, "Zum Planbuch");
  EXPECT_FALSE(look.selected);
}

// The workspace bar's "L- / U-Treppe": absent at 151 points of row width, 145 wide above, no click disabled.
TEST(Closures, TurnStairBarButtonNeedsRoomAndEnabling) {
  for (auto [row, enabled, drawn, clicks] : {std::tuple{151.0f, true, false, 0},
                                             std::tuple{151.5f, false, true, 0},
                                             std::tuple{400.0f, true, true, 1}}) {
    Frames f;
    int got = 0;
    auto draw = [&](Frames& fr) {
      ImGui::Dummy({1, 1});  // the last item when the button is left out
      if (knoepfe::turn_stair_bar_button(row, enabled)) ++got;
      fr.mark();
    };
    f.frame({0, 0}, false, draw);
    EXPECT_NEAR(f.last_max.x - f.last_min.x, drawn ? 145 : 1, 0.5) << row;
    if (drawn) f.click(draw);
    EXPECT_EQ(got, clicks) << row;
  }
}

TEST(Closures, ChoiceRowWritesOnceAndJournalRequestStays) {
  Frames f;
  const ChoiceEntry entries[] = {{0, "A"}, {1, "Achse"}, {2, "B"}};
  std::uint8_t choice = 0;
  int changes = 0;
  auto draw = [&](Frames& fr) {
    if (knoepfe::choice_row(choice, entries, "Fixpunkt")) ++changes;
    fr.mark();  // the last entry, "B"
  };
  f.frame({0, 0}, false, draw);
  f.click(draw);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(changes, 1);
  f.click(draw);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(changes, 1) << "the current entry changes nothing";

  // A host that places the entries itself, right to left from x = 300 like the dictation language row.
  std::uint8_t language = 1;
  float right = 0, it_x = 0, de_x = 0;
  auto placed = [&](Frames& fr) {
    static constexpr ChoiceEntry langs[] = {{1, "IT"}, {0, "DE"}};
    right = 300;
    knoepfe::choice_row(language, langs, {}, {}, true, [&](std::size_t i, float width) {
      if (i) {
        it_x = ImGui::GetItemRectMin().x;
        ImGui::SameLine();
      }
      right -= width + 4;
      ImGui::SetCursorPosX(right);
    });
    de_x = ImGui::GetItemRectMin().x;
    fr.mark();  // "DE"
  };
  f.frame({0, 0}, false, placed);
  EXPECT_LT(de_x, it_x) << "the second entry sits left of the first, where the host put it";
  f.click(placed);
  EXPECT_EQ(language, 0);

  // The role list of the survey's reference distance: the roles one below the other.
  std::uint8_t role = 0;
  float first_y = 0, last_y = 0;
  auto roles = [&](Frames& fr) {
    first_y = ImGui::GetCursorScreenPos().y;
    knoepfe::control_role_list(role);
    last_y = ImGui::GetItemRectMin().y;
    fr.mark();  // "Kontrolle Detail"
  };
  f.frame({0, 0}, false, roles);
  EXPECT_GE(last_y, first_y + 2 * ImGui::GetFontSize()) << "a list, not a row";
  f.click(roles);
  EXPECT_EQ(role, 2);

  bool request = false;
  auto step = [&](Frames& fr) {
    knoepfe::journal_step_button(true, false, request);
    fr.mark();
  };
  f.frame({0, 0}, false, step);
  f.click(step);
  EXPECT_TRUE(request);
  f.frame({0, 0}, false, step);
  EXPECT_TRUE(request) << "never cleared by the button";
}

TEST(Closures, AnchorListAndSectionsWithTheirOwnState) {
  Frames f;
  std::optional<std::size_t> index = 0;
  bool changed = false;
  const std::vector<std::string> none;
  auto anchor = [&](Frames& fr) {
    changed = knoepfe::optional_index_entries(index, none) || changed;
    fr.mark();  // only "Projektnull"
  };
  f.frame({0, 0}, false, anchor);
  f.click(anchor);
  EXPECT_FALSE(index);
  EXPECT_TRUE(changed);

  bool first = false, second = false;
  auto sections = [&](Frames& fr) {
    first = knoepfe::keyed_residual_section(1, 2, [] { ImGui::TextUnformatted("M1  0,002 m"); });
    if (!first) fr.mark();  // the first header while it is closed
    second = knoepfe::keyed_residual_section(3, 4, [] { ImGui::TextUnformatted("M2  0,004 m"); });
  };
  f.frame({0, 0}, false, sections);
  ASSERT_FALSE(first);
  f.click(sections);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  f.frame({0, 0}, false, sections);
  EXPECT_TRUE(first) << "stays open in later frames";
}

TEST(Closures, TransitionsPageWideFromItsWidthAndBodyBelowTheHeader) {
  Frames f;
  bool wide = false;
  float header_y = 0, body_y = 0;
  ImVec2 body_size{};
  for (const auto& [width, expected] : {std::pair{740.0f, true}, std::pair{739.9f, false}}) {
    f.frame({0, 0}, false, [&](Frames&) {
      knoepfe::transitions_page_frame(
          true,
          width,
          300,
          [&](bool w) {
            wide = w;
            header_y = ImGui::GetCursorScreenPos().y;
            ImGui::TextUnformatted("Übergänge");
          },
          [&] {
            body_y = ImGui::GetCursorScreenPos().y;
            body_size = ImGui::GetWindowSize();
          });
    });
    EXPECT_EQ(wide, expected) << width;
    EXPECT_GT(body_y, header_y + ImGui::GetFrameHeight())
        << "the body starts below the header and its separator";
    EXPECT_NEAR(body_size.x, width, 1.0f);  // the toolkit floors child sizes
    EXPECT_EQ(body_size.y, 300);
  }
}

TEST(Closures, NumberRowsStopAtTheirBounds) {
  double clear = 0.6;
  fixtures::FieldFrames f([&] {
    knoepfe::clear_height_row(clear);
    return false;
  });
  f.drag(-100, 2);
  EXPECT_EQ(clear, 0.5);
  double x = 0, y = 0;
  fixtures::FieldFrames g(
      [&] {
        knoepfe::position_rows(x, y);
        return false;
      },
      ImVec2(500, 200));
  g.enter("12,5");
  g.frame();
  EXPECT_EQ(y, 12.5) << "the last field of the row is Y";
  EXPECT_EQ(x, 0);
}

// The review's send row ends at the right edge with the send button; the way back stands left of it. The
// send flag follows each frame, the back flag stays once set.
TEST(Closures, TransmissionRowFromTheRight) {
  Frames f;
  bool send = false, back = false;
  float row_right = 0;
  auto send_row = [&](Frames& fr) {
    row_right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    knoepfe::transmission_review_buttons(send, back);
    fr.mark();  // the way back, drawn last
  };
  f.frame({0, 0}, false, send_row);
  EXPECT_GT(row_right - f.last_max.x, 120.0f) << "the send button's room at the right";
  const float y = f.centre().y;
  for (bool down : {false, true, false}) f.frame({row_right - 5, y}, down, send_row);
  EXPECT_TRUE(send) << "the click at the right edge hits the send button";
  EXPECT_FALSE(back);
  f.click(send_row);
  EXPECT_FALSE(send) << "written every frame";
  EXPECT_TRUE(back);
  f.frame({0, 0}, false, send_row);
  EXPECT_TRUE(back) << "never cleared";
}

}  // namespace
