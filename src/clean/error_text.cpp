#include "clean/error_text.h"

#include <cstring>

QString errorText(int error) {
    if (error == changedMidwayError)
        return QStringLiteral("Something changed while it was being worked on");
    char buffer[256];
    // The GNU strerror_r: the answer may or may not be the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text).simplified();
}
