// The reusable workpiece view drawn: one frame per mode and status against a headless GUI with what reaches
// the page's face painter, and the rows' buttons.
#include "ortval-plan/src/fenster/bausatz/werkstueck/ansicht.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::raum::werkstueck;
using geometriekern::Line;
using geometriekern::Path;
using geometriekern::Profile;

Profile rectangle(double x0, double y0, double x1, double y1) {
  return Profile{Path{{x0, y0}, {Line{{x1, y0}}, Line{{x1, y1}}, Line{{x0, y1}}, Line{{x0, y0}}}}, {}};
}

geometriekern::koerper::Mesh slab() {
  geometriekern::koerper::Mesh m;
  m.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0.3}};
  m.triangles = {{{geometriekern::koerper::MeshPartKind::Start, 0}, 0, 1, 2},
                 {{geometriekern::koerper::MeshPartKind::Outside, 0}, 0, 2, 3}};
  return m;
}

struct PainterCall {
  geometriekern::Bounds bounds;
  std::size_t faces{};
  std::optional<double> axis;
  bool section{};
};

TEST(WorkpieceViewRows, FitResetsTheCameraAndMiddleOnlyWhereItFits) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Zeilen", {800, 600}, 0);
  struct Case {
    float width;
    const char* press;
    bool reset;       // the camera back at its start
    double fraction;  // the section height share afterwards
    bool changed;
  } const cases[] = {{760, "Einpassen", true, 0.2, false},
                     {760, "Mitte", false, 0.5, true},
                     {450, "Mitte", false, 0.2, false}};  // too narrow: no "Mitte"
  for (const Case& c : cases) {
    WorkpieceView v;
    v.camera.zoom = 3;
    v.section_fraction = 0.2;
    v.values.bottom = 0, v.values.top = 0.3, v.values.span = 0.3;
    bool changed = false;
    for (const char* press : {c.press, static_cast<const char*>(nullptr)}) {
      gui.frame([&] {
        if (press) ImGui::ActivateItem(ImGui::GetID(press));
        ortval::werkstueck::show_fit_button(v, c.width);
        changed = ortval::werkstueck::show_section_height_row(v, c.width) || changed;
      });
    }
    EXPECT_EQ(v.camera == WorkpieceCamera{}, c.reset) << c.press << " " << c.width;
    EXPECT_EQ(v.section_fraction, c.fraction) << c.press << " " << c.width;
    EXPECT_EQ(changed, c.changed) << c.press << " " << c.width;
  }
}

TEST(WorkpieceViewFrame, EachModeAndStatusDraws) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Werkstück", {800, 600}, 0);
  std::vector<PainterCall> calls;
  const ortval::werkstueck::ProfileFacesPainter painter = [&](ImDrawList*,
                                                              ImVec2,
                                                              ImVec2,
                                                              const geometriekern::Bounds& b,
                                                              std::span<const Profile>
                                                                  f,
                                                              std::optional<double>
                                                                  axis,
                                                              ImVec2,
                                                              float,
                                                              bool section) {
    calls.push_back({b, f.size(), axis, section});
    return 40.0;
  };
  auto frame = [&](WorkpieceView& v, const std::optional<std::string>& status) {
    const int drawn = gui.frame([&] {
      const ImDrawList* dl = ImGui::GetWindowDrawList();
      ortval::werkstueck::show_profile_workpiece(v, 760, 420, status, painter);
      const int drawn = dl->VtxBuffer.Size;
      return drawn;
    });
    return drawn;
  };

  WorkpieceView v;
  v.profile = rectangle(1, 0, 3, 2);
  v.values = {{1, 0, 3, 2}, 4, 2.4, 0, 0.3, 0.3, std::nullopt};
  v.section = WorkpieceSection{std::nullopt, {rectangle(0, 0, 2, 1)}, 2};
  v.outlines = {{{0, 0, 0.15}, {2, 0, 0.15}, {2, 1, 0.15}}};
  v.preview = build_body_preview(slab(), std::nullopt, false);
  ASSERT_TRUE(v.preview);

  // Each status shown instead of the body: the painter is not asked.
  for (const char* status : {"Zuerst ein Profil wählen.", "Das Profil ist offen."}) {
    EXPECT_GT(frame(v, std::string(status)), 0);
    EXPECT_TRUE(calls.empty()) << status;
  }
  v.section_switch = true;
  frame(v, std::nullopt);
  EXPECT_TRUE(calls.empty()) << "3D paints the preview itself";
  EXPECT_EQ(v.preview->cpu_renders, 1u);

  v.camera.zoom = 3;
  v.mode = 1;
  v.axis_distance = 0.25;
  frame(v, std::nullopt);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].bounds, (geometriekern::Bounds{0.75, 0, 3, 2}));
  EXPECT_EQ(calls[0].axis, 0.75);
  EXPECT_FALSE(calls[0].section);

  v.mode = 2;
  frame(v, std::nullopt);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[1].section);
  EXPECT_EQ(calls[1].faces, 1u);
  // A section without faces or with its error: the message, no painter call.
  for (auto section :
       {WorkpieceSection{std::nullopt, {}, 0}, WorkpieceSection{"Schnitt fehlgeschlagen.", {}, 0}}) {
    v.section = section;
    frame(v, std::nullopt);
    EXPECT_EQ(calls.size(), 2u);
  }
  // The drawing area takes what the 30-point mode row and the 28-point info row leave of the height; the
  // section height row is on in the section mode.
  auto area_height = [&](WorkpieceView& w, float height) {
    float h = 0;
    gui.frame([&] {
      ortval::werkstueck::show_profile_workpiece(w, 760, height, std::nullopt, {});
      h = ImGui::GetItemRectSize().y;
    });
    return h;
  };
  v.mode = 1;
  EXPECT_FLOAT_EQ(area_height(v, 420), 420 - 30 - 28);
  EXPECT_FLOAT_EQ(area_height(v, 219), 219 - 30);
  v.mode = 2;
  // A profile without a body: the body's error, nothing else.
  v.preview.reset();
  v.values.error = "Der Körper schneidet sich selbst.";
  frame(v, std::nullopt);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

// The fit button and its 12.5-point mode caption close the mode row at its right end.
TEST(WorkpieceViewRows, FitButtonAndCaptionEndAtTheRowsRight) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Zeile rechts", {800, 600}, 0);
  for (const std::uint8_t mode : {std::uint8_t{0}, std::uint8_t{1}}) {
    WorkpieceView v;
    v.mode = mode;
    float right = 0;
    gui.frame([&] {
      ortval::werkstueck::show_fit_button(v, 760);
      right = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
    });
    EXPECT_NEAR(right, 760, 0.5) << int(mode);
  }
}
