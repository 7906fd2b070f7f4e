// Picker rows and lists: entry texts and the closed texts as tables; in frames the
// raster and phase choices, the type request and the template copy.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::rahmen::testing::FrameDriver;

TEST(Pickers, EntryAndClosedTexts) {
  using ortval::laserscan::modell::Cut;
  using ortval::laserscan::modell::GapLabel;
  std::vector<Cut> cuts(2);
  cuts[0].label = GapLabel::door;
  cuts[1].label = GapLabel::open;
  std::vector<ortval::laserscan::modell::Choice> areas(2);
  areas[1].name = "Flur";
  EXPECT_EQ(area_entries(areas), (std::vector<std::string>{"1  ·  ", "2  ·  Flur"}));
  EXPECT_EQ(gap_entries(cuts), (std::vector<std::string>{"1  ·  Tür", "2  ·  Ungeklärt"}));
  EXPECT_EQ(built_in_part_entry(3, 4), "Tür #4");
  EXPECT_EQ(built_in_part_entry(0, 2), "Wand #2");

  EXPECT_EQ(shown_phase(255), 0);
  EXPECT_FALSE(phase_enabled(2, true));
  EXPECT_TRUE(phase_enabled(0, true));
  EXPECT_EQ(route_group_text({}, 1, false, true), "Offen");
  EXPECT_EQ(route_group_text({}, 1, false, false), "E-01");
  EXPECT_EQ(route_group_text({3}, 1, true, true), "L-03");
  EXPECT_EQ(type_pick_width(709), 119);
  EXPECT_EQ(type_pick_width(710), 132);
  const std::vector<StoredType> book{{5, 0, "AW 36"}, {2, 0, "AW 24"}, {9, 1, "IW 12"}};
  EXPECT_EQ(type_pick_closed(book, 2u), "AW 24");
  EXPECT_EQ(type_pick_closed(book, 4u), "Neuer Typ");
  EXPECT_EQ(survey_object_closed({{3, "Fenster Süd"}}, 3), "Fenster Süd");
  EXPECT_EQ(survey_object_closed({}, 3), "Bauteil");

  EXPECT_EQ(detail_object_title({7, 7, 0, 0}), "Wand 07");
  EXPECT_EQ(detail_object_note({7, 7, 1249.6f, 365}), "1250 × 365 mm");
  EXPECT_EQ(detail_object_title({12, 3, 0, 0}), "Fenster 12");
  EXPECT_EQ(detail_object_note({12, 3, 1010, 1260}), "Wand 03   ·   1010 × 1260 mm");
  const std::vector<std::string> storey_labels{"EG", "Dach"};
  EXPECT_EQ(room_filter_text(std::nullopt, storey_labels), "Alle Ebenen");
  EXPECT_EQ(room_filter_text(0u, storey_labels), "EG");
  EXPECT_EQ(room_filter_text(1u, storey_labels), "1. OG");
  EXPECT_EQ(room_filter_text(5u, storey_labels), "Alle Ebenen");
  EXPECT_EQ(tree_indent(3), 33);
}

TEST(Pickers, ChoicesInFrames) {
  FrameDriver d;
  double raster = 0.05;
  const auto rasters = [&] { raster_choice(raster); };
  d.press(rasters, "250 mm");
  EXPECT_EQ(raster, 0.25);
  d.press(rasters, "Ohne Raster");
  EXPECT_EQ(raster, 0);

  ConversionHeader h{1, 0, std::string("Geprüft."), true};
  const std::vector<std::string> storeys{"EG", "OG"};
  const auto header = [&] { show_conversion_header(h, storeys, {}); };
  d.press(header, "Neubau");
  EXPECT_EQ(h.phase, 0);  // locked
  EXPECT_TRUE(h.status);
  h.locked = false;
  d.press(header, "Rückbau");
  EXPECT_EQ(h.phase, 1);
  EXPECT_FALSE(h.status);

  std::uint8_t unit = 0, instrument = 1;
  std::uint32_t step = 8;
  const auto choices = [&] {
    point_cloud_unit_choice(unit);
    depth_grid_choice(step);
    instrument_choice(instrument);
  };
  d.press(choices, "mm");
  d.press(choices, "Raster 2 px");
  d.press(choices, "Bandmaß");
  EXPECT_EQ(unit, 2);
  EXPECT_EQ(step, 2u);
  EXPECT_EQ(instrument, 0);

  std::optional<TypeRequest> request;
  const std::vector<StoredType> book{{5, 0, "AW 36"}};
  const auto types = [&] { show_type_pick_row(0, 5u, book, 800, request); };
  d.press(types, "Neuer Typ");
  EXPECT_EQ(request, (TypeRequest{0, std::nullopt}));

  std::uint8_t tab = 0, scope = 0;
  d.press([&] { show_consequence_tabs(tab); }, "Planbezüge");
  d.press([&] { detail_scope_choice(scope); }, "Auswahl");
  EXPECT_EQ(tab, 2);
  EXPECT_EQ(scope, 1);

  bool tree_clicked = false;
  d.press([&] { tree_clicked |= show_structure_tree_row(2, "Nordflügel", "Gebäudeteil", false); },
          "Nordflügel");
  EXPECT_TRUE(tree_clicked);

  ControlDistance synthetic{0, 1, true, -5, 0};
  std::size_t gap = 0;
  std::vector<ortval::laserscan::modell::Cut> cuts(2);
  cuts[0].sill = 0.9;
  cuts[0].height = 1.2;
  cuts[0].label = ortval::laserscan::modell::GapLabel::window;
  std::string search;
  std::optional<std::size_t> filter;
  bool in_plan = false;
  std::uint32_t current = 4, object = 0;
  OpeningTemplateSettings settings;
  d.frame([&] {
    show_control_distance_rows(synthetic);
    show_wall_gap_header(0, cuts.size(), gap, cuts);
    show_gap_kind_choice(cuts[0], nullptr);
    show_services_storey_pick(false, storeys, gap);
    show_route_group_pick("Gruppe", {}, 2, true, false, {});
    show_series_type_pick(true, {}, settings);
    show_survey_object_pick(true, object, {{1, "Wand Nord"}});
    show_consequence_opening_row({4}, current);
    show_detail_object_row({3, 3, 240, 2500}, {});
    show_room_search_row(search, filter, {}, {});
    show_check_finding_card("EG", "Fluchtweg", "Tür zu schmal.", in_plan);
  });
  EXPECT_EQ(synthetic.length_mm, 0);  // kept within its range
  EXPECT_EQ(synthetic.uncertainty_mm, 0.001);
  EXPECT_FALSE(in_plan);

  // The label row relabels through the as-built rule: a door reaches the floor.
  d.press([&] { show_gap_kind_choice(cuts[0], nullptr); }, "Tür");
  EXPECT_EQ(cuts[0].label, ortval::laserscan::modell::GapLabel::door);
  EXPECT_EQ(cuts[0].sill, 0);
  EXPECT_NEAR(cuts[0].height, 2.1, 1e-9);
}

TEST(Pickers, ShowInPlanWaitsForAPendingPlanState) {
  FrameDriver d;
  for (const bool pending : {true, false}) {
    bool in_plan = false;
    d.press([&] { show_check_finding_card("EG", "Fluchtweg", "Tür zu schmal.", in_plan, pending); },
            "Im Plan zeigen");
    EXPECT_EQ(in_plan, !pending);
  }
  float width = 0;
  d.frame([&] {
    show_in_plan_button(false);
    width = ImGui::GetItemRectSize().x;
  });
  EXPECT_EQ(width, 116);
}

TEST(Pickers, StoreyAndKeyedLists) {
  FrameDriver d;
  std::size_t storey = 0, chosen_at = 99;
  const auto none = [&] { storey_pick_list({}, storey, [&](std::size_t i) { chosen_at = i; }); };
  d.press_id(none, [] {
    ImGui::PushID(0);
    const ImGuiID id = ImGui::GetID("EG");  // one entry without a building
    ImGui::PopID();
    return id;
  });
  EXPECT_EQ(chosen_at, 0u);

  std::optional<PendingChoice> pending;
  const std::vector<KeyedName> bodies{{"k1", "Gesims", "Extrusion", true}, {"k2", "Verwaist", "", false}};
  const auto pick = [&] { profile_body_pick_list(bodies, std::string("k1"), pending); };
  const auto id_of = [](const char* key, const char* name) {
    return [=] {
      ImGui::PushID(key);
      const ImGuiID id = ImGui::GetID(name);
      ImGui::PopID();
      return id;
    };
  };
  d.press_id(pick, id_of("k2", "Verwaist"));
  EXPECT_FALSE(pending);  // a body whose sketch is gone is not offered
  d.press_id(pick, id_of("k1", "Gesims"));
  EXPECT_EQ(pending, (PendingChoice{std::string("k1")}));
  d.press(pick, "Neuer Körper");
  EXPECT_EQ(pending, PendingChoice{});

  pending.reset();
  d.press(
      [&] {
        body_link_pick_list({{"v1", "Aussparung", ""}}, std::string("alt"), false, pending);
      },
      "Neue Verknüpfung");
  EXPECT_EQ(pending, PendingChoice{});
  d.frame([&] {
    show_route_endpoint_row(1, "Schacht 2", {});
    show_storey_stack_columns(
        300, [] {}, [](float h) { EXPECT_EQ(h, 262); });
  });
}

TEST(Pickers, TemplateChoiceCopiesAndClearsTheSaveFlag) {
  FrameDriver d;
  const std::vector<OpeningTemplate> saved{{"F 101", 1.01f, 1.26f, 0.9f, true, false}};
  OpeningTemplateSettings settings{{"", 0, 0, 0, false, true}, true};
  d.press_id([&] { series_type_list(saved, settings); },
             [] {
               ImGui::PushID(0);
               const ImGuiID id = ImGui::GetID("F 101");
               ImGui::PopID();
               return id;
             });
  EXPECT_EQ(settings.current.name, "F 101");
  EXPECT_FLOAT_EQ(settings.current.sill, 0.9f);
  EXPECT_TRUE(settings.current.option_a);
  EXPECT_FALSE(settings.save_as_template);
}

}  // namespace
