#include "rules/abbreviated_date.h"

#include <QDateTime>

namespace Rules {

namespace {

bool isSeparator(QChar c) {
    return c == u' ' || c == u',' || c == u'\u060C' || c == u'\uFF0C' || c == u'\u3001';
}

// Qt has no medium date style; derive one from the locale's long style by dropping the weekday
// and shortening the month name, so the locale keeps its order and punctuation.
QString abbreviatedFormat(const QString& longFormat) {
    QString format;
    qsizetype i = 0;
    const qsizetype n = longFormat.size();
    bool droppedWeekday = false;
    while (i < n) {
        const QChar c = longFormat.at(i);
        if (c == u'\'') {
            const qsizetype end = longFormat.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            format += longFormat.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && longFormat.at(i + run) == c)
            ++run;
        if (c == u'd' && run >= 3) {
            droppedWeekday = true;
            i += run;
            while (i < n && isSeparator(longFormat.at(i)))
                ++i;
            continue;
        }
        format += (c == u'M' && run == 4) ? QStringLiteral("MMM") : longFormat.mid(i, run);
        i += run;
    }
    if (droppedWeekday) {
        while (!format.isEmpty() && isSeparator(format.back()))
            format.chop(1);
    }
    return format;
}

} // namespace

QString abbreviatedDate(Timestamp seconds, const QLocale& locale) {
    const QDate day = QDateTime::fromSecsSinceEpoch(seconds).date();
    return locale.toString(day, abbreviatedFormat(locale.dateFormat(QLocale::LongFormat)));
}

} // namespace Rules
