#pragma once

#include <QUrl>
#include <QWidget>

class SignupViewController;
class StyledTextView;

// The terms line under the sign-up fields: "查看" and the link "duv使用协议" to the terms
// of use on the product's web site. A tap on the link opens it in the app's web page
// screen.
class SignupActionView final : public QWidget
{
    Q_OBJECT

public:
    /// Setting: the web site whose "/abouts/agreement" page holds the terms; default the
    /// API server's origin.
    static constexpr const char* kTermsSiteKey = "termsSite";

    explicit SignupActionView(SignupViewController* controller, QWidget* parent = nullptr);
    ~SignupActionView() override;

    [[nodiscard]] StyledTextView* termsLabel() const { return m_termsLabel; }
    /// The address of the terms of use.
    [[nodiscard]] static QUrl termsUrl();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StyledTextView* m_termsLabel = nullptr;
};
