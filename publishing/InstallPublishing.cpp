/*
 * Start-up wiring of publishing. A recorded speech file, when the launch options name one, becomes
 * the recognizer's audio source. Then each compose pane (emoji, photo, share) gets a factory in
 * the pane registry that builds its controller for the post controller passed in. Last, the
 * publish screens are installed.
 */
#include "publishing/InstallPublishing.h"

#include "core/app/LaunchOptions.h"
#include "platform/services/BufferSpeechAudioInput.h"
#include "platform/services/SpeechRecognizer.h"
#include "publishing/compose/QXEmojiPaneController.h"
#include "publishing/compose/QXPhotoPaneController.h"
#include "publishing/compose/QXPostPaneRegistry.h"
#include "publishing/compose/QXSharePaneController.h"
#include "publishing/publish/InstallPublishScreens.h"

#include <QFile>

namespace {

// 60 s of 16 kHz mono 16-bit sound.
constexpr qint64 kMaxSpeechInputBytes = 60 * 16000 * 2;
// One 20 ms chunk every 20 ms, as a microphone delivers it.
constexpr int kSpeechChunkMs = 20;

// A recorded microphone (--speech-input) for demos and the gallery on machines
// without one.
void installSpeechInput()
{
    // Without a --speech-input file, the recognizer's audio input factory is left as it was.
    const QString path = LaunchOptions::current().speechInputFile;
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("speech input: cannot read %s", qPrintable(path));
        return;
    }
    // At most kMaxSpeechInputBytes are read, so a longer file is cut at 60 s and a shorter one is
    // used whole. No header or format is checked: the bytes go on as they are.
    const QByteArray pcm = file.read(kMaxSpeechInputBytes);
    // The lambda captures the bytes by value, so every audio input made later replays the same
    // recording from its start in 20 ms chunks.
    SpeechRecognizer::shared().setAudioInputFactory(
        [pcm](QObject* parent) { return new BufferSpeechAudioInput(pcm, kSpeechChunkMs, parent); });
}

} // namespace

void installPublishing()
{
    installSpeechInput();
    QXPostPaneRegistry::registerPane(QXPostPaneEmoji, [](QXPostController* controller) {
        return std::make_unique<QXEmojiPaneController>(controller);
    });
    QXPostPaneRegistry::registerPane(QXPostPanePhoto, [](QXPostController* controller) {
        return std::make_unique<QXPhotoPaneController>(controller);
    });
    QXPostPaneRegistry::registerPane(QXPostPaneShare, [](QXPostController* controller) {
        return std::make_unique<QXSharePaneController>(controller);
    });
    installPublishScreens();
}
