#pragma once

#include "publishing/compose/QXPostController.h"
#include "publishing/publish/QXPublishRequestHandler.h"

#include <optional>

// The base of the publish screens: titled "发布", a cancel button on the left and
// "完成" on the right, one publish request handler, the loading indicator
// "正在发布..." while a publish runs and one failure alert when it fails (the screen
// stays with its text and panes). Cancelling with something written asks first.
// Subclasses check the text and panes in publish() and return where they came from
// in requestHandlerDidFinishPublishRequest().
class QXPublishController : public QXPostController, public QXPublishRequestDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("发布");
    static inline const QString kPublishingMessage = QStringLiteral("正在发布...");
    static inline const QString kNoPhotoMessage = QStringLiteral("请选择照片");
    static inline const QString kNoEventTextMessage = QStringLiteral("请添加活动描述");
    static inline const QString kNoEventMessage = QStringLiteral("发布活动条件不足");
    static constexpr int kEventMaxCharacters = 300;

    ~QXPublishController() override;

    [[nodiscard]] QXPublishRequestHandler* requestHandler() const { return m_requestHandler; }

    /// The "完成" button.
    virtual void publish() = 0;
    /// The cancel button: leaves at once when only spaces and tabs were written, else
    /// after "确定" in a confirmation.
    void cancel();

    void requestHandlerDidFailPublishRequest(
        QXPublishRequestHandler* handler, const QXError& error) override;

protected:
    /// A screen of `type` whose text may hold `maxCharacters`.
    QXPublishController(int type, int maxCharacters, QWidget* parent = nullptr);

    void viewDidLoad() override;

    /// Whether a publish may start now (none runs).
    [[nodiscard]] bool isReady() const;
    /// The keyboard goes down and "正在发布..." covers the screen.
    void startPublishing();
    /// Shows `message` as an alert and refuses.
    static void refuse(const QString& message);
    /// The loading indicator goes, as after every answer.
    void endPublishing();
    /// Publishes a mood or photo, or the event it became, or an event (the menu's and
    /// the media lists' composers): checks the text and the panes, then sends.
    void publishMediumOrEvent();
    /// Leaves the screen after a cancel: pops it.
    virtual void leave();

private:
    QXPublishRequestHandler* m_requestHandler = nullptr;
};
