#pragma once
// One order to the account's model: the responses request, sent streamed, and the reading of its
// server-sent events. An answer counts only when the stream ends in a completed response whose text agrees
// with the streamed text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::konto {

inline constexpr std::size_t max_stream_body = 8388608;
inline constexpr std::size_t max_event_data = 2000000;
inline constexpr std::size_t max_answer_text = 256000;
inline constexpr std::string_view unconfirmed_text =
    "Keine vollständig bestätigte Antwort. Der Plan bleibt unverändert.";

// The event-stream reader, fed the body as it arrives.
class ResponseStream {
 public:
  explicit ResponseStream(grundlage::CancelFlag cancel = nullptr) : cancel_(std::move(cancel)) {}
  // The outcome once one is reached; nothing while the stream goes on.
  std::optional<grundlage::Result<std::string>> feed(std::string_view bytes);
  // The end of the body.
  grundlage::Result<std::string> finish();

 private:
  std::optional<grundlage::Result<std::string>> line(std::string_view text);
  std::optional<grundlage::Result<std::string>> dispatch();
  std::optional<grundlage::Result<std::string>> completed(const grundlage::json::Value& event);
  grundlage::CancelFlag cancel_;
  std::string pending_, data_, streamed_;
  std::size_t total_ = 0;
  std::optional<grundlage::Result<std::string>> outcome_;
};

grundlage::json::Value build_response_request(std::string_view model, std::string_view instructions,
                                              std::string_view order);
grundlage::Result<std::string> stream_account_response(const std::string& access_token,
                                                       const grundlage::json::Value& body,
                                                       const grundlage::CancelFlag& cancel);
grundlage::Result<std::string> send_text_request(const std::string& access_token, std::string_view model,
                                                 std::string_view instructions, std::string_view order,
                                                 const grundlage::CancelFlag& cancel);
grundlage::Result<std::string> send_image_request(const std::string& access_token, std::string_view model,
                                                  std::string_view instructions, std::string_view order,
                                                  std::string_view png, const grundlage::CancelFlag& cancel);

// Standard base64 with padding (RFC 4648 section 4).
std::string base64_encode(std::string_view bytes);

}  // namespace ortval::konto
