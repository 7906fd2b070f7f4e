#pragma once
// Capture from the default input device: 16-bit signed mono at 16 kHz in periods of 100 ms, polled without
// waiting. A failed step names itself and carries the system's error code and text.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plattform::audio {

struct AudioError {
  std::string step;  // the caller's step name
  int code{};        // negative errno as the sound library gives it
  std::string text;  // the library's description
};

inline constexpr unsigned sample_rate = 16000;
inline constexpr unsigned period_samples = 1600;

class Capture {
 public:
  // Opens and prepares "default"; the steps are named by the caller's texts for opening and preparing.
  static std::expected<Capture, AudioError> open_default(const std::string& open_step,
                                                         const std::string& setup_step);
  Capture(Capture&&) noexcept;
  Capture& operator=(Capture&&) noexcept;
  ~Capture();

  std::expected<void, AudioError> start(const std::string& step);
  // One whole period when one is ready, nothing when none is yet.
  std::expected<std::optional<std::vector<std::int16_t>>, AudioError> take_period(const std::string& step);
  // Drops what is pending; the device stays open until the handle goes.
  std::expected<void, AudioError> stop(const std::string& step);

 private:
  Capture() = default;
  struct Device;
  std::unique_ptr<Device> device_;
};

}  // namespace plattform::audio
