#pragma once

// A JSON document held as a flat table of nodes over its text, for the decoders to read.
// Reading a state push this way skips building Qt's JSON objects, which cost more than the
// decoding itself. The reader takes a strict subset of JSON: anything else (a syntax error,
// a number Qt reads differently, a lone surrogate, a key with escapes...) is left to
// QJsonDocument, whose result converts to a tree too, so both ways read every text alike.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace kit::json {

class Tree;
class Object;
class Array;

// A node of a tree: a value, or the same node read as an object or an array. Valid while its
// tree lives; a default one stands for nothing.
class TreeNode {
protected:
    TreeNode() = default;
    TreeNode(const Tree* tree, quint32 index) : tree_(tree), index_(index) {}
    const Tree* tree_ = nullptr;
    quint32 index_ = 0;
};

// A value of a tree, or undefined (a missing key).
class Value : TreeNode {
public:
    Value() = default;

    bool isUndefined() const { return type() == Type::undefined; }
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isDouble() const { return type() == Type::number; }
    bool isString() const { return type() == Type::string; }
    bool isObject() const { return type() == Type::object; }
    bool isArray() const { return type() == Type::array; }

    bool toBool() const;
    double toDouble() const;
    QString toString() const;
    Object toObject() const;
    Array toArray() const;

    // An object's or array's bytes as they stand in the text the tree was read from, which
    // `sourceText()` holds; empty for other values and in a tree of a value Qt holds.
    QByteArrayView source() const;
    const QByteArray& sourceText() const;

    enum class Type : quint8 { undefined, null, boolean, number, string, object, array };

private:
    friend class Tree;
    friend class Object;
    friend class Array;
    using TreeNode::TreeNode;
    inline Type type() const;
};

class Object : TreeNode {
public:
    Object() = default;
    // The value of the last member named `key`, as QJsonObject keeps it; undefined when none.
    Value value(QLatin1StringView key) const;
    // Every member once, in QJsonObject's order (by key, the last of equal keys).
    QList<std::pair<QString, Value>> members() const;

private:
    friend class Value;
    using TreeNode::TreeNode;
};

class Array : TreeNode {
public:
    Array() = default;
    qsizetype size() const;
    Value at(qsizetype i) const;

private:
    friend class Value;
    using TreeNode::TreeNode;
};

class Tree {
public:
    // The tree of a JSON object's text, or none when the text lies outside what this reader
    // takes (then QJsonDocument reads it, and its errors are the ones to report).
    static std::optional<Tree> read(const QByteArray& text);
    // The tree of a value Qt holds.
    explicit Tree(const QJsonValue& value);

    Tree(Tree&&) = default;
    Tree& operator=(Tree&&) = default;

    Value root() const { return Value(this, 0); }

private:
    friend class Value;
    friend class Object;
    friend class Array;
    friend class TextReader;

    Tree() = default;

    // Where a string or a key is: `length` bytes at `offset` of the text, or owned_[offset].
    enum class Form : quint8 { latin1, utf8, escaped, owned };
    struct Text {
        quint32 offset = 0;
        quint32 length = 0;
        Form form = Form::latin1;
    };
    struct Node {
        Value::Type type = Value::Type::null;
        Text string;         // strings; containers read from a text: their bytes there
        Text key;            // members of objects
        quint64 keyTag = 0;  // of a key read from the text: tagOf(key); 0 for one owned
        double number = 0;
        quint32 first = 0;  // containers: their children are children_[first, first + count)
        quint32 count = 0;
    };

    QString textOf(const Text& text) const;
    // A key's length and first bytes in one word, so that most keys are told apart at once.
    static quint64 tagOf(const char* bytes, qsizetype length)
    {
        quint64 tag = (quint64(std::min<qsizetype>(length, 255)) << 56) | (quint64(1) << 55);
        for (qsizetype i = 0; i < std::min<qsizetype>(length, 7); ++i)
            tag |= quint64(static_cast<unsigned char>(bytes[i])) << (8 * i);
        return tag;
    }
    bool keyIs(const Node& node, QLatin1StringView name, quint64 tag) const
    {
        if (node.keyTag == 0)
            return owned_.at(node.key.offset) == name;
        if (node.keyTag != tag || node.key.length != quint32(name.size()))
            return false;
        return node.key.length <= 7
               || std::memcmp(text_.constData() + node.key.offset + 7, name.data() + 7, node.key.length - 7)
                      == 0;
    }
    void add(const QJsonValue& value, const QString* key);

    QByteArray text_;
    QStringList owned_;
    std::vector<Node> nodes_;
    std::vector<quint32> children_;
    bool fromQt_ = false;
};

inline Value::Type Value::type() const { return tree_ ? tree_->nodes_[index_].type : Type::undefined; }

inline bool Value::toBool() const { return isBool() && tree_->nodes_[index_].number != 0; }

inline double Value::toDouble() const { return isDouble() ? tree_->nodes_[index_].number : 0; }

inline Value Object::value(QLatin1StringView key) const
{
    if (!tree_)
        return {};
    const quint64 tag = Tree::tagOf(key.data(), key.size());
    const Tree::Node& node = tree_->nodes_[index_];
    for (quint32 i = node.count; i-- > 0;) {
        const quint32 child = tree_->children_[node.first + i];
        if (tree_->keyIs(tree_->nodes_[child], key, tag))
            return Value(tree_, child);
    }
    return {};
}

inline qsizetype Array::size() const { return tree_ ? qsizetype(tree_->nodes_[index_].count) : 0; }

inline Value Array::at(qsizetype i) const
{
    if (!tree_ || i < 0 || i >= size())
        return {};
    return Value(tree_, tree_->children_[tree_->nodes_[index_].first + quint32(i)]);
}

}  // namespace kit::json
