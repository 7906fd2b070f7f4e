// The shared wall build-up section: switching it on, library walls, the rows it marks, the loaded library
// kept per window, and the typed numbers and drag field of its rows.
#include "ortval-plan/src/fenster/bausatz/bibliothek/library_panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/aufbauzeilen/zeilen.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace ortval::detail {
namespace {

using typen::aufbau::CoreSystem;

const ::bibliothek::Entry& demo(std::string_view id) {
  // Built on the first call and kept until the program ends, so the returned references stay valid
  // across tests.
  static const std::vector<::bibliothek::Entry> lib = ::bibliothek::builtin_library();
  for (const auto& e : lib)
    if (e.wall.id == id) return e;
  // There is no entry to refer to for an unknown id; the exception makes the calling test fail at
  // once.
  throw std::runtime_error("no such library wall");
}

bibliothek::TypeDialogRow row(std::uint32_t element, std::uint8_t flags = 0, double stored_length_m = 0) {
  bibliothek::TypeDialogRow r;
  r.element = element;
  r.flags = flags;
  r.stored_length_m = stored_length_m;
  return r;
}

// Runs the section inside one window for one frame.
void frame(plattform::testing::HeadlessWindow& gui, bibliothek::ComponentTypeDialog& d) {
  // The same window name in each call makes ImGui treat successive frames as one window, so
  // whatever the panel keeps per window carries over from one call to the next.
  gui.bare([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 800));
    ImGui::Begin("Bauteiltypen");
    bibliothek::library_panel(d);
    ImGui::End();
  });
}

TEST(SharedBuildUp, SwitchingOnStartsFromTheFocusedWallElseTheStandardBuildUp) {
  bibliothek::ComponentTypeDialog d;
  d.total_mm = 365;
  // No row is focused yet, so the thickness in total_mm picks the template: 365 gives the build-up
  // for 365 mm.
  bibliothek::switch_shared_build_up(d, true);
  ASSERT_TRUE(d.build_up);
  EXPECT_EQ(*d.build_up, assembly_from_spec(template_spec_for_thickness(365)));
  EXPECT_FALSE(d.build_up->catalogue);

  Spec own;
  own.core = 240;
  own.system = CoreSystem::clt;
  d.rows = {row(4), row(7)};
  // Row 4 is selected but row 7 has the focus. The 240 mm clt core expected below can come only
  // from row 7, so focus decides, not selection.
  d.rows[0].selected = true;
  d.specs = {{4, Spec{}}, {7, own}};
  d.focused = 7;
  // The build-up is already on; switching it on again replaces the template with the focused
  // wall's layers.
  bibliothek::switch_shared_build_up(d, true);
  EXPECT_EQ(d.build_up->core, 240);
  EXPECT_EQ(d.build_up->material, CoreSystem::clt);
  bibliothek::switch_shared_build_up(d, false);
  EXPECT_FALSE(d.build_up);
}

TEST(SharedBuildUp, AdoptingMarksTheRowsWhoseBuildUpDiffers) {
  bibliothek::ComponentTypeDialog d;
  Spec thick;
  thick.insulation = 200;
  d.rows = {row(1), row(2, 0, 2.5), row(3, 0, 1.0) /* no build-up record: left alone */, row(4, 1, 0.75)};
  // A 3-4-5 triangle: the axis is 5 m long, which gives the 5000 mm expected below.
  d.rows[0].axis = std::array{gebaeude::Pt{0, 0}, gebaeude::Pt{3, 4}};
  d.specs = {{1, thick}, {2, Spec{}}};
  // Row 1 differs from the default Spec in its insulation and gets flag 1. Row 2 matches, so it
  // stays unmarked and its length stays 0 despite the stored 2.5 m. Row 4 has no record either,
  // but came in marked, so its 0.75 m becomes 750 mm.
  bibliothek::adopt_assembly_from_spec(d, Spec{});
  EXPECT_EQ(d.rows[0].flags, 1);
  EXPECT_DOUBLE_EQ(d.rows[0].length_mm, 5000);
  EXPECT_EQ(d.rows[1].flags, 0);
  EXPECT_EQ(d.rows[1].length_mm, 0);
  EXPECT_EQ(d.rows[2].flags, 0);
  EXPECT_DOUBLE_EQ(d.rows[3].length_mm, 750);  // already marked: only its length is brought up to date
  EXPECT_DOUBLE_EQ(d.total_mm, 360);
}

TEST(SharedBuildUp, LibraryWallIsTakenAndLetGoWhenTheLayersNoLongerFit) {
  Assembly a;
  // Set beforehand to show that taking a library wall replaces the layers and the material but
  // leaves the recess alone.
  a.recess = 120;
  bibliothek::choose_library_wall(a, demo("DEMO-03"));
  EXPECT_EQ((std::array{a.outside, a.insulation, a.core, a.inside}),
            (std::array<float, 4>{10, 180, 140, 15}));
  EXPECT_TRUE(a.wood);
  EXPECT_EQ(a.material, CoreSystem::clt);
  EXPECT_EQ(a.recess, 120);
  // The thickness in the text is the sum of the layers: 10 + 180 + 140 + 15 = 345.
  EXPECT_EQ(bibliothek::library_wall_text(*a.catalogue), "DEMO-03 · v1 · 345 mm");

  plattform::testing::HeadlessWindow gui({1000, 900});
  const struct {
    const char* name;
    float Assembly::*member;
    float value;
    bool kept;
  } cases[] = {
      {"insulation", &Assembly::insulation, 180, false},
      {"recess", &Assembly::recess, 60, true},
  };
  // The first frame shows that an untouched library wall keeps its entry. Then one measure is
  // overwritten behind the panel's back, and the second frame has to notice it: a changed
  // insulation drops the entry, a changed recess does not.
  for (const auto& c : cases) {
    bibliothek::ComponentTypeDialog d;
    d.build_up.emplace();
    bibliothek::choose_library_wall(*d.build_up, demo("DEMO-01"));
    frame(gui, d);
    ASSERT_TRUE(d.build_up->catalogue) << c.name;
    (*d.build_up).*c.member = c.value;
    frame(gui, d);
    EXPECT_EQ(d.build_up->catalogue.has_value(), c.kept) << c.name;
    // total_mm follows the layers whether or not the entry was kept.
    EXPECT_DOUBLE_EQ(d.total_mm, assembly_thickness(*d.build_up)) << c.name;
  }
}

TEST(SharedBuildUp, ClickOnALibraryWallRowTakesThatWallOver) {
  const std::vector<::bibliothek::Entry> library = {demo("DEMO-01"), demo("DEMO-03")};
  Assembly a;
  a.recess = 77;
  int clicks = 0;
  // The last row drawn is DEMO-03's, the one the fixture clicks.
  fixtures::FieldFrames rows([&] { return bibliothek::show_library_wall_list(library, a); },
                             ImVec2(420, 200));
  // Resting the pointer on the row must not take the wall yet.
  rows.hover();
  EXPECT_FALSE(a.catalogue);
  ImGui::GetIO().MouseDown[0] = true;
  // The press and the release need a frame each. Adding up both results shows that one click is
  // reported once, not in both frames.
  clicks += rows.frame();
  ImGui::GetIO().MouseDown[0] = false;
  clicks += rows.frame();
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(a.catalogue);
  EXPECT_EQ(a.catalogue->wall.id, "DEMO-03");
  EXPECT_EQ((std::array{a.outside, a.insulation, a.core, a.inside}),
            (std::array<float, 4>{10, 180, 140, 15}));
  EXPECT_EQ(a.recess, 77);
}

TEST(SharedBuildUp, LoadedLibraryStaysWithTheWindowAndAFailedLoadKeepsIt) {
  const ortval::test_files::TempFolder temp("ortval_library_panel");
  const std::filesystem::path folder = temp.path();
  const auto good = folder / "bibliothek.json", big = folder / "gross.json";
  // The unnamed stream is destroyed at the end of this statement, so the file is written and
  // closed before it is loaded.
  std::ofstream(good) << ::bibliothek::builtin_library_text();
  {
    // The block closes the stream, so the full 3 MiB are on disk before the load; that is above
    // the 2 MiB named in the message.
    std::ofstream out(big);
    out << std::string(3 * 1024 * 1024, ' ');
  }
  plattform::testing::HeadlessWindow gui({800, 600});
  bibliothek::ComponentTypeDialog d;
  // recall_loaded_library takes no argument and goes by the current ImGui window, so loading and
  // recalling have to run between Begin and End.
  auto in_window = [&](auto&& fn) {
    gui.bare([&] {
      ImGui::Begin("Bauteiltypen");
      fn();
      ImGui::End();
    });
  };
  in_window([&] { EXPECT_FALSE(bibliothek::recall_loaded_library()); });
  // An old message left standing here shows that a successful load clears it.
  d.library_error = "alt";
  in_window([&] { bibliothek::load_library_file(d, good); });
  EXPECT_EQ(d.library_error, "");
  in_window([&] { bibliothek::load_library_file(d, big); });
  EXPECT_NE(d.library_error.find("Max. 2 MiB"), std::string::npos);
  // The load that failed must leave the earlier library in place, not an empty one.
  in_window([&] {
    auto kept = bibliothek::recall_loaded_library();
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, ::bibliothek::builtin_library());
  });
  in_window([] {});
  gui.bare([&] {
    ImGui::Begin("Anderes Fenster");
    EXPECT_FALSE(bibliothek::recall_loaded_library());
    ImGui::End();
  });
  std::filesystem::remove_all(folder);
}

TEST(BuildUpRows, TypedMeasuresTakeACommaAndStayInRange) {
  float core = 175;
  fixtures::FieldFrames field([&] { return aufbauzeilen::decimal_drag_field("kern", core, 100, 320, 1); });
  // The inputs run in order on the same value. "2,5" is read as 2.5 and raised to 100, "1,2,3" is
  // no number and leaves the 180.5 before it, and "900" is cut to 320.
  const std::pair<const char*, float> typed[] = {
      {"2,5", 100}, {"180,5", 180.5f}, {"1,2,3", 180.5f}, {"900", 320}};
  for (auto [text, stored] : typed) {
    field.enter(text);
    EXPECT_EQ(core, stored) << text;
  }
  // Escape throws the typed 200 away, so the 320 from the last entry remains.
  field.escape("200");
  EXPECT_EQ(core, 320);
  EXPECT_EQ(aufbauzeilen::parse_decimal_input(" 12,5 "), 12.5);
}

TEST(BuildUpRows, DraggingStaysInTheMeasuresRangeAndAClickOpensTypedInput) {
  plattform::testing::HeadlessWindow gui({800, 600}, "Zeilen", {400, 300}, 0);
  float core = 175;
  ImVec2 centre;
  bool typing = false;
  // The mouse state is set before the frame that is to see it. Each call also measures the field
  // again, while its rectangle is still that of the last item.
  auto step = [&](ImVec2 mouse, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    gui.frame([&] {
      if (ImGui::BeginTable("t", 2)) {
        aufbauzeilen::show_parameter_row(2, core);
        typing = ImGui::IsItemActive();
        centre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                        (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
        ImGui::EndTable();
      }
    });
  };
  step(ImVec2(-100, -100), false);  // lays the row out
  // A copy, because each later step overwrites centre.
  const ImVec2 at = centre;
  step(at, false);
  step(at, true);
  step(ImVec2(at.x - 300, at.y), true);
  step(ImVec2(at.x - 300, at.y), false);
  EXPECT_EQ(core, 100);  // the core's lower limit
  step(at, false);
  step(at, true);
  step(ImVec2(at.x + 900, at.y), true);
  step(ImVec2(at.x + 900, at.y), false);
  EXPECT_EQ(core, 320);

  // Press and release at the same point, then two frames with the button up. An item still active
  // by then is a text input, not a held drag, and opening it leaves the value at 320.
  step(at, false);
  step(at, true);
  step(at, false);  // a click without dragging
  step(at, false);
  step(at, false);
  EXPECT_TRUE(typing);
  EXPECT_EQ(core, 320);
}

}  // namespace
}  // namespace ortval::detail
