#pragma once

// Field paths such as "slices.members[2].online", which decode errors name.

#include <QLatin1StringView>
#include <QString>

namespace kit::json {

inline QString member(const QString& path, QLatin1StringView key)
{
    return path.isEmpty() ? QString(key) : path + QLatin1Char('.') + key;
}

inline QString member(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

inline QString element(const QString& path, qsizetype index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// The path of the field being read, spelled out only when an error names it: spelling it for
// every field read would cost more than the reading. It refers to its parent and to the texts
// it was made of, which must outlive it.
class FieldPath {
public:
    FieldPath() : text_(&top()) {}  // the message itself
    FieldPath(const QString& path) : text_(&path) {}
    FieldPath(const FieldPath& object, QLatin1StringView key) : parent_(&object), key_(key) {}
    FieldPath(const FieldPath& object, const QString& key) : parent_(&object), text_(&key) {}
    FieldPath(const FieldPath& list, qsizetype index) : parent_(&list), index_(index) {}
    // A parent held only for the call would be gone before its child.
    FieldPath(const QString&, QLatin1StringView) = delete;
    FieldPath(const QString&, const QString&) = delete;
    FieldPath(const QString&, qsizetype) = delete;

    QString text() const
    {
        if (!parent_)
            return *text_;
        const QString parent = parent_->text();
        if (index_ >= 0)
            return element(parent, index_);
        return text_ ? member(parent, *text_) : member(parent, key_);
    }

private:
    static const QString& top()
    {
        static const QString none;
        return none;
    }

    const FieldPath* parent_ = nullptr;
    const QString* text_ = nullptr;  // the whole path, or a key given as a text
    QLatin1StringView key_;
    qsizetype index_ = -1;
};

}  // namespace kit::json
