/*
 * Describes a command as one flat value: a kind and a field for each sort of argument, of which a
 * kind uses at most one. The factories start from a default value, set the kind and fill the field
 * that goes with it, so the other fields keep their defaults and member-wise comparison stays
 * meaningful. The JSON codec writes just the field that belongs to the kind.
 */
#pragma once

#include "kit/Settings/Chord.h"
#include "kit/Link/Identifiers.h"

#include <QString>
#include <optional>

namespace kit {

// A command for the node, handed to NodeStore::perform (or requestJoin for the two joins).
struct IPCRequest {
    // A new kind also needs an entry in the codec's name table and a case in its two switches;
    // without the table entry it is encoded with an empty name.
    enum class Kind {
        pauseSharing,
        resumeSharing,
        joinNode,
        joinByAddress,
        approveJoin,
        rejectJoin,
        cancelJoin,
        leaveGroup,
        removeMember,
        setDiscovery,
        setLayoutToggle,
    };
    Kind kind = Kind::pauseSharing;
    NodeID node;                 // joinNode, removeMember
    QString address;             // joinByAddress, exactly as typed
    quint64 requestID = 0;       // approveJoin, rejectJoin
    bool enabled = false;        // setDiscovery
    std::optional<Chord> chord;  // setLayoutToggle; none = use the detected chord

    static IPCRequest pauseSharing() { return of(Kind::pauseSharing); }
    static IPCRequest resumeSharing() { return of(Kind::resumeSharing); }
    static IPCRequest joinNode(NodeID id)
    {
        auto r = of(Kind::joinNode);
        r.node = std::move(id);
        return r;
    }
    static IPCRequest joinByAddress(QString a)
    {
        auto r = of(Kind::joinByAddress);
        r.address = std::move(a);
        return r;
    }
    static IPCRequest approveJoin(quint64 id)
    {
        auto r = of(Kind::approveJoin);
        r.requestID = id;
        return r;
    }
    static IPCRequest rejectJoin(quint64 id)
    {
        auto r = of(Kind::rejectJoin);
        r.requestID = id;
        return r;
    }
    static IPCRequest cancelJoin() { return of(Kind::cancelJoin); }
    static IPCRequest leaveGroup() { return of(Kind::leaveGroup); }
    static IPCRequest removeMember(NodeID id)
    {
        auto r = of(Kind::removeMember);
        r.node = std::move(id);
        return r;
    }
    static IPCRequest setDiscovery(bool on)
    {
        auto r = of(Kind::setDiscovery);
        r.enabled = on;
        return r;
    }
    // An empty `c` is a request in itself, to go back to the detected chord, and not an argument
    // left out by mistake.
    static IPCRequest setLayoutToggle(std::optional<Chord> c)
    {
        auto r = of(Kind::setLayoutToggle);
        r.chord = c;
        return r;
    }

    bool operator==(const IPCRequest&) const = default;

private:
    static IPCRequest of(Kind k)
    {
        IPCRequest r;
        r.kind = k;
        return r;
    }
};

}  // namespace kit
