/*
 * Builds the texts sent to the box for port 1: the fixed input request, and the output word anew
 * on each setValue.
 */
#include <orvek/iomatemini/Command.h>

#include <QString>

namespace orvek::iomatemini {

namespace {

constexpr int port = 1;

} // namespace

Command::~Command() = default;

GetDI::GetDI() : Command(0, port) { text_ = QStringLiteral("DEW%1.0").arg(portNumber()).toLatin1(); }

SetDO::SetDO() : Command(1, port) { setValue(0); }

void SetDO::setValue(std::uint8_t value) {
    value_ = value;
    // Four lower-case hex digits, zero-padded: 10 gives MAW1.0=000a.
    text_ = QStringLiteral("MAW%1.0=%2").arg(portNumber()).arg(static_cast<unsigned>(value), 4, 16, QLatin1Char('0')).toLatin1();
}

} // namespace orvek::iomatemini
