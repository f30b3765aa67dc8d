# Language level, warnings and Qt strictness shared by every target.
add_library(tarnwick_common INTERFACE)
target_compile_features(tarnwick_common INTERFACE cxx_std_20)
target_compile_options(tarnwick_common INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
target_compile_definitions(tarnwick_common INTERFACE
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_CONTEXTLESS_CONNECT
    QT_USE_QSTRINGBUILDER)

option(TARNWICK_WERROR "Treat warnings as errors" OFF)
if(TARNWICK_WERROR)
    target_compile_options(tarnwick_common INTERFACE -Werror)
endif()

option(TARNWICK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TARNWICK_SANITIZE)
    target_compile_options(tarnwick_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(tarnwick_common INTERFACE -fsanitize=address,undefined)
endif()

# Coverage for libFuzzer in every object of the fuzz build; the fuzz targets link the runtime.
option(TARNWICK_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TARNWICK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TARNWICK_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    target_compile_options(tarnwick_common INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(tarnwick_common INTERFACE -fsanitize=address,undefined)
endif()
