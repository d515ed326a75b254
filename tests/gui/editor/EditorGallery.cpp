/*
 * Builds the Editor gallery sheet from a test processor's editor. It is rendered at scale 1 as
 * first created, then again after resizing to 599 x 355, with messages pumped each time so that
 * queued updates land first.
 */
#include "gui/editor/KatrivexAudioProcessorEditor.h"
#include "processor/KatrivexAudioProcessor.h"
#include "support/Gallery.h"
#include "support/GuiRender.h"
#include "support/TestProcessor.h"

KATEST_GALLERY_SHEET (Editor)
{
    katest::TestProcessor tp;
    std::unique_ptr<juce::AudioProcessorEditor> editor (tp.processor.createEditor());
    katest::TestProcessor::pumpMessages (60);
    sheet.add ("Editor at 1198 x 711", katest::renderComponent (*editor, 1.0f));
    sheet.newRow();
    editor->setSize (599, 355);
    katest::TestProcessor::pumpMessages (60);
    sheet.add ("Editor at 599 x 355", katest::renderComponent (*editor, 1.0f));
}
