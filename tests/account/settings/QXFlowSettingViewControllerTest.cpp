/*
 * Tests the data-saving settings screen, a checklist of five traffic levels, through
 * SettingsTest's helpers. open() opens settings and then pushes this screen by class name.
 * markedRows() reads which of the five cells carry the check mark, and storedLevel() reads the
 * saved level, or -1 when none was saved. The tests check the row-to-level mapping both ways and
 * that a tap moves the mark without saving anything. Save has to set AppContext and UserDefaults
 * and leave the screen, while back leaves without saving.
 */
#include "account/settings/QXFlowSettingViewController.h"

#include "SettingsTestSupport.h"

namespace {

class FlowSettingTest : public SettingsTest
{
protected:
    QXFlowSettingViewController* open()
    {
        openSettings();
        m_screen = pushScreen<QXFlowSettingViewController>(
            QString(QXFlowSettingViewController::kClassName));
        return m_screen;
    }

    /// The rows carrying the check mark.
    QList<int> markedRows() const
    {
        QList<int> rows;
        for (int row = 0; row < 5; ++row) {
            const TableCell* cell = m_screen->tableView()->cellForRowAtIndexPath({ 0, row });
            if (cell && cell->accessoryType() == TableCell::AccessoryType::Checkmark)
                rows.append(row);
        }
        return rows;
    }

    static qint64 storedLevel()
    {
        // The default of -1 tells "never saved" apart from every real level.
        return UserDefaults::standard().integerValue(AppContext::kTrafficControlLevelKey, -1);
    }

    // A QPointer, so checks against the top screen still work after the screen has been deleted.
    QPointer<QXFlowSettingViewController> m_screen;
};

TEST_F(FlowSettingTest, RowsAndLevelsGoBothWays)
{
    // The levels in row order, mapped both ways in the loop below.
    const QXTrafficControlLevel levels[] = { QXTrafficAutomatic, QXTrafficSuperHigh, QXTrafficHigh,
        QXTrafficNormal, QXTrafficNoImages };
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(QXFlowSettingViewController::levelForRow(row), levels[row]);
        EXPECT_EQ(QXFlowSettingViewController::rowForLevel(levels[row]), row);
    }
}

TEST_F(FlowSettingTest, TheCurrentLevelIsMarkedAndATapMovesTheMark)
{
    AppContext::context().setTrafficControlLevel(QXTrafficSuperHigh);
    open();
    EXPECT_EQ(m_screen->title(), QStringLiteral("省流量模式"));
    for (const char* text : { "自动", "WIFI环境下自动优化图片下载清晰度", "超高清", "高清", "普通",
             "使用低分辨率图片节省流量", "无图片", "不从网络获取任何图片" })
        EXPECT_TRUE(m_driver->isShowing(QString::fromUtf8(text))) << text;
    // The super-high level set above maps to row 1.
    EXPECT_EQ(markedRows(), QList<int> { 1 });

    tap(QStringLiteral("无图片"));
    EXPECT_EQ(markedRows(), QList<int> { 4 });
    EXPECT_EQ(m_screen->trafficControlLevel(), QXTrafficNoImages);
    tap(QStringLiteral("自动"));
    EXPECT_EQ(markedRows(), QList<int> { 0 });
    // Nothing is kept before "确认".
    EXPECT_EQ(AppContext::context().trafficControlLevel(), QXTrafficSuperHigh);
    // The tap changed the screen's level only; UserDefaults still holds nothing.
    EXPECT_EQ(storedLevel(), -1);
}

TEST_F(FlowSettingTest, SaveKeepsTheLevelForThisRunAndTheNext)
{
    open();
    tap(QStringLiteral("普通"));
    tapSave(m_screen);
    EXPECT_EQ(AppContext::context().trafficControlLevel(), QXTrafficNormal);
    // The stored value is the level itself, not its row: normal sits in row 3 but is saved as 1.
    EXPECT_EQ(storedLevel(), 1);
    EXPECT_NE(topScreen(), m_screen.data());
    // The next start reads it back.
    AppContext::resetForTests();
    // Resetting the context and loading it again reads the level back from UserDefaults, as the
    // next start would.
    AppContext::context().loadContext();
    EXPECT_EQ(AppContext::context().trafficControlLevel(), QXTrafficNormal);
}

TEST_F(FlowSettingTest, SaveWithoutATapStoresTheCurrentLevel)
{
    open();
    // With no level set beforehand the screen marks row 2, the high level, which save then stores
    // as 2.
    EXPECT_EQ(markedRows(), QList<int> { 2 });
    tapSave(m_screen);
    EXPECT_EQ(storedLevel(), 2);
}

TEST_F(FlowSettingTest, BackLeavesWithoutSaving)
{
    open();
    tap(QStringLiteral("无图片"));
    ASSERT_TRUE(m_driver->back().ok);
    settle();
    EXPECT_NE(topScreen(), m_screen.data());
    // Back leaves the earlier high level in place, and storedLevel still reads -1.
    EXPECT_EQ(AppContext::context().trafficControlLevel(), QXTrafficHigh);
    EXPECT_EQ(storedLevel(), -1);
}

} // namespace
