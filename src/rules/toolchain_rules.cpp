#include "rules/rules.h"

#include "rules/project_survey.h"

namespace Rules {

QList<ScanItem> toolchainItems(const ProjectSurvey& survey) {
    Q_UNUSED(survey);
    return {};
}

} // namespace Rules
