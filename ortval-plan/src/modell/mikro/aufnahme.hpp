#pragma once
// One dictated utterance from the default microphone: at most 8 s in 80 periods of 100 ms, ending early
// once speech was heard and then 1.4 s of quiet followed; returned as WAV bytes for the speech child.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/audio/audio.hpp"

namespace ortval::mikro {

inline constexpr std::size_t max_samples = 128000;
inline constexpr std::size_t buffer_count = 80;

// The stop rule over the levels of finished buffers.
struct QuietMeter {
  unsigned quiet_run = 0, loud_count = 0;
  // Feeds one buffer; true when speech was heard and quiet has lasted 14 buffers since.
  bool feed(const std::int16_t* samples, std::size_t count);
};

// The message of a failed capture call; the name keeps that of the Windows audio input this layer stands in
// for.
std::string describe_winmm_error(const plattform::audio::AudioError& error);

enum class BufferTake { taken, none_yet };
// The oldest finished buffer appended to `samples` (never beyond `max_samples`), none yet, or the message
// of the step "Aufnahmepuffer auslesen".
grundlage::Result<BufferTake> take_finished_buffer(plattform::audio::Capture& capture,
                                                   std::vector<std::int16_t>& samples);
// Stops and closes the device; what fails here is of no use to anyone and ignored.
void close_microphone(plattform::audio::Capture capture);

grundlage::Result<std::vector<std::int16_t>> record_microphone();
grundlage::Result<std::string> record_dictation_audio();

// 44-byte header of 16-bit mono PCM at 16 kHz, then the samples.
std::string wav_bytes(const std::vector<std::int16_t>& samples);

}  // namespace ortval::mikro
