#pragma once

#include <QJsonValue>
#include <QString>
#include <memory>

class QXSetting;
using QXSettingPtr = std::shared_ptr<QXSetting>;

// Alert tone codes ("system_recommend" and the user-defaults "RecommendType").
enum QXRecommendType : int {
    QXRecommendSound = 0,
    QXRecommendVibrate = 1,
    QXRecommendSilent = 2,
};

// Who may see a user's footprints.
enum QXFootprintPrivacy : int {
    QXFootprintEveryone = 0,
    QXFootprintFriendsOnly = 1,
    QXFootprintNobody = 2,
};

// A user's privacy settings as the server keeps them.
class QXSetting final
{
public:
    QXSetting() = default;

    // Never null; anything but an object gives all zeros.
    [[nodiscard]] static QXSettingPtr objectWithDictionary(const QJsonValue& json);

    // Labels of the privacy screen; an empty text for an unknown value.
    [[nodiscard]] static QString getFootPrintString(int value);
    [[nodiscard]] static QString getEncounterString(int value);
    [[nodiscard]] static QString getRecommendString(int value);

    [[nodiscard]] int recommend() const { return m_recommend; }
    void setRecommend(int value) { m_recommend = value; }
    // 0 others may meet this user by shaking, 1 not.
    [[nodiscard]] int encounter() const { return m_encounter; }
    void setEncounter(int value) { m_encounter = value; }
    [[nodiscard]] int footprint() const { return m_footprint; }
    void setFootprint(int value) { m_footprint = value; }

private:
    int m_recommend = 0;
    int m_encounter = 0;
    int m_footprint = 0;
};
