// Screenshots of the Standalone window for people to look at (not compared with anything): the
// window the Standalone app opens, shown on the X display and read back from the screen, at the
// editor scales 0.5, 1 and 2. Run it through tools/hosts/screenshots.sh, which gives it a virtual
// display large enough for scale 2.
//
//     KaTrivexScreenshots <output folder>
#include "KaTrivexWindowScale.h"
#include "gui/editor/KatrivexAudioProcessorEditor.h"
#include "gui/step/MultiSlider_MouseCover.h"
#include "platform/KaJuceDialogPort.h"
#include "processor/KatrivexAudioProcessor.h"
#include "support/ScreenGrab.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

namespace
{
const char* const filterPages[]{ "SVF", "Reso", "Xover", "Dual", "Vowel" };
const char* const sourceEditors[]{ "LFO", "StepLFO", "StepSeq", "EnvFollower", "MPEnvelope" };

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

class Shooter
{
public:
    Shooter (juce::File folderToUse, float scaleToUse)
        : folder (std::move (folderToUse))
        , scale (scaleToUse)
    {
    }

    /** The Standalone's window with the editor at this scale. */
    void open()
    {
        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> ("KA-Trivex", background, nullptr, false);
        window->setTopLeftPosition (0, 0);
        window->setVisible (true);
        pump (1500);
    }

    void close()
    {
        window = nullptr;
        pump (200);
    }

    [[nodiscard]] KatrivexAudioProcessor& processor() const { return *dynamic_cast<KatrivexAudioProcessor*> (window->getAudioProcessor()); }
    [[nodiscard]] KatrivexAudioProcessorEditor* editor() const { return dynamic_cast<KatrivexAudioProcessorEditor*> (processor().getActiveEditor()); }

    /** Sets a stepped parameter to `step` of its range, as a click on its selector would. */
    void set (const juce::String& paramId, int step)
    {
        auto* param = processor().parameterState->getParameter (paramId);
        param->setValueNotifyingHost (param->convertTo0to1 ((float) step));
    }

    /** Writes the window, with whatever call-out box or menu is open over it, as <name>@<scale>.png. */
    void shoot (const juce::String& name, int settleMs = 700)
    {
        pump (settleMs);
        auto area = window->getScreenBounds();
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->isVisible() && (dynamic_cast<juce::CallOutBox*> (c) != nullptr || dynamic_cast<juce::AlertWindow*> (c) != nullptr || c->getName() == "menu"))
                area = area.getUnion (c->getScreenBounds());
        const auto physical = (area.toFloat() * desktop.getGlobalScaleFactor()).getSmallestIntegerContainer();
        const auto image = katest::grabScreen (physical);

        const auto file = folder.getChildFile (name + "@" + juce::String (scale) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (!image.isValid() || !out.openedOk() || !png.writeImageToStream (image, out))
        {
            std::cout << "could not write " << file.getFullPathName() << std::endl;
            ++failures;
            return;
        }
        std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")" << std::endl;
    }

    /** Closes the open call-out boxes, on the desktop or inside the editor. */
    void dismissCallOuts()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (modal.getModalComponent (i)))
                box->dismiss();
        pump (300);
    }

    void closeAlerts()
    {
        while (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            modal->exitModalState (0);
        pump (300);
    }

    int failures = 0;

private:
    juce::File folder;
    float scale;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

void shootFilterPages (Shooter& s)
{
    for (int mode = 0; mode < 5; ++mode)
    {
        s.set ("filt_mode", mode);
        s.shoot (juce::String ("filter-") + filterPages[mode]);
    }
    s.set ("filt_mode", 0);
}

void shootSourceEditors (Shooter& s)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        s.set ("mod_modunit", slot);
        for (int type = 0; type < 5; ++type)
        {
            s.set ("m" + juce::String (slot + 1) + "_typ", type);
            s.shoot ("source-slot" + juce::String (slot + 1) + "-" + sourceEditors[type], 1300); // the section checks its slot once a second
        }
    }
    s.set ("mod_modunit", 0);
}

void shootEffectPanels (Shooter& s)
{
    for (int unit = 0; unit < 2; ++unit)
    {
        s.set ("fx_unitsel", unit);
        s.shoot ("effect-unit" + juce::String (unit + 1), 900); // the section checks its selector every 500 ms
    }
    s.set ("fx_unitsel", 0);
}

void shootColourSelector (Shooter& s)
{
    if (auto* editor = s.editor())
    {
        editor->guiMain->colourButton.triggerClick();
        s.shoot ("colour-selector");
        s.dismissCallOuts();
    }
}

void shootWaveformPopup (Shooter& s)
{
    s.set ("mod_modunit", 0);
    s.set ("m1_typ", 1);
    pump (1300);
    auto* editor = s.editor();
    auto* cover = editor != nullptr ? katest::findShowing<MultiSlider_MouseCover> (*editor->guiMain->modPanel) : nullptr;
    if (cover == nullptr)
    {
        std::cout << "no step row on view for the waveform popup" << std::endl;
        ++s.failures;
        return;
    }

    // A right click on the third step, as the mouse would send it.
    const juce::Point<float> at ((float) cover->getWidth() * 2.5f / 16.0f, (float) cover->getHeight() * 0.5f);
    const auto previous = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::currentModifiers,
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, cover, cover, now, at, now, 1, false);
    cover->handleStepPopup (click);
    juce::ModifierKeys::currentModifiers = previous;
    s.shoot ("waveform-popup");
    s.dismissCallOuts();
    s.set ("m1_typ", 0);
}

/** The preset list over a small preset folder (a sub-folder, an empty one, the current preset
    ticked), then the main menu, each opened by its menu bar button. */
void shootMainMenuAndPresetList (Shooter& s, const juce::File& presets)
{
    auto* editor = s.editor();
    if (editor == nullptr)
        return;

    for (const auto* name : { "Bass/Deep Growl.zip", "Bass/Sub Wobble.zip", "Init Sweep.zip", "Warm Pad Filter.zip" })
        presets.getChildFile (name).create();
    presets.getChildFile ("Empty").createDirectory();
    s.processor().presetLocation = presets.getFullPathName();
    s.processor().lastPresetFolder = presets.getChildFile ("Init Sweep.zip").getFullPathName();

    for (const auto& [buttonId, shotName] : { std::pair{ "preset", "preset-list" }, std::pair{ "menu", "main-menu" } })
    {
        auto* button = dynamic_cast<juce::Button*> (editor->guiMain->menuPanel->findChildWithID (buttonId));
        if (button == nullptr)
        {
            std::cout << "no \"" << buttonId << "\" button" << std::endl;
            ++s.failures;
            continue;
        }
        button->triggerClick();
        s.shoot (shotName);
        juce::PopupMenu::dismissAllActiveMenus();
        s.dismissCallOuts();
    }
}

/** The "About" box and a warning box, as the editor shows them. */
void shootAlerts (Shooter& s)
{
    auto* editor = s.editor();
    if (editor == nullptr)
        return;
    editor->handleMenuResult (KatrivexAudioProcessorEditor::aboutId);
    s.shoot ("about-box");
    s.closeAlerts();

    KaJuceDialogPort dialogs;
    dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, "Preset could not be read: Broken.zip", editor);
    s.shoot ("warning-box");
    s.closeAlerts();
}

/** As in a Standalone app (where JUCE installs one), an X error is reported, not fatal: a bare
    server without a window manager answers some of JUCE's window requests with errors. */
int reportXError (Display*, XErrorEvent* event)
{
    std::cout << "note: X error " << (int) event->error_code << " on request " << (int) event->request_code << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cout << "usage: KaTrivexScreenshots <output folder>" << std::endl;
        return 2;
    }
    XSetErrorHandler (reportXError);
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    // Settings and preset folders of a home of its own, so the user's stay untouched.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ka-trivex-screenshots", {});
    home.createDirectory();
    setenv ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);

    int failures = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        for (const float scale : { 0.5f, 1.0f, 2.0f })
        {
            writeWindowScale (scale);
            Shooter shooter (folder, scale);
            shooter.open();
            shootFilterPages (shooter);
            shootSourceEditors (shooter);
            shootEffectPanels (shooter);
            shootMainMenuAndPresetList (shooter, home.getChildFile ("presets"));
            shootColourSelector (shooter);
            shootWaveformPopup (shooter);
            shootAlerts (shooter);
            shooter.close();
            failures += shooter.failures;
        }
    }
    home.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
