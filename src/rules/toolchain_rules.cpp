#include "rules/rules.h"

#include "rules/project_survey.h"
#include "rules/toolchain_tools.h"

namespace Rules {

QList<ScanItem> toolchainItems(const ProjectSurvey& survey) {
    using namespace Toolchains;
    QList<ScanItem> found = rustupItems(survey);
    found += pyenvItems(survey);
    found += nvmItems(survey);
    found += sdkmanItems(survey.context());
    found += vscodeServerItems(survey.context());
    found += androidImageItems(survey.context());
    return found;
}

} // namespace Rules
