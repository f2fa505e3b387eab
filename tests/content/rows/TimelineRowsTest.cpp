/*
 * Checks the shared timeline row as both the notice cell and the entity cell, each built from the
 * same RowData through kKinds. Every test loops over both kinds: it turns a RowData into an item
 * and lays a cell out with shown at a given width. It then compares texts, geometry, style names
 * or the routes recorded in `opened`. In the layout tested, a 35 px avatar sits at the left and a
 * vertical rule at x 55. The text runs from x 67 to 10 px short of the right edge, and a 20 px
 * bottom line sits 10 px above the row's bottom.
 */
#include "content/rows/QXEntityTableViewCell.h"
#include "content/rows/QXNotifyTableViewCell.h"
#include "content/rows/QXRowParts.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableView.h"
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"
#include "shell/style/QXConatinerButton.h"
#include "tests/content/rows/RowsTestSupport.h"
#include "tests/platform/kit/TouchTestSupport.h"

#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

using namespace rowstest;
using QXRowParts::fittingWidth;

namespace {

// What a notice or an entity row shows, set up the same way for both.
struct RowData
{
    qint64 id = 1;
    QXUserPtr person = rowstest::person(7);
    QString words = QStringLiteral("发布了心情");
    int source = 4;
    // A null city sets no location at all, while an empty but non-null one sets a location whose
    // city is blank; the tests expect no city text for either.
    QString city;
    int comments = 0;
    // 61 seconds back, so the time label reads the minute text the first test expects.
    QDateTime time = QDateTime::currentDateTime().addSecs(-61);
};

// The notice row and the entity row: the same row over different data and styles.
struct Kind
{
    const char* name;
    QString stylePrefix;
    std::function<TableItemPtr(const RowData&)> item;
    // `cell` makes a bare cell for tests that drive it directly; `cellClass` is what a table uses,
    // and it gives the row height.
    std::function<std::unique_ptr<QXTimelineRowCell>()> cell;
    TableCellClass cellClass;
};

TableItemPtr noticeItem(const RowData& data)
{
    auto notice = std::make_shared<QXNotify>();
    notice->setId(data.id);
    notice->setSender(data.person);
    notice->setSource(data.source);
    notice->setTime(data.time);
    if (!data.city.isNull())
        notice->setLocation(city(data.city));
    auto entity = std::make_shared<QXEntity>();
    // The notice's entity takes id 100 + data.id, and so does the row link, so a notice row for id
    // 2 opens photo 102.
    entity->setId(100 + data.id);
    entity->setCommentsSize(data.comments);
    notice->setEntity(entity);
    return QXNotifyTableViewItem::itemWithObject(notice, rowText(data.person, data.words),
        QStringLiteral("qx://media/photo/%1").arg(100 + data.id));
}

TableItemPtr entityItem(const RowData& data)
{
    auto entity = std::make_shared<QXEntity>();
    entity->setId(data.id);
    entity->setCreator(data.person);
    entity->setSource(data.source);
    entity->setCreateTime(data.time);
    if (!data.city.isNull())
        entity->setLocation(city(data.city));
    entity->setCommentsSize(data.comments);
    // The entity row links to its own id, so the same RowData opens photo 2 here.
    return QXEntityTableViewItem::itemWithObject(entity, rowText(data.person, data.words),
        QStringLiteral("qx://media/photo/%1").arg(data.id));
}

const Kind kKinds[] = {
    { "notice", QStringLiteral("notify"), noticeItem,
        [] { return std::make_unique<QXNotifyTableViewCell>(); },
        TableCellClass::of<QXNotifyTableViewCell>() },
    { "entity", QStringLiteral("entity"), entityItem,
        [] { return std::make_unique<QXEntityTableViewCell>(); },
        TableCellClass::of<QXEntityTableViewCell>() },
};

// A cell showing `item` at the width of a phone, laid out.
std::unique_ptr<QXTimelineRowCell> shown(
    const Kind& kind, const TableItemPtr& item, int width = 320)
{
    // The table only supplies the row height for this width; the cell is never added to it and
    // outlives it. The height is set before the item, and layout comes last, so geometry read
    // afterwards matches a row of that width.
    TableView table;
    table.resize(width, 480);
    auto cell = kind.cell();
    cell->resize(width, int(kind.cellClass.rowHeight(&table, item)));
    cell->setObject(item);
    cell->show();
    cell->layoutIfNeeded();
    return cell;
}

QStringList bottomTexts(const QXTimelineRowCell& cell)
{
    // Time, source, city and comment count in that order, keeping only those that show text.
    return labelTexts(
        cell, { cell.timeLabel(), cell.sourceLabel(), cell.locateLabel(), cell.reviewLabel() });
}

// A list of rows of one kind, as a feed shows them.
class OneKindSource final : public SectionDataSource
{
public:
    OneKindSource(const Kind& kind, const QList<TableSection>& sections)
        : SectionDataSource(sections)
        , m_kind(kind)
    { }

    TableCellClass cellClassForObject(const TableView*, const TableItemPtr&) const override
    {
        return m_kind.cellClass;
    }

private:
    // Held by reference, so the Kind must outlive the source, as the entries of kKinds do.
    const Kind& m_kind;
};

class TimelineRowsTest : public RowsTest
{
};

TEST_F(TimelineRowsTest, TheBottomLineShowsTimeSourceCityAndComments)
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
    // Sources 0, 1, 4, 5 and 6 each have their own text and 9 gets a catch-all one, while 7 shows
    // no source. A zero comment count and a blank city show nothing.
    const Case cases[] = {
        { "web", 0, QStringLiteral("北京"), 3,
            { since, QStringLiteral("来自网站"), QStringLiteral("北京"),
                QStringLiteral("3评论") } },
        { "service", 1, QString(), 0, { since, QStringLiteral("来自客服") } },
        { "iPhone", 4, QString(), 0, { since, QStringLiteral("来自iPhone") } },
        { "Android", 5, QString(), 0, { since, QStringLiteral("来自Android") } },
        { "iPad", 6, QString(), 0, { since, QStringLiteral("来自iPad") } },
        { "another client", 9, QString(), 0, { since, QStringLiteral("来自地球") } },
        { "source 7 names no client", 7, QStringLiteral("上海"), 1,
            { since, QStringLiteral("上海"), QStringLiteral("1评论") } },
        { "a location without a city", 4, QStringLiteral(""), 2,
            { since, QStringLiteral("来自iPhone"), QStringLiteral("2评论") } },
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            RowData data;
            data.source = c.source;
            data.city = c.city;
            data.comments = c.comments;
            const auto cell = shown(kind, kind.item(data));
            const std::string what = std::string(kind.name) + ": " + c.what;
            EXPECT_EQ(bottomTexts(*cell), c.shown) << what;
            // Bottom 10 pt above the row's bottom; the count at the right edge, the
            // rest from the text's left edge.
            EXPECT_EQ(cell->timeLabel()->geometry(),
                QRect(67, cell->height() - 30, cell->timeLabel()->width(), 20))
                << what;
            if (c.comments > 0) {
                // QRect::right is the last pixel column, so right + 1 = 310 puts the count's edge
                // 10 px inside the 320 px row.
                EXPECT_EQ(cell->reviewLabel()->geometry().right() + 1, 310) << what;
                EXPECT_EQ(cell->reviewLabel()->geometry().top(), cell->height() - 30) << what;
            }
        }
    }
}

TEST_F(TimelineRowsTest, ALongCityEndsShortOfTheCommentCount)
{
    for (const Kind& kind : kKinds) {
        RowData data;
        // A city far too long for the line, a five-digit count and a date over a year back stretch
        // every label at once.
        data.city = QStringLiteral("新疆维吾尔自治区伊犁哈萨克自治州霍尔果斯市");
        data.comments = 12345;
        data.time = QDateTime::currentDateTime().addDays(-400);
        const auto cell = shown(kind, kind.item(data));
        const QRect time = cell->timeLabel()->geometry();
        const QRect source = cell->sourceLabel()->geometry();
        const QRect city = cell->locateLabel()->geometry();
        const QRect count = cell->reviewLabel()->geometry();
        // The count and the time keep their full widths; only the city gives way, ending before
        // the count and narrower than its text needs.
        EXPECT_EQ(count.width(), fittingWidth(cell->reviewLabel())) << kind.name << " count whole";
        EXPECT_EQ(time.width(), fittingWidth(cell->timeLabel())) << kind.name;
        EXPECT_LT(time.right(), source.left()) << kind.name;
        EXPECT_LT(source.right(), city.left()) << kind.name;
        EXPECT_LT(city.right(), count.left()) << kind.name << " the city is cut, not laid over";
        EXPECT_LT(city.width(), fittingWidth(cell->locateLabel())) << kind.name;
        EXPECT_LE(count.right(), 310) << kind.name;
        keepPicture(cell->grab().toImage(), QStringLiteral("%1-row-long-city.png").arg(kind.name));
    }
}

TEST_F(TimelineRowsTest, TheRowIsAsHighAsItsTextAndLaysItsPartsOut)
{
    for (const Kind& kind : kKinds) {
        RowData data;
        // Thirty repeats make the text wrap over many lines, so the row's height is set by the
        // text.
        data.words = QStringLiteral("很长的一段话。").repeated(30);
        const auto item = kind.item(data);
        TableView table;
        table.resize(300, 480);
        const qreal height = kind.cellClass.rowHeight(&table, item);
        // The item is the styled row item of its kind; the notice cast is tried first and the
        // entity cast taken otherwise.
        const auto* styled = dynamic_cast<const QXStyledRowItem<QXNotify>*>(item.get());
        const StyledTextPtr text = styled
            ? styled->text()
            : dynamic_cast<const QXStyledRowItem<QXEntity>*>(item.get())->text();
        // At 300 px the text gets 300 − 77 = 223: 67 on the left and 10 on the right. The row is
        // the text height rounded up plus 40, so a text 163.2 high gives a row of 204.
        EXPECT_DOUBLE_EQ(text->width(), 300 - 77) << kind.name;
        EXPECT_EQ(height, std::ceil(text->height()) + 40) << kind.name;
        EXPECT_GT(height, 100) << kind.name;

        const auto cell = shown(kind, item, 300);
        EXPECT_EQ(cell->iconButton()->geometry(), QRect(10, 10, 35, 35)) << kind.name;
        EXPECT_EQ(cell->ballView()->geometry(), QRect(49, 13, 14, 13)) << kind.name;
        // The vertical rule spans the whole row at x 55, and the top rule starts right after it at
        // x 57. The body starts 10 px later and 10 px down, and is 40 px shorter than the row, so
        // 164 in a 204 px row.
        EXPECT_EQ(cell->verticalView()->geometry(), QRect(55, 0, 2, int(height))) << kind.name;
        EXPECT_EQ(cell->horizontalView()->geometry(), QRect(57, 0, 300 - 57, 2)) << kind.name;
        EXPECT_EQ(cell->bodyView()->geometry(), QRect(67, 10, 300 - 77, int(height) - 40))
            << kind.name;
        EXPECT_EQ(cell->styleView()->geometry(), QRect(0, 0, 300, int(height))) << kind.name;
        // Style names are the kind's prefix plus a fixed part, so the two kinds share one layout
        // under separate style rules.
        EXPECT_EQ(cell->styleView()->styleName(), kind.stylePrefix + "TableViewCell:");
        EXPECT_EQ(cell->ballView()->styleName(), kind.stylePrefix + "SeparatorBall");
        EXPECT_EQ(cell->verticalView()->styleName(), kind.stylePrefix + "SeparatorLine");
        EXPECT_EQ(cell->timeLabel()->styleName(), kind.stylePrefix + "Bottom");
        EXPECT_EQ(cell->selectionStyle(), TableCell::SelectionStyle::None);
        EXPECT_EQ(cell->accessoryType(), TableCell::AccessoryType::None);
    }
}

TEST_F(TimelineRowsTest, TheAvatarDefaultsByGenderAndOpensTheProfile)
{
    struct Case
    {
        int gender;
        QString image;
    };
    // Gender 1 gets the male default; the other values tried, 0 and 2, both get the female one.
    const Case cases[] = {
        { 1, QStringLiteral("common-avatar-male.png") },
        { 0, QStringLiteral("common-avatar-female.png") },
        { 2, QStringLiteral("common-avatar-female.png") },
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            RowData data;
            data.person = person(9, c.gender);
            // With the avatar cleared the icon view has no URL, so only its default image can
            // show.
            data.person->setAvatar(QString());
            const auto cell = shown(kind, kind.item(data));
            EXPECT_TRUE(cell->iconView()->urlPath().isEmpty()) << kind.name;
            const QPixmap expected = ImageLoader::shared().pixmap(c.image);
            ASSERT_FALSE(expected.isNull()) << c.image.toStdString();
            EXPECT_EQ(cell->iconView()->defaultImage().toImage(), expected.toImage())
                << kind.name << " gender " << c.gender;
            // The avatar's target comes from the person's id even when no avatar picture loads.
            EXPECT_EQ(cell->iconTargetURL(), QStringLiteral("qx://user/9")) << kind.name;
        }
        // With an avatar the picture loads at quality 2.
        const auto cell = shown(kind, kind.item(RowData()));
        EXPECT_FALSE(cell->iconView()->urlPath().isEmpty()) << kind.name;
        // One tap per kind, so `opened` ends with profile 7 twice.
        cell->iconButton()->touchUpInside();
    }
    EXPECT_EQ(opened, (QStringList { QStringLiteral("profile 7"), QStringLiteral("profile 7") }));
}

TEST_F(TimelineRowsTest, ARowWithoutIdShowsOnlyBackgroundAndRules)
{
    for (const Kind& kind : kKinds) {
        // Zero and a negative id are both treated as no id.
        for (const qint64 id : { 0, -3 }) {
            RowData data;
            data.id = id;
            data.comments = 4;
            data.city = QStringLiteral("北京");
            const auto cell = shown(kind, kind.item(data));
            // Although a count and a city are set, nothing shows, and there is no avatar button
            // and no target. Only the background, both rules and the ball remain.
            EXPECT_TRUE(shownTexts(*cell).isEmpty()) << kind.name << id;
            EXPECT_EQ(cell->iconButton(), nullptr) << kind.name;
            EXPECT_TRUE(cell->iconTargetURL().isEmpty()) << kind.name;
            EXPECT_TRUE(cell->styleView()->isVisibleTo(cell.get())) << kind.name;
            EXPECT_TRUE(cell->verticalView()->isVisibleTo(cell.get())) << kind.name;
            EXPECT_TRUE(cell->horizontalView()->isVisibleTo(cell.get())) << kind.name;
            EXPECT_TRUE(cell->ballView()->isVisibleTo(cell.get())) << kind.name;
        }
    }
}

TEST_F(TimelineRowsTest, AReusedRowShowsNothingOfThePreviousOne)
{
    for (const Kind& kind : kKinds) {
        RowData first;
        first.comments = 8;
        first.city = QStringLiteral("上海");
        first.words = QStringLiteral("第一条");
        RowData second;
        second.id = 2;
        second.person = person(8, 0, QStringLiteral("小红"));
        second.source = 7;
        second.time = QDateTime();
        second.words = QStringLiteral("第二条");

        auto cell = kind.cell();
        cell->resize(320, 80);
        cell->show();
        cell->setObject(kind.item(first));
        // The top rule is hidden by hand so the last check proves the next setObject shows it
        // again.
        cell->hideCellTopLineView();
        const QStringList before = shownTexts(*cell);
        EXPECT_TRUE(before.contains(QStringLiteral("8评论"))) << kind.name;
        EXPECT_TRUE(before.contains(QStringLiteral("上海"))) << kind.name;
        QPointer<StyledTextView> oldBody = cell->bodyView();

        // prepareForReuse must clear every text before the new data arrives.
        cell->prepareForReuse();
        EXPECT_TRUE(shownTexts(*cell).isEmpty()) << kind.name;
        // The second row has source 7, a null time, no city and no comments, so only the body
        // remains; its plain text runs the name and the words together.
        cell->setObject(kind.item(second));
        // Flushing deferred deletions lets parts dropped with deleteLater go, so the QPointer
        // tells whether the old body was freed rather than kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(oldBody.isNull()) << kind.name << " the old parts are gone";
        EXPECT_EQ(shownTexts(*cell), QStringList { QStringLiteral("小红第二条") }) << kind.name;
        EXPECT_EQ(cell->iconTargetURL(), QStringLiteral("qx://user/8")) << kind.name;
        EXPECT_TRUE(cell->horizontalView()->isVisibleTo(cell.get()))
            << kind.name << " a new row shows its top rule again";
    }
}

TEST_F(TimelineRowsTest, TheSameItemAgainKeepsTheParts)
{
    for (const Kind& kind : kKinds) {
        const auto item = kind.item(RowData());
        auto cell = kind.cell();
        // Setting the same item a second time must keep the body view, not rebuild it.
        cell->setObject(item);
        QPointer<StyledTextView> body = cell->bodyView();
        cell->setObject(item);
        EXPECT_EQ(cell->bodyView(), body.data()) << kind.name;
    }
}

TEST_F(TimelineRowsTest, InAListTheFirstRowHasNoTopRuleAndTouchesOpenTheirTargets)
{
    // Photo routes are recorded like profile routes, as "photo <id>".
    AppMap::map()->registerScreen(QStringLiteral("MediaDetailViewController"),
        QStringLiteral("initWithPhotoId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
            opened.append(QStringLiteral("photo %1").arg(id));
            return nullptr;
        });
    for (const Kind& kind : kKinds) {
        opened.clear();
        TableSection rows { QString(), {} };
        // Rows 1 to 3 come from people 11 to 13, with comment counts 1 to 3.
        for (int i = 1; i <= 3; ++i) {
            RowData data;
            data.id = i;
            data.person = person(10 + i);
            data.comments = i;
            rows.items.append(kind.item(data));
        }
        OneKindSource source(kind, { rows });
        QXBaseTableViewVarHeightDelegate delegate(nullptr);
        TableView table;
        table.resize(320, 480);
        table.setDataSource(&source);
        table.setDelegate(&delegate);
        table.reloadData();
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

        QList<QXTimelineRowCell*> cells;
        for (int i = 0; i < 3; ++i) {
            auto* cell = qobject_cast<QXTimelineRowCell*>(table.cellForRowAtIndexPath({ 0, i }));
            ASSERT_TRUE(cell) << kind.name << i;
            cells.append(cell);
            // Only the first row hides its top rule; rows 2 and 3 show theirs.
            EXPECT_EQ(cell->horizontalView()->isVisible(), i > 0) << kind.name << i;
        }
        keepPicture(table.grab().toImage(), QStringLiteral("%1-rows.png").arg(kind.name));

        // The avatar opens the person, the name in the text opens the person without
        // selecting the row, the rest of the row opens the row's link.
        const auto tapAt = [&](QWidget* widget, const QPointF& point) {
            // The click goes to the table's window at the widget point mapped into table
            // coordinates, the table being the top-level widget here.
            QTest::mouseClick(
                table.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&table, point.toPoint()));
            QCoreApplication::processEvents();
        };
        tapAt(cells[2]->iconButton(), cells[2]->iconButton()->rect().center());
        StyledTextView* body = cells[0]->bodyView();
        // The first rectangle of person 11's link in the first row is where the name is drawn in
        // that body.
        const QRectF name = body->styledText()->linkRects(QStringLiteral("qx://user/11")).value(0);
        ASSERT_FALSE(name.isEmpty());
        tapAt(body, name.center());
        EXPECT_FALSE(table.indexPathForSelectedRow().isValid()) << kind.name;
        // rectForRowAtIndexPath gives content coordinates, so subtracting the offset gives a point
        // in the view at the middle of the second row.
        touch::tap(&table, table.rectForRowAtIndexPath({ 0, 1 }).center() - table.contentOffset());
        QCoreApplication::processEvents();
        // The third row's avatar opens profile 13 and the first row's name opens profile 11. The
        // second row opens its link: photo 102 for a notice (100 + 2), photo 2 for an entity.
        EXPECT_EQ(opened,
            (QStringList { QStringLiteral("profile 13"), QStringLiteral("profile 11"),
                QStringLiteral("photo %1").arg(kind.stylePrefix == "notify" ? 102 : 2) }))
            << kind.name;
    }
}

} // namespace
