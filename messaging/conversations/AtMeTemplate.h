#pragma once

#include "content/rows/QXNotifyTableViewItem.h"
#include "core/model/QXNotify.h"
#include "shell/list/QXRowTemplate.h"

// The rows of the @me list, one file per kind of notice (AtMe0 ... AtMe26). The
// notice's type picks the file and the row's link; a type without a row or a notice
// without a sender gives no item. A notice without its subject keeps its row: the
// subject's text empty (or "该信息已被删除" where the row says so), and no link.
//
//   AtMe1  friendship accepted:      {senderId} {senderNickname}
//   AtMe8  comment on a photo:       {senderId} {senderNickname} {commentBody} {imageUrl}
//   AtMe9, AtMe10 comment on a feeling / an event:
//                                    {senderId} {senderNickname} {commentBody} {entityBody}
//   AtMe14, AtMe18, AtMe23, AtMe24 event invitation, event notices, wall post:
//                                    {senderId} {senderNickname} {entityBody}
//   AtMe17, AtMe22 reply (photo, feeling, event; wall):
//                                    {senderId} {senderNickname} {commentBody} {replyBody}
//   AtMe19 event notice with a comment:
//                                    {senderId} {senderNickname} {entityBody} {commentBody}
//   AtMe25 comment on a wall post:   {senderId} {senderNickname} {commentBody} {entityBody}
//
// The other files carry only the sender and are kept with the family for kinds the
// server may send later; nothing picks them today. Every file must be present.
class AtMeTemplate final : public QXRowTemplate
{
public:
    static inline const QString kBaseName = QStringLiteral("AtMe");
    static constexpr int kFileCount = 27;
    /// Shown in place of a reply or a subject that is gone.
    static inline const QString kDeletedText = QStringLiteral("该信息已被删除");

    /// The one instance, loaded on first use.
    [[nodiscard]] static AtMeTemplate* sharedTemplate();

    /// The file index `type` is shown with; -1 for a type without a row.
    [[nodiscard]] static int fileForType(int type);

    /// The row of `notify`; null for a type without a row, a notice without a sender,
    /// or a file that did not load.
    [[nodiscard]] QXNotifyTableViewItemPtr itemForObject(const QXNotifyPtr& notify) const;

private:
    AtMeTemplate();
};
