/*
 * Builders for the look the authentication screens share. setGrayBackground paints a widget's page
 * with kPageColor. makeButton and makeHintLabel each create a control with the given parent, place
 * it at a fixed frame and return it. makeButton gives its buttons white titles, an orange image
 * and a separate gray image with an off-white title when disabled.
 */
#include "account/authent/QXAuthentViews.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QPalette>
#include <QWidget>

namespace QXAuthentViews {

namespace {
// The button images' rounded ends stay whole when they stretch.
constexpr int kButtonCap = 8;
} // namespace

void setGrayBackground(QWidget* screen)
{
    // Without auto-fill the widget does not paint the palette's Window color, so the gray would
    // not show.
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, kPageColor);
    screen->setPalette(palette);
}

Button* makeButton(QWidget* parent, const QRect& frame, const QString& title)
{
    ImageLoader& images = ImageLoader::shared();
    auto* button = new Button(parent);
    button->setGeometry(frame);
    button->setTitle(title);
    button->setTitleFont(Fonts::boldSystem(14));
    button->setTitleColor(Qt::white);
    button->setTitleColor(QColor(0xf0, 0xf0, 0xf0), ControlState::Disabled);
    // Both images stretch between caps of kButtonCap at each end, so one image fits any frame.
    button->setBackgroundImage(
        images.stretchableImage(QStringLiteral("btn_033@2x.png"), kButtonCap, kButtonCap));
    button->setBackgroundImage(
        images.stretchableImage(QStringLiteral("btn_033_disable@2x.png"), kButtonCap, kButtonCap),
        ControlState::Disabled);
    // The disabled image already looks disabled, so the button does not dim it a second time.
    button->setAdjustsImageWhenDisabled(false);
    return button;
}

Label* makeHintLabel(QWidget* parent, const QRect& frame, const QString& text)
{
    auto* label = new Label(text, parent);
    label->setGeometry(frame);
    label->setFont(Fonts::system(14));
    // Zero lines with word wrap lets the text take as many lines as it needs; the frame height
    // limits what shows.
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace QXAuthentViews
