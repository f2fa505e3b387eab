/*
 * Plugs feelings into the shared media list: a FeelingsListModel does the paging and the shared
 * feeling template makes each row.
 */
#include "content/album/FeelingsListDataSource.h"

#include "content/templates/FeelingTemplate.h"

FeelingsListDataSource::FeelingsListDataSource(qint64 userId, int filter, QObject* parent)
    : UserMediaListDataSource(userId, new FeelingsListModel(userId, filter), listTexts(), parent)
{ }

FeelingsListDataSource::~FeelingsListDataSource() = default;

UserMediaListDataSource::Texts FeelingsListDataSource::listTexts()
{
    return { QStringLiteral("发布心情"), 8, 10 };
}

TableItemPtr FeelingsListDataSource::itemForMedium(const QXMediaPtr& medium) const
{
    // Each row comes from one shared template, so every row of this list is drawn the same way.
    return FeelingTemplate::sharedTemplate()->itemForObject(medium);
}
