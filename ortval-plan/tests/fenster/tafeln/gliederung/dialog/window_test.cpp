// The structure window's change list as a table of edits, the window size clamps, and in headless frames
// the footer's request flags: disabled apply without changes, and one flag per click.
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/window.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::gliederung;

// Checks what the structure window derives from a StructureDialog alone, with no editor state
// behind it. The table cases edit only the draft, so the change lines result from comparing it
// with the untouched baseline. The footer test draws the window in headless frames, activates its
// buttons by computed ID and reads the request flags, which the window sets without applying or
// closing anything itself.
Node node(NodeKind kind, std::optional<std::string> parent, std::string title) {
  return Node{kind, std::move(parent), std::move(title)};
}

// Hof / Haus A / Nord / Treppenhaus / Lauf, with two storeys in Haus A and Nord.
StructureDialog tree() {
  StructureDialog d;
  d.baseline.nodes = {{"a", node(NodeKind::parcel, std::nullopt, "Hof")},
                      {"b", node(NodeKind::building, "a", "Haus A")},
                      {"c", node(NodeKind::wing, "b", "Nord")},
                      {"d", node(NodeKind::zone, "c", "Treppenhaus")},
                      {"e", node(NodeKind::zone, "d", "Lauf")}};
  d.baseline.assignments = {{"level/0", "b"}, {"level/1", "c"}};
  // Copied once the baseline is complete, so an unedited dialog has no changes to list.
  d.structure = d.baseline;
  // Only one storey gets a label, so the lines for "level/1" must fall back to its key.
  d.labels = {{"level/0", "EG"}};
  return d;
}

TEST(StructureWindow, ChangeLines) {
  struct Case {
    const char* what;
    std::function<void(StructureDialog&)> edit;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"identical copies", [](StructureDialog&) {}, {}},
      {"renamed zone",
       [](StructureDialog& d) { d.structure.nodes.at("d").title = "Treppe"; },
       {"Hof / Haus A / Nord / Treppenhaus → Hof / Haus A / Nord / Treppe"}},
      {"kind only: both paths equal",
       [](StructureDialog& d) { d.structure.nodes.at("c").kind = NodeKind::zone; },
       {"Hof / Haus A / Nord → Hof / Haus A / Nord"}},
      {"new area",
       [](StructureDialog& d) { d.structure.nodes["f"] = node(NodeKind::building, "a", "Haus B"); },
       {"Neu · Hof / Haus B"}},
      {"storey set free, label or key",
       [](StructureDialog& d) { d.structure.assignments.clear(); },
       {"EG  ·  Hof / Haus A → frei", "level/1  ·  Hof / Haus A / Nord → frei"}},
      {"newly assigned",
       [](StructureDialog& d) { d.structure.assignments["room/4"] = "d"; },
       {"room/4  ·  frei → Hof / Haus A / Nord / Treppenhaus"}},
      {"removed area with its assignment",
       [](StructureDialog& d) {
         // Removed areas are named by their baseline paths. A path shows at most four titles: Lauf
         // lies five deep, so its line drops Hof and begins with Haus A.
         d.structure.nodes.erase("c");
         d.structure.nodes.erase("d");
         d.structure.nodes.erase("e");
         d.structure.assignments.erase("level/1");
       },
       {"Entfernt · Hof / Haus A / Nord",
        "Entfernt · Hof / Haus A / Nord / Treppenhaus",
        "Entfernt · Haus A / Nord / Treppenhaus / Lauf",
        "level/1  ·  Hof / Haus A / Nord → frei"}},
  };
  for (const Case& c : cases) {
    StructureDialog d = tree();
    c.edit(d);
    EXPECT_EQ(describe_structure_changes(d), c.lines) << c.what;
  }
}

TEST(StructureWindow, SizeClamps) {
  // The lower bounds win even over the given width: 400 yields 530. The second case lies between
  // the bounds on both axes, the third is cut to 920 by 520.
  EXPECT_EQ(structure_window_size(400, 300), std::make_pair(530.0f, 212.0f));
  EXPECT_EQ(structure_window_size(900, 600), std::make_pair(814.0f, 348.0f));
  EXPECT_EQ(structure_window_size(2000, 1200), std::make_pair(920.0f, 520.0f));
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1100, 800), "Projektstruktur", ImVec2(1000, 760)};
  ImGuiID window{};
  // Activation has to be requested inside a frame. The window's ID is also read there and seeds
  // the button IDs, so one frame must run before apply() or close() is used.
  void operator()(StructureDialog& d, ImGuiID activate = 0) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(activate);
      window = ImGui::GetCurrentWindow()->ID;
      show_project_structure_window(d, 1100, 800);
    });
  }
  // ImGui carries out a requested activation in the following frame, so a click takes two: one to
  // ask, one in which the button reports it.
  void click(StructureDialog& d, ImGuiID id) {
    (*this)(d, id);
    (*this)(d);
  }
  ImGuiID apply() const { return ImHashStr("Übernehmen", 0, window); }
  // The button sits under a pushed ID, so the hash is nested. With "###" the ID ignores any
  // visible text before it.
  ImGuiID close() const { return ImHashStr("###close", 0, ImHashStr("close_or_discard", 0, window)); }
};

TEST(StructureWindow, FooterRequests) {
  Frames f;
  StructureDialog d = tree();
  f(d);
  f.click(d, f.apply());
  EXPECT_FALSE(d.apply_requested) << "nothing to apply";
  f.click(d, f.close());
  EXPECT_TRUE(d.close_requested);
  EXPECT_FALSE(d.apply_requested);

  // A fresh dialog drops the close flag set above, so the next checks see only their own click.
  d = tree();
  // A message on display does not keep apply from being requested; the renamed area is what
  // enables the button.
  d.message = "Titel fehlt.";
  d.structure.nodes.at("b").title = "Haus B";
  f(d);
  f.click(d, f.apply());
  EXPECT_TRUE(d.apply_requested);
  EXPECT_FALSE(d.close_requested);
  EXPECT_EQ(d.structure.nodes.at("b").title, "Haus B") << "the body changes only the flags";
}

}  // namespace
