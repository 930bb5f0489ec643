#include "rules/rules.h"

#include "rules/toolchain_tools.h"

namespace Rules {

QList<ScanItem> toolchainItems(const ProjectSurvey& survey) {
    using namespace Toolchains;
    QList<ScanItem> found = rustupItems(survey);
    found += pyenvItems(survey);
    found += nvmItems(survey);
    found += sdkmanItems();
    found += vscodeServerItems();
    found += androidImageItems();
    return found;
}

} // namespace Rules
