// The inspector's widgets and input panels driven by pointer and keyboard in a GUI context without a
// window: typed numbers with comma, ranges, the layer list, the heat-bridge geometry and its boxes, the
// section plane, the section dispatch with the reference protection, and the library editor's save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "imgui.h"
#include "imgui_internal.h"
#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/dialogs/file_chooser.hpp"
#include "ortval-study/src/ui/inspector/acoustic_panel.hpp"
#include "ortval-study/src/ui/inspector/bridge_panels.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/inspector/element_section.hpp"
#include "ortval-study/src/ui/inspector/inspector.hpp"
#include "ortval-study/src/ui/inspector/library_editor.hpp"
#include "ortval-study/src/ui/inspector/panels.hpp"
#include "ortval-study/src/ui/inspector/rooms_panel.hpp"
#include "ortval-study/src/ui/inspector/site_sections.hpp"
#include "ortval-study/src/ui/inspector/zone_sections.hpp"
#include "ortval-study/src/ui/pages/wall_bands.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"
#include "ortval-study/tests/support/fixtures.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui {
namespace {

namespace fs = std::filesystem;

// One panel in a window, frame by frame, with the places of its widgets from the last frame.
struct Panel {
  // Declared first, so the window and its GUI context exist before the constructor body sets a key
  // and draws. The tests don't scroll, so a widget can be clicked only where it lies inside this
  // tall window.
  plattform::testing::HeadlessWindow headless{
      ImVec2(520, 3000), "panel", ImVec2(420, 2980), ImGuiWindowFlags_NoDecoration};
  // Runs again in every frame. The tests capture their variables by reference, so a value changed
  // between two steps reaches the widgets only with the next frame.
  std::function<void()> draw;
  // Replaced as a whole by each frame, so a pointer from find() is dead after the next frame().
  // click() therefore reads the rectangle before it draws.
  std::vector<ItemPlace> places;
  // The constructor has already drawn one frame before a test can set this, so tests set it and
  // call frame() once more before they look up places.
  const study::StudyState* state = nullptr;  // the inspector keeps its places there
  explicit Panel(std::function<void()> d) : draw(std::move(d)) {
    // Maps Enter to slot 400 of KeysDown, the slot that type() presses. It must stand before the
    // first frame, and both places must keep the same number.
    ImGui::GetIO().KeyMap[ImGuiKey_Enter] = 400;
    frame();
  }
  void frame() {
    headless.frame([&] {
      // The result is dropped on purpose: places noted before this draw, for example by another
      // Panel in the same test, must not be taken for this panel's own.
      take_item_places();
      draw();
      places = take_item_places();
      // The inspector's rectangles hold a corner and a size and are turned into two corners here.
      // They are appended after the widgets' own places, so for an id present in both, find()
      // gives the widget's own.
      if (state)
        for (const auto& [id, r] : state->inspector_items)
          places.push_back({id, ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h)});
    });
  }
  // The first match wins. Where several rows share an id, such as the "remove" buttons of the
  // material boxes, a click goes to the row drawn first.
  const ItemPlace* find(std::string_view id) const {
    for (const auto& p : places)
      if (p.id == id) return &p;
    return nullptr;
  }
  bool shows(std::string_view id) const { return find(id) != nullptr; }
  // Moves the pointer in one frame, presses in the next and releases in a third, because the
  // widget must be hovered before the press and a button acts on the release. The pointer stays
  // there afterwards, so the widget is still hovered. A missing id fails the test, but the
  // assertion leaves only this function and the caller goes on.
  void click(std::string_view id) {
    const ItemPlace* p = find(id);
    ASSERT_NE(p, nullptr) << id;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((p->min.x + p->max.x) / 2, (p->min.y + p->max.y) / 2);
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    // ImGui compares the time of a press with that of the one before it. Putting the last one far
    // into the past keeps repeated clicks at the same place, such as three on "insert", single
    // clicks.
    io.MouseClickedTime[0] = -10;  // the next click is no double click
    frame();
  }
  // A click into the number field, the text typed over its value, then Enter.
  void type(std::string_view id, const char* text) {
    click(id);
    frame();
    frame();
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
    // Enter is held for one frame and then released, since ImGui reacts to the change from up to
    // down. Without the release the next type() would not count as a new key press.
    ImGui::GetIO().KeysDown[400] = true;
    frame();
    ImGui::GetIO().KeysDown[400] = false;
    frame();
  }
};

TEST(InspectorWidgets, BoxWidthsNumberAndQuantityTextsAndIconNames) {
  // Three widths come up: a long unit such as kg/m³ gets 150 even for a small number, while °C
  // gets 110 for 20 and 128 for the longer 1500.
  EXPECT_EQ(number_box_width("m²K/W", 0.13), 150);
  EXPECT_EQ(number_box_width("°C", 1500), 128);
  EXPECT_EQ(number_box_width("°C", 20), 110);
  EXPECT_EQ(number_box_width("mm", 20), 110);
  EXPECT_EQ(number_box_width("kg/m³", 20), 150);
  // The decimals follow from the step: 0.01 needs two, 0.2 needs one, a whole step none.
  EXPECT_EQ(step_decimals(0.01), 2);
  EXPECT_EQ(step_decimals(0.2), 1);
  EXPECT_EQ(step_decimals(1), 0);
  // The second argument is the fewest decimals to show: 1.3 is padded to "1,30" with 2 and stays
  // "1,3" with 0.
  EXPECT_EQ(format_field_number(1.3, 2, 5), "1,30");
  EXPECT_EQ(format_field_number(1.3, 0, 5), "1,3");

  // An absent value gives a bare dash, while a value that is present but not a number keeps its
  // unit after the dash. The two cases stay distinguishable on screen.
  EXPECT_EQ(optional_quantity(false, std::nullopt, 1, "lx"), "–");
  EXPECT_EQ(optional_quantity(false, 12.34, 1, "lx"), "12,3 lx");
  EXPECT_EQ(optional_quantity(false, NAN, 1, "lx"), "– lx");
  // Rounded to four decimals the value is zero, and the text must then lose its minus sign instead
  // of reading "-0,0000 K".
  EXPECT_EQ(format_quantity(-0.00004, 4, "K"), "0,0000 K");
  // The exponent has no leading zero, unlike the "e-06" that printf writes.
  EXPECT_EQ(exponent_text(0.000002), "2,000e-6");
  EXPECT_EQ(exponent_text(1.234e-7), "1,234e-7");

  // Icon names are matched with their case: "X" has strokes, "x" gives null.
  ASSERT_NE(icon_strokes("X"), nullptr);
  EXPECT_EQ(icon_strokes("x"), nullptr);
}

TEST(ResultViews, KeyFigureStripNeedsItsHeightAndTextsAreCutToFit) {
  float top_low = 0, top_high = 0;
  Panel p([&] {
    // The rect from 100 to 423 is 323 high, which is too low: no strip, and the returned top stays
    // 100. One point more, 324, and the content starts 78 lower. The second call shows that the
    // height is taken even with no figures to show.
    top_low = show_key_figure_strip(ImVec2(0, 100), ImVec2(400, 423), {{"ψ", "0,0710 W/(mK)"}});
    top_high = show_key_figure_strip(ImVec2(0, 100), ImVec2(400, 424), {});
  });
  EXPECT_EQ(top_low, 100);
  EXPECT_EQ(top_high, 178);
  // Here an absent value keeps its unit after the dash, unlike optional_quantity, which drops it.
  EXPECT_EQ(format_value_unit(std::nullopt, 2, "W/K"), "– W/K");
  EXPECT_EQ(format_value_unit(0.07104, 4, "W/(mK)"), "0,0710 W/(mK)");
  std::optional<std::size_t> picked;
  Panel rows([&] {
    // Each band is found under the table's id and its row number, as "t:1". While nothing is
    // picked the comparison with r is false, so no row is drawn as picked.
    for (std::size_t r = 0; r < 3; ++r)
      if (paint_table_row("t", r, {"Zeile " + std::to_string(r), "1,0"}, {0.5f, 0.5f}, 0, 400, picked == r))
        picked = r;
  });
  rows.click("t:1");
  EXPECT_EQ(picked, 1u);
  // The band under the pointer shows its cells as a tooltip and reports itself to screen readers as a
  // button named by its cells.
  rows.frame();
  // Two panels with a context each are alive here, and FindWindowByName and GetFont look in the
  // current one. "##Tooltip_00" is the name ImGui itself gives its first tooltip window. The
  // pointer still rests on band 1 from the click.
  ImGui::SetCurrentContext(rows.headless.context());
  const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
  EXPECT_TRUE(tip && tip->Active);
  const auto entries = take_region_entries();
  const auto band = std::ranges::find(entries, std::string("t:1"), &plattform::zugang::Entry::id);
  ASSERT_NE(band, entries.end());
  EXPECT_EQ(band->name, "Zeile 1  1,0");
  EXPECT_TRUE(band->button);
  ASSERT_TRUE(rows.find("t:2"));
  EXPECT_NEAR(rows.find("t:2")->min.y - rows.find("t:1")->min.y, 39, 0.01);  // the pitch of the bands

  ImFont* font = ImGui::GetFont();
  EXPECT_EQ(fit_text(font, 13, "kurz", 500), "kurz");
  // The ellipsis counts towards the width: the cut text together with it must fit into 60 points.
  // CalcTextSizeA measures one unwrapped line, as its wrap width is 0.
  const std::string cut = fit_text(font, 13, "Wärmestromdichte nach außen", 60);
  EXPECT_TRUE(cut.ends_with("…")) << cut;
  EXPECT_LE(font->CalcTextSizeA(13, 1e9f, 0, cut.c_str()).x, 60);
  // Cut at every width, a text of two-byte letters loses whole letters only.
  for (float w = 4; w < 120; w += 1) {
    const std::string part = fit_text(font, 13, "ää öö üü ää öö üü", w);
    EXPECT_TRUE(grundlage::text::valid_utf8(part)) << w;
  }

  // A text line: nothing below 4 points, else one line in its rect; a wrapped block reports its height, with
  // a wrap width of at least 20.
  int narrow = -1, wide = -1;
  float one = 0, many = 0;
  Panel text([&] {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    // The growth of the vertex buffer tells whether anything was painted. The first rect is 13.9 −
    // 10 = 3.9 wide, just under the limit, so no vertex may be added.
    int before = painter->VtxBuffer.Size;
    paint_text_line(painter, ImVec2(10, 10), ImVec2(13.9f, 30), "Text", nullptr, 13, IM_COL32_BLACK);
    narrow = painter->VtxBuffer.Size - before;
    before = painter->VtxBuffer.Size;
    paint_text_line(painter, ImVec2(10, 10), ImVec2(200, 30), "Text", nullptr, 13, IM_COL32_BLACK);
    wide = painter->VtxBuffer.Size - before;
    one =
        paint_wrapped_text(painter, ImVec2(0, 0), ImVec2(400, 300), "ein Satz", nullptr, 13, IM_COL32_BLACK);
    // The rect is only 5 wide, so the least wrap width of 20 applies. More than twice the height
    // of the one-line text means at least three lines.
    many = paint_wrapped_text(
        painter, ImVec2(0, 0), ImVec2(5, 300), "ein Satz in vielen Zeilen", nullptr, 13, IM_COL32_BLACK);
  });
  EXPECT_EQ(narrow, 0);
  EXPECT_GT(wide, 0);
  EXPECT_GT(one, 0);
  EXPECT_GT(many, 2 * one);
}

// The heading's, the title's and the separator's spaces are the same whatever the item spacing.
TEST(InspectorWidgets, HeadingTitleAndSeparatorSpacesIgnoreTheItemSpacing) {
  for (const float spacing : {4.0f, 8.0f, 12.0f}) {
    float gaps[4]{};
    Panel p([&] {
      // Pushed and popped inside the draw function, so that every frame leaves ImGui's style stack
      // balanced. Only the vertical spacing varies.
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, spacing));
      ImGui::Button("a");
      const float a = ImGui::GetItemRectMax().y;
      section_heading("Abschnitt");
      // ImGui's item rect is that of the item submitted last. Each gap is thus read right after
      // its lower item, and the bottom edge of the upper one is saved before the next item
      // replaces it.
      gaps[0] = ImGui::GetItemRectMin().y - a;
      const float heading = ImGui::GetItemRectMax().y;
      ImGui::Button("b");
      gaps[1] = ImGui::GetItemRectMin().y - heading;
      section_title("Titel", 21);
      const float title = ImGui::GetItemRectMax().y;
      ImGui::Button("c");
      gaps[2] = ImGui::GetItemRectMin().y - title;
      const float c = ImGui::GetItemRectMax().y;
      separator_block();
      ImGui::Button("d");
      gaps[3] = ImGui::GetItemRectMin().y - c;
      ImGui::PopStyleVar();
    });
    EXPECT_FLOAT_EQ(gaps[0], 4) << spacing;
    EXPECT_FLOAT_EQ(gaps[1], 2) << spacing;
    EXPECT_FLOAT_EQ(gaps[2], 6) << spacing;
    EXPECT_FLOAT_EQ(gaps[3], 5 + 6 + 4) << spacing;
  }
}

TEST(InspectorWidgets, TypedNumbersTakeACommaKeepTheRangeAndIgnoreLetters) {
  // The rows cover both decimal signs, a text without a number, which leaves the value alone,
  // numbers beyond either end, which become that end (-120 to -90, 2000 to 500), and blanks around
  // a number, which are skipped.
  const struct {
    const char* typed;
    double start, lo, hi, want;
  } cases[] = {{"0,25", 1, 0, 1, 0.25},
               {"0.5", 1, 0, 1, 0.5},
               {"abc", 0.7, 0, 1, 0.7},
               {"-120", -5, -90, 80, -90},
               {"2000", 10, 0, 500, 500},
               {" 12,5 ", 0, 0, 100, 12.5}};
  for (const auto& c : cases) {
    double v = c.start;
    bool changed = false;
    // Collected with |= because type() draws many frames and a report in one of them would be
    // overwritten by the next. For "abc" the value stays 0.7 and no frame may report a change.
    Panel p([&] { changed |= number_field("Wert", v, c.lo, c.hi, 0.01, "m"); });
    p.type("Wert", c.typed);
    EXPECT_EQ(v, c.want) << c.typed;
    EXPECT_EQ(changed, c.want != c.start) << c.typed;
  }
  // Disabled: no edit goes through.
  double v = 3;
  // A disabled field still notes its place, so click() finds it and the attempt really is made;
  // the value must stay 3 all the same.
  Panel p([&] {
    ImGui::BeginDisabled();
    number_field("Wert", v, 0, 10, 0.1, "");
    ImGui::EndDisabled();
  });
  p.type("Wert", "7");
  EXPECT_EQ(v, 3);
}

TEST(InspectorWidgets, SegmentedChoiceChangesOnlyForAnotherSegmentAndChoiceFieldClamps) {
  std::size_t chosen = 0;
  bool changed = false;
  Panel p([&] { changed |= segmented_choice({"A", "B"}, chosen, "seg"); });
  // A click on the segment already chosen is no change, so the caller does not mark anything as
  // edited. Segments are found by the control's id and their label, as "seg:A".
  p.click("seg:A");
  EXPECT_FALSE(changed);
  p.click("seg:B");
  EXPECT_TRUE(changed);
  EXPECT_EQ(chosen, 1u);

  std::size_t index = 7;
  bool first = false;
  // Plain assignment, not |=: only the constructor's frame has run when the checks follow. A
  // further frame would find the index already clamped from 7 to 1 and set this back to false.
  Panel q([&] { first = choice_field("c", "", {"x", "y"}, index); });
  EXPECT_EQ(index, 1u);
  EXPECT_TRUE(first);  // the clamp counts as a change in that frame

  // Segment text: width / (0.57 per character + 0.6), from 10 to 12.5 points.
  const struct {
    float width;
    const char* text;
    float size;
  } sizes[] = {{100, "Zwanzig Zeichen lang", 10},
               {245, "Gesamt", 12.5f},
               {15, "XY", 10},
               {45, "Gesamt", 45 / 4.02f},
               {60, "Ä", 12.5f},
               {8, "", 10}};
  for (const auto& t : sizes) EXPECT_FLOAT_EQ(segment_text_size(t.width, t.text), t.size) << t.text;
}

TEST(BoundaryConditions, PerimeterRowReplacesTheLengthInTheSameFrameAndTheLengthStays) {
  records::Fabric f = testing::box_case("B").fabric;
  f.psi_length = 12.5;
  f.edge_auto = false;
  bool changed = false;
  bool enabled = true;
  Panel p([&] { show_boundary_conditions(enabled, false, changed, f, 0.0); });
  EXPECT_TRUE(p.shows("Länge der Brücke"));
  p.click("Alle Fensterumfänge verwenden");
  EXPECT_TRUE(f.edge_auto);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(p.shows("Länge der Brücke"));
  // The length is only hidden while the perimeter is used. Its 12.5 is kept, so switching back
  // brings the entered value up again.
  EXPECT_EQ(f.psi_length, 12.5);
  p.type("Außen", "-120");
  EXPECT_EQ(f.outside, -90);
  p.type("ψ", "-4,5");
  EXPECT_EQ(f.psi, -4.5);
  // The draw function reads both flags by reference, so the same panel is read-only from the next
  // frame on. The row and the switch are still drawn and can be clicked, but the whole record must
  // compare equal afterwards.
  changed = false;
  enabled = false;
  const records::Fabric before = f;
  p.type("Innen", "30");
  p.click("Alle Fensterumfänge verwenden");
  EXPECT_EQ(f, before);
  EXPECT_FALSE(changed);

  // Rows are found by their visible label, so with the Italian flag the same rows go by other ids.
  Panel italian([&] { show_boundary_conditions(true, true, changed, f, 7.25); });
  EXPECT_TRUE(italian.shows("Esterno"));
  EXPECT_TRUE(italian.shows("Perimetro"));
  EXPECT_FALSE(italian.shows("Außen"));
}

TEST(LayerTable, ListOperationsCarryTheParallelPathAndKeepTheirLimits) {
  records::Fabric f;
  for (int i = 0; i < 4; ++i)
    f.layers.push_back(testing::layer("L" + std::to_string(i), 10.0 + i, 1, 1, 1, 1, std::nullopt));
  // The strip refers to its layer by index, so each operation below has to correct that index or
  // the parallel path would end up in another layer.
  f.strip = records::Strip{2, 0.1, 0.1, 1, 1};
  std::uint64_t sel = 1;
  // L0 L1 L2 L3 becomes L0 L1 L1 L2 L3. The selection goes to the copy at 2, and the strip follows
  // L2 from 2 to 3.
  EXPECT_TRUE(duplicate_layer(f, sel));  // copy after 1: the strip on 2 moves to 3
  EXPECT_EQ(sel, 2u);
  EXPECT_EQ(f.strip->layer, 3u);
  EXPECT_EQ(f.layers[2].name, "L1");
  // The false moves the layer towards the higher index. The copy of L1 and L2 change places,
  // giving L0 L1 L2 L1 L3 with the copy still selected at 3 and the strip's L2 at 2.
  EXPECT_TRUE(move_layer(f, sel, false));  // 2 ↔ 3: the strip follows its layer
  EXPECT_EQ(sel, 3u);
  EXPECT_EQ(f.strip->layer, 2u);
  EXPECT_TRUE(remove_layer(f, sel));  // a layer inside the strip's: it stays
  EXPECT_EQ(f.strip->layer, 2u);
  sel = 0;
  // The first layer cannot go further towards index 0; the call reports that nothing was done.
  EXPECT_FALSE(move_layer(f, sel, true));
  EXPECT_TRUE(remove_layer(f, sel));  // outside the strip's layer: its index moves down
  EXPECT_EQ(f.strip->layer, 1u);
  sel = 1;
  EXPECT_TRUE(remove_layer(f, sel));  // the strip's own layer: it goes with it
  EXPECT_FALSE(f.strip);
  while (f.layers.size() > 1) remove_layer(f, sel);
  // One layer has to remain, so removing the last one is refused. The loops around this line end
  // only because each call takes away or adds one layer and leaves the selection on an existing
  // one.
  EXPECT_FALSE(remove_layer(f, sel));
  while (f.layers.size() < max_layers) duplicate_layer(f, sel);
  EXPECT_FALSE(duplicate_layer(f, sel));
}

TEST(LayerTable, EditedMaterialValuesDropTheMoistureCurveAndTheLibraryKeepsTheThickness) {
  records::Fabric f;
  f.layers = {layer_library()[0], layer_library()[1]};
  f.layers[1].mm = 120;
  std::uint64_t sel = 1;
  bool changed = false;
  Panel p([&] { show_layer_editor(true, sel, f, false, changed, 0.5, records::Bands{}); });
  EXPECT_FALSE(p.shows("up") && p.shows("down"));  // the last layer moves outward only
  EXPECT_TRUE(p.shows("up"));
  // The thickness is not a property of the material, so editing it keeps the link to the library
  // entry. Editing λ below drops the link, since the values no longer are that entry's.
  p.type("Dicke", "150");
  EXPECT_EQ(f.layers[1].mm, 150);
  EXPECT_TRUE(f.layers[1].material);
  p.type("λ", "0,05");
  EXPECT_EQ(f.layers[1].conductivity, 0.05);
  EXPECT_FALSE(f.layers[1].material);
  // Takes over name, values and link of the library entry at index 2, but the 150 mm typed before
  // stay. The link removed by the λ edit is thereby set again.
  p.click("mat2");
  EXPECT_EQ(f.layers[1].name, "Wärmedämmputz / Intonaco termoisolante");
  EXPECT_EQ(f.layers[1].mm, 150);
  EXPECT_EQ(f.layers[1].conductivity, 0.1);
  EXPECT_EQ(f.layers[1].material, 2u);
  // The layer takes its material link along, and the selection moves with it from 1 to 0.
  p.click("up");
  EXPECT_EQ(sel, 0u);
  EXPECT_EQ(f.layers[0].material, 2u);
  EXPECT_TRUE(changed);
}

TEST(LayerTable, ParallelPathAndSurfaceFinishStartFromTheirDefaults) {
  // The strip sits in layer 1 while the panel shows layer 2, so the switch starts as off. The
  // click replaces it by a new strip in layer 2 with the default values; none of the old ones
  // carry over.
  std::optional<records::Strip> strip = records::Strip{1, 0.5, 2, 3, 4};
  bool changed = false;
  Panel p([&] { show_parallel_path(strip, 2, false, changed); });
  p.click("Paralleler Wärmeweg in dieser Schicht");
  ASSERT_TRUE(strip);
  EXPECT_EQ(*strip, (records::Strip{2, 0.15, 0.13, 500, 1600}));
  p.click("Paralleler Wärmeweg in dieser Schicht");
  EXPECT_FALSE(strip);

  std::optional<records::Finish> finish;
  records::Bands alpha{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
  double reflectance = 0.6;
  Panel q([&] { show_surface_finish(finish, false, reflectance, alpha, false, changed); });
  EXPECT_FALSE(q.shows("Lichtreflexion"));
  q.click("Oberflächenwerte hinterlegen");
  ASSERT_TRUE(finish);
  // A new finish copies the present reflectance and absorption and gets a standard text as its
  // source.
  EXPECT_EQ(*finish, (records::Finish{0.6, alpha, "Modellannahme / Ipotesi"}));
  q.type("α · 500 Hz", "0,9");
  // The seven octave bands run from 63 to 4000 Hz, so 500 Hz is index 3. The edit goes into the
  // finish's own copy; the default in alpha is still unchanged when the test ends.
  EXPECT_EQ(finish->alpha[3], 0.9);
  q.click("Oberflächenwerte hinterlegen");
  reflectance = 0.3;
  q.click("Oberflächenwerte hinterlegen");
  EXPECT_EQ(finish->reflectance, 0.3);  // a new finish starts from the present default
  EXPECT_EQ(finish->alpha, alpha);
}

TEST(BridgeGeometry, LimitsFollowTheSizeAndBoxesAreAddedAndRemovedInPlace) {
  records::Detail d = testing::box_case("B").detail;
  d.width = 1;
  d.height = 2.5;
  d.end_insulation_mm = 40;
  d.three_d = false;
  d.strip_mm = 300;
  const records::Insert e = new_insert(d, 360, false);
  EXPECT_EQ(e.label, "Einsatz 1");
  // The expected box reaches from 15 to 40 % of each direction. The depth is the 360 mm wall with
  // the 40 mm end insulation, 400 mm, giving 60 to 160; the 1000 mm width gives 150 to 400 and the
  // 2500 mm height 375 to 1000.
  EXPECT_EQ(e.from_mm, (std::array<double, 3>{60, 150, 375}));
  EXPECT_EQ(e.to_mm, (std::array<double, 3>{160, 400, 1000}));

  bool changed = false;
  Panel p([&] { show_bridge_geometry(true, false, changed, d, 360); });
  EXPECT_FALSE(p.shows("Ankerkante"));
  p.click("bridge3d:2D · Schnitt");
  EXPECT_FALSE(changed);
  // The new width of 0.2 m is below the stored joint of 300 mm. The joint is not adjusted along
  // with it; only an edit of its own field applies the limit, and the typed 250 then becomes 200.
  p.type("Breite", "0,2");
  EXPECT_EQ(d.strip_mm, 300);  // kept until edited
  p.type("Fugenbreite", "250");
  EXPECT_EQ(d.strip_mm, 200);
  p.type("Grundauflösung", "80");
  EXPECT_EQ(d.resolution, 72u);
  p.click("bridge3d:3D · Volumen");
  EXPECT_TRUE(d.three_d);
  EXPECT_TRUE(p.shows("Ankerkante"));

  p.click("Eigene Materialbereiche");
  for (int i = 0; i < 3; ++i) p.click("insert");
  ASSERT_EQ(d.inserts.size(), 3u);
  EXPECT_EQ(d.inserts[2].label, "Einsatz 3");
  EXPECT_TRUE(d.inserts[0].local_3d);
  EXPECT_TRUE(p.shows("Z · min"));
  p.click("remove");  // the first row's
  ASSERT_EQ(d.inserts.size(), 2u);
  // The labels are not numbered anew after a removal: the former second box moves to the front as
  // "Einsatz 2".
  EXPECT_EQ(d.inserts[0].label, "Einsatz 2");
  // Filled up with copies of the first box to reach the limit at once. At max_inserts the button
  // to add another is not drawn.
  d.inserts.resize(max_inserts, d.inserts[0]);
  p.frame();
  EXPECT_FALSE(p.shows("insert"));
}

TEST(SectionPlane, StoredIndexBeyondTheLastPlaneBecomesTheLast) {
  // The largest 64-bit number is the hard case: adding 1 to it before the comparison would wrap to
  // 0, and reading it as signed would give -1. With four planes both stored values must end at 3.
  for (std::uint64_t start : {std::uint64_t{9}, ~std::uint64_t{0}}) {
    std::uint64_t index = start;
    Panel p([&] { show_section_plane(false, index, 4, 2); });
    EXPECT_EQ(index, 3u);
  }
}

TEST(BridgeBalance, TakesPsiAndChiOverWithChiZeroWhenAbsent) {
  // The χ value is left unset, and the balance hands it on as 0. The axes have two edges each and
  // so describe a single cell.
  records::Bridge b;
  b.psi = 0.071;
  b.field.axes = {std::vector<double>{0, 1}, std::vector<double>{0, 1}, std::vector<double>{0, 1}};
  std::optional<std::pair<double, double>> take;
  bool allow = true;
  // The panel only reports the pair through `take`; writing it into a case is left to its caller.
  Panel p([&] { show_bridge_balance(false, b, allow, take); });
  p.click("take-bridge");
  ASSERT_TRUE(take);
  EXPECT_EQ(*take, (std::pair<double, double>{0.071, 0.0}));
  allow = false;
  p.frame();
  EXPECT_FALSE(p.shows("take-bridge"));
}

TEST(Inspector, ReferenceIsReadOnlyUntilTheDraftIsChosenAndComponentsShowTheirNotice) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.dirty = false;  // as read from its file: nothing unsaved yet
  s.study.selected = 0;
  s.page = study::StudyPage::heat;
  const double outside = s.study.project.cases[0].fabric.outside;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  // Case 0 is the reference. The row is drawn and clicked like an editable one, but neither the
  // value nor the unsaved mark may change.
  p.type("Außen", "-12");
  EXPECT_EQ(s.study.project.cases[0].fabric.outside, outside);
  EXPECT_FALSE(s.dirty);
  p.click("edit-b");
  // The link selects case 1, the draft, and disappears there; the same typing then goes through.
  EXPECT_EQ(s.study.selected, 1u);
  EXPECT_FALSE(p.shows("edit-b"));
  p.type("Außen", "-12");
  EXPECT_EQ(s.study.project.cases[1].fabric.outside, -12);
  EXPECT_TRUE(s.dirty);

  // A single case: the link is there, its click changes nothing.
  s.study.project.cases.resize(1);
  s.study.selected = 0;
  p.frame();
  p.click("edit-b");
  EXPECT_EQ(s.study.selected, 0u);

  // For a component the other pages show a notice in place of their rows, so "Außen" is gone and
  // the link "Materialien" stands there instead.
  s.study.project.component = true;
  s.page = study::StudyPage::rooms;
  p.frame();
  EXPECT_TRUE(p.shows("Materialien"));
  EXPECT_FALSE(p.shows("Außen"));
  s.page = study::StudyPage::materials;
  // The page was changed directly in the state. Without this frame the places would still be those
  // of the page drawn before.
  p.frame();
  EXPECT_FALSE(p.shows("Materialien"));  // the build-up of a component is edited as usual
  EXPECT_TRUE(p.shows("Dicke"));
  // The notice's link opens the build-up.
  s.page = study::StudyPage::rooms;
  p.frame();
  p.click("Materialien");
  EXPECT_EQ(s.page, study::StudyPage::materials);
  // Its pill starts a new project.
  s.page = study::StudyPage::rooms;
  p.frame();
  p.click("new-project");
  EXPECT_EQ(s.dialog, study::DialogKind::new_project);
}

// The sections end 8 points short of the panel's inner width; the rows after the inspector use it whole.
TEST(Inspector, SectionsStopEightPointsShortOfThePanelEdge) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.study.selected = 0;
  s.page = study::StudyPage::heat;
  Panel p([&] {
    show_inspector_panel(s);
    link_row("whole", "Plus", "Ganze Breite");
  });
  p.state = &s;
  p.frame();
  // Both pointers lead into the places of the last frame; no frame may be drawn between here and
  // the comparisons.
  const ItemPlace* row = p.find("edit-b");
  const ItemPlace* whole = p.find("whole");
  ASSERT_NE(row, nullptr);
  ASSERT_NE(whole, nullptr);
  EXPECT_FLOAT_EQ(row->min.x, whole->min.x);
  EXPECT_FLOAT_EQ(row->max.x, whole->max.x - 8);
}

// The building page's inspector follows the view's selection: a wall offers a new window, the switch goes to
// the room, and "Zone zeigen" shows the zone plan.
TEST(Inspector, BuildingElementSectionSwitchesElementsAndInsertsAWindow) {
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  s.page = study::StudyPage::model;
  const records::Model& m = s.study.project.cases[s.study.selected].model;
  // Serves as "none found" below, so the search relies on wall ids other than 0. It takes the
  // first exterior face, one without a `to`, that has room for a window at the height of its own
  // zone.
  std::uint32_t wall = 0;
  for (const auto& f : m.faces)
    if (!f.to && model::propose_window_in_face(f, m.zones[f.from].height)) {
      wall = f.wall;
      break;
    }
  ASSERT_NE(wall, 0u);
  study::apply_volume_selection(
      s.volume_view, s.study, {study::pick_wall, static_cast<std::int32_t>(wall), 0});
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  ASSERT_TRUE(p.shows("new-window"));
  p.click("new-window");
  EXPECT_EQ(s.dialog, study::DialogKind::edit_opening);
  ASSERT_TRUE(s.opening_edit && s.opening_edit->add_window);
  // Only the inspector is drawn here, no dialog that could be closed, so the test clears both by
  // hand before it goes on with the room.
  s.dialog.reset();
  s.opening_edit.reset();

  study::apply_volume_selection(s.volume_view, s.study, {study::pick_zone, 0, 0});
  p.frame();
  EXPECT_FALSE(p.shows("new-window"));
  EXPECT_TRUE(p.shows("Nutzfläche"));
  // An opening no face holds: neither opening nor room values.
  s.volume_view.selection = {study::pick_opening, 999999, 0};
  p.frame();
  EXPECT_FALSE(p.shows("Breite"));
  EXPECT_FALSE(p.shows("Nutzfläche"));
  study::apply_volume_selection(s.volume_view, s.study, {study::pick_zone, 0, 0});
  p.frame();
  // "go-zone" lies inside this collapsed section, so the section is opened first. The view mode is
  // then set to the model, so that the change to the zone plan can be seen.
  p.click("Ansicht und Auswahl");
  ASSERT_TRUE(p.shows("go-zone"));
  s.volume_view.mode = study::ViewMode::model;
  p.click("go-zone");
  EXPECT_EQ(s.volume_view.mode, study::ViewMode::zones);
  EXPECT_EQ(s.volume_view.selection, (study::BuildingPick{study::pick_zone, 0, s.study.zone}));
}

// The "Raum" choice makes the zone active, starts its pick at the first cell or point and tells whether
// the zone has a usage of its own.
TEST(Inspector, ZonePickerActivatesTheZoneAndResetsItsPick) {
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  records::Case& c = s.study.project.cases[s.study.selected];
  ASSERT_GE(c.model.zones.size(), 3u);
  // Zone 2 gets a usage of its own and zone 1 loses any it had, so the two picks below must give
  // opposite answers.
  c.per_zone[c.model.zones[2].id] = c.usage;
  c.per_zone.erase(c.model.zones[1].id);
  s.study.zone = 0;
  Panel p([&] { zone_picker(s); });
  // Opens the list and looks for an entry ending in " · " and the zone's name; the entry must be
  // longer than that suffix, as something stands before it. If several fit, the last one is
  // clicked. The assertion leaves only this lambda.
  auto pick = [&](std::size_t zone) {
    p.click("select-zone");
    const std::string suffix = " · " + c.model.zones[zone].name;
    std::string entry;
    for (const auto& place : p.places)
      if (place.id.size() > suffix.size() && place.id.ends_with(suffix)) entry = place.id;
    ASSERT_FALSE(entry.empty()) << "no entry for zone " << zone;
    p.click(entry);
  };
  const struct {
    std::size_t zone;
    bool overrides;
  } cases[] = {{2, true}, {1, false}};
  for (const auto& k : cases) {
    s.selected_cell = 7;
    // Set to the opposite of the expected answer beforehand, so that a pick which does not write
    // the flag fails. The cell starts at 7 for the same reason.
    s.zone_has_overrides = !k.overrides;
    pick(k.zone);
    EXPECT_EQ(s.study.zone, k.zone);
    EXPECT_EQ(s.volume_view.selection, (study::BuildingPick{study::pick_zone, 0, k.zone}));
    EXPECT_EQ(s.volume_view.floor, c.model.zones[k.zone].floor);
    EXPECT_EQ(s.selected_cell, 0u);
    EXPECT_EQ(s.zone_has_overrides, k.overrides);
  }
  // Another page forgets it.
  study::go_to_page(s, study::StudyPage::light);
  EXPECT_FALSE(s.zone_has_overrides);
}

// The hygrothermal inputs are edited in the draft; the duration's range follows a new start offset.
TEST(Inspector, HygroPanelKeepsThePeriodInsideTheWeatherSeries) {
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  s.page = study::StudyPage::hygro;
  const std::uint64_t hours = s.study.project.weather.hours.size();
  // Keeps `hours - 4` below from wrapping, as the number is unsigned.
  ASSERT_GT(hours, 10u);
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  p.click("edit-b");
  ASSERT_EQ(s.study.selected, 1u);
  // With the start four hours before the end of the series only four hours remain, so the 999
  // typed as duration becomes 4. The limit has to use the start just entered, not an older one.
  p.type("Startversatz", std::to_string(hours - 4).c_str());
  EXPECT_EQ(s.study.project.cases[1].moisture.period_start, hours - 4);
  p.type("Dauer", "999");
  EXPECT_EQ(s.study.project.cases[1].moisture.hours, 4u);
  EXPECT_FALSE(p.shows("Zellen Z"));
  EXPECT_TRUE(s.dirty);
}

// An archive opened beside the project is shown only in its test view, with its cell and residuals.
TEST(Inspector, HygroSectionShowsAnOpenedArchiveOnlyInItsTestView) {
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  s.page = study::StudyPage::hygro;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  EXPECT_TRUE(p.shows("archive"));
  EXPECT_FALSE(p.shows("recent"));
  EXPECT_FALSE(p.shows("Massensaldo"));  // no current run

  records::Run archive;
  archive.id = "Archiv / Archivio";
  // Three X edges and two each in Y and Z make 2 × 1 × 1 = 2 cells. The cell list therefore has
  // two entries, both pointing at the one material, and the frame below holds two fields.
  archive.result.project =
      *grundlage::json::parse_value(R"({"axes":[[0,0.1,0.2],[0,1],[0,1]],"cells":[0,0],"materials":[{}]})");
  records::Frame f;
  f.fields = {records::Field{12.5, 60, 0.25}, records::Field{15, 55, 0.5}};
  archive.result.frames = {f};
  archive.result.curve_overshoot_kg_m3 = 0.00001;
  s.archived_run = archive;
  // Having an archive only adds the button "recent"; its values appear after the click has
  // switched to the test view.
  p.frame();
  ASSERT_TRUE(p.shows("recent"));
  p.click("recent");
  EXPECT_TRUE(s.show_archived_result);
  p.frame();
  EXPECT_TRUE(p.shows("Massensaldo"));
  EXPECT_TRUE(p.shows("Temperatur"));
  EXPECT_FALSE(p.shows("archive"));  // the test view ends after its warning
  EXPECT_FALSE(p.shows("Startversatz"));
}

TEST(Inspector, HeatBridgeSectionShowsThePickedCellAndTakesPsiAndChiIntoTheDraft) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.study.selected = 1;
  s.page = study::StudyPage::bridge;
  auto record = entry::run_calculation(s.study.project, 1, 0, records::CalculationKind::bridge, "", {});
  ASSERT_TRUE(record) << record.error().text;
  // Copied out before the record is stored, to compare the draft's ψ and χ with the calculated
  // numbers later.
  const records::Bridge bridge = std::get<records::Bridge>(record->result);
  ASSERT_TRUE(entry::store_calculation_result(s.study, *record));
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  EXPECT_TRUE(p.shows("Netz"));
  EXPECT_TRUE(p.shows("Messpunkt"));
  EXPECT_TRUE(p.shows("fRsi"));
  EXPECT_TRUE(p.shows("Isothermen"));
  p.click("bridge-var:λ");
  // The quantity shown is an index into the tabs, with λ at 1. Isotherms have no meaning over
  // conductivities, so that row goes away.
  EXPECT_EQ(s.quantity_tab, 1u);
  EXPECT_FALSE(p.shows("Isothermen"));  // only over temperatures
  p.click("Bilanz und Bezug");
  p.click("take-bridge");
  EXPECT_EQ(s.study.project.cases[1].fabric.psi, bridge.psi);
  EXPECT_EQ(s.study.project.cases[1].fabric.chi, bridge.chi.value_or(0.0));
  EXPECT_TRUE(s.dirty);
}

TEST(Inspector, WindowPerimeterCountsExteriorWindowsOnly) {
  records::Case c = testing::box_case("B");
  for (auto& f : c.model.faces) f.openings.clear();
  EXPECT_EQ(window_perimeter(c), 0.0);
  ASSERT_GE(c.model.faces.size(), 1u);
  // A copy of the first face is appended to its own list, which std::vector allows. References
  // into the list taken earlier would be invalid after it, so faces are addressed by index below.
  c.model.faces.push_back(c.model.faces[0]);
  records::Opening w;
  w.kind = "window";
  w.a = {0, 0};
  w.b = {1.2, 0};
  w.height = 1.5;
  c.model.faces[0].to.reset();
  c.model.faces[0].openings = {w, w};
  // The kind is compared with its case, so "Window" does not count. Of three openings, two on the
  // exterior face and one on the interior face, one remains: 2 × (1.2 + 1.5) = 5.4 m.
  c.model.faces[0].openings[1].kind = "Window";
  c.model.faces[1].to = 0;  // an interior face
  c.model.faces[1].openings = {w};
  EXPECT_DOUBLE_EQ(window_perimeter(c), 2 * (1.2 + 1.5));
}

// The stored thicknesses are 32-bit numbers; widened to 64 bits 10.2 would show as 10,199999809265137.
TEST(LibraryPicks, WallHoverNamesEachLayerWithItsThicknessAsStored) {
  records::Entry wall = bibliothek::builtin_library().front();
  wall.wall.mm = {15, 240, 100, 10.2f};
  const std::string hover = wall_hover_text(wall);
  EXPECT_EQ(hover,
            wall.materials[0].name + " · 15 mm\n" + wall.materials[1].name + " · 240 mm\n" +
                wall.materials[2].name + " · 100 mm\n" + wall.materials[3].name + " · 10,2 mm");
  // The total is summed from the same stored numbers, 15 + 240 + 100 + 10.2 = 365.2, and must also
  // show without the digits that widening would add.
  EXPECT_TRUE(catalog::wall_type_label(wall).ends_with(" · 365,2 mm")) << catalog::wall_type_label(wall);
}

TEST(LibraryEditor, BandValuesAreAbsorptionUpToOneOrDecibelsFromMinusTwenty) {
  records::Bands alpha{}, r{};
  Panel p([&] {
    // An ImGui id scope keeps equal band labels apart when several band rows stand in one window.
    // The places are still noted under the plain label, as the lookup of "63 Hz" shows.
    ImGui::PushID("alpha");
    // The upper limit also selects the lower one: 1 means absorption from 0, 150 means decibels
    // from -20.
    show_band_values(alpha, 1);
    ImGui::PopID();
  });
  p.type("63 Hz", "2");
  EXPECT_EQ(alpha[0], 1);
  p.type("4000 Hz", "-1");
  EXPECT_EQ(alpha[6], 0);
  Panel q([&] { show_band_values(r, 150); });
  q.type("63 Hz", "-30");
  EXPECT_EQ(r[0], -20);
  q.type("500 Hz", "52,5");
  EXPECT_EQ(r[3], 52.5);
}

TEST(LibraryEditor, RefusesPathsAndOtherBuildUpsAndNeverOverwrites) {
  struct Dir {
    fs::path path = testing::temp_path("bibliothek-editor");
    Dir() { fs::create_directories(path); }
    // Runs on every way out of the test, also when a failed assertion returns early, so the folder
    // does not stay behind.
    ~Dir() { fs::remove_all(path); }
  } dir;
  records::Case c = testing::box_case("B");
  const records::Entry wall = bibliothek::builtin_library().front();
  // Rebuilds the four layers of the first built-in wall in the case, because the editor saves only
  // a build-up of four layers. The parallel path is removed as well.
  c.fabric.layers.clear();
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& m = wall.materials[k];
    c.fabric.layers.push_back(
        testing::layer(m.name, wall.wall.mm[k], m.lambda, m.rho, m.cp, m.mu, std::nullopt));
  }
  c.fabric.strip.reset();

  LibraryEditorState s = new_library_editor_state(c);
  s.id = "W1";
  s.name = "Eigene Wand";
  s.layers_source = "Messung 2026";
  // A report is named but no R values are entered. The saved wall must then have neither the
  // values nor a source for them.
  s.r_report = "kein R";
  s.absorption = records::Bands{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
  // Refused are a path without a folder, an ending in other letter case, a name that is nothing
  // but the ending, and network paths written with backslashes or with slashes.
  for (const std::string& bad : {std::string("Wand.json"),
                                 (dir.path / "w.JSON").string(),
                                 (dir.path / ".json").string(),
                                 std::string("\\\\server\\share\\w.json"),
                                 std::string("//server/share/w.json")}) {
    s.path = bad;
    save_library_editor(c, s);
    EXPECT_EQ(s.message, "Lokale .json / File locale") << bad;
  }
  s.path = (dir.path / "w.json").string();
  records::Case three = c;
  three.fabric.layers.pop_back();
  // The message "4" names the number of layers required; with three, no file is written.
  save_library_editor(three, s);
  EXPECT_EQ(s.message, "4");
  EXPECT_FALSE(fs::exists(s.path));

  save_library_editor(c, s);
  EXPECT_EQ(s.message, "Gespeichert · Bibliothek öffnen / Salvato · Apri libreria");
  auto back = bibliothek::read_library_file(s.path);
  ASSERT_TRUE(back) << back.error().text;
  ASSERT_EQ(back->size(), 1u);
  const records::Entry& e = back->front();
  // Each material gets the wall's id with a running number from 1, and the wall lists its layers
  // by these ids.
  EXPECT_EQ(e.wall.layers, (std::array<std::string, 4>{"W1-1", "W1-2", "W1-3", "W1-4"}));
  EXPECT_EQ(e.materials[1].role, "MINERAL_WOOL");
  EXPECT_EQ(e.materials[2].role, "MASONRY");
  // The entered absorption goes to the fourth material alone; the other three must not carry one.
  for (std::size_t k = 0; k < 3; ++k) EXPECT_FALSE(e.materials[k].alpha) << k;
  EXPECT_TRUE(e.materials[3].alpha);
  EXPECT_FALSE(e.wall.r_db);
  EXPECT_FALSE(e.wall.r_source);

  // The file's content is read before the second attempt and compared byte for byte after it. The
  // refusal names the path, and the folder listing shows that no temporary file was left behind.
  std::ifstream in(s.path);
  const std::string first{std::istreambuf_iterator<char>(in), {}};
  s.name = "Zweite";
  save_library_editor(c, s);
  EXPECT_NE(s.message.find(s.path), std::string::npos) << s.message;
  std::ifstream again(s.path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), first);
  for (const auto& f : fs::directory_iterator(dir.path)) EXPECT_EQ(f.path().filename(), "w.json");

  // The editor's choices start from the roles of the case's catalogue wall: "CLT" in the third
  // material gives structure 2, "WOOD_FIBRE" in the second gives insulation 1.
  records::Case clt = c;
  clt.catalogue = wall;
  clt.catalogue->materials[2].role = "CLT";
  clt.catalogue->materials[1].role = "WOOD_FIBRE";
  const LibraryEditorState kinds = new_library_editor_state(clt);
  EXPECT_EQ(kinds.structure, 2u);
  EXPECT_EQ(kinds.insulation, 1u);
}

TEST(LibraryEditor, TheSectionIsFilledInAndSavedByPointerAndKeyboard) {
  struct Dir {
    fs::path path = testing::temp_path("bibliothek-fenster");
    Dir() { fs::create_directories(path); }
    ~Dir() { fs::remove_all(path); }
  } dir;
  records::Case c = testing::box_case("B");
  const records::Entry wall = bibliothek::builtin_library().front();
  c.fabric.layers.clear();
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& m = wall.materials[k];
    c.fabric.layers.push_back(
        testing::layer(m.name, wall.wall.mm[k], m.lambda, m.rho, m.cp, m.mu, std::nullopt));
  }
  study::FileChooser chooser;
  Panel p([&] { show_library_editor_section(c, false, chooser); });
  p.click("Eigenen Aufbau speichern");
  const fs::path file = dir.path / "eigene.json";
  const std::pair<const char*, std::string> typed[] = {{"ID", "W7"},
                                                       {"Name", "Eigene Wand"},
                                                       {"Quelle der Schichten", "Messung"},
                                                       {"Neue Datei (.json)", file.string()}};
  // These are text fields, so no Enter follows: the characters go to the field that got the focus
  // from the click, and the click on the next field moves the focus on.
  for (const auto& [field, text] : typed) {
    p.click(field);
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    p.frame();
  }
  p.click("save-lib");
  auto back = bibliothek::read_library_file(file);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(back->front().wall.id, "W7");
  EXPECT_EQ(back->front().wall.name, "Eigene Wand");
  EXPECT_EQ(back->front().materials[0].source, "Messung");

  EXPECT_FALSE(chooser.open) << "a typed path needs no chooser";

  // A thickness changed in the table: a fresh editor whose empty path asks the chooser, which proposes
  // "Wand.json"; a cancel saves nothing and says nothing.
  c.fabric.layers[0].mm += 1;
  p.frame();
  p.click("save-lib");
  ASSERT_TRUE(chooser.open);
  EXPECT_EQ(chooser.mode, study::FileChooser::Mode::save_file);
  EXPECT_EQ(chooser.name, "Wand.json");
  close_file_chooser(chooser, std::nullopt);
  p.frame();
  // The folder still holds just "eigene.json", so the cancelled dialog has written nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  // A chosen file is saved at once (a renamed layer: a fresh editor again, on a build-up the check takes).
  c.fabric.layers[0].mm -= 1;
  c.fabric.layers[0].name += " · neu";
  p.frame();
  // The fresh editor has lost all entries, so the three required texts are typed again. The path
  // is left empty to make the save ask the chooser.
  for (const char* field : {"ID", "Name", "Quelle der Schichten"}) {
    p.click(field);
    ImGui::GetIO().AddInputCharactersUTF8("W8");
    p.frame();
  }
  p.click("save-lib");
  // Answers the chooser as a user would: its proposed name stays and only the folder is set. The
  // section picks the answer up when it is drawn again, so frames must follow before the file can
  // exist.
  chooser.folder = dir.path.string();
  close_file_chooser(chooser, chooser_choice(chooser).value());
  p.frame();
  p.frame();
  auto wand = bibliothek::read_library_file((dir.path / "Wand.json").string());
  ASSERT_TRUE(wand) << wand.error().text;
  EXPECT_EQ(wand->front().wall.id, "W8");
}

// The four closing sections: variants, test bench, proofs and report.
TEST(ClosingSections, VariantsDuplicateAndTurnAProposalIntoANewProject) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.page = study::StudyPage::compare;
  s.study.selected = 0;
  // Opening 21 sits in wall 1: the row names both with two digits.
  s.study.project.cases[0].model.faces[0].wall = 2;
  // Opening 3 in wall 2 appears in the row as "F-03 · W-02", each number filled up to two digits.
  s.study.project.cases[0].model.faces[0].openings[0].id = 3;
  s.study.opening = 3;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  EXPECT_TRUE(p.shows("F-03 · W-02"));
  EXPECT_FALSE(p.shows("baseline")) << "no new project from A";
  // Adds a third case named after the next letter, selects it and marks the project as unsaved.
  // Only from such a proposal, not from A, can a new project be started.
  p.click("new-case");
  ASSERT_EQ(s.study.project.cases.size(), 3u);
  EXPECT_EQ(s.study.project.cases[2].name, "C");
  EXPECT_EQ(s.study.selected, 2u);
  EXPECT_TRUE(s.dirty);
  p.frame();
  ASSERT_TRUE(p.shows("baseline"));

  // Unsaved changes: the new study waits behind the question.
  p.click("baseline");
  // The current study must not be replaced yet. The new one is parked in pending_open with its two
  // cases and without a file path.
  EXPECT_EQ(s.dialog, study::DialogKind::switch_project);
  ASSERT_TRUE(s.pending_open);
  EXPECT_EQ(s.pending_open->first.project.cases.size(), 2u);
  EXPECT_FALSE(s.pending_open->second);
  s.dialog.reset();
  s.pending_open.reset();
  // With nothing unsaved the same click switches at once, without a question. The new project has
  // its draft selected, no path to save to, and opens on the model page.
  s.dirty = false;
  p.frame();
  p.click("baseline");
  EXPECT_EQ(s.study.project.name, "Box · Basis C");
  EXPECT_EQ(s.study.selected, 1u);
  EXPECT_FALSE(s.project_path);
  EXPECT_EQ(s.page, study::StudyPage::model);
}

TEST(ClosingSections, TestBenchRepairsOrRemovesThePlanLink) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::string("/tmp/box.ortvalbp"));
  s.page = study::StudyPage::review;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  EXPECT_TRUE(p.shows("Zonen"));
  EXPECT_FALSE(p.shows("unlink")) << "no plan link";
  // An empty link with a path and a stamp stands for a plan already read. While its message is
  // empty there is nothing to retry, so only "unlink" is offered.
  s.study.link = records::Link{};
  s.study.link->path.text = "/tmp/Haus.bp-plan.json";
  s.study.link->stamp = records::Stamp{10, 20};
  p.frame();
  EXPECT_TRUE(p.shows("unlink"));
  EXPECT_FALSE(p.shows("retry-link")) << "only with a plan problem";
  s.study.link->last_message = "Plan prüfen / Verificare piano";
  p.frame();
  p.click("retry-link");
  ASSERT_TRUE(s.study.link);
  EXPECT_FALSE(s.study.link->stamp) << "the next poll reads the plan again";
  p.click("unlink");
  EXPECT_FALSE(s.study.link);
  // The project had a path from the start of the test. Removing the link clears it too, which is
  // why the toast asks for a separate save.
  EXPECT_FALSE(s.project_path);
  EXPECT_TRUE(s.dirty);
  ASSERT_TRUE(s.toast);
  EXPECT_FALSE(s.toast->error);
  EXPECT_EQ(s.toast->text, "Verknüpfung gelöst · separat speichern");
}

TEST(ClosingSections, ProofNoteIsKeptPerSiteAndTopicsOpenTheirPage) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.page = study::StudyPage::rules;
  s.proof_topic = 11;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  EXPECT_TRUE(p.shows("Modellauswahl"));
  // Looking at a topic must not create a note; the first entry appears with the click. Notes are
  // kept under the key of the site's rules, then by topic number.
  EXPECT_TRUE(s.study.project.notes.empty());
  p.click("Notiz im Bericht zeigen");
  const std::string key = rules::scope_key_of_site(s.study.project.site);
  // The key is counted before it is used, because operator[] on a map would add a missing one.
  ASSERT_EQ(s.study.project.notes.count(key), 1u);
  EXPECT_TRUE(s.study.project.notes[key][11].include);
  EXPECT_TRUE(s.dirty);

  study::go_to_page(s, study::StudyPage::sound);
  s.view_tab = 2;  // a sound field left open on the sound page
  study::go_to_page(s, study::StudyPage::rules);
  s.proof_topic = 11;
  p.frame();
  p.click("open-subject");
  EXPECT_EQ(s.page, study::StudyPage::sound);
  EXPECT_EQ(s.acoustic_topic, 4u);
  // The tab left at 2 has to go back to 0, or the link would open the sound field instead of the
  // topic's own view. Topic 5 below sets tab 1 by the same rule: the link decides the tab.
  EXPECT_EQ(s.view_tab, 0u);
  s.page = study::StudyPage::rules;
  s.proof_topic = 5;
  p.frame();
  p.click("open-subject");
  EXPECT_EQ(s.page, study::StudyPage::air);
  EXPECT_EQ(s.view_tab, 1u);  // the CO₂ tab
}

TEST(ClosingSections, ReportLanguageIsChosenApartFromTheWindow) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.page = study::StudyPage::report;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  EXPECT_EQ(s.report_lang, records::Lang::de);
  p.click("output-language:Italiano");
  EXPECT_EQ(s.report_lang, records::Lang::it);
  EXPECT_EQ(s.study.lang, records::Lang::de);
}

TEST(SiteSection, TheDraftChangesAloneUntilItIsAdopted) {
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.dirty = false;  // as read from its file: nothing unsaved yet
  s.page = study::StudyPage::site;
  // Starts with a lower-case code and a region of another country: the pick has to write "AT",
  // empty the region that no longer fits and put in the city Wien.
  s.site_draft.country = "at";
  s.site_draft.region = "Berlin";
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  p.click("country:AT");
  EXPECT_EQ(s.site_draft.country, "AT");
  EXPECT_TRUE(s.site_draft.region.empty());
  EXPECT_EQ(s.site_draft.city, "Wien");
  p.type("Breitengrad", "47,25");
  EXPECT_DOUBLE_EQ(s.site_draft.lat, 47.25);
  EXPECT_EQ(s.study.project.site.country, "DE");
  EXPECT_FALSE(s.dirty);

  // A project from a plan keeps its place when the country changes.
  s.study.project.plan_inputs = grundlage::json::Value(nullptr);
  p.frame();
  p.click("country:IT");
  EXPECT_EQ(s.site_draft.country, "IT");
  EXPECT_EQ(s.site_draft.city, "Wien");

  // Besides an unknown country, a city of blanks is refused. The last row uses a no-break space
  // and an ideographic space, so trimming ASCII blanks alone would let it through.
  const std::pair<void (*)(records::Site&), const char*> refused[] = {
      {[](records::Site& d) { d.country = "CH"; }, "Standort / Sito"},
      {[](records::Site& d) { d.city = "  "; }, "Ort fehlt"},
      {[](records::Site& d) { d.city = "\u00a0\u3000"; }, "Ort fehlt"},
  };
  for (const auto& [edit, text] : refused) {
    records::Site kept = s.site_draft;
    edit(s.site_draft);
    const records::Site draft = s.site_draft;
    auto no = study::adopt_site_draft(s);
    ASSERT_FALSE(no);
    EXPECT_EQ(no.error().text, text);
    // A refusal changes neither the draft nor the project, so the user can correct the entry. The
    // valid draft is put back before the next row.
    EXPECT_EQ(s.site_draft, draft) << "kept for correction";
    EXPECT_EQ(s.study.project.site.country, "DE");
    s.site_draft = kept;
  }
  s.message = "Ort fehlt";  // the last refusal, as the properties column showed it
  ASSERT_TRUE(study::adopt_site_draft(s));
  EXPECT_EQ(s.study.project.site, s.site_draft);
  EXPECT_EQ(s.message, "");
  EXPECT_TRUE(s.dirty);
  ASSERT_TRUE(s.toast);
  EXPECT_EQ(s.toast->text, "Standort übernommen · Wetterzuordnung prüfen");
}

TEST(WeatherSection, PeriodFacadeRainAndTheSiteBinding) {
  records::Hour h;
  h.rain_mm = 2;
  h.wind_ms = 5;
  h.wind_from_deg = 270;
  records::Moisture m;
  m.azimuth = 270;
  m.exposure = 1;
  m.deposition = 0.5;
  // Wind straight onto the facade: 0.2 × deposition 0.5 × 2 mm rain × 5 m/s = 1 mm, with an
  // exposure of 1.
  EXPECT_DOUBLE_EQ(weather::facade_rain_mm(h, m, m.azimuth), 0.2 * 0.5 * 2 * 5);
  h.wind_from_deg = 90;  // from behind the facade
  EXPECT_DOUBLE_EQ(weather::facade_rain_mm(h, m, m.azimuth), 0);
  // A driving rain value given in the weather data is taken as it is: 0.4 in spite of the wind
  // from behind, and without the deposition factor.
  h.wdr_mm = 0.4;
  EXPECT_DOUBLE_EQ(weather::facade_rain_mm(h, m, m.azimuth), 0.4);

  // Days since 1970 times 86400 seconds, plus one hour: 01:00 on 1 January. Taking the hour off
  // gives 00 h of the same day, and adding 23 hours to it reaches 00 h of the next.
  grundlage::dates::UtcTime first{grundlage::dates::days_from_civil(2025, 1, 1) * 86400 + 3600, 0};
  grundlage::dates::UtcTime begin = first;
  begin.seconds -= 3600;
  EXPECT_EQ(hour_text(begin), "01.01.2025 00 h");
  EXPECT_EQ(hour_text({first.seconds + 23 * 3600, 0}), "02.01.2025 00 h");

  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  s.page = study::StudyPage::weather;
  // A site key that does not match the project makes the binding invalid, and only then is the
  // button "link" offered.
  s.study.project.weather_site = "other";
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  ASSERT_TRUE(p.shows("link"));
  p.click("link");
  EXPECT_TRUE(model::check_weather_assignment(s.study.project));
  EXPECT_TRUE(s.dirty);
  p.frame();
  EXPECT_FALSE(p.shows("link"));
}

TEST(ZoneSections, DaylightPointAndSubSteps) {
  // Point 5 in rows of 4 is column 5 mod 4 = 1 and row 5 / 4 = 1, counted from 1 as X 2, Y 2.
  // Point 40 of 12 becomes the last one, 11, so X 4, Y 3. No points or no columns give an empty
  // text, which also avoids dividing by zero.
  const std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, const char*> points[] = {
      {5, 12, 4, "X 2 · Y 2"}, {40, 12, 4, "X 4 · Y 3"}, {0, 0, 4, ""}, {3, 12, 0, ""}};
  for (const auto& [picked, count, cols, text] : points)
    EXPECT_EQ(daylight_point_text(picked, count, cols), text);

  // A stored 3 shows as 60 min and stays until a pick; A cannot be changed.
  std::uint64_t steps = 3;
  bool dirty = false;
  bool editable = true;
  Panel p([&] { show_energy_step_choice(editable, steps, false, dirty); });
  EXPECT_EQ(steps, 3u);
  EXPECT_FALSE(dirty);
  // Picking the 60 min it shows is a pick as well.
  p.click("substeps");
  p.click("60 min");
  EXPECT_EQ(steps, 1u);
  EXPECT_TRUE(dirty);
  dirty = false;
  // The value counts the steps per hour: 60 min is 1 and 15 min is 4. The list has to be opened
  // before an entry has a place to click.
  p.click("substeps");
  p.click("15 min");
  EXPECT_EQ(steps, 4u);
  EXPECT_TRUE(dirty);
  editable = false;
  dirty = false;
  p.frame();
  p.click("substeps");
  // A disabled choice may not open its list at all, and click() fails on a missing id, so the
  // entry is tried only if it is there.
  if (p.shows("7,5 min")) p.click("7,5 min");
  EXPECT_EQ(steps, 4u);
  EXPECT_FALSE(dirty);
}

TEST(ZoneSections, EnergyHourIsClampedToTheResult) {
  records::Study study = study::new_study_from_model(model::load_sample_study());
  ASSERT_TRUE(entry::calculate_all_cases(study));
  study::StudyState s = study::new_study_state(std::move(study), std::nullopt);
  s.page = study::StudyPage::energy;
  s.selected_hour = 9000;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  EXPECT_TRUE(p.shows("Wetterstunden"));
  EXPECT_TRUE(p.shows("Heizen"));
  EXPECT_TRUE(p.shows("Raumklima ansehen") || p.shows("Raumklima")) << "links to the room climate";
  s.page = study::StudyPage::air;
  p.frame();
  EXPECT_TRUE(p.shows("Operativ"));
  EXPECT_FALSE(p.shows("Heizen"));
}
// An own profile starts as a copy of the default and takes the edits alone; clearing it edits the default
// again. The set point and the cooling limit bound each other; a read-only panel changes nothing.
TEST(RoomsPanel, OwnProfileIsACopyAndSetPointAndLimitBoundEachOther) {
  records::Zone zone;
  zone.id = "room/1", zone.name = "Küche", zone.inside = true;
  records::Usage usage{.heat = 20, .cool = 26, .end_hour = 24};
  std::map<std::string, records::Usage> per_zone;
  bool editable = true, changed = false;
  Panel p([&] { changed |= show_rooms_panel({editable, false, zone, usage, per_zone}); });
  p.click("Eigenes Profil für diesen Raum");
  // Own profiles are kept under the zone's id. The switch adds the entry as a copy and, when
  // clicked again, erases it together with its edits.
  ASSERT_TRUE(per_zone.contains("room/1"));
  EXPECT_EQ(per_zone["room/1"], usage);
  EXPECT_TRUE(changed);
  p.type("Heizsollwert", "21,5");
  EXPECT_EQ(per_zone["room/1"].heat, 21.5);
  EXPECT_EQ(usage.heat, 20);
  p.click("Eigenes Profil für diesen Raum");
  EXPECT_TRUE(per_zone.empty());
  p.type("Heizsollwert", "19");
  EXPECT_EQ(usage.heat, 19);

  // A heating set point of 25 stops at the cooling limit of 18, and further down a cooling limit
  // of 15 stops at the heating set point of 22. Only the field being typed in gives way.
  usage.cool = 18;
  p.type("Heizsollwert", "25");
  EXPECT_EQ(usage.heat, 18);
  usage.heat = 22;
  usage.cool = 26;
  p.type("Kühlgrenze", "15");
  EXPECT_EQ(usage.cool, 22);
  p.type("Ende", "30");
  EXPECT_EQ(usage.end_hour, 24u);
  p.click("Konditionierte Zone");
  EXPECT_FALSE(zone.inside);

  editable = false;
  changed = false;
  const records::Usage before = usage;
  p.frame();
  p.type("Heizsollwert", "10");
  p.click("Eigenes Profil für diesen Raum");
  p.click("Konditionierte Zone");
  EXPECT_EQ(usage, before);
  EXPECT_TRUE(per_zone.empty());
  EXPECT_FALSE(zone.inside);
  EXPECT_FALSE(changed);
}

TEST(RoomsPanel, KindAndUseLabelsAndWallAreas) {
  EXPECT_EQ(project_kind_labels({"new", "renovation", "existing"}, false),
            (std::array<std::string, 3>{"Neubau", "Sanierung", "Bestand"}));
  // Keys are matched with their case. One that is not known, such as "Existing" or an empty text,
  // is shown unchanged instead of being dropped.
  EXPECT_EQ(project_kind_labels({"new", "Existing", ""}, true),
            (std::array<std::string, 3>{"Nuova costruzione", "Existing", ""}));
  EXPECT_EQ(building_use_labels({"residential", "office", "school", "other"}, true),
            (std::array<std::string, 4>{"Residenziale", "Uffici", "Scuola", "Altro"}));
  EXPECT_EQ(building_use_labels({"office", "x", "school", "other"}, false),
            (std::array<std::string, 4>{"Büro", "x", "Schule", "Andere"}));

  std::vector<records::Face> faces(4);
  faces[0].wall = 3, faces[0].gross = 10, faces[0].opaque = 8;
  faces[1].wall = 3, faces[1].gross = 5, faces[1].opaque = 5, faces[1].to = 1;  // interior: not counted
  faces[2].wall = 3, faces[2].gross = 2.5, faces[2].opaque = 2;
  faces[3].wall = 4, faces[3].gross = 7, faces[3].opaque = 7;
  // Two exterior faces belong to wall 3: 10 + 2.5 = 12.5 gross and 8 + 2 = 10 opaque. A wall
  // without faces gives zeros.
  EXPECT_EQ(wall_face_areas(faces, 3), (std::pair<double, double>{12.5, 10}));
  EXPECT_EQ(wall_face_areas(faces, 9), (std::pair<double, double>{0, 0}));
}

// The zone section edits the room and its profile in the draft only.
TEST(RoomsPanel, ZoneSectionEditsTheDraftsRoom) {
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  s.dirty = false;  // as read from its file: nothing unsaved yet
  s.page = study::StudyPage::rooms;
  s.study.selected = 0;
  s.study.zone = 0;
  const records::Usage a_usage = s.study.project.cases[0].usage;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  p.type("Luftwechsel", "2,5");
  EXPECT_EQ(s.study.project.cases[0].usage, a_usage);
  EXPECT_FALSE(s.dirty);
  p.click("edit-b");
  ASSERT_EQ(s.study.selected, 1u);
  const records::Usage b_usage = s.study.project.cases[1].usage;
  p.click("Eigenes Profil für diesen Raum");
  // With the own profile switched on the same field writes into the zone's entry, so the usage
  // shared by B's other rooms and all of A stay as they were.
  p.type("Luftwechsel", "2,5");
  const records::Case& b = s.study.project.cases[1];
  const std::string& id = b.model.zones[0].id;
  ASSERT_TRUE(b.per_zone.contains(id));
  EXPECT_EQ(b.per_zone.at(id).air_change, 2.5);
  EXPECT_EQ(b.usage, b_usage);
  EXPECT_TRUE(s.dirty);
  EXPECT_TRUE(s.study.project.cases[0].per_zone.empty());
}

TEST(AcousticInputs, SubTopicFieldsFlankingAndMissingBands) {
  records::Acoustics a;
  a.provenance = "Prüfbericht 12";
  a.source = {0.5, 0.5, 0.5};
  a.receiver = {0.5, 0.5, 0.5};
  a.rays = 1000;
  // Each flag tells whether the data of one group is there. A missing group shows a notice instead
  // of a field: the second flag is off, so typing 40 for the wall leaves the partition at 0.
  a.present = {true, false, true, true, true, false, false};
  bool changed = false, editable = true;
  std::uint64_t topic = 0;
  const records::Finish* finish = nullptr;
  // The argument 3 is the band being edited, so single values typed below land in index 3.
  // `finish` is captured by reference, so pointing it elsewhere takes effect with the next frame.
  Panel p([&] { show_acoustic_inputs({editable, false, topic, changed, 3, a, finish}); });
  EXPECT_TRUE(p.shows("Ziel · Nachhall"));
  EXPECT_TRUE(p.shows("Absorberanteil Decke"));
  EXPECT_FALSE(p.shows("Vorsatzschale"));
  EXPECT_FALSE(p.shows("Verbesserung Fenster"));
  p.type("Wand R", "40");  // no partition data: "Fehlt", not editable
  EXPECT_EQ(a.partition[3], 0);
  p.type("Glas R", "31,5");
  EXPECT_EQ(a.glazing[3], 31.5);
  EXPECT_TRUE(changed);

  topic = 1;
  p.frame();
  EXPECT_TRUE(p.shows("Vorsatzschale"));
  EXPECT_FALSE(p.shows("Flanke R"));
  EXPECT_FALSE(p.shows("Korrekturen der Flanken"));
  a.present[5] = true;
  p.frame();
  p.type("Flanke R", "55");
  EXPECT_EQ(a.flank_db, 55);
  // With flank values for each band the single field gives way to "Flanke R · Band", which writes
  // band 3 and leaves the single value alone.
  a.flank = records::Bands{};
  p.frame();
  p.type("Flanke R · Band", "48");
  EXPECT_EQ((*a.flank)[3], 48);
  p.click("Korrekturen der Flanken");
  p.type("Decke", "-3");
  EXPECT_EQ(a.path_delta[2], -3);

  topic = 7;  // beyond the six sub-topics: the window improvement
  p.frame();
  EXPECT_TRUE(p.shows("Verbesserung Fenster"));
  // With a surface finish the wall's α is the material's and cannot be typed.
  records::Finish f{0.5, {0.1, 0.2, 0.3, 0.45, 0.5, 0.6, 0.7}, "Putz"};
  finish = &f;
  p.frame();
  EXPECT_TRUE(p.shows("α aus Material"));
  EXPECT_FALSE(p.shows("α Wand"));

  // Source fractions stay inside the room, rays at least 64.
  p.click("Quelle und Empfänger");
  p.type("Quelle X", "0");
  EXPECT_EQ(a.source[0], 0.001);
  p.type("Empfänger Z", "1");
  EXPECT_EQ(a.receiver[2], 0.999);
  p.type("Strahlen", "10");
  EXPECT_EQ(a.rays, 64u);

  editable = false;
  changed = false;
  p.frame();
  p.type("Glas R", "1");
  EXPECT_EQ(a.glazing[3], 31.5);
  EXPECT_FALSE(changed);
}

TEST(AcousticInputs, HypothesisButtonAndTheImportState) {
  records::Acoustics a;
  bool changed = false;
  Panel p([&] { show_acoustic_inputs({true, false, 0, changed, 0, a, nullptr}); });
  ASSERT_TRUE(p.shows("hypothesis"));
  // The button is offered while the source text is empty. Its click fills in the standard text,
  // and that removes the button.
  p.click("hypothesis");
  EXPECT_EQ(a.provenance, "Modellannahme / Ipotesi");
  EXPECT_TRUE(changed);
  EXPECT_FALSE(p.shows("hypothesis"));

  // A hash marks the data as imported. The record's own `changed` mark must come from an edit and
  // not from drawing, and it must outlast later frames in which nothing is edited.
  a.data_hash = "0123456789abcdef0123";
  changed = false;
  p.frame();
  EXPECT_FALSE(a.changed);  // only looking keeps the import as it came
  p.type("Ziel · Nachhall", "0,8");
  EXPECT_TRUE(a.changed);
  changed = false;
  p.frame();
  EXPECT_TRUE(a.changed) << "stays edited";
}

TEST(AcousticsSection, BandViewByTopic) {
  records::Sound sound;
  sound.volume = 50;
  constexpr int hz[] = {63, 125, 250, 500, 1000, 2000, 4000};
  for (int h : hz) {
    records::Band band;
    band.hz = h, band.rt = 0.5;
    sound.bands.push_back(band);
  }
  sound.bands[1].rt = 0.62;
  sound.bands[2].rt.reset();
  // The first share is the direct path, the other four are the flanks: 0.2 + 0.2 + 0.13 + 0.1 =
  // 0.63.
  sound.bands[4].path_share = std::array<double, 5>{0.37, 0.2, 0.2, 0.13, 0.1};
  sound.adjacent = 1;
  // Index 9 lies beyond the two zones. The view must show a dash and not read past the end of the
  // list.
  sound.above = 9;  // not a zone of the case
  std::vector<records::Zone> zones(2);
  zones[0].name = "Flur", zones[1].name = "Bad";
  const auto row = [](const AcousticBandView& v, std::string_view label) -> std::string {
    for (const auto& [l, value] : v.rows)
      if (l == label) return value;
    // Differs from the dash a row shows for a missing value, so a check can tell an empty row from
    // an absent one.
    return "(none)";
  };
  // f = 2000 × √(0.5 / 50) = 200 Hz.
  const std::tuple<std::size_t, bool> low[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const auto& [band, want] : low)
    EXPECT_EQ(acoustic_band_view(sound, band, 0, 0.5, zones, false)->low_band, want);
  const auto b1 = acoustic_band_view(sound, 1, 0, 0.5, zones, false);
  EXPECT_EQ(b1->heading, "T₃₀ · 125 Hz");
  EXPECT_EQ(b1->big_value, "0,620 s");
  EXPECT_EQ(row(*b1, "Abweichung vom Ziel"), "0,120 s");
  // The low-band warning comes after the four figures and before the deviation from the target.
  ASSERT_EQ(b1->rows_before_note, 4u);
  EXPECT_EQ(b1->rows[4].first, "Abweichung vom Ziel");
  const auto b2 = acoustic_band_view(sound, 2, 0, 0.5, zones, false);
  // Without a reverberation time the figure is a dash and the deviation row, 0.62 − 0.5 = 0.12 s
  // in the band before, is left out. Rows that do not depend on it, such as the volume, stay.
  EXPECT_EQ(b2->big_value, "–");
  EXPECT_EQ(row(*b2, "Abweichung vom Ziel"), "(none)");
  EXPECT_EQ(row(*b2, "Volumen"), "50,0 m³");

  const auto air = acoustic_band_view(sound, 4, 1, 0.5, zones, false);
  EXPECT_EQ(row(*air, "Nachbarzone"), "Bad");
  EXPECT_EQ(row(*air, "Direkter Anteil"), "37,0 %");
  EXPECT_EQ(row(*air, "Vier Flankenwege"), "63,0 %");
  EXPECT_EQ(row(*air, "D"), "–");
  EXPECT_EQ(row(*acoustic_band_view(sound, 0, 2, 0.5, zones, true), "Locale superiore"), "–");
  sound.bands[0].composite = 41.234;
  sound.window_area = 3.456;
  const auto window = acoustic_band_view(sound, 0, 5, 0.5, zones, false);
  EXPECT_EQ(row(*window, "Fensterfläche"), "3,46 m²");
  EXPECT_EQ(row(*window, "Fassade R"), "41,23 dB");

  // Fewer than four bands: no low-band test; a band beyond the result: no rows.
  sound.bands.resize(3);
  EXPECT_FALSE(acoustic_band_view(sound, 0, 0, 0.5, zones, false)->low_band);
  // The result is an optional and is empty here: index 3 is one past the three bands left.
  EXPECT_FALSE(acoustic_band_view(sound, 3, 0, 0.5, zones, false));
}

// On the calculated sample the window test shows the window rows; the inputs are edited in B.
TEST(AcousticsSection, SampleShowsTheTopicsRowsAndEditsTheDraft) {
  records::Study study = study::new_study_from_model(model::load_sample_study());
  ASSERT_TRUE(entry::calculate_all_cases(study));
  study::StudyState s = study::new_study_state(std::move(study), std::nullopt);
  s.page = study::StudyPage::sound;
  s.acoustic_topic = 5;
  s.study.selected = 0;
  Panel p([&] { show_inspector_panel(s); });
  p.state = &s;
  p.frame();
  EXPECT_TRUE(p.shows("Fensterfläche"));
  EXPECT_TRUE(p.shows("Innenpegel"));
  s.acoustic_topic = 0;
  p.frame();
  EXPECT_TRUE(p.shows("Absorptionsfläche"));
  EXPECT_TRUE(p.shows("rt-value"));
  p.click("frequencies");
  p.click("4000 Hz");
  EXPECT_EQ(s.octave_band, 6u);
  p.click("audio-import");
  EXPECT_EQ(s.dialog, study::DialogKind::load_acoustics);
  s.dialog.reset();
  const double target = s.study.project.cases[0].sound.target_s;
  // The first attempt is made in the reference and must not go through. After the change to B the
  // same typing is accepted and marks the project as unsaved.
  p.type("Ziel · Nachhall", "1,25");
  EXPECT_EQ(s.study.project.cases[0].sound.target_s, target);
  p.click("edit-b");
  p.type("Ziel · Nachhall", "1,25");
  EXPECT_EQ(s.study.project.cases[1].sound.target_s, 1.25);
  EXPECT_TRUE(s.dirty);
}
TEST(ZoneSections, DaylightInputsKeepTheWorkPlaneBelowTheCeilingAndTakeTheFinish) {
  records::Optics o;
  o.day = 172, o.rays = 64, o.resolution = 8, o.workplane = 0.8;
  bool changed = false, editable = true;
  const records::Finish* finish = nullptr;
  Panel p([&] { daylight_inputs_panel(editable, false, changed, o, 2.6, finish); });
  p.type("Nutzebene", "3");
  // The plane has to stay 1 cm below the ceiling, so 3 in a room of 2.6 m becomes 2.59.
  EXPECT_DOUBLE_EQ(o.workplane, 2.59);
  p.type("Tag im Jahr", "400");
  EXPECT_EQ(o.day, 366u);
  p.type("Strahlen pro Punkt", "2");
  EXPECT_EQ(o.rays, 8u);
  p.type("Reflexion Wand", "0,7");
  EXPECT_EQ(o.wall, 0.7);
  EXPECT_TRUE(changed);
  records::Finish f{0.42, {}, "Kalkputz"};
  finish = &f;
  p.frame();
  // With a finish the wall's reflectance comes from the material, and its input field is replaced
  // by a row that only shows it.
  EXPECT_TRUE(p.shows("Reflexion aus Material"));
  EXPECT_FALSE(p.shows("Reflexion Wand"));
  // Read-only: nothing changes.
  editable = false;
  changed = false;
  p.frame();
  p.type("Reflexion Decke", "0,9");
  EXPECT_EQ(o.ceiling, 0);
  EXPECT_FALSE(changed);
  // A zone lower than 2 cm keeps the plane at 1 cm.
  editable = true;
  // The usual upper limit would be 0.01 − 0.01 = 0, below the lower limit of 0.01. The lower one
  // has to win, so the typed 0.5 ends at 0.01.
  Panel low([&] { daylight_inputs_panel(true, false, changed, o, 0.01, nullptr); });
  low.type("Nutzebene", "0,5");
  EXPECT_DOUBLE_EQ(o.workplane, 0.01);
}

}  // namespace
}  // namespace studie::ui
