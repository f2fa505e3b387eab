#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// A pack of photo frames: a zip archive holding "manifest.json"
//   {"name": "...", "frames": [{"id": "...", "title": "...", "file": "a.svg"}, ...]}
// and the frame images it names (SVG or PNG, transparent where the photo shows).
// Only the entries the manifest names are read, into memory; nothing is
// extracted to disk. An archive with too many entries, an entry larger than
// kMaxEntryBytes, a file name with a path in it, a missing or unreadable image
// or a bad manifest makes the whole pack unusable (load() gives nothing).
class FramePack final
{
public:
    static constexpr int kMaxEntries = 64;
    static constexpr qint64 kMaxEntryBytes = 2 * 1024 * 1024;
    static inline const QString kManifestName = QStringLiteral("manifest.json");

    struct Frame
    {
        QString id;
        QString title;
        QByteArray data;
        bool isSvg = false;
    };

    [[nodiscard]] static std::optional<FramePack> load(const QString& zipPath);
    /// Every pack in `directory` (files ending ".zip"), by file name; unusable ones skipped.
    [[nodiscard]] static QList<FramePack> loadAll(const QString& directory);
    /// Where the packs that come with the app are.
    [[nodiscard]] static QString bundledDirectory();

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QList<Frame>& frames() const { return m_frames; }

    /// Frame `index` drawn at `size` (transparent where the photo shows); null if out of range.
    [[nodiscard]] QImage render(int index, const QSize& size) const;
    [[nodiscard]] static QImage render(const Frame& frame, const QSize& size);

private:
    QString m_name;
    QList<Frame> m_frames;
};
