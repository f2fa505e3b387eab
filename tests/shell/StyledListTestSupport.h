/*
 * Sets up a paged list of events as a feature screen would, plus the screens around it.
 * EventPagesModel asks for pages of events and reads each entry into an activity. EventPagesSource
 * rebuilds its rows from the model's entries each time the model loads, filling kRowTemplate with
 * each event's creator and body. EventListScreen creates the model before the source, because the
 * source needs it. MenuStandIn makes a NavigationStack the navigator's root, sizing it to its own
 * rect and passing its appearance steps on to it. ProfileStandIn only records which user it shows.
 */
#pragma once

// A small paged list of styled-text rows built from the shell's list pieces as a
// feature screen would build it, for the list integration test.

#include "core/model/QXActivity.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/NavigatorContainer.h"
#include "platform/framework/TextStyle.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/styledtext/TemplateFiller.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/kit/AppearanceForwarder.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/NavigationStack.h"
#include "shell/base/QXListDataSource.h"
#include "shell/base/QXTableViewController.h"
#include "shell/base/QXUrlRequestModel.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXPagedList.h"
#include "shell/list/QXStyledTextCell.h"
#include "shell/list/QXTableMoreButtonCell.h"

#include <QPointer>

namespace styledlist {

// Sent as the pageSize query of every page request.
constexpr int kPageSize = 3;
constexpr QXEmptyListType kEmptyType = 0; // the member's own events

// Pages of events from GET "activitiesV3_1.cn.json?pageNumber=N&pageSize=3":
// {"@count": total, "activity": [...] or the one event as an object}.
class EventPagesModel final : public QXPagedList<QXActivityPtr>
{
public:
    EventPagesModel()
        : QXPagedList(QStringLiteral("activity"), nullptr)
    { }

protected:
    // The page number is passed through unchanged, so page 2 asks for "pageNumber=2&pageSize=3".
    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(unsigned pageNumber) const override
    {
        QXBaseRequestHandler::RequestSpec request;
        request.path = QStringLiteral("activitiesV3_1.cn.json");
        request.query.add(QStringLiteral("pageNumber"), pageNumber);
        request.query.add(QStringLiteral("pageSize"), kPageSize);
        return request;
    }
    [[nodiscard]] QXActivityPtr read(const QJsonObject& entry) const override
    {
        return QXActivity::objectWithDictionary(entry);
    }
    [[nodiscard]] qint64 idOf(const QXActivityPtr& event) const override { return event->id(); }
};

// Returns a new model that the caller owns; EventListScreen keeps it in a QPointer.
inline EventPagesModel* createEventPages()
{
    return new EventPagesModel;
}

const QString kRowTemplate = QStringLiteral(
    "<div><span class=\"styledListNick\"><a href=\"qx://user/{id}\">{nick}</a></span>"
    "<span class=\"styledListBody\">：{body}</span></div>");

class EventPagesSource final : public QXListDataSource
{
public:
    // The template is handed to the filler once, when the source is built, and reused for every
    // row.
    explicit EventPagesSource(EventPagesModel* model)
        : m_filler(kRowTemplate)
    {
        setModel(model);
    }

    // Styled-text rows, the more button and the empty-list row each get their own cell class. Any
    // other item falls back to the base class's choice.
    TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override
    {
        if (QXStyledTextItem::objectOf(object))
            return TableCellClass::of<QXStyledTextCell>();
        if (std::dynamic_pointer_cast<TableMoreButtonItem>(object))
            return TableCellClass::of<QXTableMoreButtonCell>();
        if (std::dynamic_pointer_cast<QXEmptyListItem>(object))
            return TableCellClass::of<QXEmptyListCell>();
        return QXListDataSource::cellClassForObject(tableView, object);
    }

    // Every row is rebuilt from all loaded entries. With 7 entries and more pages due, that gives
    // 7 styled rows plus a more button. With no entries there is only the empty-list row and no
    // more button, whatever hasMore says.
    void tableViewDidLoadModel(TableView*) override
    {
        // The cast relies on the model being the EventPagesModel passed in at construction.
        auto* pages = static_cast<EventPagesModel*>(model());
        QList<TableItemPtr> rows;
        for (const QXActivityPtr& event : std::as_const(pages->entries())) {
            const QXUserPtr& creator = event->creator();
            // An event without a creator still gets a row, with id 0 and an empty nickname.
            const TemplateFiller::Result row = m_filler.fill({
                { QStringLiteral("id"), creator ? creator->id() : qint64(0) },
                { QStringLiteral("nick"), creator ? creator->nickname() : QString() },
                { QStringLiteral("body"), event->body() },
            });
            rows.append(QXStyledTextItem::itemWithObject(StyledText::fromXhtml(row.text)));
        }
        if (rows.isEmpty())
            rows.append(QXEmptyListItem::itemWithType(kEmptyType));
        else if (pages->hasMore())
            rows.append(TableMoreButtonItem::itemWithText(TableTexts::more()));
        // Replaces the previous rows rather than appending to them.
        setItems(rows);
    }

private:
    TemplateFiller m_filler;
};

class EventListScreen final : public QXTableViewController
{
public:
    EventListScreen() { setTitle(QStringLiteral("活动")); }

    // Becomes null if the model is destroyed, so tests can check it before use.
    QPointer<EventPagesModel> pages;

protected:
    void createModel() override
    {
        // The model must exist before the source, because the source's constructor sets it as its
        // model.
        pages = createEventPages();
        setDataSource(new EventPagesSource(pages));
    }
};

// Stands in for the side menu: the navigator's root, pushing onto one stack.
class MenuStandIn final : public Screen, public NavigatorContainer
{
public:
    explicit MenuStandIn(std::unique_ptr<Screen> first)
        : m_stack(new NavigationStack(std::move(first), this))
    { }
    NavigationStack* navigatorStack() const override { return m_stack; }

protected:
    void viewWillAppear(bool animated) override { forward(Step::WillAppear, animated); }
    void viewDidAppear(bool animated) override { forward(Step::DidAppear, animated); }
    void viewWillDisappear(bool animated) override { forward(Step::WillDisappear, animated); }
    void viewDidDisappear(bool animated) override { forward(Step::DidDisappear, animated); }
    void resizeEvent(QResizeEvent* event) override
    {
        Screen::resizeEvent(event);
        m_stack->setGeometry(rect());
    }

private:
    using Step = AppearanceForwarder::Step;
    // Only the stack receives the steps, so the screens on it see appearance changes as they would
    // under the side menu.
    void forward(Step step, bool animated)
    {
        AppearanceForwarder::forward(step, animated, { m_stack });
    }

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
