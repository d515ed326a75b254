#pragma once

#include "KaCLAF_MenuLookAndFeel.h"

/** The modulator panels' own menu look: the flat menu with smaller item text and a stronger frame.
    Every modulator panel holds one, though no control or menu is given it.
*/
class KaModule_CLAF_UnitPanel : public KaCLAF_MenuLookAndFeel
{
public:
    KaModule_CLAF_UnitPanel()
        : KaCLAF_MenuLookAndFeel (menuStyle())
    {
    }
    ~KaModule_CLAF_UnitPanel() override = default;

    /** The own background colour, framed by the own text colour at alpha 0x99. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The constants this class draws its menus and combo boxes with. */
    [[nodiscard]] static const KaCLAF_MenuStyle& menuStyle();

    /** Alpha byte of the menu frame. */
    static constexpr juce::uint8 frameAlpha = 0x99;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_UnitPanel)
};
