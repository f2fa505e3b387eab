/*
 * Makes a section header's button in one of two looks: green with a white title, or gray with a
 * dark gray title. Each has a stretched normal background and a pressed one, named from the same
 * base, and the button is created as a child of the header at the given frame.
 */
#include "people/addfriends/SectionHeaderButton.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"

Button* SectionHeaderButton::make(
    QWidget* header, const QRect& frame, const QString& title, Colour colour)
{
    const bool green = colour == Colour::Green;
    const QString image
        = green ? QStringLiteral("section-button-green") : QStringLiteral("section-button-gray");
    ImageLoader& images = ImageLoader::shared();
    auto* button = new Button(header);
    button->setGeometry(frame);
    button->setTitle(title);
    button->setTitleFont(Fonts::system(12));
    button->setTitleColor(green ? Qt::white : QColor(70, 70, 70));
    button->setBackgroundImage(images.stretchableImage(image + QStringLiteral(".png"), 12, 12));
    button->setBackgroundImage(
        images.stretchableImage(image + QStringLiteral("-pressed.png"), 12, 12),
        ControlState::Highlighted);
    // Screen readers read the same text as the title.
    button->setAccessibleName(title);
    return button;
}
