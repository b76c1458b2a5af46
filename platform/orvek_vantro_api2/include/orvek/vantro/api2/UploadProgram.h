#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The robot's program store. Programs reach it over HTTP ("PUT /data/uploadProgram" on the robot's host); the
/// component binds to the connection like the others and offers no operation of its own.
class UploadProgram : public ComObject {
public:
    UploadProgram();

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
