/*
 * Checks the five-sector circular picker of the publish menu. send() hands synthetic mouse events
 * straight to the widget, and polar() gives points around the centre (120, 120) of a 240 × 240
 * picker. The fixture's touch() sends a press, two moves and a release, so each case is a whole
 * gesture. The tests cover the sectors' angle ranges, hit testing by where the touch began, the
 * border angle, reading the choice when touchUpInside is emitted, running a sector's action, and
 * drawing inside the menu.
 */
#include "shell/menu/QXMenuPublishPicker.h"

#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = M_PI;

// One-finger touches sent to the control, as Qt delivers them while it holds the grab.
void send(QWidget* widget, QEvent::Type type, const QPointF& point)
{
    // As Qt reports them, a move names no button while the left one is held, and a release names
    // the left button with none held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(
        type, point, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, without an event loop, so the picker's state can be read right
    // after.
    QApplication::sendEvent(widget, &event);
}

// The point `distance` from the centre of a 240 x 240 picker at `degrees` (y down).
QPointF polar(double distance, double degrees)
{
    // y grows downward, so negative angles lie above the horizontal. polar(70, -72) is about (120
    // + 21.6, 120 - 66.6) = (141.6, 53.4).
    const double radians = degrees * kPi / 180.0;
    return { 120.0 + distance * std::cos(radians), 120.0 + distance * std::sin(radians) };
}

// One gesture: where it went down and up, and the isTouched and touchedValue it must leave behind.
struct Touch
{
    const char* name;
    QPointF down;
    QPointF up;
    bool touched;
    int value;
};

class QXMenuPublishPickerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_picker.resize(240, 240); }

    void touch(const QPointF& down, const QPointF& up)
    {
        send(&m_picker, QEvent::MouseButtonPress, down);
        // The midpoint move makes a drag pass over the ground between its ends before reaching the
        // release point.
        send(&m_picker, QEvent::MouseMove, (down + up) / 2);
        send(&m_picker, QEvent::MouseMove, up);
        send(&m_picker, QEvent::MouseButtonRelease, up);
    }

    QXMenuPublishPicker m_picker;
};

TEST_F(QXMenuPublishPickerTest, FiveSectorsWalkToThePositiveSideAfterTheThird)
{
    const QList<QXSector>& sections = m_picker.sections();
    ASSERT_EQ(m_picker.numberOfSections(), 5);
    ASSERT_EQ(sections.size(), 5);
    // Each sector spans 72° (2π/5). Sector 0 is centred on 0, and sectors 1 and 2 follow on the
    // negative side (-72°, -144°). Sectors 3 and 4 lie on the positive side (+144°, +72°).
    const double fifth = kPi / 5;
    const double expected[5][3] = {
        { -fifth, 0, fifth },
        { -3 * fifth, -2 * fifth, -fifth },
        { -5 * fifth, -4 * fifth, -3 * fifth },
        { 3 * fifth, 4 * fifth, 5 * fifth },
        { fifth, 2 * fifth, 3 * fifth },
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sections[i].value(), i);
        EXPECT_NEAR(sections[i].minValue(), expected[i][0], 1e-5);
        EXPECT_NEAR(sections[i].midValue(), expected[i][1], 1e-5);
        EXPECT_NEAR(sections[i].maxValue(), expected[i][2], 1e-5);
        EXPECT_FALSE(sections[i].wraps());
    }
    EXPECT_LT(double(sections[2].minValue()), -kPi) << "the float walk that turns the table";
    // The description prints the value, then the minimum, middle and maximum angles to six
    // decimals.
    EXPECT_EQ(sections[1].description(), QStringLiteral("1 | -1.884956, -1.256637, -0.628319"));
}

TEST_F(QXMenuPublishPickerTest, TheSectorWhereTheTouchBeganIsChosen)
{
    // The ring runs from radius 40 to 100 inclusive, so 39 and 101 miss. Only the starting point
    // picks the sector, so a drag into sector 0 and a release outside the control keep the first
    // sector.
    const QList<Touch> touches = {
        { "straight right", polar(70, 0), polar(70, 0), true, 0 },
        { "upper right", polar(70, -72), polar(70, -72), true, 1 },
        { "lower right", polar(70, 72), polar(70, 72), true, 4 },
        { "left, upper", polar(70, -144), polar(70, -144), true, 2 },
        { "left, lower", polar(70, 144), polar(70, 144), true, 3 },
        { "inner edge of the ring", polar(40, 10), polar(40, 10), true, 0 },
        { "outer edge of the ring", polar(100, -60), polar(100, -60), true, 1 },
        { "inside the hub", polar(39, 0), polar(39, 0), false, QXMenuPublishPicker::kNotFound },
        { "outside the ring", polar(101, 0), polar(101, 0), false, QXMenuPublishPicker::kNotFound },
        { "dragged from 1 into 0", polar(70, -72), polar(70, 0), true, 1 },
        { "lifted outside the control", polar(70, 72), QPointF(300, 300), true, 4 },
    };
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.name);
        touch(t.down, t.up);
        EXPECT_EQ(m_picker.isTouched(), t.touched);
        EXPECT_EQ(m_picker.touchedValue(), t.value);
    }
}

TEST_F(QXMenuPublishPickerTest, BorderAngleIsTouchedWithoutASector)
{
    // Exactly 36° below the horizontal: the border of sectors 0 and 4.
    const QPointF border(120.0 + 80.0, 120.0 + 80.0 * std::tan(double(float(kPi / 5))));
    touch(border, border);
    EXPECT_TRUE(m_picker.isTouched());
    EXPECT_EQ(m_picker.touchedValue(), QXMenuPublishPicker::kNotFound);
}

TEST_F(QXMenuPublishPickerTest, MenuReadsTheChoiceAtTouchUpInside)
{
    QList<int> seen;
    // touchUpInside is emitted for the hub touch too, but isTouched is false there, so -1 is
    // recorded.
    QObject::connect(&m_picker, &Control::touchUpInside,
        [&] { seen.append(m_picker.isTouched() ? m_picker.touchedValue() : -1); });
    touch(polar(70, -72), polar(75, -70));
    touch(polar(20, 0), polar(20, 0));
    EXPECT_EQ(seen, (QList<int> { 1, -1 }));
    // (120, 20) lies straight above the centre, 100 points away.
    EXPECT_FLOAT_EQ(m_picker.calculateDistanceFromCenter(QPointF(120, 20)), 100.0f);
}

TEST_F(QXMenuPublishPickerTest, TouchUpInsideRunsTheChosenSectorsAction)
{
    QList<int> ran;
    // Only sectors 0, 1 and 4 get actions; sector is captured by value so each lambda records its
    // own number.
    for (int sector : { 0, 1, 4 })
        m_picker.setSectorAction(sector, [&ran, sector] { ran.append(sector); });
    QObject::connect(&m_picker, &Control::touchUpInside, [&] { m_picker.runTouchedAction(); });
    touch(polar(70, -72), polar(75, -70)); // 1
    touch(polar(70, 0), polar(70, 0)); // 0
    touch(polar(70, 144), polar(70, 144)); // 3: no action, off the screen
    touch(polar(20, 0), polar(20, 0)); // the hub: nothing chosen
    touch(polar(70, 72), polar(70, 72)); // 4
    EXPECT_EQ(ran, (QList<int> { 1, 0, 4 }));
}

TEST_F(QXMenuPublishPickerTest, DrawsTheWheelOverTheDisc)
{
    // As the menu shows it: the centre 10 points inside the screen's left edge.
    Window window;
    auto* menu = new Screen;
    menu->setAutoFillBackground(true);
    QPalette palette = menu->palette();
    palette.setColor(QPalette::Window, QColor(66, 66, 66));
    menu->setPalette(palette);
    window.setRootScreen(menu);
    auto* picker = new QXMenuPublishPicker(menu);
    // Placed at x -110, the picker's centre lands at -110 + 120 = 10, and at y 133 + 120 = 253
    // within the menu.
    picker->setGeometry(-110, 133, 240, 240);
    picker->show();
    const QImage shot = window.grabImage();
    // The screenshot is saved only when the variable names a directory.
    const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("shell-publish-chooser.png"))));
    }
    // Window coordinates: the centre sits at (10, 20 + 253).
    const QPoint centre(10, 273);
    // 84 points from the centre falls inside the ring, which spans radii 40 to 100.
    const QColor ring = shot.pixelColor(centre + QPoint(84, 0));
    EXPECT_GT(ring.green(), ring.red() + 30) << "the green ring to the right of the centre";
    // 150 points below the centre lies past the 120-point radius of the 240-point disc, so the
    // menu's grey must show.
    const QColor outside = shot.pixelColor(centre + QPoint(0, 150));
    EXPECT_EQ(outside, QColor(66, 66, 66)) << "nothing drawn beyond the disc";
}

} // namespace
