#include "core/splash/SplashCoverArt.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/PixelFile.h"
#include "platform/kit/TextPainter.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QThreadPool>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace {

const QString kName = QStringLiteral("duv");
const QString kTagline = QStringLiteral("走出门，遇见身边有趣的人");
// Raised with any change to the look, so kept pictures of the old one are not used.
constexpr int kLookVersion = 1;

// The name's bottom edge, as a share of the height; the accent and the tagline
// hang below it.
constexpr int kNameBottomPercent = 44;

//      |        duv        |  72 bold, bottom at 44 % of the height
//      |       -----       |  accent, 48 x 4, 14 below
//      |   tagline text    |  15, 30 below
struct Layout
{
    QRect name;
    QRectF accent;
    QRect tagline;
};

Layout layoutFor(QSize size)
{
    const int w = size.width();
    const int nameBottom = size.height() * kNameBottomPercent / 100;
    return { QRect(0, nameBottom - 92, w, 92), QRectF(w / 2.0 - 24, nameBottom + 14, 48, 4),
        QRect(16, nameBottom + 30, w - 32, 24) };
}

struct Prepared
{
    QSize size;
    qreal devicePixelRatio = 1;
    std::shared_future<QImage> picture;
};

QImage newImage(QSize size, qreal devicePixelRatio, const QColor& fill)
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(fill);
    return image;
}

// The gradient and its glow, the accent and the product name.
QImage drawBackground(QSize size, qreal devicePixelRatio)
{
    QImage image = newImage(size, devicePixelRatio, Qt::black);
    const QRect rect(QPoint(0, 0), size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0.0, QColor(38, 46, 66));
    background.setColorAt(0.55, QColor(22, 26, 38));
    background.setColorAt(1.0, QColor(10, 12, 18));
    p.fillRect(rect, background);

    // A soft glow behind the name.
    QRadialGradient glow(QPointF(size.width() / 2.0, size.height() * 0.38), size.width() * 0.6);
    glow.setColorAt(0.0, QColor(90, 130, 200, 70));
    glow.setColorAt(1.0, QColor(90, 130, 200, 0));
    p.fillRect(rect, glow);

    const Layout layout = layoutFor(size);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 164, 64));
    p.drawRoundedRect(layout.accent, 2, 2);
    p.setRenderHint(QPainter::TextAntialiasing);
    TextPainter::draw(p, layout.name, kName,
        { .font = Fonts::arial(72, true), .alignment = Qt::AlignHCenter | Qt::AlignBottom },
        QColor(244, 246, 250), { QColor(0, 0, 0, 90), QPointF(0, 2) });
    return image;
}

// The tagline alone, on a clear image of its own box.
QImage drawTagline(QSize size, qreal devicePixelRatio)
{
    const QRect box = layoutFor(size).tagline;
    QImage image = newImage(box.size(), devicePixelRatio, Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    TextPainter::draw(p, QRectF(QPointF(0, 0), box.size()), kTagline,
        { .font = Fonts::system(15), .alignment = Qt::AlignHCenter | Qt::AlignTop },
        QColor(176, 186, 204));
    return image;
}

QImage compose(QSize size, QImage background, const QImage& tagline)
{
    QPainter(&background).drawImage(layoutFor(size).tagline.topLeft(), tagline);
    return background;
}

std::mutex& preparedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<Prepared>& prepared()
{
    static std::optional<Prepared> state;
    return state;
}

} // namespace

void SplashCoverArt::prepare(QSize size, qreal devicePixelRatio, const QString& keptFile)
{
    const QByteArray tag = keptTag();
    auto promise = std::make_shared<std::promise<QImage>>();
    {
        std::lock_guard lock(preparedMutex());
        prepared() = Prepared { size, devicePixelRatio, promise->get_future().share() };
    }
    // The application waits for the pool before it ends.
    QThreadPool::globalInstance()->start([promise, size, devicePixelRatio, keptFile, tag] {
        if (!keptFile.isEmpty()) {
            const QImage kept = PixelFile::read(keptFile, size * devicePixelRatio,
                devicePixelRatio, tag);
            if (!kept.isNull()) {
                promise->set_value(kept);
                return;
            }
        }
        const QImage drawn = draw(size, devicePixelRatio);
        promise->set_value(drawn);
        if (!keptFile.isEmpty())
            PixelFile::write(keptFile, drawn, tag);
    });
}

QImage SplashCoverArt::picture(QSize size, qreal devicePixelRatio)
{
    std::optional<Prepared> taken;
    {
        std::lock_guard lock(preparedMutex());
        if (prepared() && prepared()->size == size
            && qFuzzyCompare(prepared()->devicePixelRatio, devicePixelRatio))
            taken.swap(prepared());
    }
    return taken ? taken->picture.get() : draw(size, devicePixelRatio);
}

QImage SplashCoverArt::draw(QSize size, qreal devicePixelRatio)
{
    // The tagline on a thread of its own: its Chinese face takes about as long to open
    // and draw as the rest of the picture.
    auto tagline = std::async(std::launch::async, &drawTagline, size, devicePixelRatio);
    QImage background = drawBackground(size, devicePixelRatio);
    return compose(size, std::move(background), tagline.get());
}

QList<TextTargetSource::Target> SplashCoverArt::textTargets(QSize size)
{
    const Layout layout = layoutFor(size);
    return { { kName, layout.name }, { kTagline, layout.tagline } };
}

QByteArray SplashCoverArt::keptTag()
{
    return "start-cover/" + QByteArray::number(kLookVersion) + '/'
        + QCoreApplication::applicationVersion().toUtf8();
}
