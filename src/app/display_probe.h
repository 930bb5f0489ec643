#pragma once

#include <QByteArray>

// Whether a window could open here, asked before Qt starts: Qt aborts the process when the
// display it is pointed at does not answer, as over SSH once an X forwarding has ended.
// `platform` is QT_QPA_PLATFORM; a platform that needs no display server (offscreen, VNC,
// the framebuffer) always can. An address this cannot read is taken as answering.
bool displayAvailable(const QByteArray& platform, const QByteArray& x11Display,
                      const QByteArray& waylandDisplay, const QByteArray& runtimeFolder);
