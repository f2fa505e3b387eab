#include "platform/kit/ScreenDriver.h"

#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/TextTargetSource.h"
#include "platform/kit/Window.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Draws two "rows" itself and tells the driver where they are.
class PaintedRows final : public QWidget, public TextTargetSource
{
public:
    using QWidget::QWidget;
    QList<Target> textTargets() const override
    {
        return { { QStringLiteral("第一行"), QRect(0, 0, width(), 40) },
            { QStringLiteral("第二行"), QRect(0, 40, width(), 40) } };
    }
    QList<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses << event->position().toPoint(); }
};

class ScreenDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        m_root = new Screen;
        m_root->setTitle(QStringLiteral("首页"));
        m_button = new QPushButton(QStringLiteral("发布"), m_root);
        m_button->setGeometry(10, 10, 100, 40);
        m_edit = new QLineEdit(m_root);
        m_edit->setPlaceholderText(QStringLiteral("昵称"));
        m_edit->setGeometry(10, 60, 200, 30);
        m_list = new QListWidget(m_root);
        m_list->addItems({ QStringLiteral("张三"), QStringLiteral("李四") });
        m_list->setGeometry(10, 100, 200, 100);
        m_rows = new PaintedRows(m_root);
        m_rows->setGeometry(0, 210, 320, 80);
        m_stack = new NavigationStack(m_root);
        m_window.setRootScreen(m_stack);
        m_window.show();
        m_window.activateWindow();
        m_driver = std::make_unique<ScreenDriver>(&m_window);
    }
    void TearDown() override { Animator::setTimeScale(1); }

    // Runs a script to its end and returns "ok" or "line N: message".
    QString runScript(const QStringList& lines)
    {
        std::optional<QString> outcome;
        m_driver->runScript(
            lines, [&](bool ok, int number, const QString&, const QString& message) {
                outcome = ok ? QStringLiteral("ok")
                             : QStringLiteral("line %1: %2").arg(number).arg(message);
            });
        (void)QTest::qWaitFor([&] { return outcome.has_value(); }, 10'000);
        return outcome.value_or(QStringLiteral("timed out"));
    }

    Window m_window;
    Screen* m_root = nullptr;
    NavigationStack* m_stack = nullptr;
    QPushButton* m_button = nullptr;
    QLineEdit* m_edit = nullptr;
    QListWidget* m_list = nullptr;
    PaintedRows* m_rows = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
};

TEST_F(ScreenDriverTest, TapsButtonsRowsAndPaintedTargetsByTheirText)
{
    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    QString rowTapped;
    QObject::connect(m_list, &QListWidget::itemClicked,
        [&](QListWidgetItem* item) { rowTapped = item->text(); });

    EXPECT_TRUE(m_driver->tap(QStringLiteral("发布")).ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(m_driver->tap(QStringLiteral("李四")).ok);
    EXPECT_EQ(rowTapped, "李四");
    EXPECT_TRUE(m_driver->tap(QStringLiteral("第二行")).ok);
    ASSERT_EQ(m_rows->presses.size(), 1);
    EXPECT_GE(m_rows->presses.first().y(), 40) << "inside the second row";
    EXPECT_LT(m_rows->presses.first().y(), 80);

    const DriverResult missing = m_driver->tap(QStringLiteral("不存在"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains(QStringLiteral("发布"))) << "says what it saw";
}

TEST_F(ScreenDriverTest, CoveredControlsCannotBeTappedButStillShow)
{
    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    auto* cover = new QWidget;
    m_window.pushOverlay(cover);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("发布")));
    EXPECT_FALSE(m_driver->tap(QStringLiteral("发布")).ok);
    EXPECT_EQ(clicks, 0);

    // An overlay's own control is what gets the tap.
    auto* ok = new QPushButton(QStringLiteral("发布"), cover);
    ok->setGeometry(100, 300, 80, 40);
    ok->show();
    int overlayClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++overlayClicks; });
    EXPECT_TRUE(m_driver->tap(QStringLiteral("发布")).ok);
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScreenDriverTest, FocusByPlaceholderThenTypeAndTapAt)
{
    EXPECT_FALSE(m_driver->focus(QStringLiteral("密码")).ok);
    ASSERT_TRUE(m_driver->focus(QStringLiteral("昵称")).ok);
    QString edited;
    QObject::connect(m_edit, &QLineEdit::textEdited, [&](const QString& text) { edited = text; });
    ASSERT_TRUE(m_driver->type(QStringLiteral("小明 abc")).ok);
    EXPECT_EQ(m_edit->text(), "小明 abc");
    EXPECT_EQ(edited, "小明 abc") << "as if typed by the user";

    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    const QPoint centre = m_button->mapTo(&m_window, m_button->rect().center());
    EXPECT_TRUE(m_driver->tapAt(centre).ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(m_driver->tapAt(QPoint(400, 10)).ok);
}

TEST_F(ScreenDriverTest, BackTapsTheBackItemOfTheTopStack)
{
    EXPECT_FALSE(m_driver->back().ok) << "nothing to go back to on the root";
    auto* detail = new Screen;
    detail->setTitle(QStringLiteral("详情"));
    m_stack->push(detail, false);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("详情")));
    EXPECT_TRUE(m_driver->back().ok);
    (void)QTest::qWaitFor([&] { return m_stack->count() == 1; }, 1000);
    EXPECT_EQ(m_stack->count(), 1);
}

TEST_F(ScreenDriverTest, ScriptRunsEveryLineOrStopsAtTheFailingOne)
{
    int clicks = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { ++clicks; });
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("s.png"));

    EXPECT_EQ(runScript({ QStringLiteral("# a comment"), QString(), QStringLiteral("tap 发布"),
                  QStringLiteral("focus \"昵称\""), QStringLiteral("type hello world"),
                  QStringLiteral("wait 10"), QStringLiteral("shot ") + shot }),
        "ok");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_edit->text(), "hello world");
    EXPECT_EQ(QImage(shot).size(), QSize(320, 480));

    EXPECT_EQ(runScript({ QStringLiteral("tap 发布"), QStringLiteral("waitfor 永远不会出现 100"),
                  QStringLiteral("tap 发布") }),
        "line 2: \"永远不会出现\" did not show within 100 ms");
    EXPECT_EQ(clicks, 2) << "the line after the failure did not run";
    EXPECT_TRUE(runScript({ QStringLiteral("fly away") }).startsWith("line 1: unknown command"));
    EXPECT_TRUE(runScript({ QStringLiteral("tapat 1") }).startsWith("line 1: usage"));
}

TEST_F(ScreenDriverTest, WaitForSeesTextThatShowsLater)
{
    QTimer::singleShot(150, m_root, [this] {
        auto* label = new QLabel(QStringLiteral("加载完成"), m_root);
        label->setGeometry(0, 300, 200, 20);
        label->show();
    });
    EXPECT_EQ(runScript({ QStringLiteral("waitfor 加载完成 3000") }), "ok");
}

TEST_F(ScreenDriverTest, RegisteredCommandsExtendTheScriptLanguage)
{
    QStringList seen;
    ScreenDriver::registerCommand(QStringLiteral("note"),
        [&](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            seen << line.rest;
            QTimer::singleShot(5, [done] { done(DriverResult::success()); });
        });
    EXPECT_TRUE(ScreenDriver::hasCommand(QStringLiteral("note")));
    EXPECT_EQ(runScript({ QStringLiteral("note 确定"), QStringLiteral("note two words") }), "ok");
    EXPECT_EQ(seen, QStringList({ "确定", "two words" }));
}

TEST(ScreenDriverParse, SplitsNameArgumentsAndQuotedText)
{
    struct Case
    {
        const char* line;
        const char* name;
        QStringList args;
        const char* rest;
    };
    const Case cases[] = {
        { "tap 发布", "tap", { "发布" }, "发布" },
        { "  tapat  10   20 ", "tapat", { "10", "20" }, "10   20" },
        { "tap \"sign in\"", "tap", { "sign in" }, "\"sign in\"" },
        { "waitfor \"a b\" 300", "waitfor", { "a b", "300" }, "\"a b\" 300" },
        { "back", "back", {}, "" },
        { "tap \"\"", "tap", { "" }, "\"\"" },
    };
    for (const Case& c : cases) {
        const ScreenDriver::CommandLine parsed = ScreenDriver::parseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(parsed.name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(parsed.args, c.args) << c.line;
        EXPECT_EQ(parsed.rest, QString::fromUtf8(c.rest)) << c.line;
    }
}

} // namespace
