/*
 * Turns command-line bytes into text and back without loss. Decoding goes sequence by sequence and
 * maps a byte that fits no valid one to 0xDC00 plus its value; encoding finds these units again
 * and converts the ordinary text between them in runs.
 */
#include "cli/argument_text.h"

#include <QByteArrayView>

namespace Cli {

namespace {

constexpr char16_t escapeBase = 0xDC00;

qsizetype sequenceLength(uchar lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

QString argumentText(const QByteArray& bytes) {
    if (QByteArrayView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = sequenceLength(uchar(bytes[i]));
        // The view is merely formed here: the bounds test below runs before its bytes are read,
        // since a lead byte near the end can promise more than is left.
        const QByteArrayView sequence(bytes.constData() + i, length);
        if (length > 0 && i + length <= bytes.size() && sequence.isValidUtf8()) {
            text += QString::fromUtf8(sequence);
            i += length;
        } else {
            text += QChar(char16_t(escapeBase + uchar(bytes[i])));
            ++i;
        }
    }
    return text;
}

FilePath argumentBytes(const QString& text) {
    FilePath bytes;
    bytes.reserve(text.size());
    qsizetype plain = 0; // start of the run of ordinary text not yet converted
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The low half of a real pair can fall in the same range: U+1F480 is D83D DC80. A high
        // surrogate before it marks it as ordinary text, while a lone DCFF gives back the byte FF.
        const bool escaped = c >= escapeBase + 0x80 && c <= escapeBase + 0xFF &&
                             !(i > 0 && text[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        bytes += QStringView(text).mid(plain, i - plain).toUtf8();
        bytes += char(c - escapeBase);
        plain = i + 1;
    }
    bytes += QStringView(text).mid(plain).toUtf8();
    return bytes;
}

QStringList argumentList(int argc, char** argv) {
    QStringList list;
    list.reserve(argc);
    for (int i = 0; i < argc; ++i)
        list.append(argumentText(QByteArray(argv[i])));
    return list;
}

} // namespace Cli
