#pragma once

#include <QRect>
#include <functional>

class QPainter;
class QWidget;
class Screen;

// The look every navigation stack of the app shares: the bar background image and the
// back button (a bar-button item of the back kind) on every screen pushed second or
// later. Screens that put their own left button say so with Screen::wantsBackItem()
// (compose, phone authentication, authentication finished, the hot-media screens).
// A bar that has a background painter of its own (the photo editor's) keeps its look.
class QXNavigationStyle final
{
public:
    static constexpr const char* kBarBackgroundImage = "navbar-background.png";

    QXNavigationStyle() = delete;

    /// Sets the default bar background and back-item factory of the kit.
    static void install();
    /// The kit's plain back item again and no bar background (tests).
    static void uninstall();

    static void drawBarBackground(QPainter& painter, const QRect& rect);
    /// A back item whose tap runs `goBack` (the stack pops the screen, animated).
    [[nodiscard]] static QWidget* createBackItem(Screen* previous, std::function<void()> goBack);
};
