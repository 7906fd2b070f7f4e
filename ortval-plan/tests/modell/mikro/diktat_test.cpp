// The speech child as dictation runs it: Debian's python3 with the program's own script and a stand-in
// faster_whisper package beside the test program, fed WAV bytes of our own.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Plattform/prozess/prozess.hpp"
#include "ortval-plan/src/modell/mikro/aufnahme.hpp"
#include "ortval-plan/src/modell/mikro/diktat.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::mikro;

// The factor 0.2 is radians per sample and the cast cuts toward zero, so amplitude 3 yields values
// between -2 and 2, while 3000 yields a loud signal of the same length. The amplitude has to stay
// within 16 bits.
std::vector<std::int16_t> tone(std::size_t count, double amplitude) {
  std::vector<std::int16_t> s(count);
  for (std::size_t i = 0; i < count; ++i)
    s[i] = static_cast<std::int16_t>(amplitude * std::sin(0.2 * double(i)));
  return s;
}

// A WAV of another shape: rate, channels and sample width as given.
std::string wav_of(unsigned rate, unsigned channels, unsigned width, std::size_t frames) {
  // The payload must hold frames * channels * width bytes, and the vector counts two-byte samples:
  // 100 one-byte mono frames need 50 samples. The byte length thus already fits, and only the
  // format fields below have to be overwritten.
  std::string w = wav_bytes(std::vector<std::int16_t>(frames * channels * width / 2, 0));
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    // Low byte first, as WAV wants it: 44100 is 0xAC44 and is stored as 44 AC 00 00.
    for (int i = 0; i < n; ++i) w[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put(22, channels, 2);
  put(24, rate, 4);
  put(28, rate * channels * width, 4);
  put(32, channels * width, 2);
  put(34, 8 * width, 2);
  return w;
}

TEST(Dictation, RuntimeIsLocatedFirst) {
  const char* home = std::getenv("HOME");
  // Copied into a string, because the pointer from getenv may no longer hold once the environment
  // is changed.
  const std::string kept = home ? home : "";
  ::unsetenv("HOME");
  // The four bytes are no usable recording, yet the answer is about the profile: the runtime is
  // looked for before the audio is judged.
  EXPECT_EQ(run_dictation_transcriber("RIFF").error().text, "Benutzerprofil fehlt.");
  EXPECT_EQ(dictate_text().error().text, "Benutzerprofil fehlt.");
  ::setenv("HOME", "/nonexistent", 1);
  ::setenv("ORTVAL_WHISPER_PYTHON", "/nonexistent/python", 1);
  EXPECT_EQ(dictate_text().error().text,
            "Offline-Diktat nicht verfügbar. Lokales Modell oder Laufzeit fehlt.");
  ::unsetenv("ORTVAL_WHISPER_PYTHON");
  ::setenv("HOME", kept.c_str(), 1);
}

TEST(Dictation, TranscriberChild) {
  // The speech folder beside this test program holds the stand-in package and Debian's numpy.
  const fs::path speech = fs::path(plattform::prozess::own_executable()).parent_path() / "Lokal/Sprache";
  const fs::path model = speech.parent_path() / "Modell";
  // Remains of an aborted run have to go first, since creating the numpy link throws when it
  // exists.
  fs::remove_all(speech.parent_path());
  fs::create_directories(speech);
  fs::create_directories(model);
  fs::copy(fs::path(ORTVAL_SOURCE_DIR) / "ortval-plan/tests/modell/mikro/data/faster_whisper",
           speech / "faster_whisper");
  fs::create_directory_symlink("/usr/lib/python3/dist-packages/numpy", speech / "numpy");
  // The temporary stream closes at the end of the statement, so the model file is complete before
  // a child starts.
  std::ofstream(model / "model.bin") << "tiny";
  ::setenv("ORTVAL_WHISPER_PYTHON", "/usr/bin/python3", 1);
  ::setenv("ORTVAL_WHISPER_MODELL", model.c_str(), 1);

  const std::string speechless = "Keine Sprache erkannt. Erneut diktieren oder tippen.";
  const std::string failed = "Die lokale Spracherkennung konnte die Aufnahme nicht umwandeln.";
  const std::string header = wav_bytes({});
  ASSERT_EQ(header.size(), 44u);
  // Each row holds the bytes, the Italian flag and the expected transcript or error. The bare
  // 44-byte header is refused as no recording, while a single byte more gets as far as the answer
  // for silence.
  const std::tuple<std::string, bool, std::string> cases[] = {
      {wav_bytes(tone(8000, 3000)), false, "de: 8000 Proben Ende"},
      {wav_bytes(tone(8000, 3000)), true, "it: 8000 Proben Ende"},
      {wav_bytes(tone(8000, 3)), false, speechless},
      {header, false, "Keine gültige Aufnahme."},
      {header + std::string(1, '\0'), false, speechless},
      {std::string(2000001, 'R').replace(0, 4, "RIFF"), false, "Keine gültige Aufnahme."},
      {"RIFX" + header.substr(4) + "xx", false, "Keine gültige Aufnahme."},
      {wav_of(16000, 2, 2, 100), false, failed},
      {wav_of(16000, 1, 1, 100), false, failed},
  };
  for (const auto& [wav, italian, expected] : cases) {
    auto r = run_dictation_transcriber(wav, italian);
    EXPECT_EQ(r ? *r : r.error().text, expected) << wav.size();
  }
  // 44.1 kHz mono is resampled by the script: one second becomes 16,000 samples.
  std::string cd = wav_of(44100, 1, 2, 44100);
  // Only the high byte of each sample is set: 0x20 gives 8192 and 0xe0 gives -8192. As i is even,
  // i % 7 is zero at every seventh sample, so the signal is loud and changes sign.
  for (std::size_t i = 44; i + 1 < cd.size(); i += 2) cd[i + 1] = static_cast<char>(i % 7 ? 0x20 : 0xe0);
  EXPECT_EQ(run_dictation_transcriber(cd).value_or("?"), "de: 16000 Proben Ende");
  // The self-test reads its voice sample below the base folder and writes the transcript beside it.
  const fs::path test = fs::path(ORTVAL_BASE_DIR) / "Test";
  fs::create_directories(test);
  const std::string voice = wav_bytes(tone(8000, 3000));
  std::ofstream(test / "Teststimme.wav", std::ios::binary).write(voice.data(), std::streamsize(voice.size()));
  EXPECT_EQ(run_dictation_selftest(), 0);
  std::ifstream written(test / "Diktat.txt");
  std::string line;
  std::getline(written, line);
  EXPECT_EQ(line, R"(Ok("de: 8000 Proben Ende"))");
  fs::remove(test / "Teststimme.wav");
  // Without the voice sample the self-test returns 1 but still writes its transcript, now with the
  // error in place of the earlier text.
  EXPECT_EQ(run_dictation_selftest(), 1);
  std::ifstream refused(test / "Diktat.txt");
  std::getline(refused, line);
  EXPECT_TRUE(line.starts_with("Err(\"")) << line;
  // A transcript file that cannot be written is told in the program's words.
  fs::remove(test / "Diktat.txt");
  // A folder of the same name makes opening the file for writing fail, whatever rights the test
  // runs with.
  fs::create_directory(test / "Diktat.txt");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_dictation_selftest(), 1);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(told.starts_with("Diktat.txt: Das ist ein Ordner, keine Datei.")) << told;
  fs::remove(test / "Diktat.txt");
  EXPECT_EQ(dictation_outcome_text(grundlage::fail("Nicht \"lesbar\"\\\n\x01")),
            R"(Err("Nicht \"lesbar\"\\\n\u{1}"))");
  // The numpy link is removed as a link; the system folder it points to is left alone.
  fs::remove_all(speech.parent_path());
}

}  // namespace
