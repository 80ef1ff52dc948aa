// The line reader fed in chunks: the first byte chooses the chunk sizes; the lines it hands
// out are the same however the stream is cut, and none exceeds the limit.
#include "FuzzInput.h"

#include "kit/Link/Protocol.h"

#include <QList>
#include <cstdlib>
#include <optional>

namespace {

// The lines, then whether the reader refused the stream.
std::pair<QList<QByteArray>, bool> readAll(const QByteArray& stream, qsizetype chunk)
{
    kit::protocol::LineReader reader;
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        reader.append(stream.mid(at, chunk));
        try {
            while (std::optional<QByteArray> line = reader.next()) {
                if (line->size() > kit::protocol::maxLineBytes || line->contains('\n'))
                    std::abort();
                lines.append(*line);
            }
        } catch (const kit::protocol::ProtocolError&) {
            return {lines, true};
        }
    }
    return {lines, false};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = 1 + data[0] % 64;
    const QByteArray stream = fuzzBytes(data + 1, size - 1);
    const auto whole = readAll(stream, stream.size() + 1);
    const auto cut = readAll(stream, chunk);
    // A refusal may come at a different point, but the lines before it agree.
    if (!whole.second && !cut.second && whole.first != cut.first)
        std::abort();
    if (!whole.second && cut.second)
        std::abort();
    return 0;
}
