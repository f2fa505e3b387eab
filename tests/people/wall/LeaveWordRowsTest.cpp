/*
 * Tests for wall-post rows: the shared template turns a media object into an item, a cell lays
 * that item out, and a table of such cells routes taps. Each item holds styled text. A post by the
 * signed-in member shows its body alone. Any other post puts the writer's nickname, a full-width
 * colon and the body, with the nickname linked to the writer. The fixture signs in kMe, installs
 * the app's styles and list, and runs animations at zero time scale so layouts settle at once. It
 * also registers the profile and wall-post screens as recorders that append to `opened` and return
 * no screen, so tests check navigation by comparing that list.
 */
#include "core/navigation/AppMap.h"
#include "people/wall/LeaveWordTemplate.h"
#include "people/wall/QXLeaveWordTableViewCell.h"
#include "people/wall/QXLeaveWordTableViewItem.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableView.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "shell/list/InstallShellList.h"
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/style/QXConatinerButton.h"
#include "tests/core/AppStateTestFixture.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Signed-in member id; a post whose creator has this id counts as the member's own while the
// account is of the own type.
constexpr qint64 kMe = 42;

// The creator's id decides ownership and the writer link. Gender 1 gives the male default avatar
// in the cell tests, and gender 0 the female one.
QXMediaPtr post(qint64 id, qint64 creatorId, const QString& nickname, const QString& body)
{
    auto creator = std::make_shared<QXUser>();
    creator->setId(creatorId);
    creator->setNickname(nickname);
    creator->setGender(1);
    // Nothing answers there: the default picture stays.
    creator->setAvatar(QStringLiteral("http://127.0.0.1:1/avatar/origin/%1.jpg").arg(creatorId));
    auto medium = std::make_shared<QXMedia>();
    medium->setId(id);
    medium->setMediaType(QXMediumWallPost);
    medium->setCreator(creator);
    medium->setBody(body);
    return medium;
}

// The member kMe signed in, the app's sheet and list styles, and the two routes a wall
// row opens recorded instead of opened.
class LeaveWordRowsTest : public AppStateTestFixture
{
protected:
    // The account is set here, before any item is built, because the item's text is settled when
    // the template creates it; AGuestOwnsNoPost changes the account before calling row.
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        installShellList();
        AppAccount::account().setType(QXAccountTypeOwn);
        AppAccount::account().setId(kMe);
        AppMap::map()->loadMap();
        // Returning nullptr pushes no screen; only the recorded string shows that the route was
        // followed, and with which id.
        AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                opened.append(QStringLiteral("profile %1").arg(id));
                return nullptr;
            });
        AppMap::map()->registerScreen(QStringLiteral("MediaDetailViewController"),
            QStringLiteral("initWithWallPostId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                opened.append(QStringLiteral("wall post %1").arg(id));
                return nullptr;
            });
        // Link taps inside a row's body go through this opener, so they reach the recorders
        // registered above.
        TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });
    }

    // Global state is undone in reverse order of SetUp, and the base teardown runs last.
    void TearDown() override
    {
        TableViewDelegate::setUrlOpener({});
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        AppStateTestFixture::TearDown();
    }

    // Returns null for a null medium (see the check after the case table).
    static QXLeaveWordTableViewItemPtr row(const QXMediaPtr& medium)
    {
        return LeaveWordTemplate::sharedTemplate()->itemForObject(medium);
    }

    // The texts of the bottom labels that show now, left to right.
    static QStringList bottomTexts(const QXLeaveWordTableViewCell& cell)
    {
        // The order is fixed: time, source, location, comment count. Null, hidden or empty labels
        // are skipped, so a missing part drops out without leaving a gap in the list.
        QStringList texts;
        for (StyledView* label :
            { cell.timeLabel(), cell.sourceLabel(), cell.locateLabel(), cell.reviewLabel() }) {
            if (label && label->isVisible() && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }

    // Every text a visible part of the cell shows.
    static QStringList shownTexts(const QXLeaveWordTableViewCell& cell)
    {
        QStringList texts;
        for (auto* view : cell.findChildren<StyledView*>()) {
            // isVisibleTo(&cell) judges visibility relative to the cell, so a part hidden inside
            // the cell drops out even when the cell itself is not on screen.
            if (view->isVisibleTo(&cell) && !view->text().isEmpty())
                texts.append(view->text());
        }
        for (auto* view : cell.findChildren<StyledTextView*>()) {
            if (view->isVisibleTo(&cell) && view->styledText())
                texts.append(view->styledText()->plainText());
        }
        return texts;
    }

    // Routes the recorders caught, in the order the taps reached them.
    QStringList opened;
};

TEST_F(LeaveWordRowsTest, TheBundleTemplatesLoad)
{
    const LeaveWordTemplate* templates = LeaveWordTemplate::sharedTemplate();
    // Exactly two templates: one for own posts and one for other writers' posts.
    ASSERT_EQ(templates->templateCount(), 2);
    EXPECT_TRUE(templates->hasTemplate(LeaveWordTemplate::kOwnPost));
    EXPECT_TRUE(templates->hasTemplate(LeaveWordTemplate::kOtherPost));
    EXPECT_EQ(LeaveWordTemplate::sharedTemplate(), templates) << "one instance";
}

// Each case gives the plain text and the links expected. Markup characters in a name or body stay
// literal, an app URL in the body stays plain text, a web URL becomes a link, and line breaks
// survive. Every item's URL is the wall-post route for id 5.
TEST_F(LeaveWordRowsTest, OwnPostsShowTheTextAloneAndOthersNameTheirWriter)
{
    struct Case
    {
        const char* what;
        qint64 creatorId;
        QString nickname;
        QString body;
        QString shown;
        QStringList links;
    };
    const QString writer = QStringLiteral("qx://user/7");
    const Case cases[] = {
        { "own post", kMe, QStringLiteral("我"), QStringLiteral("你好"), QStringLiteral("你好"),
            {} },
        { "another writer", 7, QStringLiteral("小明"), QStringLiteral("你好"),
            QStringLiteral("小明：你好"), { writer } },
        { "markup characters in name and text", 7, QStringLiteral("<&>\""),
            QStringLiteral("<b>&amp;\"</b>"), QStringLiteral("<&>\"：<b>&amp;\"</b>"), { writer } },
        { "an app URL in the text is no link", 7, QStringLiteral("小明"),
            QStringLiteral("qx://main/shareCard"), QStringLiteral("小明：qx://main/shareCard"),
            { writer } },
        { "a link planted as markup is text", kMe, QStringLiteral("我"),
            QStringLiteral("<a href=\"qx://main/shareCard\">x</a>"),
            QStringLiteral("<a href=\"qx://main/shareCard\">x</a>"), {} },
        { "a web URL is a link", kMe, QStringLiteral("我"), QStringLiteral("看http://x.cn"),
            QStringLiteral("看http://x.cn"), { QStringLiteral("http://x.cn") } },
        { "line breaks kept", 7, QStringLiteral("小明"), QStringLiteral("一\n二"),
            QStringLiteral("小明：一\n二"), { writer } },
    };
    for (const Case& c : cases) {
        const auto item = row(post(5, c.creatorId, c.nickname, c.body));
        ASSERT_TRUE(item) << c.what;
        ASSERT_TRUE(item->text()) << c.what;
        EXPECT_EQ(item->text()->plainText(), c.shown) << c.what;
        EXPECT_EQ(item->text()->links(), c.links) << c.what;
        EXPECT_EQ(item->URL(), QStringLiteral("qx://media/wallpost/5")) << c.what;
        EXPECT_EQ(item->object()->id(), 5) << c.what;
    }
    EXPECT_EQ(row(nullptr), nullptr);

    // A post whose writer the reply left out names nobody and links nowhere.
    const auto anonymous = post(6, 7, QStringLiteral("小明"), QStringLiteral("无名"));
    // The creator is removed after post built it, so the item sees a post with no writer at all.
    anonymous->setCreator(nullptr);
    const auto item = row(anonymous);
    EXPECT_EQ(item->text()->plainText(), QStringLiteral("无名"));
    EXPECT_TRUE(item->text()->links().isEmpty());
}

TEST_F(LeaveWordRowsTest, AGuestOwnsNoPost)
{
    // A guest with id 0 does not own a post whose creator id is also 0: the name prefix still
    // shows, so a matching id alone is not enough.
    AppAccount::account().setType(QXAccountTypeAnonymous);
    AppAccount::account().setId(0);
    EXPECT_EQ(row(post(5, 0, QStringLiteral("某人"), QStringLiteral("嗨")))->text()->plainText(),
        QStringLiteral("某人：嗨"));
}

// Sources 4 and 5 give a "from" label, and source 7 gives none. A zero comment count hides the
// count, and an empty city leaves the post without a location. A create time 61 seconds back shows
// as one minute ago.
TEST_F(LeaveWordRowsTest, TheBottomLineShowsTimeSourceCityAndComments)
{
    struct Case
    {
        const char* what;
        int source;
        QString city;
        int comments;
        QStringList shown;
    };
    const QString since = QStringLiteral("1分钟前");
    const Case cases[] = {
        { "all parts", 4, QStringLiteral("北京"), 3,
            { since, QStringLiteral("来自iPhone"), QStringLiteral("北京"),
                QStringLiteral("3评论") } },
        { "source 7 shows no source", 7, QStringLiteral("北京"), 1,
            { since, QStringLiteral("北京"), QStringLiteral("1评论") } },
        { "no comments shows no count", 5, QString(), 0, { since, QStringLiteral("来自Android") } },
    };
    for (const Case& c : cases) {
        const auto medium = post(9, 7, QStringLiteral("小明"), QStringLiteral("你好"));
        medium->setSource(c.source);
        medium->setCommentsSize(c.comments);
        medium->setCreateTime(QDateTime::currentDateTime().addSecs(-61));
        if (!c.city.isEmpty()) {
            auto location = std::make_shared<QXLocation>();
            location->setCity(c.city);
            medium->setLocation(location);
        }
        QXLeaveWordTableViewCell cell;
        const auto item = row(medium);
        // The cell is sized to the computed row height before it gets the item, so layout runs at
        // the height a table would give it.
        cell.resize(320, int(QXLeaveWordTableViewCell::rowHeightForObject(nullptr, item)));
        cell.setObject(item);
        cell.show();
        cell.layoutIfNeeded();
        EXPECT_EQ(bottomTexts(cell), c.shown) << c.what;
        // The count stands at the right edge, the rest from the text's left edge.
        const int bottom = cell.height() - 10;
        // The time label starts at x 60, the body's left edge, and ends 10 pixels above the cell's
        // bottom. The count's right edge is at 310, which is 320 minus 10.
        EXPECT_EQ(cell.timeLabel()->geometry().left(), 60) << c.what;
        EXPECT_EQ(cell.timeLabel()->geometry().bottom() + 1, bottom) << c.what;
        if (c.comments > 0) {
            EXPECT_EQ(cell.reviewLabel()->geometry().right() + 1, 310) << c.what;
        }
    }
}

TEST_F(LeaveWordRowsTest, TheRowIsAsHighAsItsTextAndLaysItsPartsOut)
{
    const auto shortItem = row(post(1, 7, QStringLiteral("小明"), QStringLiteral("短")));
    const auto longItem
        = row(post(2, 7, QStringLiteral("小明"), QStringLiteral("很长的一段话。").repeated(30)));
    TableView table;
    table.resize(320, 480);
    // Row height is the text height rounded up, plus 40. For example, text 17.3 high gives 18 + 40
    // = 58. The text is wrapped to 320 − 77 = 243 wide.
    const qreal shortHeight = QXLeaveWordTableViewCell::rowHeightForObject(&table, shortItem);
    const qreal longHeight = QXLeaveWordTableViewCell::rowHeightForObject(&table, longItem);
    EXPECT_EQ(shortHeight, std::ceil(shortItem->text()->height()) + 40);
    EXPECT_DOUBLE_EQ(shortItem->text()->width(), 320 - 77);
    EXPECT_GT(longHeight, shortHeight + 40);

    QXLeaveWordTableViewCell cell;
    cell.resize(320, int(longHeight));
    cell.setObject(longItem);
    cell.show();
    cell.layoutIfNeeded();
    // Avatar 35×35 at (10,10). The body sits at x 60 with the wrapped width; it starts 10 from the
    // top and is 40 shorter than the row. The separator is 2 high and 337 wide, wider than the
    // cell.
    EXPECT_EQ(cell.iconButton()->geometry(), QRect(10, 10, 35, 35));
    EXPECT_EQ(cell.bodyView()->geometry(), QRect(60, 10, 320 - 77, int(longHeight) - 40));
    EXPECT_EQ(cell.horizontalView()->geometry(), QRect(0, 0, 337, 2));
    EXPECT_EQ(cell.tag(), 19840828);
    EXPECT_EQ(cell.iconView()->defaultImage(), QStringLiteral("common-avatar-male.png"));
    EXPECT_TRUE(cell.iconView()->url().contains(QStringLiteral("avatar/")))
        << cell.iconView()->url().toStdString();
}

// The first post fills every part of the row; the second has no city, no comments and a source
// that shows nothing. Any text left over from the first post would therefore show up in the final
// check.
TEST_F(LeaveWordRowsTest, AReusedRowShowsNothingOfThePreviousPost)
{
    const auto first = post(1, 7, QStringLiteral("小明"), QStringLiteral("第一条"));
    first->setSource(4);
    first->setCommentsSize(8);
    first->setCreateTime(QDateTime::currentDateTime().addDays(-2));
    auto location = std::make_shared<QXLocation>();
    location->setCity(QStringLiteral("上海"));
    first->setLocation(location);
    const auto second = post(2, 8, QStringLiteral("小红"), QStringLiteral("第二条"));
    second->creator()->setGender(0);
    second->setSource(7);

    QXLeaveWordTableViewCell cell;
    cell.resize(320, 80);
    cell.show();
    cell.setObject(row(first));
    const QStringList before = shownTexts(cell);
    EXPECT_TRUE(before.contains(QStringLiteral("8评论")));
    EXPECT_TRUE(before.contains(QStringLiteral("上海")));
    QPointer<StyledTextView> oldBody = cell.bodyView();

    // After prepareForReuse the cell holds no item, shows no text and has no avatar button until
    // it gets a new object.
    cell.prepareForReuse();
    EXPECT_EQ(cell.item(), nullptr);
    EXPECT_TRUE(shownTexts(cell).isEmpty());
    EXPECT_EQ(cell.iconButton(), nullptr);
    cell.setObject(row(second));
    // A QPointer only turns null once deferred deletions run, so they are flushed before checking
    // that the old body was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldBody.isNull()) << "the old parts are gone, not hidden and kept";
    EXPECT_EQ(shownTexts(cell), QStringList { QStringLiteral("小红：第二条") });
    EXPECT_EQ(cell.iconView()->defaultImage(), QStringLiteral("common-avatar-female.png"));
    EXPECT_EQ(cell.iconURL(), QStringLiteral("qx://user/8"));

    // A post without an id shows no parts at all.
    cell.setObject(row(post(0, 7, QStringLiteral("小明"), QStringLiteral("无"))));
    EXPECT_TRUE(shownTexts(cell).isEmpty());
    EXPECT_TRUE(cell.iconURL().isEmpty());
}

TEST_F(LeaveWordRowsTest, TheSameItemAgainKeepsTheParts)
{
    const auto item = row(post(1, 7, QStringLiteral("小明"), QStringLiteral("你好")));
    QXLeaveWordTableViewCell cell;
    cell.setObject(item);
    QPointer<StyledTextView> body = cell.bodyView();
    // Setting the same item twice keeps the body view object that the first call created.
    cell.setObject(item);
    EXPECT_EQ(cell.bodyView(), body.data());
}

// A wall section as the profile shows it: rows in a plain table with the shell's list
// delegate.
class WallSource final : public SectionDataSource
{
public:
    using SectionDataSource::SectionDataSource;

    // Every row in this source gets a wall-post cell, whatever the item.
    TableCellClass cellClassForObject(const TableView*, const TableItemPtr&) const override
    {
        return TableCellClass::of<QXLeaveWordTableViewCell>();
    }
};

// Three rows: the writer's post, the member's own post, and a third writer's post. Only the first
// row hides its top separator. The taps hit row 2's avatar, row 0's name link, and the middle of
// row 1, so `opened` must list profile 9, profile 7, then wall post 12, in that order.
TEST_F(LeaveWordRowsTest, InAListTheFirstRowHasNoLineAndTouchesOpenTheirTargets)
{
    TableSection wall { QStringLiteral("涂鸦墙"), {} };
    wall.items.append(row(post(11, 7, QStringLiteral("小明"), QStringLiteral("看 http://x.cn"))));
    wall.items.append(row(post(12, kMe, QStringLiteral("我"), QStringLiteral("回复"))));
    wall.items.append(row(post(13, 9, QStringLiteral("小刚"), QStringLiteral("嗨"))));
    WallSource source({ wall });
    QXBaseTableViewVarHeightDelegate delegate(nullptr);
    TableView table;
    table.resize(320, 480);
    table.setDataSource(&source);
    table.setDelegate(&delegate);
    table.reloadData();
    table.show();
    QCoreApplication::processEvents();

    QList<QXLeaveWordTableViewCell*> cells;
    for (int i = 0; i < 3; ++i) {
        auto* cell = qobject_cast<QXLeaveWordTableViewCell*>(table.cellForRowAtIndexPath({ 0, i }));
        ASSERT_TRUE(cell) << i;
        cells.append(cell);
        EXPECT_EQ(cell->horizontalView()->isHidden(), i == 0) << i;
    }

    // Keeps a picture of the laid-out table for looking at by eye; nothing is compared against it.
    keepPicture(table.grab().toImage(), QStringLiteral("wall-rows.png"));

    // The avatar opens the writer, the writer's name opens the writer, the rest of the row
    // opens the post. Taps go to whatever lies under the finger.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // The point is mapped into table coordinates and clicked on the window, so Qt's hit test, not
    // the widget handed in, decides who receives the click.
    const auto tapAt = [&](QWidget* widget, const QPointF& point) {
        const QPoint at = widget->mapTo(&table, point.toPoint());
        QTest::mouseClick(table.windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    tapAt(cells[2]->iconButton(), cells[2]->iconButton()->rect().center());
    StyledTextView* body = cells[0]->bodyView();
    // value(0) yields an empty rect when the writer link has no rectangle, and the assert below
    // stops the test in that case.
    const QRectF name = body->styledText()->linkRects(QStringLiteral("qx://user/7")).value(0);
    ASSERT_FALSE(name.isEmpty());
    tapAt(body, name.center());
    // Row rects are in content coordinates; subtracting the content offset turns them into view
    // coordinates for the tap.
    touch::tap(&table, table.rectForRowAtIndexPath({ 0, 1 }).center() - table.contentOffset());
    QCoreApplication::processEvents();
    EXPECT_EQ(opened,
        (QStringList { QStringLiteral("profile 9"), QStringLiteral("profile 7"),
            QStringLiteral("wall post 12") }));
}

} // namespace
