#pragma once

#include "content/rows/QXEntityTableViewItem.h"
#include "core/model/QXActivity.h"
#include "shell/list/QXRowTemplate.h"

// The rows of event lists: who started it, what it is, its picture when it has one,
// when ("已结束" once over) and where; a row opens the event.
//
//   Activity0 (no picture): {creatorId} {creatorNickname} {body} {timeSpan} {place}
//   Activity1 (picture):    {creatorId} {creatorNickname} {body} {imageUrl} {timeSpan} {place}
class ActivityTemplate final : public QXRowTemplate
{
public:
    static inline const QString kBaseName = QStringLiteral("Activity");
    static constexpr int kWithoutImage = 0;
    static constexpr int kWithImage = 1;

    /// The one instance, loaded on first use.
    [[nodiscard]] static ActivityTemplate* sharedTemplate();

    /// The row of `activity`; null without an event. Without its creator, or when the
    /// file did not load, the row shows the event's text alone.
    [[nodiscard]] QXEntityTableViewItemPtr itemForObject(const QXActivityPtr& activity) const;

private:
    ActivityTemplate();
};
