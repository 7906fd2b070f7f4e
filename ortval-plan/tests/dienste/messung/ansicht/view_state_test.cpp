// The view state writer: the sealed layout the reader takes back, null for floats that are not finite,
// refused folders that leave the old file alone, and the worker's cancel and answer.
#include "ortval-plan/src/dienste/messung/ansicht/view_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;

// Must be made inside a running test, since the folder name takes the name of the test and
// current_test_info() is null outside one. The destructor also clears the folder when an ASSERT
// returns early.
struct TempFolder {
  fs::path path;
  TempFolder() {
    path = ortval::test_files::make_temp_folder(
        std::string("ortval-blick-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  ~TempFolder() { fs::remove_all(path); }
};

// Read in binary so that the raw digest bytes come back unchanged. A file that cannot be opened
// gives an empty string, which the size check in the caller catches.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

raum::View sample_view() {
  raum::View v;
  v.yaw = 0.75f;
  v.pitch = 0.6f;
  v.zoom = 1.25f;
  v.pan = {3.5f, -2.0f};
  v.gap = 1.5f;
  v.cap = true;
  v.level = 2;
  return v;
}

TEST(ViewState, SealedFileReadsBackForItsRevision) {
  TempFolder t;
  const identitaet::Revision rev{7, "ab12"};
  const std::string target = (t.path / "neu" / "Projekt.blick").string();  // the folder is made
  ASSERT_TRUE(save_view_state(target, rev, sample_view()));
  const std::string bytes = slurp(target);
  // Has to stop the test here: with fewer than 32 bytes the unsigned subtraction below would wrap
  // around.
  ASSERT_GT(bytes.size(), 32u);
  // The file is the JSON text followed by 32 raw SHA-256 bytes over that text. The view points
  // into bytes, which must outlive it.
  const std::string_view body = std::string_view(bytes).substr(0, bytes.size() - 32);
  const auto digest = grundlage::hashing::sha256(body);
  EXPECT_EQ(std::memcmp(digest.data(), bytes.data() + body.size(), 32), 0);
  // The same compact text the record writer gives, in the record's key order.
  EXPECT_EQ(body, *grundlage::json::write(std::pair{rev, sample_view()}));
  EXPECT_EQ(modellkern::speicher::read_view_state(target, rev), sample_view());
  // The same file asked for under revision 8 instead of 7 gives no view, so a state saved for an
  // earlier revision is not applied to a later one.
  EXPECT_EQ(modellkern::speicher::read_view_state(target, identitaet::Revision{8, "ab12"}), std::nullopt);
}

TEST(ViewState, FloatsThatAreNotFiniteBecomeNull) {
  raum::View v = sample_view();
  v.zoom = std::nanf("");
  // Just the second coordinate is spoilt: the first keeps its 3.5 and the array keeps both places,
  // giving [3.5,null].
  v.pan[1] = INFINITY;
  const std::string bytes = view_state_bytes({1, "x"}, v);
  const std::string body = bytes.substr(0, bytes.size() - 32);
  EXPECT_NE(body.find("\"zoom\":null"), std::string::npos) << body;
  EXPECT_NE(body.find("\"pan\":[3.5,null]"), std::string::npos) << body;
  TempFolder t;
  EXPECT_TRUE(save_view_state((t.path / "a.blick").string(), {1, "x"}, v));
  EXPECT_TRUE(fs::exists(t.path / "a.blick"));
}

TEST(ViewState, RefusedFoldersLeaveTheOldFile) {
  TempFolder t;
  // A bare file name has no parent folder, and that is refused rather than written to the working
  // directory.
  EXPECT_EQ(save_view_state("Projekt.blick", {1, "x"}, sample_view()).error().text,
            "Kein Darstellungsordner.");
  fs::create_directories(t.path / "echt");
  fs::create_directory_symlink(t.path / "echt", t.path / "verweis");
  EXPECT_EQ(save_view_state((t.path / "verweis" / "a.blick").string(), {1, "x"}, sample_view()).error().text,
            "Darstellungsordner ist ein Verweis.");
  // The link leads to a real folder, so a write that followed it would show up here.
  EXPECT_FALSE(fs::exists(t.path / "echt" / "a.blick"));
  // A file where the folder should be.
  { std::ofstream(t.path / "datei") << "x"; }
  EXPECT_FALSE(save_view_state((t.path / "datei" / "a.blick").string(), {1, "x"}, sample_view()));
  // A target that is a folder cannot be replaced; the folder's content stays.
  fs::create_directories(t.path / "ziel.blick" / "inhalt");
  EXPECT_FALSE(save_view_state((t.path / "ziel.blick").string(), {1, "x"}, sample_view()));
  EXPECT_TRUE(fs::exists(t.path / "ziel.blick" / "inhalt"));
  // The refused saves above must not leave a temporary file beside their targets.
  for (const auto& e : fs::directory_iterator(t.path))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(ViewState, WorkerAnswersWithItsNumberUnlessCancelled) {
  using Chan = grundlage::Channel<ViewStateSaved>;
  TempFolder t;
  const std::string target = (t.path / "a.blick").string();
  struct Run {
    std::string target;
    std::uint64_t task;
    bool cancelled;
    bool written;
    const char* error;  // nullptr on success
  };
  // The order matters: runs 4 and 5 share one target, and the cancelled run expects no file there,
  // so it has to come before the run that writes it.
  for (const Run& r : {Run{target, 4, true, false, nullptr},
                       Run{target, 5, false, true, nullptr},
                       Run{"Projekt.blick", 6, false, false, "Kein Darstellungsordner."}}) {
    SCOPED_TRACE(r.task);
    const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
    // Set before the task starts, so this covers a cancel that is already there, not one that
    // arrives halfway.
    if (r.cancelled) cancel->cancel();
    auto [sender, receiver] = Chan::open();
    // Called directly on the test's own thread, so the polls below need no waiting. The sender
    // moves into the task, and its end closes the channel.
    view_state_save_task({r.target, {1, "x"}, sample_view(), r.task, cancel, std::move(sender)});
    std::optional<ViewStateSaved> got;
    if (r.cancelled) {
      // Nothing sent: the sender is gone without a value.
      EXPECT_EQ(receiver.poll(got), Chan::Receiver::Poll::closed);
      EXPECT_FALSE(fs::exists(r.target));
      continue;
    }
    // An ASSERT, because got is dereferenced next.
    ASSERT_EQ(receiver.poll(got), Chan::Receiver::Poll::received);
    EXPECT_EQ(got->task, r.task);
    if (r.error)
      EXPECT_EQ(got->result.error().text, r.error);
    else
      EXPECT_TRUE(got->result);
    EXPECT_EQ(fs::exists(r.target), r.written);
  }
  // Nobody listening: the answer is dropped and the file still written.
  fs::remove(target);
  {
    auto [sender, receiver] = Chan::open();
    { auto gone = std::move(receiver); }
    view_state_save_task(
        {target, {1, "x"}, sample_view(), 7, grundlage::new_cancel_flag(), std::move(sender)});
  }
  // The target was removed before this run, so its presence shows that run 7 wrote it.
  EXPECT_TRUE(fs::exists(target));
}

}  // namespace
}  // namespace ortval::kontrolle
