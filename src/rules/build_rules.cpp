#include "rules/rules.h"

#include "rules/project_survey.h"

namespace Rules {

QList<ScanItem> buildCacheItems(const ProjectSurvey& survey, Timestamp now) {
    Q_UNUSED(survey);
    Q_UNUSED(now);
    return {};
}

} // namespace Rules
