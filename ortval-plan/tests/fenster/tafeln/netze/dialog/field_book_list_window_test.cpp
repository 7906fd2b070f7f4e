// The field book's measurement list: the warning mark by check state, the value line, the search over the
// joined texts, and picking an entry in headless frames, refused while typed input would be lost.
#include "ortval-plan/src/fenster/bausatz/zeilen/field_book_list.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::zeilen;

TEST(FieldBookList, LinesSearchAndPicking) {
  const ortval::zeilen::FieldBookEntry e{"m-1", "Küche · Breite", "Laser", "Beleg 12", 2345};
  for (auto [code, flagged] :
       std::vector<std::pair<std::uint8_t, bool>>{{0, false}, {1, false}, {2, true}, {11, true}, {12, false}})
    EXPECT_EQ(ortval::zeilen::field_book_entry_lines(e, code).first,
              flagged ? "!   Küche · Breite" : "Küche · Breite")
        << int(code);
  EXPECT_EQ(ortval::zeilen::field_book_entry_lines(e, 0).second, "Laser  ·  2345,0 mm");
  EXPECT_TRUE(ortval::zeilen::field_book_entry_matches(e, ""));
  EXPECT_TRUE(ortval::zeilen::field_book_entry_matches(e, "laser beleg")) << "the texts are joined by blanks";
  EXPECT_FALSE(ortval::zeilen::field_book_entry_matches(e, "bad"));
  // An empty field book asks for a first measurement also while a search is typed.
  EXPECT_EQ(ortval::zeilen::field_book_list_empty_text(0),
            "Noch keine Messung. Beginne mit einem bekannten Maß.");
  EXPECT_EQ(ortval::zeilen::field_book_list_empty_text(1), "Kein Treffer");

  ortval::zeilen::FieldBookListState s{
      .current = "m-1", .entering_new = true, .message = "", .pending = true};
  ortval::zeilen::pick_field_book_entry(s, "m-2", false);
  EXPECT_EQ(s.current, "m-1");
  EXPECT_TRUE(s.entering_new);
  EXPECT_EQ(s.message, "Neue Messung vormerken oder mit Zurück verwerfen.");
  pick_field_book_entry(s, "m-2", true);
  EXPECT_EQ(s.current, "m-2");
  EXPECT_FALSE(s.entering_new);
  EXPECT_TRUE(s.message.empty());
  EXPECT_FALSE(s.pending);
}

TEST(FieldBookList, ClickInAFrame) {
  const std::vector<ortval::zeilen::FieldBookEntry> entries = {{"m-1", "Flur", "Laser", "", 1200},
                                                               {"m-2", "Bad", "Band", "", 850},
                                                               {"m-3", "Keller", "Laser", "", 900}};
  const std::vector<std::uint8_t> checks = {0, 3};  // the shorter list decides: m-3 is not listed
  ortval::zeilen::FieldBookListState s;
  plattform::testing::HeadlessWindow gui({600, 400}, "Feldbuch", {580, 380});
  auto frame = [&] {
    gui.frame([&] { ortval::zeilen::show_field_book_list(entries, checks, "", true, s); });
  };
  auto click = [&](int row) {
    frame();
    ImGuiWindow* win = ImGui::FindWindowByName("Feldbuch");
    gui.bare([&] { ImGui::ActivateItem(ImHashStr("entry", 0, ImHashData(&row, sizeof row, win->ID))); });
    frame();
    frame();
  };
  click(1);
  EXPECT_EQ(s.current, "m-2");
  s.current.reset();
  click(2);
  EXPECT_FALSE(s.current) << "no row past the check-state list";
}

}  // namespace
