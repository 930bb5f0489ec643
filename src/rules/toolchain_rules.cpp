#include "rules/rules.h"

#include "rules/project_survey.h"
#include "rules/toolchain_tools.h"

#include <array>

namespace Rules {

QList<ScanItem> toolchainItems(const ProjectSurvey& survey) {
    using namespace Toolchains;
    const Core::ScanContext& context = survey.context();
    PinnedVersionFiles pins(survey);
    using Manager = QList<ScanItem> (*)(const Core::ScanContext&, const PinnedVersionFiles&);
    constexpr std::array<Manager, 4> managers{rustupItems, pyenvItems, nvmItems, sdkmanItems};
    std::array<QList<ScanItem>, managers.size()> offered;
    bool offersAny = false;
    for (std::size_t i = 0; i < managers.size(); ++i) {
        offered[i] = managers[i](context, pins);
        offersAny = offersAny || !offered[i].isEmpty();
    }
    // A version file anywhere in the home can pin a version; the rest of the home is looked
    // through only when that could keep something, and the tools that offered are asked again
    // only when it found something.
    if (offersAny && pins.addRestOfHome(survey)) {
        for (std::size_t i = 0; i < managers.size(); ++i) {
            if (!offered[i].isEmpty())
                offered[i] = managers[i](context, pins);
        }
    }
    QList<ScanItem> found;
    for (const QList<ScanItem>& items : offered)
        found += items;
    found += vscodeServerItems(context);
    found += androidImageItems(context);
    found += ideVersionItems(context);
    return found;
}

} // namespace Rules
