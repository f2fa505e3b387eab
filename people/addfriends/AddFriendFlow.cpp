/*
 * Helpers shared by the add-friend screens. One maps a failed request's error to an alert title
 * and message; the others find and remove a table row by the model object it shows. Rows are
 * matched by the raw address of their user or third-party contact object.
 */
#include "people/addfriends/AddFriendFlow.h"

#include "core/model/QXUser.h"
#include "people/addfriends/QXThirdPartyUser.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableObjectItem.h"

namespace {

constexpr int kNotModified = 304;
constexpr int kAlreadyInvited = 2013;
constexpr int kAlreadyFriends = 2015;
constexpr int kOneself = 2012;

} // namespace

AddFriendFlow::Failure AddFriendFlow::failureFor(const QXError& error)
{
    const QString failed = QStringLiteral("添加失败");
    // The 304 code is tested before the sub-code, so it wins even when a known sub-code is also
    // set.
    if (error.code() == kNotModified)
        return { QStringLiteral("注意！"), QStringLiteral("服务器正在维护，请稍后重试!") };
    switch (error.subCode()) {
    case kAlreadyInvited:
        return { failed, QStringLiteral("您已发送过邀请!") };
    case kAlreadyFriends:
        return { failed, QStringLiteral("你们已经是好友关系!") };
    case kOneself:
        return { failed, QStringLiteral("不能添加自己为好友!") };
    default:
        return { failed, QStringLiteral("请稍后重试!") };
    }
}

const void* AddFriendFlow::objectOf(const TableItemPtr& item)
{
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(item))
        return user.get();
    if (const QXThirdPartyUserPtr contact = TableObjectItem<QXThirdPartyUser>::objectOf(item))
        return contact.get();
    return nullptr;
}

bool AddFriendFlow::removeRowOf(SectionDataSource* source, const void* object)
{
    if (!source || !object)
        return false;
    QList<TableSection>& sections = source->sections();
    for (int s = 0; s < sections.size(); ++s) {
        QList<TableItemPtr>& items = sections[s].items;
        for (int row = 0; row < items.size(); ++row) {
            // Only the first matching row is removed; the function returns right after, so the
            // loop indexes are never used once the lists have changed.
            if (objectOf(items.at(row)) != object)
                continue;
            items.removeAt(row);
            if (items.isEmpty())
                sections.removeAt(s);
            return true;
        }
    }
    return false;
}

void AddFriendFlow::removeSection(SectionDataSource* source, int section)
{
    if (source && section >= 0 && section < source->sections().size())
        source->sections().removeAt(section);
}
