#pragma once

#include "core/model/QXMedia.h"
#include "people/wall/QXLeaveWordTableViewItem.h"
#include "shell/list/QXRowTemplate.h"

// The rows of a profile's wall. A post the signed-in member wrote reads from
// LeaveWord0 (its body alone); another writer's from LeaveWord1 (the writer's name,
// a link to the writer's profile, then the body).
//
//   LeaveWord0: {body}
//   LeaveWord1: {creatorId} {creatorNickname} {body}
class LeaveWordTemplate final : public QXRowTemplate
{
public:
    static inline const QString kBaseName = QStringLiteral("LeaveWord");
    static constexpr int kOwnPost = 0;
    static constexpr int kOtherPost = 1;

    /// The one instance, loaded on first use.
    [[nodiscard]] static LeaveWordTemplate* sharedTemplate();

    /// The row of wall post `post`, linking to the post in full; null without a post.
    /// A template that did not load gives the body as plain text.
    [[nodiscard]] std::shared_ptr<QXLeaveWordTableViewItem> itemForObject(
        const std::shared_ptr<QXMedia>& post) const;

private:
    LeaveWordTemplate();
};
