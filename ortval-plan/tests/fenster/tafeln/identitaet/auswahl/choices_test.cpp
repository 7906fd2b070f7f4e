// The identity choice lists in headless frames: a click on the last entry stores its token, the sketch
// choice returns to "Neues Profil", and sheet views are appended at their staggered places.
#include "ortval-plan/src/fenster/tafeln/identitaet/auswahl/choices.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::identitaet;

TEST(IdentityChoices, StoreySketchAndSheetLists) {
  auto f = fixtures::house_of(3, 0);
  f.model.identities["storey/2"] = "storey/1";
  f.model.identities["storey/1"] = "storey/2";
  std::size_t choice = 0, position = 0;
  std::string text;
  fixtures::FieldFrames storeys([&] {
    show_storey_choice(f.model, choice, text, position);
    return false;
  });
  storeys.start_typing();  // clicks the last entry, storey 2
  EXPECT_EQ(choice, 2u);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(text, "storey/1");

  profil::Drawing sketch{.title = "Sockel", .floor = "0"};
  f.model.sketches["s1"] = sketch;
  std::optional<std::string> chosen;
  fixtures::FieldFrames sketches([&] {
    show_profile_sketch_choice(f.model, 0, chosen);
    return false;
  });
  sketches.start_typing();
  EXPECT_EQ(chosen, "s1");

  std::vector<planbuch::View> views;
  SheetReferenceEditor editor{std::nullopt, 3, 4};
  const std::vector<std::pair<planbuch::Source, std::string>> targets{
      {planbuch::Source::plan_of(0), "Grundriss EG"}};
  fixtures::FieldFrames sheet([&] {
    show_sheet_reference_list(f.model, targets, views, editor);
    return false;
  });
  sheet.start_typing();
  sheet.start_typing();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ((std::pair{views[1].x, views[1].y}), (std::pair{23.0f, 38.0f}));
  EXPECT_EQ(editor.selected_view, std::optional<std::size_t>{1});
  EXPECT_EQ(editor.mark_a + editor.mark_b, 0u);
}

}  // namespace
