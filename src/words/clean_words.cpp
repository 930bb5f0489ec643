/*
 * Builds the sentences about a plan or a finished run out of small phrases. The counts are walked
 * effect by effect, each effect that occurs becomes one phrase in the wanted form, and the phrases
 * are joined into a list with "and" before the last. The question, the button and the summary
 * share this path and differ in form, capitals and closing mark. The summary adds what was missed
 * before the phrases and a word on the Trash after them.
 */
#include "words/clean_words.h"

#include "clean/outcome_text.h"
#include "core/byte_text.h"

#include <QStringList>

namespace {

// The question and the finished form are written in lower case and capitalised later as a whole
// sentence; the button form carries its own capitals, since each phrase in a title needs them.
enum class Form { question, button, done };

// The noun must not be empty, as its first letter is written to. It is capitalised before
// counting, so a button reads "2 Logs" where a sentence reads "2 logs".
QString counted(qint64 count, const char* noun, Form form) {
    QString word = QString::fromLatin1(noun);
    if (form == Form::button)
        word[0] = word[0].toUpper();
    return countedNoun(count, word);
}

// A drive by its own folder, without the folder drives are mounted in.
QString shownPlace(QString destination) {
    // "/Volumes/Backup/Projects" is shown as "Backup/Projects"; a path elsewhere stays whole.
    destination.remove(QStringLiteral("/Volumes/"));
    return destination;
}

// One effect of a plan in words, without a capital at its start unless a button's title.
QString phrase(CleanEffect effect, qint64 count, qint64 bytes, Form form,
               const QString& destination = {}) {
    const QString amount = QStringLiteral(" (") + byteText(bytes) + QLatin1Char(')');
    const bool done = form == Form::done;
    const bool button = form == Form::button;
    switch (effect) {
    case CleanEffect::emptied:
        return (done     ? QStringLiteral("emptied ")
                : button ? QStringLiteral("Empty ")
                         : QStringLiteral("empty ")) +
               counted(count, "log", form) + amount;
    case CleanEffect::trashed:
        return (done     ? QStringLiteral("moved ")
                : button ? QStringLiteral("Move ")
                         : QStringLiteral("move ")) +
               counted(count, "item", form) + amount +
               (button ? QStringLiteral(" to Trash") : QStringLiteral(" to the Trash"));
    case CleanEffect::deleted:
        return (done     ? QStringLiteral("deleted ")
                : button ? QStringLiteral("Delete ")
                         : QStringLiteral("delete ")) +
               counted(count, "item", form) + amount +
               (button ? QStringLiteral(" Permanently") : QStringLiteral(" permanently"));
    case CleanEffect::moved:
        // The question and the button pass no destination, so there the phrase ends after the
        // size; only a summary goes on with " to " and the place.
        return (done     ? QStringLiteral("moved ")
                : button ? QStringLiteral("Move ")
                         : QStringLiteral("move ")) +
               counted(count, "project", form) + amount +
               (destination.isEmpty() ? QString()
                                      : QStringLiteral(" to ") + shownPlace(destination));
    }
    return {};
}

// "a", "a and b", "a, b and c".
QString joined(const QStringList& parts) {
    // value(0) gives an empty string for an empty list, where first() would need an element.
    if (parts.size() <= 1)
        return parts.value(0);
    // For three parts, the first two become "a, b" and the last follows as " and c"; for two there
    // is no comma.
    return QStringList(parts.mid(0, parts.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + parts.last();
}

QString capitalised(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Relies on the effects being numbered from 0 to cleanEffectCount - 1 without gaps. Their numeric
// order is the order of the phrases, and an effect with a count of zero is left out.
QStringList phrases(const EffectCounts& counts, Form form, const QString& destination = {}) {
    QStringList parts;
    for (int e = 0; e < cleanEffectCount; ++e) {
        const auto effect = CleanEffect(e);
        if (counts.count(effect) > 0)
            parts.append(
                phrase(effect, counts.count(effect), counts.bytesOf(effect), form, destination));
    }
    return parts;
}

} // namespace

// Expects at least one counted effect: with none, the joined words are empty and only the question
// mark remains.
QString cleanQuestion(const EffectCounts& plan) {
    return capitalised(joined(phrases(plan, Form::question))) + QLatin1Char('?');
}

// Not capitalised here, because each button phrase already is; the "and" between them stays in
// lower case.
QString confirmButtonTitle(const EffectCounts& plan) {
    return joined(phrases(plan, Form::button));
}

QString cleanSummary(const CleanTally& tally, Audience audience) {
    const qint64 done = tally.done.itemCount();
    // The total covers the items never reached too. With 3 done, 1 failed and 1 not attempted, the
    // first sentence is "3 of 5 items cleaned — 1 could not be, see the list; 1 not attempted."
    const qint64 total = done + tally.failed + tally.notAttempted;
    if (total == 0)
        return QStringLiteral("Nothing was cleaned.");
    QStringList sentences;
    if (tally.failed > 0 || tally.notAttempted > 0) {
        QStringList missed;
        // The noun is said once. With nothing done the lead has none, so the first number after it
        // carries it: 2 failed and 1 not attempted give "Nothing was cleaned — 2 items could not
        // be, see the list; 1 not attempted."
        if (tally.failed > 0)
            missed.append((done == 0 ? countedNoun(tally.failed, QStringLiteral("item"))
                                     : QString::number(tally.failed)) +
                          QStringLiteral(" could not be, see the list"));
        // Takes the noun only when neither the lead nor the failed part has said it.
        if (tally.notAttempted > 0)
            missed.append((done == 0 && tally.failed == 0
                               ? countedNoun(tally.notAttempted, QStringLiteral("item"))
                               : QString::number(tally.notAttempted)) +
                          QStringLiteral(" not attempted"));
        const QString lead = done == 0 ? QStringLiteral("Nothing was cleaned")
                                       : QString::number(done) + QStringLiteral(" of ") +
                                             countedNoun(total, QStringLiteral("item")) +
                                             QStringLiteral(" cleaned");
        sentences.append(lead + QStringLiteral(" \u2014 ") + missed.join(QStringLiteral("; ")) +
                         QLatin1Char('.'));
    }
    // When nothing was missed this is the first sentence, and no "of" count comes before it.
    if (done > 0)
        sentences.append(capitalised(joined(phrases(tally.done, Form::done, tally.destination))) +
                         QLatin1Char('.'));
    // Only trashed items get the closing sentence; a run that deleted, emptied or moved says
    // nothing about the Trash.
    const qint64 trashed = tally.done.count(CleanEffect::trashed);
    if (trashed > 0) {
        if (audience == Audience::window)
            sentences.append(QStringLiteral("The space comes back when the Trash is emptied; "
                                            "Undo works until then."));
        else
            sentences.append((trashed == 1 ? QStringLiteral("It") : QStringLiteral("They")) +
                             QStringLiteral(" can be restored from the Trash; emptying the Trash "
                                            "frees the space."));
    }
    return sentences.join(QLatin1Char(' '));
}

QString trashEmptiedSummary(const EmptyTally& tally) {
    QString text = QStringLiteral("Emptied ") + countedNoun(tally.emptied, QStringLiteral("item")) +
                   QStringLiteral(" (") + byteText(tally.bytes) +
                   QStringLiteral(") from the Trash — the space is free.");
    if (tally.failed > 0)
        text += QLatin1Char(' ') + countedNoun(tally.failed, QStringLiteral("item")) +
                QStringLiteral(" could not be, see the list.");
    return text;
}

QString restoreSummary(const RestoreTally& tally) {
    // One failure is enough to replace the count, even when other entries did come back.
    if (tally.failed > 0)
        return QStringLiteral("Some items could not be restored.");
    return QStringLiteral("Restored ") + countedNoun(tally.entries, QStringLiteral("item")) +
           QLatin1Char('.');
}

// Asks for each kind of tally in turn; an outcome holding none of the three falls through to the
// empty string.
QString outcomeSummary(const RunOutcome& outcome, Audience audience) {
    if (const auto* clean = std::get_if<CleanTally>(&outcome))
        return cleanSummary(*clean, audience);
    if (const auto* restore = std::get_if<RestoreTally>(&outcome))
        return restoreSummary(*restore);
    if (const auto* emptied = std::get_if<EmptyTally>(&outcome))
        return trashEmptiedSummary(*emptied);
    return {};
}

QString failureLine(const QString& name, const Failure& failure) {
    return name + QStringLiteral(": ") + outcomeText(failure);
}

// Keeps the order of the failures, with one line for each, repeated names included.
QStringList failureLines(const QList<ItemFailure>& failures) {
    QStringList lines;
    lines.reserve(failures.size());
    for (const ItemFailure& failed : failures)
        lines.append(failureLine(failed.name, failed.failure));
    return lines;
}
