#pragma once
// An HTTPS server of the tests on a loopback address, port 443, with a certificate made by `openssl` at test
// time: each connection carries one request, answered by the test's handler and closed.
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace ortval::testing {

struct HttpsRequest {
  std::string method, target, body;
  std::map<std::string, std::string> headers;  // names in lower case
};
struct HttpsReply {
  int status = 200;
  std::string content_type = "application/json", body;
  std::map<std::string, std::string> headers{};
};
using HttpsHandler = std::function<HttpsReply(const HttpsRequest&)>;

class HttpsStandin {
 public:
  // `folder` receives the certificate files; nothing when the address cannot be bound (port 443 needs the
  // right to bind it) or the certificate cannot be made.
  static std::optional<HttpsStandin*> start(const std::string& folder, const std::string& address,
                                            HttpsHandler handler);
  ~HttpsStandin();
  std::string base() const { return "https://" + address_; }
  std::string ca_file() const { return ca_; }

 private:
  HttpsStandin() = default;
  void serve();
  std::string address_, ca_, key_;
  HttpsHandler handler_;
  int listener_ = -1;
  void* ctx_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace ortval::testing
