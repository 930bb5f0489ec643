#pragma once

#include "model/session.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The session under the name QML has always known it by, so views compare against its phases
// (AppModel.Scanning, …) and read its properties through App.model. The session itself stays
// free of QML; the window never creates one.
struct SessionForeign {
    Q_GADGET
    QML_FOREIGN(Session)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("The window's session is App.model.")
};
