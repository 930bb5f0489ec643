#include "model/app_model.h"

void AppModel::requestClean() {}
void AppModel::clean() {}
void AppModel::perform(const Plan&, const SummaryFunction&) {}
void AppModel::restore() {}
void AppModel::moveToDrive(CleanupCategory) {}
void AppModel::exportReport() {}
