// The study window as a user meets it: started without arguments on an empty home folder, it shows the
// sample house; the heat-bridge page, a new calculation, saving, the report export, reopening the saved
// file and the close question are driven with keys, clicks and the window manager's close through the X
// server.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-study/src/entry/start.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/src/ui/window/window.hpp"
#include "ortval-study/tests/support/plan_snapshot.hpp"
// Last: they bring Xlib's macros.
#include "Plattform/tests/support/idle_watch.hpp"
#include "Plattform/tests/support/x_events.hpp"

namespace {

namespace fs = std::filesystem;
namespace fenster = plattform::fenster;
using plattform::testing::Sender;
using studie::study::DialogKind;
using studie::study::StudyPage;
using studie::study::StudyState;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An empty HOME and an empty study home folder of their own.
struct Home {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-studienfenster");
  Home() {
    fs::create_directories(dir / "home");
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("ORTVAL_BP_HOME", (dir / "Studien").c_str(), 1);
  }
  ~Home() { fs::remove_all(dir); }
};

// Steps of a run: each acts once it is reached and says when the run may go on; a step that never
// finishes ends the run after a frame budget, so that a fault fails the test instead of hanging it.
using Step = std::function<bool(StudyState&)>;

struct Script {
  std::vector<Step> steps;
  std::size_t at = 0;
  int idle = 0;
  std::string stuck;
  grundlage::Result<void> run(const std::vector<std::string>& args) {
    std::string out;
    const studie::software_window::FrameHook hook = [this](StudyState& s) {
      fenster::request_repaint_after(std::chrono::milliseconds(0));
      if (at == steps.size()) return fenster::request_close();
      if (++idle > 1500) {
        stuck = "Schritt " + std::to_string(at) + " endet nicht";
        s.close_confirmed = true;
        return fenster::request_close();
      }
      if (steps[at](s)) ++at, idle = 0;
    };
    return studie::entry::start_physics_app(args, out, [&](auto study, auto path, const auto& options) {
      return studie::software_window::open_study_window(std::move(study), std::move(path), options, hook);
    });
  }
};

Step frames(int n) {
  auto left = std::make_shared<int>(n);
  return [left](StudyState&) { return --*left <= 0; };
}
Step act(std::function<void(StudyState&)> f) {
  return [f](StudyState& s) {
    f(s);
    return true;
  };
}
Step click(std::function<studie::study::Rect(const StudyState&)> where) {
  return act([where](StudyState& s) {
    const auto r = where(s);
    const int x = int(r.x + r.w / 2), y = int(r.y + r.h / 2);
    Sender x11;
    x11.motion(x, y);
    x11.button(true, x, y);
    x11.button(false, x, y);
  });
}
studie::study::Rect button(const StudyState& s, std::string_view id) {
  for (const auto& [name, r] : s.dialog_buttons)
    if (name == id) return r;
  return {};
}
Step ctrl(char letter) {
  return act([letter](StudyState&) { Sender().tap(KeySym(letter | 0x20), ControlMask); });
}
Step key(KeySym k) {
  return act([k](StudyState&) { Sender().tap(k); });
}

TEST(StudyWindow, SampleHouseIsShownCalculatedSavedExportedAndOpenedAgain) {
  Home home;
  const fs::path saved = home.dir / "Studien" / "Projekte" / "Haus_am_Hof.ortvalbp";
  std::string page_before_run, toast, saved_toast, report_folder, export_toast;
  bool bridge_current = false, dirty_after_run = false, dirty_after_save = true;
  Script first;
  first.steps = {
      frames(3),
      click([](const StudyState& s) { return s.nav_rows[std::size_t(StudyPage::bridge)]; }),
      [&](StudyState& s) {
        bridge_current =
            studie::study::current_record_for_selection(s.study, studie::records::CalculationKind::bridge);
        return s.page == StudyPage::bridge;
      },
      frames(2),
      click([](const StudyState& s) { return s.primary_action; }),
      [](StudyState& s) { return s.run.has_value(); },
      [&](StudyState& s) {
        if (s.run) return false;
        toast = s.toast ? s.toast->text : "";
        dirty_after_run = s.dirty;
        return true;
      },
      ctrl('S'),
      [](StudyState& s) { return s.dialog == DialogKind::save_project; },
      frames(2),
      key(XK_Return),
      [&](StudyState& s) {
        if (s.dialog) return false;
        saved_toast = s.toast ? s.toast->text : "";
        dirty_after_save = s.dirty;
        return true;
      },
      click([](const StudyState& s) { return s.nav_rows[std::size_t(StudyPage::report)]; }),
      [](StudyState& s) { return s.page == StudyPage::report; },
      frames(2),
      click([](const StudyState& s) { return s.primary_action; }),
      [&](StudyState& s) {
        report_folder = s.path_text;
        return s.dialog == DialogKind::export_report;
      },
      frames(2),
      key(XK_Return),
      [&](StudyState& s) {
        if (s.dialog) return false;
        export_toast = s.toast ? s.toast->text : "";
        return true;
      },
  };
  auto ok = first.run({});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  ASSERT_EQ(first.stuck, "");
  EXPECT_TRUE(bridge_current);
  EXPECT_EQ(toast, "Berechnung abgeschlossen · Entwicklungsstand");
  EXPECT_TRUE(dirty_after_run);
  EXPECT_EQ(saved_toast, "Projekt gespeichert");
  EXPECT_FALSE(dirty_after_save);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(export_toast, "Bericht gespeichert · " + report_folder);
  for (const char* ext : {".json", ".csv", ".pdf"}) {
    bool found = false;
    for (const auto& e : fs::directory_iterator(report_folder)) found |= e.path().extension() == ext;
    EXPECT_TRUE(found) << ext;
  }
  // The report's page head letters the brand word: its text is there, and the picture beside it is the
  // square sign, not the wordmark picture whose word is placeholder bars.
  for (const auto& e : fs::directory_iterator(report_folder)) {
    if (e.path().extension() != ".pdf") continue;
    const std::string pdf = read(e.path());
    EXPECT_NE(pdf.find("/Width 504 /Height 504"), std::string::npos);
    std::string text;
    if (FILE* p = ::popen(("pdftotext -f 1 -l 1 '" + e.path().string() + "' - 2>&1").c_str(), "r")) {
      char buf[4096];
      while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
      ::pclose(p);
    }
    EXPECT_NE(text.find("ORTVAL.kelvora"), std::string::npos) << text;
  }

  // The saved file opens again with its results current, and Ctrl+S writes the same bytes back without a
  // dialog.
  const std::string bytes = read(saved);
  bool reopened = false, asked = false, listed_open = false;
  Script second;
  second.steps = {
      frames(3),
      [&](StudyState& s) {
        reopened = s.project_path == saved.string() && studie::study::current_record_for_selection(
                                                           s.study, studie::records::CalculationKind::bridge);
        return true;
      },
      act([](StudyState& s) { fs::remove(*s.project_path); }),
      ctrl('S'),
      [&](StudyState& s) {
        asked |= s.dialog.has_value();
        return fs::exists(*s.project_path);
      },
      // The start dialog lists the saved file; a click opens it.
      act([](StudyState& s) { s.study.project.name = "Anders"; }),
      ctrl('O'),
      [](StudyState& s) { return s.dialog == DialogKind::open_project; },
      frames(2),
      click([&](const StudyState& s) { return button(s, saved.string()); }),
      [&](StudyState& s) { return !s.dialog && (listed_open = s.study.project.name == "Haus am Hof"); },
  };
  ok = second.run({saved.string()});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  ASSERT_EQ(second.stuck, "");
  EXPECT_TRUE(reopened);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(listed_open);
  EXPECT_EQ(read(saved), bytes);
}

// The window left alone on the sample house draws nothing over a quiet interval; a pointer move over the
// navigation brings a few frames and then it sleeps again.
// A single-component project opens on its build-up and, read from its file, has nothing unsaved; a building
// read from a plan snapshot has no file yet, so its window starts unsaved and the close asks first.
TEST(StudyWindow, AComponentOpensOnItsMaterialsAndASnapshotStartsUnsaved) {
  Home home;
  auto component = studie::model::new_component_project("Wand Nord");
  ASSERT_TRUE(component) << component.error().text;
  const fs::path file = home.dir / "Wand.ortvalbp";
  ASSERT_TRUE(studie::store::save_study_project(studie::study::new_study_from_model(std::move(*component)),
                                                file.string()));
  StudyPage page = StudyPage::model;
  bool dirty = true;
  Script opened;
  opened.steps = {frames(2), act([&](StudyState& s) { page = s.page, dirty = s.dirty; })};
  auto ok = opened.run({file.string()});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  EXPECT_EQ(page, StudyPage::materials);
  EXPECT_FALSE(dirty);

  const fs::path snapshot = home.dir / "Haus.json";
  std::ofstream(snapshot) << studie::testing::plan_snapshot(
      studie::testing::plan_inputs(studie::testing::u_group(), studie::testing::site_group()));
  bool asked = false;
  Script fresh;
  fresh.steps = {frames(2),
                 act([&](StudyState& s) { dirty = s.dirty, page = s.page; }),
                 act([](StudyState&) { Sender().close_request(); }),
                 [&](StudyState& s) { return asked = s.dialog == DialogKind::close_app; },
                 act([](StudyState& s) { s.close_confirmed = true; })};
  ok = fresh.run({snapshot.string()});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  ASSERT_EQ(fresh.stuck, "");
  EXPECT_TRUE(dirty);
  EXPECT_EQ(page, StudyPage::model);
  EXPECT_TRUE(asked);
}

TEST(StudyWindow, IdleWindowDrawsNoFrameUntilAnEvent) {
  Home home;
  plattform::testing::IdleWatch watch;
  int frame = 0;
  std::string out;
  const studie::software_window::FrameHook hook = [&](StudyState& s) {
    if (++frame == 3) {
      const auto row = s.nav_rows[std::size_t(StudyPage::rooms)];
      const int x = int(row.x + row.w / 2), y = int(row.y + row.h / 2);
      watch.start([x, y](Sender& x11) { x11.motion(x, y); });
    }
    if (watch.done()) {
      s.close_confirmed = true;
      fenster::request_close();
    }
  };
  auto ok = studie::entry::start_physics_app({}, out, [&](auto study, auto path, const auto& options) {
    return studie::software_window::open_study_window(std::move(study), std::move(path), options, hook);
  });
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  const plattform::testing::IdleReport r = watch.report();
  ASSERT_TRUE(r.rested) << "the window kept drawing";
  EXPECT_EQ(r.quiet_before, 0u);
  ASSERT_TRUE(r.answered) << "no frame after the pointer moved";
  ASSERT_TRUE(r.rested_again);
  EXPECT_GE(r.after_event, 1u);
  EXPECT_EQ(r.quiet_after, 0u);
}

// The software window left alone settles, then shows one frame of its own every 8 s and none between. The
// bounds are loose: a loaded machine stretches the gaps but never shortens them.
TEST(StudyWindow, IdleSoftwareWindowRepaintsEveryEightSecondsAndNotBetween) {
  Home home;
  using clock = std::chrono::steady_clock;
  std::vector<double> long_gaps;
  bool settled = false, stray = false;
  std::optional<clock::time_point> last;
  std::atomic<bool> closing{false};
  const auto start = clock::now();
  // Without a frame of its own the window would sleep for good: a late wake ends the run, the gap fails.
  std::thread watchdog([&] {
    for (int i = 0; i < 600 && !closing; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fenster::wake_from_any_thread();
  });
  const studie::software_window::FrameHook hook = [&](StudyState& s) {
    const auto now = clock::now();
    if (last) {
      const double gap = std::chrono::duration<double>(now - *last).count();
      if (gap >= 7.5) settled = true;
      if (settled) {
        if (gap >= 7.5)
          long_gaps.push_back(gap);
        else
          stray = true;
      }
    }
    last = now;
    if (long_gaps.size() >= 2 || stray || now - start > std::chrono::seconds(55)) {
      closing = true;
      s.close_confirmed = true;
      fenster::request_close();
    }
  };
  std::string out;
  auto ok =
      studie::entry::start_physics_app({"--software"}, out, [&](auto study, auto path, const auto& options) {
        return studie::software_window::open_study_window(std::move(study), std::move(path), options, hook);
      });
  closing = true;
  watchdog.join();
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  EXPECT_FALSE(stray) << "a frame between the idle repaints";
  ASSERT_EQ(long_gaps.size(), 2u);
  for (double gap : long_gaps) EXPECT_LT(gap, 20.0);
}

studie::study::Rect item(const StudyState& s, std::string_view id) {
  for (const auto& [name, r] : s.inspector_items)
    if (name == id) return r;
  return {};
}

// The inspector as the user meets it: the reference A is read-only, the link switches to the draft, a typed
// outdoor temperature with a decimal comma is taken into B and its heat result goes stale; the saved file
// holds it.
TEST(StudyWindow, AnInputIsTypedIntoTheDraftInTheInspectorAndSaved) {
  Home home;
  const fs::path saved = home.dir / "Studien" / "Projekte" / "Haus_am_Hof.ortvalbp";
  bool current_before = false, current_after = true, dirty = false;
  double outside_a = 0, outside_b = 0;
  Script script;
  script.steps = {
      frames(3),
      click([](const StudyState& s) { return s.nav_rows[std::size_t(StudyPage::heat)]; }),
      [](StudyState& s) { return s.page == StudyPage::heat && item(s, "edit-b").w > 0; },
      act([](StudyState& s) { s.study.selected = 0; }),
      frames(2),
      click([](const StudyState& s) { return item(s, "edit-b"); }),
      [&](StudyState& s) {
        current_before =
            studie::study::current_record_for_selection(s.study, studie::records::CalculationKind::heat);
        return s.study.selected == 1;
      },
      frames(2),
      click([](const StudyState& s) { return item(s, "Außen"); }),
      frames(3),
      act([](StudyState&) { Sender().type("-12,5"); }),
      frames(3),
      key(XK_Return),
      [&](StudyState& s) {
        const auto& cases = s.study.project.cases;
        if (cases[1].fabric.outside != -12.5) return false;
        outside_a = cases[0].fabric.outside;
        outside_b = cases[1].fabric.outside;
        dirty = s.dirty;
        current_after =
            studie::study::current_record_for_selection(s.study, studie::records::CalculationKind::heat);
        return true;
      },
      ctrl('S'),
      [](StudyState& s) { return s.dialog == DialogKind::save_project; },
      frames(2),
      key(XK_Return),
      [](StudyState& s) { return !s.dialog; },
  };
  auto ok = script.run({});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  ASSERT_EQ(script.stuck, "");
  EXPECT_TRUE(current_before);
  EXPECT_EQ(outside_b, -12.5);
  EXPECT_NE(outside_a, -12.5);
  EXPECT_TRUE(dirty);
  EXPECT_FALSE(current_after);
  EXPECT_NE(read(saved).find("-12.5"), std::string::npos);
}

// The rooms page and the calculation pages from Hygrothermik to Akustik, each clicked in the navigation, draw
// on the sample without a warning or an error notice.
// The search as the user meets it: Ctrl+K, a word of a check topic, Enter.
TEST(StudyWindow, SearchForFeuchteLeadsToTheHygrothermalPage) {
  Home home;
  StudyPage page = StudyPage::model;
  Script script;
  script.steps = {frames(3),
                  ctrl('K'),
                  [](StudyState& s) { return s.dialog == DialogKind::search; },
                  frames(2),
                  act([](StudyState&) { Sender().type("Feuchte"); }),
                  [](StudyState& s) { return s.search_text == "Feuchte"; },
                  frames(2),
                  key(XK_Return),
                  [&](StudyState& s) {
                    page = s.page;
                    return !s.dialog;
                  },
                  act([](StudyState& s) { s.close_confirmed = true; })};
  auto ok = script.run({});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  ASSERT_EQ(script.stuck, "");
  EXPECT_EQ(page, StudyPage::hygro);
}

studie::study::Rect item_starting(const StudyState& s, std::string_view prefix) {
  for (const auto& [name, r] : s.inspector_items)
    if (name.starts_with(prefix)) return r;
  return {};
}

// A wall type of the project's catalog that fails the library check: picking it in the draft keeps the
// build-up and shows the refusal. No study file holds such an entry (reading and saving refuse it), so it
// is put into the open study.
TEST(StudyWindow, ARefusedWallTypeChangesNothingAndSaysWhy) {
  Home home;
  auto study = studie::study::new_study_from_model(studie::model::load_sample_study());
  studie::records::Entry broken = bibliothek::builtin_library().front();
  broken.wall.id = "WT-kaputt";
  broken.wall.revision = 0;
  const fs::path file = home.dir / "Katalog.ortvalbp";
  ASSERT_TRUE(studie::store::save_study_project(study, file.string()));
  std::string message, layers_before, layers_after;
  auto layers = [](const StudyState& s) {
    std::string out;
    for (const auto& l : s.study.project.cases[1].fabric.layers) out += l.name + ";";
    return out;
  };
  Script script;
  script.steps = {
      frames(3),
      act([&](StudyState& s) { s.study.project.catalog[7] = broken; }),
      click([](const StudyState& s) { return s.nav_rows[std::size_t(StudyPage::materials)]; }),
      [](StudyState& s) { return s.page == StudyPage::materials && item(s, "edit-b").w > 0; },
      click([](const StudyState& s) { return item(s, "edit-b"); }),
      [](StudyState& s) { return s.study.selected == 1; },
      frames(2),
      click([](const StudyState& s) { return item(s, "ORTVAL · Bauteilbibliothek"); }),
      [](StudyState& s) { return item_starting(s, "WT-kaputt").w > 0; },
      act([&](StudyState& s) { layers_before = layers(s); }),
      click([](const StudyState& s) { return item_starting(s, "WT-kaputt"); }),
      [&](StudyState& s) {
        message = s.message;
        layers_after = layers(s);
        return !s.message.empty();
      },
      act([](StudyState& s) { s.close_confirmed = true; }),
  };
  auto ok = script.run({file.string()});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  ASSERT_EQ(script.stuck, "");
  EXPECT_EQ(message, bibliothek::check_library_wall(broken).error().text);
  EXPECT_FALSE(layers_before.empty());
  EXPECT_EQ(layers_after, layers_before);
}

TEST(StudyWindow, RoomAndCalculationPagesOfTheSampleDrawWithoutAWarning) {
  Home home;
  std::vector<std::string> warnings;
  Script script;
  script.steps = {frames(3)};
  for (StudyPage page : {StudyPage::rooms,
                         StudyPage::hygro,
                         StudyPage::energy,
                         StudyPage::air,
                         StudyPage::light,
                         StudyPage::sound}) {
    script.steps.push_back(click([page](const StudyState& s) { return s.nav_rows[std::size_t(page)]; }));
    script.steps.push_back([page](StudyState& s) { return s.page == page; });
    script.steps.push_back(frames(3));
    script.steps.push_back(act([&warnings, page](StudyState& s) {
      if (!s.message.empty()) warnings.push_back(std::to_string(int(page)) + ": " + s.message);
      if (s.toast && s.toast->error) warnings.push_back(std::to_string(int(page)) + ": " + s.toast->text);
    }));
  }
  auto ok = script.run({});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  ASSERT_EQ(script.stuck, "");
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(StudyWindow, ClosingWithUnsavedWorkAsksAndStopsARunningCalculation) {
  Home home;
  bool asked = false, still_open = false;
  std::optional<grundlage::Channel<studie::study::RunMessage>::Sender> held_worker;
  grundlage::CancelFlag cancel_flag;
  int waited = 0;
  bool lingered = false;
  Script run;
  run.steps = {
      frames(3),
      click([](const StudyState& s) { return s.nav_rows[std::size_t(StudyPage::compare)]; }),
      [](StudyState& s) { return s.page == StudyPage::compare; },
      frames(2),
      click([](const StudyState& s) { return s.primary_action; }),
      [](StudyState& s) { return s.run.has_value(); },
      [](StudyState& s) { return !s.run && s.dirty; },
      // New results are unsaved work: the close asks, and Escape keeps the window.
      act([](StudyState&) { Sender().close_request(); }),
      [&](StudyState& s) { return asked = s.dialog == DialogKind::close_app; },
      frames(2),
      key(XK_Escape),
      [&](StudyState& s) { return still_open = !s.dialog; },
      // "Ohne Speichern schließen" during a run stops it and closes the window. The run is one whose
      // worker holds back its results, so that it is still running when the click arrives.
      act([&](StudyState& s) {
        auto [sender, receiver] = grundlage::Channel<studie::study::RunMessage>::open();
        held_worker.emplace(std::move(sender));
        s.run = studie::study::CalculationRun{std::move(receiver),
                                              std::chrono::steady_clock::now(),
                                              grundlage::new_cancel_flag(),
                                              1,
                                              studie::records::CalculationKind::heat};
        cancel_flag = s.run->cancel;
        Sender().close_request();
      }),
      [&](StudyState& s) { return s.dialog == DialogKind::close_app; },
      frames(2),
      click([](const StudyState& s) { return button(s, "discard"); }),
      [&](StudyState&) { return ++waited > 600 && (lingered = true); },
  };
  auto ok = run.run({});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(still_open);
  EXPECT_FALSE(lingered) << "the window stays open after the discard";
  ASSERT_TRUE(cancel_flag);
  EXPECT_TRUE(cancel_flag->cancelled.load());
}

plattform::bild::Image probe_picture(const std::vector<std::string>& args, const fs::path& shot) {
  std::string out;
  auto ok = studie::entry::start_physics_app(args, out, [](auto study, auto path, const auto& options) {
    return studie::software_window::open_study_window(std::move(study), std::move(path), options);
  });
  EXPECT_TRUE(ok) << (ok ? "" : ok.error().text);
  const std::string bytes = read(shot);
  auto image = plattform::bild::decode_png(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(image) << (image ? "" : image.error().text);
  return image ? *image : plattform::bild::Image{};
}

// The OpenGL window (Mesa's rendering) is the oracle of the software window painted on the processor.
TEST(StudyWindow, NativeProbeWritesThePictureOfTheWindowAlikeWithAndWithoutGl) {
  Home home;
  const fs::path gl_shot = home.dir / "Bilder" / "Fenster.png";
  const fs::path software_shot = home.dir / "Bilder" / "Software.png";
  const auto gl = probe_picture({"--native-probe", gl_shot.string()}, gl_shot);
  const auto software =
      probe_picture({"--software", "--native-probe", software_shot.string()}, software_shot);
  for (const auto* image : {&gl, &software}) {
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 760);
    // The navigation column's dark fill at the left, the page's light ground above the building right of it.
    auto at = [&](int x, int y) { return &image->rgba[(std::size_t(y) * 1280 + std::size_t(x)) * 4]; };
    EXPECT_EQ(at(5, 400)[0], 16);
    EXPECT_EQ(at(5, 400)[2], 44);
    EXPECT_GT(at(900, 150)[0], 200);
    // The brand word after the sign is lettered: strokes of letters ("O", "R", "A") cross a column more
    // than once, where a stand-in picture of bars fills each column in one piece.
    int crossed_twice = 0;
    for (int x = 100; x < 190; ++x) {
      int runs = 0;
      bool dark = false;
      for (int y = 14; y < 46; ++y) {
        const std::uint8_t* p = at(x, y);
        const bool d = p[0] + p[1] + p[2] < 3 * 128;
        runs += d && !dark;
        dark = d;
      }
      crossed_twice += runs >= 2;
    }
    EXPECT_GE(crossed_twice, 5);
  }
  double difference = 0;
  std::size_t different = 0;
  for (std::size_t i = 0; i < gl.rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    const int d = std::abs(int(gl.rgba[i]) - int(software.rgba[i]));
    difference += d;
    different += d > 24;
  }
  const double channels = double(gl.rgba.size()) * 3 / 4;
  EXPECT_LT(difference / channels, 0.25);
  EXPECT_LT(double(different) / channels, 0.001);

  // A picture the software window cannot write fails the start with its own reason.
  std::string out;
  auto refused = studie::entry::start_physics_app(
      {"--software", "--native-probe", (home.dir / "Fehlt/").string()},
      out,
      [](auto study, auto path, const auto& options) {
        return studie::software_window::open_study_window(std::move(study), std::move(path), options);
      });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "PNG");
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// An installed program: its folder is not writable (0555; the listing is compared as well, for a run as
// root), HOME is empty, no ORTVAL_BP_HOME. The program's files go to the user's data folder and the proposed
// report folder into the documents.
TEST(StudyWindow, AnInstalledProgramKeepsItsFilesInTheUsersDataAndDocumentsFolders) {
  Home home;
  unsetenv("ORTVAL_BP_HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
  const fs::path program = home.dir / "Programm" / "ortval-study";
  fs::create_directories(program.parent_path());
  fs::copy_file(ORTVAL_STUDY_PROGRAM, program);
  fs::permissions(program.parent_path(), fs::perms(0555));
  const fs::path data = home.dir / "home" / ".local" / "share" / "ortval-study" / "Lokal";
  const fs::path documents = home.dir / "home" / "Dokumente";
  auto run = [&](const std::string& args) {
    const std::string cmd =
        "cd '" + home.dir.string() + "' && '" + program.string() + "' " + args + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
  };
  // The real program in its window: the picture of its first frame, then a failed start's error file.
  const fs::path shot = home.dir / "Bild.png";
  EXPECT_EQ(run("--native-probe '" + shot.string() + "'"), 0);
  EXPECT_TRUE(fs::is_regular_file(shot));
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_EQ(run("--Unbekannt"), 1);
  EXPECT_NE(read(data / "Fehler.txt").find("Argument / Argomento"), std::string::npos);
  EXPECT_EQ(names_in(program.parent_path()), std::vector<std::string>{"ortval-study"});
  fs::permissions(program.parent_path(), fs::perms(0755));

  // The window proposes the project file in the data folder and the report folder in the documents, which
  // user-dirs.dirs names; both are written there.
  fs::create_directories(home.dir / "home" / ".config");
  std::ofstream(home.dir / "home" / ".config" / "user-dirs.dirs")
      << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  std::string project_proposal, report_folder, export_toast;
  Script script;
  script.steps = {
      frames(3),
      ctrl('S'),
      [&](StudyState& s) {
        project_proposal = s.path_text;
        return s.dialog == DialogKind::save_project;
      },
      frames(2),
      key(XK_Return),
      [](StudyState& s) { return !s.dialog; },
      click([](const StudyState& s) { return s.nav_rows[std::size_t(StudyPage::report)]; }),
      [](StudyState& s) { return s.page == StudyPage::report; },
      frames(2),
      click([](const StudyState& s) { return s.primary_action; }),
      [&](StudyState& s) {
        report_folder = s.path_text;
        return s.dialog == DialogKind::export_report;
      },
      frames(2),
      key(XK_Return),
      [&](StudyState& s) {
        if (s.dialog) return false;
        export_toast = s.toast ? s.toast->text : "";
        return true;
      },
  };
  auto ok = script.run({});
  ASSERT_TRUE(ok) << (ok ? "" : ok.error().text);
  ASSERT_EQ(script.stuck, "");
  EXPECT_EQ(fs::path(project_proposal).parent_path(), data / "Projekte") << project_proposal;
  EXPECT_TRUE(fs::is_regular_file(project_proposal));
  EXPECT_EQ(fs::path(report_folder).parent_path(), documents / "Berichte") << report_folder;
  // Named by the project and the UTC time stamp with the process id and the running number.
  EXPECT_TRUE(std::regex_match(fs::path(report_folder).filename().string(),
                               std::regex(R"(Haus_am_Hof-\d{8}T\d{6}\.\d{6}Z-\d+-\d+)")))
      << report_folder;
  EXPECT_EQ(export_toast, "Bericht gespeichert · " + report_folder);
  EXPECT_TRUE(fs::is_directory(report_folder));
}

// A failed start's box shows until its button is clicked; without a display there is none to wait for.
// The pilot started without a plan asks for one in its open-file dialog, which starts in the home folder:
// the plan picked and opened there becomes the pilot study; a cancel ends the start as a success without a
// window.
TEST(PilotPlanDialog, PickedPlanOpensAsThePilotAndCancelOpensNothing) {
  Home home;
  std::ofstream(home.dir / "home" / "Hof.json") << studie::testing::plan_snapshot(
      studie::testing::plan_inputs(studie::testing::u_group(), studie::testing::site_group()));
  std::string title;
  std::vector<std::string> extensions;
  // Clicks the chooser's items by name, one every few frames.
  auto chooser = [&](std::vector<std::string> clicks) {
    return [clicks, &title, &extensions] {
      int frames = 0;
      std::size_t next = 0;
      return studie::software_window::choose_pilot_plan([&](studie::study::FileChooser& c) {
        fenster::request_repaint_after(std::chrono::milliseconds(0));
        title = c.title;
        extensions = c.extensions;
        if (++frames % 4 == 0 && next < clicks.size())
          for (const auto& [id, r] : c.items)
            if (id == clicks[next]) {
              fenster::move_pointer(r.x + r.w / 2, r.y + r.h / 2);
              fenster::press_primary();
              ++next;
              break;
            }
        if (frames > 1500) fenster::request_close();
      });
    };
  };
  std::optional<studie::records::Site> opened;
  auto window = [&](auto study, auto path, const auto&) -> grundlage::Result<void> {
    opened = study.project.site;
    EXPECT_FALSE(path);
    return {};
  };
  std::string out;
  auto picked = studie::entry::start_physics_app(
      {"--plan-bz"}, out, window, {}, chooser({"entry:Hof.json", "chooser-accept"}));
  ASSERT_TRUE(picked) << picked.error().text;
  EXPECT_EQ(title, "ORTVAL.plan · Analyse / Analisi");
  EXPECT_EQ(extensions, (std::vector<std::string>{"oplan", "json"}));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->country, "IT");
  EXPECT_EQ(opened->region, "Provincia autonoma di Dadoruv");

  opened.reset();
  auto cancelled =
      studie::entry::start_physics_app({"--plan-bz"}, out, window, {}, chooser({"chooser-cancel"}));
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(opened);
}

TEST(StartFailureBox, StaysUntilOkIsClickedAndNeedsADisplay) {
  int frames = 0;
  bool clicked = false;
  studie::software_window::show_error_box("Datei fehlt / File mancante: Haus.ortvalbp", [&] {
    ++frames;
    fenster::request_repaint_after(std::chrono::milliseconds(0));
    const auto places = studie::ui::take_item_places();
    if (frames == 3)
      for (const auto& p : places)
        if (p.id == "OK") {
          fenster::move_pointer((p.min.x + p.max.x) / 2, (p.min.y + p.max.y) / 2);
          fenster::press_primary();
          clicked = true;
        }
    if (frames > 600) fenster::request_close();
  });
  EXPECT_TRUE(clicked);
  EXPECT_GT(frames, 3);
  EXPECT_LT(frames, 600);

  const std::string display = getenv("DISPLAY");
  unsetenv("DISPLAY");
  frames = 0;
  studie::software_window::show_error_box("x", [&] {
    ++frames;
    fenster::request_close();
  });
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(frames, 0);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
