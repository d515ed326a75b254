#pragma once

#include <dlfcn.h>

/** libX11, reached at run time as JUCE itself does, so nothing that uses it links X11. */
namespace kax11
{
/** The function `name` of libX11, or null where the library can't be loaded. Any thread. */
template <typename Fn>
[[nodiscard]] Fn symbol (const char* name)
{
    static void* const lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    return lib != nullptr ? reinterpret_cast<Fn> (dlsym (lib, name)) : nullptr;
}
} // namespace kax11
