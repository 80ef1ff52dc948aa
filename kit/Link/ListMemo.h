#pragma once

// The items of a list slice as last decoded, by their JSON text. Every push carries a list slice
// whole, though most pushes change one item or none: an item whose text is byte for byte the one
// decoded before is that same value, so it is taken from here instead of decoded again. Reused
// values share their texts with the last ones, which also makes comparing them with what the
// store and the pages hold cheap. Internal to the kit.

#include "kit/Link/FieldPath.h"
#include "kit/Link/JsonTree.h"
#include "kit/Link/NodeSlices.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <vector>

namespace kit::json {

template <typename T>
class ListMemo {
public:
    // The items of `array` (a list slice at `path`), each decoded by `decode(item, itemPath)`
    // unless known. Errors are those of decoding, as without the memo; after one the memo keeps
    // the last list it decoded.
    template <typename Decode>
    QList<T> read(const Array& array, const FieldPath& path, Decode decode)
    {
        return read(array, path, decode, [](const T&, const FieldPath&) {});
    }

    // As read(), handing each item to `check(item, itemPath)` as soon as it is had, so that a
    // check across items fails at the item where it fails without the memo.
    template <typename Decode, typename Check>
    QList<T> read(const Array& array, const FieldPath& path, Decode decode, Check check)
    {
        misses_ = 0;
        QList<T> values;
        values.reserve(array.size());
        std::vector<QByteArrayView> texts;
        texts.reserve(std::size_t(array.size()));
        QByteArray source;
        for (qsizetype i = 0; i < array.size(); ++i) {
            const Value item = array.at(i);
            const QByteArrayView text = item.source();
            if (const T* known = text.isEmpty() ? nullptr : find(text, i))
                values.append(*known);
            else
                values.append(decode(item, FieldPath(path, i)));
            check(values.last(), FieldPath(path, i));
            texts.push_back(text);
            if (source.isNull() && !text.isEmpty())
                source = item.sourceText();
        }
        // The views point into `source`, which this copy keeps alive.
        source_ = source;
        texts_ = std::move(texts);
        values_ = values;
        byText_.clear();
        return values;
    }

private:
    const T* find(QByteArrayView text, qsizetype index)
    {
        // Items mostly stay where they were, and the few that changed are soon decoded: only
        // once several were not found where they were is it worth looking them up by text.
        if (index < qsizetype(texts_.size()) && texts_[std::size_t(index)] == text)
            return &values_.at(index);
        if (++misses_ <= fewChanges)
            return nullptr;
        if (byText_.isEmpty())
            for (std::size_t i = 0; i < texts_.size(); ++i)
                if (!texts_[i].isEmpty())
                    byText_.insert(texts_[i], qsizetype(i));
        const auto it = byText_.constFind(text);
        return it == byText_.cend() ? nullptr : &values_.at(*it);
    }

    static constexpr int fewChanges = 8;

    QByteArray source_;
    std::vector<QByteArrayView> texts_;  // of values_, each empty when not read from a text
    QList<T> values_;
    QHash<QByteArrayView, qsizetype> byText_;  // built once needed
    int misses_ = 0;                           // items of this list not where they were
};

// What a connection remembers of the pushes it read: the long lists, which come whole, and the
// catalogue's glimmets, which come whole with every change of a star, a choice or a setting.
struct SliceMemo {
    ListMemo<MemberStatus> members;
    ListMemo<JoinRequestStatus> requests;
    ListMemo<CatalogueGlimmet> glimmets;
};

}  // namespace kit::json
