#pragma once

#include "platform/KaCallOutPort.h"
#include "platform/KaClipboardPort.h"
#include "platform/KaDialogPort.h"
#include "platform/KaShellPort.h"

/** The desktop services a panel reaches, handed down by whoever owns them (the editor owns
    KaJucePlatformPorts; tests hand in scripted ones). */
struct KaPlatformPorts
{
    KaClipboardPort& clipboard;
    KaDialogPort& dialogs;
    KaShellPort& shell;
    KaCallOutPort& callOut;
};
