#include "platform/framework/table/TableKeyboardInset.h"

#include "FrameworkTestSupport.h"
#include "TableTestSupport.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tabletest;

namespace {

// A field above a list of 30 rows on the phone's window; the keyboard comes up for the
// field and covers the lower part of the list.
class TableKeyboardInsetTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        Animator::setTimeScale(0);
        window = std::make_unique<Window>();
        auto* screen = new Screen();
        field = new QLineEdit(screen);
        field->setGeometry(0, 0, 320, 40);
        table = new TableView(TableView::Style::Plain, screen);
        table->setGeometry(0, 60, 320, 300);
        table->setDataSource(&source);
        source.setItems(textItems(30));
        window->setRootScreen(screen);
        window->makeKeyAndVisible();
        table->reloadData();
    }

    void TearDown() override
    {
        window.reset();
        Animator::setTimeScale(1);
    }

    [[nodiscard]] Keyboard* keyboard() const { return window->keyboard(); }

    void type()
    {
        window->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(keyboard()->isVisible());
    }

    // How much of the table the keys hide once they are up.
    [[nodiscard]] qreal covered() const
    {
        const int bottom = table->mapTo(window.get(), QPoint(0, table->height())).y();
        return qMax(0, bottom - keyboard()->shownFrame().top());
    }

    // A finger dragging the rows up by 80 points, as the user reads on.
    void dragRows() { drag(table, QPointF(160, 150), QPointF(160, 70)); }

    std::unique_ptr<Window> window;
    ListDataSource source;
    QPointer<QLineEdit> field;
    QPointer<TableView> table;
};

} // namespace

TEST_F(TableKeyboardInsetTest, TheCoveredPartJoinsTheBottomInsetWhileTheKeyboardIsUp)
{
    table->setContentInset(QMarginsF(0, 5, 0, 10));
    table->followKeyboard(TableKeyboardInset::OnDrag::KeepKeyboard);
    EXPECT_EQ(table->contentInset().bottom(), 10) << "no keyboard, nothing added";
    const qreal restingEnd = table->maximumContentOffsetY();

    type();
    ASSERT_GT(covered(), 0);
    EXPECT_EQ(table->contentInset().bottom(), 10 + covered());
    EXPECT_EQ(table->contentInset().top(), 5);
    EXPECT_EQ(table->maximumContentOffsetY(), restingEnd + covered())
        << "the last row can scroll up above the keys";

    // Hidden, the table needs no room; shown again, it takes it once more.
    table->hide();
    EXPECT_EQ(table->contentInset().bottom(), 10);
    table->show();
    EXPECT_EQ(table->contentInset().bottom(), 10 + covered());

    // Moved above the keys, nothing is covered.
    table->setGeometry(0, 60, 320, 100);
    EXPECT_EQ(covered(), 0);
    EXPECT_EQ(table->contentInset().bottom(), 10);
    table->setGeometry(0, 60, 320, 300);

    field->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(keyboard()->isVisible());
    EXPECT_EQ(table->contentInset().bottom(), 10) << "given back, what others set stays";
    EXPECT_EQ(table->maximumContentOffsetY(), restingEnd);
}

TEST_F(TableKeyboardInsetTest, ADragPutsTheKeyboardDownOnlyWhenAsked)
{
    struct Case
    {
        TableKeyboardInset::OnDrag onDrag;
        bool keyboardAfterDrag;
    };
    for (const Case c : { Case { TableKeyboardInset::OnDrag::KeepKeyboard, true },
             Case { TableKeyboardInset::OnDrag::DismissKeyboard, false } }) {
        table->followKeyboard(c.onDrag);
        table->setContentOffset(QPointF(0, 0));
        type();
        dragRows();
        QCoreApplication::processEvents();
        EXPECT_EQ(keyboard()->isVisible(), c.keyboardAfterDrag) << int(c.onDrag);
        EXPECT_EQ(field->hasFocus(), c.keyboardAfterDrag) << int(c.onDrag);
        EXPECT_GT(table->contentOffset().y(), 0) << "the rows went with the finger";
        EXPECT_EQ(table->contentInset().bottom(), c.keyboardAfterDrag ? covered() : 0);
    }
}

TEST_F(TableKeyboardInsetTest, ATableGoingWithItsFocusedFieldReachesNothingOfItself)
{
    // The field lives in the table's header: deleting the table deletes the field with
    // the focus, and the keyboard goes down while the table is half gone.
    auto* header = new QLineEdit();
    header->resize(320, 40);
    table->setTableHeaderView(header);
    table->followKeyboard(TableKeyboardInset::OnDrag::DismissKeyboard);
    window->activateWindow();
    header->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(keyboard()->isVisible());
    delete table.data();
    QCoreApplication::processEvents();
    EXPECT_FALSE(keyboard()->isVisible());
}
