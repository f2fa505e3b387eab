/*
 * Builds a banner entry from one reply object. A missing key leaves that field at its default
 * (empty text, zero seconds), and "retain" is read as whole seconds.
 */
#include "content/banner/AdInfo.h"

#include "core/model/QXJson.h"

AdInfo::AdInfo() = default;

AdInfo::~AdInfo() = default;

AdInfoPtr AdInfo::parserAdInfoWithAdsDic(const QJsonObject& dic)
{
    auto info = std::make_shared<AdInfo>();
    if (dic.contains(u"photoUrl"))
        info->setPhotoUrl(QXJson::string(dic, u"photoUrl"));
    if (dic.contains(u"directTo"))
        info->setWebUrl(QXJson::string(dic, u"directTo"));
    if (dic.contains(u"retain"))
        info->setDurationTime(double(QXJson::integer(dic, u"retain")));
    return info;
}
