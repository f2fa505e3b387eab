/*
 * Drives the real-information finish screen through a fake server and a screen stack. Each test
 * opens the finish screen, taps a row to push the name, work or home-address editor, and confirms
 * there. It then checks the value shown back on the finish screen. save() taps the right bar item
 * and waits while the screen reports it is saving; afterwards tests inspect the recorded PUT, the
 * account singleton, the top alert and the delegate counts. SetUp makes that PUT succeed unless a
 * test routes it again, and the name checks and save failures run over tables of cases.
 */
#include "AuthentTestSupport.h"
#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXAuthenticateDelegate.h"
#include "account/authent/QXHomeAddressViewController.h"
#include "account/authent/QXTrueNameViewController.h"
#include "account/authent/QXWorkViewController.h"
#include "core/location/QXLocateView.h"
#include "platform/framework/table/TableSettingsItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/PickerView.h"

namespace {

// SetUp routes this path, and a sent request's apiPath is compared with it, so both must name the
// same endpoint.
const QString kRealPath = QStringLiteral("accounts/realInformation");

// Counts each callback so a test can check that finishing or cancelling reached the delegate
// exactly once.
class RecordingDelegate final : public QXAuthenticateDelegate
{
public:
    void authenticateDidFinish(Screen*) override { ++finished; }
    void authenticateDidCancel(Screen*) override { ++cancelled; }
    int finished = 0;
    int cancelled = 0;
};

class RealInformationTest : public AuthentTest
{
protected:
    // The base set-up runs first, then the PUT is answered with an empty JSON object so saves
    // succeed by default. SaveFailureTest routes the same method and path again to override this.
    void SetUp() override
    {
        AuthentTest::SetUp();
        m_server.route("PUT", kRealPath, FakeServerReply::json("{}"));
    }

    // The screen is kept in a QPointer, so once it is popped and deleted m_finish reads as null
    // instead of dangling.
    QXAuthentFinishViewController* openFinish(QXAuthenticateDelegate* delegate = nullptr)
    {
        m_finish = open(new QXAuthentFinishViewController(delegate));
        return m_finish;
    }

    void save()
    {
        // A save may pop or finish without any request, so the wait runs only while the screen
        // exists and still says it is saving. It ends when saving stops or the screen is gone.
        tapBarItem(m_finish->rightBarItem());
        if (m_finish && m_finish->isSaving())
            waitForReply([this] { return !m_finish || !m_finish->isSaving(); });
    }

    /// Opens the work screen from its row and picks the work type at `row`.
    void pickWork(int row)
    {
        tap(QStringLiteral("工作类型"));
        auto* work = qobject_cast<QXWorkViewController*>(m_stack->topScreen());
        ASSERT_NE(work, nullptr);
        // The name is read before the wheel moves because that text is what gets tapped.
        const QString name = work->dataSource().at(row);
        // Turn the wheel away and back, as a finger would, so row 0 is a choice too.
        work->workPickerView()->selectRow(row == 0 ? 1 : 0, 0, false);
        settle();
        tap(name);
        // The pick may land after the tap returns, so this polls up to 3 s until the screen's work
        // index equals the requested row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return work->work().index == row; }, 3000));
        EXPECT_EQ(work->workField()->text(), name);
        // Confirming the work screen pops it back to the finish screen; settle() lets that finish
        // before the caller checks the stack.
        tapBarItem(work->rightBarItem());
        settle();
    }

    // QPointer clears itself when the screen is deleted, which save() and the stack-count checks
    // rely on.
    QPointer<QXAuthentFinishViewController> m_finish;
};

// Home and real name are set but work is not, so only the work row shows the not-filled
// placeholder. A title set after opening still reaches title(), and the info label shows the
// account's email.
TEST_F(RealInformationTest, ListsTheAccountsValuesOrNotFilled)
{
    AppAccount& account = AppAccount::account();
    account.setHome(QStringLiteral("北京"));
    account.setRealname(QStringLiteral("王小明"));
    account.setEmail(QStringLiteral("me@duv.local"));
    openFinish()->setFinishViewTitle(QStringLiteral("邮箱认证"));
    EXPECT_EQ(m_finish->title(), QStringLiteral("邮箱认证"));
    EXPECT_EQ(m_finish->userInfoLabel()->text(), QStringLiteral("me@duv.local"));
    EXPECT_EQ(m_finish->itemAddress()->text(), QStringLiteral("北京"));
    EXPECT_EQ(m_finish->itemWork()->text(), QStringLiteral("未填写"));
    EXPECT_EQ(m_finish->itemRealName()->text(), QStringLiteral("王小明"));
    // Each fixed text must be visible; streaming the text names the one missing.
    for (const char* text : { "您已认证成功", "居住地", "工作类型", "真实姓名", "未填写" })
        EXPECT_TRUE(m_driver->isShowing(QString::fromUtf8(text))) << text;
}

// Once a row was edited the rows show the values as they stand: an empty one is empty.
TEST_F(RealInformationTest, AfterAnEditAnEmptyValueShowsEmpty)
{
    openFinish();
    ASSERT_EQ(m_finish->itemAddress()->text(), QStringLiteral("未填写"));
    tap(QStringLiteral("真实姓名"));
    auto* nameScreen = qobject_cast<QXTrueNameViewController*>(m_stack->topScreen());
    ASSERT_NE(nameScreen, nullptr);
    nameScreen->nameField()->setText(QStringLiteral("王小明"));
    tapBarItem(nameScreen->rightBarItem());
    settle();
    ASSERT_EQ(m_stack->topScreen(), m_finish);
    EXPECT_EQ(m_finish->itemRealName()->text(), QStringLiteral("王小明"));
    EXPECT_EQ(m_finish->itemAddress()->text(), QString());
    EXPECT_EQ(m_finish->itemWork()->text(), QString());
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("未填写")));
}

// The title is set before open(), and with a phone on the account the info label shows that
// number.
TEST_F(RealInformationTest, TitleGivenBeforeTheViewShowsThePhone)
{
    AppAccount::account().setPhone(QStringLiteral("13912345678"));
    auto* finish = new QXAuthentFinishViewController;
    finish->setFinishViewTitle(QStringLiteral("手机认证"));
    m_finish = open(finish);
    EXPECT_EQ(m_finish->userInfoLabel()->text(), QStringLiteral("13912345678"));
}

// With no row edited a save sends no request but still calls authenticateDidFinish once. The left
// bar item then calls authenticateDidCancel once.
TEST_F(RealInformationTest, NothingEditedSendsNothingAndTellsTheDelegate)
{
    RecordingDelegate delegate;
    openFinish(&delegate);
    save();
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_EQ(delegate.finished, 1);
    tapBarItem(m_finish->leftBarItem());
    EXPECT_EQ(delegate.cancelled, 1);
}

// Without a delegate a save pops the finish screen, leaving one screen on the stack once settle()
// lets the pop complete.
TEST_F(RealInformationTest, WithoutADelegateSavingPops)
{
    openFinish();
    save();
    settle();
    EXPECT_EQ(m_stack->count(), 1);
}

// Row 0 is the case that must not be lost. toInt(-1) returns -1 if realWork were missing or not a
// number, so reading 0 proves the index was sent. isDouble confirms it went as a JSON number
// rather than a string.
TEST_F(RealInformationTest, FirstWorkTypeIsSentAndKept)
{
    AppAccount::account().setRealname(QStringLiteral("王小明"));
    openFinish();
    pickWork(0);
    EXPECT_EQ(m_stack->topScreen(), m_finish);
    const QString first = QXWorkViewController::loadWorkTypes().first();
    EXPECT_EQ(m_finish->itemWork()->text(), first);
    save();
    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.apiPath, kRealPath);
    // The request carries the session as a query parameter, expected to be token.
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("token"));
    const QJsonObject credential = credentialOf(sent);
    EXPECT_EQ(credential.value(u"realWork").toInt(-1), 0);
    EXPECT_TRUE(credential.value(u"realWork").isDouble());
    // Unchanged values go along.
    EXPECT_EQ(credential.value(u"realName").toString(), QStringLiteral("王小明"));
    // The home address was never edited or set, so its key is left out rather than sent empty.
    EXPECT_FALSE(credential.contains(u"realHomeAddress"));
    // After a successful save the account holds the first type and the finish screen has popped.
    EXPECT_EQ(AppAccount::account().work(), first);
    EXPECT_EQ(m_stack->count(), 1);
}

// The account's work is the fourth type, so the wheel opens on row 3 and the field shows that
// name. QRect::bottom() is top + height - 1, so a bottom of height() - 1 means the picker touches
// the screen's lower edge.
TEST_F(RealInformationTest, WorkWheelStartsOnTheAccountsWork)
{
    const QStringList types = QXWorkViewController::loadWorkTypes();
    // Index 3 needs at least four types; with fewer, at() would be out of range.
    ASSERT_GE(types.size(), 4);
    AppAccount::account().setWork(types.at(3));
    openFinish();
    tap(QStringLiteral("工作类型"));
    auto* work = qobject_cast<QXWorkViewController*>(m_stack->topScreen());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->workPickerView()->selectedRow(0), 3);
    EXPECT_EQ(work->workField()->text(), types.at(3));
    EXPECT_EQ(work->workPickerView()->geometry().bottom(), work->height() - 1);

    // Each row: a 300 x 40 view with the name at (35, 0, 280, 40) in the bold system 18.
    const auto& row = work->workPickerView()->rowView();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->size, QSize(300, 40));
    EXPECT_EQ(row->labelFrame, QRect(35, 0, 280, 40));
    EXPECT_TRUE(row->font.bold());
    EXPECT_EQ(row->font.pixelSize(), 18);
    EXPECT_EQ(row->font.family(), Fonts::system(18).family());
}

// name labels the case in test output; valid is the verdict both the check and the screen must
// give.
struct NameCase
{
    const char* name;
    QString text;
    bool valid;
};

// Prints only the case label, so failure output and test names show it instead of dumping the
// QString's bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class RealNameCheckTest : public RealInformationTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(RealNameCheckTest, OnlyARealNameIsHandedOver)
{
    const NameCase& c = GetParam();
    openFinish();
    tap(QStringLiteral("真实姓名"));
    auto* nameScreen = qobject_cast<QXTrueNameViewController*>(m_stack->topScreen());
    ASSERT_NE(nameScreen, nullptr);
    nameScreen->nameField()->setText(c.text);
    tapBarItem(nameScreen->rightBarItem());
    // The static check returns a null string for an accepted name and a message otherwise, so
    // isNull() must equal valid. This ties the screen's behaviour to the same check.
    EXPECT_EQ(
        QXTrueNameViewController::messageForRealNameValidWithString(c.text).isNull(), c.valid);
    // An accepted name pops the editor and shows on the finish screen. A rejected one raises an
    // alert, read back as title and message joined by a bar, and leaves the editor on top.
    if (c.valid) {
        EXPECT_EQ(m_stack->topScreen(), m_finish);
        EXPECT_EQ(m_finish->realName(), c.text);
        EXPECT_EQ(m_finish->itemRealName()->text(), c.text);
    } else {
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|请输入真实姓名"));
        EXPECT_EQ(m_stack->topScreen(), nameScreen);
    }
}

// The repeated ideograph cases mark the length limit: 20 pass, 21 fail. Hyphen, bracket and
// underscore cases show that punctuation is refused even between Latin letters.
INSTANTIATE_TEST_SUITE_P(Names, RealNameCheckTest,
    ::testing::Values(NameCase { "Ideographs", QStringLiteral("王小明"), true },
        NameCase { "LatinTwoWords", QStringLiteral("Li Lei"), true },
        NameCase { "Empty", QString(), false },
        NameCase { "OnlyBlanks", QStringLiteral("   "), false },
        NameCase { "TwentyOneIdeographs", QString(21, QChar(0x738b)), false },
        NameCase { "TwentyIdeographs", QString(20, QChar(0x738b)), true },
        NameCase { "Hyphen", QStringLiteral("Jean-Luc"), false },
        NameCase { "BracketBetweenTheCases", QStringLiteral("Li[Lei]"), false },
        NameCase { "Underscore", QStringLiteral("Li_Lei"), false }));

// The address screen opens on the account's city with its locate sheet up.
TEST_F(RealInformationTest, HomeCityIsKeptOnlyWhenConfirmed)
{
    AppAccount::account().setHome(QStringLiteral("北京"));
    openFinish();
    tap(QStringLiteral("居住地"));
    auto* home = qobject_cast<QXHomeAddressViewController*>(m_stack->topScreen());
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->locateView(), nullptr);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("选择城市")));
    EXPECT_EQ(home->addressField()->text(), QStringLiteral("北京"));

    // Scrolled, then cancelled: no choice, the city stays.
    home->locateView()->locatePicker()->selectRow(2, 0, false);
    // Cancelling the sheet after scrolling makes no choice, so confirming the screen leaves the
    // previous city.
    answer(QStringLiteral("取消"));
    settle();
    tapBarItem(home->rightBarItem());
    settle();
    EXPECT_EQ(m_finish->homeAddress(), QStringLiteral("北京"));

    // Another province turned into the band and confirmed: its city.
    tap(QStringLiteral("居住地"));
    home = qobject_cast<QXHomeAddressViewController*>(m_stack->topScreen());
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->locateView(), nullptr);
    QXLocateView* sheet = home->locateView();
    tap(QStringLiteral("天津"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sheet->locate()->city() == QStringLiteral("天津"); }, 3000));
    const QString city = sheet->locate()->city();
    answer(QStringLiteral("确定"));
    settle();
    EXPECT_EQ(home->addressField()->text(), city);
    tapBarItem(home->rightBarItem());
    settle();
    EXPECT_EQ(m_finish->homeAddress(), city);
    save();
    ASSERT_EQ(m_server.requestCount(), 1);
    const QJsonObject credential = credentialOf(m_server.lastRequest());
    // Only the edited home address is sent; work was never set, so realWork is absent. After
    // success the account takes the new city.
    EXPECT_EQ(credential.value(u"realHomeAddress").toString(), city);
    EXPECT_FALSE(credential.contains(u"realWork"));
    EXPECT_EQ(AppAccount::account().home(), city);
}

// FailureCase comes from the support header; each case supplies a status and the message the alert
// must show.
class SaveFailureTest : public RealInformationTest,
                        public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(SaveFailureTest, IsToldAndTheEditedValuesStay)
{
    // Routing the same method and path again replaces SetUp's success reply with this case's
    // failure.
    m_server.route("PUT", kRealPath, failureReply(GetParam()));
    RecordingDelegate delegate;
    openFinish(&delegate);
    // The name is set directly and the rows reloaded so there is an edit to send without opening
    // the editor.
    m_finish->setRealName(QStringLiteral("王小明"));
    m_finish->reloadData();
    save();
    // The alert title is followed by the case's message; the delegate hears nothing and the screen
    // stays on top.
    EXPECT_EQ(topAlert(), QStringLiteral("保存失败|") + QString::fromUtf8(GetParam().message));
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_EQ(m_stack->topScreen(), m_finish);
    EXPECT_EQ(m_finish->itemRealName()->text(), QStringLiteral("王小明"));
    // A failed save leaves the account untouched while the finish screen keeps showing the edited
    // name.
    EXPECT_TRUE(AppAccount::account().realname().isEmpty());
}

// Statuses 304 and 400 each get their own message, while 401, 404, 412 and a status of 0 in the
// case named NetworkDown share the generic one.
INSTANTIATE_TEST_SUITE_P(Failures, SaveFailureTest,
    ::testing::Values(FailureCase { "Maintenance304", 304, "服务器正在维护，请稍后重试!" },
        FailureCase { "Bad400", 400, "资料有误，请修改后重试" },
        FailureCase { "Refused401", 401, "服务器或网络异常,请稍后重试" },
        FailureCase { "Missing404", 404, "服务器或网络异常,请稍后重试" },
        FailureCase { "Failed412", 412, "服务器或网络异常,请稍后重试" },
        FailureCase { "NetworkDown", 0, "服务器或网络异常,请稍后重试" }));

} // namespace
