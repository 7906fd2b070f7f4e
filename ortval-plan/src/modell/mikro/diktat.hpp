#pragma once
// Dictation without network access: the recorded WAV goes to a Python child that transcribes it with the
// faster-whisper package and a local Whisper model, in German or Italian, and writes the text back.
#include <string>

#include "Grundlage/messages/message.hpp"

namespace ortval::mikro {

struct WhisperRuntime {
  std::string python, speech_folder, model_folder;
};

grundlage::Result<WhisperRuntime> locate_whisper_python();

// Takes the WAV bytes over; blocks up to 60 s plus one poll.
grundlage::Result<std::string> run_dictation_transcriber(std::string wav, bool italian = false);

// Records, then transcribes; a missing runtime is reported before the microphone opens.
grundlage::Result<std::string> dictate_text(bool italian = false);

// The outcome as the self-test files it: Ok("…") or Err("…"), quotes, backslashes and control
// characters escaped.
std::string dictation_outcome_text(const grundlage::Result<std::string>& outcome);

// The self-test: "Test/Teststimme.wav" below the base folder, German, the outcome into "Test/Diktat.txt";
// exit code 1 for a message or a file that cannot be written.
int run_dictation_selftest();

}  // namespace ortval::mikro
