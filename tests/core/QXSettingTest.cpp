/*
 * Checks how QXSetting reads privacy settings from a JSON dictionary, including a numeric string
 * and malformed input, and the fixed labels each label function gives for known values.
 */
#include "core/model/QXSetting.h"

#include "ModelTestSupport.h"

namespace {

class QXSettingTest : public ModelTest
{
};

TEST_F(QXSettingTest, ReadsThePrivacyValues)
{
    const QXSettingPtr setting = QXSetting::objectWithDictionary(
        json(R"({"system_recommend":2,"encounter":"1","footprint":1})"));
    EXPECT_EQ(setting->recommend(), QXRecommendSilent);
    EXPECT_EQ(setting->encounter(), 1);
    EXPECT_EQ(setting->footprint(), QXFootprintFriendsOnly);
    // Every bad value still yields an object; for non-object input the three fields must add up to
    // 0.
    for (const QJsonValue& bad : badValues()) {
        const QXSettingPtr s = QXSetting::objectWithDictionary(bad);
        ASSERT_TRUE(s);
        if (!bad.isObject()) {
            EXPECT_EQ(s->recommend() + s->encounter() + s->footprint(), 0);
        }
    }
}

TEST_F(QXSettingTest, LabelsForKnownValuesOnly)
{
    struct Case
    {
        QString (*label)(int);
        int value;
        const char* text;
    };
    // Each label function has its own known values and returns empty text outside them: footprint
    // 3, encounter 2 and recommend -1 all give "".
    const Case cases[] = {
        { &QXSetting::getFootPrintString, 0, "所有人" },
        { &QXSetting::getFootPrintString, 1, "仅好友" },
        { &QXSetting::getFootPrintString, 2, "全部禁止" },
        { &QXSetting::getFootPrintString, 3, "" },
        { &QXSetting::getEncounterString, 0, "允许" },
        { &QXSetting::getEncounterString, 1, "不允许" },
        { &QXSetting::getEncounterString, 2, "" },
        { &QXSetting::getRecommendString, 0, "声音提示" },
        { &QXSetting::getRecommendString, 1, "震动提示" },
        { &QXSetting::getRecommendString, 2, "静音" },
        { &QXSetting::getRecommendString, -1, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.label(c.value), QString::fromUtf8(c.text)) << c.text << c.value;
}

} // namespace
