#include "Plattform/audio/audio.hpp"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace plattform::audio {

struct Capture::Device {
  snd_pcm_t* pcm = nullptr;
  ~Device() {
    if (pcm) snd_pcm_close(pcm);
  }
};

namespace {

AudioError error(const std::string& step, int code) {
  return {step, code, snd_strerror(code)};
}

}  // namespace

Capture::Capture(Capture&&) noexcept = default;
Capture& Capture::operator=(Capture&&) noexcept = default;
Capture::~Capture() = default;

std::expected<Capture, AudioError> Capture::open_default(const std::string& open_step,
                                                         const std::string& setup_step) {
  Capture c;
  c.device_ = std::make_unique<Device>();
  if (int r = snd_pcm_open(&c.device_->pcm, "default", SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK); r < 0) {
    c.device_->pcm = nullptr;
    return std::unexpected(error(open_step, r));
  }
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  snd_pcm_t* pcm = c.device_->pcm;
  unsigned rate = sample_rate;
  snd_pcm_uframes_t period = period_samples;
  snd_pcm_uframes_t buffer = period_samples * 80;
  int r = snd_pcm_hw_params_any(pcm, hw);
  if (r >= 0) r = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (r >= 0) r = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
  if (r >= 0) r = snd_pcm_hw_params_set_channels(pcm, hw, 1);
  if (r >= 0) r = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr);
  if (r >= 0 && rate != sample_rate) r = -EINVAL;
  if (r >= 0) r = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr);
  if (r >= 0) r = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
  if (r >= 0) r = snd_pcm_hw_params(pcm, hw);
  if (r >= 0) r = snd_pcm_prepare(pcm);
  if (r < 0) return std::unexpected(error(setup_step, r));
  return c;
}

std::expected<void, AudioError> Capture::start(const std::string& step) {
  if (int r = snd_pcm_start(device_->pcm); r < 0) return std::unexpected(error(step, r));
  return {};
}

std::expected<std::optional<std::vector<std::int16_t>>, AudioError> Capture::take_period(
    const std::string& step) {
  snd_pcm_sframes_t ready = snd_pcm_avail_update(device_->pcm);
  if (ready == -EPIPE) {
    // An overrun loses what the device could not hold; the recording goes on.
    if (int r = snd_pcm_recover(device_->pcm, static_cast<int>(ready), 1); r < 0)
      return std::unexpected(error(step, r));
    if (int r = snd_pcm_start(device_->pcm); r < 0 && r != -EBADFD) return std::unexpected(error(step, r));
    return std::optional<std::vector<std::int16_t>>{};
  }
  if (ready < 0) return std::unexpected(error(step, static_cast<int>(ready)));
  if (static_cast<snd_pcm_uframes_t>(ready) < period_samples)
    return std::optional<std::vector<std::int16_t>>{};
  std::vector<std::int16_t> samples(period_samples);
  snd_pcm_sframes_t n = snd_pcm_readi(device_->pcm, samples.data(), period_samples);
  if (n == -EAGAIN) return std::optional<std::vector<std::int16_t>>{};
  if (n < 0) return std::unexpected(error(step, static_cast<int>(n)));
  samples.resize(static_cast<std::size_t>(n));
  return std::optional<std::vector<std::int16_t>>{std::move(samples)};
}

std::expected<void, AudioError> Capture::stop(const std::string& step) {
  if (int r = snd_pcm_drop(device_->pcm); r < 0) return std::unexpected(error(step, r));
  return {};
}

}  // namespace plattform::audio
