// The five editors of the form, each used as a member would: they show the form's
// value, refuse what may not be stored, and write an accepted value back.
#include "EditingTestSupport.h"
#include "people/editing/BirthdayEditingViewController.h"
#include "people/editing/GenderEditingViewController.h"
#include "people/editing/NicknameEditingViewController.h"
#include "people/editing/QXTableCheckmarkItem.h"
#include "people/editing/SignatureEditingViewController.h"
#include "people/editing/TagsEditingViewController.h"
#include "platform/framework/table/TableCell.h"
#include "platform/kit/DatePicker.h"
#include "platform/kit/SegmentedControl.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// --- nickname ---------------------------------------------------------------------

TEST_F(ProfileEditingTest, TheNicknameEditorStartsFocusedOnTheFormsNickname)
{
    // Opening the row titled 昵称 must push a NicknameEditingViewController. The checks pin the
    // account's starting nickname 小明 as the field's text, and require keyboard focus at once, so a
    // member can type without tapping the field first.
    openForm();
    auto* editor = openEditor<NicknameEditingViewController>(QStringLiteral("昵称"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("修改昵称"));
    EXPECT_EQ(editor->textField()->text(), QStringLiteral("小明"));
    EXPECT_EQ(editor->textField()->placeholderText(), QStringLiteral("请输入昵称"));
    EXPECT_TRUE(editor->textField()->hasFocus());
    EXPECT_EQ(editor->dataSource()->titleForHeaderInSection(0), QStringLiteral("昵称"));
    // The screenshot is taken after the checks, so it shows the editor in the state just asserted.
    keepScreenshot(QStringLiteral("nickname.png"));
}

// One row of the nickname table: a case name that becomes the test's name, the text typed after
// the field is cleared, and the alert message expected.
struct NicknameCase
{
    const char* name;
    QString typed;
    const char* message; // null: accepted
};

// gtest calls this when it prints a parameter in its output; only the case name is written, not
// the QString or the message.
void PrintTo(const NicknameCase& c, std::ostream* os)
{
    *os << c.name;
}

class NicknameEditorTest : public ProfileEditingTest,
                           public ::testing::WithParamInterface<NicknameCase>
{
};

TEST_P(NicknameEditorTest, ChecksTheTypedNickname)
{
    const NicknameCase& c = GetParam();
    openForm();
    auto* editor = openEditor<NicknameEditingViewController>(QStringLiteral("昵称"));
    ASSERT_NE(editor, nullptr);
    editor->textField()->clear();
    // The driver is called only for non-empty text, so the Empty case confirms the cleared field
    // as it is.
    if (!c.typed.isEmpty()) {
        ASSERT_TRUE(m_driver->type(c.typed).ok);
    }
    confirm(editor);
    // A refused nickname raises one alert, compared as 注意! and the message joined by a bar.
    // Answering it leaves the editor on top with the typed text kept, and the form's nickname is
    // still 小明.
    if (c.message) {
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.message));
        answerAlert();
        EXPECT_EQ(topScreen(), editor);
        EXPECT_EQ(editor->textField()->text(), c.typed);
        EXPECT_EQ(m_form->nickname(), QStringLiteral("小明"));
    } else {
        // An accepted nickname closes the editor with no alert, and the form's first row shows the
        // new value at once.
        EXPECT_EQ(topAlert(), QString());
        EXPECT_TRUE(isFormOnTop());
        EXPECT_EQ(m_form->nickname(), c.typed);
        EXPECT_EQ(formRows().value(0), QStringLiteral("昵称=") + c.typed);
    }
    // In neither branch does the editor send anything to the server; it writes only to the form.
    EXPECT_EQ(m_server.requestCount(), 0);
}

// Length is counted in UTF-16 units, 1 to 10: empty and eleven letters are refused, while one
// letter and ten Chinese characters pass. Underscores alone or dots alone pass, but a_b.c with
// both is refused, as are a blank and a trailing '!'. The lambda turns each case name into the
// test's name.
INSTANTIATE_TEST_SUITE_P(Nicknames, NicknameEditorTest,
    ::testing::Values(NicknameCase { "Empty", {}, "请输入1~10个字符间长度的昵称!" },
        NicknameCase {
            "ElevenUnits", QStringLiteral("abcdefghijk"), "请输入1~10个字符间长度的昵称!" },
        NicknameCase { "UnderscoreAndDot", QStringLiteral("a_b.c"), "昵称不能包含非法字符" },
        NicknameCase { "Blank", QStringLiteral("小 明"), "昵称不能包含非法字符" },
        NicknameCase { "Punctuation", QStringLiteral("小明!"), "昵称不能包含非法字符" },
        NicknameCase { "TenUnits", QStringLiteral("一二三四五六七八九十"), nullptr },
        NicknameCase { "OneUnit", QStringLiteral("K"), nullptr },
        NicknameCase { "Underscores", QStringLiteral("duv_fan_1"), nullptr },
        NicknameCase { "Dots", QStringLiteral("mr.duv"), nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileEditingTest, TheReturnKeyStoresTheNicknameToo)
{
    openForm();
    auto* editor = openEditor<NicknameEditingViewController>(QStringLiteral("昵称"));
    ASSERT_NE(editor, nullptr);
    editor->textField()->clear();
    ASSERT_TRUE(m_driver->type(QStringLiteral("大明")).ok);
    // Return in the field confirms just as the confirm action does, with the same pop back to the
    // form.
    QTest::keyClick(editor->textField(), Qt::Key_Return);
    // settle() runs before the checks so that the editor's pop is seen.
    settle();
    EXPECT_TRUE(isFormOnTop());
    EXPECT_EQ(m_form->nickname(), QStringLiteral("大明"));
}

// --- signature --------------------------------------------------------------------

struct SignatureCase
{
    // The text is handed to setText, not typed, so blanks and newlines reach the check exactly as
    // written.
    const char* name;
    QString typed;
    const char* message; // null: accepted, stored trimmed
};

void PrintTo(const SignatureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignatureEditorTest : public ProfileEditingTest,
                            public ::testing::WithParamInterface<SignatureCase>
{
};

TEST_P(SignatureEditorTest, ChecksTheSignatureAsTypedAndStoresItTrimmed)
{
    const SignatureCase& c = GetParam();
    openForm();
    auto* editor = openEditor<SignatureEditingViewController>(QStringLiteral("签名"));
    ASSERT_NE(editor, nullptr);
    // The editor opens showing the account's signature.
    EXPECT_EQ(editor->text(), QStringLiteral("喜欢慢慢走"));
    editor->setText(c.typed);
    confirm(editor);
    if (c.message) {
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.message));
        answerAlert();
        EXPECT_EQ(topScreen(), editor);
        // A refused signature leaves the editor on top and the form's signature unchanged.
        EXPECT_EQ(m_form->signature(), QStringLiteral("喜欢慢慢走"));
    } else {
        EXPECT_TRUE(isFormOnTop());
        // The stored value is the trimmed text; for OnlyBlanks that is the empty string, which
        // clears the signature.
        EXPECT_EQ(m_form->signature(), c.typed.trimmed());
    }
}

// The 1 to 140 limit applies to the untrimmed text. For example, 140 好 plus three blank characters
// is 143 units and is refused, though it would store as 140. 137 好 plus ' \n ' is exactly 140
// units and passes, storing the 137 好. "   \n " is 5 units and passes.
INSTANTIATE_TEST_SUITE_P(Signatures, SignatureEditorTest,
    ::testing::Values(SignatureCase { "Empty", {}, "请输入1~140个字符间长度的签名!" },
        // Blanks alone pass and clear the signature.
        SignatureCase { "OnlyBlanks", QStringLiteral("   \n "), nullptr },
        SignatureCase { "Over140", QString(141, QChar(u'好')), "请输入1~140个字符间长度的签名!" },
        SignatureCase { "Exactly140", QString(140, QChar(u'好')), nullptr },
        // Blanks at the ends count as typed, though they are not stored.
        SignatureCase { "Exactly140AndTrailingBlanks",
            QString(140, QChar(u'好')) + QStringLiteral("  \n"), "请输入1~140个字符间长度的签名!" },
        SignatureCase {
            "Exactly140WithBlanks", QString(137, QChar(u'好')) + QStringLiteral(" \n "), nullptr },
        SignatureCase { "Trimmed", QStringLiteral("  周末一起去爬山吧 "), nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving through back rather than confirm must discard the edit: the form keeps 喜欢慢慢走 though 不要了
// was set.
TEST_F(ProfileEditingTest, BackFromTheSignatureEditorStoresNothing)
{
    openForm();
    auto* editor = openEditor<SignatureEditingViewController>(QStringLiteral("签名"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("修改签名"));
    // The editor is a plain-text post editor capped at 140 characters, the same limit the
    // signature cases test.
    EXPECT_EQ(editor->type(), QXPostTypePlain);
    EXPECT_EQ(editor->maxCharacters(), 140);
    keepScreenshot(QStringLiteral("signature.png"));
    editor->setText(QStringLiteral("不要了"));
    // The stack's back button, as a finger would.
    const DriverResult back = m_driver->back();
    // If the back press fails, the driver's message is printed with the failure.
    ASSERT_TRUE(back.ok) << qPrintable(back.message);
    settle();
    EXPECT_TRUE(isFormOnTop());
    EXPECT_EQ(m_form->signature(), QStringLiteral("喜欢慢慢走"));
}

// --- gender -----------------------------------------------------------------------

TEST_F(ProfileEditingTest, TheGenderEditorSelectsTheFormsGender)
{
    // Each pair is a stored gender and the segment the editor must select. Gender 1 selects
    // segment 0, while 0, 2 and -1 all select segment 1.
    const struct
    {
        int gender;
        int segment;
    } cases[] = { { 1, 0 }, { 0, 1 }, { 2, 1 }, { -1, 1 } }; // never given: 美女
    for (const auto& c : cases) {
        // The gender is set on the account before the form opens, so each round's form starts from
        // the new value.
        AppAccount::account().setGender(c.gender);
        openForm();
        auto* editor = openEditor<GenderEditingViewController>(QStringLiteral("性别"));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->title(), QStringLiteral("修改性别"));
        SegmentedControl* segments = editor->segmentedControl();
        // Streaming the gender labels a failure with the case that broke.
        EXPECT_EQ(segments->selectedSegmentIndex(), c.segment) << c.gender;
        // Layout: inset 10 on each side (width is the editor's width less 20), 42 high, no higher
        // than y 20, and below the bottom of section 0's header.
        const QRect frame = segments->geometry();
        EXPECT_EQ(frame.x(), 10);
        EXPECT_EQ(frame.width(), editor->width() - 20);
        EXPECT_EQ(frame.height(), 42);
        // Under the section's title, not over it.
        EXPECT_GE(frame.top(), 20);
        EXPECT_GE(frame.top(), editor->tableView()->rectForHeaderInSection(0).bottom());
        EXPECT_TRUE(segments->isVisible());
        if (c.gender == 1)
            keepScreenshot(QStringLiteral("gender.png"));
        // Popping to the root without animation lets the next round open a fresh form.
        m_stack->popToRoot(false);
        settle();
    }
}

TEST_F(ProfileEditingTest, TheGenderEditorStoresTheTappedSegment)
{
    openForm();
    auto* editor = openEditor<GenderEditingViewController>(QStringLiteral("性别"));
    ASSERT_NE(editor, nullptr);
    // The three taps end on 美女, so segment 1 is selected.
    tap(QStringLiteral("美女"));
    tap(QStringLiteral("帅哥"));
    tap(QStringLiteral("美女"));
    EXPECT_EQ(editor->segmentedControl()->selectedSegmentIndex(), 1);
    // The taps change only the control: the form keeps gender 1 until confirm writes 0.
    EXPECT_EQ(m_form->gender(), 1);
    confirm(editor);
    EXPECT_EQ(m_form->gender(), 0);
    // Row 2 of the form is the gender row.
    EXPECT_EQ(formRows().value(2), QStringLiteral("性别=美女"));
}

// --- birthday ---------------------------------------------------------------------

TEST_F(ProfileEditingTest, WithoutABirthdayTheUntouchedPickerStores19900101)
{
    // With no birthday, the form's row value is empty, and the editor's row shows 请选择生日 until a
    // date is chosen.
    AppAccount::account().setBirthday({});
    openForm();
    EXPECT_EQ(formRows().value(3), QStringLiteral("生日="));
    auto* editor = openEditor<BirthdayEditingViewController>(QStringLiteral("生日"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("修改生日"));
    EXPECT_EQ(editor->rowText(), QStringLiteral("请选择生日"));
    DatePicker* picker = editor->datePicker();
    EXPECT_EQ(picker->datePickerMode(), DatePicker::Mode::Date);
    // The picker starts at 1990-01-01 and is bounded by 1900-01-01 and today. Confirming without a
    // turn still stores that starting date.
    EXPECT_EQ(picker->date().date(), QDate(1990, 1, 1));
    EXPECT_EQ(picker->minimumDate().date(), QDate(1900, 1, 1));
    EXPECT_EQ(picker->maximumDate().date(), QDate::currentDate());
    // The picker spans the editor's full width, 220 high, starting at y 200.
    EXPECT_EQ(picker->geometry(), QRect(0, 200, editor->width(), 220));
    keepScreenshot(QStringLiteral("birthday-none.png"));
    confirm(editor);
    EXPECT_EQ(m_form->birthday(), QDate(1990, 1, 1));
    EXPECT_EQ(formRows().value(3), QStringLiteral("生日=1990-01-01"));
    // Confirming the form then sends only the birthday, the one changed field, as yyyy-MM-dd.
    confirm(m_form);
    waitForAnswer();
    EXPECT_EQ(sentUser(), QJsonObject({ { "birthday", "1990-01-01" } }));
}

TEST_F(ProfileEditingTest, TheBirthdayPickerStartsAtTheBirthdayAndItsTurnsShowInTheRow)
{
    openForm();
    auto* editor = openEditor<BirthdayEditingViewController>(QStringLiteral("生日"));
    ASSERT_NE(editor, nullptr);
    // The editor's row mirrors the picker's date as yyyy-MM-dd.
    EXPECT_EQ(editor->rowText(), QStringLiteral("1988-05-20"));
    EXPECT_EQ(editor->datePicker()->date().date(), QDate(1988, 5, 20));
    keepScreenshot(QStringLiteral("birthday.png"));
    // A finger on the next year and on the next month.
    tap(QStringLiteral("1989年"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->rowText() == u"1989-05-20"; }, 3000))
        << qPrintable(editor->rowText());
    tap(QStringLiteral("6月"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->rowText() == u"1989-06-20"; }, 3000))
        << qPrintable(editor->rowText());
    confirm(editor);
    EXPECT_EQ(m_form->birthday(), QDate(1989, 6, 20));
}

// --- tags -------------------------------------------------------------------------

class TagsEditorTest : public ProfileEditingTest
{
protected:
    // Callers set the default tags and the account's tags before this call, so the form and editor
    // open with them.
    TagsEditingViewController* openTags()
    {
        openForm();
        return openEditor<TagsEditingViewController>(QStringLiteral("标签"));
    }

    // The choices shown, a checked one marked "+", and whether its cell shows the mark.
    static QStringList shownChoices(TagsEditingViewController* editor)
    {
        QStringList shown;
        TableDataSource* source = editor->dataSource();
        for (int row = 0; row < source->numberOfRowsInSection(0); ++row) {
            const IndexPath path { 0, row };
            // A row that is not a checkmark item shows as '?', so a wrong item type fails the list
            // comparison instead of being dereferenced.
            const auto* item = dynamic_cast<const QXTableCheckmarkItem*>(
                source->objectForRowAtIndexPath(path).get());
            if (!item) {
                shown.append(QStringLiteral("?"));
                continue;
            }
            // A row with no cell counts as unmarked, so the check below fails if that row's item
            // is checked.
            const TableCell* cell = editor->tableView()->cellForRowAtIndexPath(path);
            const bool marked
                = cell && cell->accessoryType() == TableCell::AccessoryType::Checkmark;
            // The cell's checkmark accessory must agree with the item's own flag; a mismatch is
            // reported with the item's text.
            EXPECT_EQ(marked, item->isChecked()) << qPrintable(item->text());
            shown.append((item->isChecked() ? QStringLiteral("+") : QString()) + item->text());
        }
        return shown;
    }
};

TEST_F(TagsEditorTest, ShowsTheChoicesWithTheFormsTagsChecked)
{
    auto* editor = openTags();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("选择标签"));
    EXPECT_EQ(editor->dataSource()->titleForHeaderInSection(0), QStringLiteral("请选择标签"));
    // The default choices are shown in order, and the account's tags 美食,旅行 check the first two.
    EXPECT_EQ(shownChoices(editor), QStringList({ "+美食", "+旅行", "电影", "摄影" }));
    EXPECT_EQ(editor->tableView()->rowHeight(), 42);
    keepScreenshot(QStringLiteral("tags.png"));
}

TEST_F(TagsEditorTest, ACheckedChoiceGoesLastAndTagsOutsideTheChoicesStay)
{
    // X in the account's tags is not a choice, so no row shows it, yet it stays in tagsArray.
    // Tapping C appends it, giving B,X,C.
    setDefaultTags(QStringLiteral("A,B,C"));
    AppAccount::account().setTags(QStringLiteral("B,X"));
    auto* editor = openTags();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(shownChoices(editor), QStringList({ "A", "+B", "C" }));
    tap(QStringLiteral("C"));
    EXPECT_EQ(shownChoices(editor), QStringList({ "A", "+B", "+C" }));
    EXPECT_EQ(editor->tagsArray(), QStringList({ "B", "X", "C" }));
    confirm(editor);
    // The tags are stored comma-joined in that order, sent as the tags field, and kept by the
    // account after the reply.
    EXPECT_EQ(m_form->tags(), QStringLiteral("B,X,C"));
    EXPECT_EQ(formRows().value(4), QStringLiteral("标签=B,X,C"));
    confirm(m_form);
    waitForAnswer();
    EXPECT_EQ(sentUser(), QJsonObject({ { "tags", "B,X,C" } }));
    EXPECT_EQ(AppAccount::account().tags(), QStringLiteral("B,X,C"));
}

TEST_F(TagsEditorTest, UncheckingAndCheckingAgainMovesTheTagToTheEnd)
{
    setDefaultTags(QStringLiteral("A,B,C"));
    AppAccount::account().setTags(QStringLiteral("A,B,X"));
    auto* editor = openTags();
    ASSERT_NE(editor, nullptr);
    // Unchecking A removes it from A,B,X, leaving B,X. Checking it again appends it (B,X,A), and
    // unchecking B then leaves X,A.
    tap(QStringLiteral("A"));
    EXPECT_EQ(shownChoices(editor), QStringList({ "A", "+B", "C" }));
    EXPECT_EQ(editor->tagsArray(), QStringList({ "B", "X" }));
    tap(QStringLiteral("A"));
    EXPECT_EQ(editor->tagsArray(), QStringList({ "B", "X", "A" }));
    tap(QStringLiteral("B"));
    confirm(editor);
    EXPECT_EQ(m_form->tags(), QStringLiteral("X,A"));
}

TEST_F(TagsEditorTest, NoTagsAtAllAndNoChoices)
{
    // With no choices and no tags, the table has no rows and the empty list confirms to an empty
    // string. The tags are unchanged, so the form's confirm sends no request.
    setDefaultTags(QString());
    AppAccount::account().setTags(QString());
    auto* editor = openTags();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->dataSource()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(editor->tagsArray().isEmpty());
    confirm(editor);
    EXPECT_EQ(m_form->tags(), QString());
    confirm(m_form);
    EXPECT_EQ(requestsBeforeALaterOne(), 0);
}

// The checkmark item on its own: it starts unchecked, and each toggle flips the flag.
TEST(QXTableCheckmarkItemTest, StartsUncheckedAndToggles)
{
    QXTableCheckmarkItem item;
    EXPECT_FALSE(item.isChecked());
    item.toggle();
    EXPECT_TRUE(item.isChecked());
    item.toggle();
    EXPECT_FALSE(item.isChecked());
}

} // namespace
