#pragma once
// The check of a room's data as the user enters it.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/raeume/room_book.hpp"

namespace ortval::raeume {

// Texts without outer white space or control characters within their limits, a number, a target from 0 to
// 100,000,000 m² and a height reference within ±1000 m.
grundlage::Result<void> validate_room_info(const Info& info);

}  // namespace ortval::raeume
