// The sources report of a part of the sample house: rows before any receipt, receipts after a statement,
// stale receipts after the part moved, escaped notes, and a damaged journal refused.
#include "ortval-plan/src/zustand/aufmass/belege/bericht/report.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/aufmass/belege/eingabe/step.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass::belege;
using gebaeude::Item;
using gebaeude::Kind;

app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  return editor;
}

std::uint32_t first_of(const app::EditorState& editor, Kind kind) {
  for (const Item& it : editor.document.items)
    if (it.kind == kind) return it.id;
  ADD_FAILURE() << "no item of the kind";
  return 0;
}

// Lines without the byte-order mark, split at CR LF.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::string body = text.substr(text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
  for (std::size_t pos = 0; pos < body.size();) {
    std::size_t end = body.find("\r\n", pos);
    if (end == std::string::npos) end = body.size();
    out.push_back(body.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

void state(app::EditorState& editor, std::uint32_t id, Property field, std::string note) {
  auto bases = plan_bases_of_part(editor.document, id);
  ASSERT_TRUE(bases);
  ActionForm form;
  for (const Basis& b : *bases)
    if (b.field == field) form.basis = b;
  if (const Entry* e = latest_evidence_for(editor.document.model.sources, form.basis)) form.prior = e->digest;
  form.note = std::move(note);
  form.action = FormAction::confirm;
  auto preview = preview_evidence_step(form, editor);
  ASSERT_TRUE(preview) << preview.error().text;
  ASSERT_TRUE(confirm_evidence_step(form, editor, *preview));
}

TEST(SourcesReport, PartWithoutReceipts) {
  app::EditorState editor = sample_editor();
  const std::uint32_t door = first_of(editor, Kind::door);
  auto files = build_sources_report(editor, door);
  ASSERT_TRUE(files) << files.error().text;
  ASSERT_EQ(files->size(), 3u);
  EXPECT_EQ((*files)[0].name, "Eigenschaften.csv");
  EXPECT_EQ((*files)[1].name, "Verlauf.csv");
  EXPECT_EQ((*files)[2].name, "Belege.json");
  EXPECT_EQ((*files)[0].text.rfind("\xEF\xBB\xBFNr;Kennung;Geschoss;", 0), 0u);

  const auto rows = lines_of((*files)[0].text);
  ASSERT_EQ(rows.size(), 5u);  // header and length, height, sill, net
  EXPECT_NE(rows[1].find(";\"Breite\";"), std::string::npos) << rows[1];
  EXPECT_NE(rows[4].find(";\"Öffnungsfläche\";"), std::string::npos) << rows[4];
  EXPECT_NE(rows[4].find(";\"Geometrisch abgeleitet\";\"Aus dem Modell\";\"Nein\";"), std::string::npos)
      << rows[4];
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].rfind("\"" + std::to_string(door) + "\";", 0), 0u);
  EXPECT_EQ(lines_of((*files)[1].text).size(), 1u);

  auto record = grundlage::json::read<grundlage::json::Value>((*files)[2].text);
  ASSERT_TRUE(record);
  const auto& object = std::get<grundlage::json::Object>(record->data);
  EXPECT_TRUE(std::get<grundlage::json::Array>(object.at("verlauf").data).empty());
  EXPECT_EQ(std::get<grundlage::json::Array>(object.at("werte").data).size(), 4u);
  EXPECT_EQ(std::get<std::string>(object.at("zweck").data), "Bauteilquellen, kein Freigabenachweis");
  // Written with sorted keys throughout.
  EXPECT_LT((*files)[2].text.find("\"bauteil\""), (*files)[2].text.find("\"geschoss\""));
  EXPECT_LT((*files)[2].text.find("\"id\""), (*files)[2].text.find("\"key\""));
}

TEST(SourcesReport, ReceiptsTurnStaleWhenThePartMoves) {
  app::EditorState editor = sample_editor();
  const std::uint32_t wall = first_of(editor, Kind::wall);
  state(editor, wall, Property::height, "=Plan geprüft");
  state(editor, wall, Property::thickness, "Bestandsplan 1972");

  auto files = build_sources_report(editor, wall);
  ASSERT_TRUE(files) << files.error().text;
  auto history = lines_of((*files)[1].text);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[1].rfind("\"1\";\"\";", 0), 0u) << history[1];
  EXPECT_NE(history[1].find(";\"'=Plan geprüft\";"), std::string::npos) << history[1];
  EXPECT_NE(history[1].find(";\"Bestätigung\";"), std::string::npos);
  EXPECT_NE(history[1].find(";\"Ja\";\"" + editor.document.model.sources[0].digest + "\""),
            std::string::npos);
  auto rows = lines_of((*files)[0].text);
  EXPECT_NE(rows[2].find(";\"Manuell bestätigt\";\"Beleg 1\";\"Nein\";"), std::string::npos) << rows[2];

  // Moved a little: both statements belong to the earlier state now.
  gebaeude::Items moved = editor.document.items;
  for (Item& it : moved)
    if (it.id == wall) {
      it.a.x += 0.01;
      it.b.x += 0.01;
    }
  ASSERT_TRUE(app::commit_model_change(
      editor, std::move(moved), gebaeude::clone_model(editor.document.model), false));
  files = build_sources_report(editor, wall);
  ASSERT_TRUE(files) << files.error().text;
  rows = lines_of((*files)[0].text);
  EXPECT_NE(rows[2].find(";\"Ungeklärt\";\"Vorher "), std::string::npos) << rows[2];
  EXPECT_NE(rows[2].find(";\"Ja\";"), std::string::npos) << rows[2];
  history = lines_of((*files)[1].text);
  ASSERT_EQ(history.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i)
    EXPECT_NE(history[i].find(";\"Nein\";\""), std::string::npos) << history[i];
}

TEST(SourcesReport, RefusedJournalOrPartWritesNothing) {
  app::EditorState editor = sample_editor();
  const std::uint32_t wall = first_of(editor, Kind::wall);
  state(editor, wall, Property::height, "Plan geprüft");
  app::EditorState damaged = editor;
  damaged.document.model.sources[0].note = "Plan geprüft!";
  EXPECT_EQ(build_sources_report(damaged, wall).error().text,
            "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.");
  EXPECT_EQ(build_sources_report(editor, 8999).error().text,
            "Bitte eine Wand, eine Öffnung oder eine Strecke wählen.");
  EXPECT_EQ(sources_report_folder(122), "Quellen-122");
}

}  // namespace
