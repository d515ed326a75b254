#include "filters/KaTrivex_FilterModeFactory.h"

#include "filters/KaTrivex_FilterModeEngine_PassThrough.h"

namespace KaTrivex_FilterModeFactory
{
std::unique_ptr<KaTrivex_FilterMode_Base> create (int mode)
{
    switch (mode)
    {
        default:
            juce::ignoreUnused (mode);
            return std::make_unique<KaTrivex_FilterModeEngine_PassThrough>();
    }
}
} // namespace KaTrivex_FilterModeFactory
