#pragma once

#include "core/scan_context.h"

#include <QTemporaryDir>

namespace Fixture {

// A home folder at <temporary folder>/home for tests of what is found and done there; the
// temporary folder around it holds what must lie outside the home. Nothing is created until a
// test asks, so a test may make the home a link first. Everything goes with the object, locked
// folders included.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    bool isValid() const { return dir_.isValid(); }
    const FilePath& root() const { return root_; }
    const FilePath& home() const { return home_; }
    FilePath at(const QByteArray& relative) const { return home_ + '/' + relative; }
    Core::ScanContext context(const Core::Variables& environment = {},
                              const Core::OutsideTools& tools = {}) const;

    // Empties the home folder, creating it when missing. A home reached through a link keeps the
    // link and loses what it leads to. False (with a warning) when something stays.
    bool reset() const;

private:
    QTemporaryDir dir_;
    FilePath root_;
    FilePath home_;
};

} // namespace Fixture
