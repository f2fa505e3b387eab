/*
 * Reads a user's three privacy codes from a server value and maps each code to its label on the
 * privacy screen. The three label functions are independent switches, and each returns an empty
 * string for any code it does not list.
 */
#include "core/model/QXSetting.h"

#include "core/model/QXJson.h"

QXSettingPtr QXSetting::objectWithDictionary(const QJsonValue& json)
{
    auto setting = std::make_shared<QXSetting>();
    const QJsonObject object = QXJson::object(json);
    // A missing key reads as the explicit default 0, which is sound for recommend, encounter and
    // footprint alike.
    setting->m_recommend = QXJson::int32(object, u"system_recommend", 0);
    setting->m_encounter = QXJson::int32(object, u"encounter", 0);
    setting->m_footprint = QXJson::int32(object, u"footprint", 0);
    return setting;
}

QString QXSetting::getFootPrintString(int value)
{
    switch (value) {
    case QXFootprintEveryone:
        return QStringLiteral("所有人");
    case QXFootprintFriendsOnly:
        return QStringLiteral("仅好友");
    case QXFootprintNobody:
        return QStringLiteral("全部禁止");
    default:
        return {};
    }
}

QString QXSetting::getEncounterString(int value)
{
    switch (value) {
    // Encounter has no enum: 0 lets others meet this user by shaking, 1 refuses.
    case 0:
        return QStringLiteral("允许");
    case 1:
        return QStringLiteral("不允许");
    default:
        return {};
    }
}

QString QXSetting::getRecommendString(int value)
{
    switch (value) {
    case QXRecommendSound:
        return QStringLiteral("声音提示");
    case QXRecommendVibrate:
        return QStringLiteral("震动提示");
    case QXRecommendSilent:
        return QStringLiteral("静音");
    default:
        return {};
    }
}
