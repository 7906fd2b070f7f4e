#pragma once
// The one HTTP/1.1 client of the local model service: one connection, one request, one answer read under
// fixed limits, its body parsed as JSON. No TLS, proxy, redirect, compression or reuse.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/netz/netz.hpp"

namespace ortval::lokal {

inline constexpr std::size_t max_answer_line = 8192;
inline constexpr std::size_t max_answer_head = 32768;
inline constexpr std::size_t max_chunk_framing = 131072;
inline constexpr std::size_t max_answer_body = 1048576;

// POST /v1/chat/completions with the body's compact text, or GET /v1/models without one; the answer body
// as JSON or one German sentence. `deadline` bounds the whole exchange.
grundlage::Result<grundlage::json::Value> post_local_chat(std::uint16_t port,
                                                          const std::optional<grundlage::json::Value>& body,
                                                          std::chrono::steady_clock::time_point deadline);

// The request text as sent.
std::string local_request_text(std::uint16_t port, const std::optional<grundlage::json::Value>& body);

std::string describe_local_io_error(const plattform::netz::IoError& error);

// Where answer bytes come from: the socket under the deadline, or a buffer for tests and the fuzzer.
using ReadBytes = std::function<plattform::netz::IoResult<std::size_t>(char*, std::size_t)>;

// Reads and checks one whole answer (status, headers, body) and parses its body.
grundlage::Result<grundlage::json::Value> read_local_answer(const ReadBytes& read);

// Reading answers: the member of an object (nothing for another value or a missing key), the first
// element under "choices", and choices[0].message.content when it is a text.
const grundlage::json::Value* json_member(const grundlage::json::Value* value, std::string_view key);
const grundlage::json::Value* first_choice(const grundlage::json::Value& answer);
const std::string* answer_content(const grundlage::json::Value& answer);

// The model list's first entry's "id" when it is a text; nothing when there is none.
grundlage::Result<std::optional<std::string>> first_listed_model(
    std::uint16_t port, std::chrono::steady_clock::time_point deadline);

}  // namespace ortval::lokal
