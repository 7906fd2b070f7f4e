// Status and list elements of editor panels: the proposal status texts in their order, binding labels,
// hover and digest texts, and the message row and cell in headless frames.
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/tests/support/glyph_width.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace {
using namespace ortval::aufnahme;
using namespace ortval::zeilen;

// Reduces the lines to their texts so that one comparison checks wording, number and order
// together. Whatever else a StatusLine holds is not compared.
std::vector<std::string> texts(const std::vector<ortval::zeilen::StatusLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text);
  return out;
}

// The cases pass competing inputs together, so they pin which one wins as well as the wording.
TEST(PanelRows, ProposalStatusTexts) {
  using V = std::vector<std::string>;
  // A true first argument yields the single running line, although an error text is passed too.
  EXPECT_EQ(texts(ortval::zeilen::junction_proposal_status(true, "Fehler", std::nullopt, true)),
            V{"Der lokale Agent berechnet einen Vorschlag …"});
  // The error outranks the note passed with it. The extra parentheses around V{...} are needed
  // because the preprocessor would otherwise split the macro arguments at the comma inside the
  // braces.
  EXPECT_EQ(texts(ortval::zeilen::junction_proposal_status(false, "Keine Wand.", "Notiz", true)),
            (V{"Keine Wand.", "Erneut versuchen oder manuell fortfahren."}));
  EXPECT_EQ(texts(ortval::zeilen::junction_proposal_status(false, "", "Schon verbunden.", true)),
            (V{"Schon verbunden.", "Der Grundriss bleibt unverändert."}));
  EXPECT_EQ(texts(ortval::zeilen::junction_proposal_status(false, "", std::nullopt, false)),
            (V{"Anschluss geprüft", "Erst bei Übernahme werden zwei Wände angelegt."}));
  // The last flag changes the second line: false announces two new walls, true gives this
  // sentence.
  EXPECT_EQ(ortval::zeilen::junction_proposal_status(false, "", std::nullopt, true)[1].text,
            "Öffnungen bleiben ortsfest. Strg+Z nimmt den Schritt zurück.");

  // Numbers are padded to two digits but never cut: 7 gives B07, 100 keeps all three digits.
  EXPECT_EQ(ortval::zeilen::binding_label(7), "B07");
  EXPECT_EQ(ortval::zeilen::binding_label(100), "B100");
  // The fourth field picks the last part of the headline: 3 gives 90°, 1 gives Fest, 0 gives
  // Mitlaufend. The two flags pick its start: true/false is Geprüft, true/true is Wird entfernt,
  // false/false is Unverändert.
  EXPECT_EQ(texts(ortval::zeilen::binding_proposal_status({"", std::nullopt, 7, 3, true, false})),
            (V{"Geprüft   ·   B07   ·   90°", "Modell und Maß werden gemeinsam übernommen."}));
  EXPECT_EQ(ortval::zeilen::binding_proposal_status({"", std::nullopt, 12, 1, true, true})[0].text,
            "Wird entfernt   ·   B12   ·   Fest");
  EXPECT_EQ(ortval::zeilen::binding_proposal_status({"", std::nullopt, 1, 0, false, false})[0].text,
            "Unverändert   ·   B01   ·   Mitlaufend");
  EXPECT_EQ(texts(ortval::zeilen::binding_proposal_status({"", "Maß fehlt.", 1, 0, false, false})),
            (V{"Maß fehlt.", "Der Plan bleibt unverändert."}));
  // An error suppresses the note and stands alone here, whereas the junction status adds a second
  // line to its error.
  EXPECT_EQ(texts(ortval::zeilen::binding_proposal_status({"Kaputt.", "Maß fehlt.", 1, 0, false, false})),
            V{"Kaputt."});

  // The page index counts from zero, so 0 is shown as page 1.
  EXPECT_TRUE(ortval::zeilen::services_hover_text(0, "Heizung").starts_with("PDF-Seite 1 · Heizung"));
  // The letter changes after 16 characters, so a cut one place too early or too late would show.
  EXPECT_EQ(ortval::zeilen::short_digest(std::string(16, 'a') + std::string(48, 'b')),
            "SHA-256 · aaaaaaaaaaaaaaaa…");
}

TEST(PanelRows, CloseRowAndCellInFrames) {
  plattform::testing::HeadlessWindow w({600, 400}, "Zeilen", {}, 0);
  ImVec2 first_item{};
  auto frame = [&](const std::function<void()>& piece, ImVec2 mouse, bool down) {
    w.pointer(mouse, down);
    w.frame(piece);
    first_item = ImVec2(w.origin.x + 10, w.origin.y + 8);
  };
  // Lays the piece out once with the pointer far outside, then clicks it. The target is copied
  // first because each later frame assigns first_item again.
  const auto click = [&](const std::function<void()>& piece) {
    frame(piece, ImVec2(-100, -100), false);
    const ImVec2 at = first_item;
    // The pointer hovers, presses and releases in separate frames, since an ImGui button by
    // default reports its click on release over the item that took the press.
    for (bool down : {false, true, false}) frame(piece, at, down);
  };
  std::string message = "Typ unbekannt.";
  click([&] { ortval::zeilen::message_close_row(message); });
  EXPECT_TRUE(message.empty());

  for (bool with_message : {false, true}) {
    bool clicked = false;
    click([&] {
      // The call stands left of || so that the cell is drawn in every frame; the other way round,
      // short-circuiting would skip it after a hit. The old value is kept because a click is
      // reported in one frame only.
      clicked = ortval::zeilen::message_or_button_cell(with_message, "Aus Scan übernehmen") || clicked;
    });
    EXPECT_TRUE(clicked) << with_message;
  }
  bool row = false;
  click([&] { row = ortval::zeilen::capture_list_row("Küche.jpg\n12 Messungen", true) || row; });
  EXPECT_TRUE(row);
  // Nothing is asserted about these pieces; the frame only has to run through with the pointer
  // outside.
  frame(
      [&] {
        ortval::zeilen::digest_list({{"Kalibrierung.json", std::string(64, 'c')}});
        ortval::zeilen::services_list_row("HZ", "Heizkreis", 2, "ok");
        ortval::zeilen::tooltip_body("Hinweis");
        ortval::zeilen::plain_label("GlobalId");
      },
      ImVec2(-100, -100),
      false);
}

TEST(PanelRows, IdentityRowsGiveGlobalIdsOnlyToModelObjects) {
  ortval::projekt::Book model;
  model.meta.uid = "p-17";
  // A moved identity: the label and the local reference follow the slot, the GlobalId the token, as in the
  // IFC export.
  const std::string token = "k" + std::string(40, 'a');
  // The token differs from the slot "item/7", so taking the label or the GlobalId from the wrong
  // field would fail.
  const ortval::zeilen::IdentityRow wall = ortval::zeilen::identity_row(model, {"WALL", "item/7", token});
  EXPECT_EQ(wall.label, "Wand 7");
  EXPECT_EQ(wall.reference, "item/7");
  EXPECT_EQ(wall.global_id, ortval::ifc::derive_ifc_global_id("p-17", "WALL", token));
  for (const char* drawing : {"DIM", "CIRCLE", "LINE"})
    EXPECT_EQ(ortval::zeilen::identity_row(model, {drawing, "item/9", "item/9"}).global_id, std::nullopt)
        << drawing;

  plattform::testing::HeadlessWindow w({500, 300});
  w.bare([&] {
    ImGui::Begin("Identität");
    ASSERT_TRUE(ImGui::BeginTable("t", 3));
    ortval::zeilen::object_identity_table(model, {{"WALL", "item/7", "item/7"}, {"DIM", "item/9", "item/9"}});
    ImGui::EndTable();
    ImGui::End();
  });
  // The column headings are 13-point semibold: the topmost ink glyph is the semibold face's "O" of "Objekt".
  const ImGuiWindow* table = w.holding("Identität");
  ASSERT_NE(table, nullptr);
  const ImU32 ink = ortval::look::col32(ortval::look::text_navy);
  const ImVector<ImDrawVert>& drawn = table->DrawList->VtxBuffer;
  int top = -1;
  // ImGui draws each glyph as a quad of four vertices, hence the step of 4. A later quad replaces
  // the current one only if it lies more than half a pixel higher, so the first glyph of a text
  // line is kept despite small differences in height.
  for (int i = 0; i + 3 < drawn.Size; i += 4)
    if (drawn[i].col == ink && (top < 0 || drawn[i].pos.y < drawn[top].pos.y - 0.5f)) top = i;
  // top stays -1 when no vertex has the ink colour, and the test must stop before using it as an
  // index.
  ASSERT_GE(top, 0);
  // Vertices 0 and 2 are opposite corners of the quad, so their x distance is the drawn glyph
  // width, which tells the semibold face at 13 points from another face or size.
  EXPECT_NEAR(drawn[top + 2].pos.x - drawn[top].pos.x,
              plattform::testing::glyph_width(plattform::gui::fonts().semi, 'O', 13),
              0.01f);
}

}  // namespace
