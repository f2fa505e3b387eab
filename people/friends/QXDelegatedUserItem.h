#pragma once

#include "core/model/QXUser.h"
#include "people/friends/QXDelegatedUserItemDelegate.h"
#include "platform/base/WeakDelegate.h"

#include <memory>

// A user shown in a list whose rows carry an add button (the user search): the user
// and the object that hears that button, not owned. A row shows it as any user.
class QXDelegatedUserItem final : public QXUser,
                                  public std::enable_shared_from_this<QXDelegatedUserItem>
{
public:
    QXDelegatedUserItem();
    explicit QXDelegatedUserItem(const QJsonObject& json);
    ~QXDelegatedUserItem() override;

    [[nodiscard]] static std::shared_ptr<QXDelegatedUserItem> fromJson(const QJsonObject& json);

    [[nodiscard]] QXDelegatedUserItemDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QXDelegatedUserItemDelegate* delegate) { m_delegate.reset(delegate); }

    /// Tells the delegate (if any, and alive) that this user's add button was pressed.
    void addUser();

private:
    WeakDelegate<QXDelegatedUserItemDelegate> m_delegate;
};
