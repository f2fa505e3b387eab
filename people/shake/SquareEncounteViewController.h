#pragma once

#include "core/model/QXUser.h"
#include "core/server/QXUserRequestHandler.h"
#include "people/shake/EncounterUserViewDelegate.h"
#include "platform/device/Motion.h"
#include "platform/framework/ShakeResponder.h"
#include "shell/base/QXViewController.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>

class EncounterUserView;
class Label;
class QLabel;
class QXEncounterRequestHandler;
class Timer;

// "邂逅": the member shakes the phone to meet a stranger. A shake plays a short
// animation and a second later asks the server for one user, shown on a card with a
// link to the profile, "聊天" (which records the encounter, so the chat with this
// stranger is open for a day) and "加为好友". When nobody is there, a picture says so.
//
// The screen listens to the accelerometer only while it is visible, and takes the
// shake itself (the navigator's shake-to-reload passes it over). One search at a
// time: shakes are ignored from the start of a search to its end, and while the
// main picture's animation runs (also for the first run, just after the screen
// loaded). A failed search (other than "nobody") says "邂逅失败" and goes back to idle.
class SquareEncounteViewController final : public QXViewController,
                                           public ShakeResponder,
                                           public EncounterUserViewDelegate,
                                           public QXUserRequestDelegate
{
    Q_OBJECT

public:
    enum class Status { Idle = 0, Searching = 1, Found = 2, Nobody = 3 };

    static inline const QString kTitle = QStringLiteral("邂逅");
    static inline const QString kPrompt = QStringLiteral("摇一摇，精彩下一秒");
    static inline const QString kFailedText = QStringLiteral("邂逅失败");
    static inline const QString kAlreadyInvitedText = QStringLiteral("您已经发送过好友邀请！");
    static inline const QString kRelationFailedText = QStringLiteral("好友关系更新失败，请重试!");
    /// A reading above this on an axis, in its own direction, is a shake.
    static constexpr double kShakeThresholdG = 1.8;
    static constexpr int kFirstPictureIntervalMs = 500;
    static constexpr int kPictureIntervalMs = 300;
    static constexpr int kSearchingIntervalMs = 200;
    static constexpr int kRequestDelayMs = 1000;

    explicit SquareEncounteViewController(QWidget* parent = nullptr);
    ~SquareEncounteViewController() override;

    /// A reading of the accelerometer; a shake starts a search when one may start.
    void accelerometerDidAccelerate(const MotionSample& sample);
    [[nodiscard]] static bool isShake(const MotionSample& sample);

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] bool canEncounting() const { return m_canEncounting; }
    [[nodiscard]] bool isListening() const { return bool(m_motionConnection); }
    [[nodiscard]] const QXUser& encounter() const { return m_encounter; }
    [[nodiscard]] EncounterUserView* encounterView() const { return m_encounterView; }
    /// The bundle image each picture shows now (tests, the gallery).
    [[nodiscard]] QString girlImageName() const { return m_girlImageName; }
    [[nodiscard]] QString encountingImageName() const { return m_encountingImageName; }
    [[nodiscard]] bool isPictureAnimating() const;
    [[nodiscard]] bool isSearchAnimating() const;

    void onChatTapped() override;
    void onAddFriendTapped() override;

    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupPictures();
    void setupCard();
    void updateViewStatus(Status status);
    void startSearch();
    void getEncounter();
    void encounterFound(const QJsonObject& user);
    void encounterFailed(const QXError& error);
    void updateGirlImage();
    void updateEncountingImage();
    void showImage(QLabel* view, const QString& name, QString* shownName);

    QLabel* m_girlImage = nullptr;
    Label* m_textLabel = nullptr;
    QLabel* m_encountingImage = nullptr;
    QLabel* m_noEncounterImage = nullptr;
    EncounterUserView* m_encounterView = nullptr;
    QXUser m_encounter;
    Status m_status = Status::Idle;
    bool m_canEncounting = true;
    QString m_girlImageName;
    QString m_encountingImageName;
    Timer* m_girlTimer = nullptr;
    Timer* m_encounteTimer = nullptr;
    Timer* m_requestDelay = nullptr;
    int m_girlLoopIndex = 0;
    int m_encounteLoopindex = 0;
    QXEncounterRequestHandler* m_request = nullptr;
    QXUserRequestHandler* m_userRelationDelegate = nullptr;
    QMetaObject::Connection m_motionConnection;
};
