#pragma once

#include "account/signin/FormFooterDelegate.h"

// The sign-in table's delegate: under the two fields sits the SigninActionView, 200
// points high, before the micro-blog rows.
class SigninTableViewDelegate final : public FormFooterDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kActionFooterHeight = 200;

    explicit SigninTableViewDelegate(TableScreen* controller);
    ~SigninTableViewDelegate() override;

protected:
    [[nodiscard]] QWidget* createFooterView(QWidget* parent) override;
};
