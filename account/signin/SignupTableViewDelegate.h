#pragma once

#include "account/signin/FormFooterDelegate.h"

// The sign-up table's delegate: the terms line (SignupActionView), 50 points high,
// under the fields.
class SignupTableViewDelegate final : public FormFooterDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kTermsFooterHeight = 50;

    explicit SignupTableViewDelegate(TableScreen* controller);
    ~SignupTableViewDelegate() override;

protected:
    [[nodiscard]] QWidget* createFooterView(QWidget* parent) override;
};
