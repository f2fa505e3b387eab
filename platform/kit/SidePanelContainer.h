#pragma once

#include "platform/kit/AppearanceForwarder.h"
#include "platform/kit/Screen.h"

#include <QPointer>
#include <algorithm>
#include <functional>

class Control;

// A centre screen lying over a left panel. Opening the panel slides the centre to the
// right until only `leftLedge` points of it remain at the right edge; the panel
// fills the rest. There is no pan gesture: the panel opens and closes only by code
// (a menu button, a finished screen). While the panel is open, a transparent strip
// over the visible edge of the centre takes every touch there and closes the panel
// with a plain slide; during a slide the whole container ignores touches.
//
// Closing comes in two forms: the plain slide back, and the bounce, where the centre
// first leaves the screen to the right, a completion runs while it is away (the time
// to swap in another centre) and then the centre slides back in. Both do nothing at
// all, completion included, when the panel is already closed.
//
// Appearance: the centre appears and disappears with the container; the left panel
// appears when it opens and disappears when it has closed. Subclasses hook the
// opening and closing with the protected virtuals. Main thread only.
//
//   container->closeLeftViewBouncing([this] { setCenterScreen(next); });
class SidePanelContainer : public Screen
{
    Q_OBJECT

public:
    enum class PanelState { Closed, Opening, Open, Closing };
    using Completion = std::function<void()>;

    static constexpr int kDefaultLeftLedge = 44;
    static constexpr int kOpenMs = 300;
    static constexpr int kCloseMs = 250;
    /// The centre's run off the screen at the start of a bounce.
    static constexpr int kBounceOutMs = 150;
    /// Width of the shadow the centre casts on the panel.
    static constexpr int kShadowWidth = 8;

    /// Takes ownership of both screens (either may be null).
    explicit SidePanelContainer(
        Screen* center = nullptr, Screen* left = nullptr, QWidget* parent = nullptr);
    ~SidePanelContainer() override;

    [[nodiscard]] Screen* leftScreen() const { return m_left; }
    /// Puts `screen` in the left panel (owned). An open panel closes first, at once; the
    /// previous screen is deleted unless it opted out of deletion.
    void setLeftScreen(Screen* screen);
    [[nodiscard]] Screen* centerScreen() const { return m_center; }
    /// Puts `screen` in the centre position (nothing when it is there already). The
    /// previous centre is hidden and taken out: deleted, unless it opted out with
    /// Screen::setDeletesWhenRemoved(false), in which case it is left without a parent
    /// for its owner to keep.
    virtual void setCenterScreen(Screen* screen);

    /// Points of the centre left showing while the panel is open.
    [[nodiscard]] int leftLedge() const { return m_leftLedge; }
    void setLeftLedge(int ledge);
    [[nodiscard]] int leftPanelWidth() const { return std::max(width() - m_leftLedge, 0); }

    [[nodiscard]] PanelState panelState() const { return m_state; }
    /// Open or opening.
    [[nodiscard]] bool isLeftViewOpen() const
    {
        return m_state == PanelState::Open || m_state == PanelState::Opening;
    }
    [[nodiscard]] bool isSliding() const { return m_step != 0; }
    /// True only while a bounce's `whileOffScreen` runs: the centre is away and may be
    /// swapped at once.
    [[nodiscard]] bool isCenterAway() const
    {
        return m_state == PanelState::Closing && m_step == 0;
    }

    /// Opens the panel unless leftPanelWillOpen() says no. `completion` runs once it
    /// is open (at once when it already is; never when the hook refused).
    void openLeftView(bool animated = true, Completion completion = {});
    /// Slides the centre back; `completion` runs once the panel is closed.
    void closeLeftView(bool animated = true, Completion completion = {});
    /// Closes with the bounce described above; `whileOffScreen` runs while the centre
    /// is away, `closed` once the centre is back and the panel closed. Without animation
    /// the centre jumps back after `whileOffScreen`.
    void closeLeftViewBouncing(
        Completion whileOffScreen, bool animated = true, Completion closed = {});
    /// Jumps a running slide to its end, running its steps and completions now.
    void finishSliding();

    /// The x of the centre's left edge in the container (0 closed, the panel width open).
    [[nodiscard]] int centerOffset() const;
    /// The strip over the visible centre edge (shown while open or sliding).
    [[nodiscard]] Control* closeStrip() const { return m_closeStrip; }

protected:
    /// Before the panel opens; false keeps it closed.
    [[nodiscard]] virtual bool leftPanelWillOpen() { return true; }
    virtual void leftPanelDidOpen() { }
    virtual void leftPanelDidClose() { }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Step { None, Opening, BouncingOut, Closing };

    void startStep(Step step, int x, int durationMs, bool animated);
    void advance(quint64 token);
    void finishOpen();
    void finishClose();
    void runCompletion(Completion& completion);
    void moveCenterTo(int x);
    void layoutPanels();
    void updateStrip();
    void releaseCenter(Screen* screen);
    /// To the centre, and to the panel while it is open.
    void forwardAppearance(AppearanceForwarder::Step step, bool animated);
    [[nodiscard]] bool isOnScreen() const;
    [[nodiscard]] int restingOffset() const;

    QPointer<Screen> m_left;
    QPointer<Screen> m_center;
    QWidget* m_centerHolder = nullptr;
    QWidget* m_shadow = nullptr;
    Control* m_closeStrip = nullptr;
    int m_leftLedge = kDefaultLeftLedge;
    PanelState m_state = PanelState::Closed;
    Step m_stepKind = Step::None;
    quint64 m_step = 0;
    quint64 m_nextStep = 1;
    bool m_stepAnimated = false;
    Completion m_completion;
    Completion m_whileOffScreen;
};
