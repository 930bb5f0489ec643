#include "temp_home.h"

#include "fixture.h"

#include <QFile>

#include <sys/stat.h>

namespace Fixture {

// Without a temporary folder both paths stay empty, so no test can reach a real home.
TempHome::TempHome() {
    if (!dir_.isValid())
        return;
    root_ = QFile::encodeName(dir_.path());
    home_ = root_ + "/home";
}

// QTemporaryDir alone gives up on folders a test locked.
TempHome::~TempHome() {
    if (!root_.isEmpty())
        removeTree(root_);
}

Core::ScanContext TempHome::context(const Core::Variables& environment,
                                    const Core::OutsideTools& tools) const {
    return Core::ScanContext(home_, environment, tools);
}

bool TempHome::reset() const {
    if (home_.isEmpty())
        return false;
    ::chmod(home_.constData(), 0755); // a test may have locked it
    if (!makeDir(home_))
        return false;
    for (const QByteArray& name : readdirNames(home_)) {
        if (!removeTree(home_ + '/' + name)) {
            qWarning("could not empty %s", home_.constData());
            return false;
        }
    }
    return readdirNames(home_).isEmpty();
}

} // namespace Fixture
