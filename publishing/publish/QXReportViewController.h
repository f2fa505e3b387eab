#pragma once

#include "core/model/QXEntity.h"
#include "publishing/compose/QXPostController.h"
#include "publishing/publish/QXReportRequestHandler.h"

// The report of a medium or an event: a preset text the member may change, sent with
// "完成" to the object's review endpoint. Sent, the screen goes; refused, an alert says
// why (the object is gone, or it is the member's own) and the screen stays.
class QXReportViewController final : public QXPostController, public QXReportRequestDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("举报");
    static inline const QString kPresetText = QStringLiteral("这是一条不良信息，我要举报");
    static inline const QString kTooLongMessage = QStringLiteral("你最多只能写140个字");
    static inline const QString kGoneMessage = QStringLiteral("该媒体不见啦。。");
    static inline const QString kOwnMessage = QStringLiteral("不能举报自己的发布哦。。");
    static inline const QString kFailedMessage = QStringLiteral("服务器或网络异常,请稍侯重试");

    /// The reported QXMedia or QXActivity.
    explicit QXReportViewController(const QXEntityPtr& reportObj, QWidget* parent = nullptr);
    ~QXReportViewController() override;

    [[nodiscard]] QXEntityPtr reportObj() const { return m_reportObj; }

    /// The "完成" button.
    void publish();

    void requestHandlerDidFinishReport(QXReportRequestHandler* handler) override;
    void requestHandlerDidFailReport(
        QXReportRequestHandler* handler, const QXError& error) override;

    // The member can leave without reporting.
    [[nodiscard]] bool wantsBackItem() const override { return true; }

protected:
    void viewDidLoad() override;

private:
    void commitReport(const QString& text);

    QXEntityPtr m_reportObj;
    QXReportRequestHandler* m_requestHandler = nullptr;
};
