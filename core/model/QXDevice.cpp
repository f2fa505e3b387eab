#include "core/model/QXDevice.h"

namespace {

struct Entry
{
    const char16_t* key;
    const char16_t* value;
};

// First match wins: the two exact names precede the family prefixes.
constexpr Entry kExactNames[] = {
    { u"iPhone1,1", u"iPhone 1G" },
    { u"iPhone1,2", u"iPhone 3G" },
};

constexpr Entry kPrefixNames[] = {
    { u"iPhone2", u"iPhone 3GS" },
    { u"iPhone3", u"iPhone 4" },
    { u"iPhone4", u"iPhone 4S" },
    { u"iPod1", u"iPod touch 1G" },
    { u"iPod2", u"iPod touch 2G" },
    { u"iPod3", u"iPod touch 3G" },
    { u"iPod4", u"iPod touch 4G" },
    { u"iPad1", u"iPad 1G" },
    { u"iPad2", u"iPad 2G" },
    { u"iPad3", u"iPad 3G" },
};

constexpr Entry kPrefixDimensions[] = {
    { u"iPhone1", u"480*320" },
    { u"iPhone2", u"480*320" },
    { u"iPod1", u"480*320" },
    { u"iPod2", u"480*320" },
    { u"iPod3", u"480*320" },
    { u"iPhone3", u"960*640" },
    { u"iPhone4", u"960*640" },
    { u"iPod4", u"960*640" },
    { u"iPad", u"1024*768" },
};

constexpr char16_t kDefaultDimension[] = u"480*320";

} // namespace

QString QXDevice::platform(const QString& machine)
{
    for (const Entry& entry : kExactNames) {
        if (machine == QStringView(entry.key))
            return QString::fromUtf16(entry.value);
    }
    for (const Entry& entry : kPrefixNames) {
        if (machine.startsWith(QStringView(entry.key)))
            return QString::fromUtf16(entry.value);
    }
    return machine;
}

QString QXDevice::dimension(const QString& machine)
{
    for (const Entry& entry : kPrefixDimensions) {
        if (machine.startsWith(QStringView(entry.key)))
            return QString::fromUtf16(entry.value);
    }
    return QString::fromUtf16(kDefaultDimension);
}
