/*
 * Reads the monitor's ICC profile bytes through colord on D-Bus. Every call goes through one
 * ColordCalls object whose deadline covers the whole lookup. The steps are: list the display
 * devices, take the first one whose Enabled property is true, take the first path in its Profiles
 * list, read that profile's Filename, and load the file. Any missing, mistyped or timed-out step
 * gives an empty vector.
 */
#include "colour/ui/ColordProfile.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>
#include <algorithm>

namespace colour {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ColorManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/ColorManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.ColorManager.Device");
const QString kProfileInterface = QStringLiteral("org.freedesktop.ColorManager.Profile");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Each call waits at most 500 ms, and all calls together at most 1500 ms.
constexpr int kCallTimeoutMs = 500;
constexpr int kTotalTimeoutMs = 1500;
// As much as the X11 property may hold.
constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;

// Calls on colord within one time budget; any error or timeout gives an invalid value.
class ColordCalls {
public:
    // The deadline starts here, so it bounds every call made through this object.
    explicit ColordCalls(const QDBusConnection& bus)
        : bus_(bus)
        , deadline_(kTotalTimeoutMs)
    {
    }

    // The first value of the reply.
    QVariant Call(const QString& path, const QString& interface, const QString& method, const QVariantList& args)
    {
        const qint64 left = deadline_.remainingTime();
        // Once the budget is spent, no further call is sent.
        if (left == 0)
            return {};
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
        message.setArguments(args);
        const QDBusMessage reply
            = bus_.call(message, QDBus::Block, static_cast<int>(std::clamp<qint64>(left, 1, kCallTimeoutMs)));
        // Error replies and replies with no arguments both give an invalid value.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst();
    }

    QVariant Property(const QString& path, const QString& interface, const QString& name)
    {
        const QVariant value = Call(path, kProperties, QStringLiteral("Get"), { interface, name });
        // Properties.Get wraps its result in a D-Bus variant, which is unwrapped here.
        return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : QVariant();
    }

private:
    QDBusConnection bus_;
    QDeadlineTimer deadline_;
};

// Arrays and maps come from the bus unconverted; these read them when they are of the expected type.
QList<QDBusObjectPath> Paths(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        // The signature is checked before casting, so an array of some other type gives an empty
        // list.
        if (argument.currentSignature() != QLatin1String("ao"))
            return {};
        return qdbus_cast<QList<QDBusObjectPath>>(argument);
    }
    // A value that is already a demarshalled list converts directly; anything else gives an empty
    // list.
    return value.value<QList<QDBusObjectPath>>();
}

QVariantMap Properties(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return {};
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return {};
    return qdbus_cast<QVariantMap>(argument);
}

// The profiles of the first enabled display, its default first.
QList<QDBusObjectPath> DisplayProfiles(ColordCalls& colord)
{
    const QList<QDBusObjectPath> devices
        = Paths(colord.Call(kManagerPath, kService, QStringLiteral("GetDevicesByKind"), { QStringLiteral("display") }));
    for (const QDBusObjectPath& device : devices) {
        const QVariantMap properties
            = Properties(colord.Call(device.path(), kProperties, QStringLiteral("GetAll"), { kDeviceInterface }));
        const QVariant enabled = properties.value(QStringLiteral("Enabled"));
        // A display whose colour management the user turned off offers nothing.
        if (enabled.metaType() == QMetaType::fromType<bool>() && enabled.toBool())
            return Paths(properties.value(QStringLiteral("Profiles")));
    }
    return {};
}

std::vector<uint8_t> ReadProfileFile(const QString& name)
{
    // Only a regular file: a pipe or a device named here would block or never end.
    const QFileInfo info(name);
    if (name.isEmpty() || !info.isFile() || info.size() <= 0 || info.size() > kMaxProfileBytes)
        return {};
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte beyond the limit is requested, so a file that grew past it since the size check is
    // still rejected.
    const QByteArray data = file.read(kMaxProfileBytes + 1);
    if (data.isEmpty() || data.size() > kMaxProfileBytes)
        return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    return std::vector<uint8_t>(bytes, bytes + data.size());
}

} // namespace

std::vector<uint8_t> ColordMonitorProfile(const QDBusConnection& bus)
{
    // An empty vector is the only "no profile" result, whatever the cause.
    if (!bus.isConnected())
        return {};
    ColordCalls colord(bus);
    const QList<QDBusObjectPath> profiles = DisplayProfiles(colord);
    if (profiles.isEmpty())
        return {};
    const QVariant filename
        = colord.Property(profiles.constFirst().path(), kProfileInterface, QStringLiteral("Filename"));
    // The Filename property must be a string; any other type gives no profile.
    if (filename.metaType() != QMetaType::fromType<QString>())
        return {};
    return ReadProfileFile(filename.toString());
}

} // namespace colour
