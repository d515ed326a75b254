# Reuse object files across clean builds when ccache is installed.
find_program(KATRIVEX_CCACHE ccache)
if(KATRIVEX_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${KATRIVEX_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${KATRIVEX_CCACHE}")
endif()
