/*
 * Helpers that build the labels and gender icon shared by user rows, at fixed places relative to
 * the name, and that fill gender and city from a user.
 */
#include "people/friends/UserRowLabel.h"

#include "core/model/QXLocation.h"
#include "core/model/QXUser.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/menu/QXMenuImageView.h"

Label* UserRowLabel::make(QWidget* parent, const QRect& frame, int pixelSize, const QColor& color)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::arial(pixelSize));
    label->setTextColor(color);
    label->setShadowColor(Qt::white);
    label->setShadowOffset(QPointF(1, 1));
    label->setBackgroundColor(Qt::transparent);
    label->setGeometry(frame);
    return label;
}

Label* UserRowLabel::makeName(QWidget* parent)
{
    return make(parent, QRect(kNameLeft, kNameTop, kNameWidth, kNameHeight), 14, Qt::black);
}

QXMenuImageView* UserRowLabel::makeGender(QWidget* parent)
{
    auto* gender = new QXMenuImageView(parent);
    // The icon sits 9 below the name's bottom: 25 + 15 + 9 = 49.
    gender->setGeometry(86, kNameTop + kNameHeight + 9, kGenderSize, kGenderSize);
    return gender;
}

Label* UserRowLabel::makeCity(QWidget* parent)
{
    // The city starts 2 right of the icon (86 + 10 + 2 = 98) at y 47, with zero width until
    // showGenderAndCity sizes it to its text.
    return make(parent, QRect(86 + kGenderSize + 2, kNameTop + kNameHeight + 7, 0, 12), 10, kGrey);
}

void UserRowLabel::showGenderAndCity(QXMenuImageView* gender, Label* city, const QXUser& user)
{
    gender->setImage(CachedFriendsListCell::genderImage(user.gender()));
    city->setText(user.location() ? user.location()->city() : QString());
    city->sizeToFit();
}
