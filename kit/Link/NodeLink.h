#pragma once

namespace kit {

// The store's connection to the node. Only `connected` lets commands through.
enum class NodeLink {
    idle,            // start() not called yet
    connecting,      // a connection attempt is under way
    connected,       // hello exchanged; state is live
    waitingToRetry,  // the last attempt failed or the link dropped; a retry is scheduled
};

}  // namespace kit
