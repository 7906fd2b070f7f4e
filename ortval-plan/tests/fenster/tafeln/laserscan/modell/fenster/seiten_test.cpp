// The pages of the as-built window against a headless GUI, and the clicks of the adoption page: the box
// first, a project without file saved by the first click, one reload job however often it is clicked; the
// image check of a gap in place of the page, its step back and the decision written into its gap only.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/bildpruefung_seite.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/seiten.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace fs = std::filesystem;

struct Frames {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1100, 800), "Bestand aus Laserscan", ImVec2(1000, 760), 0};
  ImVec2 min, max;
  // As the editor frame: the runner's round before the window is drawn.
  AsBuiltAction frame(const std::function<AsBuiltAction()>& body) {
    return headless.frame([&] {
      grundlage::job_runner().take_finished();
      AsBuiltAction a = body();
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
      return a;
    });
  }
  // Whether a child window whose name holds `part` was drawn in the last frame.
  bool shown(std::string_view part) const {
    for (ImGuiWindow* w : headless.context()->Windows)
      if (w->Active && std::string_view(w->Name).find(part) != std::string_view::npos) return true;
    return false;
  }
  // Presses the last item the body draws; the action of the frame of the click.
  AsBuiltAction click_last(const std::function<AsBuiltAction()>& body) {
    frame(body);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    frame(body);
    io.MouseDown[0] = true;
    frame(body);
    io.MouseDown[0] = false;
    AsBuiltAction a = frame(body);
    io.MousePos = ImVec2(-100, -100);
    frame(body);
    return a;
  }
};

class AsBuiltPages : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder(
        std::string("ortval-seiten-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    app::install_project(state, {}, projekt::default_book(), "Bestand");
    const auto& scanned = raumprobe::scanned_room();
    auto bundle =
        std::make_shared<const Bundle>(derive_scan_model(scanned.finding, {}, scanned.link).value());
    auto points = verify_scan_original_for_element(*bundle, scanned.scan.source, nullptr).value();
    auto witnesses =
        std::make_shared<const WitnessMap>(group_witness_points(points, check_scan_bundle(*bundle).value()));
    window.derivation = std::make_unique<Derivation>(
        begin_derivation(state.document, scanned.link, bundle, witnesses).value());
    host.originals = {
        verify_original(original_source_from_bytes("Raum.ply", scanned.bytes), nullptr, kOriginalSizeCeiling)
            .value()};
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  app::EditorState state;
  AsBuiltWindow window;
  AsBuiltHost host;
};

TEST_F(AsBuiltPages, AdoptionButtonSavesFirstThenStartsOneReload) {
  request_preview(window, state);
  ASSERT_TRUE(window.preview) << window.notice;
  EXPECT_FALSE(window.confirmed);

  click_adoption_button(window, state, host);
  EXPECT_EQ(window.notice, "Lage, Innenseite und Annahmen zuerst prüfen.");
  window.confirmed = true;

  // Never saved: the click saves (which names the project) and starts nothing. A project imported from a
  // project document is not saved either: its originals go beside a project file, not beside the document.
  state.document.import_source = (dir / "Austausch.json").string();
  int saves = 0;
  host.save_project = [&] {
    ++saves;
    state.document.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
    state.document.project_title = "Haus";
    return true;
  };
  click_adoption_button(window, state, host);
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(window.job);
  EXPECT_TRUE(window.notice.empty());
  EXPECT_TRUE(check_baseline_current(*window.derivation, state)) << "the saved title is the baseline's";

  click_adoption_button(window, state, host);
  ASSERT_TRUE(window.job);
  EXPECT_STREQ(window.job_label, kReloadLabel);
  const grundlage::CancelFlag running = window.job->cancel();
  click_adoption_button(window, state, host);
  EXPECT_EQ(window.job->cancel(), running) << "no second job";
  EXPECT_EQ(saves, 1);

  Frames f;
  AsBuiltAction action;
  while (window.job) {
    action = f.frame([&] { return show_asbuilt_window(window, 1000, 600, state, host); });
    std::this_thread::yield();
  }
  EXPECT_EQ(action.kind, 2) << window.notice;
  EXPECT_EQ(state.document.model.stock.size(), 1u);

  // The derivation's baseline is gone with the adoption.
  window.confirmed = true;
  click_adoption_button(window, state, host);
  EXPECT_EQ(window.notice,
            "Der Projektstand hat sich geändert. Den Bezug mit dem aktuellen Modell neu prüfen.");
  window.derivation.reset();
  click_adoption_button(window, state, host);
  EXPECT_EQ(window.notice, "Erneut öffnen.");
}

// Without an original lent by the host, the window verifies the scan source its derivation read: an
// unchanged source is adopted and lands in the depot; a source changed since, or none, adopts nothing.
TEST_F(AsBuiltPages, AdoptionVerifiesTheWindowsOwnScanSource) {
  const auto& scanned = raumprobe::scanned_room();
  std::string changed = scanned.bytes;
  changed[changed.size() - 3] ^= 0x5a;
  FingerprintedSource tampered = scanned.scan.source;
  tampered.descriptor = memory_scan_source("Raum.ply", changed);
  const fs::path file = dir / "Quelle" / "Raum.ply";
  FingerprintedSource on_disk = scanned.scan.source;
  on_disk.descriptor = local_source_from_path(file.string()).value();
  struct Case {
    const char* what;
    std::optional<FingerprintedSource> source;
    std::string notice;  // empty: adopted
  };
  const Case cases[] = {
      {"bytes", scanned.scan.source, ""},
      {"file", on_disk, ""},
      {"changed", tampered, "Der Inhalt stimmt nicht mit dem Projektbeleg überein."},
      {"none", std::nullopt, "Die Quelldatei fehlt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh project and derivation
    window.preview.reset();
    window.notice.clear();
    host.originals.clear();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << scanned.bytes;
    state.document.current_file =
        app::CurrentFile{(dir / (std::string(c.what) + ".oplan")).string(), c.what, {}};
    window.scan_source = c.source;
    request_preview(window, state);
    ASSERT_TRUE(window.preview) << window.notice;
    window.confirmed = true;
    click_adoption_button(window, state, host);
    ASSERT_TRUE(window.job) << window.notice;
    Frames f;
    AsBuiltAction action;
    while (window.job) {
      action = f.frame([&] { return show_asbuilt_window(window, 1000, 600, state, host); });
      std::this_thread::yield();
    }
    const fs::path stored = fs::path(aufnahme::depot_folder_for_plan(state.document.current_file->path)) /
                            (scanned.scan.hash + ".bin");
    if (c.notice.empty()) {
      EXPECT_EQ(action.kind, 2) << window.notice;
      EXPECT_EQ(state.document.model.stock.size(), 1u);
      EXPECT_TRUE(find_scan_original(state.document.model.media, scanned.scan.hash));
      EXPECT_TRUE(fs::exists(stored));
    } else {
      EXPECT_EQ(action.kind, 0);
      EXPECT_EQ(window.notice, c.notice);
      EXPECT_TRUE(state.document.model.stock.empty());
      EXPECT_TRUE(state.document.model.media.empty());
      EXPECT_FALSE(fs::exists(stored));
    }
  }
}

TEST_F(AsBuiltPages, EachPageDrawsAndItsButtonsAct) {
  Frames f;
  auto show = [&] { return show_asbuilt_window(window, 1000, 600, state, host); };
  // Derivation page, then "Änderungen prüfen" (the tool bar's last button) leads to the adoption page.
  f.click_last(show);
  ASSERT_TRUE(window.preview) << window.notice;
  ASSERT_TRUE(window.preview_comparison);
  // The adoption page's last button is the disabled adoption button: nothing happens without the box.
  f.click_last(show);
  EXPECT_FALSE(window.job);

  // A verified check of the same receipt, wide and narrow with the detail pane.
  AsBuiltWindow verified;
  verified.check = std::make_unique<AsBuiltCheck>();
  verified.check->page.receipt = std::make_shared<const Receipt>(window.preview->receipt);
  verified.check->page.comparison = *window.preview_comparison;
  verified.check->original_state = std::make_shared<const WitnessMap>();
  verified.check->selected = 2;
  for (float width : {1000.0f, 873.0f}) {
    verified.check->pane = true;
    f.frame([&] { return show_asbuilt_window(verified, width, 600, state, host); });
    // Wide, the wall view and the element detail stand side by side; narrow, the detail pane alone.
    EXPECT_EQ(f.shown("/list_detail.list_"), width == 1000.0f) << width;
    EXPECT_TRUE(f.shown("/Elementdetail_")) << width;
  }
  EXPECT_EQ(verified.check->page.marked, window.preview_comparison->lines[2].item);
  correct_preview(window);
  EXPECT_FALSE(window.preview);

  // Empty page: "Zu den Flächen" closes the workflow.
  AsBuiltWindow empty;
  empty.notice = "Vorgang abgebrochen. Das Modell ist unverändert.";
  EXPECT_EQ(f.click_last([&] { return show_asbuilt_window(empty, 1000, 600, state, host); }),
            (AsBuiltAction{1, 0}));

  // Progress page of a job with a total, "Stoppen" asks it to end.
  // The job ends only when the test lets it, so the page stays after "Stoppen".
  grundlage::testing::Release release;
  const grundlage::CancelFlag busy_flag = grundlage::new_cancel_flag();
  AsBuiltWindow busy;
  busy.job.emplace(grundlage::testing::held_job(release, AsBuiltJobResult(grundlage::Message{}), busy_flag));
  busy.job->cancel()->start(100);
  busy.job->cancel()->advance(40);
  busy.job_label = kDeriveLabel;
  const auto busy_page = [&] { return show_asbuilt_window(busy, 1000, 600, state, host); };
  f.frame(busy_page);
  f.headless.press(f.headless.id("Stoppen"), busy_page);
  EXPECT_TRUE(busy.job->cancel()->cancelled.load());

  // A check window without a verified original, drawn narrow.
  AsBuiltWindow check;
  check.check = std::make_unique<AsBuiltCheck>();
  for (int i = 0; i < 3; ++i) f.frame([&] { return show_asbuilt_window(check, 873, 600, state, host); });
  EXPECT_TRUE(check.notice.empty());
}

// The tab row "Bestand" of the derivation page: another page clears the first corner and the tool message
// and shows the picture, the same page keeps them; "Maße" and "Bild" stand in the narrow layout only.
TEST_F(AsBuiltPages, PageTabsSwitchThePageAndTheNarrowPane) {
  Frames f;
  float width = 1000;
  auto show = [&] { return show_asbuilt_window(window, width, 600, state, host); };
  auto press = [&](const char* label) {
    ImGuiWindow* w = ImGui::FindWindowByName("Bestand aus Laserscan");
    ASSERT_NE(w, nullptr);
    ImGui::ActivateItem(w->GetID(label));
    f.frame(show);
    f.frame(show);
  };
  for (float w : {1000.0f, 873.0f}) {
    width = w;
    window.tool = ToolState{};
    window.tool.wall = 1;
    f.frame(show);
    for (bool again : {false, true}) {
      window.tool.first_corner = std::array<double, 2>{0.5, 1.0};
      window.tool.message = "Zweite Ecke wählen.";
      window.tool.pane = 1;
      press("Wandansicht");
      EXPECT_EQ(window.tool.page, ToolPage::wall) << w;
      EXPECT_EQ(window.tool.first_corner.has_value(), again) << w;
      EXPECT_EQ(window.tool.message.empty(), !again) << w;
      EXPECT_EQ(window.tool.pane, again ? 1 : 0) << w;
      EXPECT_EQ(window.tool.wall, 1u) << "the tools stay on their wall";
    }
    window.tool.pane = 0;
    press("Maße");
    EXPECT_EQ(window.tool.pane, w < 874 ? 1 : 0) << w;
    // Narrow, the tools take the full width; wide, they stand beside the drawing within 335..410 points.
    const ImGuiWindow* tools = nullptr;
    for (ImGuiWindow* c : ImGui::GetCurrentContext()->Windows)
      if (c->Active && std::string_view(c->Name).contains("/list_detail.detail")) tools = c;
    ASSERT_NE(tools, nullptr) << w;
    if (w < 874) {
      EXPECT_NEAR(tools->Size.x, tools->ParentWindow->WorkRect.GetWidth(), 1) << w;
    } else {
      EXPECT_LE(tools->Size.x, 410) << w;
      EXPECT_NEAR(tools->Pos.x + tools->Size.x, tools->ParentWindow->WorkRect.Max.x, 1) << "ends at the edge";
    }
    press("Bild");
    EXPECT_EQ(window.tool.pane, 0) << w;
  }
}

// A hand-drawn gap on the first wall with a check run through the example photo to the built-in answer.
GapReview& open_checked_gap(AsBuiltWindow& w) {
  auto& cuts = w.derivation->recipe.rooms[0].walls[0].cuts;
  cuts = {Cut{std::nullopt, GapLabel::open, 0.5, 1.0, 0.9, 1.2, std::nullopt}};
  w.tool.image_check = new_gap_image_check(0, 0, 0, cuts[0], nullptr);
  for (char step : {'A', 'B', 'D'})
    EXPECT_EQ(run_scripted_check_step(*w.tool.image_check, step), std::nullopt);
  return *w.tool.image_check;
}

TEST_F(AsBuiltPages, ImageCheckWritesOnlyIntoTheGapItOpenedFor) {
  Derivation& d = *window.derivation;
  struct Case {
    std::function<void()> change, undo;
    std::string message;
  };
  Cut& (*gap)(Derivation&) = [](Derivation& x) -> Cut& { return x.recipe.rooms[0].walls[0].cuts[0]; };
  const Case cases[] = {
      {[&] { gap(d).width = 1.1; },
       [&] { gap(d).width = 1.0; },
       "Andere Lücke oder Maße. Den Ausschnitt neu zuordnen."},
      {[&] { gap(d).picture = Decision{}; },
       [&] { gap(d).picture.reset(); },
       "Die Zuordnung der Öffnung hat sich geändert. Erneut prüfen."},
      {[&] { state.document.project_title = "Anders"; },
       [&] { state.document.project_title = d.baseline.title; },
       "Der Projektstand hat sich geändert. Den Bezug mit dem aktuellen Modell neu prüfen."},
  };
  for (const Case& c : cases) {
    GapReview& r = open_checked_gap(window);
    c.change();
    const Recipe before = d.recipe;
    EXPECT_EQ(adopt_image_proposal(r, d, state), c.message);
    EXPECT_EQ(d.recipe, before);
    c.undo();
  }
  GapReview& r = open_checked_gap(window);
  Proposal kept = *r.proposal;
  r.proposal.reset();
  EXPECT_EQ(adopt_image_proposal(r, d, state), "Vorschlag fehlt.");
  r.proposal = kept;
  ASSERT_EQ(adopt_image_proposal(r, d, state), std::nullopt);
  const Cut& written = gap(d);
  EXPECT_EQ(written.label, GapLabel::window);
  ASSERT_TRUE(written.picture);
  EXPECT_TRUE(is_consistent_decision(*written.picture));
  EXPECT_EQ(written.picture->proof, r.crop->proof);
  EXPECT_EQ(written.sill, 0.9);  // a window keeps its set sill
}

TEST_F(AsBuiltPages, ImageCheckTakesThePageAndStepsBack) {
  Frames f;
  GapReview& r = open_checked_gap(window);
  // Proposal, crop and photo steps, wide and narrow with either pane.
  for (int back = 0; back < 3; ++back) {
    for (float width : {1000.0f, 800.0f})
      for (bool form : {false, true}) {
        r.form_pane = form;
        f.frame([&] { return show_asbuilt_window(window, width, 600, state, host); });
        ASSERT_TRUE(window.tool.image_check);
        // Narrow, the photo and the form take turns: the form alone while chosen or without a photo.
        const bool narrow = width == 800.0f, photo_alone = narrow && r.photo && !form;
        EXPECT_EQ(f.shown("/Bildprüfung Foto_"), !narrow || photo_alone) << width << form;
        EXPECT_EQ(f.shown("/Bildprüfung Form_"), !photo_alone) << width << form;
      }
    EXPECT_FALSE(window.discard_asked);
    if (back == 2) break;
    step_back_asbuilt_window(window);
    ASSERT_TRUE(window.tool.image_check) << back;
  }
  EXPECT_EQ(r.step, 0);
  // In framing, the host's close closes the check, and the next close asks about the draft.
  step_back_asbuilt_window(window);
  EXPECT_FALSE(window.tool.image_check);
  EXPECT_FALSE(window.discard_asked);
  step_back_asbuilt_window(window);
  EXPECT_TRUE(window.discard_asked);
}

// A host without a photo dialog: the review's photo pick asks through the editor's file chooser, and a
// closed chooser ends the pick with its message.
TEST_F(AsBuiltPages, PhotoPickAsksThroughTheEditorsChooser) {
  Frames f;
  auto& cuts = window.derivation->recipe.rooms[0].walls[0].cuts;
  cuts = {Cut{std::nullopt, GapLabel::open, 0.5, 1.0, 0.9, 1.2, std::nullopt}};
  window.tool.image_check = new_gap_image_check(0, 0, 0, cuts[0], nullptr);
  host.open_photo = nullptr;
  auto show = [&] { return show_asbuilt_window(window, 1000, 600, state, host); };
  f.frame(show);
  ASSERT_TRUE(window.photo_chooser);
  GapReview& r = *window.tool.image_check;
  ASSERT_TRUE(start_photo_pick(r, window.photo_chooser->dialog(), nullptr));
  for (int i = 0; i < 2000 && !state.session.file_chooser.open; ++i) {
    f.frame(show);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(state.session.file_chooser.open);
  EXPECT_EQ(state.session.file_chooser.tag, kPhotoChooserTag);
  EXPECT_EQ(state.session.file_chooser.title, "Aufnahme der Wand");
  state.session.file_chooser.open = false;  // the user closes it
  for (int i = 0; i < 2000 && window.tool.image_check && window.tool.image_check->job; ++i) {
    f.frame(show);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(window.tool.image_check);
  EXPECT_FALSE(window.tool.image_check->job);
  EXPECT_EQ(window.tool.image_check->error, "Kein Bild gewählt.");
  EXPECT_FALSE(window.tool.image_check->photo);
}

// An account whose tested model "gpt-a" may order; "gpt-b" is listed but untested.
konto::AccountState ready_account() {
  konto::AccountState a;
  a.accounts = {{{"app", "urn:uuid:1"}, "a@b.de", true, true}};
  a.accounts_loaded = true;
  a.models = {{"gpt-a", "Modell A"}, {"gpt-b", "Modell B"}};
  a.passed_test = konto::PassedTest{{"app", "urn:uuid:1"}, "gpt-a"};
  a.chatgpt_chosen = true;
  return a;
}

// The check of a hand-drawn gap with the example's crop computed (step 1).
GapReview& open_cropped_gap(AsBuiltWindow& w) {
  auto& cuts = w.derivation->recipe.rooms[0].walls[0].cuts;
  cuts = {Cut{std::nullopt, GapLabel::open, 0.5, 1.0, 0.9, 1.2, std::nullopt}};
  w.tool.image_check = new_gap_image_check(0, 0, 0, cuts[0], nullptr);
  for (char step : {'A', 'B'}) EXPECT_EQ(run_scripted_check_step(*w.tool.image_check, step), std::nullopt);
  return *w.tool.image_check;
}

// Nothing leaves before the release; the release covers one sending of exactly the prepared crop, measures,
// instruction and model, and a model changed in between refuses the sending.
TEST_F(AsBuiltPages, AccountRequestSendsOnlyWhatWasReleased) {
  Derivation& d = *window.derivation;
  GapReview& r = open_cropped_gap(window);
  prepare_release(r, d, state, nullptr);
  EXPECT_EQ(r.error, "Unter KI und Konto ChatGPT wählen und den Testauftrag ausführen.");
  EXPECT_EQ(r.step, 1);

  konto::AccountState account = ready_account();
  int sent = 0;
  konto::ImageOrderJob seen;
  host.account = &account;
  host.send_account = [&](const konto::ImageOrderJob& job,
                          const grundlage::CancelFlag&) -> grundlage::Result<std::string> {
    ++sent;
    seen = job;
    return R"({"klasse":"tuer","hinweis":"Türblatt und Zarge sind zu sehen.","pruefen":"Schwelle vor Ort messen."})";
  };
  prepare_release(r, d, state, &account);
  ASSERT_EQ(r.step, 2) << r.error;
  ASSERT_TRUE(r.prepared_request);
  const PreparedAccountRequest& p = *r.prepared_request;
  EXPECT_EQ(p.identity, (AccountIdentity{"app", "urn:uuid:1", "gpt-a", "Modell A"}));
  EXPECT_EQ(p.connection_note, "a@b.de");
  EXPECT_EQ(p.user_text,
            "Öffnung in der Wand prüfen. Breite 1000 mm, Höhe 1200 mm, Brüstung 900 mm. Welche "
            "Einordnung ist mit dem Bild vereinbar?");
  EXPECT_EQ(p.picture, r.crop->png) << "the very crop bytes shown";

  EXPECT_EQ(send_released_request(r, state, d, &account, nullptr, host.send_account),
            "Zuerst den Inhalt der Freigabe prüfen.");
  EXPECT_TRUE(r.prepared_request);

  // Another model chosen and tested after the release was prepared.
  account.selected_model = 1;
  account.passed_test = konto::PassedTest{{"app", "urn:uuid:1"}, "gpt-b"};
  r.released = true;
  EXPECT_EQ(send_released_request(r, state, d, &account, nullptr, host.send_account),
            "Ausschnitt, Maße oder Modell geändert. Freigabe erneut prüfen.");
  EXPECT_EQ(r.step, 1);
  EXPECT_FALSE(r.released);
  EXPECT_FALSE(r.prepared_request);
  EXPECT_FALSE(r.pending_request);
  EXPECT_EQ(sent, 0);

  // Through the window: prepared, released, sent once, the answer the proposal.
  prepare_release(r, d, state, &account);
  ASSERT_EQ(r.step, 2) << r.error;
  Frames f;
  auto show = [&] { return show_asbuilt_window(window, 1000, 600, state, host); };
  f.frame(show);
  r.released = true;
  ASSERT_EQ(send_released_request(r, state, d, &account, nullptr, host.send_account), std::nullopt);
  EXPECT_FALSE(r.released) << "used up";
  EXPECT_EQ(r.step, 1);
  for (int i = 0; i < 2000 && r.pending_request; ++i) {
    f.frame(show);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(r.step, 3) << r.error;
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(seen.choice.model.slug, "gpt-b");
  EXPECT_EQ(seen.instructions, account_gap_instruction);
  EXPECT_EQ(seen.order, gap_question_text(r.draft));
  EXPECT_EQ(seen.png, std::string(r.crop->png->begin(), r.crop->png->end()));
  EXPECT_EQ(review_method_label(r.proposal->method), "ChatGPT · gpt-b");
  EXPECT_EQ(r.chosen, GapLabel::door);
}

// Whatever comes back, the check returns to step 1 with its message unless a valid reply arrives for the
// unchanged gap from the still chosen account and model.
TEST_F(AsBuiltPages, AccountAnswersThatAreNotTakenLeaveTheirMessage) {
  Derivation& d = *window.derivation;
  struct Case {
    const char* name;
    grundlage::Result<std::string> answer;
    std::function<void(konto::AccountState&)> meanwhile;
    std::string message;
  };
  const std::string refused = "Kein prüfbarer Bildvorschlag. Die Lücke bleibt unverändert.";
  const Case cases[] = {
      {"short hint",
       R"({"klasse":"fenster","hinweis":"Rahmen","pruefen":"Brüstung vor Ort messen."})",
       {},
       refused},
      {"unknown class",
       R"({"klasse":"tor","hinweis":"Rahmen ist sichtbar.","pruefen":"Brüstung messen."})",
       {},
       refused},
      {"worker error",
       grundlage::fail("Die Kontoverbindung ist gestört."),
       {},
       "Die Kontoverbindung ist gestört."},
      {"model changed",
       "{}",
       [](konto::AccountState& a) { a.selected_model = 1; },
       "Konto oder Modell geändert. Antwort verworfen."},
      {"other task",
       "{}",
       [](konto::AccountState& a) { a.order_running = true; },
       "Konto oder Modell geändert. Antwort verworfen."},
      {"gap edited",
       "{}",
       [&](konto::AccountState&) { d.recipe.rooms[0].walls[0].cuts[0].width = 1.1; },
       "Andere Lücke oder Maße. Den Ausschnitt neu zuordnen."},
  };
  for (const Case& c : cases) {
    GapReview& r = open_cropped_gap(window);
    konto::AccountState account = ready_account();
    host.account = &account;
    // The worker may outlive the case once its answer is discarded: it owns what it reads.
    auto go = std::make_shared<std::atomic<bool>>(!c.meanwhile);
    host.send_account = [go, answer = c.answer](const konto::ImageOrderJob&,
                                                const grundlage::CancelFlag& cancel) {
      for (int i = 0; i < 5000 && !*go && !cancel->cancelled.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return answer;
    };
    prepare_release(r, d, state, &account);
    r.released = true;
    ASSERT_EQ(send_released_request(r, state, d, &account, nullptr, host.send_account), std::nullopt)
        << c.name;
    ASSERT_TRUE(r.pending_request);
    const grundlage::CancelFlag cancel = r.pending_request->cancel;
    Frames f;
    auto show = [&] { return show_asbuilt_window(window, 1000, 600, state, host); };
    f.frame(show);
    if (c.meanwhile) c.meanwhile(account);
    *go = true;
    for (int i = 0; i < 2000 && r.pending_request; ++i) {
      f.frame(show);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(r.pending_request) << c.name;
    EXPECT_EQ(r.step, 1) << c.name;
    EXPECT_FALSE(r.proposal) << c.name;
    EXPECT_EQ(r.error, c.message) << c.name;
    EXPECT_EQ(cancel->cancelled.load(), c.message.starts_with("Konto"))
        << c.name << ": a discarded worker is stopped";
    d.recipe.rooms[0].walls[0].cuts[0].width = 1.0;
  }
}

TEST(AsBuiltCheckLine, NamesTheNewestPackageOfTheOriginal) {
  ScanComparison c;
  c.original = std::string(64, 'a');
  c.count = 16734;
  c.lines.resize(1);
  EXPECT_EQ(
      checked_original_line(c, 0, {}),
      "Original geprüft    ·    Aufnahme    ·    16734 Messpunkte    ·    " + line_status_text(c.lines[0]));
  auto older = std::make_shared<aufnahme::Study>();
  older->data.name = "Alt";
  older->hashes["x"] = c.original;
  auto newer = std::make_shared<aufnahme::Study>(*older);
  newer->data.name = "Laserscans";
  auto other = std::make_shared<aufnahme::Study>();
  other->data.name = "Fotos";
  other->hashes["y"] = std::string(64, 'b');
  EXPECT_TRUE(checked_original_line(c, 0, {older, newer, other})
                  .starts_with("Original geprüft    ·    Laserscans    ·    "));
}

}  // namespace
