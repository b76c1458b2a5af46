/*
 * Keeps one process-wide driver factory behind a mutex. create copies the installed factory under
 * the lock and calls it after unlocking, so a slow factory never blocks setFactory; with no
 * factory installed it builds a libusb driver.
 */
#include <orvek/usbxpress/Driver.h>

#include <mutex>

namespace orvek::usbxpress {

Driver::~Driver() = default;

namespace {

std::mutex factoryMutex;
Driver::Factory installedFactory;

} // namespace

std::shared_ptr<Driver> Driver::create() {
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(factoryMutex);
        factory = installedFactory;
    }
    return factory ? factory() : makeLibusbDriver();
}

void Driver::setFactory(Factory factory) {
    std::lock_guard<std::mutex> lock(factoryMutex);
    installedFactory = std::move(factory);
}

} // namespace orvek::usbxpress
