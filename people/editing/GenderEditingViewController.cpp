/*
 * Lets the member choose between two gender segments placed over an empty grouped section, and
 * writes the choice back to the form. The segments are positioned by hand under the section's
 * header, so layoutSegments() runs on load, on each appearance and on each resize, whenever the
 * table's header may have moved. The two static helpers map the form's gender codes to segment
 * indexes and back; any gender other than a man's starts on the woman's segment.
 */
#include "people/editing/GenderEditingViewController.h"

#include "people/editing/ProfileUpdateViewController.h"
#include "platform/kit/SegmentedControl.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/style/QXBarButtonItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Segment indexes follow the order the titles are given to SegmentedControl in the constructor.
constexpr int kManSegment = 0;
constexpr int kWomanSegment = 1;

} // namespace

GenderEditingViewController::GenderEditingViewController(
    ProfileUpdateViewController* form, QWidget* parent)
    : QXTableViewController(parent)
    , m_form(form)
{
    setTitle(kTitle);
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindSave, this, &GenderEditingViewController::onDoneTapped));
    m_segmentedControl = new SegmentedControl(
        { ProfileUpdateViewController::genderText(ProfileUpdateViewController::kMan),
            ProfileUpdateViewController::genderText(ProfileUpdateViewController::kWoman) },
        this);
    // Without a form, −1 is passed, which selects the woman's segment.
    m_segmentedControl->setSelectedSegmentIndex(segmentForGender(m_form ? m_form->gender() : -1));
}

GenderEditingViewController::~GenderEditingViewController() = default;

int GenderEditingViewController::segmentForGender(int gender)
{
    // A gender never given starts on "美女", as a woman's does.
    return gender == ProfileUpdateViewController::kMan ? kManSegment : kWomanSegment;
}

int GenderEditingViewController::genderForSegment(int segment, int unchanged)
{
    if (segment == kManSegment)
        return ProfileUpdateViewController::kMan;
    if (segment == kWomanSegment)
        return ProfileUpdateViewController::kWoman;
    // This covers an index outside both segments, such as the −1 a control with nothing selected
    // may report, and keeps the gender that was passed in.
    return unchanged;
}

void GenderEditingViewController::createModel()
{
    // The section has a title and no rows. It gives only the header that the segments are placed
    // under.
    setDataSource(new QXSectionDataSource({ TableSection { QStringLiteral("性别"), {} } }, this));
}

void GenderEditingViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    layoutSegments();
}

void GenderEditingViewController::viewWillAppear(bool animated)
{
    QXTableViewController::viewWillAppear(animated);
    layoutSegments();
}

void GenderEditingViewController::resizeEvent(QResizeEvent* event)
{
    QXTableViewController::resizeEvent(event);
    layoutSegments();
}

void GenderEditingViewController::layoutSegments()
{
    // The section has no rows: the segments stand where its first row would, so they
    // never cover its title.
    int top = kTop;
    if (hasTableView() && tableView()->numberOfSections() > 0) {
        const QRectF header = tableView()->rectForHeaderInSection(0);
        // The header's bottom is rounded up and never placed above kTop. A header ending at 45.3
        // puts the segments at 46; a header ending at 12 leaves them at 20.
        top = std::max(top, int(std::ceil(header.bottom())));
    }
    // The segments span the view's width less 10 on each side.
    m_segmentedControl->setGeometry(kLeft, top, width() - 2 * kLeft, kHeight);
    // Over the table, which is made with the view.
    m_segmentedControl->raise();
}

void GenderEditingViewController::onDoneTapped()
{
    if (!m_form)
        return;
    // The form's current gender is passed as the fallback, so an unselected control leaves it
    // unchanged.
    m_form->setGender(
        genderForSegment(m_segmentedControl->selectedSegmentIndex(), m_form->gender()));
    m_form->editorDidFinish(this);
}
