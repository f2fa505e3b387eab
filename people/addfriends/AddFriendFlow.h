#pragma once

#include "core/server/QXError.h"
#include "platform/framework/table/TableItem.h"

#include <QString>

class SectionDataSource;

// What the friend-finding screens share when they ask for friends: the alert a refused
// request shows, and taking the row of a user or contact (and the section it leaves
// empty, title included) out of the list.
namespace AddFriendFlow {

struct Failure
{
    QString title;
    QString message;
};

/// The alert of a failed friend request: maintenance (HTTP 304) first, then the
/// server's reason (already invited, already friends, oneself), else "请稍后重试!".
[[nodiscard]] Failure failureFor(const QXError& error);

/// The model object a row shows (a user or a contact), to find its row again.
[[nodiscard]] const void* objectOf(const TableItemPtr& item);

/// Removes the row showing `object`; a section left without rows goes as well. false
/// when no row shows it.
bool removeRowOf(SectionDataSource* source, const void* object);

/// Removes a whole section.
void removeSection(SectionDataSource* source, int section);

} // namespace AddFriendFlow
