#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/table/TableItem.h"

#include <QString>
#include <memory>

// The text of a medium on its detail screen. `hasBackground`: the medium has no picture,
// so the text stands in a frame of its own. `targetUser`: for a wall post, the owner of
// the wall it was written on.
class MediaDetailContentBodyItem final : public TableItem
{
public:
    MediaDetailContentBodyItem() = default;

    [[nodiscard]] const QString& body() const { return m_body; }
    void setBody(const QString& body) { m_body = body; }
    [[nodiscard]] bool hasBackground() const { return m_hasBackground; }
    void setHasBackground(bool hasBackground) { m_hasBackground = hasBackground; }
    [[nodiscard]] const QXUserPtr& targetUser() const { return m_targetUser; }
    void setTargetUser(const QXUserPtr& user) { m_targetUser = user; }
    /// A wall post's text: it names the wall's owner above it.
    [[nodiscard]] bool isWallPost() const { return m_targetUser && m_targetUser->id() > 0; }

private:
    QString m_body;
    bool m_hasBackground = false;
    QXUserPtr m_targetUser;
};

using MediaDetailContentBodyItemPtr = std::shared_ptr<MediaDetailContentBodyItem>;
