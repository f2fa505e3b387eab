/*
 * Runs one recognition at a time through Idle, Listening, Recognising and back to Idle, with
 * ShowingError as a detour ended by a timer or a tap. While listening it collects PCM from the
 * audio input, capped in both time and bytes. finishListening packs the recording into a SpeechJob
 * and queues it to the worker on its own thread. The worker's outcome comes back through deliver,
 * which drops any outcome whose id is no longer m_jobId. finish is the single exit: it removes the
 * dialog and timers, goes Idle, then calls the receiver's ended.
 */
#include "platform/services/SpeechRecognizer.h"

#include "platform/kit/Screen.h"
#include "platform/kit/Timer.h"
#include "platform/kit/Window.h"
#include "platform/net/ServiceUrl.h"
#include "platform/services/QtSpeechAudioInput.h"
#include "platform/services/SpeechDialog.h"
#include "platform/services/SpeechWorker.h"
#include "platform/services/SpeexFrames.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Created on first use by shared() with the application as parent, and cleared by the destructor.
SpeechRecognizer* g_shared = nullptr;

// Most bytes kept: the longest recording.
constexpr qsizetype kMaxPcmBytes
    = qsizetype(SpeexFrames::kSampleRate) * 2 * SpeechRecognizer::kMaxRecordMs / 1000;

} // namespace

SpeechRecognizer::SpeechRecognizer(QObject* parent)
    : QObject(parent)
    , m_inputFactory([](QObject* owner) { return new QtSpeechAudioInput(owner); })
    , m_recordLimit(new Timer(this))
    , m_errorTimer(new Timer(this))
    , m_thread(new QThread(this))
    , m_worker(new SpeechWorker)
{
    qRegisterMetaType<SpeechOutcome>();
    m_recordLimit->setSingleShot(true);
    m_recordLimit->setCallback([this] { finishListening(); });
    m_errorTimer->setSingleShot(true);
    // A tap on Close may already have finished, so the timer only acts while the error is still
    // shown.
    m_errorTimer->setCallback([this] {
        if (m_state == State::ShowingError)
            finish(m_pendingError);
    });
    m_thread->setObjectName(QStringLiteral("speech"));
    // The worker has no parent so it can be moved to the thread. It is deleted there when the
    // thread finishes, as connected below.
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

SpeechRecognizer::~SpeechRecognizer()
{
    stopInput();
    if (m_dialog)
        delete m_dialog.data();
    // The worker answers through queued calls only and is never mid-way for long
    // (coding a recording takes milliseconds), so the join is short.
    m_thread->quit();
    // The QThread is a child and is destroyed after this body, and a QThread must not be destroyed
    // while it is still running.
    m_thread->wait();
    if (g_shared == this)
        g_shared = nullptr;
}

SpeechRecognizer& SpeechRecognizer::shared()
{
    if (!g_shared)
        g_shared = new SpeechRecognizer(QCoreApplication::instance());
    return *g_shared;
}

void SpeechRecognizer::resetSharedForTests()
{
    delete g_shared;
    g_shared = nullptr;
}

SpeechDialog* SpeechRecognizer::dialog() const
{
    return m_dialog;
}

QUrl SpeechRecognizer::serviceUrlOnHostOf(const QUrl& url)
{
    return ServiceUrl::onHostOf(url, kServicePath);
}

void SpeechRecognizer::setReceiver(QObject* owner, Receiver receiver)
{
    // Unhooks the previous owner so that its later death cannot cancel a recognition it no longer
    // receives.
    if (m_receiverOwner)
        disconnect(m_receiverOwner, &QObject::destroyed, this, nullptr);
    m_receiverOwner = owner;
    m_receiver = std::move(receiver);
    if (owner) {
        // A screen that goes away mid-recognition takes the dialog with it.
        connect(owner, &QObject::destroyed, this, [this] {
            // With the callbacks cleared, the cancel below ends without calling into the dying
            // owner.
            m_receiver = {};
            if (m_state != State::Idle)
                cancel();
        });
    }
}

void SpeechRecognizer::detach(QObject* owner)
{
    // Only the current owner can detach; a null owner or any other owner is a no-op.
    if (!owner || m_receiverOwner != owner)
        return;
    disconnect(owner, &QObject::destroyed, this, nullptr);
    m_receiverOwner = nullptr;
    m_receiver = {};
}

bool SpeechRecognizer::start(QWidget* over, std::optional<QPoint> origin)
{
    if (m_state != State::Idle || !m_settings.serviceUrl.isValid()
        || m_settings.serviceUrl.isRelative() || !m_inputFactory)
        return false;
    // Without the codec nothing recorded could be sent: as with no microphone.
    if (!SpeexFrames::isAvailable())
        return false;
    Window* window = nullptr;
    // Walks up from over's top-level widget looking for a Window, then falls back to the key
    // window. If both fail, the dialog is shown as its own window.
    for (QWidget* w = over ? over->window() : nullptr; w && !window; w = w->parentWidget())
        window = qobject_cast<Window*>(w);
    if (!window)
        window = Window::keyWindow();

    SpeechAudioInput* input = m_inputFactory(this);
    if (!input)
        return false;
    connect(input, &SpeechAudioInput::pcm, this, &SpeechRecognizer::onPcm);
    connect(input, &SpeechAudioInput::ended, this, [this] {
        if (m_state == State::Listening)
            finishListening();
    });
    m_pcm.clear();
    // Stored before start() so that stopInput can dispose of an input that fails to start.
    m_input = input;
    if (!input->start()) {
        stopInput();
        return false;
    }

    auto* dialog = new SpeechDialog;
    connect(dialog, &SpeechDialog::doneTapped, this, &SpeechRecognizer::finishListening);
    // In error mode the Cancel button reads Close and ends with the pending error rather than
    // Cancelled.
    connect(dialog, &SpeechDialog::cancelTapped, this, [this] {
        if (m_state == State::ShowingError)
            finish(m_pendingError);
        else
            cancel();
    });
    m_dialog = dialog;
    if (window)
        window->pushOverlay(dialog, QRect(origin.value_or(kDialogOrigin), SpeechDialog::kSize));
    else
        dialog->show();
    // The time limit backs up the byte cap in onPcm; either one ends listening.
    m_recordLimit->start(kMaxRecordMs);
    setState(State::Listening);
    return true;
}

void SpeechRecognizer::onPcm(const QByteArray& chunk)
{
    if (m_state != State::Listening)
        return;
    // Keeps only what fits under the cap. At 16 kHz the cap is 16000 × 2 × 30 = 960000 bytes. With
    // 959000 bytes held, a 3200-byte chunk adds only 1000, and the check below then ends
    // listening.
    m_pcm.append(chunk.left(kMaxPcmBytes - m_pcm.size()));
    if (m_dialog)
        m_dialog->setLevel(SpeexFrames::rms(chunk) / 8000.0);
    if (m_pcm.size() >= kMaxPcmBytes)
        finishListening();
}

void SpeechRecognizer::finishListening()
{
    if (m_state != State::Listening)
        return;
    stopInput();
    m_recordLimit->stop();
    // Less than one frame of audio counts as no speech: it shows an error and no job is sent.
    if (m_pcm.size() < SpeexFrames::kFrameBytes) {
        showError(SpeechError::NoSpeech);
        return;
    }
    SpeechJob job;
    // A new id makes any outcome of an earlier job stale in deliver.
    job.id = ++m_jobId;
    // Moves the recording into the job and leaves m_pcm empty.
    job.pcm = std::exchange(m_pcm, {});
    job.url = m_settings.serviceUrl;
    job.appId = m_settings.appId;
    job.timeoutMs = m_settings.timeoutMs;
    job.owner = this;
    m_lastFrameCount = 0;
    if (m_dialog)
        m_dialog->showRecognising();
    setState(State::Recognising);
    SpeechWorker* worker = m_worker;
    // The functor runs in the worker's thread because the worker is the invocation context.
    QMetaObject::invokeMethod(
        worker, [worker, job] { worker->recognise(job); }, Qt::QueuedConnection);
}

void SpeechRecognizer::cancel()
{
    if (m_state == State::Idle)
        return;
    if (m_state == State::Recognising) {
        SpeechWorker* worker = m_worker;
        // Only a recognising job has a request to abort; the current id names it.
        const quint64 id = m_jobId;
        QMetaObject::invokeMethod(
            worker, [worker, id] { worker->cancel(id); }, Qt::QueuedConnection);
    }
    ++m_jobId; // whatever still comes back is stale
    stopInput();
    finish(SpeechError::Cancelled);
}

void SpeechRecognizer::deliver(const SpeechOutcome& outcome)
{
    // Drops outcomes that arrive after a cancel, or that belong to an older job.
    if (m_state != State::Recognising || outcome.id != m_jobId)
        return;
    m_lastFrameCount = outcome.frameCount;
    if (outcome.error != SpeechError::None) {
        showError(outcome.error);
        return;
    }
    const QString text = outcome.text;
    // Empty text skips recognized, but the run still ends with None. recognized only runs while
    // its owner is alive.
    if (!text.isEmpty() && m_receiverOwner && m_receiver.recognized) {
        // A copy: the receiver may replace itself from inside the call.
        const auto recognized = m_receiver.recognized;
        recognized(text);
    }
    finish(SpeechError::None);
}

void SpeechRecognizer::showError(SpeechError error)
{
    m_pendingError = error;
    if (m_dialog)
        m_dialog->showError(messageFor(error));
    setState(State::ShowingError);
    // If nothing else ends the error first, the timer ends it after kErrorShowMs with the pending
    // error.
    m_errorTimer->start(kErrorShowMs);
}

void SpeechRecognizer::finish(SpeechError error)
{
    m_errorTimer->stop();
    m_recordLimit->stop();
    m_pcm.clear();
    if (SpeechDialog* dialog = m_dialog.data()) {
        // Cleared before removal, so code running meanwhile sees no dialog.
        m_dialog = nullptr;
        if (auto* window = qobject_cast<Window*>(dialog->parentWidget()))
            window->removeOverlay(dialog);
        else
            dialog->deleteLater();
    }
    // The state is Idle before ended runs, so a receiver may call start() again from inside ended.
    setState(State::Idle);
    if (m_receiverOwner && m_receiver.ended) {
        const auto ended = m_receiver.ended;
        ended(error);
    }
}

void SpeechRecognizer::stopInput()
{
    if (SpeechAudioInput* input = m_input.data()) {
        m_input = nullptr;
        // Disconnecting first means no pcm or ended from this input can reach the recogniser after
        // it stops.
        input->disconnect(this);
        input->stop();
        input->deleteLater();
    }
}

void SpeechRecognizer::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

QString SpeechRecognizer::messageFor(SpeechError error)
{
    // None and Cancelled have no message; the service failures share one.
    switch (error) {
    case SpeechError::None:
    case SpeechError::Cancelled:
        return {};
    case SpeechError::NoSpeech:
        return QStringLiteral("没有听到声音");
    case SpeechError::Network:
        return QStringLiteral("无法连接语音识别服务");
    case SpeechError::Timeout:
        return QStringLiteral("语音识别超时，请重试");
    case SpeechError::Server:
    case SpeechError::BadResponse:
        return QStringLiteral("语音识别服务异常，请稍后重试");
    }
    return {};
}
