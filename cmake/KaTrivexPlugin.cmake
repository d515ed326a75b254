juce_add_plugin(KaTrivex
    PRODUCT_NAME "KA-Trivex"
    COMPANY_NAME "RI-Revuziz"
    COMPANY_WEBSITE "https://www.ri-revuziz.com"
    BUNDLE_ID "com.ri-revuziz.katrivex"
    VERSION 1.1.2
    PLUGIN_MANUFACTURER_CODE Rirv
    PLUGIN_CODE Ktrx
    FORMATS VST3 LV2 Standalone
    LV2URI "https://www.ri-revuziz.com/plugins/KA-Trivex"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Filter)

# New files are picked up at the next build without editing a list.
file(GLOB_RECURSE KATRIVEX_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/*.cpp"
    "${CMAKE_SOURCE_DIR}/src/*.h")
target_sources(KaTrivex PRIVATE ${KATRIVEX_SOURCES})
target_include_directories(KaTrivex PRIVATE "${CMAKE_SOURCE_DIR}/src")

file(GLOB KATRIVEX_RESOURCE_FILES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/resources/fonts/*.ttf"
    "${CMAKE_SOURCE_DIR}/resources/icons/*.bin"
    "${CMAKE_SOURCE_DIR}/resources/icons/*.svg")
if(KATRIVEX_RESOURCE_FILES)
    juce_add_binary_data(KaTrivexResources
        HEADER_NAME KaTrivexResources.h
        NAMESPACE KaTrivexResources
        SOURCES ${KATRIVEX_RESOURCE_FILES})
    set_target_properties(KaTrivexResources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
    target_link_libraries(KaTrivex PRIVATE KaTrivexResources)
endif()

target_compile_definitions(KaTrivex
    PUBLIC
        # Debian's JUCE ignores the LV2URI argument; without this the bundle fails to load.
        JucePlugin_LV2URI="https://www.ri-revuziz.com/plugins/KA-Trivex"
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        # Only so that tests can pump the message loop (runDispatchLoopUntil); product code runs
        # no modal loop and reaches boxes, choosers and menus through KaDialogPort.
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1)

target_link_libraries(KaTrivex
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_opengl
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
