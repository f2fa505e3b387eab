// The modules the app loads on first use, and every feature behind one when its
// module cannot be found.
#include "platform/modules/ModuleLoader.h"

#include "platform/audio/AudioModuleApi.h"
#include "platform/audio/AudioModuleLoader.h"
#include "platform/device/NmeaReplayProvider.h"
#include "platform/device/QtLocationProvider.h"
#include "platform/modules/keychain/KeychainModuleApi.h"
#include "platform/modules/location/LocationModuleApi.h"
#include "platform/modules/oauth/OAuthModuleApi.h"
#include "platform/modules/speex/SpeexModuleApi.h"
#include "platform/modules/zip/ZipModuleApi.h"
#include "platform/services/BufferSpeechAudioInput.h"
#include "platform/services/FramePack.h"
#include "platform/services/MicroBlogAuth.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/services/SpeexFrames.h"
#include "platform/store/AppPaths.h"
#include "platform/store/KeychainSecretBackend.h"
#include "platform/store/SecretStore.h"
#include "support/WarningLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each row describes one loadable module: its library name, its entry symbol, and a capture-free
// lambda, stored as a plain function pointer, that loads it through its own API type.
struct ModuleCase
{
    const char* name;
    const char* entry;
    void* (*load)();
};

// Returns the module's API as an untyped pointer so every module type fits the same table; the
// tests expect null when the module is not found or is refused. The third argument is the same
// text in every call here.
template <class Api> void* loadAs(const char* name, const char* entry)
{
    return ModuleLoader::module<Api>(name, entry, "off in this test");
}

// Each lambda repeats its row's name and entry because loadAs needs the API type at compile time.
const ModuleCase kModules[] = {
    { "duv-audio", DUV_AUDIO_MODULE_ENTRY,
        [] { return loadAs<AudioModuleApi>("duv-audio", DUV_AUDIO_MODULE_ENTRY); } },
    { "duv-keychain", DUV_KEYCHAIN_MODULE_ENTRY,
        [] { return loadAs<KeychainModuleApi>("duv-keychain", DUV_KEYCHAIN_MODULE_ENTRY); } },
    { "duv-oauth", DUV_OAUTH_MODULE_ENTRY,
        [] { return loadAs<OAuthModuleApi>("duv-oauth", DUV_OAUTH_MODULE_ENTRY); } },
    { "duv-speex", DUV_SPEEX_MODULE_ENTRY,
        [] { return loadAs<SpeexModuleApi>("duv-speex", DUV_SPEEX_MODULE_ENTRY); } },
    { "duv-zip", DUV_ZIP_MODULE_ENTRY,
        [] { return loadAs<ZipModuleApi>("duv-zip", DUV_ZIP_MODULE_ENTRY); } },
    { "duv-location", DUV_LOCATION_MODULE_ENTRY,
        [] { return loadAs<LocationModuleApi>("duv-location", DUV_LOCATION_MODULE_ENTRY); } },
};

class ModuleLoaderTest : public ::testing::Test
{
protected:
    // An empty list leaves the loader on its default folders. Resetting in both SetUp and TearDown
    // keeps one test's folders from reaching the next.
    void SetUp() override { ModuleLoader::setFoldersForTests({}); }
    void TearDown() override { ModuleLoader::setFoldersForTests({}); }

    // Where the modules are when nobody points the loader elsewhere.
    static QString builtFolder()
    {
        // Returns the first default folder that holds the zip module, or an empty string when none
        // of them does.
        for (const QString& folder : ModuleLoader::folders()) {
            if (QFile::exists(QDir(folder).filePath(QStringLiteral("libduv-zip.so"))))
                return folder;
        }
        return {};
    }
};

TEST_F(ModuleLoaderTest, EveryModuleLoadsOnceFromTheBuild)
{
    for (const ModuleCase& c : kModules) {
        void* api = c.load();
        EXPECT_NE(api, nullptr) << c.name;
        // A second load returns the same pointer, so the module is loaded and resolved only on the
        // first call.
        EXPECT_EQ(c.load(), api) << c.name << " is loaded once";
    }
}

TEST_F(ModuleLoaderTest, AnEmptyFolderLeavesEveryModuleMissingAndSaysSoOnce)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The empty folder is the only place searched, so every module is missing.
    ModuleLoader::setFoldersForTests({ empty.path() });
    WarningLog log;
    for (const ModuleCase& c : kModules) {
        EXPECT_EQ(c.load(), nullptr) << c.name;
        EXPECT_EQ(c.load(), nullptr) << c.name;
    }
    for (const ModuleCase& c : kModules) {
        // Two failed loads per module still give exactly one "no <name> module" warning each.
        EXPECT_EQ(log.count(QStringLiteral("no %1 module").arg(QLatin1String(c.name))), 1)
            << c.name;
    }
}

TEST_F(ModuleLoaderTest, AFileThatIsNotTheModuleIsRefused)
{
    const QString built = builtFolder();
    // The test needs the built modules; without them it stops here.
    ASSERT_FALSE(built.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Another module under the speex name: its entry is not there.
    ASSERT_TRUE(QFile::copy(QDir(built).filePath(QStringLiteral("libduv-zip.so")),
        dir.filePath(QStringLiteral("libduv-speex.so"))));
    // Not a shared object at all.
    QFile junk(dir.filePath(QStringLiteral("libduv-keychain.so")));
    // Plain text under the keychain name: the loader must refuse a file that cannot be opened as a
    // library.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    ModuleLoader::setFoldersForTests({ dir.path() });
    EXPECT_EQ(loadAs<SpeexModuleApi>("duv-speex", DUV_SPEEX_MODULE_ENTRY), nullptr);
    EXPECT_EQ(loadAs<KeychainModuleApi>("duv-keychain", DUV_KEYCHAIN_MODULE_ENTRY), nullptr);
    // The real one, found in the next folder, still loads.
    ModuleLoader::setFoldersForTests({ dir.path(), built });
    EXPECT_NE(loadAs<ZipModuleApi>("duv-zip", DUV_ZIP_MODULE_ENTRY), nullptr);
}

// The features go on as without their service when their module is missing.
class MissingModulesTest : public ModuleLoaderTest
{
protected:
    // This SetUp replaces the base one. It points app data at a temporary folder and the loader at
    // the empty one, so every feature below starts without its module.
    void SetUp() override
    {
        ASSERT_TRUE(m_empty.isValid());
        ASSERT_TRUE(m_data.isValid());
        AppPaths::setDataDirectory(m_data.path());
        ModuleLoader::setFoldersForTests({ m_empty.path() });
    }
    void TearDown() override
    {
        // The base TearDown restores the default folders before the app paths are reset.
        ModuleLoaderTest::TearDown();
        AppPaths::resetForTests();
    }

    QTemporaryDir m_empty;
    QTemporaryDir m_data;
};

TEST_F(MissingModulesTest, FramePacksAreEmpty)
{
    // Without the module no frame pack loads. Once the default folders return, the same call finds
    // packs, so the loader tries again after its folders change instead of keeping the earlier
    // miss.
    EXPECT_TRUE(FramePack::loadAll(FramePack::bundledDirectory()).isEmpty());
    ModuleLoader::setFoldersForTests({});
    EXPECT_FALSE(FramePack::loadAll(FramePack::bundledDirectory()).isEmpty())
        << "the same packs with the module";
}

TEST_F(MissingModulesTest, SpeechIsNeitherCodedNorDecoded)
{
    // Three frames' worth of constant PCM bytes, enough input for encode to give output when the
    // module is present.
    const QByteArray pcm(SpeexFrames::kFrameBytes * 3, '\x10');
    EXPECT_FALSE(SpeexFrames::isAvailable());
    EXPECT_TRUE(SpeexFrames::encode(pcm).isEmpty());
    ModuleLoader::setFoldersForTests({});
    const QByteArray body = SpeexFrames::encode(pcm);
    ASSERT_FALSE(body.isEmpty());
    // The body encoded with the module is then decoded with the module gone, and decode reports
    // failure.
    ModuleLoader::setFoldersForTests({ m_empty.path() });
    EXPECT_FALSE(SpeexFrames::decode(body));
}

TEST_F(MissingModulesTest, SpeechInputDoesNotStart)
{
    SpeechRecognizer recognizer;
    // The factory hands the recognizer a buffered tone instead of a device, so whether start
    // succeeds depends on the module.
    recognizer.setAudioInputFactory([](QObject* parent) {
        return new BufferSpeechAudioInput(BufferSpeechAudioInput::tone(500), 0, parent);
    });
    // Without the module, start returns false, the state stays Idle and no dialog is created.
    EXPECT_FALSE(recognizer.start());
    EXPECT_EQ(recognizer.state(), SpeechRecognizer::State::Idle);
    EXPECT_EQ(recognizer.dialog(), nullptr);

    ModuleLoader::setFoldersForTests({});
    // With the default folders, start succeeds, and cancel brings the recognizer back to Idle.
    ASSERT_TRUE(recognizer.start()) << "listens with the module";
    recognizer.cancel();
    EXPECT_EQ(recognizer.state(), SpeechRecognizer::State::Idle);
}

TEST_F(MissingModulesTest, TheSecretServiceReadsAsUnavailableLater)
{
    auto backend = std::make_unique<KeychainSecretBackend>();
    std::optional<SecretBackend::Result> read;
    std::optional<SecretBackend::Result> written;
    // Both callbacks only record their result; neither may run before its call returns.
    backend->read(QStringLiteral("accessToken"),
        [&](SecretBackend::Result result, const QByteArray&) { read = result; });
    backend->write(QStringLiteral("accessToken"), "x",
        [&](SecretBackend::Result result) { written = result; });
    EXPECT_FALSE(read) << "never from inside the call";
    // qWaitFor spins the event loop until both answers arrive, for at most 2 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read && written; }, 2000));
    EXPECT_EQ(*read, SecretBackend::Result::Unavailable);
    EXPECT_EQ(*written, SecretBackend::Result::Unavailable);

    // An answer due after the backend is gone is dropped.
    bool late = false;
    backend->read(QStringLiteral("accessToken"),
        [&](SecretBackend::Result, const QByteArray&) { late = true; });
    // The backend is destroyed while its read answer is still pending.
    backend.reset();
    // Answers come in the order they were asked for: a later backend's comes after.
    KeychainSecretBackend later;
    bool laterAnswered = false;
    later.read(QStringLiteral("accessToken"),
        [&](SecretBackend::Result, const QByteArray&) { laterAnswered = true; });
    // Answers are delivered in request order, so once the later backend's read is answered, the
    // earlier one's would already have run. late still being false shows that answer was dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterAnswered; }, 2000));
    EXPECT_FALSE(late);
}

TEST_F(MissingModulesTest, TheSecretStoreKeepsItsOwnFile)
{
    // The store is a shared singleton, so it is reset before and after the test to keep its mode
    // and secrets out of other tests.
    SecretStore::resetForTests();
    SecretStore::setBackend(std::make_unique<KeychainSecretBackend>());
    SecretStore& store = SecretStore::standard();
    bool ready = false;
    store.start([&ready] { ready = true; }, 5000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 6000));
    // With no keychain module, the store settles on its file mode, and a non-ASCII secret
    // round-trips through it.
    EXPECT_EQ(store.mode(), SecretStore::Mode::File);
    EXPECT_TRUE(store.setSecret(QStringLiteral("accessToken"), QStringLiteral("密码")));
    EXPECT_EQ(store.secret(QStringLiteral("accessToken")), QStringLiteral("密码"));
    SecretStore::resetForTests();
}

TEST_F(MissingModulesTest, LocationServicesReadAsDisabled)
{
    QFile log(m_data.filePath(QStringLiteral("walk.nmea")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // A real file with one empty GGA sentence, so the replay provider has a readable log yet still
    // reports closed and disabled.
    log.write("$GPGGA,\r\n");
    log.close();

    NmeaReplayProvider replay(log.fileName());
    EXPECT_FALSE(replay.isOpen());
    EXPECT_FALSE(replay.servicesEnabled());
    // The system provider reads as disabled and has no source name.
    QtLocationProvider system;
    EXPECT_FALSE(system.servicesEnabled());
    EXPECT_TRUE(system.sourceName().isEmpty());

    std::optional<LocationProvider::Error> error;
    QObject::connect(
        &system, &LocationProvider::errorOccurred, [&](LocationProvider::Error e) { error = e; });
    // The request fails later, through errorOccurred, with ServicesDisabled.
    system.requestSingleUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return error.has_value(); }, 2000));
    EXPECT_EQ(*error, LocationProvider::Error::ServicesDisabled);
}

TEST_F(MissingModulesTest, MicroBlogAuthorizationFailsLaterWithoutStarting)
{
    MicroBlogAuth auth;
    // The browser and success callbacks fail the test if they are called, so authorization must
    // not start at all.
    auth.setBrowser([](const QUrl&) {
        ADD_FAILURE() << "no page opens";
        return true;
    });
    std::optional<NetError> error;
    int platform = -1;
    auth.authorize(
        MicroBlogAuth::Sina, QStringLiteral("app-key"), nullptr,
        [](const MicroBlogAuth::Credential&) { ADD_FAILURE() << "nothing was granted"; },
        [&](int p, const NetError& e) {
            platform = p;
            error = e;
        });
    // authorize returns without authorizing and without calling back. The failure, for Sina with
    // kCannotConnectToHost, comes later from the event loop.
    EXPECT_FALSE(auth.isAuthorizing());
    EXPECT_FALSE(error) << "never from inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return error.has_value(); }, 2000));
    EXPECT_EQ(platform, int(MicroBlogAuth::Sina));
    EXPECT_EQ(error->code, NetErrorCode::kCannotConnectToHost);
    EXPECT_FALSE(auth.isAuthorized(MicroBlogAuth::Sina));
}

} // namespace
