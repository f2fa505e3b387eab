#pragma once

#include "core/app/CoreHooks.h"

class Screen;

// The core's and the shell's view of the notification center. It answers for a
// signed-in member only: a guest, or nobody signed in, gets the neutral answers and
// no center is made. Sign-out's cleanup never makes a center just to drop it.
class QXNotificationCenterHook final : public CoreHooks::NotificationCenter
{
public:
    [[nodiscard]] int checkNotificationCount() override;
    void hideNotificationBar() override;
    void refreshNotificationBar() override;
    void setIsMessageListDirty(bool dirty) override;
    void cleanup() override;

    /// Whether a member is signed in, for whom the center exists.
    [[nodiscard]] static bool isMemberSignedIn();
    /// Every screen: the bar is refreshed once a screen has appeared and hidden when
    /// one is about to go (never for a guest).
    static void screenAppearanceChanged(Screen* screen, bool appeared);
};
