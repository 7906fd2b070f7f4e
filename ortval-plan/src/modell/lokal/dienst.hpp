#pragma once
// The local model service: an already running one named by ORTVAL_LLM_PORT, or llama-server started as a
// child on a free loopback port and waited for until the child itself listens on that port and its health
// check answers. Holders share one service; the last release ends the server.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/messages/message.hpp"
#include "Plattform/prozess/prozess.hpp"

namespace ortval::lokal {

using Clock = std::chrono::steady_clock;

// The monotonic clock of the health wait; tests advance it themselves.
struct WaitClock {
  std::function<Clock::time_point()> now;
  std::function<void(Clock::duration)> sleep;
};
WaitClock system_wait_clock();

class LocalModelService {
 public:
  LocalModelService() = default;
  explicit LocalModelService(std::uint16_t port) : port(port) {}
  LocalModelService(LocalModelService&&) noexcept = default;
  LocalModelService& operator=(LocalModelService&&) noexcept = default;
  LocalModelService(const LocalModelService&) = delete;
  LocalModelService& operator=(const LocalModelService&) = delete;
  ~LocalModelService();

  // The started llama-server, in a process group of its own that ends with the program; none for an
  // external service.
  std::optional<plattform::prozess::Child> server;
  std::uint16_t port{};
  // Whether this program started the server (it may have ended since and a new start failed).
  bool started{};
  // Holders on several threads confirm and restart the server in place; port and server change under it.
  std::unique_ptr<std::mutex> guard = std::make_unique<std::mutex>();
};
using SharedLocalModelService = std::shared_ptr<LocalModelService>;

struct LocalModelEndpoint {
  std::uint16_t port{};
  std::string model;  // empty: ask the service for its model list first
  friend bool operator==(const LocalModelEndpoint&, const LocalModelEndpoint&) = default;
};

inline constexpr std::string_view local_model_alias = "ortval-local";
inline constexpr auto health_wait = std::chrono::seconds(110);

// ORTVAL_LLM_PORT as given: decimal 1 … 65535, one leading "+" allowed, nothing trimmed.
grundlage::Result<std::uint16_t> parse_local_port(std::string_view text);

grundlage::Result<LocalModelService> start_local_model_service();
grundlage::Result<LocalModelService> start_local_model_service(const WaitClock& clock);

LocalModelEndpoint local_model_name(const LocalModelService& service);

// Before each exchange: a server this program started that has ended, or whose port its process group no
// longer holds alone (another program may answer there), is ended and started again in place, so every
// holder goes on with the new one; the reason and the start's message when that fails. An external service
// is taken as it is.
grundlage::Result<void> confirm_local_model_service(LocalModelService& service);

// Starts the service when the caller holds none, else confirms the held one; the caller keeps it.
grundlage::Result<void> start_local_model_if_needed(SharedLocalModelService& service);

// The endpoint's model, else the first one the service lists; `missing` when it lists none.
grundlage::Result<std::string> endpoint_model(const LocalModelEndpoint& endpoint,
                                              std::chrono::steady_clock::time_point deadline,
                                              std::string_view missing);

struct LocalModelFiles {
  std::string server, model;
  friend bool operator==(const LocalModelFiles&, const LocalModelFiles&) = default;
};
// The environment's paths unchanged, else the runtime folder's defaults.
LocalModelFiles resolve_local_model_paths(const std::string& runtime_folder);
// Searches the suite folder from the executable's folder upwards; never fails, the paths need not exist.
LocalModelFiles locate_local_model_files();

// Kills and reaps the server of a service its last holder lets go; an external service is left alone.
void release_local_model_service(LocalModelService& service);

// The 18 arguments after the server executable.
std::vector<std::string> server_arguments(std::uint16_t port, const std::string& model_file);

}  // namespace ortval::lokal
