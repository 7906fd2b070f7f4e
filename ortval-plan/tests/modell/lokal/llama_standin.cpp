// A model-server stand-in started in place of llama-server: it checks its command line, binds the given
// loopback port and answers /health (503 for the first STANDIN_UNHEALTHY requests, then 200), /v1/models
// and /v1/chat/completions from recorded answers.
//   STANDIN_EXIT=<code>        exit at once with that code
//   STANDIN_UNHEALTHY=<n>      health answers 503 that many times first (default 1)
//   STANDIN_HEALTH=<line>      the status line of a healthy answer (default "HTTP/1.1 200 OK")
//   STANDIN_ANSWERS=<file>     message contents, one per chat request, separated by a line "===="; a
//                              content beginning with "!length\n" is sent with finish_reason "length"
//   STANDIN_MODELS=<json>      the /v1/models answer
//   STANDIN_CHUNKED=1          bodies sent chunked
//   STANDIN_LOG=<file>         every request body appended, one per line
//   STANDIN_DELAY_MS=<n>       each chat answer sent only after that many milliseconds
//   STANDIN_FORKED=group       a forked process takes the port and answers, this one waits (as a wrapper)
//   STANDIN_FORKED=session     the same from a session of its own: a program outside the started server
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Plattform/netz/netz.hpp"

namespace {

namespace json = grundlage::json;
using namespace std::chrono_literals;

std::string env(const char* name, const char* fallback = "") {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

bool arguments_fit(int argc, char** argv, std::uint16_t& port) {
  const std::vector<std::string> fixed{"--offline",
                                       "--host",
                                       "127.0.0.1",
                                       "--port",
                                       "",
                                       "-t",
                                       "4",
                                       "-np",
                                       "1",
                                       "-c",
                                       "8192",
                                       "--reasoning",
                                       "off",
                                       "--no-warmup",
                                       "--alias",
                                       "ortval-local",
                                       "-m"};
  if (argc != 19) return false;
  for (std::size_t i = 0; i < fixed.size(); ++i)
    if (i != 4 && argv[i + 1] != fixed[i]) return false;
  port = static_cast<std::uint16_t>(std::atoi(argv[5]));
  return port != 0 && std::string(argv[18]).size() > 0;
}

std::vector<std::string> answers() {
  std::vector<std::string> out;
  std::string file = env("STANDIN_ANSWERS");
  if (file.empty()) return out;
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string all = ss.str(), sep = "\n====\n";
  std::size_t start = 0;
  for (;;) {
    std::size_t at = all.find(sep, start);
    out.push_back(all.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + sep.size();
  }
  return out;
}

std::string respond(const std::string& status, const std::string& body) {
  if (env("STANDIN_CHUNKED") == "1") {
    std::string out = status + "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t i = 0; i < body.size(); i += 1000) {
      std::string part = body.substr(i, 1000);
      char size[16];
      std::snprintf(size, sizeof size, "%zx", part.size());
      out += std::string(size) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
  }
  return status + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 0;
  if (!arguments_fit(argc, argv, port)) return 64;
  if (std::string code = env("STANDIN_EXIT"); !code.empty()) return std::atoi(code.c_str());
  if (const std::string forked = env("STANDIN_FORKED"); !forked.empty()) {
    const pid_t parent = ::getpid();
    if (::fork() > 0)
      for (;;) ::pause();  // ended with its process group
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) return 0;
    // A process of a session of its own stands for a program that is no part of the started server.
    if (forked == "session") ::setsid();
  }
  auto listener = plattform::netz::Listener::open(port);
  if (!listener) return 65;
  // Its answered connections then leave no TIME_WAIT that keeps a test from taking the port once it ended.
  const int reuse = 1;
  ::setsockopt(listener->fd(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  long unhealthy = std::atol(env("STANDIN_UNHEALTHY", "1").c_str());
  const std::vector<std::string> recorded = answers();
  std::size_t next_answer = 0;
  for (;;) {
    auto peer = listener->accept(3600s);
    if (!peer) continue;
    (void)peer->set_read_timeout(5s);
    std::string request;
    char buf[8192];
    std::size_t head_end = std::string::npos;
    while (head_end == std::string::npos) {
      auto n = peer->read_some(buf, sizeof buf);
      if (!n || *n == 0) break;
      request.append(buf, *n);
      head_end = request.find("\r\n\r\n");
    }
    if (head_end == std::string::npos) continue;
    std::size_t length = 0;
    if (std::size_t at = request.find("Content-Length: "); at != std::string::npos && at < head_end)
      length = std::strtoul(request.c_str() + at + 16, nullptr, 10);
    while (request.size() < head_end + 4 + length) {
      auto n = peer->read_some(buf, sizeof buf);
      if (!n || *n == 0) break;
      request.append(buf, *n);
    }
    const std::string body = request.substr(head_end + 4);
    std::string answer;
    if (request.starts_with("GET /health ")) {
      answer = unhealthy-- > 0 ? respond("HTTP/1.1 503 Service Unavailable", "{\"error\":\"loading\"}")
                               : respond(env("STANDIN_HEALTH", "HTTP/1.1 200 OK"), "{\"status\":\"ok\"}");
    } else if (request.starts_with("GET /v1/models ")) {
      answer = respond("HTTP/1.1 200 OK", env("STANDIN_MODELS", "{\"data\":[{\"id\":\"ortval-local\"}]}"));
    } else if (request.starts_with("POST /v1/chat/completions ")) {
      if (std::string log = env("STANDIN_LOG"); !log.empty())
        std::ofstream(log, std::ios::app) << body << "\n";
      if (long delay = std::atol(env("STANDIN_DELAY_MS", "0").c_str()); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      std::string content =
          next_answer < recorded.size() ? recorded[next_answer++] : "{\"frage\":\"Wie bitte?\"}";
      std::string finish = "stop";
      if (content.starts_with("!length\n")) {
        finish = "length";
        content = content.substr(8);
      }
      json::Object message{{"role", "assistant"}, {"content", content}};
      json::Object choice{{"index", 0}, {"message", message}, {"finish_reason", finish}};
      json::Object reply{{"choices", json::Array{choice}}, {"model", "ortval-local"}};
      answer = respond("HTTP/1.1 200 OK", json::write(json::Value(reply)));
    } else {
      answer = respond("HTTP/1.1 404 Not Found", "{}");
    }
    (void)peer->write_all(answer);
  }
}
