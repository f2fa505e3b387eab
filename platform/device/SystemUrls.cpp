/*
 * Keeps one lazily created instance, parented to the application, and two configured addresses
 * that the setters parse and the open methods pass to openUrl. openUrl records each valid URL,
 * calls the opener and announces whether it was handled. resetForTests deletes the instance and
 * sets the quiet flag for good, so every later shared() instance gets an opener that only answers
 * true.
 */
#include "platform/device/SystemUrls.h"

#include "platform/base/SingletonResets.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>

namespace {

struct SharedState
{
    QPointer<SystemUrls> instance;
    bool quiet = false; // set by resetForTests()
};

SharedState& sharedState()
{
    // Registers resetForTests with SingletonResets before the static state is first used.
    SingletonResets::addOnce<&SystemUrls::resetForTests>();
    static SharedState state;
    return state;
}

QUrl parseAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::TolerantMode);
    // A blank or unparsable address gives an empty QUrl, which openUrl turns down, so a setter can
    // also clear an address.
    return url.isValid() ? url : QUrl();
}

} // namespace

SystemUrls::SystemUrls(QObject* parent)
    : QObject(parent)
    , m_opener(&SystemUrls::openWithDesktop)
    , m_locationSettings(kDefaultLocationSettingsUrl)
{ }

SystemUrls::~SystemUrls() = default;

SystemUrls& SystemUrls::shared()
{
    SharedState& state = sharedState();
    if (!state.instance) {
        state.instance = new SystemUrls(QCoreApplication::instance());
        if (state.quiet)
            state.instance->setOpener([](const QUrl&) { return true; });
    }
    return *state.instance;
}

void SystemUrls::resetForTests()
{
    SharedState& state = sharedState();
    // The next shared() call builds a fresh instance; its recorded URLs, addresses and opener
    // start over.
    delete state.instance.data();
    state.instance = nullptr;
    state.quiet = true;
}

void SystemUrls::setOpener(Opener opener)
{
    m_opener = opener ? std::move(opener) : Opener(&SystemUrls::openWithDesktop);
}

bool SystemUrls::openWithDesktop(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"mailto")
        return false;
    return QDesktopServices::openUrl(url);
}

void SystemUrls::setStorePageAddress(const QString& address)
{
    m_storePage = parseAddress(address);
}

void SystemUrls::setLocationSettingsAddress(const QString& address)
{
    m_locationSettings = parseAddress(address);
}

bool SystemUrls::openStorePage()
{
    return openUrl(m_storePage);
}

bool SystemUrls::openLocationSettings()
{
    return openUrl(m_locationSettings);
}

bool SystemUrls::openUrl(const QUrl& url)
{
    if (url.isEmpty() || !url.isValid())
        return false;
    // Recorded before the opener runs, so a URL nothing handles still appears in openedUrls().
    m_opened.append(url);
    const bool handled = m_opener(url);
    emit urlOpened(url, handled);
    return handled;
}
