/*
 * Gives the point-row buttons the shared arrow push-button drawing. They differ from the preset
 * row only in the two constructor values.
 */
#pragma once

#include "KaModule_CLAF_ArrowPushButtonBase.h"

/** The envelope editor's point row: "R", "C", "<" and ">". */
class KaModule_CLAF_PushButton : public KaModule_CLAF_ArrowPushButtonBase
{
public:
    KaModule_CLAF_PushButton() noexcept
        : KaModule_CLAF_ArrowPushButtonBase (0x59, 0.25f)
    {
    }
    ~KaModule_CLAF_PushButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_PushButton)
};
