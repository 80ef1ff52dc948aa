/*
 * Parses a JSON object's text into flat tables, or builds the same tables from a value Qt holds,
 * and lets light handles read both. TextReader walks the bytes once: readValue gives each value a
 * node, and strings are recorded as spans of the text, checked on the way but decoded later by
 * textOf. Since checking and decoding share the escape helpers, textOf relies on the reader having
 * accepted the text. Trees made from Qt values keep their strings in owned_ and set fromQt_, which
 * source(), sourceText() and members() test.
 */
#include "kit/Link/JsonTree.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace kit::json {

namespace {

// Deep enough for every message of the protocol; deeper texts are left to QJsonDocument.
constexpr int maxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The mask finds the last two code points of every plane: 0x1FFFE and 0x1FFFF both give 0xFFFE.
bool isNonCharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The length of the well-formed UTF-8 sequence at `p` (a byte of 0x80 or above), or 0. Stricter
// than any decoder needs: overlong forms, surrogates and noncharacters are left to Qt as well.
int utf8SequenceAt(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    int length = 0;
    char32_t c = 0;
    // C0 and C1 could start only overlong forms, and F5 or above would pass 0x10FFFF, so no branch
    // takes them.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, so that a sequence cut off by the end of the text is not read past
    // it.
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Six more bits from each continuation byte: E2 82 AC starts as 2, becomes 0x82, then
        // 0x20AC.
        c = (c << 6) | (p[i] & 0x3F);
    }
    // The smallest code point that needs this length. E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || isNonCharacter(c))
        return 0;
    return length;
}

// Checks nothing: `c` must be a code point up to 0x10FFFF and no surrogate, which
// escapedCodePointAt sees to. 0xE9 becomes C3 A9.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// The four hex digits at `p` as a code unit, or -1.
int codeUnitAt(const char* p, const char* end)
{
    if (end - p < 4)
        return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hexDigit(p[i]);
        if (d < 0)
            return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

// The code point of the escape at `p` (just after its backslash and 'u'), stepping `p` past it;
// a surrogate pair counts as one. -1 for a lone surrogate or a noncharacter.
char32_t escapedCodePointAt(const char*& p, const char* end, bool& ok)
{
    ok = false;
    const int unit = codeUnitAt(p, end);
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
        return 0;
    p += 4;
    char32_t c = char32_t(unit);
    // A high surrogate needs its low half in an escape right behind it. On failure `p` may already
    // have moved, which does no harm as readString then gives up.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
            return 0;
        const int low = codeUnitAt(p + 2, end);
        if (low < 0xDC00 || low > 0xDFFF)
            return 0;
        p += 6;
        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
    }
    if (isNonCharacter(c))
        return 0;
    ok = true;
    return c;
}

// 0 means that `c` names no escape; it is free for that because no two-character escape yields a
// null byte. Callers handle 'u' before they come here.
char escapedByte(char c)
{
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '/':
        return '/';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

}  // namespace

// Reads a text into a tree; gives up (false) at the first thing outside the subset it takes.
class TextReader {
public:
    // The tree must hold its text before the reader is made, and keep it unchanged during the
    // read: p_ and end_ point into those bytes.
    TextReader(Tree& tree) : tree_(tree), p_(tree.text_.constData()), end_(p_ + tree.text_.size()) {}

    // Insists on an object, whose node is the first one added and so gets index 0, where
    // Tree::root() looks. Anything but white space after it refuses the text.
    bool readDocument()
    {
        skipSpace();
        if (p_ == end_ || *p_ != '{')
            return false;
        if (!readValue(0))
            return false;
        skipSpace();
        return p_ == end_;
    }

private:
    using Node = Tree::Node;
    using Text = Tree::Text;
    using Form = Tree::Form;

    void skipSpace()
    {
        while (p_ != end_ && isSpace(*p_))
            ++p_;
    }

    // Returns an index, since a reference into nodes_ may dangle after the next push_back.
    quint32 addNode(Value::Type type)
    {
        tree_.nodes_.push_back(Node{type, {}, {}, 0, 0, 0});
        return quint32(tree_.nodes_.size() - 1);
    }

    // On success the value's own node has the index that nodes_.size() gave on entry: strings and
    // containers add theirs before reading on, words and numbers add just one. readChildren and
    // readObject count on this to know a child's index beforehand.
    bool readValue(int depth)
    {
        if (p_ == end_)
            return false;
        switch (*p_) {
        case '{':
            return readObject(depth + 1);
        case '[':
            return readArray(depth + 1);
        case '"': {
            const quint32 n = addNode(Value::Type::string);
            Text text;
            if (!readString(text))
                return false;
            tree_.nodes_[n].string = text;
            return true;
        }
        case 't':
            return readWord("true", Value::Type::boolean, 1);
        case 'f':
            return readWord("false", Value::Type::boolean, 0);
        case 'n':
            return readWord("null", Value::Type::null, 0);
        default:
            return readNumber();
        }
    }

    // Booleans are kept as 1 or 0 in `number`, where Value::toBool() looks. What follows the word
    // is not checked here: "truex" passes, then fails in readChildren, which wants a comma or the
    // closing bracket.
    bool readWord(const char* word, Value::Type type, double number)
    {
        const auto length = std::strlen(word);
        if (std::size_t(end_ - p_) < length || std::memcmp(p_, word, length) != 0)
            return false;
        p_ += length;
        tree_.nodes_[addNode(type)].number = number;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? that reads as a normal double or zero, and
    // does not start with "-0" (Qt reads it as 0, not -0).
    bool readNumber()
    {
        const char* start = p_;
        if (p_ != end_ && *p_ == '-') {
            ++p_;
            if (p_ != end_ && *p_ == '0')
                return false;
        }
        // Whether the mantissa has a digit other than 0, which later tells a true zero from a
        // number too small for a double.
        bool nonZero = false;
        // Steps over a run of digits; false when there is none, which refuses "1." and "1e".
        const auto digits = [&] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
                nonZero = nonZero || *p_ != '0';
                ++p_;
            }
            return p_ != from;
        };
        if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9'))
            return false;
        // A leading 0 must stand alone: "0" and "0.5" go on, "01" is refused.
        if (*p_ == '0') {
            ++p_;
            if (p_ != end_ && *p_ >= '0' && *p_ <= '9')
                return false;
        } else {
            digits();
        }
        bool fraction = false;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            fraction = true;
            if (!digits())
                return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            fraction = true;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            // The exponent's digits would set nonZero too, but "0e5" is still zero, so the
            // mantissa's answer is put back.
            const bool mantissaNonZero = nonZero;
            if (!digits())
                return false;
            nonZero = mantissaNonZero;
        }
        double d = 0;
        // Most numbers are small whole ones, which a double holds exactly.
        if (!fraction && p_ - start <= 15) {
            const bool negative = *start == '-';
            // With at most 15 characters the value stays within 999999999999999, below 2^53, so no
            // digit is lost on the way to a double.
            long long whole = 0;
            for (const char* q = start + (negative ? 1 : 0); q != p_; ++q)
                whole = whole * 10 + (*q - '0');
            tree_.nodes_[addNode(Value::Type::number)].number = double(negative ? -whole : whole);
            return true;
        }
        const auto [end, error] = std::from_chars(start, p_, d);
        // The conversion must use up exactly the characters matched above; a number out of range,
        // such as 1e999, comes back as an error.
        if (error != std::errc() || end != p_ || !std::isfinite(d))
            return false;
        // A result of 0 is taken only from zero digits, and subnormal results such as 1e-310 are
        // refused.
        if (d == 0 ? nonZero : std::abs(d) < std::numeric_limits<double>::min())
            return false;
        tree_.nodes_[addNode(Value::Type::number)].number = d;
        return true;
    }

    // A string from its opening quote; `text` tells where it lies and how to read it.
    bool readString(Text& text)
    {
        // Both callers have seen the opening quote at p_, so it is skipped unchecked.
        ++p_;
        const char* start = p_;
        bool ascii = true;
        bool escaped = false;
        for (;;) {
            if (p_ == end_)
                return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                escaped = true;
                ++p_;
                if (p_ == end_)
                    return false;
                if (*p_ == 'u') {
                    ++p_;
                    bool ok = false;
                    // The code point is dropped here: the call checks the escape and moves p_ past
                    // it, both halves in the case of a pair.
                    escapedCodePointAt(p_, end_, ok);
                    if (!ok)
                        return false;
                } else if (escapedByte(*p_) == 0) {
                    return false;
                } else {
                    ++p_;
                }
                continue;
            }
            if (c >= 0x80) {
                const int length = utf8SequenceAt(reinterpret_cast<const unsigned char*>(p_),
                                                  reinterpret_cast<const unsigned char*>(end_));
                if (length == 0)
                    return false;
                ascii = false;
                p_ += length;
                continue;
            }
            ++p_;
        }
        // The span leaves out both quotes and is relative to the text, so it outlives this reader.
        text.offset = quint32(start - tree_.text_.constData());
        text.length = quint32(p_ - start);
        // `escaped` comes first because such a string must be rewritten before use, even if it
        // also holds raw UTF-8. `latin1` means that all bytes are ASCII.
        text.form = escaped ? Form::escaped : ascii ? Form::latin1 : Form::utf8;
        ++p_;
        return true;
    }

    // Children are gathered on a stack while their container is read, then stored side by side.
    template <typename ReadChild>
    bool readChildren(quint32 container, char close, ReadChild readChild)
    {
        const char* start = p_;
        ++p_;
        // Where this container's children begin on the stack; the entries below belong to
        // enclosing containers that are still open.
        const std::size_t from = stack_.size();
        skipSpace();
        if (p_ != end_ && *p_ == close) {
            ++p_;
        } else {
            for (;;) {
                skipSpace();
                // Noted before the child is read. Reading a member's key adds no node, so the
                // index is right for members and items alike.
                stack_.push_back(quint32(tree_.nodes_.size()));
                if (!readChild())
                    return false;
                skipSpace();
                if (p_ == end_)
                    return false;
                if (*p_ == close) {
                    ++p_;
                    break;
                }
                if (*p_ != ',')
                    return false;
                // Another child must follow a comma: in "[1,]" readChild meets the bracket and
                // fails.
                ++p_;
            }
        }
        // Taken only now, because reading the children may have moved nodes_ in memory.
        Node& node = tree_.nodes_[container];
        // The span runs from the opening to the closing bracket, both included, for
        // Value::source().
        node.string = Text{quint32(start - tree_.text_.constData()), quint32(p_ - start), Form::latin1};
        node.first = quint32(tree_.children_.size());
        node.count = quint32(stack_.size() - from);
        // For {"a":[1,2],"b":3} the object is node 0, the array 1, its items 2 and 3, the last
        // value 4. The array closes first and stores 2, 3 from position 0; the object then stores
        // 1, 4 from position 2.
        tree_.children_.insert(tree_.children_.end(), stack_.begin() + qsizetype(from), stack_.end());
        stack_.resize(from);
        return true;
    }

    bool readObject(int depth)
    {
        // The root object has depth 1, so 64 nested containers pass and the 65th is refused, which
        // bounds the recursion.
        if (depth > maxDepth)
            return false;
        const quint32 object = addNode(Value::Type::object);
        return readChildren(object, '}', [&] {
            if (p_ == end_ || *p_ != '"')
                return false;
            Text key;
            // Keys are compared and ordered as bytes, which matches Qt's order only for ASCII.
            if (!readString(key) || key.form != Form::latin1)
                return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':')
                return false;
            ++p_;
            skipSpace();
            const auto child = quint32(tree_.nodes_.size());
            if (!readValue(depth))
                return false;
            // The key can be stored only after the value is read, as the child's node does not
            // exist before.
            tree_.nodes_[child].key = key;
            // tagOf sets one bit whatever the key, so this tag is not 0, the mark by which keyIs
            // knows an owned key.
            tree_.nodes_[child].keyTag = Tree::tagOf(tree_.text_.constData() + key.offset, key.length);
            return true;
        });
    }

    bool readArray(int depth)
    {
        if (depth > maxDepth)
            return false;
        const quint32 array = addNode(Value::Type::array);
        return readChildren(array, ']', [&] { return readValue(depth); });
    }

    Tree& tree_;
    const char* p_;
    const char* end_;
    // One stack for all nesting levels; each container cuts it back to where it found it.
    std::vector<quint32> stack_;
};

std::optional<Tree> Tree::read(const QByteArray& text)
{
    Tree tree;
    // Nodes refer to this text by offset and not by pointer, so the tree can be moved; it has to
    // keep the text for as long as it is read.
    tree.text_ = text;
    // A first guess of one node per eight bytes; denser texts make the vectors grow.
    tree.nodes_.reserve(std::size_t(text.size() / 8));
    tree.children_.reserve(std::size_t(text.size() / 8));
    if (!TextReader(tree).readDocument())
        return std::nullopt;
    return tree;
}

Tree::Tree(const QJsonValue& value) : fromQt_(true) { add(value, nullptr); }

// Adds the node of `value`, then recursively those below it. `key` is null for the root and for
// array items. The node is reached by index throughout, as the recursion may reallocate nodes_.
void Tree::add(const QJsonValue& value, const QString* key)
{
    const auto index = quint32(nodes_.size());
    nodes_.push_back(Node{});
    if (key) {
        // The offset is the place in owned_ that the next append fills, so it is taken first.
        // keyTag stays 0, which makes keyIs compare the owned string.
        nodes_[index].key = Text{quint32(owned_.size()), 0, Form::owned};
        owned_.append(*key);
    }
    // Children are listed locally first: nested containers add their own runs to children_ during
    // the recursion, and this container's run must stay unbroken.
    const auto addChildren = [&](auto each) {
        std::vector<quint32> children;
        each(children);
        nodes_[index].first = quint32(children_.size());
        nodes_[index].count = quint32(children.size());
        children_.insert(children_.end(), children.begin(), children.end());
    };
    switch (value.type()) {
    case QJsonValue::Undefined:
        nodes_[index].type = Value::Type::undefined;
        break;
    case QJsonValue::Null:
        nodes_[index].type = Value::Type::null;
        break;
    case QJsonValue::Bool:
        nodes_[index].type = Value::Type::boolean;
        nodes_[index].number = value.toBool() ? 1 : 0;
        break;
    case QJsonValue::Double:
        nodes_[index].type = Value::Type::number;
        nodes_[index].number = value.toDouble();
        break;
    case QJsonValue::String:
        nodes_[index].type = Value::Type::string;
        nodes_[index].string = Text{quint32(owned_.size()), 0, Form::owned};
        owned_.append(value.toString());
        break;
    case QJsonValue::Array: {
        nodes_[index].type = Value::Type::array;
        const QJsonArray array = value.toArray();
        addChildren([&](std::vector<quint32>& children) {
            for (const QJsonValue& item : array) {
                children.push_back(quint32(nodes_.size()));
                add(item, nullptr);
            }
        });
        break;
    }
    case QJsonValue::Object: {
        nodes_[index].type = Value::Type::object;
        const QJsonObject object = value.toObject();
        addChildren([&](std::vector<quint32>& children) {
            for (auto it = object.begin(); it != object.end(); ++it) {
                children.push_back(quint32(nodes_.size()));
                // A named copy, so that the pointer handed to add() stays good for the whole call.
                const QString name = it.key();
                add(it.value(), &name);
            }
        });
        break;
    }
    }
}

// Decodes on each call and keeps no result. Plain forms convert straight from the text; an escaped
// one is first rewritten as UTF-8.
QString Tree::textOf(const Text& text) const
{
    const char* p = text_.constData() + text.offset;
    switch (text.form) {
    case Form::latin1:
        return QString::fromLatin1(p, text.length);
    case Form::utf8:
        return QString::fromUtf8(p, text.length);
    case Form::owned:
        return owned_.at(text.offset);
    case Form::escaped:
        break;
    }
    const char* end = p + text.length;
    QByteArray bytes;
    bytes.reserve(text.length);
    while (p != end) {
        if (*p != '\\') {
            bytes.append(*p++);
            continue;
        }
        ++p;
        if (*p == 'u') {
            ++p;
            bool ok = false;
            // `ok` is not looked at, as readString accepted this same escape before.
            appendUtf8(bytes, escapedCodePointAt(p, end, ok));
        } else {
            bytes.append(escapedByte(*p++));
        }
    }
    // Raw UTF-8 and the bytes made from escapes are decoded together.
    return QString::fromUtf8(bytes);
}

QString Value::toString() const
{
    return isString() ? tree_->textOf(tree_->nodes_[index_].string) : QString();
}

QByteArrayView Value::source() const
{
    // Spans are recorded only for containers read from a text; in a tree of a Qt value this field
    // of a container stays unset.
    if (!(isObject() || isArray()) || tree_->fromQt_)
        return {};
    const Tree::Text& span = tree_->nodes_[index_].string;
    return QByteArrayView(tree_->text_.constData() + span.offset, span.length);
}

const QByteArray& Value::sourceText() const
{
    // Static, so that the reference returned stays valid when there is no text to refer to.
    static const QByteArray none;
    return tree_ && !tree_->fromQt_ ? tree_->text_ : none;
}

// A handle on the same node, nothing copied. Any other type gives a default Object, in which every
// lookup is undefined.
Object Value::toObject() const { return isObject() ? Object(tree_, index_) : Object(); }

Array Value::toArray() const { return isArray() ? Array(tree_, index_) : Array(); }

QList<std::pair<QString, Value>> Object::members() const
{
    QList<std::pair<QString, Value>> out;
    if (!tree_)
        return out;
    const Tree::Node& node = tree_->nodes_[index_];
    out.reserve(node.count);
    for (quint32 i = 0; i < node.count; ++i) {
        const quint32 child = tree_->children_[node.first + i];
        out.append({tree_->textOf(tree_->nodes_[child].key), Value(tree_, child)});
    }
    // QJsonObject already handed over its members in key order and without duplicates.
    if (tree_->fromQt_)
        return out;
    // As QJsonObject: ordered by key, and of equal keys only the last.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The stable sort leaves equal keys in text order, so the last of a run is the one to keep:
    // {"b":1,"a":2,"b":3} sorts to a:2, b:1, b:3 and ends as a:2, b:3. `kept` does not pass `i`,
    // so nothing is overwritten before it is read.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (i + 1 < out.size() && out.at(i + 1).first == out.at(i).first)
            continue;
        out[kept++] = out.at(i);
    }
    out.resize(kept);
    return out;
}

}  // namespace kit::json
