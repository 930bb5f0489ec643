/*
 * Walks the text line by line and gathers what follows the wanted heading; when the heading occurs
 * twice, only the first section is returned.
 */
#include "ui/shell/help_text.h"

#include <QStringList>

namespace HelpText {

QString section(const QString& markdown, const QString& heading) {
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    QStringList kept;
    bool inside = false;
    bool fenced = false; // a "#" inside a code block is no heading
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("```")))
            fenced = !fenced;
        const bool topHeading = !fenced && (line.startsWith(QLatin1String("# ")) ||
                                            line.startsWith(QLatin1String("## ")));
        if (topHeading) {
            if (inside)
                break;
            // For "# Usage", mid(3) gives "sage", so the separate "## " check is what keeps
            // level-one headings from matching.
            inside = line.mid(3).trimmed() == heading && line.startsWith(QLatin1String("## "));
            continue;
        }
        if (inside)
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

} // namespace HelpText
