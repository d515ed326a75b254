#pragma once

#include "EnvControlPoint.h"
#include "kaModulator_GuiCommon.h"

#include <vector>

/** The drawing surface of the multi-point envelope: points the user adds, drags, turns into curve
    points and deletes; from them one curve over the field's width, which every paint draws. Every
    change of the points (gestures, reset, randomise, shift, a new state or document, a new size)
    samples the curve asynchronously into a table of 1024 values 0..1 for the slot's engine, whether
    or not the field is showing.

    Gestures: a popup click on empty ground adds a break point there; a popup click on a point turns
    a break point into a curve point and deletes a curve point, never the last point; a plain press
    on a point drags it. The curve starts and ends at the first point's level when that point touches
    the left edge, else at 0.

    Points travel as a tree "parent" with children "poinst1".."poinstN" holding "xfactor",
    "yfactor" and "breakflag"; read back by position. Factors that are missing or not numbers read
    as 0; every factor is kept to 0..1; a document without children leaves the points as they are.
    Message thread only. */
class KaMPE_EnvPointsControlField : public kaModulator_GuiCommon
    , public juce::ComponentListener
{
public:
    static constexpr int tableSize = 1024;

    KaMPE_EnvPointsControlField();
    ~KaMPE_EnvPointsControlField() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Keeps a non-null engine for the table hand-over; null leaves the previous one. */
    void setEngine (KaModEngine_UnitBase* engine) override;

    /** The points tree, rebuilt from the points. */
    juce::ValueTree& getState() override;

    /** Samples the curve of the current points into the table and hands it to the engine; a field
        without a size leaves both as they are. */
    void handleAsyncUpdate() override;
    void updateColours() override;
    void updateLayout() override;

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    /** Takes the points of a points tree (deep copy); an invalid tree or one without children keeps
        the current points. */
    void setState (const juce::ValueTree& tree) override;

    /** Rebuilds the points tree from the points, in list order. */
    void toValueTree();

    /** Replaces the points by those of `xml`'s children (any tag), unless it has none. */
    void fromValueTree (const juce::XmlElement& xml);

    /** The points document with the root attribute "presetname". */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& presetName);

    /** The same document as one line of XML text without a declaration (clipboard form). */
    [[nodiscard]] juce::String toXmlString (const juce::String& presetName);

    /** Applies the points of an XML text; text that does not parse, or a document of the other
        editors' or the plug-in's own formats ("steplfo", "stepseq", "KATRIVEX"), changes nothing.
        True when points were taken. */
    bool loadXmlString (const juce::String& text);

    /** One break point at the bottom left; the preset name becomes "init*". */
    void resetPoints();

    /** 2..11 break points and 1..11 curve points at random, and a random 8-character name plus
        "*", all from the field's own generator, reseeded from the clock each time. */
    void randomisePoints();

    /** Moves every point 0.01 to the left or right, wrapping past an edge; y stays inside
        0.00001..0.9999. */
    void shiftPoints (bool towardLeft);

    /** Adds a break point centred on the event's position (field coordinates). */
    void addPointAt (const juce::MouseEvent& e);

    /** Stores where `point` now sits as its factors; called when a drag ends. */
    void storePointFactors (EnvControlPoint& point);

    [[nodiscard]] int getNumPoints() const noexcept { return points.size(); }
    [[nodiscard]] EnvControlPoint* getPoint (int index) const noexcept { return points[index]; }
    [[nodiscard]] const juce::Array<float>& getTable() const noexcept { return mpenvTable; }
    [[nodiscard]] const juce::Path& getEnvelopePath() const noexcept { return envelopePath; }
    [[nodiscard]] juce::Value& getPresetNameValue() noexcept { return presetName; }
    [[nodiscard]] juce::Value& getFallbackPositionValue() noexcept { return fallbackPositionValue; }
    [[nodiscard]] KaModEngine_UnitBase* getEngine() const noexcept { return engine; }
    [[nodiscard]] int getPointSize() const noexcept { return pointBounds.getWidth(); }

private:
    struct PointRecord
    {
        bool breakflag;
        float cx, cy;
    };

    EnvControlPoint& createPoint (bool isBreakPoint, float x, float y);
    void placePoint (EnvControlPoint& point);
    void sortPoints();
    void buildEnvelopePath();

    /** Redraws the curve and asks for a new table. */
    void pointsChanged();

    juce::OwnedArray<EnvControlPoint> points;
    juce::Rectangle<int> pointBounds;
    juce::Path envelopePath;
    float strokeThickness = 1.0f;
    std::vector<PointRecord> pointRecords;
    juce::Random random;
    juce::ValueTree pointsTree;
    juce::Value presetName;
    juce::Array<float> mpenvTable;
    KaModEngine_UnitBase* engine = nullptr;
    juce::CriticalSection lock;
    juce::Value fallbackPositionValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMPE_EnvPointsControlField)
};
