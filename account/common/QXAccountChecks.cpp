/*
 * Implements the account input checks by matching text against fixed ICU patterns. Each pattern is
 * compiled once and cached by the address of its literal.
 */
#include "account/common/QXAccountChecks.h"

#include "platform/kit/IcuRegex.h"

#include <QHash>
#include <memory>

namespace QXAccountChecks {

namespace {

bool matches(const char16_t* pattern, const QString& text)
{
    // Compiled once per pattern; the screens check on the main thread only.
    static thread_local QHash<const char16_t*, std::shared_ptr<IcuRegex>> compiled;
    // Keyed by pointer, not content, so each literal has its own entry. operator[] inserts an
    // empty slot, which the next line fills.
    std::shared_ptr<IcuRegex>& regex = compiled[pattern];
    if (!regex)
        regex = std::make_shared<IcuRegex>(QString::fromUtf16(pattern));
    return regex->matches(text);
}

} // namespace

bool isEmail(const QString& text)
{
    return matches(u"^\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*$", text);
}

bool isMobile(const QString& text)
{
    return matches(u"^1\\d{10}$", text);
}

bool isNicknameCharacters(const QString& text)
{
    // Two patterns, so a nickname may use underscores or dots but not both: "a_b" and "a.b" pass,
    // "a_b.c" fails.
    return matches(u"^[a-zA-Z0-9\u4e00-\u9fa5_]+$", text)
        || matches(u"^[a-zA-Z0-9\u4e00-\u9fa5.]+$", text);
}

bool isRealName(const QString& text)
{
    // The cheap length and blank tests run first. For example, three spaces trim to empty and are
    // rejected before any pattern runs.
    if (text.isEmpty() || text.size() > 20 || text.trimmed().isEmpty())
        return false;
    // "A-Za-z", not "A-z": the range between the cases holds "[\]^_`".
    return matches(u"^[\u4e00-\u9fa5]+$", text) || matches(u"^[A-Za-z0-9\u4e00-\u9fa5 ]+$", text);
}

bool isPasswordLength(const QString& text)
{
    return text.size() >= 4 && text.size() <= 20;
}

} // namespace QXAccountChecks
