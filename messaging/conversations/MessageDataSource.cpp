#include "messaging/conversations/MessageDataSource.h"

#include "core/app/AppAccount.h"
#include "core/cache/QXUserCacheManager.h"
#include "messaging/conversations/FriendsRelationCell.h"
#include "messaging/conversations/MessageCell.h"
#include "messaging/conversations/MessageCounts.h"
#include "messaging/conversations/MessageViewController.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "shell/list/QXEmptyListCell.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXFunctionTableViewCell.h"

#include <algorithm>

MessageDataSource::MessageDataSource(MessageViewController* controller, QObject* parent)
    : SectionDataSource(parent)
    , m_model(new MessageModel)
    , m_controller(controller)
{
    setModel(m_model);
}

MessageDataSource::~MessageDataSource() = default;

TableCellClass MessageDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (TableObjectItem<QXMessageEntity>::objectOf(object))
        return TableCellClass::of<MessageCell>();
    if (TableObjectItem<QXUser>::objectOf(object))
        return TableCellClass::of<FriendsRelationCell>();
    if (dynamic_cast<const TableStringItem*>(object.get()))
        return TableCellClass::of<QXFunctionTableViewCell>();
    if (dynamic_cast<const QXEmptyListItem*>(object.get()))
        return TableCellClass::of<QXEmptyListCell>();
    return SectionDataSource::cellClassForObject(tableView, object);
}

void MessageDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableSection> sections;
    sections.append({ QString(), { TableStringItem::itemWithString(kFunctionRow) } });

    QList<qint64> pending = AppAccount::account().friendsUnapprovedId().values();
    std::sort(pending.begin(), pending.end());
    if (!pending.isEmpty()) {
        TableSection requests { QStringLiteral("%1个好友邀请").arg(pending.size()), {} };
        const QXUserCacheManager& cache = QXUserCacheManager::sharedUserCacheManager();
        for (qint64 id : pending) {
            if (QXUserPtr user = cache.getUserFromCache(id))
                requests.items.append(TableObjectItem<QXUser>::itemWithObject(user));
        }
        sections.append(requests);
    }

    const QList<QXMessageEntityPtr>& conversations = m_model->messagePreviewList();
    if (!conversations.isEmpty()) {
        TableSection list { QStringLiteral("%1个会话").arg(conversations.size()), {} };
        for (const QXMessageEntityPtr& message : conversations)
            list.items.append(TableObjectItem<QXMessageEntity>::itemWithObject(message));
        sections.append(list);
    }

    if (pending.isEmpty() && conversations.isEmpty())
        sections.append({ QString(), { QXEmptyListItem::itemWithType(kEmptyListType) } });
    setSections(sections);

    MessageCounts::setIsMessageListDirty(false);
    if (m_controller)
        m_controller->checkRemoveButtonAvailable();
}

bool MessageDataSource::canEditRowAtIndexPath(const IndexPath& indexPath) const
{
    return TableObjectItem<QXMessageEntity>::objectOf(objectForRowAtIndexPath(indexPath))
        != nullptr;
}

bool MessageDataSource::removeConversationRow(qint64 userId)
{
    for (TableSection& section : sections()) {
        for (qsizetype i = 0; i < section.items.size(); ++i) {
            const QXMessageEntityPtr message
                = TableObjectItem<QXMessageEntity>::objectOf(section.items.at(i));
            if (message && message->userId() == userId) {
                section.items.removeAt(i);
                return true;
            }
        }
    }
    return false;
}

void MessageDataSource::cellWillAppear(
    TableView* tableView, TableCell* cell, const IndexPath& indexPath)
{
    SectionDataSource::cellWillAppear(tableView, cell, indexPath);
    auto* row = qobject_cast<MessageCell*>(cell);
    if (!row)
        return;
    const QXMessageEntityPtr message
        = TableObjectItem<QXMessageEntity>::objectOf(objectForRowAtIndexPath(indexPath));
    if (!message) {
        row->setDeleteButtonShown(false);
        row->setSwipeToDelete({});
        return;
    }
    QPointer<MessageDataSource> self(this);
    const qint64 userId = message->userId();
    const auto onDelete = [self, userId] {
        if (self && self->m_onDelete)
            self->m_onDelete(userId);
    };
    // A swipe offers the button outside the edit mode as well.
    row->setSwipeToDelete(onDelete);
    row->setDeleteButtonShown(m_editing, onDelete);
}
