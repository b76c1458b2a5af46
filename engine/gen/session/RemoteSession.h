#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace gen {
namespace session {

class SubprogramSession;

/// What a remote peer needs to address a generated program: its program id, drawn once when the
/// session is made, and the service address (object identifier) of every variable the program
/// exposes. Addresses count in address units (bytes per address); the first one is 16.
///
/// At the debugging level the project keeps the session of its last generation run, together with
/// the run's state numbers (its subprogram session). One thread uses the session at a time.
class RemoteSession {
public:
    using ItemPtr = std::shared_ptr<model::Variable>;
    using Address = std::uint16_t;
    static constexpr Address firstAddress = 16;

    /// Throws util::Exception for an address unit of 0.
    explicit RemoteSession(std::uint16_t addressUnit);
    RemoteSession(const RemoteSession&) = delete;
    RemoteSession& operator=(const RemoteSession&) = delete;
    ~RemoteSession();

    /// A fresh id from the system's random source: two draws of 15 bits, the first in bits 16 to
    /// 30, the second in bits 0 to 14 (bits 15 and 31 are always 0).
    static std::uint32_t drawProgramId();

    std::uint16_t addressUnit() const { return addressUnit_; }
    std::uint32_t programId() const { return programId_; }
    /// The address the next allocation returns.
    std::uint32_t nextAddress() const { return nextAddress_; }

    /// Returns the next address and advances it by `width` bytes in address units, rounded up.
    /// Throws util::Exception for a width of 0 ("Invalid data type width! ...") and when the
    /// addresses would run past 0xFFFF; nothing changes then.
    Address allocateAddress(std::size_t width);
    /// Sets the item's address, replacing an earlier address of the item and an earlier item of
    /// the address.
    void setAddress(const ItemPtr& item, Address address);
    /// The item's address; 0 when it has none.
    Address getAddress(const ItemPtr& item) const;
    /// The item of the address; empty when none has it.
    ItemPtr getItem(Address address) const;

    const std::shared_ptr<SubprogramSession>& subprogramSession() const { return subprograms_; }
    void setSubprogramSession(std::shared_ptr<SubprogramSession> session) { subprograms_ = std::move(session); }

private:
    std::uint16_t addressUnit_;
    std::uint32_t programId_;
    std::uint32_t nextAddress_ = firstAddress;
    std::map<ItemPtr, Address> itemToAddress_;
    std::map<Address, ItemPtr> addressToItem_;
    std::shared_ptr<SubprogramSession> subprograms_;
};

} // namespace session
} // namespace gen
} // namespace lumgen
