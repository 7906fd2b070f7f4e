/*
 * Answers HTTPS requests on port 443 of a given address through a handler supplied by the test.
 * Starting it creates a key and a self-signed certificate with the openssl command, binds the
 * socket, loads both files into a TLS context and only then launches one thread. That thread takes
 * one connection at a time, reads a single request, calls the handler and closes after the reply.
 * The handler therefore runs outside the caller's thread, and state shared with it needs a lock.
 * Destruction stops and joins the thread before the socket and the context are released.
 */
#include "ortval-plan/tests/support/https_standin.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace ortval::testing {

// The caller owns the returned object and must delete it; each failure releases what was opened so
// far and gives nullopt.
std::optional<HttpsStandin*> HttpsStandin::start(const std::string& folder, const std::string& address,
                                                 HttpsHandler handler) {
  const std::string ca = folder + "/ca.pem", key = folder + "/key.pem";
  // Clients that connect by IP address check it against subjectAltName, not the CN; -nodes leaves
  // the key without a passphrase, so it loads unattended.
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + ca +
                              "' -days 1 -subj /CN=ortval-test -addext subjectAltName=IP:" + address +
                              " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  // Close-on-exec keeps started programs, such as a browser script, from inheriting the socket and
  // holding the port.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(443);
  ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_file(ctx, ca.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    // Also right when the context could not be made, as SSL_CTX_free ignores null.
    SSL_CTX_free(ctx);
    ::close(fd);
    return std::nullopt;
  }
  auto* s = new HttpsStandin();
  s->address_ = address;
  s->ca_ = ca;
  s->key_ = key;
  s->handler_ = std::move(handler);
  s->listener_ = fd;
  s->ctx_ = ctx;
  // Last, because serve reads the fields set above.
  s->thread_ = std::thread([s] { s->serve(); });
  return s;
}

HttpsStandin::~HttpsStandin() {
  stop_ = true;
  // The thread uses the listener and the context until it ends; when idle it sees stop_ within
  // about 50 ms.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void HttpsStandin::serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int conn = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) continue;
    // A silent client would otherwise block the only thread; each read waits 5 seconds at most.
    timeval limit{5, 0};
    ::setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, conn);
    if (SSL_accept(ssl) == 1) {
      std::string data;
      char buf[16384];
      std::size_t head_end = std::string::npos, length = 0;
      for (;;) {
        // Complete once the head, the 4 bytes of the blank line and the body are there: a head of
        // 100 bytes with Content-Length 20 needs 124. Without that header the body counts as
        // empty.
        if (head_end != std::string::npos && data.size() >= head_end + 4 + length) break;
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos) {
          std::string lower = data.substr(0, head_end);
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          if (auto at = lower.find("content-length:"); at != std::string::npos)
            length = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
        }
      }
      if (head_end != std::string::npos) {
        HttpsRequest request;
        const std::string head = data.substr(0, head_end);
        std::size_t line_end = head.find("\r\n");
        const std::string first = head.substr(0, line_end);
        request.method = first.substr(0, first.find(' '));
        request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
        while (line_end != std::string::npos && line_end < head.size()) {
          const std::size_t next = head.find("\r\n", line_end + 2);
          const std::string line =
              head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
          if (auto colon = line.find(':'); colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Header names ignore case, so handlers look them up in lower case.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            request.headers[name] = value;
          }
          line_end = next;
        }
        request.body = data.substr(head_end + 4);
        const HttpsReply reply = handler_(request);
        std::string out =
            "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: " + reply.content_type +
            "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
        out += "\r\n" + reply.body;
        SSL_write(ssl, out.data(), static_cast<int>(out.size()));
        SSL_shutdown(ssl);
      }
    }
    // SSL_free leaves a socket given by SSL_set_fd open, hence the separate close.
    SSL_free(ssl);
    ::close(conn);
  }
}

}  // namespace ortval::testing
