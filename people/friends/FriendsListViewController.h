#pragma once

#include "core/model/QXUser.h"
#include "core/server/QXUserRequestHandler.h"
#include "platform/framework/table/TableScreen.h"
#include "shell/list/QXListEditMode.h"

#include <QHash>
#include <memory>

class FriendsListDataSource;

// "好友圈": the friends of one user, a page at a time; a row opens the friend's profile.
// On the signed-in member's own list a first row leads to finding friends, and friends
// can be removed in the edit mode of the bar's right button. A removed friend's row
// goes at once; when the server refuses, the row comes back and an alert says so.
// Leaving the edit mode reloads the list a moment later.
class FriendsListViewController final : public TableScreen, public QXUserRequestDelegate
{
    Q_OBJECT

public:
    static constexpr int kReloadAfterEditingMs = QXListEditMode::kReloadAfterEditingMs;
    static inline const QString kRemoveFailedMessage = QStringLiteral("好友关系更新失败，请重试!");

    explicit FriendsListViewController(qint64 userId, QWidget* parent = nullptr);
    ~FriendsListViewController() override;
    /// The signed-in member's own list.
    [[nodiscard]] static std::unique_ptr<FriendsListViewController> initWithMe();

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] FriendsListDataSource* friendsDataSource() const;

    [[nodiscard]] bool isEditing() const { return m_editMode.isEditing(); }
    /// Shows (or hides) the delete buttons; ending the edit mode reloads the list
    /// kReloadAfterEditingMs later.
    void setEditing(bool editing);
    /// The own list's bar button: the edit toggle when there are friends, else none.
    void checkRemoveButtonAvailable();
    /// Reloads page 1 and leaves the edit mode (without another reload).
    void reload() override;

    /// Takes the friend off the list and asks the server to end the friendship.
    void removeFriend(QXUserPtr user);

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void didShowModel(bool firstTime) override;

private:
    struct Removal
    {
        QXUserPtr user;
        int index = -1;
    };

    void showEditing(bool editing);
    void showRows();

    qint64 m_userId;
    QXListEditMode m_editMode;
    QXUserRequestHandler* m_requestHandler = nullptr;
    QHash<qint64, Removal> m_removals; // by user id, while the server decides
};
