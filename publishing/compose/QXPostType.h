#pragma once

#include "shell/compose/QXPostType.h"

#include <QList>

// A pane slot, its tab on the post bar and the index of its value (objectForPane()).
// The voice slot has no pane: its tab starts speech input.
enum QXPostPane : int {
    QXPostPaneEmoji = 0,
    QXPostPaneVoice = 1,
    QXPostPanePhoto = 2,
    QXPostPanePlace = 3,
    QXPostPaneShare = 4,
    QXPostPaneEvent = 5,
};
inline constexpr int kQXPostPaneCount = 6;
// No pane chosen yet.
inline constexpr int kQXPostPaneNone = -1;

// What setStatus() does to a tab.
enum QXPostTabStatus : int {
    QXPostTabEnable = 0, // enabled, marking unchanged
    QXPostTabUnmark = 1, // enabled and unmarked
    QXPostTabMark = 2, // enabled and marked (its pressed icon)
    QXPostTabHide = 3, // hidden; takes no room on the bar
    QXPostTabShow = 4,
};

namespace QXPostTypes {

/// The panes whose tabs `type` hides.
[[nodiscard]] QList<QXPostPane> hiddenPanes(int type);
/// Whether `type` shows the tab of `pane`.
[[nodiscard]] bool showsPane(int type, QXPostPane pane);
/// The pane a screen of `type` opens with.
[[nodiscard]] QXPostPane firstPane(int type);
/// The post-bar style of `pane`'s tab ("postEmojiTab:" ...), also the pane's title.
[[nodiscard]] QString tabStyle(QXPostPane pane);

} // namespace QXPostTypes
