#pragma once
// The release panel of an order for the outside chat-model account: what exactly is sent, to which model
// under which account, the quota notice and one send per click. The link page and the opening dialog
// both show it over their own release slot and request.
#include <functional>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/massauftrag.hpp"

namespace ortval::stuecke {

// A collapsible section under the title whose body is one muted text.
void show_collapsible_text(const char* title, const std::string& body);

// Each frame while the slot holds a release: the release is checked against the host's current request and
// the account first. A returned message means it no longer fits or `send` ("Einmal senden") failed; the
// host shows it and ends the release.
std::optional<std::string> show_outside_model_check(const konto::ReleaseState& slot,
                                                    const konto::AccountState& account,
                                                    const grundlage::Result<lokal::AccountOrder>& request,
                                                    const std::function<grundlage::Result<void>()>& send);

}  // namespace ortval::stuecke