/*
 * Turns each reason for a refusal into one line of text, adding the file's name or the refusal's
 * own detail where the reason needs it.
 */
#include "words/never_offer_words.h"

QString neverOfferText(const NeverOfferRefusal& refusal) {
    using Reason = NeverOfferRefusal::Reason;
    const QString file = QString::fromUtf8(refusal.file);
    switch (refusal.reason) {
    case Reason::busy:
        return QStringLiteral("Wait until the scan or the clean has ended");
    case Reason::unreadable:
        // The detail is the whole line here; notWritten puts the file's name before it.
        return refusal.detail;
    case Reason::notUtf8:
        return QStringLiteral("A name that is not UTF-8 cannot be written to ") + file;
    case Reason::pattern:
        return QStringLiteral("A name with *, ? or [ cannot be written to ") + file +
               QStringLiteral(" as one path");
    case Reason::notWritten:
        return file + QStringLiteral(": ") + refusal.detail;
    }
    return {};
}
