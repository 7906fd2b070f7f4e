#pragma once
// The framed group of the editor's look: a pale card with a thin border around what its body draws.
#include <functional>

namespace ortval::look {

// The body inside a frame of 8 points padding left and right and 6 above and below, corners rounded by 6;
// framed groups may nest.
void framed_group(const std::function<void()>& body);

}  // namespace ortval::look
