# SPDX-License-Identifier: GPL-3.0-or-later
# Shared settings for every target of the project.

function(pensilio_target_settings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(PENSILIO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_CAST_FROM_BYTEARRAY
        QT_NO_URL_CAST_FROM_STRING
        QT_USE_QSTRINGBUILDER
        QT_NO_KEYWORDS)
    # The hardening Debian builds its own packages with, where the code is optimised (the
    # sanitizer build has its own checks): checked buffer functions, a stack guard, and a
    # relocation table resolved at start and then read-only.
    set(optimised "$<NOT:$<CONFIG:Debug>>")
    target_compile_definitions(${target} PRIVATE "$<${optimised}:_FORTIFY_SOURCE=2>")
    target_compile_options(${target} PRIVATE "$<${optimised}:-fstack-protector-strong>")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE "$<${optimised}:LINKER:-z,relro,-z,now>")
    endif()
endfunction()

# pensilio_library(<name> SOURCES ... LIBS ...): one static library for one folder of the tree.
function(pensilio_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    pensilio_target_settings(${name})
endfunction()

# pensilio_test(<name> SOURCES ... LIBS ...): one Qt Test executable registered with CTest.
# Every test runs on the offscreen platform so that no display is needed.
function(pensilio_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        PENSILIO_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
    pensilio_target_settings(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT ${ARG_TIMEOUT})
endfunction()

# A folder whose every .cpp/.h belongs to its library; new files join without editing lists.
function(pensilio_folder_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    pensilio_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
endfunction()

# Every tst_<name>.cpp of a test folder becomes the test executable tst_<name>; files named
# support_*.cpp/.h are compiled into each of them.
function(pensilio_folder_tests)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
    foreach(test IN LISTS tests)
        get_filename_component(name ${test} NAME_WE)
        pensilio_test(${name} SOURCES ${test} ${support} LIBS ${ARG_LIBS})
    endforeach()
endfunction()

# pensilio_logic_libraries(<target>...): libraries of logic that must build and run without Qt
# Widgets. Each fails to compile if it includes a widget header (by any path, even one reached
# through another header), and configuring fails if Qt6::Widgets reaches one through the
# libraries it links. Call it once every target exists.
function(pensilio_logic_libraries)
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "${target} is listed as a logic library but does not exist")
        endif()
        target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/nowidgets)
        set(seen "")
        set(queue ${target})
        while(queue)
            list(POP_FRONT queue current)
            if(current IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${current})
            if(current STREQUAL "Qt6::Widgets")
                message(FATAL_ERROR "The logic library ${target} links Qt6::Widgets")
            endif()
            if(NOT TARGET ${current})
                continue()
            endif()
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
            if(NOT links)
                continue()
            endif()
            foreach(link IN LISTS links)
                # $<LINK_ONLY:Qt6::Widgets> and the like still link the library.
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
                if(NOT link MATCHES "^\\$<")
                    list(APPEND queue ${link})
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()
