#pragma once

#include "model/app_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The application model under its own name in QML, so views compare against its phases
// (AppModel.Scanning, …) and read its properties through App.model. The model itself stays free
// of QML; the window never creates one.
struct AppModelForeign {
    Q_GADGET
    QML_FOREIGN(AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("The window's model is App.model.")
};
