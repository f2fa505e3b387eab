#pragma once

#include "shell/style/TourOverlayView.h"

#include <QPointer>
#include <QString>

class Window;

// QXTourType: which coach mark a manager shows.
enum QXTourType : int {
    QXTourTypeMenu = 1, ///< the side menu, each time its panel is about to open
    QXTourTypeMenuButton = 2, ///< the feed switch screen
    QXTourTypeProfile = 3, ///< the member's own profile
    QXTourTypeNearby = 4, ///< the nearby switch screen
};

// A one-time coach mark: a full-window picture explaining a screen, shown the first
// time the signed-in member reaches it and dismissed with a tap. Whether a mark was
// shown is kept per member and mark (AppAccount::isTourShown), so each member sees each
// mark once on a device. A manager lives as long as the screen that made it and may be
// asked to show many times; only the first time does anything. The mark on screen
// belongs to the window, so it can still be dismissed after its manager is gone.
// Main thread only.
class TourManager final
{
public:
    /// A manager of one of the QXTourType marks; any other type shows nothing.
    explicit TourManager(int type);
    ~TourManager();
    TourManager(const TourManager&) = delete;
    TourManager& operator=(const TourManager&) = delete;

    /// Shows the mark over the window unless this member has seen it. The mark counts
    /// as seen from the moment it is put up, so quitting while it shows does not bring
    /// it back. Without a window nothing is shown and nothing is recorded.
    void showTour();
    /// Fades the mark out and removes it (what a tap on the mark does).
    void hideTour();

    /// The key window, else the first window; null when there is none.
    [[nodiscard]] static Window* findWindow();

    [[nodiscard]] QString tourKey() const { return m_tourKey; }
    void setTourKey(const QString& key) { m_tourKey = key; }
    /// The bundle image of the mark.
    [[nodiscard]] QString tourValue() const { return m_tourValue; }
    void setTourValue(const QString& value) { m_tourValue = value; }
    /// The mark while it is on screen, else null.
    [[nodiscard]] TourOverlayView* tourView() const;

private:
    QString m_tourKey;
    QString m_tourValue;
    QPointer<TourOverlayView> m_tourView;
};
