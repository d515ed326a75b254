#pragma once

#include "platform/KaJuceCallOutPort.h"
#include "platform/KaJuceClipboardPort.h"
#include "platform/KaJuceDialogPort.h"
#include "platform/KaJuceShellPort.h"
#include "platform/KaPlatformPorts.h"

/** Owns the four JUCE ports; its owner (the editor) outlives every panel that uses them. */
class KaJucePlatformPorts
{
public:
    KaJucePlatformPorts() = default;

    /** References to the owned ports, for handing to panels. */
    [[nodiscard]] KaPlatformPorts getPorts() { return { clipboard, dialogs, shell, callOut }; }

private:
    KaJuceClipboardPort clipboard;
    KaJuceDialogPort dialogs;
    KaJuceShellPort shell;
    KaJuceCallOutPort callOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaJucePlatformPorts)
};
