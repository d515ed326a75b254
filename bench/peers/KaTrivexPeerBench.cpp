// Runs our LV2 build and an open peer LV2 side by side through JUCE's LV2 hosting, at 48 kHz with
// stereo noise, in alternating passes in one process, so that both see the same machine load.
//
//     KaTrivexPeerBench <folder holding KA-Trivex.lv2> <our URI> [--passes N] [--seconds S] [--block N] [--pair NAME]
//         prints one tab-separated row per pair: name, peer, ns per frame of ours and of the peer
//         (medians over the passes), the median ratio and its lowest and highest pass ratio; a pair
//         whose peer is not installed prints "skip" in place of the figures
//     KaTrivexPeerBench <folder> <our URI> --list
//         prints the pairs' names, one a line
//     KaTrivexPeerBench <folder> <our URI> --count NAME ours|peer [--block N]
//         runs one second of audio of one side through measuredBlocks() alone and prints the frames,
//         for callgrind's --toggle-collect (bench/run.sh divides its instruction count by them)
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr const char* calf = "http://calf.sourceforge.net/plugins/";

struct Setting
{
    const char* name;
    float normalised;
};

struct Pair
{
    const char* name;
    const char* peer; // the Calf plug-in's name, at its defaults
    std::vector<Setting> ours;
    bool timeMoving = false; // our "FX1 Knob1" automated every block: a triangle over 0.3..0.7, 2 s a period
};

// Only the unit doing the job is switched on; the output limiter only in its own row. The filter
// section has no switch of its own: fully dry, it rests.
constexpr float limiterOff = 0.0f;
constexpr Setting filterOff{ "Filter DryWet", 0.0f };
Setting fxType (int type) { return { "FX1 Type", (float) type / 17.0f }; }

const std::vector<Pair>& pairs()
{
    static const std::vector<Pair> table{
        { "defaults", "Filter", {} },
        { "SVF low-pass", "Filter", { { "Filter Mode", 0.0f }, { "Output Limit", limiterOff } } },
        { "Reso", "Filter", { { "Filter Mode", 0.25f }, { "Output Limit", limiterOff } } },
        { "Xover", "XOver3Band", { { "Filter Mode", 0.5f }, { "Output Limit", limiterOff } } },
        { "Dual", "Filter", { { "Filter Mode", 0.75f }, { "Output Limit", limiterOff } } },
        { "Vowel", "Filter", { { "Filter Mode", 1.0f }, { "Output Limit", limiterOff } } },
        { "simple delay", "VintageDelay", { { "FX1 OnOff", 1.0f }, fxType (0), { "Output Limit", limiterOff }, filterOff } },
        { "reverse delay", "ReverseDelay", { { "FX1 OnOff", 1.0f }, fxType (2), { "Output Limit", limiterOff }, filterOff } },
        { "ping-pong delay", "VintageDelay", { { "FX1 OnOff", 1.0f }, fxType (1), { "Output Limit", limiterOff }, filterOff } },
        { "multi-tap delay", "VintageDelay", { { "FX1 OnOff", 1.0f }, fxType (3), { "Output Limit", limiterOff }, filterOff } },
        { "simple delay, time moving", "VintageDelay", { { "FX1 OnOff", 1.0f }, fxType (0), { "Output Limit", limiterOff }, filterOff }, true },
        { "reverse delay, time moving", "ReverseDelay", { { "FX1 OnOff", 1.0f }, fxType (2), { "Output Limit", limiterOff }, filterOff }, true },
        { "ping-pong delay, time moving", "VintageDelay", { { "FX1 OnOff", 1.0f }, fxType (1), { "Output Limit", limiterOff }, filterOff }, true },
        { "multi-tap delay, time moving", "VintageDelay", { { "FX1 OnOff", 1.0f }, fxType (3), { "Output Limit", limiterOff }, filterOff }, true },
        { "chorus", "MultiChorus", { { "FX1 OnOff", 1.0f }, fxType (4), { "Output Limit", limiterOff }, filterOff } },
        { "flanger", "Flanger", { { "FX1 OnOff", 1.0f }, fxType (5), { "Output Limit", limiterOff }, filterOff } },
        { "phaser", "Phaser", { { "FX1 OnOff", 1.0f }, fxType (7), { "Output Limit", limiterOff }, filterOff } },
        { "reverb", "Reverb", { { "FX1 OnOff", 1.0f }, fxType (11), { "Output Limit", limiterOff }, filterOff } },
        { "compressor", "Compressor", { { "FX1 OnOff", 1.0f }, fxType (12), { "Output Limit", limiterOff }, filterOff } },
        { "gate", "Gate", { { "FX1 OnOff", 1.0f }, fxType (13), { "Output Limit", limiterOff }, filterOff } },
        { "envelope shaper", "TransientDesigner", { { "FX1 OnOff", 1.0f }, fxType (14), { "Output Limit", limiterOff }, filterOff } },
        { "overdrive", "Saturator", { { "FX1 OnOff", 1.0f }, fxType (15), { "Output Limit", limiterOff }, filterOff } },
        { "crusher", "Crusher", { { "FX1 OnOff", 1.0f }, fxType (16), { "Output Limit", limiterOff }, filterOff } },
        { "clipper", "Saturator", { { "FX1 OnOff", 1.0f }, fxType (17), { "Output Limit", limiterOff }, filterOff } },
        { "EQ", "Equalizer5Band", { { "EQ ON/OFF", 1.0f }, { "Output Limit", limiterOff }, filterOff } },
        { "limiter", "Limiter", { { "Output Limit", 1.0f }, filterOff } },
    };
    return table;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

/** Stereo noise read block after block from a loop of 64 blocks, the same for both sides. */
class Noise
{
public:
    explicit Noise (int blockSizeToUse)
        : source (2, 64 * blockSizeToUse)
        , blockSize (blockSizeToUse)
    {
        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));
    }

    void next (juce::AudioBuffer<float>& destination)
    {
        for (int ch = 0; ch < 2; ++ch)
            destination.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % source.getNumSamples();
    }

private:
    juce::AudioBuffer<float> source;
    int blockSize, position = 0;
};

struct Side
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> buffer;
    juce::AudioProcessorParameter* automated = nullptr; // moved before every block when set
    int64_t framesRun = 0;
};

[[gnu::noinline]] void runBlocks (Side& side, Noise& noise, int numBlocks)
{
    juce::MidiBuffer midi;
    const int block = side.buffer.getNumSamples();
    for (int b = 0; b < numBlocks; ++b)
    {
        if (side.automated != nullptr)
        {
            const double phase = std::fmod ((double) side.framesRun / (2.0 * sampleRate), 1.0);
            side.automated->setValue ((float) (0.3 + 0.4 * (1.0 - std::abs (2.0 * phase - 1.0))));
        }
        noise.next (side.buffer);
        side.instance->processBlock (side.buffer, midi);
        side.framesRun += block;
    }
}

// Its own function, so that callgrind counts exactly these blocks and not the warm-up before them.
[[gnu::noinline]] void measuredBlocks (Side& side, Noise& noise, int numBlocks) { runBlocks (side, noise, numBlocks); }

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* param : instance.getParameters())
        if (param->getName (1024) == name)
            return param;
    return nullptr;
}

class Loader
{
public:
    Loader (const juce::String& ourFolder, const juce::String& ourUriToUse)
        : ourUri (ourUriToUse)
    {
        // Only our build folder and the system's bundles: a copy installed in ~/.lv2 stays out.
        juce::FileSearchPath paths;
        paths.add (juce::File::getCurrentWorkingDirectory().getChildFile (ourFolder));
        for (const auto* folder : { "/usr/lib/lv2", "/usr/lib/x86_64-linux-gnu/lv2", "/usr/local/lib/lv2" })
            if (juce::File (folder).isDirectory())
                paths.add (juce::File (folder));
        uris = format.searchPathsForPlugins (paths, true, false);
    }

    /** Our plug-in or the peer, prepared for 48 kHz and `block`; empty when it is not installed. */
    std::unique_ptr<Side> create (const juce::String& uri, int block)
    {
        if (!uris.contains (uri))
            return nullptr;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, uri);
        if (found.isEmpty())
            return nullptr;
        juce::String error;
        auto side = std::make_unique<Side>();
        side->instance = format.createInstanceFromDescription (*found[0], sampleRate, block, error);
        if (side->instance == nullptr)
        {
            std::cerr << uri << ": " << error << std::endl;
            return nullptr;
        }
        side->instance->enableAllBuses();
        side->instance->setRateAndBufferSizeDetails (sampleRate, block);
        side->instance->prepareToPlay (sampleRate, block);
        const int channels = juce::jmax (2, side->instance->getTotalNumInputChannels(), side->instance->getTotalNumOutputChannels());
        side->buffer.setSize (channels, block);
        side->buffer.clear();
        return side;
    }

    std::unique_ptr<Side> createOurs (const Pair& pair, int block)
    {
        auto side = create (ourUri, block);
        if (side == nullptr)
            return nullptr;
        for (const auto& setting : pair.ours)
        {
            auto* param = findParameter (*side->instance, setting.name);
            if (param == nullptr)
            {
                std::cerr << "no parameter \"" << setting.name << "\"" << std::endl;
                return nullptr;
            }
            param->setValueNotifyingHost (setting.normalised);
        }
        if (pair.timeMoving && (side->automated = findParameter (*side->instance, "FX1 Knob1")) == nullptr)
        {
            std::cerr << "no parameter \"FX1 Knob1\"" << std::endl;
            return nullptr;
        }
        return side;
    }

    std::unique_ptr<Side> createPeer (const Pair& pair, int block) { return create (juce::String (calf) + pair.peer, block); }

private:
    juce::LV2PluginFormat format;
    juce::StringArray uris;
    juce::String ourUri;
};

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void warmUp (Side& side, Noise& noise, int block)
{
    // Settings reach the plug-in with the first blocks; five seconds of audio also settle the
    // smoothers and the delays' 0.7 Hz time glide, fill the delay lines and bring the code into the caches.
    runBlocks (side, noise, 5 * (int) sampleRate / block);
}

void compare (Loader& loader, const Pair& pair, int block, int passes, double passSeconds)
{
    auto ours = loader.createOurs (pair, block);
    auto peer = loader.createPeer (pair, block);
    std::cout << pair.name << "\t" << pair.peer;
    if (ours == nullptr || peer == nullptr)
    {
        std::cout << "\tskip" << std::endl;
        return;
    }
    Noise ourNoise (block), peerNoise (block);
    warmUp (*ours, ourNoise, block);
    warmUp (*peer, peerNoise, block);

    const int blocksPerPass = juce::jmax (1, (int) (passSeconds * sampleRate) / block);
    const double frames = (double) blocksPerPass * block;
    std::vector<double> ourNs, peerNs, ratios;
    for (int pass = 0; pass < passes; ++pass)
    {
        auto start = threadSeconds();
        runBlocks (*ours, ourNoise, blocksPerPass);
        const double a = 1.0e9 * (threadSeconds() - start) / frames;
        start = threadSeconds();
        runBlocks (*peer, peerNoise, blocksPerPass);
        const double b = 1.0e9 * (threadSeconds() - start) / frames;
        ourNs.push_back (a);
        peerNs.push_back (b);
        ratios.push_back (a / b);
    }
    std::cout << "\t" << median (ourNs) << "\t" << median (peerNs) << "\t" << median (ratios)
              << "\t" << *std::min_element (ratios.begin(), ratios.end())
              << "\t" << *std::max_element (ratios.begin(), ratios.end()) << std::endl;
}

int count (Loader& loader, const Pair& pair, bool ourSide, int block)
{
    auto side = ourSide ? loader.createOurs (pair, block) : loader.createPeer (pair, block);
    if (side == nullptr)
    {
        std::cout << "skip" << std::endl;
        return 0;
    }
    Noise noise (block);
    warmUp (*side, noise, block);
    const int numBlocks = juce::jmax (1, (int) sampleRate / block);
    measuredBlocks (*side, noise, numBlocks);
    std::cout << numBlocks * block << std::endl;
    return 0;
}

const Pair* findPair (const juce::String& name)
{
    for (const auto& pair : pairs())
        if (name == pair.name)
            return &pair;
    return nullptr;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::StringArray args (argv + 1, argc - 1);
    if (args.size() < 2)
    {
        std::cout << "usage: KaTrivexPeerBench <folder> <uri> [--passes N] [--seconds S] [--block N] [--pair NAME] "
                     "| <folder> <uri> --count NAME ours|peer [--block N]"
                  << std::endl;
        return 2;
    }
    const auto option = [&] (const char* name, const juce::String& fallback)
    {
        const int at = args.indexOf (name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    if (args.contains ("--list"))
    {
        for (const auto& pair : pairs())
            std::cout << pair.name << std::endl;
        return 0;
    }
    const int block = option ("--block", "512").getIntValue();
    Loader loader (args[0], args[1]);

    if (const int at = args.indexOf ("--count"); at >= 0)
    {
        const auto* pair = findPair (args[at + 1]);
        if (pair == nullptr || at + 2 >= args.size())
            return 2;
        return count (loader, *pair, args[at + 2] == "ours", block);
    }

    const int passes = option ("--passes", "9").getIntValue();
    const double passSeconds = option ("--seconds", "0.25").getDoubleValue();
    const auto only = option ("--pair", {});
    for (const auto& pair : pairs())
        if (only.isEmpty() || only == pair.name)
            compare (loader, pair, block, passes, passSeconds);
    return 0;
}
