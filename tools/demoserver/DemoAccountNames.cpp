/*
 * Classifies account names: anything containing '@' counts as e-mail shaped, a string of 6 to 20
 * digits, brackets, hyphens and spaces (with an optional leading '+') and at least six digits
 * counts as phone shaped, and everything else is a nickname. Only that last shape can pass as a
 * nickname.
 */
#include "tools/demoserver/DemoAccountNames.h"

#include "tools/demoserver/DemoText.h"

#include <QRegularExpression>

namespace DemoAccountNames {

bool plausibleEmail(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return text.size() <= 100 && DemoText::showsEveryCharacter(text)
        && pattern.match(text).hasMatch();
}

bool plausiblePhone(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9()\\- ]{6,20}$"));
    // Punctuation alone is no number.
    return pattern.match(text).hasMatch() && phoneKey(text).size() >= 6;
}

QString phoneKey(const QString& phone)
{
    QString digits;
    for (QChar c : phone) {
        if (c.isDigit())
            digits += c;
    }
    // Only a 13-digit number starting with 86 loses the prefix: "+86 139-3156-5820" gives
    // "8613931565820", which becomes "13931565820".
    if (digits.size() == 13 && digits.startsWith(QLatin1String("86")))
        digits = digits.mid(2);
    return digits;
}

Shape shapeOf(const QString& accountName)
{
    // Any '@' decides the shape, even without the full address pattern, so "a@b" is never accepted
    // as a nickname.
    if (accountName.contains(u'@'))
        return Shape::Email;
    if (plausiblePhone(accountName))
        return Shape::Phone;
    return Shape::Nickname;
}

bool isAllowedNickname(const QString& nickname)
{
    if (nickname.isEmpty() || nickname.size() > 20)
        return false;
    return DemoText::isText(nickname, DemoText::Lines::One) && DemoText::showsSomething(nickname)
        && shapeOf(nickname) == Shape::Nickname;
}

} // namespace DemoAccountNames
