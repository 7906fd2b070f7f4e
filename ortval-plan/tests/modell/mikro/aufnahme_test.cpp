// Recording: the stop rule, the WAV form, and a recording from alsa-lib's file PCM (a raw file of our own
// behind "default", set up by a test .asoundrc) as the microphone.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/mikro/aufnahme.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::mikro;

// One buffer of constant level: 1600 samples are 100 ms at 16 kHz.
std::vector<std::int16_t> level(std::int16_t value) {
  return std::vector<std::int16_t>(1600, value);
}

// Recording stops at the fourteenth quiet buffer in a row, and the limit of 64 applies to both
// signs. Thirteen buffers at 64 are not enough, 65 clears the run, then thirteen at -64 and one at
// 0 complete it. Quiet alone never stops it: without louder buffers first, 80 silent ones (8 s)
// pass.
TEST(Recording, QuietMeter) {
  QuietMeter m;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.feed(level(140).data(), 1600));
  for (int i = 0; i < 13; ++i) EXPECT_FALSE(m.feed(level(64).data(), 1600));
  EXPECT_FALSE(m.feed(level(65).data(), 1600));  // 65 is not quiet: the run starts again
  for (int i = 0; i < 13; ++i) EXPECT_FALSE(m.feed(level(-64).data(), 1600));
  EXPECT_TRUE(m.feed(level(0).data(), 1600));
  QuietMeter silent;
  for (int i = 0; i < 80; ++i) EXPECT_FALSE(silent.feed(level(0).data(), 1600));
  QuietMeter empty;
  // A null pointer with length 0 must be accepted, and it counts as a quiet buffer.
  EXPECT_FALSE(empty.feed(nullptr, 0));
  EXPECT_EQ(empty.quiet_run, 1u);
}

TEST(Recording, ErrorHintFollowsTheCode) {
  const struct {
    int code;
    const char* hint;
  } cases[] = {
      {-ENODEV, "Prüfe, ob ein Mikrofon angeschlossen und als Eingabe ausgewählt ist."},
      {-EBUSY, "Das Gerät ist bereits belegt. Schließe andere Aufnahmeprogramme."},
      {-EINVAL, "Das Mikrofon unterstützt die angeforderte Aufnahme mit 16 kHz und 16 Bit nicht."},
      {-EIO, "Prüfe das Standardmikrofon und den Mikrofonzugriff."},
  };
  for (const auto& c : cases) {
    // The third field, "Fehler", does not appear in the message; the code is printed with its
    // minus sign.
    const std::string m = describe_winmm_error({"Mikrofon öffnen", c.code, "Fehler"});
    EXPECT_EQ(m,
              "Diktat konnte nicht aufgenommen werden (Mikrofon öffnen, ALSA " + std::to_string(c.code) +
                  "). " + c.hint);
  }
}

TEST(Recording, WavForm) {
  // 44 header bytes and two samples of two bytes make 48. The RIFF size leaves out its first 8
  // bytes, hence 0x28 = 40; 0x3e80 is 16000 samples and 0x7d00 is 32000 bytes per second. The
  // length is passed explicitly because the literal contains zero bytes.
  const std::string w = wav_bytes({1, -2});
  EXPECT_EQ(
      w,
      std::string("RIFF\x28\0\0\0WAVEfmt "
                  "\x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0data\x04\0\0\0\x01\0\xfe\xff",
                  48));
  // 256044 - 44 = 256000 bytes, so max_samples is 128000, or 8 s at 16 kHz.
  EXPECT_EQ(wav_bytes(std::vector<std::int16_t>(max_samples)).size(), 256044u);
}

// HOME with an .asoundrc whose default capture reads `raw` (S16_LE mono 16 kHz).
void microphone_from(const fs::path& dir, const std::vector<std::int16_t>& samples,
                     const std::string& pcm = "") {
  fs::create_directories(dir);
  // Both streams are temporaries, closed at the end of their statement, so the files are complete
  // before a test opens the device.
  std::ofstream(dir / "stimme.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(2 * samples.size()));
  // Playback goes to the null device, and capture reads the raw file instead. A non-empty `pcm`
  // replaces this whole configuration.
  std::ofstream(dir / ".asoundrc")
      << (pcm.empty() ? "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \"" +
                            (dir / "stimme.raw").string() + "\" format \"raw\" }\n"
                      : pcm);
  ::setenv("HOME", dir.c_str(), 1);
}

class Microphone : public ::testing::Test {
 protected:
  fs::path dir = ortval::test_files::make_temp_folder("ortval-mikro");
  // alsa-lib reads ~/.asoundrc once per process; each test brings its own.
  void SetUp() override { snd_config_update_free_global(); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Microphone, SpeechThenQuietStopsEarly) {
  std::vector<std::int16_t> voice;
  // A square wave of 40 samples per period, 400 Hz, lasting one second.
  for (int i = 0; i < 16000; ++i) voice.push_back(static_cast<std::int16_t>(i % 40 < 20 ? 2000 : -2000));
  // Pads with silence to 4 s, well past the expected stop at 2.4 s, so the end of the file plays
  // no part.
  voice.resize(16000 * 4, 0);
  microphone_from(dir, voice);
  auto samples = record_microphone();
  ASSERT_TRUE(samples.has_value()) << samples.error().text;
  // Ten loud buffers, then fourteen quiet ones.
  EXPECT_EQ(samples->size(), 24u * 1600);
}

TEST_F(Microphone, SilenceIsRefused) {
  // Nine seconds are more than the 8 s limit, so the recording cannot run out of samples before
  // it. A constant level of 5 is not zero but still counts as no signal.
  microphone_from(dir, std::vector<std::int16_t>(16000 * 9, 5));
  auto samples = record_microphone();
  ASSERT_FALSE(samples.has_value());
  EXPECT_EQ(samples.error().text, "Kein Mikrofonsignal. Prüfe das Eingabegerät und die Stummschaltung.");
}

TEST_F(Microphone, MissingDeviceNamesTheStep) {
  microphone_from(dir, {}, "pcm.!default { type hw card 97 }\n");
  auto samples = record_microphone();
  ASSERT_FALSE(samples.has_value());
  // Only the start is compared, which leaves the ALSA code open.
  EXPECT_TRUE(
      samples.error().text.starts_with("Diktat konnte nicht aufgenommen werden (Mikrofon öffnen, ALSA "))
      << samples.error().text;
}

// Buffers are taken one whole period at a time and never carry the recording past 8 s.
TEST_F(Microphone, FinishedBuffersAppendUpToEightSeconds) {
  microphone_from(dir, std::vector<std::int16_t>(16000 * 2, 300));
  auto capture = plattform::audio::Capture::open_default("Mikrofon öffnen", "Aufnahmepuffer vorbereiten");
  ASSERT_TRUE(capture.has_value()) << capture.error().text;
  ASSERT_TRUE(capture->start("Aufnahme starten").has_value());
  struct Case {
    std::size_t before, after;
  };
  // The second case has room for 100 of the 1600 samples; the third is full, yet its buffer is
  // still reported as taken.
  for (const Case c : {Case{0, 1600}, Case{max_samples - 100, max_samples}, Case{max_samples, max_samples}}) {
    // Prefilled with 1 while the microphone delivers 300, so the last sample shows whether
    // anything was appended.
    std::vector<std::int16_t> samples(c.before, 1);
    grundlage::Result<BufferTake> took = BufferTake::none_yet;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls until a period is ready; the deadline keeps a stalled device from hanging the test.
    while (took && *took == BufferTake::none_yet && std::chrono::steady_clock::now() < until)
      took = take_finished_buffer(*capture, samples);
    ASSERT_TRUE(took.has_value()) << took.error().text;
    EXPECT_EQ(*took, BufferTake::taken);
    EXPECT_EQ(samples.size(), c.after) << c.before;
    EXPECT_EQ(samples.back(), c.before == max_samples ? 1 : 300);
  }
  close_microphone(std::move(*capture));
}

}  // namespace
