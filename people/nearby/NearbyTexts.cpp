/*
 * Fixed texts for an empty list, and error texts that replace the caller's fallback only for the
 * no-position failure.
 */
#include "people/nearby/NearbyTexts.h"

#include "people/nearby/NearbyUsersModel.h"

namespace NearbyTexts {

namespace {

bool isNoPosition(const ModelError& error)
{
    // Code 0 with kNoPositionCode is exactly the failure NearbyUsersModel::load reports when it
    // has no usable position.
    return error.code == 0 && error.subCode == NearbyUsersModel::kNoPositionCode;
}

} // namespace

QString emptyTitle()
{
    return QStringLiteral("附近还没有咕友");
}

QString emptySubtitle()
{
    return QStringLiteral("过一会儿再来看看吧");
}

QString errorTitle(const ModelError& error, const QString& fallback)
{
    return isNoPosition(error) ? QStringLiteral("还不知道你在哪里") : fallback;
}

QString errorSubtitle(const ModelError& error, const QString& fallback)
{
    return isNoPosition(error) ? QStringLiteral("定位成功后再试一次") : fallback;
}

} // namespace NearbyTexts
