#pragma once

#include "content/rows/QXEntityTableViewItem.h"
#include "core/model/QXMedia.h"
#include "shell/list/QXRowTemplate.h"

// The rows of a member's feelings: who and what they wrote; a row opens the feeling.
//
//   Feeling: {creatorId} {creatorNickname} {body}
class FeelingTemplate final : public QXRowTemplate
{
public:
    static inline const QString kName = QStringLiteral("Feeling");

    /// The one instance, loaded on first use.
    [[nodiscard]] static FeelingTemplate* sharedTemplate();

    /// The row of `feeling`; null without a feeling. Without its creator, or when the
    /// file did not load, the row shows the text alone.
    [[nodiscard]] QXEntityTableViewItemPtr itemForObject(const QXMediaPtr& feeling) const;

private:
    FeelingTemplate();
};
