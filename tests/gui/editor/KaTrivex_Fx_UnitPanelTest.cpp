/*
 * Checks the panel that edits one effect slot: four knobs, four option buttons, a type menu, a mix
 * slider and a power button, all bound to that slot's fx1_ or fx2_ parameters. Captions and
 * enablement come from a shared type table and the power parameter. Knob popups show delay times,
 * note values, modes or vowels depending on the display mode. A knob value set by the user is
 * remembered per type, so picking a type again in the menu recalls it. Type changes that arrive
 * with a pasted or restored state keep that state's values, and menu IDs outside the table change
 * nothing.
 */
#include "gui/editor/KaTrivex_Fx_UnitPanel.h"
#include "support/BindingAudit.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Indices into the effect type table. The menu item ID is the index plus one, as userPicks and the
// checks below use it.
enum Type
{
    simpleDelay = 0,
    pingPongDelay = 1,
    chorus = 4,
    formant = 8,
    freqShifter = 10,
    reverb = 11,
    envShaper = 14,
    bitCrusher = 16
};

void hostSets (katest::TestProcessor& tp, const juce::String& id, float rangeValue)
{
    auto* parameter = tp.processor.parameterState->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rangeValue));
}

// Pumps thirty rounds of messages so that posted caption, enablement and recall updates land
// before a check.
void settle() { katest::TestProcessor::pumpMessages (30); }

/** A slot-1 panel linked to its slot, laid out at its size in the effect section, recall allowed. */
struct Fixture
{
    katest::TestProcessor tp;
    KaTrivex_Fx_UnitPanel panel{ *tp.processor.parameterState, 0 };

    Fixture()
    {
        // Links the panel to slot 0 of the engine and lifts suppressRecall, so a type picked in
        // the menu recalls that type's stored values.
        panel.fxSlot = tp.processor.engine->getFxSlot (0);
        panel.suppressRecall = false;
        panel.setSize (372, 195);
        hostSets (tp, "fx1_on", 1.0f);
        settle();
    }

    /** Picks a type in the menu as a click on a menu item does. */
    void userPicks (int type)
    {
        // Setting the menu's selected ID with notification is handled as a user's choice, not a
        // host change.
        panel.typeMenu.setSelectedId (type + 1);
        settle();
    }

    // Returns the range value of slot 1's knob k, counted from 1, so knob (1) reads fx1_k1.
    float knob (int k) const { return tp.rangeValue ("fx1_k" + juce::String (k)); }
};
} // namespace

TEST (BindingAudit, KaTrivex_Fx_UnitPanel)
{
    katest::TestProcessor tp;
    for (int unit : { 0, 1 })
    {
        KaTrivex_Fx_UnitPanel panel (*tp.processor.parameterState, unit);
        // Each unit has eleven bindings, and every ID must carry the unit's own prefix so that no
        // panel touches the other slot.
        KATEST_EXPECT_CLEAN_AUDIT (panel.binder, tp.processor, 11);

        const auto prefix = "fx" + juce::String (unit + 1) + "_";
        for (const auto& binding : panel.binder.getBindings())
            EXPECT_TRUE (binding.paramId.startsWith (prefix)) << "unit " << unit << ": " << binding.paramId;
    }
}

TEST (KaTrivex_Fx_UnitPanel, CaptionsAndEnablementFollowTypeAndPower)
{
    Fixture f;
    const juce::SharedResourcePointer<KaFxLib_FxTypeInfo> table;

    for (bool on : { true, false })
    {
        hostSets (f.tp, "fx1_on", on ? 1.0f : 0.0f);
        for (int type = 0; type < KaFxLib_FxTypeInfo::numTypes; ++type)
        {
            hostSets (f.tp, "fx1_typ", (float) type);
            settle();
            // Label for failure messages, naming the type and the power state.
            const auto where = juce::String (table->typeNames[type]) + (on ? ", power on" : ", power off");

            ASSERT_EQ (f.panel.typeMenu.getText(), table->typeNames[type]) << where;
            for (int i = 0; i < 4; ++i)
            {
                // Captions are stored four per type, so caption i of type t sits at t * 4 + i; for
                // example, knob 3 of type 2 is at index 10.
                const auto& knobCaption = table->knobLabels[type * 4 + i];
                const auto& buttonCaption = table->buttonLabels[type * 4 + i];
                EXPECT_EQ (f.panel.knobs[(size_t) i].getName(), knobCaption) << where << ", knob " << i + 1;
                // A knob is enabled only when power is on and its caption is not "---". Option
                // buttons follow the same rule.
                EXPECT_EQ (f.panel.knobs[(size_t) i].isEnabled(), on && knobCaption != "---") << where << ", knob " << i + 1;
                EXPECT_EQ (f.panel.optionButtons[(size_t) i].getButtonText(), buttonCaption) << where << ", button " << i + 1;
                EXPECT_EQ (f.panel.optionButtons[(size_t) i].isEnabled(), on && buttonCaption != "---") << where << ", button " << i + 1;
            }
            EXPECT_EQ (f.panel.mixSlider.getName(), table->mixLabels[type]) << where;
            EXPECT_EQ (f.panel.mixSlider.isEnabled(), on) << where;
            EXPECT_EQ (f.panel.typeMenu.isEnabled(), on) << where;
            // The power button stays enabled in every case so that the slot can be switched back
            // on.
            EXPECT_TRUE (f.panel.powerButton.isEnabled()) << where;
        }
    }

    // Captions the design singles out.
    hostSets (f.tp, "fx1_on", 1.0f);
    hostSets (f.tp, "fx1_typ", (float) envShaper);
    settle();
    // Four dashes are not the unused mark, so the envShaper's fourth knob stays enabled.
    EXPECT_EQ (f.panel.knobs[3].getName(), "----");
    EXPECT_TRUE (f.panel.knobs[3].isEnabled()) << "\"----\" is an ordinary caption";
    // Type 12 spells its mix caption "D/w", unlike the "D/W" checked for the chorus.
    hostSets (f.tp, "fx1_typ", 12.0f);
    settle();
    EXPECT_EQ (f.panel.mixSlider.getName(), "D/w");
}

TEST (KaTrivex_Fx_UnitPanel, PowerCycleEnablesEveryKnobButLeavesUnusedButtonsOff)
{
    Fixture f;
    hostSets (f.tp, "fx1_typ", (float) freqShifter);
    settle();
    // The freqShifter's fourth knob is unused, so it is disabled even with power on.
    ASSERT_FALSE (f.panel.knobs[3].isEnabled());

    katest::SyntheticMouse mouse (f.panel);
    const auto power = f.panel.powerButton.getBounds().getCentre().toFloat();
    // Clicking power writes fx1_on directly, and the controls are disabled without pumping
    // messages.
    mouse.click (power);
    EXPECT_EQ (f.tp.rangeValue ("fx1_on"), 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (f.panel.knobs[(size_t) i].isEnabled()) << "knob " << i + 1;
    EXPECT_FALSE (f.panel.typeMenu.isEnabled());
    EXPECT_TRUE (f.panel.powerButton.isEnabled());

    mouse.click (power);
    EXPECT_EQ (f.tp.rangeValue ("fx1_on"), 1.0f);
    // Power on enables all four knobs regardless of caption, but it does not enable the option
    // buttons.
    EXPECT_TRUE (f.panel.knobs[3].isEnabled()) << "power on enables knobs whatever their caption";
    EXPECT_EQ (f.panel.knobs[3].getName(), "---");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (f.panel.optionButtons[(size_t) i].isEnabled()) << "button " << i + 1;

    // Switching away and back applies the caption rule again, which disables the fourth knob.
    hostSets (f.tp, "fx1_typ", (float) reverb);
    hostSets (f.tp, "fx1_typ", (float) freqShifter);
    settle();
    EXPECT_FALSE (f.panel.knobs[3].isEnabled()) << "the next type change applies the caption rule again";
}

TEST (KaTrivex_Fx_UnitPanel, PopupTextsSpeakTheKnobsUnit)
{
    Fixture f;
    auto& knob1 = f.panel.knobs[0];
    auto& knob2 = f.panel.knobs[1];

    hostSets (f.tp, "fx1_typ", (float) pingPongDelay);
    // For the ping-pong delay, the first option button is sync. Turning it on switches knob 1 to
    // note values, while knob 2 stays in milliseconds.
    hostSets (f.tp, "fx1_b1", 1.0f);
    hostSets (f.tp, "fx1_b2", 0.0f);
    settle();
    ASSERT_EQ (f.panel.optionButtons[0].getButtonText(), "sync");
    EXPECT_TRUE (knob1.syncOn);
    // Note values run from 1/128 at 0 to 1/1 at 1.
    EXPECT_EQ (knob1.getTextFromValue (1.0), "1/1");
    EXPECT_EQ (knob1.getTextFromValue (0.0), "1/128");
    EXPECT_FALSE (knob2.syncOn);
    EXPECT_EQ (knob2.getTextFromValue (0.0), "30 ms");

    // The sync button switches the unit at once, by click or by its parameter.
    hostSets (f.tp, "fx1_b1", 0.0f);
    // There is no settle here because the sync parameter changes the knob's unit synchronously.
    EXPECT_FALSE (knob1.syncOn);
    EXPECT_EQ (knob1.getTextFromValue (0.5), "207 ms");
    EXPECT_EQ (knob1.getTextFromValue (1.0), "1000 ms");

    hostSets (f.tp, "fx1_typ", (float) bitCrusher);
    settle();
    // The bit crusher's mode boundary lies between 0.25 and 0.26, and the top value gives Mode4.
    EXPECT_EQ (knob1.getTextFromValue (0.25), "Mode1");
    EXPECT_EQ (knob1.getTextFromValue (0.26), "Mode2");
    EXPECT_EQ (knob1.getTextFromValue (1.0), "Mode4");

    hostSets (f.tp, "fx1_typ", (float) formant);
    settle();
    EXPECT_EQ (knob1.getTextFromValue (0.5), "a a a");

    // The popup shows while a popup knob is pressed, and not on a knob without one.
    katest::SyntheticMouse mouse (f.panel);
    // Reports whether a popup exists while the mouse is held, then releases so the next press
    // starts clean.
    const auto pressAndSee = [&] (KaFxLib_PopupSlider& knob)
    {
        mouse.press (knob.getBounds().getCentre().toFloat());
        const bool shown = knob.getCurrentPopupDisplay() != nullptr;
        mouse.release (knob.getBounds().getCentre().toFloat());
        return shown;
    };
    EXPECT_TRUE (pressAndSee (knob1)) << "\"Vowel\"";
    EXPECT_FALSE (pressAndSee (knob2)) << "\"Reso\"";
}

TEST (KaTrivex_Fx_UnitPanel, PopupTextTable)
{
    KaFxLib_PopupSlider knob;
    struct Case
    {
        int mode;
        bool sync;
        double value;
        const char* text;
    };
    // Delay time floor (((1 - m) e(x) + m) 1000) with e(x) = (20^x - 1) / 19; notes (int) (x 21.99).
    const Case cases[]{
        { 0, false, 0.0, "30 ms" },
        { 0, false, 0.5, "207 ms" },
        { 0, false, 1.0, "1000 ms" },
        { 2, false, 0.0, "100 ms" },
        { 3, false, 0.0, "80 ms" },
        { 2, false, 0.5, "264 ms" },
        { 3, true, 0.5, "1/8T" },
        { 1, true, 0.1, "1/128D" },
        { 4, false, 0.0, "i i i" },
        { 4, true, 1.0, "u u u" },
        { 5, false, 0.0, "Mode1" },
        { 6, false, 0.5, "" },
        { -1, true, 0.5, "" },
    };
    // Each case sets the mode and sync directly on a bare knob. From the formula, mode 0 at 0
    // gives 30 ms, so m is 0.03. At 0.5, e = (sqrt 20 - 1) / 19 ≈ 0.1827, and (0.97 × 0.1827 +
    // 0.03) × 1000 ≈ 207 ms. Mode 2 has m = 0.1, which gives 264 ms. For notes, (int) (0.5 ×
    // 21.99) = 10 gives 1/8T. Modes 6 and -1 give empty text.
    for (const auto& c : cases)
    {
        knob.displayMode = c.mode;
        knob.syncOn = c.sync;
        EXPECT_EQ (knob.getTextFromValue (c.value), c.text) << "mode " << c.mode << (c.sync ? " sync" : "") << " at " << c.value;
    }
}

TEST (KaTrivex_Fx_UnitPanel, ATypePickedInTheMenuRecallsItsValues)
{
    Fixture f;
    auto& knob1 = f.panel.knobs[0];

    // This value is stored for simpleDelay before the switch, and the chorus then gets its own
    // 0.9.
    knob1.setValue (0.2, juce::sendNotificationSync);
    f.userPicks (chorus);
    knob1.setValue (0.9, juce::sendNotificationSync);
    f.userPicks (simpleDelay);
    // Coming back to simpleDelay recalls 0.2 on both the knob and fx1_k1.
    EXPECT_FLOAT_EQ ((float) knob1.getValue(), 0.2f);
    EXPECT_FLOAT_EQ (f.knob (1), 0.2f);

    // The wheel over the menu is a user's choice as well.
    katest::SyntheticMouse mouse (f.panel);
    // A downward wheel step moves the menu from simpleDelay to the next item, pingPongDelay.
    mouse.wheel (f.panel.typeMenu.getBounds().getCentre().toFloat(), -0.25f);
    settle();
    ASSERT_EQ (f.panel.typeMenu.getSelectedId(), pingPongDelay + 1);
    knob1.setValue (0.4, juce::sendNotificationSync);
    f.userPicks (simpleDelay);
    f.userPicks (pingPongDelay);
    EXPECT_FLOAT_EQ (f.knob (1), 0.4f);

    // With recall suppressed, the knob keeps whatever the previous type left, 0.9, across both
    // switches.
    f.panel.suppressRecall = true;
    f.userPicks (chorus);
    knob1.setValue (0.9, juce::sendNotificationSync);
    f.userPicks (simpleDelay);
    EXPECT_FLOAT_EQ ((float) knob1.getValue(), 0.9f) << "suppressed";
    EXPECT_FLOAT_EQ (f.knob (1), 0.9f);
}

TEST (KaTrivex_Fx_UnitPanel, ATypeArrivingWithAStateKeepsTheStatesValues)
{
    using Apply = std::function<void (KatrivexAudioProcessor&, const juce::XmlElement&)>;
    const std::pair<const char*, Apply> ways[]{
        { "paste", [] (KatrivexAudioProcessor& p, const juce::XmlElement& doc)
          { p.pasteStateFromClipboard (doc.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())); } },
        { "host restore",
          [] (KatrivexAudioProcessor& p, const juce::XmlElement& doc)
          {
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (doc, data);
        p.setStateInformation (data.getData(), (int) data.getSize());
         } },
        };

    for (const auto& [how, apply] : ways)
    {
        Fixture f;
        f.panel.knobs[0].setValue (0.2, juce::sendNotificationSync);
        f.userPicks (chorus);
        f.panel.knobs[0].setValue (0.9, juce::sendNotificationSync);
        f.panel.mixSlider.setValue (0.7, juce::sendNotificationSync);

        // A state of the delay whose first knob and mix happen to equal the chorus's: the slot hears
        // no change of them, so its delay row still holds the old values.
        juce::String text;
        // Copies the current state, which holds the chorus with knob 1 at 0.9 and mix at 0.7. Only
        // the type is then changed to simpleDelay, whose stored row holds 0.2.
        f.tp.processor.copyStateToClipboard (text);
        auto doc = juce::parseXML (text);
        ASSERT_NE (doc, nullptr);
        doc->setAttribute ("fx1_typ", 0.0);

        // The state is applied both as a paste and as a host restore. Either way, the panel must
        // show the delay captions but take knob 1 and mix from the state rather than recalling
        // 0.2.
        apply (f.tp.processor, *doc);
        settle();

        EXPECT_EQ (f.panel.typeMenu.getSelectedId(), simpleDelay + 1) << how;
        EXPECT_EQ (f.panel.knobs[0].getName(), "Time") << how;
        EXPECT_FLOAT_EQ (f.knob (1), 0.9f) << how;
        EXPECT_FLOAT_EQ ((float) f.panel.knobs[0].getValue(), 0.9f) << how;
        EXPECT_FLOAT_EQ (f.tp.rangeValue ("fx1_mix"), 0.7f) << how;
    }
}

TEST (KaTrivex_Fx_UnitPanel, ATypeOutsideTheTableIsIgnored)
{
    Fixture f;
    hostSets (f.tp, "fx1_typ", (float) chorus);
    settle();
    f.panel.knobs[0].setValue (0.3, juce::sendNotificationSync);

    for (int badId : { 0, 19, -5 })
    {
        // As if the menu had taken an item the table does not have, by the user's hand.
        f.tp.processor.parameterState->getParameter ("fx1_typ")->beginChangeGesture();
        f.tp.processor.parameterState->getParameter ("fx1_typ")->endChangeGesture();
        f.panel.typeValue = badId;
        f.panel.valueChanged (f.panel.typeValue);
        f.panel.comboBoxChanged (&f.panel.typeMenu);
        f.panel.handleUpdateNowIfNeeded();

        // The chorus captions and knob 1's 0.3 must survive each bad ID, showing that neither
        // relabelling nor recall ran.
        EXPECT_EQ (f.panel.knobs[0].getName(), "Rate") << "ID " << badId;
        EXPECT_EQ (f.panel.knobs[3].getName(), "HiGain") << "ID " << badId;
        EXPECT_EQ (f.panel.optionButtons[1].getButtonText(), "width") << "ID " << badId;
        EXPECT_EQ (f.panel.mixSlider.getName(), "D/W") << "ID " << badId;
        EXPECT_FLOAT_EQ ((float) f.panel.knobs[0].getValue(), 0.3f) << "ID " << badId;
        // Restores the chorus ID so that each iteration starts from a valid selection.
        f.panel.typeValue = chorus + 1;
        settle();
    }
}

TEST (KaTrivex_Fx_UnitPanel, LaysOutAtItsSizeInTheSection)
{
    katest::TestProcessor tp;
    KaTrivex_Fx_UnitPanel panel (*tp.processor.parameterState, 1);
    panel.setSize (372, 195);

    for (int i = 0; i < 4; ++i)
    {
        // Knobs and buttons repeat every 89 pixels, so the fourth knob sits at 13 + 267 = 280.
        EXPECT_EQ (panel.knobs[(size_t) i].getBounds(), juce::Rectangle<int> (13 + 89 * i, 15, 78, 89)) << "knob " << i + 1;
        EXPECT_EQ (panel.optionButtons[(size_t) i].getBounds(), juce::Rectangle<int> (16 + 89 * i, 110, 72, 23)) << "button " << i + 1;
    }
    EXPECT_EQ (panel.typeMenu.getBounds(), juce::Rectangle<int> (58, 151, 135, 31));
    EXPECT_EQ (panel.mixSlider.getBounds(), juce::Rectangle<int> (204, 151, 155, 31));
    EXPECT_EQ (panel.powerButton.getBounds(), juce::Rectangle<int> (17, 153, 27, 27));

    // Degenerate sizes must give no child a negative size, and the component ID names any child
    // that fails.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (372, 5), juce::Point<int> (3, 195) })
    {
        panel.setSize (size.x, size.y);
        for (auto* child : panel.getChildren())
            EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << size.toString() << " " << child->getComponentID();
    }
}

TEST (KaTrivex_Fx_UnitPanel, ColoursComeFromTheBaseColour)
{
    katest::TestProcessor tp;
    KaTrivex_Fx_UnitPanel panel (*tp.processor.parameterState, 0);
    const juce::Colour base (0xffc04020);
    panel.setBaseColour (base);

    // Each part derives its colour from the base with a fixed brightening or darkening and alpha,
    // so one base recolours the whole panel.
    EXPECT_EQ (panel.knobs[2].findColour (juce::Slider::thumbColourId), base.brighter (0.35f));
    EXPECT_EQ (panel.optionButtons[1].findColour (juce::TextButton::textColourOffId), base.withAlpha ((juce::uint8) 0x4f));
    EXPECT_EQ (panel.powerButton.findColour (juce::TextButton::buttonOnColourId), base.brighter (0.3f).withAlpha ((juce::uint8) 0x99));
    EXPECT_EQ (panel.typeMenu.findColour (juce::ComboBox::textColourId), base.brighter (0.35f).withAlpha ((juce::uint8) 0xa6));
    // The popup menu's background comes from the look-and-feel the menu uses, not from the combo
    // box itself.
    EXPECT_EQ (panel.typeMenu.findColour (juce::PopupMenu::backgroundColourId), base.darker (0.6f).withAlpha ((juce::uint8) 0xcc)) << "through the menu look-and-feel";
    EXPECT_EQ (panel.mixSlider.findColour (juce::Slider::thumbColourId), base.brighter (0.3f).withAlpha ((juce::uint8) 0x8c));
    EXPECT_EQ (panel.knobs[0].findColour (juce::BubbleComponent::backgroundColourId), base.darker (0.7f).withAlpha ((juce::uint8) 0xbf));
}
