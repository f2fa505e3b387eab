#pragma once

#include "platform/device/MessageComposer.h"

#include <memory>

// The text-message composer the medium and event detail screens present to share by
// text: a preset message, no recipients; it dismisses itself however it ends.
class SendMessageViewController final : public MessageComposer
{
    Q_OBJECT

public:
    /// The product's short download link every shared text ends with.
    static inline const QString kDownloadLink = QStringLiteral("http://t.duv.cn/d");

    explicit SendMessageViewController(QWidget* parent = nullptr);
    ~SendMessageViewController() override;

    /// A composer, or null when this device cannot send text (nothing is said then).
    [[nodiscard]] static std::unique_ptr<SendMessageViewController> create();
    /// Presents a composer holding `message` over the window `over` lies in; false when
    /// this device cannot send text or there is no window.
    static bool presentWithMessage(const QWidget* over, const QString& message);

    void setMessage(const QString& message) { setBody(message); }

protected:
    void didFinishWithResult(Result result) override;
};
