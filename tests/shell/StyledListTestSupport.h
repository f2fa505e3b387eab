#pragma once

// A small paged list of styled-text rows built from the shared pieces as a feature
// screen would build it, for the list integration test.

#include "core/model/QXActivity.h"
#include "core/model/QXJson.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/NavigatorContainer.h"
#include "platform/framework/TextStyle.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/styledtext/TemplateFiller.h"
#include "platform/framework/table/TableCell.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/NavigationStack.h"
#include "shell/base/QXListDataSource.h"
#include "shell/base/QXTableViewController.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

#include <QPointer>
#include <cmath>

namespace styledlist {

constexpr int kPageSize = 3;
constexpr QXEmptyListType kEmptyType = 0; // the member's own events

// Pages of events from GET "activitiesV3_1.cn.json?pageNumber=N&pageSize=3":
// {"@count": total, "activity": [...] or the one event as an object}. A page that
// fails leaves the pages read as they were, so the next load asks for it again.
class EventPagesModel final : public QXUrlRequestModel
{
public:
    QList<QXActivityPtr> events;
    int pagesRead = 0;
    qint64 total = 0;

    bool hasMore() const override { return events.size() < total; }

protected:
    std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(int, bool more) override
    {
        QXBaseRequestHandler::RequestSpec spec;
        spec.path = QStringLiteral("activitiesV3_1.cn.json");
        spec.query.add(QStringLiteral("pageNumber"), more ? pagesRead + 1 : 1);
        spec.query.add(QStringLiteral("pageSize"), kPageSize);
        return spec;
    }

    bool didReceiveResponse(const QJsonValue& response, bool more) override
    {
        if (!response.isObject())
            return false;
        const QJsonObject reply = response.toObject();
        if (!more) {
            events.clear();
            pagesRead = 0;
        }
        for (const QJsonObject& item : QXJson::listItems(reply, u"activity"))
            events.append(QXActivity::objectWithDictionary(item));
        total = QXJson::integer(reply.value(QStringLiteral("@count")));
        ++pagesRead;
        return true;
    }
};

using StyledRowItem = TableObjectItem<StyledText>;

// One event: the organiser's nickname as a link to the member, then the text.
class StyledRowCell final : public TableCell
{
public:
    static constexpr int kPadding = 8;

    explicit StyledRowCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr)
        : TableCell(style, parent)
        , m_view(new StyledTextView(contentView()))
    {
        m_view->setLinkHandler(this, [](const QString& url) { AppMap::map()->openUrl(url); });
    }

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object)
    {
        const StyledTextPtr text = StyledRowItem::objectOf(object);
        if (!text || !tableView)
            return kDefaultRowHeight;
        text->layout(tableView->width() - 2 * kMargin);
        return std::ceil(text->height()) + 2 * kPadding;
    }

    void setObject(const TableItemPtr& object) override
    {
        TableCell::setObject(object);
        m_view->setStyledText(StyledRowItem::objectOf(object));
    }

    void layoutSubviews() override
    {
        TableCell::layoutSubviews();
        m_view->setGeometry(kMargin, kPadding, contentView()->width() - 2 * kMargin,
            contentView()->height() - 2 * kPadding);
    }

    [[nodiscard]] StyledTextView* textView() const { return m_view; }

private:
    StyledTextView* m_view;
};

const QString kRowTemplate = QStringLiteral(
    "<div><span class=\"styledListNick\"><a href=\"qx://user/{id}\">{nick}</a></span>"
    "<span class=\"styledListBody\">：{body}</span></div>");

class EventPagesSource final : public QXListDataSource
{
public:
    explicit EventPagesSource(EventPagesModel* model)
        : m_filler(kRowTemplate)
    {
        setModel(model);
    }

    TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override
    {
        if (StyledRowItem::objectOf(object))
            return TableCellClass::of<StyledRowCell>();
        if (std::dynamic_pointer_cast<TableMoreButtonItem>(object))
            return TableCellClass::of<QXTableMoreButtonCell>();
        if (std::dynamic_pointer_cast<QXEmptyListItem>(object))
            return TableCellClass::of<QXEmptyListCell>();
        return QXListDataSource::cellClassForObject(tableView, object);
    }

    void tableViewDidLoadModel(TableView*) override
    {
        auto* pages = static_cast<EventPagesModel*>(model());
        QList<TableItemPtr> rows;
        for (const QXActivityPtr& event : std::as_const(pages->events)) {
            const QXUserPtr& creator = event->creator();
            const TemplateFiller::Result row = m_filler.fill({
                { QStringLiteral("id"), creator ? creator->id() : qint64(0) },
                { QStringLiteral("nick"), creator ? creator->nickname() : QString() },
                { QStringLiteral("body"), event->body() },
            });
            rows.append(StyledRowItem::itemWithObject(StyledText::fromXhtml(row.text)));
        }
        if (rows.isEmpty())
            rows.append(QXEmptyListItem::itemWithType(kEmptyType));
        else if (pages->hasMore())
            rows.append(TableMoreButtonItem::itemWithText(TableTexts::more()));
        setItems(rows);
    }

private:
    TemplateFiller m_filler;
};

class EventListScreen final : public QXTableViewController
{
public:
    EventListScreen() { setTitle(QStringLiteral("活动")); }

    QPointer<EventPagesModel> pages;

protected:
    void createModel() override
    {
        pages = new EventPagesModel();
        setDataSource(new EventPagesSource(pages));
    }
};

// Stands in for the side menu: the navigator's root, pushing onto one stack.
class MenuStandIn final : public Screen, public NavigatorContainer
{
public:
    explicit MenuStandIn(Screen* first)
        : m_stack(new NavigationStack(first, this))
    { }
    NavigationStack* navigatorStack() const override { return m_stack; }

protected:
    void viewWillAppear(bool animated) override
    {
        m_stack->beginAppearanceTransition(true, animated);
    }
    void viewDidAppear(bool) override { m_stack->endAppearanceTransition(); }
    void viewWillDisappear(bool animated) override
    {
        m_stack->beginAppearanceTransition(false, animated);
    }
    void viewDidDisappear(bool) override { m_stack->endAppearanceTransition(); }
    void resizeEvent(QResizeEvent* event) override
    {
        Screen::resizeEvent(event);
        m_stack->setGeometry(rect());
    }

private:
    NavigationStack* m_stack;
};

// Stands in for the member's profile.
class ProfileStandIn final : public Screen
{
public:
    explicit ProfileStandIn(qint64 userId)
        : userId(userId)
    { }
    const qint64 userId;
};

} // namespace styledlist
