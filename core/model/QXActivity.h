#pragma once

#include "core/model/QXComment.h"
#include "core/model/QXEntity.h"

#include <QList>

class QXActivity;
using QXActivityPtr = std::shared_ptr<QXActivity>;

enum QXActivityStatus : int {
    QXActivityNotEnded = 0,
    QXActivityEnded = 1,
};

// An event. Whether it has ended and who organised it are fixed when it is read.
class QXActivity final : public QXEntity
{
public:
    QXActivity();
    explicit QXActivity(const QJsonObject& json);

    [[nodiscard]] static QXActivityPtr objectWithDictionary(const QJsonObject& json);

    [[nodiscard]] Kind kind() const override { return Kind::Activity; }

    // A list row needs the id it opens and the start it is dated and sorted by.
    [[nodiscard]] bool canBeListed() const { return id() > 0 && m_startTime.isValid(); }

    // The signed-in account signed up for this event.
    [[nodiscard]] bool isSignUp() const;
    // A user with this id is among the participants.
    [[nodiscard]] bool isApplyUser(qint64 userId) const;

    // Empty after reading; the detail screen fills it.
    [[nodiscard]] const QList<QXCommentPtr>& comments() const { return m_comments; }
    void setComments(const QList<QXCommentPtr>& value) { m_comments = value; }
    [[nodiscard]] const QList<QXUserPtr>& participators() const { return m_participators; }
    void setParticipators(const QList<QXUserPtr>& value) { m_participators = value; }
    // Sign-up time on the server's clock (no offset applied).
    [[nodiscard]] const QDateTime& applyTime() const { return m_applyTime; }
    void setApplyTime(const QDateTime& value) { m_applyTime = value; }
    [[nodiscard]] const QDateTime& startTime() const { return m_startTime; }
    void setStartTime(const QDateTime& value) { m_startTime = value; }
    [[nodiscard]] const QDateTime& finishedTime() const { return m_finishedTime; }
    void setFinishedTime(const QDateTime& value) { m_finishedTime = value; }
    [[nodiscard]] int maxAttendSize() const { return m_maxAttendSize; }
    void setMaxAttendSize(int value) { m_maxAttendSize = value; }
    [[nodiscard]] int paticipateSize() const { return m_paticipateSize; }
    void setPaticipateSize(int value) { m_paticipateSize = value; }
    [[nodiscard]] quint32 applyUsersSize() const { return m_applyUsersSize; }
    void setApplyUsersSize(quint32 value) { m_applyUsersSize = value; }
    [[nodiscard]] quint32 checkInSize() const { return m_checkInSize; }
    void setCheckInSize(quint32 value) { m_checkInSize = value; }
    [[nodiscard]] quint32 scoreSize() const { return m_scoreSize; }
    void setScoreSize(quint32 value) { m_scoreSize = value; }
    // 0 the signed-in member organised it, 1 somebody else did.
    [[nodiscard]] int activityRelation() const { return m_activityRelation; }
    void setActivityRelation(int value) { m_activityRelation = value; }
    // QXActivityStatus.
    [[nodiscard]] int activityStatus() const { return m_activityStatus; }
    void setActivityStatus(int value) { m_activityStatus = value; }

private:
    QList<QXCommentPtr> m_comments;
    QList<QXUserPtr> m_participators;
    QDateTime m_applyTime;
    QDateTime m_startTime;
    QDateTime m_finishedTime;
    int m_maxAttendSize = 0;
    int m_paticipateSize = 0;
    quint32 m_applyUsersSize = 0;
    quint32 m_checkInSize = 0;
    quint32 m_scoreSize = 0;
    int m_activityRelation = 1;
    int m_activityStatus = QXActivityNotEnded;
};
