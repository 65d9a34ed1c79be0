// The monitor profile asked of colord: a fake colord on a private bus
// publishes displays and profiles, and only a readable profile file of an
// enabled display comes back; a missing or silent colord gives nothing, soon.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QVariantMap>
#include <memory>

#include "colour/ui/ColordProfile.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

// The bus name and object path under which the client looks up colord.
const QString kService = QStringLiteral("org.freedesktop.ColorManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/ColorManager");

struct FakeDevice {
    QString path;
    // A device counts as enabled unless a case turns it off; its profiles keep their order.
    bool enabled = true;
    QStringList profiles;
};

// What the fake colord publishes: its display devices in order, and each profile object's file name.
struct Published {
    QList<FakeDevice> devices;
    QMap<QString, QString> filenames;
    bool silent = false; // takes every call and never answers
};

// Wraps each string as an object path for replies typed as a list of object paths.
QList<QDBusObjectPath> ObjectPaths(const QStringList& paths)
{
    QList<QDBusObjectPath> out;
    for (const QString& p : paths)
        out << QDBusObjectPath(p);
    return out;
}

// The object tree under /org/freedesktop/ColorManager, answering the calls a client makes to find a display's profile.
class FakeColord : public QDBusVirtualObject {
public:
    explicit FakeColord(Published published)
        : published_(std::move(published))
    {
    }
    // No introspection data is offered; the fake answers only the calls handled below.
    QString introspect(const QString&) const override { return {}; }

    // A silent fake takes the call and never replies; otherwise each call starts from an
    // UnknownMethod error reply, which is replaced only when the path, interface, member and
    // arguments all match a handled call.
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override
    {
        if (published_.silent)
            return true;
        const QVariantList args = call.arguments();
        QDBusMessage reply = call.createErrorReply(QDBusError::UnknownMethod, call.member());
        if (call.path() == kManagerPath && call.interface() == kService && call.member() == "GetDevicesByKind") {
            QStringList paths;
            // Devices are listed only for the exact single argument "display"; any other kind gets
            // an empty list.
            if (args == QVariantList { QStringLiteral("display") })
                for (const FakeDevice& d : published_.devices)
                    paths << d.path;
            reply = call.createReply(QVariant::fromValue(ObjectPaths(paths)));
        } else if (call.member() == "GetAll" && args == QVariantList { kService + ".Device" }) {
            // A device path that is not published keeps the error reply.
            for (const FakeDevice& d : published_.devices)
                if (d.path == call.path())
                    reply = call.createReply(QVariantMap { { "Kind", "display" }, { "Enabled", d.enabled },
                        { "Profiles", QVariant::fromValue(ObjectPaths(d.profiles)) } });
        } else if (call.member() == "Get" && args == QVariantList { kService + ".Profile", "Filename" }
            && published_.filenames.contains(call.path())) {
            // The file name is wrapped in a QDBusVariant, since Properties.Get returns a variant.
            reply = call.createReply(QVariant::fromValue(QDBusVariant(published_.filenames.value(call.path()))));
        }
        // Every non-silent call gets exactly one reply, either the answer or the error.
        connection.send(reply);
        return true;
    }

private:
    Published published_;
};

// 768 bytes counting down from 255 to 0 three times (i = 256 gives 255 again), unlike the
// three-byte profiles, so a wrong file is noticed.
std::vector<uint8_t> EveryByte()
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 3 * 256; ++i)
        bytes.push_back(static_cast<uint8_t>(255 - i % 256));
    return bytes;
}

// A private bus daemon with two connections: one that owns the fake colord, one that asks it.
class ColordProfileTest : public ::testing::Test {
protected:
    // Skipped without dbus-daemon; the generated config lets any connection own names and send and
    // receive, and --print-address=1 writes the bus address to standard output, read here until
    // its newline.
    void SetUp() override
    {
        uitest::EnsureApp();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        const std::filesystem::path config = dir.Path() / "bus.conf";
        // Anyone may own names, send and receive.
        testsupport::WriteFile(config,
            "<busconfig><type>session</type><listen>unix:dir=" + dir.Path().string()
                + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n");
        bus.start(daemon,
            { "--config-file=" + QString::fromStdString(config.string()), "--nofork", "--nopidfile",
                "--print-address=1" });
        ASSERT_TRUE(bus.waitForStarted(5000));
        QByteArray address;
        while (!address.contains('\n') && bus.waitForReadyRead(5000))
            address += bus.readAllStandardOutput();
        ASSERT_TRUE(address.contains('\n')) << bus.readAllStandardError().toStdString();
        // Two separately named connections to the same bus, so the client's calls really cross the
        // bus to the owner.
        owner = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromUtf8(address.trimmed()), QStringLiteral("fake-colord")));
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromUtf8(address.trimmed()), QStringLiteral("colord-client")));
        ASSERT_TRUE(owner->isConnected() && client->isConnected());
        // The client blocks on its calls; the fake answers from a thread of its own.
        thread.start();
    }

    // The fake is withdrawn and the thread stopped first, so the deleteLater runs before the
    // connections and the bus go away.
    void TearDown() override
    {
        Withdraw();
        thread.quit();
        thread.wait();
        owner.reset();
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-colord"));
        QDBusConnection::disconnectFromBus(QStringLiteral("colord-client"));
        // When SetUp was skipped the bus never started, so it is only killed if running.
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished(5000);
        }
    }

    // Replaces any earlier fake; the service name is claimed last, so a client can only find the
    // name once the object tree answers.
    void Publish(Published published)
    {
        Withdraw();
        fake = std::make_unique<FakeColord>(std::move(published));
        // Registered before it moves, so what the connection attaches to it moves along.
        ASSERT_TRUE(owner->registerVirtualObject(kManagerPath, fake.get(), QDBusConnection::SubPath));
        fake->moveToThread(&thread);
        ASSERT_TRUE(owner->registerService(kService));
    }

    void Withdraw()
    {
        if (!fake)
            return;
        // The name is dropped before the tree, so no client can find the name while the tree is
        // gone.
        owner->unregisterService(kService);
        owner->unregisterObject(kManagerPath, QDBusConnection::UnregisterTree);
        // The fake is deleted on its own thread, after any call it is still answering.
        fake.release()->deleteLater();
    }

    QString WriteProfile(const char* name, const std::vector<uint8_t>& bytes)
    {
        testsupport::WriteFile(dir.Path() / name, bytes);
        return QString::fromStdString((dir.Path() / name).string());
    }

    testsupport::TempDir dir;
    QProcess bus;
    QThread thread;
    std::unique_ptr<QDBusConnection> owner, client;
    std::unique_ptr<FakeColord> fake;
};

TEST_F(ColordProfileTest, TheDefaultProfileOfTheFirstEnabledDisplayIsReadByteForByte)
{
    const std::vector<uint8_t> wanted = EveryByte();
    const QString dev = kManagerPath + "/devices/";
    const QString prof = kManagerPath + "/profiles/";
    Published published;
    // The first display is turned off and has its own profile; the enabled one lists a before b,
    // so only a's bytes may come back.
    published.devices = { { dev + "off", false, { prof + "off" } }, { dev + "on", true, { prof + "a", prof + "b" } } };
    published.filenames = { { prof + "off", WriteProfile("off.icc", { 1, 2, 3 }) },
        { prof + "a", WriteProfile("a.icc", wanted) }, { prof + "b", WriteProfile("b.icc", { 4, 5, 6 }) } };
    Publish(published);
    EXPECT_EQ(colour::ColordMonitorProfile(*client), wanted);
}

TEST_F(ColordProfileTest, NothingComesBackWithoutAReadableProfileOfAnEnabledDisplay)
{
    const QString dev = kManagerPath + "/devices/d";
    const QString prof = kManagerPath + "/profiles/p";
    const QString good = WriteProfile("good.icc", EveryByte());
    struct Case {
        const char* name;
        QList<FakeDevice> devices;
        QString filename;
    };
    // Every case must give an empty result; each fails in a different place: the device list, the
    // profile list, Enabled, the profile lookup or the file itself.
    const Case cases[] = {
        { "no display", {}, good },
        { "a display without profiles", { { dev, true, {} } }, good },
        { "only a display turned off", { { dev, false, { prof } } }, good },
        { "a profile object colord does not know", { { dev, true, { prof + "x" } } }, good },
        { "a file that does not exist", { { dev, true, { prof } } }, good + ".gone" },
        { "a folder", { { dev, true, { prof } } }, QString::fromStdString(dir.Path().string()) },
        { "an empty file", { { dev, true, { prof } } }, WriteProfile("empty.icc", {}) },
        { "no file name", { { dev, true, { prof } } }, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Publish withdraws the previous case's fake, so each case sees only its own devices and
        // file.
        Publish({ c.devices, { { prof, c.filename } } });
        EXPECT_TRUE(colour::ColordMonitorProfile(*client).empty());
    }
}

TEST_F(ColordProfileTest, AMissingOrSilentColordGivesNothingSoon)
{
    QElapsedTimer clock;
    clock.start();
    // No fake published yet, so no one owns the colord name on this bus.
    EXPECT_TRUE(colour::ColordMonitorProfile(*client).empty());
    EXPECT_LT(clock.elapsed(), 1000) << "no colord on the bus";

    Published silent;
    silent.silent = true;
    Publish(silent);
    clock.restart();
    EXPECT_TRUE(colour::ColordMonitorProfile(*client).empty());
    // The bound shows that the client's calls to a colord that never answers give up within a
    // bounded time.
    EXPECT_LT(clock.elapsed(), 2500) << "colord never answers";

    // A connection that was never made also gives an empty result.
    EXPECT_TRUE(colour::ColordMonitorProfile(QDBusConnection(QStringLiteral("never connected"))).empty());
}

} // namespace
