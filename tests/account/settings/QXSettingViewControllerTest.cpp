/*
 * Tests the main settings list: which rows each account type sees, row icons, the screen each row
 * opens by registered class name, the review link and the modal help page. Tests open the list
 * with `openSettings`, tap rows by their text and close all screens between loop cases, so each
 * case builds a fresh list.
 */
#include "account/settings/QXSettingViewController.h"

#include "SettingsTestSupport.h"
#include "account/settings/QXFlowSettingViewController.h"
#include "account/settings/QXModifyPasswordViewController.h"
#include "account/settings/QXPrivateSettingViewController.h"

#include <QLabel>

namespace {

using SettingViewControllerTest = SettingsTest;

struct TypeCase
{
    QXAccountType type;
    // Whether the "修改密码" row should appear for this account type.
    bool passwordRow;
};

TEST_F(SettingViewControllerTest, SixSectionsAndThePasswordRowOnlyForAccountsWithAPassword)
{
    const TypeCase cases[] = {
        { QXAccountTypeAnonymous, true },
        { QXAccountTypeOwn, true },
        { QXAccountTypeSina, false },
        { QXAccountTypeTencent, false },
    };
    for (const TypeCase& c : cases) {
        AppAccount::account().setType(c.type);
        auto* screen = openSettings<QXSettingViewController>();
        ASSERT_NE(screen, nullptr) << c.type;
        EXPECT_EQ(screen->title(), QStringLiteral("设置"));
        // The five "|" entries split the rows into the six sections the test name counts.
        QStringList expected { "省流量模式", "|", "个人设置" };
        if (c.passwordRow)
            expected.append(QStringLiteral("修改密码"));
        expected << "咕认证"
                 << "|"
                 << "同步设置"
                 << "|"
                 << "给duv评分"
                 << "意见反馈"
                 << "关于我们"
                 << "|"
                 << "使用帮助"
                 << "|"
                 << "退出当前帐号";
        EXPECT_EQ(rowTexts(screen), expected) << c.type;
        // Closing everything makes the next case build the list again under its own account type.
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

TEST_F(SettingViewControllerTest, EveryRowShowsItsIcon)
{
    auto* screen = openSettings<QXSettingViewController>();
    ASSERT_NE(screen, nullptr);
    int rows = 0;
    // Only visible cells are counted, so at least six must be on screen, each with an image.
    for (TableCell* cell : screen->tableView()->visibleCells()) {
        EXPECT_FALSE(cell->imageView()->pixmap().isNull()) << cell->indexPath().row;
        ++rows;
    }
    EXPECT_GE(rows, 6);
}

struct OpenCase
{
    const char* row;
    const char* screenClass;
};

TEST_F(SettingViewControllerTest, RowsOpenTheirScreensByClassName)
{
    const OpenCase cases[] = {
        { "省流量模式", "QXFlowSettingViewController" },
        { "个人设置", "QXPrivateSettingViewController" },
        { "修改密码", "QXModifyPasswordViewController" },
        { "咕认证", "QXAuthentViewController" },
        { "同步设置", "QXSynchroViewController" },
        { "意见反馈", "QXFeedBackViewController" },
        { "关于我们", "QXAboutUsViewController" },
    };
    for (const OpenCase& c : cases) {
        const QString className = QString::fromLatin1(c.screenClass);
        auto* settings = openSettings<QXSettingViewController>();
        ASSERT_NE(settings, nullptr);
        // If no screen is registered under the class name, tapping the row opens nothing. A stub
        // titled "stub <name>" is then registered, so the second tap can still be checked.
        if (!AppMap::map()->hasScreen(className)) {
            // Not part of the app yet: the tap opens nothing.
            tap(QString::fromUtf8(c.row));
            EXPECT_EQ(topScreen(), settings) << c.row;
            registerStub(className, QStringLiteral("stub ") + className);
        }
        tap(QString::fromUtf8(c.row));
        Screen* opened = topScreen();
        ASSERT_NE(opened, settings) << c.row;
        // Either the real class or the stub, identified by its title, counts as the right screen.
        EXPECT_EQ(QString::fromLatin1(opened->metaObject()->className()) == className
                || opened->title() == QStringLiteral("stub ") + className,
            true)
            << c.row;
        // The screen is pushed onto the settings' own navigation stack rather than presented
        // separately.
        EXPECT_EQ(opened->navigationStack(), settings->navigationStack()) << c.row;
        AppMap::map()->navigator()->closeAllScreens();
        settle();
    }
}

TEST_F(SettingViewControllerTest, ScoreOpensTheReviewPageThroughTheSystem)
{
    openSettings();
    tap(QStringLiteral("给duv评分"));
    // With no stored address, the tap opens the default review address.
    ASSERT_EQ(SystemUrls::shared().openedUrls().size(), 1);
    EXPECT_EQ(SystemUrls::shared().openedUrls().first(),
        QUrl(QString(QXSettingViewController::kDefaultStoreReviewAddress)));

    // A stored address under this key replaces the default on the next tap.
    UserDefaults::standard().setValue(QString(QXSettingViewController::kStoreReviewAddressKey),
        QStringLiteral("https://store.example.org/app/42/reviews"));
    tap(QStringLiteral("给duv评分"));
    EXPECT_EQ(SystemUrls::shared().openedUrls().last(),
        QUrl(QStringLiteral("https://store.example.org/app/42/reviews")));
}

// Help pages that take themselves down with their one button, as the real ones do.
class HelpStub final : public Screen
{
public:
    HelpStub()
    {
        setTitle(QStringLiteral("帮助"));
        auto* done = new QPushButton(QStringLiteral("开始使用"), this);
        done->setGeometry(40, 200, 240, 44);
        // The button dismisses the stub's own modal, so the test can return to the list without
        // the back item.
        QObject::connect(done, &QPushButton::clicked, this,
            [this] { ModalPresenter::dismissModal(this, false); });
    }
};

TEST_F(SettingViewControllerTest, HelpIsPresentedAndLeavesTheListAsItWas)
{
    auto* settings = openSettings<QXSettingViewController>();
    tap(QStringLiteral("使用帮助"));
    EXPECT_EQ(topScreen(), settings) << "no help pages yet: nothing happens";

    AppMap::map()->registerScreen(QStringLiteral("QXHelpViewController"),
        [](qint64) { return std::make_unique<HelpStub>(); });
    tap(QStringLiteral("使用帮助"));
    ASSERT_NE(dynamic_cast<HelpStub*>(topScreen()), nullptr);
    // A top modal stack shows that the help page was presented, not pushed.
    EXPECT_NE(ModalPresenter::forWindow(&m_window)->topStack(), nullptr);
    tap(QStringLiteral("开始使用"));
    EXPECT_EQ(topScreen(), settings);
    EXPECT_TRUE(ModalPresenter::forWindow(&m_window)->isEmpty());
    // The list is unchanged after the modal goes: its first row is still "省流量模式".
    EXPECT_EQ(rowTexts(settings).first(), QStringLiteral("省流量模式"));
}

} // namespace
