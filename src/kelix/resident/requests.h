#pragma once
// The resident's answers to the channel's requests.
#include "kelix/resident/resident_state.h"
#include "kelix/resident/texts.h"
#include "platform/resident/messages.h"

namespace kelix {

// The answer to `m` from `client`; hello is answered by the loop, which
// passes the segment with it.
platform::resident::Message answer_request(ResidentState& s, Client& client, const platform::resident::Message& m);
// The host-active and capture-status words of the segment after a change.
void publish_words(ResidentState& s);
// What `kelix status` shows.
std::string status_text(const ResidentState& s);

}  // namespace kelix
