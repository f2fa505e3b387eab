/*
 * Builds the terms line shown under the sign-up fields and works out where the terms page lives.
 * termsUrl takes the site from a saved setting, falls back to the API server's origin when that
 * setting has no host, keeps only http and https addresses and gives them the terms path. The
 * constructor renders the line as styled XHTML using the two span classes from SignupStyles and
 * sends a tap on the link to the app map.
 */
#include "account/signin/SignupActionView.h"

#include "account/signin/SignupStyles.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/store/UserDefaults.h"

namespace {
const QString kTermsPath = QStringLiteral("/abouts/agreement");
} // namespace

QUrl SignupActionView::termsUrl()
{
    QUrl site(UserDefaults::standard().stringValue(QString::fromLatin1(kTermsSiteKey)));
    // A setting that is missing, malformed or has no host, such as a bare path, falls back to the
    // API server's address.
    if (!site.isValid() || site.host().isEmpty()) {
        const QUrl api(QXBaseRequestHandler::baseUrl());
        // Stripping path, query and fragment leaves only scheme, host and port, so the API's own
        // path never reaches the terms address.
        site = QUrl(api.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
    }
    // Only web addresses: anything else opens no page.
    if (site.scheme() != u"http" && site.scheme() != u"https")
        return {};
    // Path, query and fragment are all replaced, so a site with its own path or query still yields
    // only the site plus "/abouts/agreement".
    site.setPath(kTermsPath);
    site.setQuery(QString());
    site.setFragment(QString());
    return site;
}

SignupActionView::SignupActionView(SignupViewController*, QWidget* parent)
    : QWidget(parent)
{
    m_termsLabel = new StyledTextView(this);
    const QUrl terms = termsUrl();
    // termsUrl returns an empty, invalid QUrl for non-web schemes, so the text then shows without
    // a link; the encoded address is HTML-escaped because it sits inside an attribute.
    const QString link = terms.isValid()
        ? QStringLiteral("<a href=\"%1\">duv使用协议</a>")
              .arg(terms.toString(QUrl::FullyEncoded).toHtmlEscaped())
        : QStringLiteral("duv使用协议");
    m_termsLabel->setStyledText(StyledText::fromXhtml(
        QStringLiteral("<span class=\"%1\">查看</span><span class=\"%2\">%3</span>")
            .arg(QString(SignupStyles::kTermsTip), QString(SignupStyles::kTermsLink), link)));
    m_termsLabel->setLinkHandler(this, [](const QString& url) { AppMap::map()->openUrl(url); });
}

SignupActionView::~SignupActionView() = default;

void SignupActionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The label is a 20-high strip 15 from the top with a 10 margin each side, inside the 50-high
    // footer.
    m_termsLabel->setGeometry(10, 15, width() - 20, 20);
}
