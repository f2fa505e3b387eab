#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/table/TableItem.h"

#include <memory>

// One row of a profile's block: the user it shows and which row it is. `isModified`
// is the user's flag as it stood when the sections were built (a new load marks the
// user modified); the tiles row clears both once it has rebuilt its strip.
class ProfileUserCellItem final : public TableItem
{
public:
    enum Type { kHeader = 1, kRelationButtons = 2, kDetails = 3, kTiles = 4 };

    ProfileUserCellItem(QXUserPtr user, int type, bool isModified);
    ~ProfileUserCellItem() override;

    [[nodiscard]] static std::shared_ptr<ProfileUserCellItem> itemWithUser(
        QXUserPtr user, int type, bool isModified);
    /// The item of `object` when it is a profile row, else null.
    [[nodiscard]] static ProfileUserCellItem* of(const TableItemPtr& object);

    /// Whether `user` is the signed-in member (a guest has no own profile).
    [[nodiscard]] static bool isOwnUser(const QXUser& user);

    [[nodiscard]] const QXUserPtr& user() const { return m_user; }
    [[nodiscard]] int type() const { return m_type; }
    [[nodiscard]] bool isModified() const { return m_isModified; }
    void setIsModified(bool modified) { m_isModified = modified; }

private:
    QXUserPtr m_user;
    int m_type;
    bool m_isModified;
};
