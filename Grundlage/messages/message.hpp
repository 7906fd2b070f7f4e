#pragma once
// The user-message result type: every failure travels as one or two whole German sentences.
#include <expected>
#include <string>
#include <utility>

namespace grundlage {

struct Message {
  std::string text;
  friend bool operator==(const Message&, const Message&) = default;
};

template <class T>
using Result = std::expected<T, Message>;

inline std::unexpected<Message> fail(std::string text) {
  return std::unexpected(Message{std::move(text)});
}

}  // namespace grundlage
