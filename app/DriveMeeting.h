#pragma once

// Two apps driven at once (a chat between two members) meet through a folder both
// can see, DUV_DRIVE_MEETING: "tell NAME" leaves a note there and "hear NAME [MS]"
// waits until the other app's note is there. One script then waits on what the other
// one has done (opened the chat, received the answer) instead of on the clock.
namespace DriveMeeting {

constexpr int kDefaultHearMs = 30000;

void installCommands();

} // namespace DriveMeeting
