// The program set, the state numbers of the programs and the remote session of a generation run.

#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/gen/session/StateSession.h>

#include <lumutil/Exception.h>

#include <random>
#include <string>

namespace lumgen {
namespace gen {
namespace session {

// ---- program set ----

std::shared_ptr<ProgramSet> ProgramSet::create() { return std::make_shared<ProgramSet>(); }

// The set is checked first, and short-circuiting keeps an empty pointer out of both containers. A
// program already held is rejected, even when it comes through another shared pointer to the same
// object, so the vector holds each program once, in the order of first insertion.
bool ProgramSet::insert(const ProgramPtr& program) {
    if (!program || !members_.insert(program.get()).second)
        return false;
    ordered_.push_back(program);
    return true;
}

// ---- state numbers ----

std::shared_ptr<StateSession> StateSession::create() { return std::make_shared<StateSession>(); }

StateSession::Number StateSession::getNumber(const void* item) {
    const auto found = numbers_.find(item);
    if (found != numbers_.end())
        return found->second;
    // Incrementing before storing makes the first number 1 and never hands out 0, so getItem(0)
    // finds nothing. The two maps are filled together and stay each other's inverse.
    ++counter_;
    numbers_.emplace(item, counter_);
    items_.emplace(counter_, item);
    return counter_;
}

const void* StateSession::getItem(Number number) const {
    const auto found = items_.find(number);
    return found == items_.end() ? nullptr : found->second;
}

std::shared_ptr<SubprogramSession> SubprogramSession::create() { return std::make_shared<SubprogramSession>(); }

const SubprogramSession::StateSessionPtr& SubprogramSession::getStateSession(const model::Program* program) {
    // For a new program, including null, operator[] inserts an empty pointer, which is then
    // filled; the returned reference stays valid because this class never erases entries.
    auto& entry = sessions_[program];
    if (!entry)
        entry = StateSession::create();
    return entry;
}

// ---- remote session ----

RemoteSession::RemoteSession(std::uint16_t addressUnit) : addressUnit_(addressUnit), programId_(drawProgramId()) {
    // A nonzero unit keeps the rounding division in allocateAddress defined.
    if (addressUnit == 0)
        throw util::Exception("The address unit of the service interface must not be 0!");
}

RemoteSession::~RemoteSession() = default;

std::uint32_t RemoteSession::drawProgramId() {
    std::random_device source;
    std::uniform_int_distribution<std::uint32_t> draw(0, 0x7FFF);
    const std::uint32_t high = draw(source);
    const std::uint32_t low = draw(source);
    return (high << 16) | low;
}

RemoteSession::Address RemoteSession::allocateAddress(std::size_t width) {
    if (width == 0)
        throw util::Exception("Invalid data type width! Please check that all data type widths in config/types.xml "
                              "are set up correctly!");
    // Rounds up: a width of 5 bytes with an address unit of 4 takes 2 addresses.
    const std::size_t step = (width + addressUnit_ - 1) / addressUnit_;
    // Testing nextAddress_ first stops 0x10000 - nextAddress_ from wrapping around. With
    // nextAddress_ at 0xFFFE a step of 2 still fits and leaves 0x10000, after which every call
    // throws.
    if (nextAddress_ > 0xFFFF || step > 0x10000 - nextAddress_)
        throw util::Exception("The service interface has run out of addresses: no room for a variable of " +
                              std::to_string(width) + " bytes!");
    const Address address = static_cast<Address>(nextAddress_);
    nextAddress_ += static_cast<std::uint32_t>(step);
    return address;
}

void RemoteSession::setAddress(const ItemPtr& item, Address address) {
    const auto previous = itemToAddress_.find(item);
    // Both old pairs are dropped before the new one goes in, so each item has one address and each
    // address one item. When the item already holds this address, the first removal clears that
    // pair and the second finds nothing.
    if (previous != itemToAddress_.end()) {
        addressToItem_.erase(previous->second);
        itemToAddress_.erase(previous);
    }
    const auto holder = addressToItem_.find(address);
    if (holder != addressToItem_.end()) {
        itemToAddress_.erase(holder->second);
        addressToItem_.erase(holder);
    }
    itemToAddress_.emplace(item, address);
    addressToItem_.emplace(address, item);
}

RemoteSession::Address RemoteSession::getAddress(const ItemPtr& item) const {
    const auto found = itemToAddress_.find(item);
    return found == itemToAddress_.end() ? 0 : found->second;
}

RemoteSession::ItemPtr RemoteSession::getItem(Address address) const {
    const auto found = addressToItem_.find(address);
    return found == addressToItem_.end() ? nullptr : found->second;
}

} // namespace session
} // namespace gen
} // namespace lumgen
