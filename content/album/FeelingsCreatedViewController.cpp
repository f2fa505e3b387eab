/*
 * Fills in the feeling side of the published list: compose type 0, the feeling failure text, a
 * feeling data source with filter 0, and the feeling delete call on the request handler.
 */
#include "content/album/FeelingsCreatedViewController.h"

#include "content/album/FeelingsListDataSource.h"

FeelingsCreatedViewController::FeelingsCreatedViewController(qint64 userId, QWidget* parent)
    : UserMediaCreatedViewController(userId, { 0, kDeleteFailedText }, parent)
{ }

FeelingsCreatedViewController::~FeelingsCreatedViewController() = default;

UserMediaListDataSource* FeelingsCreatedViewController::makeDataSource() const
{
    return new FeelingsListDataSource(userId(), 0);
}

// Does nothing until the first deletion has created the request handler.
void FeelingsCreatedViewController::removeFeeling(qint64 mediaId)
{
    if (mediaDelegate())
        mediaDelegate()->removeFeeling(mediaId);
}

void FeelingsCreatedViewController::sendRemoval(QXMediaRequestHandler* handler, qint64 mediaId)
{
    handler->removeFeeling(mediaId);
}
