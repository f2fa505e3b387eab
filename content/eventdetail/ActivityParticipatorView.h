#pragma once

#include "core/model/QXActivity.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class Label;
class QXIndexButton;

// Who signed up, inside an event's row (290 x 50):
//
//   报名者
//   [a] [a] [a] [a] [a] [a] [查看更多]
//
// Up to six avatars (30 x 30, 8 apart); from seven on, "查看更多" after the sixth opens
// the whole list. A tap on an avatar opens that person's profile. Each filling draws
// the avatars afresh.
class ActivityParticipatorView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShownAvatars = 6;
    static constexpr int kAvatarSide = 30;
    static constexpr int kAvatarGap = 8;
    static constexpr int kAvatarQuality = 3;

    explicit ActivityParticipatorView(QWidget* parent = nullptr);
    ~ActivityParticipatorView() override;

    void setActivityBody(const QXActivityPtr& activity);
    [[nodiscard]] qint64 activityId() const { return m_activityId; }

    /// Opens the profile of the participant `userId`.
    void onAvatarTapped(qint64 userId);
    /// Opens the list of everyone who signed up.
    void onFetchMoreButton();

    [[nodiscard]] Label* titleLabel() const { return m_title; }
    [[nodiscard]] Button* fetchMoreButton() const { return m_fetchMore; }
    /// The avatars drawn now, in list order.
    [[nodiscard]] QList<QXIndexButton*> avatarButtons() const;

private:
    Label* m_title;
    Button* m_fetchMore;
    QList<QPointer<QXIndexButton>> m_avatars;
    qint64 m_activityId = 0;
};
