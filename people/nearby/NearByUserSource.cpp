/*
 * A nearby users model that fetches 24 users a page with the fields the grid needs, and numbers
 * them for the grid.
 */
#include "people/nearby/NearByUserSource.h"

namespace {

const QString kFields = QStringLiteral("id,url,gender,loginTime,nickname,distance");

} // namespace

NearByUserSource::NearByUserSource(int type, QObject* parent)
    : NearbyUsersModel(type, kPageSize, kFields, parent)
{ }

NearByUserSource::~NearByUserSource() = default;

NearByUserPtr NearByUserSource::photoAtIndex(int index) const
{
    if (index < 0 || index >= users().size())
        return nullptr;
    return users().at(index);
}

void NearByUserSource::didReadPage(const QList<NearByUserPtr>& page)
{
    Q_UNUSED(page);
    // Renumbers every held user, not only the new page, so each index is its 0-based position in
    // the whole list.
    for (qsizetype i = 0; i < users().size(); ++i) {
        users().at(i)->setIndex(int(i));
        users().at(i)->setPhotoSource(this);
    }
}
