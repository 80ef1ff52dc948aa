// One line of the app–node protocol: parsing never crashes, and a message that parses
// survives its own serialisation unchanged.
#include "FuzzInput.h"

#include "kit/Link/JsonReading.h"
#include "kit/Link/Protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line = fuzzBytes(data, size);
    kit::protocol::Message message;
    try {
        message = kit::protocol::parse(line);
    } catch (const std::exception&) {
        return 0;  // refused: the expected way to fail
    }
    QByteArray written = kit::protocol::serialize(message);
    if (written.endsWith('\n'))
        written.chop(1);
    if (!(kit::protocol::parse(written) == message))
        std::abort();
    return 0;
}
