// The editor's file chooser standing in for the review's photo dialog: a worker's ask waits for the
// chooser to be free, the chosen path or a cancel goes back to the worker, and dropping the chooser
// releases a waiting worker.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fotowahl.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan::modell;

// Drives the chooser until the worker's ask shows (or a limit).
void drive_until_shown(PhotoChooser& p, app::FileChooser& c) {
  for (int i = 0; i < 2000 && !c.open; ++i) {
    p.drive(c);
    if (!c.open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::future<std::optional<std::string>> ask(const PhotoChooser& p) {
  return std::async(std::launch::async,
                    [d = p.dialog()] { return d(PhotoDialogRequest{"Aufnahme der Wand"}); });
}

TEST(PhotoChooser, HandsTheChosenPathOrACancelBack) {
  struct Case {
    const char* what;
    std::function<void(app::FileChooser&)> user;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"picked", [](app::FileChooser& c) { c.open = false, c.picked = "/tmp/Wand.jpg"; }, "/tmp/Wand.jpg"},
      {"cancelled", [](app::FileChooser& c) { c.open = false; }, std::nullopt},
      {"taken over", [](app::FileChooser& c) { c.tag = "anderer-dialog"; }, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PhotoChooser p;
    app::FileChooser c;
    auto answer = ask(p);
    drive_until_shown(p, c);
    ASSERT_TRUE(c.open);
    EXPECT_EQ(c.tag, kPhotoChooserTag);
    EXPECT_EQ(c.title, "Aufnahme der Wand");
    ASSERT_EQ(c.filters.size(), 1u);
    EXPECT_EQ(c.filters[0].label, "Foto");
    EXPECT_EQ(c.filters[0].endings, (std::vector<std::string>{"jpg", "jpeg", "png", "heic"}));
    p.drive(c);  // still open: nothing answered
    EXPECT_TRUE(p.asking());
    k.user(c);
    p.drive(c);
    EXPECT_EQ(answer.get(), k.answer);
    EXPECT_FALSE(p.asking());
  }
}

TEST(PhotoChooser, WaitsForAnotherDialogsQuestionAndReleasesOnClose) {
  auto p = std::make_unique<PhotoChooser>();
  app::FileChooser c;
  c.open = true;
  c.tag = "anderer-dialog";
  auto first = ask(*p);
  while (!p->asking()) std::this_thread::yield();
  p->drive(c);
  EXPECT_EQ(c.tag, "anderer-dialog") << "another dialog's question stays on show";
  c.open = false;
  drive_until_shown(*p, c);
  EXPECT_EQ(c.tag, kPhotoChooserTag);
  // The window goes while the worker waits: it gets nothing, and so does every later ask.
  const OpenPhotoDialog later = p->dialog();
  p.reset();
  EXPECT_EQ(first.get(), std::nullopt);
  EXPECT_EQ(later(PhotoDialogRequest{}), std::nullopt);
}

}  // namespace
