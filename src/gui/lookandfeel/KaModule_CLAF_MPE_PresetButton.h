#pragma once

#include "KaModule_CLAF_ArrowPushButtonBase.h"

/** The envelope editor's preset row: "<", the preset-name button and ">". */
class KaModule_CLAF_MPE_PresetButton : public KaModule_CLAF_ArrowPushButtonBase
{
public:
    KaModule_CLAF_MPE_PresetButton() noexcept
        : KaModule_CLAF_ArrowPushButtonBase (0x3f, 0.15f)
    {
    }
    ~KaModule_CLAF_MPE_PresetButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_MPE_PresetButton)
};
