/*
 * Turns a WAV recording into text by running an embedded Python script as a child process, with
 * the audio on its stdin and the answer on its stdout. dictate_text checks the runtime, records
 * and passes the bytes to run_dictation_transcriber; the self-test enters there with a stored file
 * instead. A detached thread feeds the child while the calling thread polls for its end under a
 * time limit and reads the answer only after the exit. Failures travel up to the caller as
 * messages in the Result.
 */
#include "ortval-plan/src/modell/mikro/diktat.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <thread>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/prozess/prozess.hpp"
#include "ortval-plan/src/modell/mikro/aufnahme.hpp"

#ifndef ORTVAL_BASE_DIR
#define ORTVAL_BASE_DIR "."
#endif

namespace ortval::mikro {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;
using namespace std::chrono_literals;

constexpr const char* failed_text = "Die lokale Spracherkennung konnte die Aufnahme nicht umwandeln.";

// The script's arguments: speech folder, model folder, language code.
constexpr const char* script = R"PY(import sys
sys.path.insert(0, sys.argv[1])
import io, wave
import numpy as np
from faster_whisper import WhisperModel
data = sys.stdin.buffer.read(2000000)
with wave.open(io.BytesIO(data), 'rb') as w:
    if w.getsampwidth() != 2 or w.getnchannels() != 1:
        raise SystemExit('16-bit mono PCM required')
    rate = w.getframerate()
    frames = w.readframes(w.getnframes())
audio = np.frombuffer(frames, dtype='<i2').astype(np.float32) / 32768.0
if rate != 16000:
    positions = np.arange(0, len(audio), rate / 16000.0)
    audio = np.interp(positions, np.arange(len(audio)), audio).astype(np.float32)
model = WhisperModel(sys.argv[2], device='cpu', compute_type='int8', cpu_threads=3, local_files_only=True)
segments, _ = model.transcribe(audio, language=sys.argv[3], beam_size=4, condition_on_previous_text=False,
                               temperature=0.0, word_timestamps=False)
text = ' '.join(s.text.strip() for s in segments if s.no_speech_prob < 0.7)
sys.stdout.buffer.write(text[:800].encode('utf-8'))
)PY";

// An unset variable gives nullopt, a set but empty one an empty string, so the value_or defaults
// below replace only unset variables.
std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}
bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Writes all bytes to the child's input and closes it. A closed pipe is a failed write, never a SIGPIPE
// for the program: the signal is blocked on this thread and a pending one is taken before it ends.
bool write_audio_to_child(int fd, std::string bytes) {
  // The mask applies to this thread alone; signal handling in the rest of the process stays as it
  // is.
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, nullptr);
  bool ok = true;
  std::size_t done = 0;
  // A pipe may accept only part of the bytes, so done keeps the offset, and an interrupted write
  // is repeated from the same place.
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) {
    // The zero timeout takes a pending signal if there is one and returns at once otherwise.
    timespec zero{0, 0};
    sigtimedwait(&pipe_only, nullptr, &zero);
  }
  return ok;
}

}  // namespace

grundlage::Result<WhisperRuntime> locate_whisper_python() {
  const auto home = env("HOME");
  if (!home) return fail("Benutzerprofil fehlt.");
  WhisperRuntime r;
  r.python = env("ORTVAL_WHISPER_PYTHON").value_or("/usr/bin/python3");
  const std::string exe = plattform::prozess::own_executable();
  const fs::path beside = exe.empty() ? fs::path() : fs::path(exe).parent_path() / "Lokal/Sprache";
  // The folder beside the executable wins; the base folder serves when the executable's path is
  // unknown or has no such folder next to it.
  r.speech_folder =
      (!beside.empty() && is_folder(beside) ? beside : fs::path(ORTVAL_BASE_DIR) / "Lokal/Sprache").string();
  r.model_folder =
      env("ORTVAL_WHISPER_MODELL")
          .value_or((fs::path(*home) / ".cache/huggingface/hub/models--Systran--faster-whisper-tiny/"
                                       "snapshots/d90ca5fe260221311c53c58e660288d3deb8d356")
                        .string());
  // Checks what the child will need before it is started. is_regular_file follows links, so a
  // python3 that is a symbolic link passes.
  if (!is_file(r.python) || !is_folder(fs::path(r.speech_folder) / "faster_whisper") ||
      !is_file(fs::path(r.model_folder) / "model.bin"))
    return fail("Offline-Diktat nicht verfügbar. Lokales Modell oder Laufzeit fehlt.");
  return r;
}

grundlage::Result<std::string> run_dictation_transcriber(std::string wav, bool italian) {
  auto runtime = locate_whisper_python();
  if (!runtime) return std::unexpected(runtime.error());
  // 45 bytes are the 44-byte header and at least one byte of sound. The upper limit equals the
  // script's read(2000000), which would cut anything longer; a full recording of 128000 samples
  // has 256044 bytes.
  if (wav.size() < 45 || wav.size() > 2000000 || !wav.starts_with("RIFF"))
    return fail("Keine gültige Aufnahme.");
  // -I ignores Python's environment variables and the user's packages, -S skips the site packages
  // and -B writes no bytecode, so the packages outside the standard library come from
  // speech_folder, which the script puts first in sys.path. With -c, the three arguments after the
  // script arrive as sys.argv[1] to sys.argv[3].
  auto child = plattform::prozess::spawn({.program = runtime->python,
                                          .args = {"-I",
                                                   "-B",
                                                   "-S",
                                                   "-c",
                                                   script,
                                                   runtime->speech_folder,
                                                   runtime->model_folder,
                                                   italian ? "it" : "de"},
                                          .pipe_stdin = true,
                                          .pipe_stdout = true,
                                          .set_env = {{"HF_HUB_OFFLINE", "1"},
                                                      {"HF_HUB_DISABLE_TELEMETRY", "1"},
                                                      {"TRANSFORMERS_OFFLINE", "1"},
                                                      {"OMP_NUM_THREADS", "3"}}});
  if (!child) return fail("Lokales Diktat konnte nicht starten. " + child.error());
  const int in = child->take_stdin();
  if (in < 0) return fail("Keine Audioeingabe.");
  // The recording can exceed what a pipe holds, so writing it here could block past the time
  // limit. The task owns the descriptor and the bytes because it may outlive this call, and the
  // future of a packaged_task, unlike that of std::async, does not wait in its destructor.
  std::packaged_task<bool()> writer(
      [in, bytes = std::move(wav)]() mutable { return write_audio_to_child(in, std::move(bytes)); });
  std::future<bool> written = writer.get_future();
  std::thread(std::move(writer)).detach();
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    auto ended = child->try_wait();
    if (!ended) break;
    if (!*ended) {
      // The time is looked at only while the child still runs, so an answer finished during the
      // last sleep is still used.
      if (std::chrono::steady_clock::now() - start >= 60s) break;
      std::this_thread::sleep_for(70ms);
      continue;
    }
    // Reading can wait until the exit because the script writes at most 800 characters, 3200 bytes
    // in UTF-8, which a Linux pipe holds by default; a longer answer could block the child before
    // it ends.
    const int out = child->take_stdout();
    std::string text;
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(out, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // close may overwrite errno, so the read error is saved first.
        const int e = errno;
        ::close(out);
        return fail(grundlage::system_error_text(e, "Die Antwort der Spracherkennung ist nicht lesbar."));
      }
      if (n == 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out);
    if (!(*ended)->success()) return fail(failed_text);
    // get waits for the writer. False means the child did not take the whole recording, and text
    // from part of it is refused.
    if (!written.get()) return fail(failed_text);
    std::string decoded = grundlage::text::replace_malformed_utf8(text);
    std::string trimmed(grundlage::text::trim_white_space(decoded));
    // Silence ends here: the script drops segments with a no-speech probability of 0.7 or more,
    // which can leave nothing to join.
    if (trimmed.empty()) return fail("Keine Sprache erkannt. Erneut diktieren oder tippen.");
    return trimmed;
  }
  child->release();
  return fail("Zeitlimit für das lokale Diktat erreicht.");
}

grundlage::Result<std::string> dictate_text(bool italian) {
  // Only the success counts here; run_dictation_transcriber looks the paths up again.
  if (auto runtime = locate_whisper_python(); !runtime) return std::unexpected(runtime.error());
  auto wav = record_dictation_audio();
  if (!wav) return std::unexpected(wav.error());
  return run_dictation_transcriber(std::move(*wav), italian);
}

std::string dictation_outcome_text(const grundlage::Result<std::string>& outcome) {
  const std::string& text = outcome ? *outcome : outcome.error().text;
  std::string out = outcome ? "Ok(\"" : "Err(\"";
  for (const char c : text) {
    // Without the cast, the bytes of an umlaut could be negative as char and pass for control
    // characters; as unsigned values from 0x80 up they are copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\u{";
      if (u >= 0x10) out += hex[u >> 4];
      out += hex[u & 15];
      out += '}';
    } else {
      out += c;
    }
  }
  return out + "\")";
}

int run_dictation_selftest() {
  const fs::path folder = fs::path(ORTVAL_BASE_DIR) / "Test";
  auto voice = plattform::read_regular_file((folder / "Teststimme.wav").string(), 16 * 1048576);
  // An unreadable voice file becomes the outcome itself, so its message is also written to
  // Diktat.txt.
  auto text = voice ? run_dictation_transcriber(std::move(*voice), false) : fail(voice.error().text);
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Cleared so that an error code seen after the write does not stem from an earlier call; the
  // stream is tested only after close, because buffered bytes may fail just then.
  errno = 0;
  std::ofstream out(folder / "Diktat.txt", std::ios::binary | std::ios::trunc);
  out << dictation_outcome_text(text);
  out.close();
  if (!out) {
    const int e = errno;
    constexpr const char* unwritten = "Die Datei lässt sich nicht schreiben.";
    std::cerr << "Diktat.txt: " << (e ? grundlage::system_error_text(e, unwritten) : std::string(unwritten))
              << '\n';
    return 1;
  }
  return text ? 0 : 1;
}

}  // namespace ortval::mikro
