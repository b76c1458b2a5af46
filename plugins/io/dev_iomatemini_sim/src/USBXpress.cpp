/*
 * Passes the transport's calls to the driver for one bridge. open searches the attached bridges
 * for the product description, keeps the first match and configures it; the other calls go to the
 * bridge held in the atomic handle_. The driver is made by Driver::create on the first call of
 * driver(), and driver_ is used directly only after that call or after a valid handle was seen.
 */
#include <orvek/usbxpress/USBXpress.h>

#include <orvek/usbxpress/Presence.h>

#include <QString>

namespace orvek::usbxpress {

USBXpress::USBXpress() = default;

USBXpress::USBXpress(std::shared_ptr<Driver> driver) : driver_(std::move(driver)) {}

USBXpress::~USBXpress() { close(); }

Driver& USBXpress::driver() {
    if (!driver_)
        driver_ = Driver::create();
    return *driver_;
}

void USBXpress::open(const std::string& product, int matchMode, std::uint32_t baudRate, int dataBits, int stopBits,
                     int parity, std::uint32_t readTimeoutMs) {
    if (isOpen())
        throw USBXpressException("Port is already open");
    const std::u16string wanted = QString::fromStdString(product).toStdU16String();

    std::uint32_t count = 0;
    if (driver().getNumDevices(count) != Success || count == 0)
        throw USBXpressException("USBXpress device not found");

    int present = 0;
    // Only a presence test that was carried out and counted nothing stops the search; when it is
    // not carried out, the bridges are still tried.
    if (countPresentDevices(product, matchMode, present) && present == 0)
        throw USBXpressException("Couldn't open port");

    Driver::Handle kept = Driver::invalidHandle;
    for (std::uint32_t index = 0; index < count && kept == Driver::invalidHandle; ++index) {
        Driver::Handle handle = Driver::invalidHandle;
        if (driver_->open(index, handle) != Success)
            continue;
        std::u16string found;
        // A bridge whose description cannot be read counts as not matching and is closed again.
        if (driver_->getProductString(handle, found) == Success && productMatches(found, wanted, matchMode))
            kept = handle;
        else
            driver_->close(handle);
    }
    if (kept == Driver::invalidHandle)
        throw USBXpressException("Couldn't open port");
    // Stored before the settings, so a setting that fails leaves the transport open and close can
    // still release it.
    handle_ = kept;

    if (driver_->setBaudRate(kept, baudRate) != Success)
        throw USBXpressException("SI_SetBaudRate failed");
    if (driver_->getTimeouts(readTimeoutMs_, writeTimeoutMs_) != Success)
        throw USBXpressException("SI_GetTimeouts failed");
    // Only the read time-out changes; the write time-out just read is passed back, e.g.
    // setTimeouts 200 500.
    if (driver_->setTimeouts(readTimeoutMs, writeTimeoutMs_) != Success)
        throw USBXpressException("SI_SetTimeouts failed");
    readTimeoutMs_ = readTimeoutMs;
    // With 8 data bits, parity 0 and stop bits 0 this is 8 << 8 = 2048.
    const auto lineControl = static_cast<std::uint16_t>((dataBits << 8) | (parity << 4) | stopBits);
    if (driver_->setLineControl(kept, lineControl) != Success)
        throw USBXpressException("SI_SetLineControl failed");
}

void USBXpress::close() {
    // The exchange hands the handle to one caller only, so a second close releases nothing.
    const Driver::Handle handle = handle_.exchange(Driver::invalidHandle);
    if (handle != Driver::invalidHandle)
        driver_->closeHandle(handle);
}

int USBXpress::read(void* buffer, int n) {
    // Loaded once, so the check and the driver call see the same handle.
    const Driver::Handle handle = handle_;
    if (handle == Driver::invalidHandle || n < 0)
        return -1;
    std::uint32_t done = 0;
    if (driver_->read(handle, buffer, static_cast<std::uint32_t>(n), done) != Success)
        return -1;
    return static_cast<int>(done);
}

int USBXpress::write(const void* data, int n) {
    const Driver::Handle handle = handle_;
    if (handle == Driver::invalidHandle || n < 0)
        return -1;
    std::uint32_t done = 0;
    if (driver_->write(handle, data, static_cast<std::uint32_t>(n), done) != Success)
        return -1;
    return static_cast<int>(done);
}

void USBXpress::flushBuffers() {
    const Driver::Handle handle = handle_;
    if (handle != Driver::invalidHandle)
        driver_->flushBuffers(handle, true, true);
}

void USBXpress::writeLatch(int pins, int level) {
    // Example: pins 0x101 with level 1 give mask 1 and latch 1; pins 3 with level 0 or 7 give mask
    // 3 and latch 0.
    const auto mask = static_cast<std::uint8_t>(pins & 0xff);
    const std::uint8_t latch = level == 1 ? mask : 0;
    const Driver::Handle handle = handle_;
    if (handle == Driver::invalidHandle || driver_->writeLatch(handle, mask, latch) != Success)
        throw USBXpressException("SI_WriteLatch failed");
}

void USBXpress::setReadTimeout(std::uint32_t ms) {
    // Uses driver() and no handle, so it works while closed too; the stored read time-out takes
    // the new value even when a call fails.
    const bool got = driver().getTimeouts(readTimeoutMs_, writeTimeoutMs_) == Success;
    readTimeoutMs_ = ms;
    const bool set = driver_->setTimeouts(ms, writeTimeoutMs_) == Success;
    if (!got || !set)
        throw USBXpressException("Changing read timeout failed");
}

bool USBXpress::countPresentDevices(const std::string& product, int matchMode, int& count) {
    return orvek::usbxpress::countPresentDevices(product, matchMode, count);
}

} // namespace orvek::usbxpress
