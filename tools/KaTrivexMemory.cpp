// Resident memory one processor instance adds, at one sample rate per run (a fresh process each time,
// so memory freed by an earlier instance does not hide the next one's).
//
//     KaTrivexMemory <sample rate> [block size]
//
// Prints one Markdown table row: rate, block, then the resident memory added (MiB) after
// construction, after prepareToPlay, and after one second of audio, and the same for a second
// instance after prepareToPlay.

#include "processor/KatrivexAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
/** VmRSS of this process in bytes (0 if /proc cannot be read). */
double residentBytes()
{
    ::malloc_trim (0);
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) * 1024.0;
    return 0.0;
}

double mib (double bytes) { return bytes / (1024.0 * 1024.0); }

struct Instance
{
    explicit Instance (const juce::File& folder)
        : processor (DozeruVettingState::Locations{ folder.getChildFile ("config/KA-Trivex.ini"), folder.getChildFile ("data") })
    {
    }

    KatrivexAudioProcessor processor;
};
} // namespace

int main (int argc, char** argv)
{
    const double sampleRate = argc > 1 ? std::atof (argv[1]) : 48000.0;
    const int blockSize = argc > 2 ? std::atoi (argv[2]) : 512;
    if (!(sampleRate > 0.0) || blockSize <= 0)
    {
        std::fprintf (stderr, "usage: KaTrivexMemory <sample rate> [block size]\n");
        return 1;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();

    const double before = residentBytes();
    double constructed = 0.0, prepared = 0.0, played = 0.0, second = 0.0;
    {
        Instance first (folder);
        constructed = residentBytes();

        auto& processor = first.processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        prepared = residentBytes();

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        for (int done = 0; done < (int) sampleRate; done += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
        }
        played = residentBytes();

        const double beforeSecond = residentBytes();
        Instance another (folder);
        another.processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        another.processor.prepareToPlay (sampleRate, blockSize);
        second = residentBytes() - beforeSecond;
    }
    folder.deleteRecursively();

    std::printf ("| %.0f | %d | %.1f | %.1f | %.1f | %.1f |\n", sampleRate, blockSize, mib (constructed - before), mib (prepared - before), mib (played - before), mib (second));
    return 0;
}
