#pragma once

// What the conversation and @me lists ask of the notification center: the @me count,
// the conversation list's dirty flag and the message switch screen's tab badges.
namespace MessageCounts {

[[nodiscard]] int atMeCount();
/// The @me count becomes 0; the bar and the badges follow.
void cleanAtMeCount();
[[nodiscard]] bool isMessageListDirty();
void setIsMessageListDirty(bool dirty);
/// The tab badges of the message switch screen, when it exists.
void updateMessageControllerBadge();

} // namespace MessageCounts
