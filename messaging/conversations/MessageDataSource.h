#pragma once

#include "messaging/conversations/MessageModel.h"
#include "platform/framework/table/SectionDataSource.h"

#include <QPointer>
#include <functional>

class MessageViewController;

// The sections of the conversation list: the row that opens the friend picker
// ("找TA聊天"); "N个好友邀请" with the users whose request waits (those the user cache
// does not hold get no row, but are counted); "N个会话" with the conversations; and,
// when there are neither requests nor conversations, the row that leads to friends.
//
// Conversation rows can be deleted: while the list is edited each shows its delete
// button, and a swipe shows one row's; the tap goes to onDeleteConversation.
class MessageDataSource final : public SectionDataSource
{
    Q_OBJECT

public:
    static inline const QString kFunctionRow = QStringLiteral("找TA聊天");
    /// "去这里找好友聊天吧", with the arrow.
    static constexpr int kEmptyListType = 14;

    /// `controller` is the list showing the rows; not owned, may be null.
    explicit MessageDataSource(
        MessageViewController* controller = nullptr, QObject* parent = nullptr);
    ~MessageDataSource() override;

    [[nodiscard]] MessageModel* messageModel() const { return m_model; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
    void cellWillAppear(TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;

    /// True for conversation rows only.
    [[nodiscard]] bool canEditRowAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    /// Who hears a delete button's tap, with the conversation's peer.
    void setOnDeleteConversation(std::function<void(qint64 userId)> onDelete)
    {
        m_onDelete = std::move(onDelete);
    }
    /// Takes the conversation's row out of its section; the section keeps its title.
    /// False when no row shows it.
    bool removeConversationRow(qint64 userId);

private:
    MessageModel* m_model;
    QPointer<MessageViewController> m_controller;
    bool m_editing = false;
    std::function<void(qint64)> m_onDelete;
};
