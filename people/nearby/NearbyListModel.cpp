/*
 * Configures NearbyUsersModel for the list: kPageSize users a page, with the fields a list row
 * needs.
 */
#include "people/nearby/NearbyListModel.h"

namespace {

// Sent as the "fields" query value of every page request.
const QString kNearbyListModelFields
    = QStringLiteral("id,url,gender,loginTime,nickname,tags,distance,"
                     "isPrimaryAuthenticate,isAdvanceAuthenticate");

} // namespace

NearbyListModel::NearbyListModel(int type, QObject* parent)
    : NearbyUsersModel(type, kPageSize, kNearbyListModelFields, parent)
{ }

NearbyListModel::~NearbyListModel() = default;
