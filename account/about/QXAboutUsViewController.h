#pragma once

#include "shell/base/QXViewController.h"

#include <QStringList>

class QXMultiTapLabel;

// "关于我们": the product's header picture, the client's version, the site, phone and
// e-mail contact lines, the company and the copyright. Two hidden gestures serve the
// testers: ten quick taps on the header open the server switch (ServerViewController),
// fifteen on the version line show the connection and account facts, one alert each,
// with the session token masked.
class QXAboutUsViewController final : public QXViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("关于我们");
    static inline const QString kSiteAddress = QStringLiteral("duv.example");
    static inline const QString kPhoneNumber = QStringLiteral("010-6555-0188");
    static inline const QString kEmailAddress = QStringLiteral("hi@duv.example");
    static inline const QString kCompanyLine = QStringLiteral("北京嘟悠网络科技有限公司");
    static inline const QString kCopyrightLine
        = QStringLiteral("Copyright © 2011-2026 duv.\nAll Rights Reserved.");

    explicit QXAboutUsViewController(QWidget* parent = nullptr);
    ~QXAboutUsViewController() override;

    /// Pushes the server switch.
    void handleMultiTap();
    /// Shows the six facts; the last one queued (the API address) is seen first.
    void showInfo();
    /// The facts in the order they are queued.
    [[nodiscard]] static QStringList infoMessages();
    /// `token` with all but its first four characters hidden.
    [[nodiscard]] static QString maskedToken(const QString& token);

    [[nodiscard]] QXMultiTapLabel* headerTapLabel() const { return m_headerTap; }
    [[nodiscard]] QXMultiTapLabel* versionTapLabel() const { return m_versionTap; }

protected:
    void viewDidLoad() override;

private:
    void setupHeader();
    /// Returns the top of the footer.
    int setupFrames();
    void setupFooter(int top);

    QXMultiTapLabel* m_headerTap = nullptr;
    QXMultiTapLabel* m_versionTap = nullptr;
};
