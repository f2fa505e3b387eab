#pragma once

#include "account/signin/FormFooterDelegate.h"

// The password reset table's delegate: the "找回密码" button block
// (ForgetPasswordActionView), 200 points high, under the field.
class ForgetPasswordTableViewDelegate final : public FormFooterDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kActionFooterHeight = 200;

    explicit ForgetPasswordTableViewDelegate(TableScreen* controller);
    ~ForgetPasswordTableViewDelegate() override;

protected:
    [[nodiscard]] QWidget* createFooterView(QWidget* parent) override;
};
