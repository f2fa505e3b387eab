#pragma once

#include "core/model/QXUser.h"
#include "core/server/QXUserRequestHandler.h"
#include "platform/framework/table/TableScreen.h"

// "黑名单": the users the signed-in member has blocked, a page at a time. Each row's
// button lifts that block ("正在处理..." while the server decides); the row goes when
// the server agrees, and stays with an alert when it does not. No menu leads here: the
// screen is made by its class name.
class BlockListViewController final : public TableScreen, public QXUserRequestDelegate
{
    Q_OBJECT

public:
    static inline const QString kWorkingMessage = QStringLiteral("正在处理...");
    static inline const QString kFailedTitle = QStringLiteral("注意");
    static inline const QString kFailedMessage = QStringLiteral("解除黑名单失败，请重试!");

    explicit BlockListViewController(QWidget* parent = nullptr);
    ~BlockListViewController() override;

    /// Lifts the block of `user`.
    void dismissBlock(const QXUserPtr& user);
    /// The user whose block is being lifted.
    [[nodiscard]] const QXUserPtr& selectedObject() const { return m_selectedObject; }

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    QXUserRequestHandler* m_userRelationDelegate = nullptr;
    QXUserPtr m_selectedObject;
};
