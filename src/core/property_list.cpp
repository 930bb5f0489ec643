#include "core/property_list.h"

#include "core/property_list_nesting.h"

#include <plist/plist.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

namespace {

// Far above any real device description, and small enough to read whole.
constexpr qint64 largestReadable = 4 * 1024 * 1024;
// The parser recurses once per level and copies shared parts of a binary list at every use;
// real descriptions stay a handful of levels deep and far below these.
constexpr int deepestNesting = 64;
constexpr quint64 mostNodes = 1 << 20;

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

} // namespace

std::optional<QString> propertyListString(const QByteArray& data, const char* key) {
    if (data.isEmpty() || data.size() > largestReadable ||
        !nestingWithinReach(data, deepestNesting, mostNodes))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &parsed);
    const std::unique_ptr<void, PlistDeleter> root(parsed);
    if (!parsed || plist_get_node_type(parsed) != PLIST_DICT)
        return std::nullopt;
    const plist_t value = plist_dict_get_item(parsed, key);
    if (!value || plist_get_node_type(value) != PLIST_STRING)
        return std::nullopt;
    char* text = nullptr;
    plist_get_string_val(value, &text);
    if (!text)
        return std::nullopt;
    QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

std::optional<QString> propertyListFileString(const FilePath& file, const char* key) {
    const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= largestReadable) {
        data.resize(static_cast<qsizetype>(st.st_size));
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        data.truncate(done);
    }
    ::close(fd);
    return propertyListString(data, key);
}

} // namespace Core
