#include "core/property_list_nesting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Core {

namespace {

constexpr std::string_view binaryMagic = "bplist00";

// --- XML ---------------------------------------------------------------------------------------

const char* findText(const char* from, const char* end, std::string_view text) {
    const void* at = ::memmem(from, size_t(end - from), text.data(), text.size());
    return static_cast<const char*>(at);
}

// The first of `stops` at or after `p` outside double quotes, as the parser reads markup;
// nothing when there is none.
const char* skipMarkup(const char* p, const char* end, std::string_view stops) {
    for (; p < end; ++p) {
        if (*p == '"') {
            p = static_cast<const char*>(std::memchr(p + 1, '"', size_t(end - p - 1)));
            if (!p)
                return nullptr;
        } else if (stops.find(*p) != std::string_view::npos) {
            return p;
        }
    }
    return nullptr;
}

// Follows the markup the way the parser does: comments, character data, declarations and
// quoted attribute text hide what looks like tags inside them. Closings must match their
// openings, so tags hidden from this reading but not from the parser cannot lower the count.
bool xmlWithinReach(const char* p, const char* end, int deepest) {
    std::vector<bool> open; // true: a dictionary
    while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))))) {
        ++p;
        const std::string_view rest(p, size_t(end - p));
        if (rest.starts_with("!--")) {
            p = findText(p + 3, end, "-->");
        } else if (rest.starts_with("![CDATA[")) {
            p = findText(p + 8, end, "]]>");
        } else if (rest.starts_with('?')) {
            do
                p = skipMarkup(p + 1, end, ">");
            while (p && p[-1] != '?');
        } else if (rest.starts_with('!')) {
            p = skipMarkup(p, end, "[>");
            if (p && *p == '[') {
                p = skipMarkup(p, end, "]");
                p = p ? skipMarkup(p, end, ">") : nullptr;
            }
        } else {
            const bool closing = rest.starts_with('/');
            const char* name = closing ? p + 1 : p;
            const char* nameEnd = name;
            while (nameEnd < end &&
                   std::string_view(" \t\r\n/>").find(*nameEnd) == std::string_view::npos)
                ++nameEnd;
            const std::string_view tag(name, size_t(nameEnd - name));
            p = skipMarkup(nameEnd, end, ">");
            if (p && (tag == "array" || tag == "dict")) {
                const bool dictionary = tag == "dict";
                if (closing) {
                    if (open.empty() || open.back() != dictionary)
                        return false;
                    open.pop_back();
                } else if (p[-1] != '/') {
                    if (int(open.size()) == deepest)
                        return false;
                    open.push_back(dictionary);
                }
            }
        }
        if (!p)
            return false;
    }
    return true;
}

// --- Binary ------------------------------------------------------------------------------------

quint64 bigEndian(const uchar* p, int bytes) {
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

bool isWidth(int bytes) {
    return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8;
}

class BinaryGraph {
public:
    explicit BinaryGraph(const QByteArray& data)
        : bytes_(reinterpret_cast<const uchar*>(data.constData())), length_(quint64(data.size())) {
        if (length_ < binaryMagic.size() + trailerSize)
            return;
        const uchar* trailer = bytes_ + length_ - trailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        count_ = bigEndian(trailer + 8, 8);
        top_ = bigEndian(trailer + 16, 8);
        table_ = bigEndian(trailer + 24, 8);
        const quint64 tableEnd = length_ - trailerSize;
        valid_ = isWidth(offsetSize_) && isWidth(refSize_) && count_ > 0 && top_ < count_ &&
                 table_ >= binaryMagic.size() && table_ < tableEnd &&
                 count_ <= (tableEnd - table_) / quint64(offsetSize_);
    }

    bool valid() const { return valid_; }
    quint64 count() const { return count_; }
    quint64 top() const { return top_; }
    int refSize() const { return refSize_; }

    struct Refs {
        bool valid = false;
        quint64 first = 0; // offset of the first reference
        quint64 count = 0; // none: not a container
    };

    // The references an object holds: an array's or a set's items, a dictionary's keys and
    // values.
    Refs refsOf(quint64 object) const {
        const quint64 offset = bigEndian(bytes_ + table_ + object * offsetSize_, offsetSize_);
        if (offset < binaryMagic.size() || offset >= table_)
            return {};
        const int type = bytes_[offset] >> 4;
        if (type != 0xa && type != 0xc && type != 0xd)
            return {true, 0, 0};
        quint64 size = bytes_[offset] & 0xf;
        quint64 at = offset + 1;
        if (size == 0xf) {
            if (at >= table_ || bytes_[at] >> 4 != 1)
                return {};
            const int sizeBytes = 1 << (bytes_[at] & 0xf);
            if (!isWidth(sizeBytes) || at + 1 + sizeBytes > table_)
                return {};
            size = bigEndian(bytes_ + at + 1, sizeBytes);
            at += 1 + sizeBytes;
        }
        const quint64 room = (table_ - at) / quint64(refSize_);
        if (size > room || (type == 0xd && size > room / 2))
            return {};
        return {true, at, type == 0xd ? 2 * size : size};
    }

    quint64 ref(quint64 at) const { return bigEndian(bytes_ + at, refSize_); }

private:
    static constexpr quint64 trailerSize = 32;
    const uchar* bytes_;
    quint64 length_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 count_ = 0;
    quint64 top_ = 0;
    quint64 table_ = 0;
    bool valid_ = false;
};

// Walks the object graph from the top without recursion, each object once: every object
// remembers its height (containers on its longest chain) and its node count with shared
// parts counted at every use, which is what the parser will build.
bool binaryWithinReach(const QByteArray& data, int deepest, quint64 mostNodes) {
    const BinaryGraph graph(data);
    if (!graph.valid())
        return false;
    enum State : quint8 { unseen, open, settled };
    struct Memo {
        quint32 nodes = 0;
        quint16 height = 0;
        State state = unseen;
    };
    mostNodes = std::min<quint64>(mostNodes, UINT32_MAX);
    deepest = std::min(deepest, int(UINT16_MAX));
    struct Frame {
        quint64 object;
        BinaryGraph::Refs refs;
        quint64 next = 0;
        quint64 nodes = 1;
        int height = 1;
    };
    std::vector<Memo> memo(graph.count());
    std::vector<Frame> stack;

    // Counts a settled object into the container on top of the stack.
    const auto addToTop = [&](const Memo& child) {
        Frame& parent = stack.back();
        parent.nodes += child.nodes;
        parent.height = std::max(parent.height, 1 + child.height);
        return parent.nodes <= mostNodes && int(stack.size()) - 1 + parent.height <= deepest;
    };
    // Settles a plain value at once; opens a container on the stack.
    const auto enter = [&](quint64 object) {
        const BinaryGraph::Refs refs = graph.refsOf(object);
        if (!refs.valid)
            return false;
        if (refs.first == 0) {
            memo[object] = Memo{1, 0, settled};
            return true;
        }
        if (int(stack.size()) == deepest)
            return false;
        memo[object].state = open;
        stack.push_back({object, refs});
        return true;
    };

    if (!enter(graph.top()))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.refs.count) {
            const Memo finished{quint32(frame.nodes), quint16(frame.height), settled};
            memo[frame.object] = finished;
            stack.pop_back();
            if (!stack.empty() && !addToTop(finished))
                return false;
            continue;
        }
        const quint64 child = graph.ref(frame.refs.first + frame.next * quint64(graph.refSize()));
        ++frame.next;
        if (child >= graph.count() || memo[child].state == open)
            return false;
        if (memo[child].state == unseen && !enter(child))
            return false;
        if (memo[child].state == settled && !addToTop(memo[child]))
            return false;
    }
    return true;
}

} // namespace

bool nestingWithinReach(const QByteArray& data, int deepest, quint64 mostNodes) {
    if (std::string_view(data.constData(), size_t(data.size())).starts_with(binaryMagic))
        return binaryWithinReach(data, deepest, mostNodes);
    return xmlWithinReach(data.constData(), data.constData() + data.size(), deepest);
}

} // namespace Core
