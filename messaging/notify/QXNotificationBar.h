#pragma once

#include <QLatin1String>
#include <QPointer>
#include <QWidget>

class Button;
class QXBadgeView;
class QXLinkLabel;
class Screen;
class StyledView;

// The small red tab that drops from the top edge of the screen in front while notices
// wait, with their count on a badge. A touch on it drops the detail panel with two
// lines: new @me notices, and friend requests with unread chats; a line that is not
// at zero opens its list (through the bar's own two routes, which live as long as
// the bar does).
//
// The bar and its panel are laid over the shown screen's navigation stack; they are
// taken out again (without a parent, hidden) once hidden. Whoever deletes the stack
// may take the bar with it: the notification center then makes a new one.
//
//       90                 230
//    0  +------------------+       bar: 140 x 42, centred at x 160
//       |  notification [n]|       badge 20 left of the right edge, 20 above the bottom
//   42  +------------------+
//   40 +----------------------------+  detail panel (10, 40, 300, 160)
//      |                        [x] |  close at (258, 23), 25 x 25
//      |  n条通知                   |  (22, 57) 256 x 36
//      |  n个好友邀请/n条未读聊天信息|  (22, 98) 256 x 36
//      +----------------------------+
class QXNotificationBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 140;
    static constexpr int kHeight = 42;
    static constexpr int kCentreX = 160;
    static constexpr int kShowMs = 200;
    static constexpr int kDetailMs = 100;
    static constexpr qreal kHiddenAlpha = 0.02;
    static constexpr QLatin1String kTappedItem1Route { "qx://notification/tappedItem/1" };
    static constexpr QLatin1String kTappedItem2Route { "qx://notification/tappedItem/2" };
    static constexpr QLatin1String kAtMeRoute { "qx://message/@me_fast" };
    static constexpr QLatin1String kMessageListRoute { "qx://message/list_fast" };

    /// Builds the bar and adds its two routes to the app's route table.
    explicit QXNotificationBar(QWidget* parent = nullptr);
    ~QXNotificationBar() override;

    /// Badge text "n"; hidden below 1.
    void setBadgeCount(int count);
    /// Shows the bar over `screen`'s navigation stack, unless it is shown already.
    void showInViewController(Screen* screen);
    void hide();
    void showDetail();
    void hideDetail();
    /// Badge = the sum; the two lines as their counts say.
    void setDetailCount(int atMe, int invite, int message);

    void itemTapped1();
    void itemTapped2();

    [[nodiscard]] bool isShownNotificationBar() const { return m_isShownNotificationBar; }
    [[nodiscard]] bool isShownNotificationDetail() const { return m_isShownNotificationDetail; }
    /// The screen the bar is shown in; null while hidden.
    [[nodiscard]] Screen* currentViewController() const { return m_currentViewController; }
    [[nodiscard]] QXBadgeView* badgeView() const { return m_badgeView; }
    [[nodiscard]] QWidget* notificationDetailView();
    /// The panel if it was built; it is kept without a parent while folded away.
    [[nodiscard]] QWidget* existingDetailView() const { return m_notificationDetailView; }
    [[nodiscard]] QXLinkLabel* firstLineLabel();
    [[nodiscard]] QXLinkLabel* secondLineLabel();
    [[nodiscard]] Button* closeButton();

    /// Texts of the two lines for the given counts.
    [[nodiscard]] static QString firstLineText(int atMe);
    [[nodiscard]] static QString secondLineText(int invite, int message);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildDetail();
    void applyCounts();
    /// The widget a screen's bar is laid over: its stack, else the screen itself.
    [[nodiscard]] static QWidget* hostOf(Screen* screen);

    QXBadgeView* m_badgeView = nullptr;
    // The panel lives outside the bar (over the stack); rebuilt if its host took it.
    QPointer<QWidget> m_notificationDetailView;
    QPointer<QXLinkLabel> m_firstLineLabel;
    QPointer<QXLinkLabel> m_secondLineLabel;
    QPointer<Button> m_closeButton;
    QPointer<Screen> m_currentViewController;
    bool m_isShownNotificationBar = false;
    bool m_isShownNotificationDetail = false;
    int m_atMe = 0;
    int m_invite = 0;
    int m_message = 0;
};
