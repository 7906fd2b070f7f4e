/*
 * Records speech from the default microphone as 16-bit samples and packs them into a WAV text in
 * memory. record_microphone polls the device through take_finished_buffer and feeds each new piece
 * to a QuietMeter, which ends the recording once speech was heard and silence followed. A full
 * buffer count or the eight-second deadline ends it otherwise.
 */
#include "ortval-plan/src/modell/mikro/aufnahme.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace ortval::mikro {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The codes arrive as negative errno values, hence the sign change: -EBUSY selects the EBUSY case.
std::string hint(int code) {
  switch (-code) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "Prüfe, ob ein Mikrofon angeschlossen und als Eingabe ausgewählt ist.";
    case EBUSY:
      return "Das Gerät ist bereits belegt. Schließe andere Aufnahmeprogramme.";
    case EINVAL:
      return "Das Mikrofon unterstützt die angeforderte Aufnahme mit 16 kHz und 16 Bit nicht.";
    default:
      return "Prüfe das Standardmikrofon und den Mikrofonzugriff.";
  }
}

// Low byte first, as WAV requires whatever the machine's own order: 0x1234 becomes 34 12.
void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

// Works on the mean absolute level of one piece. Three pieces of 140 or more are needed in total,
// not in a row, while the 14 below 65 must follow each other. A level from 65 to 139 breaks the
// quiet run without counting as loud. With full pieces of 1600 samples at 16 kHz, 14 of them last
// 1.4 seconds.
bool QuietMeter::feed(const std::int16_t* samples, std::size_t count) {
  long long sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += std::abs(static_cast<int>(samples[i]));
  const long long level = count ? sum / static_cast<long long>(count) : 0;
  quiet_run = level < 65 ? quiet_run + 1 : 0;
  if (level >= 140) ++loud_count;
  return loud_count >= 3 && quiet_run >= 14;
}

std::string describe_winmm_error(const plattform::audio::AudioError& e) {
  // The sound library's own description is English; the user reads the step, the code and the German hint.
  return "Diktat konnte nicht aufgenommen werden (" + e.step + ", ALSA " + std::to_string(e.code) + "). " +
         hint(e.code);
}

grundlage::Result<BufferTake> take_finished_buffer(plattform::audio::Capture& capture,
                                                   std::vector<std::int16_t>& samples) {
  auto period = capture.take_period("Aufnahmepuffer auslesen");
  if (!period) return grundlage::fail(describe_winmm_error(period.error()));
  if (!*period) return BufferTake::none_yet;
  // The inner min keeps the unsigned subtraction from wrapping; once max_samples is reached, n is
  // 0 and the period is taken but adds nothing.
  const std::size_t n =
      std::min({(*period)->size(), std::size_t{1600}, max_samples - std::min(max_samples, samples.size())});
  samples.insert(samples.end(), (*period)->begin(), (*period)->begin() + static_cast<std::ptrdiff_t>(n));
  return BufferTake::taken;
}

void close_microphone(plattform::audio::Capture capture) {
  (void)capture.stop("Aufnahme beenden");
}

grundlage::Result<std::vector<std::int16_t>> record_microphone() {
  auto fail = [](const plattform::audio::AudioError& e) { return grundlage::fail(describe_winmm_error(e)); };
  auto capture = plattform::audio::Capture::open_default("Mikrofon öffnen", "Aufnahmepuffer vorbereiten");
  if (!capture) return fail(capture.error());
  // Every ending from here on closes the device: the handle does it when it goes.
  if (auto ok = capture->start("Aufnahme starten"); !ok) return fail(ok.error());
  std::vector<std::int16_t> samples;
  samples.reserve(max_samples);
  const Clock::time_point deadline = Clock::now() + 8s;
  QuietMeter meter;
  for (std::size_t taken = 0; taken < buffer_count;) {
    if (Clock::now() >= deadline) {
      // What the device holds already belongs to the recording; then it stops.
      while (taken < buffer_count) {
        auto took = take_finished_buffer(*capture, samples);
        if (!took) return std::unexpected(took.error());
        if (*took == BufferTake::none_yet) break;
        ++taken;
      }
      if (auto ok = capture->stop("Aufnahme beenden"); !ok) return fail(ok.error());
      break;
    }
    // Remembered so that the meter judges only the samples this round adds.
    const std::size_t start = samples.size();
    auto took = take_finished_buffer(*capture, samples);
    if (!took) return std::unexpected(took.error());
    if (*took == BufferTake::none_yet) {
      // Sleeps no longer than the time left, so the deadline is not overslept by a full 25 ms.
      std::this_thread::sleep_for(std::min<Clock::duration>(25ms, deadline - Clock::now()));
      continue;
    }
    ++taken;
    if (meter.feed(samples.data() + start, samples.size() - start)) break;
  }
  close_microphone(std::move(*capture));
  // One sample of magnitude 12 or more is enough to pass; the cast to int keeps -32768 from
  // overflowing in abs.
  for (std::int16_t s : samples)
    if (std::abs(static_cast<int>(s)) >= 12) return samples;
  return grundlage::fail("Kein Mikrofonsignal. Prüfe das Eingabegerät und die Stummschaltung.");
}

std::string wav_bytes(const std::vector<std::int16_t>& samples) {
  // Two bytes per sample. One second has 16000 samples, so data is 32000, the RIFF size 32036 and
  // the whole text 32044 bytes with its 44-byte header.
  const auto data = static_cast<std::uint32_t>(2 * samples.size());
  std::string out = "RIFF";
  out.reserve(44 + data);
  put32(out, 36 + data);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, 16000);
  // Bytes per second, 16000 samples of 2 bytes; it must change with the rate and the sample width.
  put32(out, 32000);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, data);
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

grundlage::Result<std::string> record_dictation_audio() {
  auto samples = record_microphone();
  if (!samples) return std::unexpected(samples.error());
  return wav_bytes(*samples);
}

}  // namespace ortval::mikro
