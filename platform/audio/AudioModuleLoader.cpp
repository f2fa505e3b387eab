#include "platform/audio/AudioModuleLoader.h"

#include "platform/audio/AudioModuleApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcAudio, "duv.audio")

AudioModuleApi* load()
{
    // Only these two places: never a name the library search path could answer.
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    folders << QStringLiteral(DUV_AUDIO_MODULE_DIR);
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral("libduv-audio.so"));
        if (!QFile::exists(path))
            continue;
        QLibrary library(path);
        const auto entry = reinterpret_cast<DuvAudioModuleEntry>(library.resolve(DUV_AUDIO_MODULE_ENTRY));
        if (entry) {
            if (AudioModuleApi* api = entry())
                return api; // the library stays loaded for the process's life
        }
        qCWarning(lcAudio) << "cannot load the audio module" << path << library.errorString();
    }
    qCWarning(lcAudio) << "no audio module: sounds and recording are off";
    return nullptr;
}

} // namespace

AudioModuleApi* AudioModuleLoader::module()
{
    static AudioModuleApi* const api = load();
    return api;
}
