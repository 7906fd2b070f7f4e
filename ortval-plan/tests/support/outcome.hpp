#pragma once
// The outcome of a checked operation as one text: "ok" or its message.
#include <string>

#include "Grundlage/messages/message.hpp"

namespace ortval::fixtures {

template <class T>
std::string message(const grundlage::Result<T>& r) {
  return r ? std::string("ok") : r.error().text;
}

}  // namespace ortval::fixtures
