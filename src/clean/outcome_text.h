#pragma once

#include "clean/failure.h"

#include <QString>

// The one line shown for a failure, in the window's list, on the terminal and wherever else it
// is reported.
QString outcomeText(const Failure& failure);
