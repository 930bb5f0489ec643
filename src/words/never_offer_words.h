#pragma once

#include "model/outcomes.h"

#include <QString>

// Why a path could not join the ignore list, as one line naming the settings file.
QString neverOfferText(const NeverOfferRefusal& refusal);
