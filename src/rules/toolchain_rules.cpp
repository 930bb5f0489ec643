/*
 * Collects the items of seven tool families into one list, in a fixed order; the four version
 * managers share one set of pins, so the version files are read once.
 */
#include "rules/rules.h"

#include "rules/project_survey.h"
#include "rules/toolchain_tools.h"

namespace Rules {

QList<ScanItem> toolchainItems(const ProjectSurvey& survey) {
    using namespace Toolchains;
    const Core::ScanContext& context = survey.context();
    const PinnedVersionFiles pins(survey);
    QList<ScanItem> found = rustupItems(context, pins);
    found += pyenvItems(context, pins);
    found += nvmItems(context, pins);
    found += sdkmanItems(context, pins);
    found += vscodeServerItems(context);
    found += androidImageItems(context);
    found += ideVersionItems(context);
    return found;
}

} // namespace Rules
