#include "people/nearby/NearbyListModel.h"

namespace {

const QString kFields = QStringLiteral("id,url,gender,loginTime,nickname,tags,distance,"
                                       "isPrimaryAuthenticate,isAdvanceAuthenticate");

} // namespace

NearbyListModel::NearbyListModel(int type, QObject* parent)
    : NearbyUsersModel(type, kPageSize, kFields, parent)
{ }

NearbyListModel::~NearbyListModel() = default;
