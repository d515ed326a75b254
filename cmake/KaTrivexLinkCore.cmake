# Links a program against the plug-in's shared code (the static library that every plug-in format
# wraps), with the same include paths and JUCE configuration, so JUCE's modules compile only once.
function(katrivex_link_core target)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:KaTrivex,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:KaTrivex,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE
        KaTrivex
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
    if(TARGET KaTrivexResources)
        target_link_libraries(${target} PRIVATE KaTrivexResources)
    endif()
endfunction()
