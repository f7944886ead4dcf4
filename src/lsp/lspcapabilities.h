// SPDX-License-Identifier: GPL-3.0-or-later
// lspcapabilities.h — what the editor tells a server it can do, in one place.
#pragma once

#include <QJsonObject>

// The client capabilities of `initialize`: only what the editor really handles. A feature added
// on top of the client declares itself here.
QJsonObject LspClientCapabilities();
