/*
 * Edits the form's birthday through a date picker laid over a grouped table whose single row
 * echoes the picked date. The row's item is created once and kept, so setText plus a reload is
 * enough to refresh it. "确认" writes the picker's date to the form and hands control back through
 * editorDidFinish. The form is held by a QPointer, so a form that has gone leaves the row on its
 * placeholder and makes "确认" do nothing.
 */
#include "people/editing/BirthdayEditingViewController.h"

#include "people/editing/ProfileUpdateViewController.h"
#include "platform/framework/table/TableTextItem.h"
#include "platform/kit/Clock.h"
#include "platform/kit/DatePicker.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/style/QXBarButtonItem.h"

BirthdayEditingViewController::BirthdayEditingViewController(
    ProfileUpdateViewController* form, QWidget* parent)
    : QXTableViewController(parent)
    , m_form(form)
    , m_item(TableTextItem::itemWithText(kNoBirthdayText))
{
    setTitle(kTitle);
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindSave, this, &BirthdayEditingViewController::onDoneTapped));

    m_datePicker = new DatePicker(this);
    m_datePicker->setDatePickerMode(DatePicker::Mode::Date);
    // Clock::now() caps the range at the present moment, so a future birthday cannot be picked.
    m_datePicker->setRange(QDateTime(kEarliest, QTime(0, 0)), Clock::now());
    const QDate birthday = m_form ? m_form->birthday() : QDate();
    m_datePicker->setDate(QDateTime(birthday.isValid() ? birthday : kDefaultBirthday, QTime(0, 0)));
    // Without a valid birthday the row keeps its placeholder text, even though the picker shows
    // the default date.
    if (birthday.isValid())
        m_item->setText(ProfileUpdateViewController::birthdayText(m_datePicker->date().date()));
    connect(
        m_datePicker, &DatePicker::dateChanged, this, &BirthdayEditingViewController::dateChanged);
}

BirthdayEditingViewController::~BirthdayEditingViewController() = default;

QString BirthdayEditingViewController::rowText() const
{
    return m_item->text();
}

void BirthdayEditingViewController::createModel()
{
    // The section holds the same shared item as m_item, so later setText calls on m_item reach the
    // table.
    setDataSource(new QXSectionDataSource(
        { TableSection { QStringLiteral("生日"), { TableItemPtr(m_item) } } }, this));
}

void BirthdayEditingViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    // The table is made when the view loads, so the picker is raised again to stay above it.
    m_datePicker->raise();
}

void BirthdayEditingViewController::resizeEvent(QResizeEvent* event)
{
    QXTableViewController::resizeEvent(event);
    // The picker keeps a fixed band 220 high starting at y = 200 and spans the view's full width.
    // Each resize sets it again because the table can cover it after a layout.
    m_datePicker->setGeometry(0, kPickerTop, width(), kPickerHeight);
    m_datePicker->raise();
}

void BirthdayEditingViewController::dateChanged()
{
    m_item->setText(ProfileUpdateViewController::birthdayText(m_datePicker->date().date()));
    if (hasTableView())
        tableView()->reloadData();
}

void BirthdayEditingViewController::onDoneTapped()
{
    // With no form left, "确认" does nothing and the screen stays open.
    if (!m_form)
        return;
    m_form->setBirthday(m_datePicker->date().date());
    m_form->editorDidFinish(this);
}
