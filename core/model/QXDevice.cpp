/*
 * Maps hardware identifiers to display names and screen sizes through two constant tables searched
 * in order. Names need an exact match and fall back to the identifier itself; sizes match by
 * prefix and fall back to a default size.
 */
#include "core/model/QXDevice.h"

namespace {

// A key and value pair held as UTF-16 literals in static storage, so a QString is built only for
// the result.
struct Entry
{
    const char16_t* key;
    const char16_t* value;
};

constexpr Entry kModelNames[] = {
    { u"iPhone1,1", u"iPhone 1G" },
    { u"iPhone1,2", u"iPhone 3G" },
    { u"iPhone2,1", u"iPhone 3GS" },
    { u"iPhone3,1", u"iPhone 4 (GSM)" },
    { u"iPhone3,2", u"iPhone 4 (CDMA)" },
    { u"iPod1,1", u"iPod Touch 1G" },
    { u"iPod2,1", u"iPod Touch 2G" },
    { u"iPod3,1", u"iPod Touch 3G" },
    { u"iPod4,1", u"iPod Touch 4G" },
    { u"iPad1,1", u"iPad" },
    { u"iPad2,1", u"iPad 2 (WiFi)" },
    { u"iPad2,2", u"iPad 2 (GSM)" },
    { u"iPad2,3", u"iPad 2 (CDMA)" },
    { u"i386", u"Simulator" },
};

// Searched by prefix in this order, and the first hit wins, so a short key such as the last one
// covers every identifier that starts with it.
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
    for (const Entry& entry : kModelNames) {
        if (machine == QStringView(entry.key))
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
    // Any identifier with no prefix in the table, the empty string included, gets this default.
    return QString::fromUtf16(kDefaultDimension);
}
