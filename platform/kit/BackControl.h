#pragma once

class QWidget;

// The controls that go back: a stack's back item, and the arrow a screen puts on the
// bar itself where there is nothing under it to go back to (a modal form's close).
// Marked, they can be told from other bar items whatever their look: the screen
// driver's `back` taps the one that shows.
class BackControl final
{
public:
    BackControl() = delete;

    static void mark(QWidget* control);
    [[nodiscard]] static bool isMarked(const QWidget* control);
};
