#pragma once

// The two commands that the mini USB box's worker sends in turn: the request for the input word of port 1 and the
// output word of port 1. The texts are sent without their terminating CR, which the worker adds.

#include <QByteArray>

#include <cstdint>

namespace orvek::iomatemini {

class Command {
public:
    virtual ~Command();

    /// The bytes sent to the box, Latin-1, without the CR.
    const QByteArray& text() const { return text_; }
    /// 0 for GetDI, 1 for SetDO.
    int kind() const { return kind_; }
    int portNumber() const { return portNumber_; }

protected:
    Command(int kind, int portNumber) : kind_(kind), portNumber_(portNumber) {}

    QByteArray text_;

private:
    int kind_;
    int portNumber_;
};

/// "DEW1.0": the box answers with its input word.
class GetDI : public Command {
public:
    GetDI();
};

/// "MAW1.0=" and the output value in four lower-case hexadecimal digits ("MAW1.0=00ff" for 255).
class SetDO : public Command {
public:
    /// The command for the output value 0.
    SetDO();

    std::uint8_t value() const { return value_; }
    /// Stores the value and rebuilds the text.
    void setValue(std::uint8_t value);

private:
    std::uint8_t value_ = 0;
};

} // namespace orvek::iomatemini
